#pragma once
// CDVRules: the rules of a display object.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVRule;

class CDVRules : public CControlDispatchDriver {
 public:
  CDVRules() = default;
  // Takes over the reference.
  explicit CDVRules(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVRule Item(const VARIANT& index);
};
