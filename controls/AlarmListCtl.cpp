/*
 * Hosts the alarm list control and turns toolbar-style commands into Automation method calls.
 * Create comes first, since the commands need the control it makes. Most commands carry no data
 * and return nothing, so failure shows only as an exception. Information comes back through
 * GetDisplayArguments alone, which uses two output strings. The numbers are this control's own and
 * do not carry over to the blocking list.
 */
#include "controls/AlarmListCtl.h"

#include "platform/com/BstrOut.h"

// Run-time creation by class needs the default constructor, and the base named here must match the
// one in the class declaration.
IMPLEMENT_DYNCREATE(CAlarmListCtl, COleControlWnd)

CLSID CAlarmListCtl::GetClsid() { return platform::com::GuidFromText(u"{DB2C79E6-826C-4970-9D5B-D7E7372ABC1A}"); }

BOOL CAlarmListCtl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  // The class name and context are dropped here, and the window arguments go on to the virtual
  // overload below, so an override of that one also serves this path.
  return Create(windowName, style, rect, parent, id);
}

BOOL CAlarmListCtl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

BOOL CAlarmListCtl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CAlarmListCtl::Filters() {
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Settings() {
  InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::GoToLatestAlarm() {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::AcknowledgeAll() {
  // Sent at once, with no question to the user at this level; a caller that wants confirmation
  // asks before calling. AcknowledgePage and AcknowledgeSelected are separate commands with their
  // own numbers, 7 and 28.
  InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::AcknowledgePage() {
  InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Reset() {
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Help() {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::SelectTemplate(short templateNumber) {
  // VTS_I2 matches the short parameter, which limits template numbers to 32767.
  InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, templateNumber);
}

void CAlarmListCtl::ShowColumnHeaders(BOOL show) {
  InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, show);
}

void CAlarmListCtl::ShowInfoFields(BOOL show) {
  InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, show);
}

void CAlarmListCtl::SetPresentationMode(BOOL mode) {
  // Despite the Set in its name this is a method call with one argument. It must stay
  // DISPATCH_METHOD, because a property put is a different kind of request. SetActive works the
  // same way.
  InvokeHelper(16, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, mode);
}

void CAlarmListCtl::SetListControlParent(LPUNKNOWN parent) {
  // Passes an interface pointer, not a window handle. As an input argument it leaves the caller's
  // reference with the caller.
  InvokeHelper(17, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

void CAlarmListCtl::LayoutSettings() {
  InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Print() {
  InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::OpenNamedPreconfiguration(LPCTSTR name) {
  // Takes one name, whereas OpenPreconfiguration takes two strings under number 27, so the two are
  // not interchangeable.
  InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, name);
}

void CAlarmListCtl::CopyToClipboard() {
  InvokeHelper(21, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Find() {
  InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::LogoutCleanup() {
  InvokeHelper(24, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::ColorSettings() {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::GetDisplayArguments(CString* first, CString* second) {
  // A VTS_PBSTR argument is the address of a BSTR for the control to fill, so a CString cannot be
  // passed directly. These holders supply the two slots. The caller's strings are assigned only
  // after the call, so an exception leaves both unchanged. Neither pointer may be null, as both
  // are dereferenced without a check.
  CBstrOut out0;
  CBstrOut out1;
  InvokeHelper(26, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

void CAlarmListCtl::OpenPreconfiguration(LPCTSTR first, LPCTSTR second) {
  InvokeHelper(27, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

void CAlarmListCtl::AcknowledgeSelected() {
  InvokeHelper(28, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::SelectAll() {
  InvokeHelper(31, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::Activate() {
  InvokeHelper(32, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::BeforeTemplateOpen() {
  InvokeHelper(33, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::OpenPreconfigurationDialog() {
  InvokeHelper(34, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::SavePreconfiguration() {
  InvokeHelper(35, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CAlarmListCtl::ResetFilter(BOOL reset) {
  // Number 36 carries a flag and is distinct from Reset, which is number 8 and takes no argument.
  InvokeHelper(36, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, reset);
}

void CAlarmListCtl::SetActive(BOOL active) {
  // Takes the wanted state, so it can switch either way; Activate, number 32, has no argument.
  InvokeHelper(38, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, active);
}

void CAlarmListCtl::Export() {
  InvokeHelper(39, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
