#pragma once
// CDVAttribute: one custom attribute.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVAttribute : public CControlDispatchDriver {
 public:
  CDVAttribute() = default;
  // Takes over the reference.
  explicit CDVAttribute(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CString GetValue();
  void SetValue(LPCTSTR newValue);
};
