/*
 * Holds one palette index behind a dispatch object.
 */
#include "substitutes/display/DisplayColorObject.h"

#include "platform/com/OleException.h"

CLSID CDisplayColorObject::Clsid() { return platform::com::GuidFromText(u"{12803544-FB17-11D1-B6FE-006097DBAB66}"); }

CDisplayColorObject::CDisplayColorObject(int index) : m_index(index) {
  AddProperty(4, u"ColorIndex", [this](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<short>(m_index)); },
              nullptr);
  AddMethod(9, u"SetColorIndex", [this](CDispArgs& a, COleVariant&) {
    // The range is tested before the assignment, so a refused index leaves the former one, and an
    // accepted one fits the short that ColorIndex returns.
    const long index = a.Long(0);
    if (index < 0 || index > 255) throw COleException(E_INVALIDARG);
    m_index = static_cast<int>(index);
  });
}
