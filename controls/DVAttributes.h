#pragma once
// CDVAttributes: custom attributes of an object or view, by number or name.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVAttribute;

class CDVAttributes : public CControlDispatchDriver {
 public:
  CDVAttributes() = default;
  // Takes over the reference.
  explicit CDVAttributes(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVAttribute Item(const VARIANT& index);
  CDVAttribute Add(LPCTSTR name, LPCTSTR value);
  BOOL Exists(LPCTSTR name);
};
