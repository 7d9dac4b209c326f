#pragma once
// CDVGraphicAttributes: the display engine's line-attribute object, created by class id.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVGraphicAttributes : public CControlDispatchDriver {
 public:
  CDVGraphicAttributes() = default;
  // Takes over the reference.
  explicit CDVGraphicAttributes(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}
  // The class id to create it with (CreateDispatch).
  static CLSID GetClsid();

  void SetColor(LPDISPATCH newValue);
  void SetLineStyle(short newValue);
  void SetLineWidth(LONG newValue);
};
