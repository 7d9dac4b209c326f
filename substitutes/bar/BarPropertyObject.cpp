#include "substitutes/bar/BarPropertyObject.h"

#include <algorithm>

namespace {

COleVariant Initial(const CBarPropertyObject::Property& p, std::initializer_list<DISPID> trueAtStart) {
  switch (p.vt) {
    case VT_I2:
      return COleVariant(short(0));
    case VT_I4:
      return COleVariant(0L);
    case VT_UI4: {
      COleVariant v;
      v.vt = VT_UI4;
      v.ulVal = 0;
      return v;
    }
    case VT_BOOL:
      return COleVariant(std::find(trueAtStart.begin(), trueAtStart.end(), p.id) != trueAtStart.end());
    case VT_BSTR:
      return COleVariant(CString());
    default:
      return COleVariant();
  }
}

}  // namespace

void CBarPropertyObject::AddStoredProperties(std::initializer_list<DISPID> trueAtStart) {
  for (const Property& p : m_properties) AddStoredProperty(p.id, p.name, Initial(p, trueAtStart));
}

void CBarPropertyObject::Set(DISPID id, const COleVariant& value) {
  for (const Property& p : m_properties) {
    if (p.id != id || p.vt == VT_EMPTY || value.vt == p.vt) continue;
    COleVariant converted;
    converted.ChangeType(p.vt, &value);
    SetStored(id, converted);
    return;
  }
  SetStored(id, value);
}
