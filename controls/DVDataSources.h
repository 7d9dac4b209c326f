#pragma once
// CDVDataSources: the data sources of a view, by name.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVDataSource;

class CDVDataSources : public CControlDispatchDriver {
 public:
  CDVDataSources() = default;
  // Takes over the reference.
  explicit CDVDataSources(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVDataSource Item(const VARIANT& index);
};
