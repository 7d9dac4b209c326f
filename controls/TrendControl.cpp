/*
 * Hosts the trend control in a window and forwards calls to it by DISPID. As with the measurement
 * control, creation through CreateControl comes first, and getters ask the control each time
 * because nothing is stored here. Many member names match those of the measurement control, but
 * the numbers and some signatures differ, so a call cannot be copied from one class to the other
 * unchecked.
 */
#include "controls/TrendControl.h"

#include "platform/com/BstrOut.h"

// Gives the class runtime creation through its default constructor. That makes only the C++
// object; the window and the control appear when Create is called.
IMPLEMENT_DYNCREATE(CTrendControl, COleControlWnd)

CLSID CTrendControl::GetClsid() { return platform::com::GuidFromText(u"{23E1B40E-4AE9-43E9-A6D6-7FA2AE554097}"); }

// Drops the two unnamed arguments and calls the virtual five-argument overload, which a derived
// class can override to change both routes.
BOOL CTrendControl::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(windowName, style, rect, parent, id);
}

BOOL CTrendControl::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// Reaches CreateControl directly instead of going through the virtual RECT overload, so changes to
// creation made there have to be repeated here.
BOOL CTrendControl::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

void CTrendControl::SetListControlParent(LPUNKNOWN parent) {
  InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_UNKNOWN, parent);
}

// Takes one name, where the measurement control's method with the same DISPID 2 takes two strings;
// the VTS_ string has a single VTS_BSTR to match.
void CTrendControl::OpenPreconfiguration(LPCTSTR name) {
  InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, name);
}

void CTrendControl::SavePreconfiguration(LPCTSTR name) {
  InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, name);
}

void CTrendControl::TrendBasket() {
  InvokeHelper(7, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::GraphSettings() {
  InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The command is text sent through DISPID 11. GraphPeriodCommand is a separate method that takes a
// number through DISPID 21.
void CTrendControl::PeriodCommand(LPCTSTR command) {
  InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, command);
}

void CTrendControl::ClearCurrentLog() {
  InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::Print() {
  InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// VT_I2 and short must stay paired, because the call writes its result through the address of the
// local variable.
short CTrendControl::GetViewMode() {
  short result = 0;
  InvokeHelper(14, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void CTrendControl::SetViewMode(short newValue) {
  InvokeHelper(14, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

// Named only after its DISPID and type. The getter and setter both use 15, and the value passes
// through as a plain LONG with no check or conversion.
LONG CTrendControl::GetLongProperty15() {
  LONG result = 0;
  InvokeHelper(15, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CTrendControl::SetLongProperty15(LONG newValue) {
  InvokeHelper(15, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CTrendControl::GetHairline() {
  LONG result = 0;
  InvokeHelper(16, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// Writes DISPID 16, which GetHairline reads; any LONG is passed on, since no range is checked on
// this side.
void CTrendControl::SetHairline(LONG newValue) {
  InvokeHelper(16, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CTrendControl::GetFrozen() {
  LONG result = 0;
  InvokeHelper(18, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CTrendControl::SetFrozen(LONG newValue) {
  InvokeHelper(18, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// A property put that accepts any VARIANT type; whether a given type is acceptable is decided by
// the control, not here.
void CTrendControl::SetResetZoom(const VARIANT& newValue) {
  InvokeHelper(19, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, newValue);
}

void CTrendControl::Refresh() {
  InvokeHelper(20, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::GraphPeriodCommand(LONG command) {
  InvokeHelper(21, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, command);
}

// Has no argument, so unlike GraphPeriodCommand it passes no choice of period to the control.
void CTrendControl::SetGraphPeriod() {
  InvokeHelper(22, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::ShowHideCurves() {
  InvokeHelper(23, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The state comes back through the caller's pointer, so the call itself is declared VT_EMPTY. The
// pointer is passed on unchecked and should refer to an initialised LONG.
void CTrendControl::GetFirstPeriodState(LONG* value) {
  InvokeHelper(24, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, value);
}

void CTrendControl::GetLastPeriodState(LONG* value) {
  InvokeHelper(25, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, value);
}

void CTrendControl::CopyToClipboard() {
  InvokeHelper(26, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::ExportTrendList(LPCTSTR target) {
  InvokeHelper(27, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, target);
}

// Temporary BSTR outputs keep the caller's strings untouched until the call has succeeded. The
// first output goes to first and the second to second, and both pointers must be valid.
void CTrendControl::GetDisplayArguments(CString* first, CString* second) {
  CBstrOut out0;
  CBstrOut out1;
  InvokeHelper(30, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &out0.m_bstr, &out1.m_bstr);
  *first = out0.Text();
  *second = out1.Text();
}

void CTrendControl::SelectAll() {
  InvokeHelper(31, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The output comes before the input: list is filled by the control, kind is only read. The VTS_
// string keeps that order, VTS_PVARIANT and then VTS_I4. The caller initialises the VARIANT and
// clears it afterwards.
void CTrendControl::GetPreconfigurations(VARIANT* list, LONG kind) {
  InvokeHelper(32, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT VTS_I4, list, kind);
}

void CTrendControl::SubscribeColorEvents() {
  InvokeHelper(37, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::RequestColorEvent() {
  InvokeHelper(38, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Returns two values in one call, a short and a LONG. They are written in place, so on an
// exception their contents should not be relied on.
void CTrendControl::GetZoomPanSelectState(short* mode, LONG* state) {
  InvokeHelper(39, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI2 VTS_PI4, mode, state);
}

void CTrendControl::Activate() {
  InvokeHelper(40, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Takes a LONG and sends it as VTS_I4, not VTS_BOOL; the number reaches the control as given.
void CTrendControl::ShowLegend(LONG show) {
  InvokeHelper(41, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, show);
}

void CTrendControl::LegendSettings() {
  InvokeHelper(42, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CTrendControl::GeneralSettings() {
  InvokeHelper(44, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}
