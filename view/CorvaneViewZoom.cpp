// The process display view: the routines that change the visible part of a display (pan, zoom to a
// rectangle, zoom by factor, zoom reset, previous area) and the visible-area queries.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVPlayer.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace {

// Divisor of the zoom-out limit in DoTheScaleZooming. As LONG division drops the remainder, a span
// of 65533 gives 1 and a span of 65534 gives 2.
constexpr LONG kScaleQuotient = 32767;

// One unset corner is enough to make a stored area unusable as a zoom target.
bool AnyUnset(const LONG (&area)[4]) {
  return std::any_of(std::begin(area), std::end(area), [](LONG v) { return v == CCorvaneView::kUnset; });
}

// Stricter than AnyUnset: an area counts as not yet captured only when none of its four corners
// has been filled in.
bool AllUnset(const LONG (&area)[4]) {
  return std::all_of(std::begin(area), std::end(area), [](LONG v) { return v == CCorvaneView::kUnset; });
}

}  // namespace

// Hands the flags on to the application object. Without one nothing is notified and the result is
// FALSE, which DoThePanning and DoTheZoomReset pass on to their callers.
BOOL CCorvaneView::ZoomChanged(BOOL deferred, BOOL removeHighlights, BOOL refreshScrollBars, BOOL followUp) {
  CCorvaneApp* app = App();
  return app ? app->PDZoomChanged(deferred, removeHighlights, refreshScrollBars, followUp) : FALSE;
}

// ---------------------------------------------------------------------------------------------------------
// Visible area

BOOL CCorvaneView::GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG coordSystem) {
  // The outputs stay at -1 on each failing path, because the conversion below writes to separate
  // locals and the results are copied only after it has succeeded.
  x1 = y1 = x2 = y2 = -1;
  if (!HasPlayerWindow()) return FALSE;
  CRect client;
  Player()->GetClientRect(&client);
  client.NormalizeRect();
  LONG a = -1, b = -1, c = -1, d = -1;
  BOOL converted = FALSE;
  try {
    converted = Player()->TransformRect(client.right, client.top, client.left, client.bottom, kClientCoordinates, &a,
                                        &b, &c, &d, coordSystem);
  } catch (const COleException&) {
    return FALSE;
  }
  if (!converted) return FALSE;
  // Lower left first, whichever corner the control converted first.
  x1 = std::min(a, c);
  // Sorting each axis makes x1 <= x2 and y1 <= y2, which the centre and span calculations in
  // DoThePanning and DoTheScaleZooming rely on.
  y1 = std::min(b, d);
  x2 = std::max(a, c);
  y2 = std::max(b, d);
  return TRUE;
}

// Works out the centre in client pixels and, when convert is set, turns it into world coordinates.
// Without a player window x and y are left as the caller set them.
BOOL CCorvaneView::GetVisibleCenterPoint(LONG& x, LONG& y, BOOL convert) {
  if (!HasPlayerWindow()) return FALSE;
  CRect client;
  Player()->GetClientRect(&client);
  client.NormalizeRect();
  // The centre pixel: a half that is a whole number moves half a pixel back (800 -> 399, 801 -> 400).
  double halfX = client.Width() / 2.0;
  double halfY = client.Height() / 2.0;
  if (halfX == std::floor(halfX)) halfX -= 0.5;
  if (halfY == std::floor(halfY)) halfY -= 0.5;
  // The cast truncates toward zero, so an empty client area, whose half became -0.5, still gives
  // pixel 0.
  x = static_cast<LONG>(halfX);
  y = static_cast<LONG>(halfY);
  if (!convert) return TRUE;
  try {
    return Player()->TransformPoint(x, y, kClientCoordinates, &x, &y, kWorldCoordinates);
  } catch (const COleException&) {
    return FALSE;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Previous and initial area

void CCorvaneView::StoreCurrentZoomArea(LONG x1, LONG y1, LONG x2, LONG y2) {
  // Fills up to two areas. The initial area is captured here when nothing has set it yet, so the
  // first store before a move also records where the display started. The previous area comes from
  // the arguments or, when one of them is -1, from what is visible now. Callers that pass -1 must
  // therefore call this before they move the view.
  LONG visible[4];
  if (AllUnset(m_initialZoomArea) && GetVisibleWorldRect(visible[0], visible[1], visible[2], visible[3],
                                                           kWorldCoordinates)) {
    std::copy(std::begin(visible), std::end(visible), std::begin(m_initialZoomArea));
  }
  if (x1 != -1 && y1 != -1 && x2 != -1 && y2 != -1) {
    m_previousZoomArea[0] = x1;
    m_previousZoomArea[1] = y1;
    m_previousZoomArea[2] = x2;
    m_previousZoomArea[3] = y2;
    return;
  }
  // If the visible area can't be read, the previous area stored earlier stays in place.
  if (HasPlayerWindow() && GetVisibleWorldRect(visible[0], visible[1], visible[2], visible[3], kWorldCoordinates)) {
    std::copy(std::begin(visible), std::end(visible), std::begin(m_previousZoomArea));
  }
}

// Decides whether a step should overwrite the previous area, and changes the flags while doing so.
// A run of wheel steps or one drag counts as a single move: three wheel steps answer TRUE, FALSE,
// FALSE, so going back returns to the view before the first step. A step that is neither clears
// both flags and answers TRUE.
BOOL CCorvaneView::ShouldStorePreviousArea(LONG series) {
  if (series == kWheelSeries) {
    const BOOL store = !m_seriesStored;
    m_seriesStored = 1;
    return store;
  }
  CCorvaneApp* app = App();
  const BOOL moving = m_altPanMode || m_altPanDragMode || (app && app->m_panByClickPending) || m_dragPanMode ||
                      m_mousePanningActive;
  if (moving) {
    const BOOL store = !m_interactionStored;
    m_interactionStored = 1;
    // Dragging ends a wheel series, so the next wheel step stores again.
    m_seriesStored = 0;
    return store;
  }
  m_seriesStored = 0;
  m_interactionStored = 0;
  return TRUE;
}

void CCorvaneView::CaptureInitialZoomArea(BOOL onlyIfUnset) {
  // With onlyIfUnset an area captured earlier wins; without it the visible area replaces the old
  // one.
  if (onlyIfUnset && !AllUnset(m_initialZoomArea)) return;
  LONG visible[4];
  if (GetVisibleWorldRect(visible[0], visible[1], visible[2], visible[3], kWorldCoordinates)) {
    std::copy(std::begin(visible), std::end(visible), std::begin(m_initialZoomArea));
  }
}

// Once unset, the area is captured again by the next StoreCurrentZoomArea or
// CaptureInitialZoomArea that can read the visible area.
void CCorvaneView::ResetInitialZoomArea() { std::fill(std::begin(m_initialZoomArea), std::end(m_initialZoomArea), kUnset); }

// Leaves DoThePrevAreaZooming without a target until another area is stored, and drops the factor
// that RememberZoomFactor compares with.
void CCorvaneView::ResetStoredZoomArea() {
  m_rememberedZoomFactor = kUnsetFactor;
  std::fill(std::begin(m_previousZoomArea), std::end(m_previousZoomArea), kUnset);
}

// Runs after a zoom, with the current factor read before it. If the absolute scale equals the
// remembered one, the player stayed where it was, and the old current factor is put back so that
// repeated steps at the limit don't let it drift. Starting from 1.0 the new scale is remembered
// without that test. Callers must have checked the player window and must catch COleException.
void CCorvaneView::RememberZoomFactor(double oldCurrent) {
  CDVPlayer& player = *Player();
  const double absolute = player.GetAbsoluteScaleFactor();
  if (oldCurrent == 1.0 || absolute != m_rememberedZoomFactor) {
    m_rememberedZoomFactor = absolute;
    return;
  }
  // The zoom did not change the scale (the control's limit): keep the factor it had.
  player.SetCurrentScaleFactor(oldCurrent);
}

// ---------------------------------------------------------------------------------------------------------
// Panning

void CCorvaneView::DoThePanning(LONG mode, LONG x, LONG y, LONG coordSystem, LONG) {
  // Makes a single step that stores the previous area and refreshes the scroll bars. The last 0 is
  // checkAllowed, so IsZoomPanAllowed isn't asked on this path.
  DoThePanning(mode, x, y, coordSystem, 0, kSingle, 0, 1, 0);
}

// Pans in one of three ways. With relative 0, dx and dy are the target point itself; with
// offsetMethod set, the player applies them as an offset; otherwise the new centre is worked out
// here from the visible one and passed to PanToPoint.
BOOL CCorvaneView::DoThePanning(LONG relative, LONG dx, LONG dy, LONG coordSystem, LONG offsetMethod, LONG series,
                                LONG noStore, LONG refreshScrollBars, LONG checkAllowed) {
  TRACE(u"CCorvaneView::DoThePanning(%ld, %ld, %ld, %ld, ...)\n", static_cast<long>(relative), static_cast<long>(dx),
        static_cast<long>(dy), static_cast<long>(coordSystem));
  if (checkAllowed && !IsZoomPanAllowed()) return 0;
  if (!HasPlayerWindow()) return 0;
  // noStore is tested first so that a step which must not store leaves the series flags alone. The
  // store has to precede the pan because it reads the visible area.
  if (noStore != 1 && ShouldStorePreviousArea(series)) StoreCurrentZoomArea(-1, -1, -1, -1);
  CDVPlayer& player = *Player();
  try {
    if (!relative) {
      player.PanToPoint(dx, dy, coordSystem);
    } else if (offsetMethod) {
      player.PanByOffset(dx, dy, coordSystem);
    } else {
      LONG cx = 0, cy = 0;
      GetVisibleCenterPoint(cx, cy, coordSystem == kWorldCoordinates);
      // The horizontal sign depends on the coordinate system: with dx 100, a world centre of 500
      // becomes 600, while a client centre of 399 becomes 299.
      LONG newX = coordSystem == kWorldCoordinates ? cx + dx : cx - dx;
      LONG newY = cy + dy;
      LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // Wheel steps skip this limit, and so does a step whose visible area can't be read.
      if (series != kWheelSeries && GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) {
        // A move that would take the visible centre out of the world is dropped on that axis.
        const LONG hx = (x2 - x1) / 2;
        const LONG hy = (y2 - y1) / 2;
        if ((dx < 0 && x2 - hx - dx > kWorldMax) || (dx > 0 && x1 + hx - dx < kWorldMin)) newX = cx;
        // The axes are judged separately, so a diagonal move can lose its vertical part and still
        // go sideways.
        if ((dy < 0 && y1 + hy + dy < kWorldMin) || (dy > 0 && y2 - hy + dy > kWorldMax)) newY = cy;
      }
      player.PanToPoint(newX, newY, coordSystem);
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::DoThePanning FAILED\n");
  }
  // Also reached after a caught exception; the result is that of the notification, not of the pan.
  return ZoomChanged(TRUE, TRUE, refreshScrollBars, TRUE);
}

// ---------------------------------------------------------------------------------------------------------
// Zooming

void CCorvaneView::DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report) {
  // Removes highlights and, with checkAllowed FALSE, zooms without asking IsZoomPanAllowed.
  DoTheZooming(x1, y1, x2, y2, coordSystem, report, TRUE, FALSE);
}

void CCorvaneView::DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG, BOOL removeHighlights,
                                BOOL checkAllowed) {
  TRACE(u"CCorvaneView::DoTheZooming(%ld, %ld, %ld, %ld, %ld, ...)\n", static_cast<long>(x1), static_cast<long>(y1),
        static_cast<long>(x2), static_cast<long>(y2), static_cast<long>(coordSystem));
  if (checkAllowed && !IsZoomPanAllowed()) return;
  if (!HasPlayerWindow()) return;
  CDVPlayer& player = *Player();
  LONG world[4] = {x1, y1, x2, y2};
  if (coordSystem != kWorldCoordinates) {
    LONG converted[4] = {0, 0, 0, 0};
    try {
      // A failed conversion keeps the given numbers as world coordinates.
      if (player.TransformRect(x1, y1, x2, y2, coordSystem, &converted[0], &converted[1], &converted[2],
                               &converted[3], kWorldCoordinates)) {
        std::copy(std::begin(converted), std::end(converted), std::begin(world));
      }
    } catch (const COleException&) {
    }
  }
  // Each rectangle zoom stores the area it leaves, without asking ShouldStorePreviousArea, so the
  // wheel and drag flags stay as they are.
  StoreCurrentZoomArea(-1, -1, -1, -1);
  try {
    // Must be read before ZoomToArea, since RememberZoomFactor may have to restore it.
    const double oldCurrent = player.GetCurrentScaleFactor();
    player.ZoomToArea(world[0], world[1], world[2], world[3], kWorldCoordinates);
    RememberZoomFactor(oldCurrent);
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::DoTheZooming FAILED\n");
  }
  ZoomChanged(TRUE, removeHighlights, TRUE, TRUE);
}

void CCorvaneView::DoTheScaleZooming(double factor, LONG series, LONG noStore) {
  TRACE(u"CCorvaneView::DoTheScaleZooming(%f, %ld, %ld)\n", factor, static_cast<long>(series),
        static_cast<long>(noStore));
  if (!IsZoomPanAllowed() || !HasPlayerWindow()) return;
  CDVPlayer& player = *Player();
  try {
    const double oldCurrent = player.GetCurrentScaleFactor();
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Only zooming out is limited; a factor at or above the current one skips the test.
    if (factor < oldCurrent && GetVisibleWorldRect(x1, y1, x2, y2, kWorldCoordinates)) {
      // Integer quotients: refused once both sides span twice 32767 world units.
      const LONG width = (x2 - x1) / kScaleQuotient;
      const LONG height = (y2 - y1) / kScaleQuotient;
      // The quotients are whole, so 1.5 is first passed at 2. A view of 70000 by 50000 gives 2 and
      // 1 and may still grow; 70000 by 66000 gives 2 and 2 and is refused, with nothing stored and
      // no notification.
      if (width >= 1.5 && height >= 1.5) return;
    }
    // Comes after the refusal above, so a refused wheel step doesn't use up the one store of its
    // series.
    if (noStore != 1 && ShouldStorePreviousArea(series)) StoreCurrentZoomArea(-1, -1, -1, -1);
    player.SetCurrentScaleFactor(factor);
    RememberZoomFactor(oldCurrent);
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::DoTheScaleZooming FAILED\n");
  }
  ZoomChanged(TRUE, TRUE, TRUE, TRUE);
}

BOOL CCorvaneView::DoTheZoomReset() {
  TRACE(u"CCorvaneView::DoTheZoomReset()\n");
  if (!HasPlayerWindow()) return 0;
  if (!IsZoomPanAllowed()) return TRUE;
  CDVPlayer& player = *Player();
  try {
    // At factor 1.0 the previous area is kept, so a repeated reset doesn't replace it with the
    // view already shown.
    if (player.GetCurrentScaleFactor() != 1.0) StoreCurrentZoomArea(-1, -1, -1, -1);
    // Forgotten so that the next zoom isn't compared with a scale from before the reset.
    m_rememberedZoomFactor = kUnsetFactor;
    player.ResetZoom();
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::DoTheZoomReset FAILED\n");
  }
  // FALSE replaces an initial area captured earlier with the view shown after the reset.
  CaptureInitialZoomArea(FALSE);
  return ZoomChanged(TRUE, TRUE, TRUE, TRUE);
}

// Swaps the visible and the previous area, so calling it twice leads back to the first view.
void CCorvaneView::DoThePrevAreaZooming() {
  TRACE(u"CCorvaneView::DoThePrevAreaZooming()\n");
  if (!IsZoomPanAllowed() || AnyUnset(m_previousZoomArea) || !HasPlayerWindow()) return;
  LONG current[4];
  const BOOL haveCurrent = GetVisibleWorldRect(current[0], current[1], current[2], current[3], kWorldCoordinates);
  bool initial = true;
  for (int i = 0; i < 4; ++i) {
    // For whole numbers this is a test for equality: with an initial corner of 100 only 100 lies
    // between 99 and 101. All four corners must match for the reset to be used instead of a zoom
    // to the rectangle.
    initial = initial && m_previousZoomArea[i] > m_initialZoomArea[i] - 1 && m_previousZoomArea[i] < m_initialZoomArea[i] + 1;
  }
  CDVPlayer& player = *Player();
  try {
    if (initial) {
      m_rememberedZoomFactor = kUnsetFactor;
      player.ResetZoom();
    } else {
      player.ZoomToArea(m_previousZoomArea[0], m_previousZoomArea[1], m_previousZoomArea[2], m_previousZoomArea[3],
                        kWorldCoordinates);
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::DoThePrevAreaZooming FAILED\n");
  }
  // The corners read before the zoom are passed explicitly, because the visible area is the new
  // one by now.
  if (haveCurrent) StoreCurrentZoomArea(current[0], current[1], current[2], current[3]);
  // With both flags cleared, the next wheel step or drag stores its starting area again.
  m_seriesStored = 0;
  m_interactionStored = 0;
  ZoomChanged(TRUE, TRUE, TRUE, TRUE);
}
