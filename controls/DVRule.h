#pragma once
// CDVRule: one rule of a display object; its three parts.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVRule : public CControlDispatchDriver {
 public:
  CDVRule() = default;
  // Takes over the reference.
  explicit CDVRule(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  LPDISPATCH GetPart1();
  LPDISPATCH GetPart2();
  LPDISPATCH GetPart3();
};
