// CMainFrame: the start-up paths. The start-up sequence has made the frame, its bar, the view and the
// process display control, then posted one of five start-up messages; its handler finishes the start on
// the UI thread: the list view slots, the outside objects and the controls, the start display or view, the
// connection check, the login dialog or the login with a handed-over session. The session mutex the
// start-up sequence took is released on every way out, the failure path included (before the exit). Also
// the receiver's side of a display handed over by the distribution-management product, which logs in with
// a handed-over session as well.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "app/InstanceHandOverDriver.h"
#include "app/SplashDlg.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/ViewHistoryTools.h"
#include "services/LoginHandlerState.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowLife.h"
#include "protocol/BarIds.h"
#include "view/CorvaneView.h"

#include <QDateTime>

namespace {

constexpr UINT kInitializationFailedText = 186;
constexpr UINT kNotFoundText = 318;
constexpr UINT kCannotOpenFileText = 314;
constexpr LONG kWorldCoordinates = 119;
constexpr int kSplashEndResult = 5;

const char16_t* const kCreationStepNames[] = {
    u"CreateViews",         u"CreateTORMANCommunication", u"CreateListsControls", u"CreateTrendsControl",
    u"CreateMeasReportsControl", u"CreateEABListComm",    u"CreateCommonPrint",   u"CreateCommObjects",
    u"CreateOPCHandler",    u"CreateColorSettingTool"};

// The login handler's own login; null for a state that has none.
ISystemLogin* LoginHandlerOf(CCorvaneApp& app) { return dynamic_cast<ISystemLogin*>(app.m_loginHandler); }

void Wipe(CString& text) {
  platform::text::SecureWipe(text.qstr());
  text.Empty();
}

// A login handed over with its password is a start's command-line login (the deposit a logged-in window
// leaves never holds the password): its user, application and role are hidden in this trace as that start
// hid them in its own.
void HideHandedOverLogin(const CString (&texts)[6]) {
  if (texts[1].IsEmpty()) return;
  for (const int i : {0, 2, 3}) platform::HideInTrace(texts[i].qstr());
}

}  // namespace

// ---- the common part

BOOL CMainFrame::RunStartupCreationStep(CCorvaneApp& app, int step) {
  if (m_startupCreationStep) return m_startupCreationStep(step);
  switch (step) {
    case 1: return app.CreateViews(CCorvaneApp::kCreateListViews);
    case 2: return SUCCEEDED(app.CreateTORMANCommunication());
    case 3: return app.CreateListsControls();
    case 4: return app.CreateTrendsControl();
    case 5: return app.CreateMeasReportsControl();
    case 6: return app.CreateEABListComm();
    case 7: return app.CreateCommonPrint();
    case 8: return app.CreateCommObjects();
    case 9: return SUCCEEDED(app.CreateOPCHandler());
    case 10: return SUCCEEDED(app.CreateColorSettingTool());
    default: return FALSE;
  }
}

int CMainFrame::CommonPartForStartup(int& connectionChecked, int& connectionAvailable) {
  TRACE(u"CMainFrame::CommonPartForStartup()\n");
  connectionChecked = 0;
  connectionAvailable = 0;
  CCorvaneApp* app = App();
  if (app == nullptr) return 0;
  for (int step = 1; step <= 10; ++step) {
    BOOL done = FALSE;
    try {
      done = RunStartupCreationStep(*app, step);
    } catch (const COleDispatchException&) {
      done = FALSE;
    } catch (const COleException&) {
      done = FALSE;
    }
    if (!done) {
      TRACE(u"CMainFrame::CommonPartForStartup, %s() FAILED\n", kCreationStepNames[step - 1]);
      return 0;
    }
  }
  std::vector<HWND> views;
  for (CView* view : app->m_views) views.push_back(view ? view->GetSafeHwnd() : nullptr);
  m_gesturesHandler.InitializeGestures(GetSafeHwnd(), views);
  app->SetCorvaneLangs(CString());
  SetBusbarColoringStuffFromIni();
  const CCmdLine& cmdLine = app->m_cmdLine;
  const BOOL geometryGiven = cmdLine.HasDisplayGeometry();
  int startViewKind = 0;
  ChooseStartDisplayAtStartup(*app, connectionChecked, connectionAvailable, startViewKind);
  if (CCorvaneView* view = app->GetCorvaneView()) view->NewFileLoadedNoteMarkerActions(TRUE, TRUE, TRUE);
  LoadAutoZoomingVals(0, 0);
  // A window geometry from the command line wins over a full-screen layout, unless the start logs in on
  // another program's behalf.
  const BOOL completeLogin = cmdLine.m_login && cmdLine.HasCompleteLoginValues();
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  if (geometryGiven && !cmdLine.m_setLogin && !cmdLine.m_loginOnce && !cmdLine.m_lumen && !completeLogin &&
      !fullScreen.IsEmpty() && fullScreen.GetChecked()) {
    SetToolChecked(fullScreen, FALSE);
  }
  if (cmdLine.m_noResize) ModifyStyle(WS_THICKFRAME, 0);
  CSplashDlg& splash = app->GetSplashDlg();
  if (splash.GetSafeHwnd() && splash.IsWindowVisible()) splash.EndDialog(kSplashEndResult);
  return 1;
}

// The start display: the command line's wins over the settings' "StartupPicture" ("NONE" is none).
void CMainFrame::ChooseStartDisplayAtStartup(CCorvaneApp& app, int& connectionChecked, int& connectionAvailable,
                                             int& startViewKind) {
  const CCmdLine& cmdLine = app.m_cmdLine;
  const BOOL geometryGiven = cmdLine.HasDisplayGeometry();
  CString given;
  CString defined;
  GetIniFileHandling().StartupPictureGivenOrDefinedInIniFile(given, defined);
  if (defined.CompareNoCase(u"NONE") == 0) defined.Empty();
  const BOOL fromCommandLine = !given.IsEmpty();
  const CString start = fromCommandLine ? given : defined;
  startViewKind = 0;
  if (start.IsEmpty()) {
    if (!geometryGiven) ApplyFullScreenCheckMark();
    return;
  }
  int kind = -1;
  int variant = -1;
  app.CheckIfOneOfTheListViews(start, kind, variant);
  const BOOL listView = kind >= 1;
  if (!listView && !geometryGiven) ApplyFullScreenCheckMark();
  if (ISystemLogin* handler = LoginHandlerOf(app)) {
    int connected = 0;
    int loggedIn = 0;
    handler->CheckConnectionExists(&connected, &loggedIn, FALSE);
    connectionChecked = 1;
    if (connected) {
      connectionAvailable = 1;
      if (!listView && fromCommandLine && !cmdLine.m_lumen && !cmdLine.m_loginOnce) {
        // Opened once the user has logged in.
        m_sPendingStartDisplay = start;
      } else if (!listView && !fromCommandLine && !cmdLine.m_loginOnce) {
        CString file = start;
        if (!CCorvaneApp::DisplayFileExists(file)) {
          const CString resolved = GetCommonUtils().DoThePictInstStuff(file, TRUE);
          if (!resolved.IsEmpty()) file = resolved;
        }
        if (app.GetLoadedViewFile() != file) OpenDocumentFileHelper(file, 1, 0, 1, 1);
      }
    } else {
      // Without the base system the default start display is shown and there is nothing to go back to.
      const CString fallback = GetIniFileHandling().SetDefaultStartingPictureName();
      if (app.GetLoadedViewFile() != fallback) OpenDocumentFileHelper(fallback, 1, 0, 1, 1);
      CViewHistoryTools(this).EnableBackTools(FALSE);
    }
  }
  if (listView) {
    startViewKind = kind;
    m_iPendingStartViewKind = kind;
  }
}

void CMainFrame::ApplyFullScreenCheckMark() {
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  if (fullScreen.IsEmpty()) return;
  try {
    if (fullScreen.GetChecked()) OnViewFullScreenOn();
    else OnViewFullScreenOffHelper(TRUE);
  } catch (const COleDispatchException&) {
    TRACE(u"CMainFrame::ApplyFullScreenCheckMark FAILED\n");
  }
}

void CMainFrame::SetToolChecked(CActBarTool& tool, BOOL checked) {
  if (tool.IsEmpty()) return;
  try {
    tool.InvokeHelper(barctl::kToolChecked, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, checked);
  } catch (const COleDispatchException&) {
    TRACE(u"CMainFrame::SetToolChecked FAILED\n");
  }
}

void CMainFrame::InitializationFailedExit() {
  TRACE(u"CMainFrame::InitializationFailedExit()\n");
  DoMessageBoxId(kInitializationFailedText, MB_ICONSTOP);
  MakeApplicationWindowExit(FALSE, FALSE);
}

// ---- the five start-up messages

void CMainFrame::ShowLoginDialogAfterStartup(int connectionChecked, int connectionAvailable) {
  if (!connectionChecked) ShowTheLoginDialog(FALSE, FALSE, FALSE, TRUE);
  else if (connectionAvailable) ShowTheLoginDialog(TRUE, TRUE, FALSE, TRUE);
}

BOOL CMainFrame::CommonPartOrExit(int& connectionChecked, int& connectionAvailable) {
  if (CommonPartForStartup(connectionChecked, connectionAvailable)) return TRUE;
  if (CCorvaneApp* app = App()) app->ReleaseSessionMutex();
  InitializationFailedExit();
  return FALSE;
}

LRESULT CMainFrame::CreateControlsWithLoginDlg(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CreateControlsWithLoginDlg()\n");
  CCorvaneApp* app = App();
  int checked = 0;
  int available = 0;
  if (!CommonPartOrExit(checked, available)) return 1;
  ShowLoginDialogAfterStartup(checked, available);
  if (app) app->ReleaseSessionMutex();
  return 1;
}

LRESULT CMainFrame::CreateControlsWithoutStartupIniCmdListView(WPARAM wParam, LPARAM lParam) {
  TRACE(u"CMainFrame::CreateControlsWithoutStartupIniCmdListView()\n");
  return CreateControlsWithLoginDlg(wParam, lParam);
}

LRESULT CMainFrame::CreateControlsWithStartupIniAndLoginDlg(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CreateControlsWithStartupIniAndLoginDlg()\n");
  CCorvaneApp* app = App();
  int checked = 0;
  int available = 0;
  if (!CommonPartOrExit(checked, available)) return 1;
  if (checked && available) SetStartupViewFromIniFile();
  ShowLoginDialogAfterStartup(checked, available);
  if (app) app->ReleaseSessionMutex();
  return 1;
}

LRESULT CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CreateControlsWithoutStartupIniAndLoginDlg()\n");
  CCorvaneApp* app = App();
  int checked = 0;
  int available = 0;
  if (!CommonPartOrExit(checked, available)) return 1;
  if (!checked && app) {
    if (ISystemLogin* handler = LoginHandlerOf(*app)) {
      int connected = 0;
      int loggedIn = 0;
      handler->CheckConnectionExists(&connected, &loggedIn, FALSE);
    }
  }
  if (app) app->ReleaseSessionMutex();
  return 1;
}

LRESULT CMainFrame::CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce()\n");
  CCorvaneApp* app = App();
  int checked = 0;
  int available = 0;
  if (!CommonPartOrExit(checked, available)) return 1;
  if (app == nullptr) return 1;
  ISystemLogin* handler = LoginHandlerOf(*app);
  if (checked && !available) {
    app->ReleaseSessionMutex();
    return 1;
  }
  if (!checked && handler) {
    int connected = 0;
    int loggedIn = 0;
    handler->CheckConnectionExists(&connected, &loggedIn, FALSE);
    if (!connected) {
      app->ReleaseSessionMutex();
      return 1;
    }
  }
  if (handler && app->m_instanceHandler) {
    LoginOnceWithHandedOverSession(*app, checked);
    return 1;
  }
  app->ReleaseSessionMutex();
  ArmDelayedStartDisplay();
  return 1;
}

// Logs in with the session another instance deposited for this one, then schedules the start display.
// Every way out releases the session mutex; a failed login schedules nothing.
void CMainFrame::LoginOnceWithHandedOverSession(CCorvaneApp& app, int connectionChecked) {
  ISystemLogin& handler = *LoginHandlerOf(app);
  CString texts[6];
  // Only a deposit made for this instance's own id is taken; without -instanceid there is none.
  if (!app.m_cmdLine.m_instanceIdGiven ||
      FAILED(CInstanceHandOverDriver(app.m_instanceHandler).GetSessionInfoWithRole(CCorvaneApp::GetInstanceId(),
                                                                                    texts))) {
    TRACE(u"CMainFrame::CreateControlsWithoutStartupIniAndLoginDlgWithLoginOnce, GetSessionInfoWithRole FAILED!\n");
  }
  HideHandedOverLogin(texts);
  CString& user = texts[0];
  CString& password = texts[1];
  const CString& application = texts[2];
  const CString& role = texts[3];
  const CString& handedDisplay = texts[4];
  if (user.IsEmpty() || application.IsEmpty()) {
    Wipe(password);
    ShowLoginDialogAfterStartup(connectionChecked, connectionChecked);
    app.ReleaseSessionMutex();
    return;
  }
  if (!app.IsUserLoggedIn()) {
    // The command line's start display is read before the login: the settings the login applies take it
    // as used and empty it.
    CString startDisplay = app.m_cmdLine.GetStartDisplay();
    CString startDisplayArgument = app.m_cmdLine.GetStartDisplayArgument();
    if (!startDisplay.IsEmpty() || !handedDisplay.IsEmpty()) app.m_loginHandler->m_startDisplayGiven = TRUE;
    app.m_currentView = CCorvaneApp::kProcessDisplaySlot;
    int communication = 0;
    const HRESULT result = handler.LoginToSystem(application, user, password, role, &communication, TRUE, FALSE,
                                                 TRUE, ISystemLogin::kUserLogin);
    // The handed-over password is not kept once the login has used it.
    Wipe(password);
    if (!communication) {
      CommunicationNotAvailableHelper();
      app.ReleaseSessionMutex();
      return;
    }
    if (FAILED(result)) {
      app.ReleaseSessionMutex();
      return;
    }
    TakeDepositedStartDisplay(app, handedDisplay, texts[5], startDisplay, startDisplayArgument);
    OpenLoginOnceTarget(app, startDisplay, startDisplayArgument);
  }
  Wipe(password);
  app.ReleaseSessionMutex();
  ArmDelayedStartDisplay();
}

// A start display or list preconfiguration that stood in the start's login range is not on this instance's
// command line (CCmdLineArgs::NewInstanceParameters) but in the deposit alone: taken from there, and hidden
// in the trace as the start hid it. A display file that is not found is dropped without a box, as one on the
// command line is.
void CMainFrame::TakeDepositedStartDisplay(CCorvaneApp& app, const CString& handedDisplay,
                                           const CString& handedArgument, CString& startDisplay,
                                           CString& startDisplayArgument) {
  if (startDisplay.IsEmpty() && !handedDisplay.IsEmpty()) {
    platform::HideInTrace(handedDisplay.qstr());
    platform::HideInTrace(handedArgument.qstr());
    int kind = -1;
    int variant = -1;
    app.CheckIfOneOfTheListViews(handedDisplay, kind, variant);
    if (kind < 1 && !CCorvaneApp::DisplayFileExists(handedDisplay) &&
        !CCorvaneApp::DisplayFileExists(GetCommonUtils().DoThePictInstStuff(handedDisplay, TRUE))) {
      return;
    }
    startDisplay = handedDisplay;
    startDisplayArgument = handedArgument;
  } else if (startDisplayArgument.IsEmpty() && !handedArgument.IsEmpty() &&
             startDisplay.CompareNoCase(handedDisplay) == 0) {
    platform::HideInTrace(handedArgument.qstr());
    startDisplayArgument = handedArgument;
  }
}

// The saved session's view, else the start display of the command line (read before the login): a list view
// is switched to at once, a display already shown is only zoomed, any other display becomes the delayed start
// display. A target leaves no other delayed start display (the user's, remembered by the login) to be opened
// over it.
BOOL CMainFrame::OpenLoginOnceTarget(CCorvaneApp& app, const CString& startDisplay,
                                     const CString& startDisplayArgument) {
  CString sessionDisplay;
  CString sessionArgument;
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  GetSessionInfo(sessionDisplay, sessionArgument, x1, y1, x2, y2, FALSE, TRUE);
  CString target;
  CString argument;
  if (sessionDisplay.IsEmpty()) {
    target = startDisplay;
    argument = startDisplayArgument;
  } else if (sessionDisplay.CompareNoCase(u"PROCESS_GRAPHICS") == 0) {
    target = sessionArgument;
  } else {
    target = sessionDisplay;
    argument = sessionArgument;
  }
  if (!target.IsEmpty()) {
    m_sDelayedStartDisplay.Empty();
    int kind = -1;
    int variant = -1;
    app.CheckIfOneOfTheListViews(target, kind, variant);
    if (kind >= 1) {
      app.m_currentView = kind;
      if (kind == 1) app.m_alarmListTemplate = variant;
      if (kind == 4) app.m_trendsMode = variant;
      if (kind == 5) app.m_reportsMode = variant;
      SwitchToListView(kind, -1, 0, 0, 1, 1, 1, 1, 1, 0, 1);
      ActivateListOfView(kind);
      if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
      if (!argument.IsEmpty()) HandleListPreconfs(argument, kind, 1, 1, 1, 1, 0);
    } else if (app.GetLoadedViewFile() == target) {
      CCorvaneView* view = app.GetCorvaneView();
      if (x1 != -1 && y1 != -1 && x2 != -1 && y2 != -1) {
        if (view) view->DoTheZooming(x1, y1, x2, y2, kWorldCoordinates, 1);
      } else {
        app.HandleStartupLocateAndZoomArgs();
      }
    } else {
      if (!CCorvaneApp::DisplayFileExists(target)) {
        const CString resolved = GetCommonUtils().DoThePictInstStuff(target, TRUE);
        if (!resolved.IsEmpty() && CCorvaneApp::DisplayFileExists(resolved)) target = resolved;
      }
      m_sDelayedStartDisplay = target;
    }
  }
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  if (DoTheScreenSetting() && !fullScreen.IsEmpty() && fullScreen.GetChecked()) SetToolChecked(fullScreen, FALSE);
  return TRUE;
}

// The start display waits for the start display delay with the window disabled (timer 1560).
void CMainFrame::ArmDelayedStartDisplay() {
  m_iWindowBlocked = 1;
  EnableWindow(FALSE);
  m_iDelayedStartDisplayPending = 1;
  m_iDelayedStartDisplayLoadRetry = 0;
  StartFrameTimer(kDelayedStartDisplayTimerId, static_cast<UINT>(m_iStartupDisplayDelay));
}

LRESULT CMainFrame::OnDelayedStartupDisplay(WPARAM, LPARAM) {
  TRACE(u"CMainFrame::OnDelayedStartupDisplay()\n");
  // The start's first display goes on while a box or question waits (the window takes input again, a close
  // question shows over it); what it has to tell opens only once that box is answered, never inside it.
  const platform::ui::NoticesInTurn notices;
  m_iWindowBlocked = 0;
  EnableWindow(TRUE);
  if (m_sDelayedStartDisplay.IsEmpty()) return 1;
  CCorvaneApp* app = App();
  // The display is opened once: a later wait cursor does not put it off and open it again.
  const CString name = m_sDelayedStartDisplay;
  m_sDelayedStartDisplay.Empty();
  // A display that is shown already counts as opened: the document refuses to load it a second time, which
  // is no missing file.
  const BOOL shown = app && app->GetLoadedViewFile().CompareNoCase(name) == 0;
  if (!shown && !OpenDocumentFileHelper(name, 1, 0, 1, 0)) {
    if (m_iDelayedStartDisplayLoadRetry && IsFrameTimerRunning(kDelayedStartDisplayTimerId)) {
      // The document failed to load it and retries: the name stays for that retry.
      m_sDelayedStartDisplay = name;
      return 1;
    }
    DoMessageBox(
        CString::Formatted(u"%s %s", CString(platform::ShownText(name.qstr())), CNLSResourceLoader::LoadLocalizedString(kNotFoundText)),
        MB_ICONERROR);
    if (app) app->m_cmdLine.m_startDisplay.Empty();
    return 1;
  }
  if (app == nullptr) return 1;
  CString display;
  CString argument;
  LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  GetSessionInfo(display, argument, x1, y1, x2, y2, FALSE, TRUE);
  CCorvaneView* view = app->GetCorvaneView();
  if (x1 == -1 || y1 == -1 || x2 == -1 || y2 == -1) app->HandleStartupLocateAndZoomArgs();
  else if (view) view->DoTheZooming(x1, y1, x2, y2, kWorldCoordinates, 1);
  if (view) view->m_displayOpenedTime = platform::time::ToOleDate(QDateTime::currentDateTime());
  return 1;
}

// ---- the start view of the settings

void CMainFrame::SetStartupViewFromIniFile() {
  TRACE(u"CMainFrame::SetStartupViewFromIniFile()\n");
  CCorvaneApp* app = App();
  if (app == nullptr) return;
  const int kind = app->m_currentView;
  SwitchToListView(kind, -1, 0, 0, 1, 1, 1, 1, 1, 0, 1);
  ActivateListOfView(kind);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

// ---- the distribution-management product's hand-over ----

LRESULT CMainFrame::OnActivateAppForLumen(WPARAM wParam, LPARAM lParam) {
  TRACE(u"CMainFrame::OnActivateAppForLumen()\n");
  CCorvaneApp* app = App();
  if (!app || !app->m_loginHandler || !app->GetInstanceHandler()) return 1;
  // A hand-over that comes while a box of this window waits (one of an earlier hand-over) waits behind it,
  // instead of opening its own inside the box's loop, where the first could not return before it.
  const CWindowLife life(this);
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"hand-over", TRUE, FALSE, [this, life, wParam, lParam] {
        if (life.Alive()) OnActivateAppForLumen(wParam, lParam);
      })) {
    return 1;
  }
  SetForegroundWindow();
  if (!app->m_loginHandler->m_connected) return 1;
  CInstanceHandOverDriver instanceHandler(app->GetInstanceHandler());
  // The handed-over session: the last one deposited with the instance handler, taken once. Nothing handed
  // over (or nothing this window may take) leaves the session as it is; the display is shown all the same.
  CString texts[6];
  const HRESULT hr = instanceHandler.GetSessionInfoWithRole(-1, texts);
  BOOL goOn = TRUE;
  BOOL offer = FALSE;
  if (FAILED(hr)) {
    TRACE(u"CMainFrame::OnActivateAppForLumen, no session handed over (%ld)\n", static_cast<long>(hr));
  } else {
    HideHandedOverLogin(texts);
    goOn = FollowHandedOverLogin(*app, texts[0], texts[1], texts[2], texts[3], offer);
  }
  Wipe(texts[1]);
  if (goOn) {
    CString display;
    if (FAILED(instanceHandler.GetHandOverText(display))) {
      TRACE(u"CMainFrame::OnActivateAppForLumen, GetHandOverText FAILED\n");
    } else if (display.IsEmpty() && !texts[4].IsEmpty()) {
      // A display that stood in the start's login range came with the login, not as the text: hidden here
      // as the start hid it.
      platform::HideInTrace(texts[4].qstr());
      display = texts[5].IsEmpty() ? texts[4] : texts[4] + u" " + texts[5];
      goOn = ShowHandedOverDisplay(*app, display);
    } else if (!display.IsEmpty()) {
      goOn = ShowHandedOverDisplay(*app, display);
    }
    // Offered over the display it came with, so that the dialog is in front; once the offered login is
    // confirmed, that display is shown again in place of the user's start display.
    if (goOn && offer) ShowLoginDialogForHandOver(texts[0], texts[2], texts[3], display);
  }
  for (CString& text : texts) Wipe(text);
  return 1;
}

// The session after a hand-over. It never ends the session: a hand-over without a complete login changes
// nothing, and a session is replaced only by a login the base system has confirmed. A login handed over
// without its password (the last login another window deposited) is offered in the login dialog, filled with
// its user and application (`offer` set: the caller shows it). FALSE when the handler ends here (no connection,
// a failed login).
BOOL CMainFrame::FollowHandedOverLogin(CCorvaneApp& app, const CString& user, CString& password,
                                       const CString& application, const CString& role, BOOL& offer) {
  offer = FALSE;
  ISystemLogin* handler = LoginHandlerOf(app);
  if (!handler) return TRUE;
  if (user.IsEmpty() || application.IsEmpty()) return TRUE;
  CLoginHandlerState& state = *app.m_loginHandler;
  const BOOL loggedIn = app.IsUserLoggedIn();
  if (loggedIn) {
    CString handedUser(user);
    handedUser.MakeUpper();
    CString handedApplication(application);
    handedApplication.MakeUpper();
    CString communicationUser;
    state.GetSessionUserName(app.m_communication, communicationUser);
    communicationUser.MakeUpper();
    CString sessionUser;
    handler->GetSessionUserName(sessionUser);
    sessionUser.MakeUpper();
    CString loggedInApplication(state.m_appName);
    loggedInApplication.MakeUpper();
    if (handedUser == communicationUser ||
        (handedUser == sessionUser && handedApplication == loggedInApplication)) {
      return TRUE;
    }
  }
  if (password.IsEmpty()) {
    offer = TRUE;
    return TRUE;
  }
  if (loggedIn) {
    if (!handler->CheckLoginBeforeReplacing(application, user, password)) {
      Wipe(password);
      return FALSE;
    }
    state.LogoutCleaning(FALSE, FALSE, FALSE);
  }
  return LoginForHandOver(app, user, password, application, role);
}

BOOL CMainFrame::LoginForHandOver(CCorvaneApp& app, const CString& user, CString& password,
                                  const CString& application, const CString& role) {
  ISystemLogin& handler = *LoginHandlerOf(app);
  app.m_loginHandler->m_externalLogin = TRUE;
  int communication = 0;
  // The role handed over with the login, when it names one; else the user picks among several.
  const HRESULT result = handler.LoginToSystem(application, user, password, role, &communication, FALSE, TRUE, TRUE,
                                               ISystemLogin::kUserLogin);
  // The handed-over password is not kept once the login has used it.
  Wipe(password);
  if (!communication) {
    CommunicationNotAvailableHelper();
    return FALSE;
  }
  return SUCCEEDED(result);
}

// The login the dialog offered with a hand-over completes that hand-over: the receiver shows what it was
// handed, not the start display the login's settings chose for the user.
void CMainFrame::ShowDisplayOfOfferedLogin(const CString& text) {
  CCorvaneApp* app = App();
  if (!app || text.IsEmpty()) return;
  TRACE(u"CMainFrame::ShowDisplayOfOfferedLogin, %s\n", static_cast<LPCTSTR>(text));
  m_sDelayedStartDisplay.Empty();
  (void)ShowHandedOverDisplay(*app, text);
}

// A display file is opened (with the zoom rectangle handed over with it, else the command line's locate and
// zoom arguments); any other name is a list view.
BOOL CMainFrame::ShowHandedOverDisplay(CCorvaneApp& app, const CString& text) {
  // The box below runs a loop: this window may have ended when it returns.
  const CWindowLife life(this);
  int position = -1;
  if (CCorvaneApp::CheckVOrSDSuffixesFound(text, position)) {
    const int suffixLength = text.Mid(position, 3).CompareNoCase(u".sd") == 0 ? 3 : 2;
    CString name = text.Left(position + suffixLength).Trim();
    if (name.Left(1) == u"\"") name = name.Mid(1);
    CString zoom = text.Mid(position + suffixLength).Trim();
    if (zoom.Left(1) == u"\"") zoom = zoom.Mid(1).Trim();
    if (!CCorvaneApp::DisplayFileExists(name)) {
      const CString resolved = GetCommonUtils().DoThePictInstStuff(name, TRUE);
      if (!resolved.IsEmpty() && CCorvaneApp::DisplayFileExists(resolved)) name = resolved;
    }
    // A display that is shown already counts as opened: the document only resets its zoom, and the zoom
    // handed over with it still applies (the receiver shows what it was handed, also after a login).
    const BOOL shown = app.GetLoadedViewFile().CompareNoCase(name) == 0;
    if (!CCorvaneApp::DisplayFileExists(name)) {
      DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kCannotOpenFileText) + u" " + CString(platform::ShownText(name.qstr())),
                   MB_ICONERROR);
      if (!life.Alive()) {
        TRACE(u"CMainFrame::ShowHandedOverDisplay, the window ended while its box waited: nothing more is done "
              u"in it\n");
        return FALSE;
      }
    } else if (OpenDocumentFileHelper(name, 1, 0, 1, 1) || shown) {
      if (zoom.IsEmpty()) {
        app.HandleStartupLocateAndZoomArgs();
      } else {
        HandleListAndPicLLURArgs(zoom, 0);
      }
    }
  } else if (!KeepHandedListForLogin(app, text)) {
    HandleListAndPicLLURArgs(text, 0);
  }
  if (!life.Alive()) {
    TRACE(u"CMainFrame::ShowHandedOverDisplay, the window ended while the display opened: nothing more is done "
          u"in it\n");
    return FALSE;
  }
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  if (DoTheScreenSetting() && !fullScreen.IsEmpty() && fullScreen.GetChecked()) SetToolChecked(fullScreen, FALSE);
  return TRUE;
}

// A window without a logged-in user shows no list data. A list (with its preconfiguration) handed over then
// becomes the pending start display, which the settings of the next login open, as a start that names a list
// waits for the login.
BOOL CMainFrame::KeepHandedListForLogin(CCorvaneApp& app, const CString& text) {
  if (app.IsUserLoggedIn()) return FALSE;
  CString first;
  CString rest;
  SplitProgramAndArguments(text, first, rest);
  int kind = -1;
  int variant = -1;
  app.CheckIfOneOfTheListViews(first, kind, variant);
  if (kind < 1) return FALSE;
  TRACE(u"CMainFrame::KeepHandedListForLogin, %s is opened after the login\n", text);
  m_sPendingStartDisplay = text;
  return TRUE;
}
