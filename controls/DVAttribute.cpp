/*
 * Both methods use DISPID 3, which must stay the same for reading and writing.
 */
#include "controls/DVAttribute.h"


CString CDVAttribute::GetValue() {
  CString result;
  InvokeHelper(3, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVAttribute::SetValue(LPCTSTR newValue) {
  InvokeHelper(3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}
