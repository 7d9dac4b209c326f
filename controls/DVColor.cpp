/*
 * Supplies a colour object's class id and access to its index.
 */
#include "controls/DVColor.h"


CLSID CDVColor::GetClsid() { return platform::com::GuidFromText(u"{12803544-FB17-11D1-B6FE-006097DBAB66}"); }

short CDVColor::GetColorIndex() {
  short result = 0;
  InvokeHelper(4, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// Writing goes through method 9 with a 32-bit value, reading through property 4 with a 16-bit one.
void CDVColor::SetColorIndex(LONG index) {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, index);
}
