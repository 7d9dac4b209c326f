/*
 * Offers line attributes as dispatch properties, with style and width checked on every put through
 * entries 3 and 4. Their setters validate first and only then write the stores 1003 and 1004,
 * which the getters read, so a refused value leaves the earlier one in force.
 */
#include "substitutes/display/DisplayGraphicAttributesObject.h"

#include "platform/com/OleException.h"
#include "substitutes/display/DisplayColorObject.h"

CLSID CDisplayGraphicAttributesObject::Clsid() {
  return platform::com::GuidFromText(u"{2BE13384-41D7-11D2-9C90-006008BD77A6}");
}

CDisplayGraphicAttributesObject::CDisplayGraphicAttributesObject() {
  AddStoredProperty(1, u"Color", COleVariant());
  AddProperty(
      3, u"LineStyle", [this](CDispArgs&, COleVariant& r) { r = GetStored(1003); },
      [this](CDispArgs&, const COleVariant& v) {
        const long style = v.ToLong();
        // Checked as a long before narrowing to short: 65536 is refused here instead of wrapping
        // to 0.
        if (style < 0 || style > 4) throw COleException(E_INVALIDARG);
        SetStored(1003, COleVariant(static_cast<short>(style)));
      });
  AddProperty(
      4, u"LineWidth", [this](CDispArgs&, COleVariant& r) { r = GetStored(1004); },
      [this](CDispArgs&, const COleVariant& v) {
        const long width = v.ToLong();
        if (width < 1 || width > 20) throw COleException(E_INVALIDARG);
        SetStored(1004, COleVariant(width));
      });
  // Backing stores of the checked properties.
  AddStoredProperty(1003, u"StoredLineStyle", COleVariant(static_cast<short>(0)));
  AddStoredProperty(1004, u"StoredLineWidth", COleVariant(1L));
}
