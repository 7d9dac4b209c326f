// The process display view: the mouse and keyboard zoom and pan modes. The flags, their setters and
// cursors, the zoom and pan keys, the rubber band, and middle-button panning (zones around the press point,
// a step every 200 ms whose direction and speed follow the cursor's zone).

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVPlayer.h"
#include "platform/com/OleException.h"
#include "platform/core/ThreadCheck.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"

#include <QCursor>
#include <algorithm>
#include <QRubberBand>
#include <QWidget>

namespace {

// Pixels per step, indexed like zones 0 to 5: three zones left of the press point from near to
// far, then three to the right. The sign gives the direction and the size grows with the distance.
constexpr int kHorizontalSpeeds[6] = {10, 50, 150, -10, -50, -150};
// Goes with zones 6 to 11 in the same way: above the press point first (positive), then below.
constexpr int kVerticalSpeeds[6] = {10, 50, 150, -10, -50, -150};

// Several modes share a Qt shape: opposite directions use the same double arrow, and all three
// zoom cursors are a cross.
Qt::CursorShape ShapeOf(int cursor) {
  switch (cursor) {
    case CCorvaneView::kCursorPan: return Qt::OpenHandCursor;
    case CCorvaneView::kCursorDrag: return Qt::ClosedHandCursor;
    case CCorvaneView::kCursorZoomIn:
    case CCorvaneView::kCursorZoomOut:
    case CCorvaneView::kCursorZoomArea: return Qt::CrossCursor;
    case CCorvaneView::kCursorPanningBoth: return Qt::SizeAllCursor;
    case CCorvaneView::kCursorPanningVertical:
    case CCorvaneView::kCursorPanningUp:
    case CCorvaneView::kCursorPanningDown: return Qt::SizeVerCursor;
    case CCorvaneView::kCursorPanningHorizontal:
    case CCorvaneView::kCursorPanningLeft:
    case CCorvaneView::kCursorPanningRight: return Qt::SizeHorCursor;
    case CCorvaneView::kCursorPanningUpLeft:
    case CCorvaneView::kCursorPanningDownRight: return Qt::SizeFDiagCursor;
    case CCorvaneView::kCursorPanningUpRight:
    case CCorvaneView::kCursorPanningDownLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

// Keeps direction and cursor numbers separate; kPanNone and unknown values give the arrow.
int CursorOfDirection(int direction) {
  switch (direction) {
    case CCorvaneView::kPanNeutralBoth: return CCorvaneView::kCursorPanningBoth;
    case CCorvaneView::kPanNeutralVertical: return CCorvaneView::kCursorPanningVertical;
    case CCorvaneView::kPanUp: return CCorvaneView::kCursorPanningUp;
    case CCorvaneView::kPanDown: return CCorvaneView::kCursorPanningDown;
    case CCorvaneView::kPanNeutralHorizontal: return CCorvaneView::kCursorPanningHorizontal;
    case CCorvaneView::kPanLeft: return CCorvaneView::kCursorPanningLeft;
    case CCorvaneView::kPanRight: return CCorvaneView::kCursorPanningRight;
    case CCorvaneView::kPanUpLeft: return CCorvaneView::kCursorPanningUpLeft;
    case CCorvaneView::kPanDownLeft: return CCorvaneView::kCursorPanningDownLeft;
    case CCorvaneView::kPanUpRight: return CCorvaneView::kCursorPanningUpRight;
    case CCorvaneView::kPanDownRight: return CCorvaneView::kCursorPanningDownRight;
    default: return CCorvaneView::kCursorArrow;
  }
}

// Orders the corners, so a band may be dragged any way: 50, 80, 20, 10 becomes left 20, top 10,
// right 50, bottom 80.
RECT Normalized(LONG left, LONG top, LONG right, LONG bottom) {
  return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Zero width or height counts as empty, which includes the zones cleared by StopMousePanning.
BOOL IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A zone holds x when left <= x < right (the speed zones), edges included for the bands.
BOOL HoldsX(const RECT& r, LONG x) { return x >= r.left && x < r.right; }
// The half-open range gives a shared edge to one zone only: of 20 to 40 and 40 to 60, the second
// holds 40.
BOOL HoldsY(const RECT& r, LONG y) { return y >= r.top && y < r.bottom; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Flags and cursors

BOOL CCorvaneView::AnyModeFlag() const {
  return m_ctrlZoomMode || m_ctrlShiftZoomOutMode || m_ctrlBandMode || m_altPanMode || m_altPanDragMode ||
         m_dragPanMode || m_zoomBandMode || m_panDirection != kPanNone;
}

// Also counts a pan or zoom that is pending and has not become a mode yet.
BOOL CCorvaneView::AnyInteractionFlag() const { return AnyModeFlag() || m_panPending || m_zoomPending; }

BOOL CCorvaneView::IsProcessDisplayShown() const {
  CCorvaneApp* app = App();
  return app != nullptr && app->m_currentView == CCorvaneApp::kProcessDisplaySlot;
}

BOOL CCorvaneView::IsLoggedIn() const {
  CCorvaneApp* app = App();
  return app != nullptr && app->IsUserLoggedIn();
}

void CCorvaneView::ShowModeCursor(int cursor) {
  // Mouse moves and timer steps can ask for the same cursor again and again; only a change reaches
  // the widgets.
  if (m_shownCursor == cursor) return;
  m_shownCursor = cursor;
  const QCursor shape(ShapeOf(cursor));
  // Set on the control as well as the view, because a Qt child widget with its own cursor does not
  // follow its parent.
  if (HasPlayerWindow()) {
    if (QWidget* control = Player()->GetWidget()) control->setCursor(shape);
  }
  if (QWidget* own = GetWidget()) own->setCursor(shape);
}

// The common way out of every mode. The stored-once flags, the panning state and the arrow are
// separate choices, so a caller can end the modes without asking for the arrow.
void CCorvaneView::ResetInteractionModes(BOOL stop, BOOL resetPanning, BOOL arrow, BOOL clearStoreOnce) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = 0;
  m_panPending = m_dragPanMode = m_zoomPending = m_zoomBandMode = 0;
  m_clickLatch = m_dragLatch = 0;
  if (clearStoreOnce) m_seriesStored = m_interactionStored = 0;
  // The timer and zones go only if both stop and resetPanning are set; stop alone just clears the
  // direction.
  if (stop) ClearPanningCursorFlags(resetPanning);
  if (arrow) ShowModeCursor(kCursorArrow);
}

void CCorvaneView::ClearPanningCursorFlags(BOOL stop) {
  m_panDirection = kPanNone;
  if (stop) StopMousePanning();
}

// May be called when no panning runs: each part checks its own state. Shows the arrow only if
// panning was active.
void CCorvaneView::StopMousePanning() {
  if (m_mousePanningActive) {
    m_mousePanningActive = 0;
    ShowModeCursor(kCursorArrow);
  }
  if (m_mousePanning.timerId != 0) {
    // A timer message already in the queue survives KillTimer. The zones emptied below make such a
    // late step return from DoTheMousePanning without moving.
    if (GetSafeHwnd()) KillTimer(m_mousePanning.timerId);
    m_mousePanning.timerId = 0;
  }
  m_mousePanning.lock = -1;
  for (RECT& zone : m_mousePanning.zones) zone = RECT{0, 0, 0, 0};
}

// Makes the direction the only mode but leaves the timer and zones alone, so DoTheMousePanning can
// call it on each step without ending the panning.
void CCorvaneView::SetPanDirectionFlag(int direction) {
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = 0;
  m_panPending = m_dragPanMode = m_zoomPending = m_zoomBandMode = 0;
  m_clickLatch = m_dragLatch = 0;
  m_panDirection = direction;
}

// The order of the tests decides if several flags are set: Alt panning comes first, and a pan
// direction beats a plain drag. Pending states have no cursor. FALSE means no mode is on and the
// cursor was left as it was.
BOOL CCorvaneView::SetModeCursor() {
  int cursor = kCursorArrow;
  if (m_altPanMode) cursor = m_altPanDragMode ? kCursorDrag : kCursorPan;
  else if (m_ctrlZoomMode) cursor = kCursorZoomIn;
  else if (m_ctrlShiftZoomOutMode) cursor = kCursorZoomOut;
  else if (m_ctrlBandMode) cursor = kCursorZoomArea;
  else if (m_panDirection != kPanNone) cursor = CursorOfDirection(m_panDirection);
  else if (m_dragPanMode) cursor = kCursorDrag;
  else if (m_zoomBandMode) cursor = kCursorZoomArea;
  else return FALSE;
  ShowModeCursor(cursor);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// Mode setters

void CCorvaneView::SetCtrlZoomMode(BOOL onlyWhenUnset) {
  // With TRUE a repeated key press changes nothing; with FALSE the mode is set up again, as after
  // Shift is released while Ctrl stays down.
  if (onlyWhenUnset && m_ctrlZoomMode) return;
  m_ctrlZoomMode = 1;
  m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
  // Has to come before the new cursor is shown: stopping an active panning puts up the arrow,
  // which would otherwise replace it. The other mode setters keep the same order.
  ClearPanningCursorFlags(TRUE);
  ShowModeCursor(kCursorZoomIn);
}

void CCorvaneView::SetCtrlShiftZoomOutMode(BOOL enter) {
  // FALSE does not leave the mode; that is done by ResetInteractionModes or by entering another
  // mode.
  if (!enter || m_ctrlShiftZoomOutMode) return;
  m_ctrlShiftZoomOutMode = 1;
  m_ctrlZoomMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
  ClearPanningCursorFlags(TRUE);
  ShowModeCursor(kCursorZoomOut);
}

void CCorvaneView::SetCtrlZoomBandMode(BOOL enter) {
  // As with the zoom-out mode, FALSE is ignored, and a repeated TRUE leaves a running band alone.
  if (!enter || m_ctrlBandMode) return;
  m_ctrlBandMode = 1;
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_altPanMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
  ClearPanningCursorFlags(TRUE);
  ShowModeCursor(kCursorZoomArea);
}

void CCorvaneView::SetAltPanMode(BOOL enter) {
  if (!IsProcessDisplayShown()) return;
  if (!enter) {
    // Leaving ends every mode, not just Alt panning.
    ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
    return;
  }
  if (m_altPanMode) return;
  m_altPanMode = 1;
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanDragMode = m_dragPanMode = m_zoomBandMode = 0;
  ClearPanningCursorFlags(TRUE);
  ShowModeCursor(kCursorPan);
}

// Switches between the two stages of Alt panning. FALSE does not end it but returns to the open
// hand with m_altPanMode set.
void CCorvaneView::SetAltPanDragMode(BOOL drag) {
  if (!IsProcessDisplayShown()) return;
  if (drag) {
    if (m_altPanDragMode) return;
    m_altPanMode = m_altPanDragMode = 1;
    m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_dragPanMode = m_zoomBandMode = 0;
    ClearPanningCursorFlags(TRUE);
    ShowModeCursor(kCursorDrag);
    return;
  }
  m_altPanMode = 1;
  m_altPanDragMode = 0;
  ClearPanningCursorFlags(TRUE);
  ShowModeCursor(kCursorPan);
}

// Entering clears the other modes and stops middle-button panning; leaving is a full reset. With
// setCursor FALSE the closed hand is not shown, so the caller can choose the cursor.
void CCorvaneView::SetDragPanMode(BOOL enter, BOOL setCursor) {
  if (!IsProcessDisplayShown()) return;
  if (!enter) {
    ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
    return;
  }
  if (m_dragPanMode) return;
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = m_zoomBandMode = 0;
  m_dragPanMode = 1;
  ClearPanningCursorFlags(TRUE);
  if (setCursor) ShowModeCursor(kCursorDrag);
}

void CCorvaneView::SetZoomBandMode(BOOL enter, BOOL setCursor) {
  if (!IsProcessDisplayShown()) return;
  if (!enter) {
    ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
    return;
  }
  // Entering again is ignored, so a band being drawn keeps its state and cursor.
  if (m_zoomBandMode) return;
  m_ctrlZoomMode = m_ctrlShiftZoomOutMode = m_ctrlBandMode = m_altPanMode = m_altPanDragMode = m_dragPanMode = 0;
  m_zoomBandMode = 1;
  ClearPanningCursorFlags(TRUE);
  if (setCursor) ShowModeCursor(kCursorZoomArea);
}

// ---------------------------------------------------------------------------------------------------------
// Cursor position, keys

POINT CCorvaneView::CursorInClient() {
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // Without a window the point stays in screen coordinates, so callers that compare it with client
  // areas need a window.
  if (GetSafeHwnd()) ScreenToClient(&cursor);
  return cursor;
}

// Compares the cursor in view coordinates with the control's client area, which fits as long as
// the control starts at the view's origin. All four edges count as inside.
BOOL CCorvaneView::IsCursorOverDisplay() {
  if (!HasPlayerWindow() || !GetSafeHwnd()) return FALSE;
  const POINT cursor = CursorInClient();
  CRect control;
  Player()->GetClientRect(&control);
  control.NormalizeRect();
  return cursor.x >= control.left && cursor.x <= control.right && cursor.y >= control.top &&
         cursor.y <= control.bottom;
}

// Arrow keys pan first, wherever the cursor is. Then the modifiers choose a mode, which needs the
// cursor over the display. passOn becomes FALSE only when a modifier combination was handled here.
void CCorvaneView::HandleZoomPanKeys(UINT key, BOOL& passOn, BOOL alt, BOOL ctrl, BOOL shift) {
  passOn = TRUE;
  CCorvaneApp* app = App();
  if (app == nullptr || !app->m_zoomPanAllowed || !app->IsUserLoggedIn()) return;
  switch (key) {
    // A positive x step moves the view left and a positive y step moves it up, the same signs
    // DoTheMousePanning uses.
    case VK_LEFT: DoThePanning(1, kKeyPanStep, 0, kPixelCoordinates, 0, kSingle, 0, 1, 1); break;
    case VK_UP: DoThePanning(1, 0, kKeyPanStep, kPixelCoordinates, 0, kSingle, 0, 1, 1); break;
    case VK_RIGHT: DoThePanning(1, -kKeyPanStep, 0, kPixelCoordinates, 0, kSingle, 0, 1, 1); break;
    case VK_DOWN: DoThePanning(1, 0, -kKeyPanStep, kPixelCoordinates, 0, kSingle, 0, 1, 1); break;
    default: break;
  }
  if (!IsCursorOverDisplay()) {
    ResetInteractionModes(TRUE, TRUE, FALSE, TRUE);
    return;
  }
  if (ctrl) {
    // Any key pressed while both are held enters zoom-out, so it does not matter which of the two
    // went down first.
    if (shift) {
      SetCtrlShiftZoomOutMode(TRUE);
      passOn = FALSE;
      return;
    }
    // Other keys pressed with Ctrl leave the mode alone and are passed on.
    if (key != VK_CONTROL) return;
    // Holding Ctrl repeats the key-down. An active band mode is asked for again, which changes
    // nothing, so the repeat cannot turn it into the plain zoom mode.
    if (m_ctrlBandMode) SetCtrlZoomBandMode(TRUE);
    else if (m_zoomBandMode) SetZoomBandMode(TRUE, TRUE);
    else SetCtrlZoomMode(TRUE);
    passOn = FALSE;
    return;
  }
  if (alt) {
    if (key != VK_MENU) return;
    // An Alt drag in progress keeps its closed hand while the Alt key repeats.
    if (!m_altPanDragMode) SetAltPanMode(TRUE);
    passOn = FALSE;
    return;
  }
  // A key without Ctrl or Alt ends every mode, arrow keys included, after their pan step.
  ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Dragging: pan by the anchor, rubber band

void CCorvaneView::PanByAnchorDelta(LONG x, LONG y) {
  // Measures from the previous call, not from the start of the drag, because the anchor moves
  // along. From anchor 100, calls at 110 and 115 pan by 10 and then 5, 15 in all.
  const LONG dx = x - m_dragAnchor.x;
  const LONG dy = y - m_dragAnchor.y;
  m_dragAnchor = POINT{x, y};
  if (dx != 0 || dy != 0) DoThePanning(1, dx, dy, kPixelCoordinates, 0, kSingle, 0, 1, 1);
}

// Stretches the band from m_trackingStart to the given client point, so the start has to be set
// first. On a failed conversion or a point outside the world, the last band stays as it was.
void CCorvaneView::DrawRubberBand(LONG x, LONG y) {
  if (!HasPlayerWindow()) return;
  LONG wx = 0, wy = 0;
  try {
    if (!Player()->TransformPoint(x, y, kClientCoordinates, &wx, &wy, kWorldCoordinates)) return;
  } catch (const COleException&) {
    return;
  }
  // No band for a point outside the world.
  if (wx < kWorldMin || wx > kWorldMax || wy < kWorldMin || wy > kWorldMax) return;
  m_trackingRect = Normalized(x, y, m_trackingStart.x, m_trackingStart.y);
  CWnd* parent = Player()->GetParent();
  QWidget* surface = parent ? parent->GetWidget() : GetWidget();
  if (surface == nullptr) return;
  // A rubber band belongs to its parent widget, so a change of surface needs a new one.
  // deleteLater leaves the old one alive until control is back in the event loop.
  if (m_rubberBand == nullptr || m_rubberBand->parentWidget() != surface) {
    if (m_rubberBand) m_rubberBand->deleteLater();
    m_rubberBand = new QRubberBand(QRubberBand::Rectangle, surface);
  }
  // The control fills its parent from the origin: its client pixels are the parent's.
  m_rubberBand->setGeometry(QRect(QPoint(m_trackingRect.left, m_trackingRect.top),
                                  QPoint(m_trackingRect.right, m_trackingRect.bottom)));
  m_rubberBand->show();
  m_rubberBand->raise();
}

// Hides the band but keeps the widget for the next drag, and marks the start as unset. Without a
// control window nothing is reset.
void CCorvaneView::EraseTrackingRectangle() {
  if (!HasPlayerWindow()) return;
  if (m_rubberBand) m_rubberBand->hide();
  if (CWnd* parent = Player()->GetParent()) parent->RedrawWindow();
  m_trackingStart = POINT{kUnset, kUnset};
  m_trackingRect = RECT{0, 0, 0, 0};
}

// ---------------------------------------------------------------------------------------------------------
// Middle-button panning

BOOL CCorvaneView::SetupPanningZones() {
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Without the visible area it cannot be told which axes are free, so panning does not start.
  if (!GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) return FALSE;
  // An axis whose whole world range is visible has nothing to pan.
  const BOOL verticalOpen = y1 >= kWorldMin + 1 && y2 <= kWorldMax - 1;
  // An axis is open only if both visible ends lie at least one world unit inside the limits.
  const BOOL horizontalOpen = x1 >= kWorldMin + 1 && x2 <= kWorldMax - 1;
  MousePanningState& p = m_mousePanning;
  if (verticalOpen && horizontalOpen) {
    // The lock holds the free axes: 1 both, 2 vertical only, 3 horizontal only, -1 none.
    // DoTheMousePanning uses it to suppress the other axis.
    p.lock = 1;
    SetPanDirectionFlag(kPanNeutralBoth);
  } else if (verticalOpen) {
    p.lock = 2;
    SetPanDirectionFlag(kPanNeutralVertical);
  } else if (horizontalOpen) {
    p.lock = 3;
    SetPanDirectionFlag(kPanNeutralHorizontal);
  } else {
    p.lock = -1;
    return FALSE;
  }
  if (HasPlayerWindow()) {
    const POINT c = CursorInClient();
    CRect control;
    Player()->GetClientRect(&control);
    control.NormalizeRect();
    const LONG l = control.left, t = control.top, r = control.right, b = control.bottom;
    // Splits the space on each side of the press point into thirds. With a control from 0 to 900
    // and a press at 300, the thirds are 100 and 200: zones 2, 1 and 0 cover 0 to 100 to 200 to
    // 300, and zones 3 to 5 run to 500, 700 and 900. Less than three pixels from an edge a third
    // is 0, its zones are empty, and DoTheMousePanning does not move.
    const LONG a = (c.x - l) / 3, cc = (r - c.x) / 3, e = (c.y - t) / 3, g = (b - c.y) / 3;
    p.zones[0] = Normalized(l + 2 * a, t, c.x, b);
    p.zones[1] = Normalized(l + a, t, l + 2 * a, b);
    p.zones[2] = Normalized(l, t, l + a, b);
    p.zones[3] = Normalized(c.x, t, c.x + cc, b);
    p.zones[4] = Normalized(c.x + cc, t, c.x + 2 * cc, b);
    p.zones[5] = Normalized(c.x + 2 * cc, t, r, b);
    p.zones[6] = Normalized(l, c.y - e, r, c.y);
    p.zones[7] = Normalized(l, c.y - 2 * e, r, c.y - e);
    p.zones[8] = Normalized(l, t, r, c.y - 2 * e);
    p.zones[9] = Normalized(l, c.y, r, c.y + g);
    p.zones[10] = Normalized(l, c.y + g, r, c.y + 2 * g);
    p.zones[11] = Normalized(l, c.y + 2 * g, r, b);
    p.zones[13] = Normalized(l, c.y - kDeadZone, r, c.y + kDeadZone);
    p.zones[14] = Normalized(c.x - kDeadZone, t, c.x + kDeadZone, b);
    // Zone 12 is where panning rests. With both axes free it is a square around the press point;
    // with one axis it is the whole band across, since movement along the locked axis does not
    // matter.
    if (p.lock == 1) p.zones[12] = Normalized(c.x - kDeadZone, c.y - kDeadZone, c.x + kDeadZone, c.y + kDeadZone);
    else p.zones[12] = p.lock == 2 ? p.zones[13] : p.zones[14];
  }
  SetModeCursor();
  return TRUE;
}

// Performs one step: finds the zones under the cursor, turns them into speeds, holds them at the
// world's limits, then pans and shows the matching cursor.
void CCorvaneView::DoTheMousePanning() {
  const MousePanningState& p = m_mousePanning;
  for (int i = 0; i < 12; ++i) {
    // Covers zones that were never set up or were cleared by StopMousePanning.
    if (IsEmptyRect(p.zones[i])) return;
  }
  const POINT c = CursorInClient();
  const RECT& dead = p.zones[12];
  if (c.x >= dead.left && c.x <= dead.right && c.y >= dead.top && c.y <= dead.bottom) {
    // Back at rest, the neutral direction replaces the last one so that the cursor shows it.
    SetPanDirectionFlag(p.lock == 1 ? kPanNeutralBoth : p.lock == 2 ? kPanNeutralVertical : kPanNeutralHorizontal);
    SetModeCursor();
    return;
  }
  LONG h = 0, v = 0;
  for (int i = 0; i < 6; ++i) {
    // The first zone that holds the cursor sets the speed. With the press at 300 in a width of
    // 900, a cursor at 600 lies in zone 4 and gives -50. A cursor outside every zone gives 0.
    if (h == 0 && HoldsX(p.zones[i], c.x)) h = kHorizontalSpeeds[i];
    if (v == 0 && HoldsY(p.zones[6 + i], c.y)) v = kVerticalSpeeds[i];
  }
  // Inside the band around one axis the sideways part is dropped, so a slightly crooked movement
  // still pans straight.
  if (c.x >= p.zones[14].left && c.x <= p.zones[14].right) h = 0;
  if (c.y >= p.zones[13].top && c.y <= p.zones[13].bottom) v = 0;
  if (p.lock == 2) h = 0;
  if (p.lock == 3) v = 0;

  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // If the visible area cannot be read, the step runs without the limit tests and the direction
  // stays as it was.
  if (GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) {
    // Positive h moves the view towards smaller x, positive v towards larger y; nothing beyond the world.
    if (h < 0 && v == 0) {
      // With a single direction a reached limit ends the step before the flag and cursor change.
      if (x2 > kWorldMax) return;
      SetPanDirectionFlag(kPanRight);
    } else if (h > 0 && v == 0) {
      if (x1 < kWorldMin) return;
      SetPanDirectionFlag(kPanLeft);
    } else if (h == 0 && v > 0) {
      if (y2 > kWorldMax) return;
      SetPanDirectionFlag(kPanUp);
    } else if (h == 0 && v < 0) {
      if (y1 < kWorldMin) return;
      SetPanDirectionFlag(kPanDown);
    } else if (h < 0 && v < 0) {
      SetPanDirectionFlag(kPanDownRight);
      // On a diagonal only the blocked axis stops. With h -50 and v -10 at the right limit, h
      // becomes 0 and the view still moves down by 10.
      if (x2 > kWorldMax) h = 0;
      if (y1 < kWorldMin) v = 0;
    } else if (h > 0 && v > 0) {
      SetPanDirectionFlag(kPanUpLeft);
      if (x1 < kWorldMin) h = 0;
      if (y2 > kWorldMax) v = 0;
    } else if (h < 0 && v > 0) {
      SetPanDirectionFlag(kPanUpRight);
      if (x2 > kWorldMax) h = 0;
      if (y2 > kWorldMax) v = 0;
    } else if (h > 0 && v < 0) {
      SetPanDirectionFlag(kPanDownLeft);
      if (x1 < kWorldMin) h = 0;
      if (y1 < kWorldMin) v = 0;
    }
  }
  // With both speeds at 0 nothing is panned, but the cursor is still brought up to date.
  if (h != 0) DoThePanning(1, h, v, kPixelCoordinates, 0, kSingle, 0, 1, 1);
  else if (v != 0) DoThePanning(1, 0, v, kPixelCoordinates, 0, kSingle, 0, 1, 1);
  SetModeCursor();
}
