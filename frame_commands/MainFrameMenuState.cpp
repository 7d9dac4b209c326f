// CMainFrame: the bar's menus and tools in the state of the view kind just made current, leaving the
// process display (its updating stops while another view is shown), the logged-out state of the frame and
// the busbar colouring tools after login.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "login/AorHandlingDlg.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

namespace {

// Tools whose enabled state follows the view kind.
constexpr LONG kOpen = 32770;
// Each twin id is a second tool for the same command. Twins are written only while the new layout
// type is in use; kSelectAll and kScrollBars have none.
constexpr LONG kOpenTwin = 62222;
constexpr LONG kSave = 62056, kSaveTwin = 62223;
constexpr LONG kFind = 62065, kFindTwin = 62226;
constexpr LONG kCopy = 62068, kCopyTwin = 62225;
constexpr LONG kSelectAll = 62080;
constexpr LONG kDisplaySettings = 62071, kDisplaySettingsTwin = 62227;
constexpr LONG kScrollBars = 62285;

}  // namespace

// One list view's menu state: kind, template, settings popup (null: none) and its list-view menu tool.
struct CMainFrame::ListMenuState {
  const char16_t* trace;
  int viewKind;
  // Tells the two alarm lists apart, because both have view kind 1: 1000 for the first, 1001 for
  // the second. The other kinds pass -1.
  int alarmTemplate;
  const char16_t* settingsBand;
  // A pointer to member, so the constant tables below can name a tool before a frame exists;
  // ShowOnlyListMenuTool binds it to the frame's own m_toolInitializations.
  CActBarTool CtoolInitializations::*menuTool;
  bool findEnabled;
};

namespace {

using ListMenuState = CMainFrame::ListMenuState;

const ListMenuState kAlarm1 = {u"CMainFrame::CurrentViewIsAlarmListTemp1ForMenuItems(...)\n", 1, 1000,
                               u"miAL1CLSettings", &CtoolInitializations::m_miAlarmListTemplate1, true};
const ListMenuState kAlarm2 = {u"CMainFrame::CurrentViewIsAlarmListTemp2ForMenuItems(...)\n", 1, 1001,
                               u"miAL2CLSettings", &CtoolInitializations::m_miAlarmListTemplate2, true};
const ListMenuState kEvent = {u"CMainFrame::CurrentViewIsEventListForMenuItems(...)\n", 2, -1, u"miELCLSettings",
                              &CtoolInitializations::m_miEventList, true};
const ListMenuState kBlocking = {u"CMainFrame::CurrentViewIsBlockingListForMenuItems(...)\n", 3, -1,
                                 u"miBLCLSettings", &CtoolInitializations::m_miBlockingList, true};
const ListMenuState kUal = {u"CMainFrame::CurrentViewIsUalListForMenuItems(...)\n", 6, -1, u"miUalCLSettings",
                            &CtoolInitializations::m_miUalList, true};
const ListMenuState kTrends = {u"CMainFrame::CurrentViewIsTrendsForMenuItems(...)\n", 4, -1, nullptr,
                               &CtoolInitializations::m_miTrends, false};
const ListMenuState kReports = {u"CMainFrame::CurrentViewIsMeasReportsForMenuItems(...)\n", 5, -1, nullptr,
                                &CtoolInitializations::m_miMeasReports, false};

// Must hold the menuTool of each table above. A tool left out would be neither shown nor hidden by
// ShowOnlyListMenuTool and would stay visible beside the menu of another view.
CActBarTool CtoolInitializations::*const kListMenuTools[] = {
    &CtoolInitializations::m_miEventList,    &CtoolInitializations::m_miAlarmListTemplate1,
    &CtoolInitializations::m_miAlarmListTemplate2, &CtoolInitializations::m_miBlockingList,
    &CtoolInitializations::m_miTrends,       &CtoolInitializations::m_miMeasReports,
    &CtoolInitializations::m_miUalList,
};

// Shows the one list-view menu tool (null: none) and hides the others; a tool the layout lacks is skipped
// and a visible property is written only when it differs.
void ShowOnlyListMenuTool(CtoolInitializations& tools, CActBarTool CtoolInitializations::*shown) {
  for (CActBarTool CtoolInitializations::*member : kListMenuTools) {
    CActBarTool& tool = tools.*member;
    if (!tool.m_lpDispatch) continue;
    const BOOL visible = member == shown;
    // The try block sits inside the loop, so a tool whose property call throws is traced and the
    // remaining tools are still set.
    try {
      if ((tool.GetVisible() != 0) != (visible != 0)) tool.SetVisible(visible);
    } catch (const COleException&) {
      TRACE(u"CMainFrame, list-view menu tool visibility FAILED\n");
    }
  }
}

}  // namespace

void CMainFrame::EnableTools(std::initializer_list<LONG> ids, BOOL enable) {
  for (LONG id : ids) m_actbarUtils.EnableActbarItem(id, enable, FALSE);
}

// Shared body of the list view handlers below; they differ only in the table row they pass. The
// display's updating is stopped first, then menus, shortcuts and info field are set, and the tools
// last.
void CMainFrame::ApplyListMenuState(const ListMenuState& state, BOOL showName) {
  TRACE(CString(state.trace));
  CurrentViewIsNotDVPlayerViewActions();
  // A null band leaves the current settings sub-band as it is, as for Trends and Reports. That
  // differs from the custom display, which passes an empty string to SetCFLSettingsSubBand.
  if (state.settingsBand) SetCFLSettingsSubBand(state.settingsBand);
  ShowOnlyListMenuTool(m_toolInitializations, state.menuTool);
  ShortCutsKeyEnabling(state.viewKind, state.alarmTemplate);
  if (showName) ShowTheListNameInInfoField(state.viewKind, state.alarmTemplate, TRUE);
  ListControlsUpdateFreezing(state.viewKind);
  EnableTools({kOpen}, TRUE);
  EnableTools({kScrollBars}, FALSE);
  // In the old layout the work ends here: only kOpen and kScrollBars have been written, and the
  // twins, find, save, copy and select tools are not touched.
  if (!m_toolInitializations.GetNewLayoutTypeInUse()) return;
  EnableTools({kOpenTwin}, TRUE);
  EnableTools({kFind, kFindTwin}, state.findEnabled);
  EnableTools({kSave, kSaveTwin, kCopy, kCopyTwin, kSelectAll}, TRUE);
  if (state.settingsBand) EnableTools({kDisplaySettings, kDisplaySettingsTwin}, TRUE);
}

void CMainFrame::CurrentViewIsAlarmListTemp1ForMenuItems(BOOL showName) { ApplyListMenuState(kAlarm1, showName); }
void CMainFrame::CurrentViewIsAlarmListTemp2ForMenuItems(BOOL showName) { ApplyListMenuState(kAlarm2, showName); }
void CMainFrame::CurrentViewIsEventListForMenuItems(BOOL showName) { ApplyListMenuState(kEvent, showName); }
void CMainFrame::CurrentViewIsBlockingListForMenuItems(BOOL showName) { ApplyListMenuState(kBlocking, showName); }
void CMainFrame::CurrentViewIsUalListForMenuItems(BOOL showName) { ApplyListMenuState(kUal, showName); }
void CMainFrame::CurrentViewIsTrendsForMenuItems(BOOL showName) { ApplyListMenuState(kTrends, showName); }
void CMainFrame::CurrentViewIsMeasReportsForMenuItems(BOOL showName) { ApplyListMenuState(kReports, showName); }

// Several kinds share this handler, so the kind comes from the caller and the template is -1. The
// null menu tool hides all the list-view menus, and the open tools are disabled here, while the
// list views enable them.
void CMainFrame::CurrentViewIsCustomDisplayForMenuItems(int viewKind, BOOL showName) {
  TRACE(u"CMainFrame::CurrentViewIsCustomDisplayForMenuItems(...)\n");
  CurrentViewIsNotDVPlayerViewActions();
  SetCFLSettingsSubBand(CString());
  ShowOnlyListMenuTool(m_toolInitializations, nullptr);
  ShortCutsKeyEnabling(viewKind, -1);
  if (showName) ShowTheListNameInInfoField(viewKind, -1, TRUE);
  ListControlsUpdateFreezing(viewKind);
  EnableTools({kOpen, kScrollBars}, FALSE);
  if (!m_toolInitializations.GetNewLayoutTypeInUse()) return;
  EnableTools({kOpenTwin, kFind, kFindTwin, kSave, kSaveTwin, kCopy, kCopyTwin, kSelectAll}, FALSE);
}

// The way back to the process display, which is view kind 0. It undoes
// CurrentViewIsNotDVPlayerViewActions by restoring automatic updating before the menus and tools
// are rebuilt. FALSE means the list items could not be disabled.
BOOL CMainFrame::CurrentViewIsDVForMenuItems(int picMenuArg, BOOL showName) {
  TRACE(u"CMainFrame::CurrentViewIsDVForMenuItems(...)\n");
  TRACE(u"CMainFrame::CurrentViewIsDVPlayerViewActions()\n");
  if (CCorvaneApp* app = App()) app->RestoreDVPlayerAutoUpdate();
  m_commonUtils.SetUpdateValuesForDVPlayer(-1, -1);
  SetCFLSettingsSubBand(CString());
  // picMenuArg arrives as applyAccess, so a nonzero value applies the menu access rights after a
  // build. The empty file name selects the loaded display, and the fourth argument skips the build
  // when display and layout file are unchanged.
  BuildPicSpecificMenu(TRUE, TRUE, picMenuArg, TRUE, FALSE, CString());
  HideListsMenus();
  // The second call runs only if the first succeeds. On failure the method leaves early, so
  // shortcuts, info field, freezing and tool states keep what the previous view set.
  if (!m_toolInitializations.DisableAllListToolbarItems() || !m_toolInitializations.DisableAllListMenuItems()) {
    return FALSE;
  }
  ShortCutsKeyEnabling(0, -1);
  if (showName) ShowTheFileNameInInfoField(FALSE, TRUE);
  ListControlsUpdateFreezing(0);
  EnableTools({kOpen, kScrollBars}, TRUE);
  if (m_toolInitializations.GetNewLayoutTypeInUse()) {
    EnableTools({kOpenTwin, kFind, kFindTwin}, TRUE);
    EnableTools({kSave, kSaveTwin, kCopy, kCopyTwin, kSelectAll, kDisplaySettings, kDisplaySettingsTwin}, FALSE);
  }
  return TRUE;
}

// Run by each list view and custom display handler before its own changes. The messages are posted
// rather than sent, so their receivers run later, from their message loops, and not in the middle
// of the menu update.
void CMainFrame::CurrentViewIsNotDVPlayerViewActions() {
  TRACE(u"CMainFrame::CurrentViewIsNotDVPlayerViewActions()\n");
  CCorvaneApp* app = App();
  const UINT logout = app ? app->m_uCorvaneLogoutMsg : 0;
  // RegisterWindowMessage returns ids from 0xC000 to 0xFFFF, and 0 when it fails. The range test
  // matters because the post goes to all top-level windows: a value such as 0, used here without
  // an app, must not be broadcast.
  if (logout >= 0xC000 && logout <= 0xFFFF && app->m_pMainWnd && app->m_pMainWnd->GetSafeHwnd()) {
    ::PostMessage(HWND_BROADCAST, logout, reinterpret_cast<WPARAM>(app->m_pMainWnd->GetSafeHwnd()),
                  0);
  }
  if (m_hWnd) ::PostMessage(m_hWnd, kFindResetMsg, 0, 0);
  HideZoomAreaDialog();
  CAppServices* services = GetAppServices();
  // Without a display control there is no updating to stop, so the periods and the watchdog are
  // left alone. The find reset and the hiding of the zoom dialog have been done by then.
  if (!services || !services->HasDisplayControlWindow()) return;
  if (app) app->SetDVPlayerAutoUpdate(FALSE);
  // Both setters write only when the value differs.
  services->SetDVPlayerUpdatePeriod(0);
  services->SetDVPlayerBlinkCheckPeriod(0);
  // The watchdog stays quiet while another view is shown.
  if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) view->m_displayWatchdog.SetLastUpdate(0.0);
}

// Brings the frame to its logged-out state; the first argument is not used. With openStart the
// default start display is opened as well, and at the end a view of another kind is left for the
// process display.
void CMainFrame::InitLoggedOut(int, BOOL openStart) {
  TRACE(u"CMainFrame::InitLoggedOut(...)\n");
  m_findDialogRect = RECT{0, 0, 0, 0};
  // Also where the logged-out state comes without a logout (a lost connection found at a check).
  CloseSessionDialogs();
  // History and buttons are reset together, before the start display is opened, so Back cannot
  // lead to a view of the ended session.
  m_viewHistory.Clear();
  EnableBackandForwardButtons(FALSE);
  if (openStart) {
    const CString start = GetFilePathGen().GetDefaultStartupPictureFile();
    // The start display that is shown already is not loaded again: only its note markers are rebuilt.
    const CAppServices* shown = GetAppServices();
    // The comparison ignores case, as Windows file names do: "Start.pic" and "START.PIC" count as
    // the same display. An empty start name never matches, and then nothing is opened either.
    const BOOL alreadyShown = shown && !start.IsEmpty() && shown->GetLoadedViewFile().CompareNoCase(start) == 0;
    if (!start.IsEmpty() && (alreadyShown || !OpenDocumentFileHelper(start, 1, 0, 1, 1))) {
      CCorvaneApp* app = App();
      if (CCorvaneView* view = app ? app->GetCorvaneView() : nullptr) view->NewFileLoadedNoteMarkerActions(1, 1, 1);
    }
  }
  // Fetched again after the open, so the view kind tested is the one that holds now. Kind 0 is the
  // process display already and needs no switch.
  const CAppServices* services = GetAppServices();
  if (services && services->m_viewKind != 0) DoMainCurrent(1, 0, 1, 1, 1, 1);
}

// A system picture turns the colouring tools off. Without services the picture counts as an
// ordinary one, and UpdateBusbarColoringTools still checks login and colouring count itself. The
// result is TRUE in either case.
BOOL CMainFrame::BusbarColoringEnabling() {
  TRACE(u"CMainFrame::BusbarColoringEnabling(...)\n");
  const CAppServices* services = GetAppServices();
  const BOOL systemPicture = services ? services->IsSystemPicture(CString()) : FALSE;
  UpdateBusbarColoringTools(!systemPicture, FALSE, FALSE);
  return TRUE;
}
