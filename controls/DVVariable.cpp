/*
 * Reads and writes a variable's value as a VARIANT; both directions use DISPID 0, the default
 * member.
 */
#include "controls/DVVariable.h"


COleVariant CDVVariable::GetValue() {
  COleVariant result;
  InvokeHelper(0, DISPATCH_PROPERTYGET, VT_VARIANT, &result, nullptr);
  return result;
}

void CDVVariable::SetValue(const VARIANT& newValue) {
  InvokeHelper(0, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, newValue);
}
