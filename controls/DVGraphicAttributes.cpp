/*
 * Supplies the class id and writes colour, line style and line width; there are no getters to read
 * them back.
 */
#include "controls/DVGraphicAttributes.h"


CLSID CDVGraphicAttributes::GetClsid() { return platform::com::GuidFromText(u"{2BE13384-41D7-11D2-9C90-006008BD77A6}"); }

// Takes the colour as an interface pointer, not as a number.
void CDVGraphicAttributes::SetColor(LPDISPATCH newValue) {
  InvokeHelper(1, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_DISPATCH, newValue);
}

void CDVGraphicAttributes::SetLineStyle(short newValue) {
  InvokeHelper(3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

void CDVGraphicAttributes::SetLineWidth(LONG newValue) {
  InvokeHelper(4, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}
