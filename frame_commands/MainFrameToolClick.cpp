// CMainFrame: what a click on a bar tool means. Rights are asked first; then the tool's id range decides
// (the customization popup, the generated picture, toolbar, history, note, preconfiguration and custom
// display items), then a custom command in the tool's text; every other tool becomes a command message.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/DispArgs.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "view/CorvaneView.h"

namespace {

constexpr UINT kNotAuthorizedDisplay = 295;
constexpr UINT kNotAuthorizedAction = 296;
constexpr UINT kNoEventHandler = 1026;
constexpr UINT kSelectSomeAction = 2561;
constexpr UINT kReportsTruncated = 62449;
constexpr UINT kNewMenuCaption = 61500;

constexpr LONG kToolbarItemsMenuBar = 54098;
constexpr const char16_t* kToolbarItemSuffix = u"_MenuToolbarItem";
constexpr const char16_t* kSeparatorName = u"miSeparator";

bool InRange(LONG id, LONG first, LONG last) { return id >= first && id <= last; }

CString ToolText(LPDISPATCH tool, DISPID id) {
  CString value;
  COleDispatchDriver(tool, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &value, nullptr);
  return value;
}

// A preconfiguration menu of one list kind: its id sub-ranges, the view it belongs to, how the view is
// switched to and where the menu lives.
struct PreconfKind {
  LONG appFirst, appLast, userFirst, userLast;
  int viewKind;
  int alarmTemplate;  // -1 unless an alarm list template
  bool tenOptions;    // trends and reports: ten switch options, no scope, no SetActive bracket
  void (CMainFrame::*switchTo)(const CMainFrame::SwitchOptions&);
  const char16_t* menu;  // null: the report menu
  LONG menuCommand;
  bool fixedFirstEntries;
};

// In the order the ranges are tested.
const PreconfKind kPreconfKinds[] = {
    {43000, 43799, 43800, 43999, 4, -1, true, &CMainFrame::OnReportsTrendsImpl,
     u"miRTrends", 32800, true},
    {48000, 48799, 48800, 48999, 1, 1000, false, &CMainFrame::OnRalarmlistAlarmlisttemplate1Impl,
     u"miRAlarmListTemplate1", 32900, true},
    {49000, 49799, 49800, 49999, 1, 1001, false, &CMainFrame::OnRalarmlistAlarmlisttemplate2Impl,
     u"miRAlarmListTemplate2", 32901, true},
    {50000, 50799, 50800, 50999, 3, -1, false, &CMainFrame::OnReportsBlockinglistImpl,
     u"miRBlockingList", 32801, true},
    {52000, 52299, 52300, 52499, 6, -1, false, &CMainFrame::OnReportsUallistImpl,
     u"miRUalList", 7525, true},
    {51000, 51799, 51800, 51999, 2, -1, false, &CMainFrame::OnReportsEventlistImpl,
     u"miREventList", 32798, true},
    {52500, 52799, 52800, 52999, 5, -1, true, &CMainFrame::OnReportsReportsImpl,
     nullptr, 0, false},
};

const PreconfKind* FindPreconfKind(LONG id) {
  for (const PreconfKind& kind : kPreconfKinds) {
    if (InRange(id, kind.appFirst, kind.appLast) || InRange(id, kind.userFirst, kind.userLast)) return &kind;
  }
  return nullptr;
}

// The list control of a kind that is set inactive around the switch (null for trends and reports).
CWnd* ListControl(CCorvaneApp* app, int viewKind) {
  if (!app) return nullptr;
  switch (viewKind) {
    case 1: return &app->m_alarmListCtl;
    case 2: return &app->m_eventListCtl;
    case 3: return &app->m_blockingListCtl;
    case 6: return &app->m_ualListCtl;
    case 4: return &app->m_trendControl;
    case 5: return &app->m_measControl;
    default: return nullptr;
  }
}

void SetListActive(CCorvaneApp* app, int viewKind, BOOL active) {
  if (!app) return;
  switch (viewKind) {
    case 1: app->m_alarmListCtl.SetActive(active); break;
    case 2: app->m_eventListCtl.SetActive(active); break;
    case 3: app->m_blockingListCtl.SetActive(active); break;
    case 6: app->m_ualListCtl.SetActive(active); break;
    default: break;
  }
}

BOOL IsCurrentViewOf(const PreconfKind& kind) {
  const CAppServices* app = GetAppServices();
  if (!app) return FALSE;
  if (kind.alarmTemplate != -1) return app->m_viewKind == 1 && app->m_alarmListTemplate == kind.alarmTemplate;
  return app->m_viewKind == kind.viewKind;
}

}  // namespace

void CMainFrame::OnActiveBarToolClick(CDispArgs& args) { OnActiveBarToolClick(args.Dispatch(0)); }

void CMainFrame::OnActiveBarToolClick(LPDISPATCH tool) {
  TRACE(u"CMainFrame::OnActiveBarToolClick(...)\n");
  if (!tool) return;
  LONG id = 0;
  CString text, name;
  try {
    id = barprops::GetLong(tool, barctl::kToolId);
    text = ToolText(tool, barctl::kToolText);
    name = ToolText(tool, barctl::kToolName);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnActiveBarToolClick, reading the tool FAILED\n");
    return;
  }

  CString group;
  int required = -1, current = -1;
  BOOL display = FALSE;
  BOOL allowed = m_authGroupHandle.CheckToolAllowedToExecute(FALSE, id, name, text, group, required, current, display);
  // A tool without a definition of its own is decided by the fixed rule of its command, if it has one.
  if (required == -1) m_authGroupHandle.CheckHardCodedValues(id, group, required, current, allowed);
  if (!allowed && required != -1) {
    const CString format = CNLSResourceLoader::LoadLocalizedString(display ? kNotAuthorizedDisplay : kNotAuthorizedAction);
    DoMessageBox(CString::Formatted(format, static_cast<long>(current), static_cast<long>(required), group),
                 MB_OK | MB_ICONINFORMATION);
    return;
  }

  CCorvaneApp* app = App();
  const BOOL loggedIn = IsUserLoggedIn();
  CActiveBar3* bar = m_actBar.GetSafeHwnd() ? &m_actBar : nullptr;
  try {
    if (InRange(id, 44000, 44499)) {
      RunCustomizePopupEntry(id, tool);
      return;
    }
    if (InRange(id, cmd::kFirstPictureTool, cmd::kLastPictureTool)) {
      if (!loggedIn) {
        m_actbarUtils.EmptyPicSpecificMenuItems(-1);
        if (bar) bar->RecalcLayout();
        return;
      }
      CString folder = GetFilePathGen().GetPicSpecFolderPath(FALSE);
      if (folder.IsEmpty()) return;
      const CString file = folder + u"\\" + name;
      if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) {
        OpenDocumentFileHelper(file, 1, 0, 1, 1);
        return;
      }
      // The file went away: the command handler deals with the id, and the menus follow the folder.
      ::PostMessage(m_hWnd, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
      DoPicSpecFolderBrowsing(FALSE);
      if (const CAppServices* services = GetAppServices()) {
        m_actbarUtils.SelectProcessDisplayComboboxFileName(services->GetLoadedViewFile());
      }
      return;
    }
    if (InRange(id, 54000, 54099)) {
      ClickToolbarMenuItem(id, tool, name);
      return;
    }
    if (InRange(id, 54100, 54199)) {
      HandleListAndPicLLURArgs(text, 1);
      return;
    }
    if (InRange(id, 54200, 54499)) {
      // The tool's text names the symbol file; its range tells the level (global, application, user).
      const int level = id < 54300 ? 1 : id < 54400 ? 2 : 0;
      if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) view->CreateNewNoteMarker(text, level);
      return;
    }
    if (const PreconfKind* kind = FindPreconfKind(id)) {
      ClickPreconfiguration(static_cast<int>(kind - kPreconfKinds), id, name);
      return;
    }
    if (id == 54500) {
      DoMessageBoxId(kReportsTruncated, MB_OK | MB_ICONINFORMATION);
      return;
    }
    if (InRange(id, 40500, 40999)) {
      OnCustomDisplayImpl(CGenericDisplay::GetCustomDisplayIndex(name, TRUE), {1, 1, 1, 1, 1, 1, 1, 1});
      return;
    }
    if (!text.IsEmpty()) {
      CString commandText = text;
      const int kind = m_custCmdManager.GetIndexBasedOnCMD(commandText);
      if (kind != -1) {
        CString cmdGroup = u"GENERAL", cmdRequired = u"0", cmdCurrent;
        CActBarTool driver;
        driver.AttachDispatch(tool, FALSE);
        BOOL allowed = FALSE, recognised = FALSE, defined = FALSE;
        CString foundGroup;
        int foundRequired = -1, foundCurrent = -1;
        if (m_authGroupHandle.CheckCanEnableTool(&driver, allowed, foundGroup, foundRequired, foundCurrent, recognised,
                                                 defined)) {
          cmdRequired = CString::Formatted(u"%d", foundRequired);
          cmdCurrent = CString::Formatted(u"%d", foundCurrent);
        }
        if (ExecuteCustToolTextCmd(text, kind, text, cmdGroup, cmdRequired, cmdCurrent)) return;
      }
    } else if (InRange(id, cmd::kFirstUserTool, cmd::kLastUserTool)) {
      DoMessageBoxId(kNoEventHandler, MB_OK | MB_ICONINFORMATION);
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnActiveBarToolClick(%ld) FAILED\n", static_cast<long>(id));
    return;
  }
  if (id != 0) ::SendMessage(m_hWnd, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
}

void CMainFrame::ClickToolbarMenuItem(LONG id, LPDISPATCH tool, const CString& name) {
  CActiveBar3* bar = m_actBar.GetSafeHwnd() ? &m_actBar : nullptr;
  if (id == kToolbarItemsMenuBar) {
    if (!m_toolInitializations.InitBandMenuBar()) return;
    LPDISPATCH menuBar = m_toolInitializations.m_menuBar.m_lpDispatch;
    if (barprops::BandVisible(menuBar)) {
      barprops::SetBool(menuBar, barctl::kBandVisible, FALSE);
    } else {
      barprops::SetBool(menuBar, barctl::kBandVisible, TRUE);
      if (IsUserLoggedIn()) m_actbarUtils.CreateMenuToolbarItems();
    }
    if (bar) bar->RecalcLayout();
    return;
  }
  if (!IsUserLoggedIn()) {
    m_actbarUtils.EmptyMenuToolbarItems();
    if (bar) bar->RecalcLayout();
    return;
  }
  const int suffix = name.Find(kToolbarItemSuffix);
  if (suffix < 0) return;
  CString bandName = name;
  bandName.Replace(kToolbarItemSuffix, u"");
  LPDISPATCH band = FindBand(bandName);
  if (!band) {
    m_actbarUtils.CreateMenuToolbarItems();
    return;
  }
  const BOOL checked = barprops::GetBool(tool, barctl::kToolChecked);
  barprops::SetBool(band, barctl::kBandVisible, !checked);
  barprops::SetBool(tool, barctl::kToolChecked, !checked);
  band->Release();
  if (bar) bar->RecalcLayout();
}

void CMainFrame::ClickPreconfiguration(int kindIndex, LONG id, const CString& name) {
  const PreconfKind& kind = kPreconfKinds[kindIndex];
  CCorvaneApp* app = App();
  CWnd* control = ListControl(app, kind.viewKind);
  const BOOL controlWindow = control && control->GetSafeHwnd();
  const bool bracket = !kind.tenOptions;
  if (bracket && controlWindow) SetListActive(app, kind.viewKind, FALSE);
  if (IsUserLoggedIn()) {
    if (!IsCurrentViewOf(kind)) {
      (this->*kind.switchTo)(kind.tenOptions ? SwitchOptions{1, 1, -1001, 1, 0, 0, 1, 0, 0, 1}
                                             : SwitchOptions{1, 1, 1, 0, 0, 1, 0, 0, 1});
    }
    // The fixed first entries ("No Preconfiguration") open the empty one; a name in the menu's application
    // or user half opens in that scope.
    if (kind.fixedFirstEntries && (id == kind.appFirst || id == kind.appFirst + 1)) {
      OpenClickedPreconfiguration(kind.viewKind, kind.alarmTemplate, CString(), CString());
    } else if (!name.IsEmpty() && name != kSeparatorName && controlWindow) {
      const BOOL user = InRange(id, kind.userFirst, kind.userLast);
      OpenClickedPreconfiguration(kind.viewKind, kind.alarmTemplate, user ? u"USER" : u"APPLICATION", name);
    }
  } else {
    if (!IsCurrentViewOf(kind)) {
      (this->*kind.switchTo)(kind.tenOptions ? SwitchOptions{1, 1, -1001, 1, 0, 0, 1, 1, 0, 1}
                                             : SwitchOptions{1, 1, 1, 0, 0, 1, 1, 0, 1});
    }
    if (kind.menu) {
      m_actbarUtils.EmptyPreconfigMenuItems(kind.menu, kind.menuCommand);
    } else {
      m_actbarUtils.EmptyMeasReportsMenuItems();
    }
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  if (kind.viewKind == 3) OnBlockinglistSetSelectiveblocking();
  if (bracket && kind.viewKind != 3 && controlWindow) SetListActive(app, kind.viewKind, TRUE);
  ShowTheListNameInInfoField(kind.viewKind, kind.alarmTemplate, TRUE);
  if (app) app->SetCVWindowTitle();
}

void CMainFrame::OpenClickedPreconfiguration(int viewKind, int alarmTemplate, const CString& scope,
                                             const CString& name) {
  // The view left is saved and the change reported (the session is saved); the caller writes the title and
  // the information field. No dialog: an empty name opens no preconfiguration (trends refresh).
  switch (viewKind) {
    case 1:
      if (alarmTemplate == 1000) AlarmListTemp1PreconfOpening(scope, name, TRUE, FALSE, TRUE, FALSE, FALSE);
      else AlarmListTemp2PreconfOpening(scope, name, TRUE, FALSE, TRUE, FALSE, FALSE);
      break;
    case 2: EventListPreconfOpening(scope, name, TRUE, FALSE, TRUE, FALSE, FALSE); break;
    case 3: BlockingListPreconfOpening(scope, name, TRUE, FALSE, TRUE, FALSE, FALSE); break;
    case 4: TrendsPreconfOpening(name, TRUE, FALSE, FALSE, TRUE, FALSE); break;
    case 5: MeasReportsPreconfOpening(name, TRUE, FALSE, TRUE, FALSE); break;
    case 6: UalListPreconfOpening(scope, name, TRUE, FALSE, TRUE, FALSE, FALSE); break;
    default: break;
  }
}

// ---- the customization popup ----

void CMainFrame::RunCustomizePopupEntry(LONG id, LPDISPATCH entry) {
  CActiveBar3* bar = m_actBar.GetSafeHwnd() ? &m_actBar : nullptr;
  // The tool the popup was opened on; the entries that need it do nothing without it.
  LPDISPATCH selected = m_settingCustInfo.iCustToolId == -1001
                            ? nullptr
                            : GetToolByRunningIndex(m_settingCustInfo.iCustToolId);
  CActBarTool selectedTool;
  if (selected) selectedTool.AttachDispatch(selected, TRUE);
  auto post = [this](UINT message, WPARAM wParam, LPARAM lParam) { ::PostMessage(m_hWnd, message, wParam, lParam); };

  switch (id) {
    case 44011: ChangeIconForTool(-1); return;
    case 44032: post(wm::kCustCmdEdit, 0, 0); return;
    case 44033: post(wm::kCustCmdRemove, 0, 0); return;
    case 44041: post(wm::kCustCmdCreateNew, 0, 0); return;
    case 44052: post(wm::kCustCmdRemoveMenuAccess, 0, 0); return;
    case 44062:
    case 44082: post(wm::kCustCmdRemovePgListViewAccess, 0, 0); return;
    case 44091:
    case 44101: post(wm::kCustCmdConfigMenuAccessGroupLevel, 0, 0); return;
    case 44092: post(wm::kCustCmdRemoveMenuAccessGroupLevel, 0, 0); return;
    case 44111:
    case 44121: post(wm::kCustCmdConfigMenuAccessGroupLevel, 0, 1); return;
    case 44131:
    case 44132: post(wm::kCustCmdView, 0, 0); return;
    case 44141:
    case 44161: DoMessageBoxId(kSelectSomeAction, MB_OK | MB_ICONINFORMATION); return;
    case 44151:
      if (selected) OnActiveBarToolReset(selected);
      return;
    case 44153:
      if (selected) ToolDelete(selected);
      return;
    case 44163: SetPopupBandSpecific(1); return;
    case 44166: SetPopupBandSpecific(2); return;
    case 44169: SetPopupBandSpecific(0); return;
    case 44191:
    case 44193:
    case 44195:
    case 44197:
      if (!selected) return;
      barprops::SetLong(selected, barctl::kToolStyle, (id - 44191) / 2);
      if (bar) bar->RecalcLayout();
      m_settingCustInfo.bSpecChanged = 1;
      return;
    case 44201: RestoreBand(nullptr); return;
    case 44211:
      if (selected) LocalizeCustCmd(selected);
      return;
    case 44214:
      if (selected) LocalizeCustToolbar(selected);
      return;
    case 44217: LocalizePicture(m_barToolIdRanges.pictureTool ? selected : nullptr); return;
    case 44222: LocalizeList(); return;
    case 44232:
      if (bar) bar->InvokeMethod419(u"EXECUTE_BUTTON", barctl::kNewToolbarButton);
      m_settingCustInfo.bSpecChanged = 1;
      return;
    case 44236:
      if (m_actbarUtils.CreateNewMenu(CNLSResourceLoader::LoadLocalizedString(kNewMenuCaption), 0, 2)) {
        m_settingCustInfo.bSpecChanged = 1;
        m_actbarUtils.GetAllMainMenuBarNamesToVector();
      }
      return;
    case 44256:
      if (selected) ResetSelectedToolIcon(selectedTool);
      return;
    case 44264:
      if (selected) LocalizeCustomNote(selected);
      return;
    case 44272:
      if (m_toolInitializations.InitBandMenuBar() && !m_toolInitializations.m_menuBar.IsEmpty())
        RestoreBand(m_toolInitializations.m_menuBar.m_lpDispatch);
      return;
    case 44284: ToggleNewWindowLogin(entry); return;
    default: break;
  }
  if (InRange(id, 44143, 44148) && selected) {
    CString caption = ToolText(entry, barctl::kToolCaption);
    caption.TrimLeft();
    if (!m_actbarUtils.CreateNewToolbarButtonOrMenuItem(caption, CString(), CString(), 1, 2)) return;
    m_settingCustInfo.bSpecChanged = 1;
    // The kind's dialog opens for the new tool.
    const int kind = CCustCmdManager::MapStrToCMDIndex(caption);
    if (kind != -1) PostMessage(wm::kCustCmdManage, static_cast<WPARAM>(kind), 0);
  }
}

void CMainFrame::SetPopupBandSpecific(int level) {
  const CString bandName = m_settingCustInfo.strCustBandName;
  if (bandName.IsEmpty()) return;
  LPDISPATCH found = GetBand(bandName);
  if (!found) return;
  CActBarBand band;
  band.AttachDispatch(found, TRUE);
  BeginWaitCursorRequest();
  const BOOL done = SetAsXXXSpecificLayout(this, found, level, GetFilePathGen().GetPrjSpecLayoutFile(FALSE),
                                           GetFilePathGen().GetAppSpecLayoutFile(FALSE));
  EndWaitCursorRequest();
  if (!done) return;
  // 0 user, 1 system, 2 application: the notices are numbered system, application, user.
  const int notice = level == 1 ? 0 : level == 2 ? 1 : 2;
  const LONG type = band.GetBandType();
  CString caption;
  UINT textId = 0;
  if (type == 0) {
    textId = 7500 + notice;
    caption = ToolText(found, barctl::kToolCaption);
  } else if (type == 2) {
    textId = 2572 + notice;
    CString owner;
    if (LPDISPATCH opener = FindToolBySubBand(bandName, owner, -1, bandName)) {
      caption = ToolText(opener, barctl::kToolCaption);
      opener->Release();
    }
  }
  const CString format = textId ? CNLSResourceLoader::LoadLocalizedString(textId) : CString();
  DoMessageBox(textId ? CString::Formatted(format, caption) : CString(), MB_OK | MB_ICONINFORMATION);
}

BOOL CMainFrame::ToggleNewWindowLogin(LPDISPATCH entry) {
  const BOOL wasChecked = entry ? barprops::GetBool(entry, barctl::kToolChecked) : m_iNewWindowLogin != 0;
  // Written only while the settings lock is held: another instance may be writing the same file.
  if (!WriteSettingUnderIniLock(u"LOGIN", u"NewWindowLogin", wasChecked ? u"0" : u"1")) return FALSE;
  m_iNewWindowLogin = wasChecked ? 0 : 1;
  if (entry) barprops::SetBool(entry, barctl::kToolChecked, !wasChecked);
  return TRUE;
}
