// CMainFrame: what the window shows around the displays: full screen (no border, every band hidden, the
// window maximized, the full-screen toolbars of their own configuration), the status bar, the menu bar, the
// view-information toolbar and the locking of the toolbars.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

constexpr const char16_t* kViewInfoBand = u"tbViewInfo";
constexpr const char16_t* kViewInfoFieldTool = u"tbViewInfoField";

BOOL IsChecked(CActBarTool& tool) {
  try {
    return tool.GetChecked();
  } catch (const COleException&) {
    return FALSE;
  }
}

void SetChecked(CActBarTool& tool, BOOL checked) {
  try {
    barprops::SetBool(tool.m_lpDispatch, barctl::kToolChecked, checked);
  } catch (const COleException&) {
    TRACE(u"COleDispatchException, toolname=%s\n", tool.GetName());
  }
}

BOOL IsVisible(CActBarBand& band) {
  try {
    return barprops::GetBool(band.m_lpDispatch, barctl::kBandVisible);
  } catch (const COleException&) {
    return FALSE;
  }
}

void SetVisible(CActBarBand& band, BOOL visible) {
  try {
    barprops::SetBool(band.m_lpDispatch, barctl::kBandVisible, visible);
  } catch (const COleException&) {
    TRACE(u"COleDispatchException, band visibility\n");
  }
}

}  // namespace

void CMainFrame::RecalcBarLayout() {
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
}

int CMainFrame::SetFullScreen(int on) {
  TRACE(u"CMainFrame::SetFullScreen(%d)\n", on);
  on = on ? 1 : 0;
  if (on == m_bFullScreen) return 1;
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitFullScreenMI();
  // Without the bar or its menu item nothing switches, and the flag keeps telling the truth.
  if (!HasBarWindow() || tools.m_miVFullScreen.IsEmpty()) return 0;
  m_bFullScreen = on;
  m_bFullScreenSwitching = 1;
  int saved = 0;
  if (on) {
    SaveWindowPlacementsInfo(TRUE);
    saved = DoTheViewConfigSaving(FALSE, FALSE, FALSE);
    OnViewFullScreenOn();
  } else {
    SetFullScreenStyle(FALSE, TRUE);
    saved = DoTheViewConfigSaving(FALSE, TRUE, FALSE);
    DoTheViewConfigLoading(FALSE);
    TRACE(u"CMainFrame::CommonPartForOnViewFullScreenOff()\n");
    tools.InitBandMenuBar();
    if (!tools.m_menuBar.IsEmpty() && !IsVisible(tools.m_menuBar)) SetVisible(tools.m_menuBar, TRUE);
    tools.InitFullScreenMI();
    tools.InitFullScreenToolbar();
    if (!tools.m_tbFullScreen.IsEmpty() && IsVisible(tools.m_tbFullScreen)) SetVisible(tools.m_tbFullScreen, FALSE);
    OnViewFullScreenOffHelper(0);
    MakeLoginDialogCenter(FALSE, FALSE, TRUE);
  }
  m_bFullScreenSwitching = 0;
  RecalcBarLayout();
  if (IsUserLoggedIn() && saved == 0) ShadowLayoutFiles(FALSE, TRUE, FALSE);
  return 1;
}

int CMainFrame::SetFullScreenStyle(BOOL fullScreen, BOOL showAgain) {
  TRACE(u"CMainFrame::SetFullScreenStyle(%d, %d)\n", fullScreen, showAgain);
  int show = SW_MAXIMIZE;
  if (fullScreen) {
    ModifyStyle(WS_BORDER, 0);
  } else {
    CCorvaneApp* app = App();
    if (!app || !app->m_cmdLine.m_noBorder) ModifyStyle(0, WS_BORDER);
    show = GetWindowPlacementsInfo(FALSE);
  }
  if (showAgain) {
    ShowWindow(SW_HIDE);
    ShowWindow(show);
  }
  return show;
}

void CMainFrame::OnViewFullScreen() {
  TRACE(u"CMainFrame::OnViewFullScreen()\n");
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitFullScreenMI();
  if (tools.m_miVFullScreen.IsEmpty()) return;
  SetFullScreen(IsChecked(tools.m_miVFullScreen) ? 0 : 1);
}

void CMainFrame::OnViewFullScreenOn() {
  TRACE(u"CMainFrame::OnViewFullScreenOn()\n");
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitFullScreenMI();
  if (!tools.m_miVFullScreen.IsEmpty() && !IsChecked(tools.m_miVFullScreen)) SetChecked(tools.m_miVFullScreen, TRUE);
  m_bFullScreen = 1;
  GetActbarUtils().EnableBands(FALSE, FALSE);
  TRACE(u"CMainFrame::SetFullScreenStyle(1, 1)\n");
  ModifyStyle(WS_BORDER, 0);
  ShowWindow(SW_HIDE);
  ShowWindow(SW_MAXIMIZE);
  CCorvaneApp* app = App();
  if (app && app->m_dvPlayer.GetSafeHwnd()) {
    RECT client{};
    GetClientRect(&client);
    app->m_dvPlayer.MoveWindow(client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
  }
  LoadFullScreenArrangement();
  MakeLoginDialogCenter(FALSE, FALSE, TRUE);
  RecalcBarLayout();
}

void CMainFrame::LoadFullScreenArrangement() {
  DoTheViewConfigLoading(TRUE);
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitFullScreenToolbar();
  if (!tools.m_tbFullScreen.IsEmpty() && !IsVisible(tools.m_tbFullScreen)) SetVisible(tools.m_tbFullScreen, TRUE);
}

void CMainFrame::OnViewFullScreenOff() {
  TRACE(u"CMainFrame::OnViewFullScreenOff()\n");
  OnViewFullScreenOffHelper(1);
}

void CMainFrame::OnViewFullScreenOffHelper(int placementAgain) {
  TRACE(u"CMainFrame::OnViewFullScreenOffHelper(%d)\n", placementAgain);
  CCorvaneApp* app = App();
  if (!app || !app->m_cmdLine.m_noBorder) ModifyStyle(0, WS_BORDER);
  GetWindowPlacementsInfo(FALSE);
  m_bFullScreen = 0;
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitFullScreenMI();
  tools.StatusbarToolInit();
  if (!tools.m_miVFullScreen.IsEmpty() && IsChecked(tools.m_miVFullScreen)) SetChecked(tools.m_miVFullScreen, FALSE);
  if (HasBarWindow() && !tools.m_miVStatusBar.IsEmpty() && !tools.m_sbStatusBar.IsEmpty()) {
    const BOOL wanted = m_GStatusBar.found ? m_GStatusBar.value != 0 : IsChecked(tools.m_miVStatusBar);
    if (IsVisible(tools.m_sbStatusBar) != wanted) SetVisible(tools.m_sbStatusBar, wanted);
  }
  if (placementAgain) GetWindowPlacementsInfo(FALSE);
  RecalcBarLayout();
}

void CMainFrame::OnViewStatusBar() {
  TRACE(u"CMainFrame::OnViewStatusBar()\n");
  CtoolInitializations& tools = m_toolInitializations;
  tools.StatusbarToolInit();
  if (!HasBarWindow() || tools.m_miVStatusBar.IsEmpty() || tools.m_sbStatusBar.IsEmpty()) return;
  const BOOL on = !IsVisible(tools.m_sbStatusBar);
  m_GStatusBar.value = on ? 1 : 0;
  SetChecked(tools.m_miVStatusBar, on);
  SetVisible(tools.m_sbStatusBar, on);
  RecalcBarLayout();
}

void CMainFrame::OnViewLockToolbars() {
  TRACE(u"CMainFrame::OnViewLockToolbars()\n");
  CtoolInitializations& tools = m_toolInitializations;
  tools.LockToolbarInit();
  if (!HasBarWindow() || tools.m_miVLockToolbars.IsEmpty()) return;
  const BOOL lock = !IsChecked(tools.m_miVLockToolbars);
  m_GLockToolbars.value = lock ? 1 : 0;
  SetChecked(tools.m_miVLockToolbars, lock);
  GetActbarUtils().FreezeToolbars(lock);
  RecalcBarLayout();
}

BOOL CMainFrame::ShowHideMenuBar() {
  TRACE(u"CMainFrame::ShowHideMenuBar()\n");
  CtoolInitializations& tools = m_toolInitializations;
  tools.InitBandMenuBar();
  if (tools.m_menuBar.IsEmpty()) return FALSE;
  CCorvaneApp* app = App();
  if (IsVisible(tools.m_menuBar)) {
    SetVisible(tools.m_menuBar, FALSE);
  } else if (!app || !app->m_cmdLine.m_light) {
    SetVisible(tools.m_menuBar, TRUE);
  }
  RecalcBarLayout();
  return TRUE;
}

void CMainFrame::ShowHideViewInfoToolbar() {
  TRACE(u"CMainFrame::ShowHideViewInfoToolbar()\n");
  if (!HasBarWindow()) return;
  CActBarBand band(GetBand(kViewInfoBand, GetActBarPtr()));
  if (band.IsEmpty()) {
    RecalcBarLayout();
    return;
  }
  if (IsVisible(band)) {
    SetVisible(band, FALSE);
  } else {
    CCorvaneApp* app = App();
    if (app && app->m_cmdLine.m_light) {
      // The light workplace shows the field alone.
      GetActbarUtils().SetToolbarBandFlag20(FALSE, band.m_lpDispatch);
      barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
        GetActbarUtils().MakeVisibleActbarItem(tool.m_lpDispatch, tool.GetName() == kViewInfoFieldTool);
        return false;
      });
    }
    SetVisible(band, TRUE);
  }
  RecalcBarLayout();
}
