#pragma once
// Band and tool properties that the bar utilities read and write beside the wrappers' own members, one
// dispatch call each. The object is borrowed; a failing call throws COleDispatchException.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "protocol/BarIds.h"

namespace barprops {

using barctl::kBandFlags;
using barctl::kBandVisible;
using barctl::kToolChecked;
using barctl::kToolCategory;

inline LONG GetLong(LPDISPATCH object, DISPID id) {
  LONG value = 0;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &value, nullptr);
  return value;
}

inline BOOL GetBool(LPDISPATCH object, DISPID id) {
  BOOL value = FALSE;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BOOL, &value, nullptr);
  return value;
}

// An object property (a new reference; null when the object gives none).
inline LPDISPATCH GetDispatch(LPDISPATCH object, DISPID id) {
  LPDISPATCH value = nullptr;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &value, nullptr);
  return value;
}

inline void SetLong(LPDISPATCH object, DISPID id, LONG value) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_I4, value);
}

inline void SetBool(LPDISPATCH object, DISPID id, BOOL value) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_BOOL, value);
}

inline void SetText(LPDISPATCH object, DISPID id, const CString& value) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_BSTR, value);
}

// Reads for callers that take a missing object or a failing call as "nothing": an empty text, the fallback.
inline CString Text(LPDISPATCH object, DISPID id) {
  CString value;
  if (!object) return value;
  try {
    COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &value, nullptr);
  } catch (const COleException&) {
    value.Empty();
  }
  return value;
}

inline LONG Long(LPDISPATCH object, DISPID id, LONG fallback) {
  if (!object) return fallback;
  try {
    return GetLong(object, id);
  } catch (const COleException&) {
    return fallback;
  }
}

inline LONG BandFlags(LPDISPATCH band) { return GetLong(band, kBandFlags); }
inline void SetBandFlags(LPDISPATCH band, LONG flags) { SetLong(band, kBandFlags, flags); }
inline BOOL BandVisible(LPDISPATCH band) { return GetBool(band, kBandVisible); }

// Writes the band's visibility only when it differs.
inline void ShowBand(LPDISPATCH band, BOOL show) {
  if (!band) return;
  if ((BandVisible(band) != 0) != (show != 0)) SetBool(band, kBandVisible, show);
}

}  // namespace barprops
