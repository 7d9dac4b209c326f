// The main bar's band events: a band opening fills the menus the layout does not keep (preconfigurations,
// reports, the bar's own popups), a band closing undoes what the opening left, a band moved keeps layout
// and view configuration in step.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"

namespace {

constexpr LONG kToolbarBand = 0;
constexpr LONG kPopupBand = 2;
constexpr LONG kMenuBarSwitchId = cmd::kMenuBarSwitch;
constexpr UINT kMenuBarCaption = 3999;
constexpr UINT kMenuBarTip = 62116;
constexpr UINT kBandCloseMs = 200;
constexpr int kTrendsView = 4;
constexpr int kGraphicalMode = 0;
using barctl::kNewTool;
using barctl::kInsertTool;

constexpr const char16_t* kEditToolPopup = u"popEditTool";
constexpr const char16_t* kSysCustomize = u"SysCustomize";
constexpr const char16_t* kMoreTools = u"popupMoreTools";
constexpr const char16_t* kAllTools = u"DDpopupAllToolsDD";
constexpr const char16_t* kMenuBar = u"Menu Bar";

// The tools that open a preconfiguration menu, the list kind their names come from ("TRENDS": the trend
// control's) and the menu each rebuilds.
struct PreconfTool {
  const char16_t* toolName;
  const char16_t* listKind;
  void (CActbarUtils::*create)(const std::vector<CString>&, const std::vector<CString>&);
};
const PreconfTool kPreconfTools[] = {
    {u"miRAlarmListTemplate1", u"ALARM", &CActbarUtils::CreateAlarmListTemp1PreconfMenu},
    {u"miRAlarmListTemplate2", u"ALARM", &CActbarUtils::CreateAlarmListTemp2PreconfMenu},
    {u"miREventList", u"EVENT", &CActbarUtils::CreateEventListPreconfMenu},
    {u"miRBlockinglist", u"BLOCKING", &CActbarUtils::CreateBlockingListPreconfMenu},
    {u"miRUalList", u"UAL", &CActbarUtils::CreateUalListPreconfMenu},
    {u"miRTrends", u"TRENDS", &CActbarUtils::CreateTrendsPreconfMenu},
};

// The preconfiguration menus emptied while nobody is logged in: band and link tool.
struct PreconfMenu {
  const char16_t* band;
  LONG linkToolId;
};
constexpr PreconfMenu kPreconfMenus[] = {
    {u"miRTrends", 32800},          {u"miRAlarmListTemplate1", 32900}, {u"miRAlarmListTemplate2", 32901},
    {u"miREventList", 32798},       {u"miRBlockingList", 32801},       {u"miRUalList", 7525},
};

bool IsOneOfOwnPopups(const CString& name) {
  return name == kSysCustomize || name == kAllTools || name == kEditToolPopup || name == kMoreTools;
}

int ViewKind() {
  const CAppServices* app = GetAppServices();
  return app ? app->m_viewKind : -1;
}

// The template or mode of the view kinds that have one; -1 for the others.
int ViewTemplateId(int viewKind) {
  const CAppServices* app = GetAppServices();
  if (!app) return -1;
  switch (viewKind) {
    case 1: return app->m_alarmListTemplate;
    case 4: return app->m_trendMode;
    case 5: return app->m_reportMode;
    default: return -1;
  }
}

BOOL IsLightMode() {
  const CAppServices* app = GetAppServices();
  return app ? app->IsLightMode() : FALSE;
}

}  // namespace

void CMainFrame::OnActiveBarBandOpen(LPDISPATCH band, LPDISPATCH) {
  TRACE(u"CMainFrame::OnActiveBarBandOpen(...)\n");
  if (!band) return;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const CString name = driver.GetName();
  const LONG type = driver.GetBandType();
  if (type == kPopupBand && m_actbarUtils.IsOneOfMainMenuBarNames(name)) m_settingCustInfo.bMainMenuPopupOpen = TRUE;
  if (type == kToolbarBand) m_actbarUtils.CreateMenuToolbarItems();
  TRACE(u"cbandName:%s, lBandType:%ld\n", name, static_cast<long>(type));
  if (name == kEditToolPopup) {
    BuildCustomizePopup(band);
    return;
  }
  if (name == kSysCustomize) {
    OpenSysCustomizePopup(band);
    return;
  }
  if (name == kMoreTools) {
    CString bandName, toolName, category;
    LONG bandType = -1, toolId = -1, controlType = -1;
    CDC* dc = GetDC();
    m_actbarUtils.GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
    if (dc) ReleaseDC(dc);
    m_settingCustInfo.strCustBandName = bandName;
    m_settingCustInfo.strCustSecondName.Empty();
    return;
  }
  if (name == kAllTools) return;
  if (name == CActbarUtils::kMeasReportsBand) {
    std::vector<CString> lists[6];
    GetMeasReportStructuredPreconfs(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
    m_actbarUtils.CreateMeasReportsMenu(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  } else if (name == kMenuBar && m_toolInitializations.InitBandMenuBar()) {
    m_bMenuBarVisible = barprops::BandVisible(m_toolInitializations.m_menuBar);
  }
  BandOpenCommonPart(band, name, type);
}

void CMainFrame::BandOpenCommonPart(LPDISPATCH band, const CString& name, LONG type) {
  BOOL hasAlarmRow = FALSE;
  BOOL hasBlinking = FALSE;
  m_actbarUtils.GetBandIncludesAlarmOrBlinkTool(name, hasAlarmRow, hasBlinking);
  if (hasAlarmRow)
    RefreshAlarmRow(0);
  else if (hasBlinking)
    BlinkingAlarmHelper(FALSE, FALSE, TRUE);
  const CAppServices* app = GetAppServices();
  if (app && app->m_viewKind == kTrendsView && app->m_trendMode == kGraphicalMode && type == kPopupBand &&
      m_actbarUtils.IsOneOfMainMenuBarNames(name)) {
    // One waiting message runs now, while the trend display would keep the menu from drawing; it is taken
    // off the queue so that it does not run a second time later.
    MSG msg{};
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (IsUserLoggedIn()) {
    RebuildPreconfMenusOfBand(band);
  } else {
    for (const PreconfMenu& menu : kPreconfMenus) m_actbarUtils.EmptyPreconfigMenuItems(menu.band, menu.linkToolId);
    m_actbarUtils.EmptyMeasReportsMenuItems();
  }
  const int viewKind = ViewKind();
  if (viewKind != 0) ShortCutsKeyEnabling(viewKind, ViewTemplateId(viewKind));
}

void CMainFrame::RebuildPreconfMenusOfBand(LPDISPATCH band) {
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  std::vector<CString> toolNames;
  barwalk::BandTools(driver, [&toolNames](CActBarTool& tool, LONG) {
    toolNames.push_back(tool.GetName());
    return false;
  });
  for (const CString& toolName : toolNames) {
    for (const PreconfTool& entry : kPreconfTools) {
      if (toolName != entry.toolName) continue;
      std::vector<CString> appNames;
      std::vector<CString> userNames;
      if (CString(entry.listKind) == u"TRENDS")
        GetTrendsPreconfs(appNames, userNames);
      else
        GetListPreconfs(entry.listKind, appNames, userNames);
      (m_actbarUtils.*entry.create)(appNames, userNames);
    }
  }
}

void CMainFrame::OpenSysCustomizePopup(LPDISPATCH band) {
  if (IsUserLoggedIn() && IsLightMode()) return;
  if (!m_authGroupHandle.CanEnableToolbarCustomize() && !m_authGroupHandle.CanEnableMenuCustomize()) {
    barprops::ShowBand(band, FALSE);
    return;
  }
  if (!m_toolInitializations.InitBandMenuBar()) return;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const COleDispatchDriver tools(driver.GetTools());
  if (tools.IsEmpty()) return;
  LPDISPATCH made = nullptr;
  tools.InvokeHelper(kNewTool, DISPATCH_METHOD, VT_DISPATCH, &made, VTS_I4 VTS_BSTR, kMenuBarSwitchId,
                     CString(kMenuBar));
  CActBarTool item(made);
  if (item.IsEmpty()) return;
  const CString tip = CNLSResourceLoader::LoadLocalizedString(kMenuBarTip);
  item.SetCaption(CNLSResourceLoader::LoadLocalizedString(kMenuBarCaption));
  item.SetToolTipText(tip);
  item.SetDescription(tip);
  barprops::SetBool(item, barprops::kToolChecked, barprops::BandVisible(m_toolInitializations.m_menuBar));
  tools.InvokeHelper(kInsertTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH VTS_BOOL, 0L,
                     static_cast<LPDISPATCH>(item), FALSE);
}

void CMainFrame::OnActiveBarBandClose(LPDISPATCH band) {
  TRACE(u"CMainFrame::OnActiveBarBandClose(...)\n");
  if (!band) return;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const CString name = driver.GetName();
  const LONG type = driver.GetBandType();
  if (type == kPopupBand && m_actbarUtils.IsOneOfMainMenuBarNames(name)) {
    m_settingCustInfo.bMainMenuPopupOpen = FALSE;
    StartFrameTimer(CActBarHelper::kBandCloseTimerId, kBandCloseMs);
  }
  if (name == kMenuBar && m_toolInitializations.InitBandMenuBar())
    m_bMenuBarVisible = barprops::BandVisible(m_toolInitializations.m_menuBar);
  // The shared menu closed as an object's context menu: the menu bar's display menu (which opens the same
  // menu) is to show the display's own items again, not the object's.
  if (m_menuHoldsObjectItems && name == GetFSMenu().GetBandName()) ::PostMessage(m_hWnd, kPicMenuRebuildMsg, 0, 0);
  if (IsOneOfOwnPopups(name)) {
    if (name == kEditToolPopup && m_sMenuItemEntered == u"miPasteImage") {
      // The bar has put the copied icon on the chosen tool; the icon handling must keep it.
      CActBarTool tool(GetToolByRunningIndex(m_settingCustInfo.iCustToolId, GetActBarPtr()));
      if (!tool.IsEmpty()) SetIconToolInfo(tool, u"PASTED_ICON");
      m_settingCustInfo.bSpecChanged = TRUE;
    }
    m_sMenuItemEntered.Empty();
    return;
  }
  if (type != kPopupBand) {
    BOOL hasAlarmRow = FALSE;
    BOOL hasBlinking = FALSE;
    m_actbarUtils.GetBandIncludesAlarmOrBlinkTool(name, hasAlarmRow, hasBlinking);
    if (hasBlinking && !m_actbarUtils.GetSomeInstancesOfToolVisible(101)) {
      for (int& value : m_blinkingAlarmState) value = 0;
    }
  }
  if (type == kToolbarBand) m_actbarUtils.CreateMenuToolbarItems();
}

void CMainFrame::OnActiveBarBandMove(LPDISPATCH band) {
  TRACE(u"CMainFrame::OnActiveBarBandMove(...)\n");
  if (IsLightMode()) return;
  if (m_settingCustInfo.bCustomizing) {
    // The customization end saves the layout.
    m_settingCustInfo.bSpecChanged = TRUE;
    return;
  }
  CtoolInitializations& cache = m_toolInitializations;
  if (!cache.LockToolbarInit() || cache.m_miVLockToolbars.IsEmpty() || cache.m_miVLockToolbars.GetChecked()) return;
  BOOL plainBand = TRUE;
  m_actbarUtils.SaveBandInfo(this, band, plainBand);
  if (!plainBand) {
    SaveAndReloadLayout(1, TRUE);
    return;
  }
  const BOOL fullScreen =
      cache.InitFullScreenMI() && !cache.m_miVFullScreen.IsEmpty() && cache.m_miVFullScreen.GetChecked();
  DoTheViewConfigSaving(FALSE, fullScreen, FALSE);
  ShadowLayoutFiles(TRUE, TRUE, TRUE);
}

// The event sink's form of the three band events: the band is the event's first object.
void CMainFrame::OnActiveBarBandOpen(CDispArgs& args) {
  OnActiveBarBandOpen(args.Dispatch(0), args.Count() > 1 ? args.Dispatch(1) : nullptr);
}
void CMainFrame::OnActiveBarBandClose(CDispArgs& args) { OnActiveBarBandClose(args.Dispatch(0)); }
void CMainFrame::OnActiveBarBandMove(CDispArgs& args) { OnActiveBarBandMove(args.Dispatch(0)); }

void CMainFrame::OnBandCloseTimer() { KillFrameTimer(CActBarHelper::kBandCloseTimerId); }
