// CMainFrame: touch gestures on the process display: the window system's gesture messages go to the gesture
// handler, and a pinch zooms the display about the fingers.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <cmath>

namespace {

constexpr LONG kClientCoordinates = 100;
constexpr LONG kWorldCoordinates = 119;
// A pinch step smaller than this is not worth a zoom.
constexpr double kSmallestZoomStep = 0.005;

}  // namespace

BOOL CMainFrame::ProcessGestureMessage(WPARAM wParam, LPARAM lParam) {
  CCorvaneApp* app = App();
  if (!app || app->m_currentView != CCorvaneApp::kProcessDisplaySlot) return FALSE;
  return m_gesturesHandler.ProcessGestureMessage(GetSafeHwnd(), wParam, reinterpret_cast<HGESTUREINFO>(lParam),
                                                 app->m_dvPlayer.GetSafeHwnd());
}

void CMainFrame::EnableSingleFingerPan() {
  CCorvaneApp* app = App();
  if (!app) return;
  m_gesturesHandler.EnableSingleFingerPan(m_gesturesHandler.m_singleFingerPanWanted, app->m_currentView);
}

int CMainFrame::HandleGesturesZooming(WPARAM wParam, LPARAM) {
  CCorvaneApp* app = App();
  if (!app || !app->m_touchZoomEnabled) return 1;
  if (app->m_currentView != CCorvaneApp::kProcessDisplaySlot) return 1;
  if (!app->m_zoomPanAllowed) return 0;
  const double factor = m_gesturesHandler.m_zoomFactor;
  const double diff = std::fabs(1.0 - factor);
  TRACE(u"CMainFrame::HandleGesturesZooming, dblZoomFactor=%f, dblDiff=%f\n", factor, diff);
  if (diff < kSmallestZoomStep) return 0;
  CCorvaneView* view = app->GetCorvaneView();
  if (!view) return 1;
  CDVPlayer& player = app->m_dvPlayer;
  POINT point{static_cast<LONG>(LOWORD(wParam)), static_cast<LONG>(HIWORD(wParam))};
  LONG ax = 0, ay = 0;
  BOOL anchored = FALSE;
  try {
    if (player.GetSafeHwnd()) {
      ::ScreenToClient(player.GetSafeHwnd(), &point);
      anchored = player.TransformPoint(point.x, point.y, kClientCoordinates, &ax, &ay, kWorldCoordinates);
    }
  } catch (const COleException&) {
    anchored = FALSE;
  }
  // The zoom is no previous zoom area of its own.
  if (factor > 1.0) OnViewZoomInHelper(2, -1, -1, -1, -1, kWorldCoordinates, 1, factor);
  else OnViewZoomOutHelper(2, -1, -1, -1, -1, kWorldCoordinates, 1, 2.0 - factor);
  LONG bx = 0, by = 0;
  try {
    if (anchored && player.TransformPoint(point.x, point.y, kClientCoordinates, &bx, &by, kWorldCoordinates)) {
      view->DoThePanning(1, ax - bx, ay - by, kWorldCoordinates, 0, 2, 1, 1, 1);
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::HandleGesturesZooming, TransformPoint FAILED\n");
  }
  return 1;
}
