#pragma once
// CDVVariable: one variable (of a data source or of a subdrawing mapping).
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVVariable : public CControlDispatchDriver {
 public:
  CDVVariable() = default;
  // Takes over the reference.
  explicit CDVVariable(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  COleVariant GetValue();
  void SetValue(const VARIANT& newValue);
};
