#pragma once
// CDVColor: the display engine's colour object, created by the program by class id.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVColor : public CControlDispatchDriver {
 public:
  CDVColor() = default;
  // Takes over the reference.
  explicit CDVColor(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}
  // The class id to create it with (CreateDispatch).
  static CLSID GetClsid();

  short GetColorIndex();
  void SetColorIndex(LONG index);
};
