/*
 * Hosts the measurement report control in a window and forwards calls to it by DISPID. Creation
 * runs through CreateControl and has to succeed before the other members are used. Results travel
 * back in three ways: as a return value, through a caller's pointer handed straight to the
 * control, or through a temporary BSTR that is copied into a CString after the call. No state is
 * cached here, so a getter asks the control afresh.
 */
#include "controls/MeasControl.h"

#include "platform/com/BstrOut.h"

IMPLEMENT_DYNCREATE(CMeasControl, COleControlWnd)

CLSID CMeasControl::GetClsid() { return platform::com::GuidFromText(u"{8A5482D8-3D01-4DF0-90C5-277765CB5B12}"); }

// Picks the RECT and CWnd overload by argument type and calls it virtually, so both entry points
// share one creation path.
BOOL CMeasControl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(windowName, style, rect, parent, id);
}

BOOL CMeasControl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// Passes the Qt rectangle on unchanged; a CreateControl overload accepts it, so no RECT is built
// here.
BOOL CMeasControl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CMeasControl::SetListControlParent(LPUNKNOWN parent) {
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

// Both strings are sent as VTS_BSTR in the order given. Swapping them would still compile and
// match the VTS_ string, so callers must keep the order.
void CMeasControl::OpenPreconfiguration(LPCTSTR first, LPCTSTR second) {
  InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

void CMeasControl::SavePreconfiguration(LPCTSTR name) {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, name);
}

void CMeasControl::GraphSettings() {
  InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::PeriodCommand(LPCTSTR command) {
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, command);
}

void CMeasControl::Print() {
  InvokeHelper(9, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The VT_I2 return type has to match the 16-bit short that receives it; a VT_I4 result would write
// past the variable. The zero start value is what the caller gets if the call returns without
// storing anything.
short CMeasControl::GetViewMode() {
  short result = 0;
  InvokeHelper(10, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// Uses DISPID 10 like GetViewMode; only the dispatch flag separates reading from writing, so the
// two numbers must stay equal.
void CMeasControl::SetViewMode(short newValue) {
  InvokeHelper(10, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

// Declared as LONG rather than BOOL, so the control's number reaches the caller without being
// reduced to true or false.
LONG CMeasControl::GetHairline() {
  LONG result = 0;
  InvokeHelper(11, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CMeasControl::SetHairline(LONG newValue) {
  InvokeHelper(11, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CMeasControl::GetFrozen() {
  LONG result = 0;
  InvokeHelper(13, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// Shares DISPID 13 with GetFrozen. The number belongs to this control alone: the trend control has
// the same pair under DISPID 18.
void CMeasControl::SetFrozen(LONG newValue) {
  InvokeHelper(13, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// The value goes out as a whole VARIANT, so its type tag is chosen by the caller. There is no
// getter for DISPID 14 here.
void CMeasControl::SetResetZoom(const VARIANT& newValue) {
  InvokeHelper(14, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, newValue);
}

// Takes no period and is a method call, not the counterpart of GetPeriod, which reads a text
// through DISPID 28.
void CMeasControl::SetPeriod() {
  InvokeHelper(16, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::ShowHideCurves() {
  InvokeHelper(17, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::CopyToClipboard() {
  InvokeHelper(18, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::ExportReportList(LPCTSTR target) {
  InvokeHelper(19, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, target);
}

void CMeasControl::Refresh() {
  InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The caller's VARIANT is handed over by pointer for the control to fill. It should be initialised
// beforehand, and clearing it afterwards is the caller's job.
void CMeasControl::GetReportPages(VARIANT* pages) {
  InvokeHelper(24, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT, pages);
}

void CMeasControl::SelectPage(LPCTSTR page) {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, page);
}

void CMeasControl::GetDisplayArguments(CString* first, CString* second) {
  CBstrOut out0;
  CBstrOut out1;
  // The two VTS_PBSTR entries match the addresses of the two BSTR members, in the order in which
  // they are copied out below.
  InvokeHelper(27, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

// The caller's string is assigned only once the call has returned, so it keeps its old text when
// an exception is thrown. The pointer must not be null.
void CMeasControl::GetPeriod(CString* period) {
  CBstrOut out0;
  InvokeHelper(28, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &out0.m_bstr);
  *period = out0.Text();
}

// The state is the method's return value, hence VT_I4 with DISPATCH_METHOD; the trend control
// delivers the same named state through a pointer argument instead.
LONG CMeasControl::GetFirstPeriodState() {
  LONG result = 0;
  InvokeHelper(29, DISPATCH_METHOD, VT_I4, &result, nullptr);
  return result;
}

LONG CMeasControl::GetLastPeriodState() {
  LONG result = 0;
  InvokeHelper(30, DISPATCH_METHOD, VT_I4, &result, nullptr);
  return result;
}

void CMeasControl::SetLoadDurationCurves(LONG newValue) {
  InvokeHelper(31, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// Follows the same steps as GetPeriod: a temporary BSTR output, then a copy into the caller's
// string.
void CMeasControl::GetComboText(CString* text) {
  CBstrOut out0;
  InvokeHelper(32, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &out0.m_bstr);
  *text = out0.Text();
}

void CMeasControl::Comment() {
  InvokeHelper(33, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::OpenQuickReport(LPCTSTR kind) {
  InvokeHelper(34, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, kind);
}

void CMeasControl::GetStructuredPreconfigurations(VARIANT* list) {
  InvokeHelper(35, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT, list);
}

void CMeasControl::SelectAll() {
  InvokeHelper(36, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::SubscribeColorEvents() {
  InvokeHelper(42, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::RequestColorEvent() {
  InvokeHelper(43, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Both pointers go directly to the control without temporaries. Their widths must fit the VTS_
// string: VTS_PI2 for the 16-bit mode, VTS_PI4 for the 32-bit state.
void CMeasControl::GetZoomPanSelectState(short* mode, LONG* state) {
  InvokeHelper(44, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI2 VTS_PI4, mode, state);
}

void CMeasControl::Activate() {
  InvokeHelper(45, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::ShowLegend(LONG show) {
  InvokeHelper(47, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

void CMeasControl::LegendSettings() {
  InvokeHelper(48, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CMeasControl::GeneralSettings() {
  InvokeHelper(51, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
