#pragma once
// CDVDataSource: one data source of a view.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVVariables;

class CDVDataSource : public CControlDispatchDriver {
 public:
  CDVDataSource() = default;
  // Takes over the reference.
  explicit CDVDataSource(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVVariables GetVariables();
};
