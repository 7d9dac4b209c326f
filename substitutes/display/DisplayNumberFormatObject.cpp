/*
 * Lets a caller change how a value object's number is written, leaving the parsing to
 * CDisplayPresentationObject. A refused conversion is reported as an HRESULT in the return value,
 * not thrown, and brings no repaint.
 */
#include "substitutes/display/DisplayNumberFormatObject.h"

#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayPresentationObject.h"

namespace {
using dvengine::kSetFormatEntry;
}

CDisplayNumberFormatObject::CDisplayNumberFormatObject(std::shared_ptr<CDisplayScene> scene,
                                                       CDisplayDocument::ObjectPtr object)
    : m_scene(std::move(scene)), m_object(std::move(object)) {
  AddMethod(kSetFormatEntry, u"SetFormat", [this](CDispArgs& a, COleVariant& r) {
    const bool set = CDisplayPresentationObject::SetNumberConversion(*m_object, a.String(0).qstr());
    if (set) m_scene->Repaint();
    r = COleVariant(static_cast<long>(set ? S_OK : E_INVALIDARG));
  });
}
