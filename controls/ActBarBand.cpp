/*
 * Maps typed C++ accessors to the numbered Automation properties of a band. A getter lets
 * InvokeHelper fill a local that starts out zero, null or empty and returns it. A setter passes
 * VT_EMPTY and a null result pointer, with its value as the single argument. Nothing is cached, so
 * a read asks the control again, and the getters of objects hand their reference to the caller,
 * who releases it.
 */
#include "controls/ActBarBand.h"


CString CActBarBand::GetName() {
  CString result;
  InvokeHelper(141, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CActBarBand::SetName(LPCTSTR newValue) {
  // VTS_BSTR describes the argument that follows it. The two must agree in number and type, so
  // changing the parameter type means changing this constant too.
  InvokeHelper(141, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

LPDISPATCH CActBarBand::GetTools() {
  // The null start value is what the caller receives from an empty driver; without it the returned
  // pointer would be indeterminate.
  LPDISPATCH result = nullptr;
  InvokeHelper(36, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LONG CActBarBand::GetLongProperty3() {
  LONG result = 0;
  // The DISPID is the number in the method's name, and the setter below uses the same one, so both
  // reach one property.
  InvokeHelper(3, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty3(LONG newValue) {
  InvokeHelper(3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CActBarBand::GetLongProperty4() {
  LONG result = 0;
  InvokeHelper(4, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty4(LONG newValue) {
  InvokeHelper(4, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CActBarBand::GetLongProperty5() {
  LONG result = 0;
  // DISPIDs belong to the object called: here 5 is read as a 32-bit number, while the inherited
  // GetDispatchProperty5 asks for an object under the same number. On a band, use this one.
  InvokeHelper(5, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty5(LONG newValue) {
  InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CActBarBand::GetLongProperty6() {
  LONG result = 0;
  InvokeHelper(6, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty6(LONG newValue) {
  InvokeHelper(6, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CActBarBand::GetLongProperty7() {
  LONG result = 0;
  InvokeHelper(7, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty7(LONG newValue) {
  InvokeHelper(7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CActBarBand::GetLongProperty15() {
  LONG result = 0;
  InvokeHelper(15, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarBand::SetLongProperty15(LONG newValue) {
  InvokeHelper(15, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// This class has no getter for 8, 116 or 391, so a caller that needs the written value later has
// to remember it.
void CActBarBand::SetLongProperty8(LONG newValue) {
  InvokeHelper(8, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

void CActBarBand::SetLongProperty116(LONG newValue) {
  InvokeHelper(116, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

void CActBarBand::SetLongProperty391(LONG newValue) {
  InvokeHelper(391, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

BOOL CActBarBand::GetBoolProperty16() {
  // The local is a BOOL, the type the helper stores for VT_BOOL, not the 16-bit VARIANT_BOOL of
  // Automation. Test it for zero or nonzero.
  BOOL result = 0;
  InvokeHelper(16, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CActBarBand::SetBoolProperty16(BOOL newValue) {
  InvokeHelper(16, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

void CActBarBand::SetBoolProperty312(BOOL newValue) {
  InvokeHelper(312, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

LONG CActBarBand::GetLongProperty173() {
  LONG result = 0;
  InvokeHelper(173, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

ULONG CActBarBand::GetULongProperty325() {
  ULONG result = 0;
  // VT_UI4 matches the unsigned result: a value of 0x80000000 stays 2147483648 instead of turning
  // negative.
  InvokeHelper(325, DISPATCH_PROPERTYGET, VT_UI4, &result, nullptr);
  return result;
}

short CActBarBand::GetShortProperty345() {
  short result = 0;
  InvokeHelper(345, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void CActBarBand::SetShortProperty389(short newValue) {
  InvokeHelper(389, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

COleVariant CActBarBand::GetVariantProperty178() {
  // COleVariant clears itself on destruction, so a string or object held in the tag needs no
  // release by the caller.
  COleVariant result;
  InvokeHelper(178, DISPATCH_PROPERTYGET, VT_VARIANT, &result, nullptr);
  return result;
}

void CActBarBand::SetVariantProperty178(const VARIANT& newValue) {
  InvokeHelper(178, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, newValue);
}

LPDISPATCH CActBarBand::GetPicture() {
  LPDISPATCH result = nullptr;
  InvokeHelper(DISPID_PICTURE, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LONG CActBarBand::GetBandType() {
  LONG result = 0;
  // The number is passed on unchecked, so a caller's switch should allow for values other than the
  // listed ones.
  InvokeHelper(13, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

LPDISPATCH CActBarBand::GetChildBands() {
  LPDISPATCH result = nullptr;
  // Either give this pointer to a driver that takes over the reference or release it by hand.
  // Doing both would release it twice.
  InvokeHelper(281, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}
