/*
 * Hosts the event list control in a window and turns C++ calls into dispatch calls on it. The
 * Create overloads meet in CreateControl with the class id from GetClsid, and a window must be
 * created before the commands have a control to reach. The class keeps no data of its own, so
 * whatever a command changes lives in the control.
 */
#include "controls/EventListCtl.h"

#include "platform/com/BstrOut.h"

// Lets MFC build the object from its runtime class. It pairs with DECLARE_DYNCREATE in the class
// and relies on the default constructor; an object made this way still needs Create.
IMPLEMENT_DYNCREATE(CEventListCtl, COleControlWnd)

CLSID CEventListCtl::GetClsid() { return platform::com::GuidFromText(u"{925242B5-5920-4F78-921C-5BACF1AC61BC}"); }

// Forwards to the five-argument virtual overload, so a derived class that overrides that one also
// catches calls made through the base signature.
BOOL CEventListCtl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(windowName, style, rect, parent, id);
}

BOOL CEventListCtl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// The QRect and QWidget types select this overload. It is not virtual, so overriding the RECT
// version does not affect it.
BOOL CEventListCtl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CEventListCtl::Settings() {
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::LayoutSettings() {
  InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Filters() {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::ColorSettings() {
  InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Print() {
  InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::GoToLastEvent() {
  InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Help() {
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::ShowColumnHeaders(LONG show) {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

void CEventListCtl::GoToPreviousEventSet() {
  InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::GoToNextEventSet() {
  InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::GoToSelectedDay() {
  InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::SetListControlParent(LPUNKNOWN parent) {
  InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

// A method call although the name reads like a property setter; DISPATCH_PROPERTYPUT would be a
// different request to the control.
void CEventListCtl::SetPresentationMode(BOOL mode) {
  InvokeHelper(15, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, mode);
}

// Unlike SetPresentationMode this is a property put, and the class offers no matching getter.
void CEventListCtl::SetShowInfoFields(BOOL newValue) {
  InvokeHelper(18, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

void CEventListCtl::OpenNamedPreconfiguration(LPCTSTR name) {
  InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, name);
}

void CEventListCtl::CopyToClipboard() {
  InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Find() {
  InvokeHelper(21, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::LogoutCleanup() {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Comment() {
  InvokeHelper(26, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The texts come back through BSTR outputs and are copied only after the call returns, so an
// exception leaves both caller strings unchanged. Neither pointer may be null, since both are
// dereferenced without a check.
void CEventListCtl::GetDisplayArguments(CString* first, CString* second) {
  CBstrOut out0;
  CBstrOut out1;
  InvokeHelper(27, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

// Takes two strings under DISPID 28, while OpenNamedPreconfiguration passes a single name under
// DISPID 19; the two are separate control methods.
void CEventListCtl::OpenPreconfiguration(LPCTSTR first, LPCTSTR second) {
  InvokeHelper(28, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

void CEventListCtl::SelectAll() {
  InvokeHelper(29, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::Activate() {
  InvokeHelper(30, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::OpenedFromReportsMenu() {
  InvokeHelper(31, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::OpenPreconfigurationDialog() {
  InvokeHelper(32, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::SavePreconfiguration() {
  InvokeHelper(33, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CEventListCtl::ResetFilter(BOOL reset) {
  InvokeHelper(34, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, reset);
}

// Separate from Activate: this one carries a flag under DISPID 36 and can also be called with
// FALSE, while Activate takes no argument under DISPID 30.
void CEventListCtl::SetActive(BOOL active) {
  InvokeHelper(36, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, active);
}

void CEventListCtl::Export() {
  InvokeHelper(37, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
