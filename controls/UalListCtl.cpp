/*
 * Hosts a list control in a window and forwards commands to it by DISPID. The Create overloads
 * lead to CreateControl with this control's class id, and the commands depend on that having
 * succeeded. Its commands largely mirror those of the event list, yet the numbering is its own:
 * Print is 2 here and 6 there. Nothing is kept between calls on this side.
 */
#include "controls/UalListCtl.h"

#include "platform/com/BstrOut.h"

// Supports creation by runtime class; the macro needs the matching declaration in the class and a
// default constructor.
IMPLEMENT_DYNCREATE(CUalListCtl, COleControlWnd)

CLSID CUalListCtl::GetClsid() { return platform::com::GuidFromText(u"{F3EEE68D-80D8-4AD1-BFC2-E8A0A3D31971}"); }

// The class name and context end here. The remaining five arguments select the RECT overload,
// which is virtual and does the creating.
BOOL CUalListCtl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(windowName, style, rect, parent, id);
}

BOOL CUalListCtl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// For a Qt parent: rect and parent keep their Qt types all the way into CreateControl.
BOOL CUalListCtl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CUalListCtl::Settings() {
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::Print() {
  InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::Refresh() {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::GoToBeginning() {
  InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::GoToEnd() {
  InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::ShowColumnHeaders(LONG show) {
  InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

// A method with a LONG argument here, whereas the event list exposes its info fields as a BOOL
// property; code shared between the two lists has to allow for that.
void CUalListCtl::ShowInfoFields(LONG show) {
  InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

// Passes an IUnknown pointer as VTS_UNKNOWN. This wrapper keeps no copy of it, so it cannot report
// the parent later.
void CUalListCtl::SetListControlParent(LPUNKNOWN parent) {
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

void CUalListCtl::CopyToClipboard() {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::Find() {
  InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::LogoutCleanup() {
  InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::ColorSettings() {
  InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::SelectAll() {
  InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Sends no state, only the request itself; SetActive is the member that carries a flag.
void CUalListCtl::Activate() {
  InvokeHelper(14, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::OpenedFromReportsMenu() {
  InvokeHelper(15, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::LayoutSettings() {
  InvokeHelper(16, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::Filters() {
  InvokeHelper(17, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::OpenPreconfigurationDialog() {
  InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CUalListCtl::SavePreconfiguration() {
  InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Returns two texts from one call. They are copied out of the temporary BSTR holders after the
// call, so a thrown exception skips both assignments. Passing null for either pointer is not
// allowed, even when only one text is wanted.
void CUalListCtl::GetDisplayArguments(CString* first, CString* second) {
  CBstrOut out0;
  CBstrOut out1;
  InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

// Sends both strings in one call through DISPID 21. OpenPreconfigurationDialog is a different
// method, DISPID 18, and takes no strings.
void CUalListCtl::OpenPreconfiguration(LPCTSTR first, LPCTSTR second) {
  InvokeHelper(21, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

void CUalListCtl::Export() {
  InvokeHelper(24, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// VTS_BOOL matches the BOOL argument; TRUE and FALSE both go through DISPID 25, so one member
// covers both directions.
void CUalListCtl::SetActive(BOOL active) {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, active);
}

void CUalListCtl::GoToSelectedDay() {
  InvokeHelper(26, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
