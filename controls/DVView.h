#pragma once
// CDVView: a loaded view, or a subdrawing's inner view.
// A driver of the display object model owning one reference: one dispatch call per member, a failing call
// throws COleDispatchException. Collections are numbered from 1 to Count. UI thread only.

#include "controls/ControlDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CDVAttributes;
class CDVDataSources;
class CDVObject;

class CDVView : public CControlDispatchDriver {
 public:
  CDVView() = default;
  // Takes over the reference.
  explicit CDVView(LPDISPATCH dispatch) : CControlDispatchDriver(dispatch) {}

  CDVDataSources GetDataSources();
  CDVAttributes GetAttributes();
  // Adds a rectangle object; the new object.
  CDVObject AddRectangle(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LPDISPATCH lineAttributes);
  // Adds a subdrawing loaded from a file; the new object.
  CDVObject AddSubdrawing(LONG x, LONG y, LPCTSTR file, LONG coordSystem, LPDISPATCH lineAttributes);
  // Empties the control's display cache.
  void ClearCache();
  void SetPriorityResolution(LONG level, float value);
  void SetWindowActive(BOOL newValue);
};
