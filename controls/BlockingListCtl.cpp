/*
 * Hosts the blocking list control and forwards commands to it once Create has made it. The
 * interface resembles that of the alarm list wrapper, but the numbering and some argument types
 * differ, so calls cannot be copied from one to the other. Only GetDisplayArguments brings data
 * back; the other commands report failure by exception.
 */
#include "controls/BlockingListCtl.h"

#include "platform/com/BstrOut.h"

// The macro pairs with DECLARE_DYNCREATE in the class and lets the framework create the wrapper
// from its run-time class.
IMPLEMENT_DYNCREATE(CBlockingListCtl, COleControlWnd)

CLSID CBlockingListCtl::GetClsid() { return platform::com::GuidFromText(u"{4225CD69-837C-410B-B6BB-9C590E67A9F0}"); }

BOOL CBlockingListCtl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                              void*) {
  // Leads to the RECT and CWnd overload, which does the creation; the QRect and QWidget overload
  // is a separate path to the same class id.
  return Create(windowName, style, rect, parent, id);
}

BOOL CBlockingListCtl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

BOOL CBlockingListCtl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CBlockingListCtl::Settings() {
  // Number 1 opens the settings here but the filters in the alarm list, where the settings are
  // number 2.
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Print() {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Refresh() {
  InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::GoToBeginning() {
  InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::GoToEnd() {
  // The number matters: 8 moves to the end here, while in the alarm list the same number is Reset.
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Help() {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::ShowColumnHeaders(LONG show) {
  // The flag is a LONG sent as VTS_I4, unlike the BOOL in the alarm list. Number 11 shows the
  // danger of mixing them up: it means info fields here and column headers there.
  InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

void CBlockingListCtl::ShowInfoFields(LONG show) {
  InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

void CBlockingListCtl::SetListControlParent(LPUNKNOWN parent) {
  // The caller keeps its reference to the parent object; this call only lends the pointer.
  InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

void CBlockingListCtl::CopyToClipboard() {
  InvokeHelper(14, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Find() {
  InvokeHelper(15, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::LogoutCleanup() {
  InvokeHelper(16, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::ColorSettings() {
  InvokeHelper(17, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::SelectAll() {
  InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Activate() {
  InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::OpenedFromReportsMenu() {
  InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::LayoutSettings() {
  InvokeHelper(21, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::Filters() {
  // Filters has number 22 here, which is Find in the alarm list.
  InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::SelectiveBlocking(LONG value) {
  // The value is a full LONG handed on unchanged, not reduced to a yes or no.
  InvokeHelper(23, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, value);
}

void CBlockingListCtl::OpenPreconfigurationDialog() {
  InvokeHelper(24, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::SavePreconfiguration() {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::GetDisplayArguments(CString* first, CString* second) {
  // The control writes into these two BSTR slots, and the text is copied out afterwards. If the
  // call throws, the copies are skipped and the caller's strings keep their old contents. Both
  // output pointers must be valid.
  CBstrOut out0;
  CBstrOut out1;
  InvokeHelper(26, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

void CBlockingListCtl::OpenPreconfiguration(LPCTSTR first, LPCTSTR second) {
  // Both strings are always sent, in the order first, second; swapping them would still compile
  // because their types are equal. Here the number, 27, does agree with the alarm list, as do 9
  // for Help and 26 for the display arguments.
  InvokeHelper(27, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

void CBlockingListCtl::Export() {
  InvokeHelper(30, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CBlockingListCtl::SetActive(BOOL active) {
  // Number 31 with a flag is right only for this control; in the alarm list, 31 is SelectAll
  // without arguments.
  InvokeHelper(31, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, active);
}
