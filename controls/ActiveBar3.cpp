/*
 * Hosts the bar control in a window and forwards typed calls to it. Create must succeed before the
 * dispatch members are used, because it makes the control they talk to. GetTools and GetBands then
 * lead to the objects that the tool and band drivers wrap, and the load and save members move the
 * bar's state between the control and files.
 */
#include "controls/ActiveBar3.h"

#include "protocol/BarIds.h"

IMPLEMENT_DYNCREATE(CActiveBar3, COleControlWnd)

CLSID CActiveBar3::GetClsid() { return platform::com::GuidFromText(u"{5407153D-022F-4CD2-8BFF-465569BC5DB8}"); }

BOOL CActiveBar3::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  // The argument types select the virtual overload taking RECT and CWnd, so a subclass that
  // overrides that one is reached through both entry points.
  return Create(windowName, style, rect, parent, id);
}

BOOL CActiveBar3::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

BOOL CActiveBar3::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

LPDISPATCH CActiveBar3::GetTools() {
  LPDISPATCH result = nullptr;
  InvokeHelper(67, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH CActiveBar3::GetBands() {
  LPDISPATCH result = nullptr;
  InvokeHelper(131, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

void CActiveBar3::SetClientAreaHWnd(LONG newValue) {
  InvokeHelper(372, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

void CActiveBar3::SetBoolProperty411(BOOL newValue) {
  InvokeHelper(411, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

void CActiveBar3::RecalcLayout() {
  // One call after a group of band or tool changes is enough; nothing here triggers it
  // automatically.
  InvokeHelper(38, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CActiveBar3::RefreshTool(LPDISPATCH tool) {
  // The tool is an input argument, so the caller keeps its own reference and still has to release
  // it.
  InvokeHelper(341, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
}

OLE_COLOR CActiveBar3::GetBackColor() {
  OLE_COLOR result = 0;
  // VT_UI4 keeps the top bit that marks a system colour: 0x80000005 arrives as 2147483653, not as
  // a negative number.
  InvokeHelper(-501, DISPATCH_PROPERTYGET, VT_UI4, &result, nullptr);
  return result;
}

void CActiveBar3::SetBackColor(OLE_COLOR newValue) {
  InvokeHelper(-501, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_UI4, newValue);
}

void CActiveBar3::InvokeMethod419(LPCTSTR command, LONG number) {
  // The two VTS constants are adjacent string literals that join into one type list, so their
  // order must follow the arguments: text first, then number.
  InvokeHelper(419, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, command, number);
}

void CActiveBar3::InvokeMethod404(BOOL value) {
  InvokeHelper(404, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, value);
}

void CActiveBar3::SetLongProperty405(LONG newValue) {
  InvokeHelper(405, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

void CActiveBar3::LoadLayout(LPCTSTR text, const VARIANT& source, LONG kind) {
  // The kind decides which argument counts. With kind 1 the path is in source; with kind 4, a text
  // of "200" selects layout resource 200.
  InvokeHelper(108, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT VTS_I4, text, source, kind);
}

CString CActiveBar3::ReadLayoutToolText(LPCTSTR path, LPCTSTR toolName) {
  CString text;
  // A missing tool gives empty text while a damaged file throws, so an empty result alone does not
  // signal a read error.
  InvokeHelper(barctl::kBarLayoutToolText, DISPATCH_METHOD, VT_BSTR, &text, VTS_BSTR VTS_BSTR, path, toolName);
  return text;
}

void CActiveBar3::SaveLayout(LPCTSTR text, LPCTSTR path, LONG flag) {
  InvokeHelper(107, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR VTS_I4, text, path, flag);
}

void CActiveBar3::LoadChanges(LPCTSTR path, LONG flag) {
  InvokeHelper(243, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, path, flag);
}

void CActiveBar3::SaveChanges(LPCTSTR path, LONG flag) {
  // In the three file pairs the save number is one below the load number: 107 and 108, 242 and
  // 243, 304 and 305. Changes and menu usage have identical signatures for both directions, so a
  // swapped number would compile and write where a read was meant.
  InvokeHelper(242, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, path, flag);
}

void CActiveBar3::LoadMenuUsage(LPCTSTR path, LONG flag) {
  InvokeHelper(305, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, path, flag);
}

void CActiveBar3::SaveMenuUsage(LPCTSTR path, LONG flag) {
  InvokeHelper(304, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4, path, flag);
}
