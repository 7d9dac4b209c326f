// CMainFrame: the auto zoom after a display was opened (WM_USER+0x09 and the direct call), read through the
// process display control of the application.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"

LRESULT CMainFrame::LoadAutoZoomingVals(WPARAM wParam, LPARAM lParam) {
  CCorvaneApp* app = App();
  CDVPlayer* player = app ? &app->m_dvPlayer : nullptr;
  const BOOL connected = app && app->m_loginHandler && app->m_loginHandler->m_connected;
  return m_autoZoomLoader.LoadAutoZoomingVals(wParam, lParam, player, connected);
}

void CMainFrame::LoadAutoZoomingVals() { LoadAutoZoomingVals(0, 0); }
