/*
 * Hosts the process display control in a window and forwards the program's calls to it by number.
 * Create must come first: its overloads all end in CreateControl with the fixed class id, and the
 * dispatch calls need the control made there. After that a getter hands an empty local to
 * InvokeHelper to be filled, and a setter hands over its value with a type string. No setting is
 * kept on this side, so a read shows what the control holds at that moment. GetView and
 * GetPickedObject lead on to the wrappers for the display's contents.
 */
#include "controls/DVPlayer.h"

#include "controls/DVObject.h"
#include "controls/DVView.h"

// Lets the runtime class create a CDVPlayer through its default constructor. That gives only the
// wrapper; the control exists after Create.
IMPLEMENT_DYNCREATE(CDVPlayer, COleControlWnd)

CLSID CDVPlayer::GetClsid() { return platform::com::GuidFromText(u"{5BDCB7B3-51BE-11D2-9D0F-000000000000}"); }

// Forwards to the virtual overload below, so a derived class that overrides that one is reached
// from here too.
BOOL CDVPlayer::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return Create(windowName, style, rect, parent, id);
}

// Returns CreateControl's result unchanged; the caller must test it before making any dispatch
// call.
BOOL CDVPlayer::Create(LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// Calls CreateControl directly and is not virtual, so overriding the RECT overload does not affect
// this path. The rectangle types count edges differently: a RECT from 0 to 100 is 100 wide, while
// a QRect of width 100 starting at 0 has right() equal to 99.
BOOL CDVPlayer::Create(LPCTSTR windowName, DWORD style, const QRect& rect, QWidget* parent, UINT id) {
  return CreateControl(GetClsid(), windowName, style, rect, parent, id);
}

// DISPID 0 marks the default property of an automation object. Here it can only be read.
CString CDVPlayer::GetDisplayName() {
  CString result;
  InvokeHelper(0, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The local is a 32-bit BOOL, not the 16-bit automation boolean whose true is -1. Test the result
// for non-zero rather than comparing it with a particular true value.
BOOL CDVPlayer::GetAutoUpdate() {
  BOOL result = 0;
  InvokeHelper(2, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetAutoUpdate(BOOL newValue) {
  InvokeHelper(2, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

BOOL CDVPlayer::GetUseAmbientBackcolor() {
  BOOL result = 0;
  InvokeHelper(3, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetUseAmbientBackcolor(BOOL newValue) {
  InvokeHelper(3, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

BOOL CDVPlayer::GetDrawportStretch() {
  BOOL result = 0;
  InvokeHelper(5, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetDrawportStretch(BOOL newValue) {
  InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

// The text lands in a CString that manages its own buffer, so the caller has nothing to free.
CString CDVPlayer::GetClutFile() {
  CString result;
  InvokeHelper(6, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVPlayer::SetClutFile(LPCTSTR newValue) {
  InvokeHelper(6, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

double CDVPlayer::GetCurrentScaleFactor() {
  double result = 0;
  InvokeHelper(7, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

// Of the three scale factors in this class only this one has a setter; the initial and the
// absolute factor are read-only here.
void CDVPlayer::SetCurrentScaleFactor(double newValue) {
  InvokeHelper(7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

LONG CDVPlayer::GetUpdatePeriod() {
  LONG result = 0;
  InvokeHelper(8, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// There is no range check on this side: zero or a negative period goes to the control as it is,
// and a refusal comes back as an exception.
void CDVPlayer::SetUpdatePeriod(LONG newValue) {
  InvokeHelper(8, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

CString CDVPlayer::GetViewFile() {
  CString result;
  InvokeHelper(9, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// Only hands over the name. Nothing here checks that the file exists or waits until its display is
// ready.
void CDVPlayer::SetViewFile(LPCTSTR newValue) {
  InvokeHelper(9, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

LONG CDVPlayer::GetAnchor() {
  LONG result = 0;
  InvokeHelper(10, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// The anchor can be given by number here or by name through SetAnchorName. Neither setter touches
// the other property on this side, so read the other one back from the control if it is needed.
void CDVPlayer::SetAnchor(LONG newValue) {
  InvokeHelper(10, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

CString CDVPlayer::GetAnchorName() {
  CString result;
  InvokeHelper(11, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVPlayer::SetAnchorName(LPCTSTR newValue) {
  InvokeHelper(11, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

LONG CDVPlayer::GetDrawMode() {
  LONG result = 0;
  InvokeHelper(12, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// Modes, types and filters cross as plain LONGs with no enumeration behind them, so the compiler
// cannot catch a value meant for another setting.
void CDVPlayer::SetDrawMode(LONG newValue) {
  InvokeHelper(12, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CDVPlayer::GetDrawportType() {
  LONG result = 0;
  InvokeHelper(13, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetDrawportType(LONG newValue) {
  InvokeHelper(13, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CDVPlayer::GetClickOnObjectFilter() {
  LONG result = 0;
  InvokeHelper(14, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetClickOnObjectFilter(LONG newValue) {
  InvokeHelper(14, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CDVPlayer::GetInputUsedFilter() {
  LONG result = 0;
  InvokeHelper(15, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetInputUsedFilter(LONG newValue) {
  InvokeHelper(15, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CDVPlayer::GetErrorMessageType() {
  LONG result = 0;
  InvokeHelper(16, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetErrorMessageType(LONG newValue) {
  InvokeHelper(16, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

// The DISPIDs have gaps, as here between 16 and 18. They belong to the control's interface, so
// closing a gap by renumbering would address a different member or none.
CString CDVPlayer::GetUrlTarget() {
  CString result;
  InvokeHelper(18, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVPlayer::SetUrlTarget(LPCTSTR newValue) {
  InvokeHelper(18, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

CString CDVPlayer::GetServerPath() {
  CString result;
  InvokeHelper(19, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVPlayer::SetServerPath(LPCTSTR newValue) {
  InvokeHelper(19, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

BOOL CDVPlayer::GetReadDataOnUpdate() {
  BOOL result = 0;
  InvokeHelper(20, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetReadDataOnUpdate(BOOL newValue) {
  InvokeHelper(20, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

LONG CDVPlayer::GetErrorFilter() {
  LONG result = 0;
  InvokeHelper(21, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetErrorFilter(LONG newValue) {
  InvokeHelper(21, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

BOOL CDVPlayer::GetDrawOnViewLoad() {
  BOOL result = 0;
  InvokeHelper(23, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetDrawOnViewLoad(BOOL newValue) {
  InvokeHelper(23, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

BOOL CDVPlayer::GetFireStateEvents() {
  BOOL result = 0;
  InvokeHelper(24, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetFireStateEvents(BOOL newValue) {
  InvokeHelper(24, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

CString CDVPlayer::GetCommandStream() {
  CString result;
  InvokeHelper(25, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The text is passed as a zero-terminated string, so anything after an embedded zero character is
// lost.
void CDVPlayer::SetCommandStream(LPCTSTR newValue) {
  InvokeHelper(25, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

BOOL CDVPlayer::GetReloadCommandStream() {
  BOOL result = 0;
  InvokeHelper(26, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetReloadCommandStream(BOOL newValue) {
  InvokeHelper(26, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

// The returned pointer already carries a reference for the caller, and the wrapper takes that one
// over. An extra AddRef here would keep the view alive for good.
CDVView CDVPlayer::GetView() {
  LPDISPATCH result = nullptr;
  InvokeHelper(29, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVView(result);
}

LONG CDVPlayer::GetLineStyleMode() {
  LONG result = 0;
  InvokeHelper(30, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetLineStyleMode(LONG newValue) {
  InvokeHelper(30, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

LONG CDVPlayer::GetAutoRepairType() {
  LONG result = 0;
  InvokeHelper(31, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetAutoRepairType(LONG newValue) {
  InvokeHelper(31, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

BOOL CDVPlayer::GetEnableRules() {
  BOOL result = 0;
  InvokeHelper(32, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetEnableRules(BOOL newValue) {
  InvokeHelper(32, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

LONG CDVPlayer::GetBlinkCheckPeriod() {
  LONG result = 0;
  InvokeHelper(33, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetBlinkCheckPeriod(LONG newValue) {
  InvokeHelper(33, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

BOOL CDVPlayer::GetEnableBlinkOnLoad() {
  BOOL result = 0;
  InvokeHelper(34, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetEnableBlinkOnLoad(BOOL newValue) {
  InvokeHelper(34, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

CString CDVPlayer::GetDVPathPrefix() {
  CString result;
  InvokeHelper(35, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void CDVPlayer::SetDVPathPrefix(LPCTSTR newValue) {
  InvokeHelper(35, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

CString CDVPlayer::GetDVPathSuffix() {
  CString result;
  InvokeHelper(36, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// Prefix and suffix are set by separate calls; between the two the control holds the new one
// together with the old other one.
void CDVPlayer::SetDVPathSuffix(LPCTSTR newValue) {
  InvokeHelper(36, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, newValue);
}

LONG CDVPlayer::GetMouseOverFilter() {
  LONG result = 0;
  InvokeHelper(37, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::SetMouseOverFilter(LONG newValue) {
  InvokeHelper(37, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

double CDVPlayer::GetInitialScaleFactor() {
  double result = 0;
  InvokeHelper(38, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

// Asks the control afresh on each call, so keep the wrapper when several steps must act on the
// same object. With nothing picked the wrapper is empty and must be tested before a call is
// chained to it.
CDVObject CDVPlayer::GetPickedObject() {
  LPDISPATCH result = nullptr;
  InvokeHelper(39, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVObject(result);
}

LONG CDVPlayer::GetLayerMask() {
  LONG result = 0;
  InvokeHelper(67, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// Replaces the whole mask. To add the bit of value 4 to a mask of 1, a caller reads 1, forms 1 | 4
// = 5 and writes 5. The type is signed, so a mask with the top bit set reads as a negative number.
void CDVPlayer::SetLayerMask(LONG newValue) {
  InvokeHelper(67, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

double CDVPlayer::GetViewResolution() {
  double result = 0;
  InvokeHelper(68, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

BOOL CDVPlayer::GetEnableViewResTable() {
  BOOL result = 0;
  InvokeHelper(70, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

void CDVPlayer::SetEnableViewResTable(BOOL newValue) {
  InvokeHelper(70, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}

double CDVPlayer::GetAbsoluteScaleFactor() {
  double result = 0;
  InvokeHelper(71, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

LONG CDVPlayer::GetVisibilityPriority() {
  LONG result = 0;
  InvokeHelper(73, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

CString CDVPlayer::GetLocalDVPath() {
  CString result;
  InvokeHelper(77, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// DISPID_BORDERSTYLE, like DISPID_HWND and DISPID_READYSTATE below, is a standard negative number,
// so it cannot clash with the control's own positive ones. The value is 16 bits wide, hence VT_I2
// and a short.
short CDVPlayer::GetBorderStyle() {
  short result = 0;
  InvokeHelper(DISPID_BORDERSTYLE, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void CDVPlayer::SetBorderStyle(short newValue) {
  InvokeHelper(DISPID_BORDERSTYLE, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, newValue);
}

// The handle crosses as a 32-bit number; in a 64-bit process it must be sign-extended when turned
// back into an HWND.
LONG CDVPlayer::GetHWnd() {
  LONG result = 0;
  InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// By the standard READYSTATE values, 0 means uninitialised and 4 means complete.
LONG CDVPlayer::GetReadyState() {
  LONG result = 0;
  InvokeHelper(DISPID_READYSTATE, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// The LONG is the control's own answer to the method; a failed dispatch call throws and never
// reaches the return.
LONG CDVPlayer::Refresh() {
  LONG result = 0;
  InvokeHelper(44, DISPATCH_METHOD, VT_I4, &result, nullptr);
  return result;
}

void CDVPlayer::PanToPoint(LONG x, LONG y, LONG coordSystem) {
  InvokeHelper(55, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, x, y, coordSystem);
}

// The corners go out exactly as given, x before y and first corner before second, with no sorting.
// The system applies to both corners.
void CDVPlayer::ZoomToArea(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem) {
  InvokeHelper(56, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4, x1, y1, x2, y2, coordSystem);
}

void CDVPlayer::ResetZoom() {
  InvokeHelper(61, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// The source system follows the input point, and the target system comes last, after the output
// pointers. To turn client point (10, 20) into world coordinates, pass 10, 20, 100, &outX, &outY,
// 119. Swapping 100 and 119 still compiles but converts the wrong way. Use the outputs only when
// the result is non-zero.
BOOL CDVPlayer::TransformPoint(LONG x, LONG y, LONG fromSystem, LONG* outX, LONG* outY, LONG toSystem) {
  BOOL result = 0;
  InvokeHelper(62, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4 VTS_PI4 VTS_PI4 VTS_I4, x, y, fromSystem, outX, outY, toSystem);
  return result;
}

// The type string lists five inputs, four output pointers and the target system, in the order of
// the arguments. The corners are not sorted afterwards: if the y axes of the two systems run in
// opposite directions, y1 = 0 and y2 = 100 may come back as 500 and 400. A caller that needs a
// normalised rectangle must order the values itself.
BOOL CDVPlayer::TransformRect(LONG x1, LONG y1, LONG x2, LONG y2, LONG fromSystem, LONG* outX1, LONG* outY1, LONG* outX2, LONG* outY2, LONG toSystem) {
  BOOL result = 0;
  InvokeHelper(63, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_I4, x1, y1, x2, y2, fromSystem, outX1, outY1, outX2, outY2, toSystem);
  return result;
}

// Unlike PanToPoint, which names a target point, this moves by a distance, so repeating the call
// moves again. It also reports a BOOL, where PanToPoint returns nothing.
BOOL CDVPlayer::PanByOffset(LONG dx, LONG dy, LONG coordSystem) {
  BOOL result = 0;
  InvokeHelper(74, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4, dx, dy, coordSystem);
  return result;
}

// Uses the same corner order as CDVObject::GetExtent but takes no coordinate system and returns no
// success flag, so an exception is the only sign of failure. All four pointers must refer to live
// LONGs.
void CDVPlayer::GetAnchorRectangle(LONG* llX, LONG* llY, LONG* urX, LONG* urY) {
  InvokeHelper(78, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4, llX, llY, urX, urY);
}
