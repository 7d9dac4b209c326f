#pragma once
// CDVMapping: one variable mapping of a subdrawing.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVVariable;

class CDVMapping : public CControlDispatchDriver {
 public:
  CDVMapping() = default;
  // Takes over the reference.
  explicit CDVMapping(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVVariable GetViewVariable();
  CDVVariable GetMappedVariable();
  double GetDoubleProperty6();
};
