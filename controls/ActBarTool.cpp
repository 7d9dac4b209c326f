/*
 * Reads a tool's name, texts and state, and writes those a program may change. Setters only store
 * the value in the control and do not ask the bar to redraw. After changing a caption or state,
 * the caller therefore passes the tool to CActiveBar3::RefreshTool. Where a property has both a
 * getter and a setter, the two must keep the same DISPID and matching types.
 */
#include "controls/ActBarTool.h"


CString CActBarTool::GetName() {
  CString result;
  InvokeHelper(20, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString CActBarTool::GetToolTipText() {
  CString result;
  InvokeHelper(22, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CActBarTool::SetToolTipText(LPCTSTR newValue) {
  InvokeHelper(22, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

BOOL CActBarTool::GetChecked() {
  BOOL result = 0;
  InvokeHelper(26, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

LONG CActBarTool::GetLongProperty27() {
  LONG result = 0;
  InvokeHelper(27, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarTool::SetDescription(LPCTSTR newValue) {
  InvokeHelper(30, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

CString CActBarTool::GetSubBand() {
  CString result;
  // The sub-band comes back as text, not as an object, so there is no reference to release here.
  InvokeHelper(35, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString CActBarTool::GetCategory() {
  CString result;
  InvokeHelper(49, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString CActBarTool::GetText() {
  CString result;
  InvokeHelper(100, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

BOOL CActBarTool::GetVisible() {
  BOOL result = 0;
  InvokeHelper(136, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

BOOL CActBarTool::GetEnabled() {
  BOOL result = 0;
  // DISPID_ENABLED is the standard number -514, so this reads the same property that SetEnabled
  // writes with the literal.
  InvokeHelper(DISPID_ENABLED, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CActBarTool::SetEnabled(BOOL newValue) {
  InvokeHelper(-514, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

void CActBarTool::SetCaption(LPCTSTR newValue) {
  // The reading counterpart is the inherited GetCaptionProperty, which uses the same DISPID.
  InvokeHelper(DISPID_CAPTION, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

short CActBarTool::GetSelStart() {
  short result = 0;
  // The position is a 16-bit value, so nothing above 32767 can be expressed here or in the length
  // below.
  InvokeHelper(-547, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void CActBarTool::SetSelStart(short newValue) {
  InvokeHelper(-547, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

short CActBarTool::GetSelLength() {
  short result = 0;
  InvokeHelper(-548, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void CActBarTool::SetSelLength(short newValue) {
  // Start and length are set by separate calls. If this one throws after SetSelStart succeeded,
  // the new start remains.
  InvokeHelper(-548, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

void CActBarTool::ClearPicture(LONG state) {
  // The state is not checked before it goes to the control. Clearing the pictures of states 0 to 3
  // takes four calls.
  InvokeHelper(406, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, state);
}

void CActBarTool::SetText(LPCTSTR newValue) {
  // Property 100 is separate from the caption, so this call does not send a new caption.
  InvokeHelper(100, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

void CActBarTool::SetVisible(BOOL newValue) {
  InvokeHelper(136, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

LONG CActBarTool::GetControlType() {
  LONG result = 0;
  InvokeHelper(31, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

LONG CActBarTool::GetLongProperty106() {
  LONG result = 0;
  // Property 106 belongs to combo boxes, so for a tool of unknown kind first check that
  // GetControlType returns 2.
  InvokeHelper(106, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CActBarTool::SetLongProperty106(LONG newValue) {
  InvokeHelper(106, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}
