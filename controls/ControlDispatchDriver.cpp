/*
 * Provides the property reads that several object wrappers inherit. What a number means depends on
 * the object held, so the caller must know which kind it has before choosing a member.
 */
#include "controls/ControlDispatchDriver.h"

LONG CControlDispatchDriver::GetLongProperty1() {
  LONG result = 0;
  InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

CString CControlDispatchDriver::GetBstrProperty1() {
  CString result;
  // Asks for the same DISPID as GetLongProperty1 but as text; the held object decides which of the
  // two fits.
  InvokeHelper(1, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

LONG CControlDispatchDriver::GetLongProperty2() {
  LONG result = 0;
  InvokeHelper(2, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

LONG CControlDispatchDriver::GetLongProperty19() {
  LONG result = 0;
  InvokeHelper(19, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

LPDISPATCH CControlDispatchDriver::GetDispatchProperty5() {
  LPDISPATCH result = nullptr;
  InvokeHelper(5, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH CControlDispatchDriver::GetDispatchProperty1001() {
  LPDISPATCH result = nullptr;
  InvokeHelper(1001, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH CControlDispatchDriver::ItemOfCollection1001(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  // DISPID 0 is the standard default member, called as a method with the index. Counting starts at
  // 1, so three items are 1, 2 and 3.
  InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

COleVariant CControlDispatchDriver::InvokeVariantMethod3() {
  COleVariant result;
  // Number 3 is a method on a value list item, unlike property 3 of a band.
  InvokeHelper(3, DISPATCH_METHOD, VT_VARIANT, &result, nullptr);
  return result;
}

CString CControlDispatchDriver::GetCaptionProperty() {
  CString result;
  InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}
