// The process display view: the zoom and pan parts of the display control's mouse events. A press enters
// the mode the keys or the frame's interaction mode prepared (Ctrl zoom, Alt pan drag, drag pan, zoom band,
// middle-button panning) or, while nobody is logged in, asks for the login dialog; a move past the drag
// threshold pans or draws the rubber band; a release zooms, centres or ends the band. The note steps of the
// same events (picking, dragging and scaling a note) are in CorvaneViewNoteEditing.cpp.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVPlayer.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApp.h"
#include "view/ObjectClickHost.h"

#include <algorithm>

namespace {

constexpr short kLeftButton = 1;
constexpr short kRightButton = 2;
constexpr short kMiddleButton = 4;
constexpr short kShiftHeld = 1;
constexpr short kCtrlHeld = 2;
constexpr short kAltHeld = 4;

}  // namespace

void CCorvaneView::TakeHeldModifierKeys(short shift) {
  const BOOL ctrl = (shift & kCtrlHeld) != 0;
  const BOOL alt = (shift & kAltHeld) != 0;
  const BOOL ctrlMode = m_ctrlZoomMode || m_ctrlShiftZoomOutMode || m_ctrlBandMode;
  const BOOL altMode = m_altPanMode || m_altPanDragMode;
  // The key's release went elsewhere: the mode ends as that release would have ended it here.
  if ((ctrlMode && !ctrl) || (altMode && !alt)) ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  if (!ctrl && !alt) return;
  if (m_ctrlZoomMode || m_ctrlShiftZoomOutMode || m_ctrlBandMode || m_altPanMode || m_altPanDragMode) return;
  BOOL passOn = TRUE;
  HandleZoomPanKeys(ctrl ? VK_CONTROL : VK_MENU, passOn, alt, ctrl, (shift & kShiftHeld) != 0);
}

void CCorvaneView::OnMouseDownDvPlayerCtrl(short button, short shift, LONG x, LONG y) {
  ClearNoteMarkerAuthCache();
  if (IsDocumentBusy()) return;
  TakeHeldModifierKeys(shift);
  CCorvaneApp* app = App();
  POINT press{x, y};
  if (HasPlayerWindow()) Player()->ClientToScreen(&press);
  m_pressPoint = press;
  const BOOL loggedIn = IsLoggedIn();
  if (app && loggedIn && app->m_notifyMouseCoordinates && HasPlayerWindow()) {
    LONG wx = 0, wy = 0;
    try {
      if (Player()->TransformPoint(x, y, kClientCoordinates, &wx, &wy, kWorldCoordinates)) {
        app->WriteNotifyOutput(CString::Formatted(u"x=%ld, y=%ld", static_cast<long>(wx), static_cast<long>(wy)));
      }
    } catch (const COleException&) {
    }
  }
  const BOOL allowed = IsZoomPanAllowed();
  bool skipStop = false;
  if (button == kMiddleButton && shift == 0) {
    if (m_mousePanningActive) {
      ClearPanningCursorFlags(TRUE);
      skipStop = true;
    } else {
      if (!allowed) return;
      if (app && app->m_mouseMiddlePanEnabled && SetupPanningZones()) {
        m_mousePanningActive = 1;
        m_mousePanning.start = m_mousePanning.current = POINT{x, y};
        m_seriesStored = m_interactionStored = 0;
        if (m_mousePanning.timerId == 0 && GetSafeHwnd()) {
          SetTimer(kMousePanningTimer, kMousePanningPeriod);
          m_mousePanning.timerId = kMousePanningTimer;
        }
        return;
      }
    }
  } else if (button == kLeftButton) {
    const BOOL keyMode = m_ctrlZoomMode || m_ctrlShiftZoomOutMode || m_ctrlBandMode || m_altPanMode;
    if (keyMode && !allowed) {
      ResetInteractionModes(TRUE, TRUE, FALSE, TRUE);
      if (app) app->m_panByClickPending = 0;
      return;
    }
    SetModeCursor();
    if (allowed && app) {
      if (m_ctrlZoomMode) {
        m_trackingStart = POINT{x, y};
        m_trackingRect = RECT{0, 0, 0, 0};
        app->m_panByClickPending = 0;
        return;
      }
      if (m_ctrlShiftZoomOutMode || m_ctrlBandMode) {
        app->m_panByClickPending = 0;
        return;
      }
      if (m_altPanMode) {
        SetAltPanDragMode(TRUE);
        m_dragAnchor = POINT{x, y};
        app->m_panByClickPending = 0;
        return;
      }
      if (app->m_pdPanInteraction) {
        if (!m_mousePanningActive && !app->m_panByClickPending) {
          m_panPending = 1;
          m_dragAnchor = POINT{x, y};
        }
      } else if (app->m_pdZoomInteraction) {
        if (!app->m_panByClickPending) {
          m_zoomPending = 1;
          m_trackingStart = POINT{x, y};
          m_trackingRect = RECT{0, 0, 0, 0};
        }
      }
    }
  }
  if (!skipStop && m_mousePanningActive) ClearPanningCursorFlags(TRUE);

  if (loggedIn && HasPlayerWindow()) {
    if (shift != 0) return;
    // The note-marker pick comes first: a press on a subdrawing ends here (a note starts its drag).
    if ((button == kLeftButton || button == kRightButton) && NoteMarkerPress(button, x, y)) return;
    const BOOL anyMode = AnyModeFlag();
    if (button == kRightButton && !anyMode) ClickHost().ShowPicSpecificMenu();
    return;
  }
  if (shift != 0) return;
  if (button == kLeftButton && GetSafeHwnd()) PostMessage(wm::kShowLoginForClick, 0, 0);
}

void CCorvaneView::OnMouseMoveDvPlayerCtrl(short button, short shift, LONG x, LONG y) {
  if (m_clickInProgress || IsDocumentBusy()) return;
  TakeHeldModifierKeys(shift);
  CCorvaneApp* app = App();
  // The held button: the event's, else the system's (left wins).
  const BOOL leftHeld = (button & kLeftButton) != 0 || GetKeyState(VK_LBUTTON) < 0;
  if (m_trackingStart.x == kUnset) m_trackingStart = POINT{x, y};
  BOOL firstMove = FALSE;
  if (m_lastMousePosition.x == kUnset) {
    m_lastMousePosition = m_dragAnchor = POINT{x, y};
    firstMove = TRUE;
  } else if (m_lastMousePosition.x == x && m_lastMousePosition.y == y) {
    if (!AnyModeFlag() || !IsZoomPanAllowed()) return;
  }
  CWnd* mainWindow = AfxGetMainWnd();
  if (mainWindow == nullptr || !mainWindow->GetSafeHwnd()) return;
  if (leftHeld && !CheckCursorAdaptDelta(x, y, FALSE, nullptr)) m_dragAnchor = POINT{x, y};
  m_lastMousePosition = POINT{x, y};
  SetModeCursor();
  CObjectClickHost& host = ClickHost();
  if (!host.IsObjectContextMenuOpen()) host.UpdatePictureSpecificMenu();

  if (m_mousePanningActive) {
    m_mousePanning.delta = POINT{x - m_mousePanning.current.x, y - m_mousePanning.current.y};
    m_mousePanning.current = POINT{x, y};
    return;
  }
  if (HasPlayerWindow() && leftHeld && app != nullptr && !MoveZoomPan(x, y, firstMove)) return;
  NoteMarkerMove(button, shift, x, y);
}

// The zoom and pan part of a move with the left button held; FALSE when the move ends there.
BOOL CCorvaneView::MoveZoomPan(LONG x, LONG y, BOOL firstMove) {
  CCorvaneApp* app = App();
  const BOOL loggedIn = IsLoggedIn();
  const BOOL noteMarkerBusy = app->m_movingNoteMarker || app->m_scalingNoteMarker;
  const BOOL panCandidate = app->m_pdPanInteraction && loggedIn && !firstMove && !noteMarkerBusy;
  const BOOL zoomCandidate = app->m_pdZoomInteraction && loggedIn && !firstMove && !noteMarkerBusy;

  if (m_altPanMode && m_altPanDragMode) {
    if (CheckCursorAdaptDelta(x, y, FALSE, nullptr)) PanByAnchorDelta(x, y);
  } else if (m_ctrlBandMode) {
    if (CheckCursorAdaptDelta(x, y, FALSE, nullptr)) DrawRubberBand(x, y);
  } else if (m_ctrlZoomMode) {
    if (x != m_trackingStart.x || y != m_trackingStart.y) {
      SetCtrlZoomBandMode(TRUE);
      m_trackingStart = POINT{x, y};
    }
  } else if (m_ctrlShiftZoomOutMode || m_altPanMode) {
    return FALSE;
  } else if (panCandidate && m_panPending) {
    if (CheckCursorAdaptDelta(x, y, FALSE, nullptr)) {
      if (IsCursorOverDisplay()) {
        SetDragPanMode(TRUE, TRUE);
        PanByAnchorDelta(x, y);
      } else {
        ResetInteractionModes(FALSE, TRUE, FALSE, TRUE);
      }
    }
  } else if (zoomCandidate && m_zoomPending) {
    if (CheckCursorAdaptDelta(x, y, FALSE, nullptr)) {
      SetZoomBandMode(TRUE, TRUE);
      DrawRubberBand(x, y);
    }
  }
  return TRUE;
}

void CCorvaneView::OnMouseUpDvPlayerCtrl(short button, short shift, LONG x, LONG y) {
  ClearNoteMarkerAuthCache();
  if (IsDocumentBusy()) return;
  m_clickLatch = m_dragLatch = 0;
  m_panPending = m_zoomPending = 0;
  CCorvaneApp* app = App();
  BOOL bandEnded = FALSE;
  if (button == kLeftButton) {
    SetModeCursor();
    if (m_ctrlZoomMode && HasPlayerWindow()) {
      ClickHost().ZoomIn();
      DoThePanning(0, x, y, kClientCoordinates, 0, kSingle, 0, 1, 1);
      return;
    }
    if (m_ctrlShiftZoomOutMode && HasPlayerWindow()) {
      ClickHost().ZoomOut();
      DoThePanning(0, x, y, kClientCoordinates, 0, kSingle, 0, 1, 1);
      return;
    }
    if (m_altPanMode || m_altPanDragMode) {
      m_altPanMode = m_altPanDragMode = 0;
      SetAltPanMode(TRUE);
      return;
    }
    if (m_ctrlBandMode) {
      SetCtrlZoomMode(TRUE);
      bandEnded = TRUE;
    } else if (m_dragPanMode) {
      SetDragPanMode(FALSE, TRUE);
    } else if (m_zoomBandMode) {
      SetZoomBandMode(FALSE, TRUE);
      bandEnded = TRUE;
    }
  }
  if (HasPlayerWindow() && shift == 0 && (button == kLeftButton || button == kRightButton)) {
    if (button == kLeftButton && app && app->m_panByClickPending) {
      DoThePanning(0, x, y, kClientCoordinates, 0, kSingle, 0, 1, 1);
      app->m_panByClickPending = 0;
      return;
    }
    NoteMarkerRelease(button, x, y);
  }
  if (!bandEnded) return;
  const POINT start = m_trackingStart;
  EraseTrackingRectangle();
  if (start.x != kUnset && start.y != kUnset) DoTheZooming(start.x, start.y, x, y, kClientCoordinates, 0, TRUE, TRUE);
  m_trackingStart = POINT{kUnset, kUnset};
  m_trackingRect = RECT{0, 0, 0, 0};
  m_zoomBandMode = 0;
}
