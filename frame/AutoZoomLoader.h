#pragma once
// CAutoZoomLoader: the main frame's auto zoom. After a display was opened it reads the area the user keeps
// for it (section "AUTO_ZOOM__" of the display in the user's "AutoZoom_User.ini") and zooms the display to
// it through the process display view, or shows the whole display when none is kept, and remembers the
// resulting view in the display definitions. The file is read under "mtxWriteIniFile". Nothing is shown to
// the user. UI thread only.

#include "platform/core/Types.h"

class CDVPlayer;
class CLayoutHandling;

class CAutoZoomLoader {
 public:
  explicit CAutoZoomLoader(CLayoutHandling* layout) : m_layout(layout) {}

  // The frame's apply-auto-zoom flag; the display-opening routine sets it at each opening.
  BOOL m_bApplyAutoZoom = TRUE;

  // LoadAutoZoomingVals: the handler of WM_USER+0x09 and the call after a display was opened (both 0). A
  // non-zero lParam first resets the zoom when an area is kept. `player` is the process display control,
  // `connected` whether the base system is connected (without it nothing is read). Returns 1.
  LRESULT LoadAutoZoomingVals(WPARAM wParam, LPARAM lParam, CDVPlayer* player, BOOL connected);

 private:
  CLayoutHandling* m_layout;
};
