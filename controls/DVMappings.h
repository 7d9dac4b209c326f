#pragma once
// CDVMappings: the variable mappings of a subdrawing.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVMapping;

class CDVMappings : public CControlDispatchDriver {
 public:
  CDVMappings() = default;
  // Takes over the reference.
  explicit CDVMappings(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVMapping Item(const VARIANT& index);
};
