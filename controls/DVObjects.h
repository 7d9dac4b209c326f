#pragma once
// CDVObjects: the graphic objects of a view.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVObject;

class CDVObjects : public CControlDispatchDriver {
 public:
  CDVObjects() = default;
  // Takes over the reference.
  explicit CDVObjects(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVObject Item(const VARIANT& index);
};
