/*
 * Drives one graphic object: its colour, attributes, rules, drawing and position and, for a
 * subdrawing, its file, view, mappings and scale. A getter starts from an empty local and lets the
 * dispatch call fill it in; object results go at once into a wrapper that owns them. Nothing is
 * cached, so two reads are two calls and may differ.
 */
#include "controls/DVObject.h"

#include "controls/DVAttributes.h"
#include "controls/DVColor.h"
#include "controls/DVMappings.h"
#include "controls/DVRules.h"
#include "controls/DVView.h"

CDVColor CDVObject::GetColor() {
  LPDISPATCH result = nullptr;
  InvokeHelper(5, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVColor(result);
}

// Sent as a plain property put, not a put by reference, although the value is an object.
void CDVObject::SetColor(LPDISPATCH newValue) {
  InvokeHelper(5, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_DISPATCH, newValue);
}

CDVAttributes CDVObject::GetAttributes() {
  LPDISPATCH result = nullptr;
  InvokeHelper(14, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVAttributes(result);
}

BOOL CDVObject::GetBoolProperty17() {
  BOOL result = 0;
  InvokeHelper(17, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

LONG CDVObject::GetLongProperty19() {
  LONG result = 0;
  InvokeHelper(19, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVObject::SetLongProperty19(LONG newValue) {
  InvokeHelper(19, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

CDVRules CDVObject::GetRules() {
  LPDISPATCH result = nullptr;
  InvokeHelper(20, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVRules(result);
}

// Only sends the call. This wrapper keeps its pointer and its reference afterwards.
void CDVObject::Delete() {
  InvokeHelper(30, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CDVObject::Erase() {
  InvokeHelper(33, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CDVObject::Draw() {
  InvokeHelper(34, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void CDVObject::Move(LONG dx, LONG dy, LONG coordSystem) {
  InvokeHelper(35, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, dx, dy, coordSystem);
}

// The corners come back through the pointers (VTS_PI4), so each must point to a live LONG. FALSE
// is the method's own answer and arrives without an exception, so test it before using the
// corners.
BOOL CDVObject::GetExtent(LONG* llX, LONG* llY, LONG* urX, LONG* urY, LONG coordSystem) {
  BOOL result = 0;
  InvokeHelper(38, DISPATCH_METHOD, VT_BOOL, &result, VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_I4, llX, llY, urX, urY, coordSystem);
  return result;
}

LONG CDVObject::GetLongProperty49() {
  LONG result = 0;
  InvokeHelper(49, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void CDVObject::SetLongProperty49(LONG newValue) {
  InvokeHelper(49, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, newValue);
}

CString CDVObject::GetSubdrawingFile() {
  CString result;
  InvokeHelper(1002, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CDVView CDVObject::GetSubdrawingView() {
  LPDISPATCH result = nullptr;
  InvokeHelper(1003, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVView(result);
}

CDVMappings CDVObject::GetMappings() {
  LPDISPATCH result = nullptr;
  InvokeHelper(1006, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return CDVMappings(result);
}

double CDVObject::GetXScaleFactor() {
  double result = 0;
  InvokeHelper(1008, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

// The X and Y factors are separate properties: even scaling takes two calls, and if the second
// throws, the first has already been sent.
void CDVObject::SetXScaleFactor(double newValue) {
  InvokeHelper(1008, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}

double CDVObject::GetYScaleFactor() {
  double result = 0;
  InvokeHelper(1009, DISPATCH_PROPERTYGET, VT_R8, &result, nullptr);
  return result;
}

void CDVObject::SetYScaleFactor(double newValue) {
  InvokeHelper(1009, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_R8, newValue);
}
