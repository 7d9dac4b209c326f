/*
 * Finds, adds and tests elements of a collection, passing each returned interface pointer straight
 * to a wrapper that then owns it.
 */
#include "controls/DVAttributes.h"

#include "controls/DVAttribute.h"

CDVAttribute CDVAttributes::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return CDVAttribute(result);
}

CDVAttribute CDVAttributes::Add(LPCTSTR name, LPCTSTR value) {
  LPDISPATCH result = nullptr;
  // Adjacent type strings join into one, which must match the arguments in number and order.
  InvokeHelper(2, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_BSTR VTS_BSTR, name, value);
  return CDVAttribute(result);
}

BOOL CDVAttributes::Exists(LPCTSTR name) {
  BOOL result = 0;
  InvokeHelper(4, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, name);
  return result;
}
