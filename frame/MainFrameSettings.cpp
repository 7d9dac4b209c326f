// CMainFrame: the settings applied by the frame at every creation (at start, after login and logout, after a
// layout reload), the session limits of the logged-in user, the maintenance actions of the command line, the
// version dialog and the question about the restructured layout.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "app/SplashDlg.h"
#include "foundation/FileSysUtils.h"
#include "platform/com/OleException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"

#include <ctime>

namespace {

constexpr UINT kLayoutUpdateQuestion = 62274;
constexpr UINT kLayoutSaveFailedText = 201;

using fileutil::FileExists;

// The tool-dialog values the object clicks hand to tool components follow the settings read last, on every
// way out of a settings pass.
class ToolDialogSettingsTaker {
 public:
  explicit ToolDialogSettingsTaker(CMainFrame& frame) : m_frame(frame) {}
  // DoIniStuff builds this guard before it chooses a pass, so the copy also runs after
  // RunSimpleSettingsPass and after each early FALSE return. A direct call of
  // RunSimpleSettingsPass would not copy the values.
  ~ToolDialogSettingsTaker() {
    m_frame.m_controlDlgTimeOut = m_frame.m_iControlDlgTimeOut;
    m_frame.m_controlDlgOffsetX = m_frame.m_iControlDlgOffsetX;
    m_frame.m_controlDlgOffsetY = m_frame.m_iControlDlgOffsetY;
  }
  ToolDialogSettingsTaker(const ToolDialogSettingsTaker&) = delete;
  ToolDialogSettingsTaker& operator=(const ToolDialogSettingsTaker&) = delete;

 private:
  CMainFrame& m_frame;
};

}  // namespace

// ---- the settings pass ----

BOOL CMainFrame::DoIniStuff(BOOL busbar, CString& startDisplayPath, CString& startView) {
  // FALSE means the pass stopped before a start view was applied. The pending start display and
  // view kind are cleared only near the end, so after such a stop they are still there for the
  // next pass.
  TRACE(u"CMainFrame::DoIniStuff(...)\n");
  ToolDialogSettingsTaker takeToolDialogSettings(*this);
  CCorvaneApp* app = App();
  const BOOL loggedIn = IsUserLoggedIn();
  // Before the views exist (the first creation) and without a user layout only the configuration is read.
  if (!app || app->m_views.empty() || m_sLayoutFile.IsEmpty()) {
    // This path reports TRUE even if no settings could be read, and it leaves both output strings
    // as the caller passed them.
    return RunSimpleSettingsPass(busbar, startDisplayPath, startView);
  }
  CString userFolder;
  if (loggedIn) app->GetCurrentUserDir(userFolder);
  CString folder, file;
  BOOL ok = TRUE;
  const BOOL copied = m_iniFileHandling.INIFileCopy(folder, file, ok, loggedIn, userFolder);
  if (!FileExists(file)) return FALSE;
  // The user merge is skipped when no folder came back, while the Apl step on the next line runs
  // in either case. A copy or a merge alone is enough to go on.
  const BOOL merged = !folder.IsEmpty() && m_iniFileHandling.DoUpdIniFileFullPathFileNameIssuesUser(file, loggedIn);
  m_iniFileHandling.DoUpdIniFileFullPathFileNameIssuesApl(loggedIn);
  if (!copied && !merged) return FALSE;
  // Of the FALSE returns, this is the one that still applies the busbar colours.
  if (!ok) {
    if (busbar) SetBusbarColoringStuffFromIni();
    return FALSE;
  }
  CString candidate;
  if (!m_iniFileHandling.MakeINIFileHandling(candidate, CString())) return FALSE;

  BOOL markedList = FALSE;
  const CLoginHandlerState* handler = app->m_loginHandler;
  // If one of these conditions fails, the candidate read from the settings stands unchanged.
  if (m_bUseStartingPicture && !(handler && handler->m_startDisplayGiven) && loggedIn) {
    TakeSessionStartView(candidate, markedList);
    // A pending display beats a pending view kind, and both beat the saved list view.
    // TakeSessionStartView may just have filled the pending display from the session, so a saved
    // display file wins over a pending view kind too. The list mark is taken back because the
    // candidate is now a file.
    if (!m_sPendingStartDisplay.IsEmpty()) {
      candidate = m_sPendingStartDisplay;
      markedList = FALSE;
    } else if (m_iPendingStartViewKind != -1) {
      // A view kind of -1 stands for nothing pending; another value is turned into its macro name
      // and handled like a list keyword.
      candidate = m_commonUtils.GetDisplayMacroName(m_iPendingStartViewKind, -1);
      markedList = TRUE;
    }
  }
  ApplySettingsToStartView(candidate, markedList, startDisplayPath, startView);

  if (loggedIn) {
    // The start display and view have been used.
    m_sPendingStartDisplay.Empty();
    // Pending values serve one logged-in pass. A pass without a user leaves them alone, so they
    // survive until somebody has logged in.
    m_iPendingStartViewKind = -1;
    app->m_cmdLine.m_startDisplay.Empty();
    app->m_cmdLine.m_startDisplayArg.Empty();
    // Keep this call ahead of the next one, which reads the app's touch flags: a change made here
    // then reaches the gestures in the same pass. The one pan flag governs both single and multi
    // pan.
    app->UpdateMouseAndTouchEnables();
    SetGesturesConfig(app->m_touchPanEnabled, app->m_touchPanEnabled, app->m_touchZoomEnabled);
  }
  if (busbar) SetBusbarColoringStuffFromIni();
  return TRUE;
}

BOOL CMainFrame::RunSimpleSettingsPass(BOOL busbar, CString& startDisplayPath, CString& startView) {
  // The configured start display is kept by the settings object; the start-up paths open it.
  (void)startDisplayPath;
  (void)startView;
  const BOOL loggedIn = IsUserLoggedIn();
  CString folder, file;
  BOOL ok = TRUE;
  // The user folder is passed empty even when somebody is logged in, unlike in DoIniStuff.
  const BOOL copied = m_iniFileHandling.INIFileCopy(folder, file, ok, loggedIn, CString());
  const BOOL merged = !folder.IsEmpty() && m_iniFileHandling.DoUpdIniFileFullPathFileNameIssuesUser(file, loggedIn);
  m_iniFileHandling.DoUpdIniFileFullPathFileNameIssuesApl(loggedIn);
  if ((copied || merged) && ok) {
    CString configured;
    if (m_iniFileHandling.MakeINIFileHandling(configured, CString()) && !configured.IsEmpty()) {
      BOOL recognised = FALSE;
      m_iniFileHandling.GetCurrentViewFromIni(configured, recognised);
      // A value recognised as a view is not a picture, so it must not be stored as the starting
      // picture.
      if (!recognised) m_iniFileHandling.SetStartingPictureFromIniFile(configured);
    }
  }
  if (busbar) SetBusbarColoringStuffFromIni();
  return TRUE;
}

// The saved session's view: a list keyword with its preconfiguration becomes the candidate; a display file
// becomes the pending start display unless one was given for this start (that one wins).
void CMainFrame::TakeSessionStartView(CString& candidate, BOOL& markedList) {
  CCorvaneApp* app = App();
  CString display, argument;
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  // Without a saved session the candidate and the mark keep the caller's values. The four
  // coordinates are only required by the call and are dropped.
  if (!app || !GetSessionInfo(display, argument, x1, y1, x2, y2, FALSE, TRUE)) return;
  int viewKind = -1;
  int alarmTemplate = -1;
  app->CheckIfOneOfTheListViews(display, viewKind, alarmTemplate);
  // The kind stays -1 unless the display is a list keyword. Keyword and argument are joined by one
  // blank, so "A" and "B" give "A B".
  if (viewKind != -1) {
    candidate = display + u" " + argument;
    markedList = TRUE;
    return;
  }
  // The file is taken from the argument; the display part only has to be non-empty.
  if (!display.IsEmpty() && !argument.IsEmpty() && m_sPendingStartDisplay.IsEmpty()) {
    m_sPendingStartDisplay = argument;
  }
}

void CMainFrame::ApplySettingsToStartView(const CString& candidate, BOOL markedList, CString& startDisplayPath,
                                          CString& startView) {
  CCorvaneApp* app = App();
  BOOL recognised = FALSE;
  m_iniFileHandling.GetCurrentViewFromIni(candidate, recognised);
  if ((markedList || recognised) && app) {
    // These four fields describe one view and change together. The display path is left untouched
    // here, so a caller gets either a view or a path, and neither for an empty candidate.
    app->m_currentView = app->m_startViewKind;
    app->m_alarmListTemplate = app->m_startViewAlarmListTemplate;
    app->m_trendsMode = app->m_startViewTrendsMode;
    app->m_reportsMode = app->m_startViewReportsMode;
    startView = candidate;
    return;
  }
  if (candidate.IsEmpty()) return;
  m_iniFileHandling.SetStartingPictureFromIniFile(candidate);
  // The path is read back from the settings object, so the picture has to be set first.
  startDisplayPath = m_iniFileHandling.GetStartingPictureFullPathOfCorvane();
}

void CMainFrame::SetGesturesConfig(BOOL singlePan, BOOL multiPan, BOOL zoom) {
  m_gesturesHandler.SetGesturesConfig(singlePan, multiPan, zoom);
  TRACE(u"CMainFrame::SetGesturesConfig, bSinglePanAllowed=%d, bMultiPanAllowed==%d, bZoomAllowed=%d\n",
        m_gesturesHandler.m_singlePanAllowed, m_gesturesHandler.m_multiPanAllowed, m_gesturesHandler.m_zoomAllowed);
}

// ---- session limits ----

void CMainFrame::HandleSessionTimeouts() {
  if (!IsUserLoggedIn()) {
    TRACE(u"CMainFrame::HandleSessionTimeouts, not logged in!\n");
    m_iSessionTimeout = 0;
    m_iInactivityTimeout = 0;
    return;
  }
  int session = 0;
  int inactivity = 0;
  m_commonUtils.GetLoginSessionInfo(session, inactivity);
  TRACE(u"CMainFrame::HandleSessionTimeouts, SessionTimeout=%ld, SessionInactivityTimeout=%ld\n",
        static_cast<long>(session), static_cast<long>(inactivity));
  // A delayed logout keeps its own session limit across a layout reload.
  if (!m_keepSessionTimeoutsOnReload) {
    m_iSessionTimeout = session;
    if (session != 0) {
      m_messageWorkers.EnableChannel(CMessageWorkers::kSessionTimeout, true);
    } else {
      m_messageWorkers.DisableChannel(CMessageWorkers::kSessionTimeout);
    }
  }
  m_iInactivityTimeout = inactivity;
  // The test uses the field, not the value just read. With the keep flag set, a held limit of 5
  // and a new reading of 0, the field stays 5: the session state is not reset and the logout
  // notice stays open.
  if (m_iSessionTimeout == 0) ResetSessionTimeoutState();
  if (m_iInactivityTimeout == 0) ResetInactivityTimeoutState();
  // Both limits share the notice and the countdown text, so these go only when neither limit is
  // left.
  if (m_iSessionTimeout == 0 && m_iInactivityTimeout == 0) {
    CloseAutoLogoutNotifyDlg(TRUE);
    ClearAutoLogoutCountdownText();
  }
}

// ---- maintenance actions of the command line ----

BOOL CMainFrame::CheckStartupActions() {
  TRACE(u"CMainFrame::CheckStartupActions(...)\n");
  CCorvaneApp* app = App();
  // FALSE means no maintenance was requested. Once a switch is given the result is TRUE, even if
  // the work fails, so it must not be read as success.
  if (!app || (!app->m_cmdLine.m_updateIcons && !app->m_cmdLine.m_refreshCat)) return FALSE;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return TRUE;
  const CString folder = m_filePathGen.GetConfigurationFolder();
  if (folder.IsEmpty()) {
    TRACE(u"CMainFrame::CheckStartupActions, no configuration folder\n");
    return TRUE;
  }
  if (m_sDefaultLayoutFile.IsEmpty()) m_sDefaultLayoutFile = m_filePathGen.GetDefaultLayoutFile(FALSE);
  // A second bar of its own: the running layout is not touched.
  CActiveBar3 bar;
  if (!CreateActBarControl(this, &bar, FALSE)) return TRUE;
  if (!LoadDefaultLayout(&bar)) {
    // Once created, the second bar has to be destroyed on each way out, here and after the save.
    bar.DestroyWindow();
    return TRUE;
  }
  char stamp[32] = {};
  // The stamp has 14 digits and an underscore, 16 bytes with the terminator, so the buffer of 32
  // suffices. Two runs within the same second get the same file name.
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S_", &local);
  const CString target = folder + CString::FromUtf8(stamp) + u"SDIActiveBar.tb2";
  CString message;
  if (app->m_cmdLine.m_updateIcons) {
    UpdateIconsOfAllTools(bar);
    message = CString::Formatted(u"Layout with updated icons saved to %s.", static_cast<LPCTSTR>(target));
  }
  if (app->m_cmdLine.m_refreshCat) {
    RefreshActbarCategories(&bar, TRUE);
    SetCategoryRefreshed(TRUE, &bar);
    // With both switches given, one file holds both changes and this message replaces the one
    // about icons.
    message = CString::Formatted(u"Layout with updated categories saved to %s.", static_cast<LPCTSTR>(target));
  }
  BOOL saved = FALSE;
  try {
    bar.SaveLayout(u"", target, 1);
    // The file must exist as well; a save that merely raised no exception does not count.
    saved = FileExists(target);
  } catch (const COleException& e) {
    TRACE(u"CMainFrame::CheckStartupActions, saving %s FAILED (0x%08x)\n", static_cast<LPCTSTR>(target),
          static_cast<unsigned>(e.m_sc));
  }
  bar.DestroyWindow();
  // A layout that could not be written is not reported as saved.
  if (saved) {
    app->m_maintenance.done = TRUE;
    DoMessageBox(message, MB_ICONINFORMATION);
  } else {
    DoMessageBoxId(kLayoutSaveFailedText, MB_ICONERROR);
  }
  return TRUE;
}

// ---- version dialog ----

BOOL CMainFrame::ShowStartupSplashDlg() {
  TRACE(u"CMainFrame::ShowStartupSplashDlg(...)\n");
  CCorvaneApp* app = App();
  if (!app) return FALSE;
  CSplashDlg& splash = app->GetSplashDlg();
  CString controlPanel, console, revision;
  app->GetSysInfoValues(controlPanel, console, splash.m_product, revision, splash.m_packageStatus,
                        splash.m_releaseDate, splash.m_majorRelease, splash.m_minorRelease, splash.m_patchLevel);
  splash.m_appLogoFile = m_filePathGen.GetAppDialogLogoFile();
  splash.m_defaultLogoFile = m_filePathGen.GetDialogLogoFile();
  // The switch is tested last, so the dialog object is filled even when it is not shown. TRUE
  // means that it was shown.
  if (!app->m_cmdLine.m_version) return FALSE;
  splash.DoModal();
  return TRUE;
}

// ---- the restructured layout ----

BOOL CMainFrame::AskLayoutUpdateQuestion(BOOL layoutLoaded) {
  if (!IsUserLoggedIn() || !layoutLoaded || GetLayoutUpdateMsgDone()) return FALSE;
  BOOL reset = FALSE;
  if (DoMessageBoxId(kLayoutUpdateQuestion, MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    // Repaints the frame at once, before the reset starts, instead of waiting for the next paint
    // message.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ResetLayoutAfterQuestion();
    reset = TRUE;
  }
  // Set after either answer, so a No also stops the question from coming back. The result is TRUE
  // only after a reset.
  SetLayoutUpdateMsgDone();
  return reset;
}
