#pragma once
// CDVVariables: the variables of a data source, by name.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVVariable;

class CDVVariables : public CControlDispatchDriver {
 public:
  CDVVariables() = default;
  // Takes over the reference.
  explicit CDVVariables(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVVariable Item(const VARIANT& index);
};
