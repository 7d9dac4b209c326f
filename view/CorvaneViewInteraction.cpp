// The process display view: the state of the mouse and keyboard zoom and pan modes. This holds the flags,
// the cursor test and the rubber band's reset; the modes' transitions, cursors and middle-button panning
// join it with the zoom and pan interaction.

#include "view/CorvaneView.h"

#include "controls/DVPlayer.h"
#include "platform/core/ThreadCheck.h"
#include "platform/ui/Input.h"

void CCorvaneView::ResetInteractionModes(BOOL stop, BOOL resetPanning, BOOL, BOOL clearStoreOnce) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = 0;
  m_panPending = m_dragPanMode = m_zoomPending = m_zoomBandMode = 0;
  m_clickLatch = m_dragLatch = 0;
  if (clearStoreOnce) m_seriesStored = m_interactionStored = 0;
  if (stop) ClearPanningCursorFlags(resetPanning);
}

void CCorvaneView::ClearPanningCursorFlags(BOOL stop) {
  if (stop) m_mousePanningActive = 0;
}

BOOL CCorvaneView::IsCursorOverDisplay() {
  if (!HasPlayerWindow() || !GetSafeHwnd()) return FALSE;
  POINT cursor{0, 0};
  if (!GetCursorPos(&cursor)) return FALSE;
  ScreenToClient(&cursor);
  CRect control;
  Player()->GetClientRect(&control);
  control.NormalizeRect();
  return cursor.x >= control.left && cursor.x <= control.right && cursor.y >= control.top &&
         cursor.y <= control.bottom;
}

void CCorvaneView::EraseTrackingRectangle() {
  if (!HasPlayerWindow()) return;
  if (CWnd* parent = Player()->GetParent()) parent->RedrawWindow();
  m_trackingStart = POINT{kUnset, kUnset};
  m_trackingRect = RECT{0, 0, 0, 0};
}

void CCorvaneView::HandleZoomPanKeys(UINT, BOOL& passOn, BOOL, BOOL, BOOL) { passOn = TRUE; }

void CCorvaneView::SetCtrlZoomMode(BOOL onlyWhenUnset) {
  if (onlyWhenUnset && m_ctrlZoomMode) return;
  m_ctrlZoomMode = 1;
  m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
}

void CCorvaneView::SetAltPanMode(BOOL enter) {
  if (!enter) {
    ResetInteractionModes(TRUE, TRUE, TRUE, FALSE);
    return;
  }
  if (m_altPanMode) return;
  m_altPanMode = 1;
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
}

void CCorvaneView::SetAltPanDragMode(BOOL drag) {
  m_altPanMode = 1;
  m_altPanDragMode = drag ? 1 : 0;
  if (drag) m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_dragPanMode = m_zoomBandMode = 0;
}

BOOL CCorvaneView::SetModeCursor() { return FALSE; }

void CCorvaneView::DoTheMousePanning() {}
