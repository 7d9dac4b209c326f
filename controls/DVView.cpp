/*
 * Drives a view through numbered dispatch calls. Members that yield an object start from a null
 * pointer, let the call fill it and pass it to a wrapper that takes over the reference.
 */
#include "controls/DVView.h"

#include "controls/DVAttributes.h"
#include "controls/DVDataSources.h"
#include "controls/DVObject.h"

CDVDataSources CDVView::GetDataSources() {
  LPDISPATCH result = nullptr;
  InvokeHelper(7, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVDataSources(result);
}

CDVAttributes CDVView::GetAttributes() {
  LPDISPATCH result = nullptr;
  InvokeHelper(12, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVAttributes(result);
}

CDVObject CDVView::AddRectangle(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LPDISPATCH lineAttributes) {
  LPDISPATCH result = nullptr;
  // The VTS_ literals join into one string that must match the arguments in number and order: five
  // VTS_I4 for the corners and coordSystem, then VTS_DISPATCH for lineAttributes.
  InvokeHelper(54, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_DISPATCH, x1, y1, x2, y2, coordSystem, lineAttributes);
  return CDVObject(result);
}

CDVObject CDVView::AddSubdrawing(LONG x, LONG y, LPCTSTR file, LONG coordSystem, LPDISPATCH lineAttributes) {
  LPDISPATCH result = nullptr;
  // The file name is third in both the VTS_ string and the argument list; moving one without the
  // other would pass values under the wrong type.
  InvokeHelper(56, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_I4 VTS_I4 VTS_BSTR VTS_I4 VTS_DISPATCH, x, y, file, coordSystem, lineAttributes);
  return CDVObject(result);
}

void CDVView::ClearCache() {
  InvokeHelper(78, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CDVView::SetPriorityResolution(LONG level, float value) {
  InvokeHelper(81, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_R4, level, value);
}

void CDVView::SetWindowActive(BOOL newValue) {
  InvokeHelper(86, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, newValue);
}
