#pragma once
// IShownView: what the definitions and the auto-zoom loader ask of the shown process display: its visible
// area, panning and zooming to an area. The process display view implements it; the application services hand it out while there is one.
// User-interface thread only.

#include "platform/core/Types.h"

class IShownView {
 public:
  // The world coordinate system of the display control (y up, -16384..16383).
  static constexpr LONG kWorldCoordinates = 119;

  // The visible area in the coordinate system: (x1, y1) lower left, (x2, y2) upper right; FALSE (all four
  // -1) when it cannot be had.
  virtual BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG coordSystem) = 0;
  // The centre of the visible area, in world coordinates when `convert` is set; FALSE on failure.
  virtual BOOL GetVisibleCenterPoint(LONG& x, LONG& y, BOOL convert) = 0;
  // Mode 0 centres the display at (x, y), 1 pans by (x, y); scroll bars refreshed, no zoom-and-pan lock.
  virtual void DoThePanning(LONG mode, LONG x, LONG y, LONG coordSystem, LONG report) = 0;
  // Zooms to the rectangle given in the coordinate system, highlights removed.
  virtual void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report) = 0;

 protected:
  ~IShownView() = default;
};
