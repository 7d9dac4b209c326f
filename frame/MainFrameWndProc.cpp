// CMainFrame: the window procedure. Registered messages of other instances and outside components, the
// private codes without a map entry, colour changes, the end of a move, the cursor, close requests,
// activation and application commands, the wait cursor, the pass-on of registered messages to the owned
// windows and the idle detection, in that order of tests.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "controls/ActBarTool.h"
#include "controls/DVView.h"
#include "protocol/CommandIds.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/DisplayShortcuts.h"
#include "app/InstanceNoticeDriver.h"
#include "platform/com/DispatchByName.h"
#include "platform/ipc/Ipc.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/WindowLife.h"
#include "platform/ui/MessageTexts.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "protocol/WindowMessages.h"
#include "view/CorvaneView.h"
#include "view/SearchProcessGraphics.h"

using platform::com::TryInvokeByName;

namespace {

constexpr UINT kActivateForLumenMsg = wm::kActivateAppForLumen;
constexpr UINT kProductNameText = 127;
constexpr UINT kFullScreenRefusedText = 1040;
constexpr UINT kEndSessionText = 62402;
constexpr UINT kEndWithToolSessionsText = 62461;
constexpr int kMaxTitleLength = 520;

BOOL IsRegisteredMessage(UINT message) { return message >= 0xC000 && message <= 0xFFFF; }

HWND MainWindowOf(const CCorvaneApp& app) { return app.m_pMainWnd ? app.m_pMainWnd->GetSafeHwnd() : nullptr; }

// A login handler is there and neither logs in nor out.
BOOL IsLoginHandlerIdle(const CCorvaneApp& app) {
  const CLoginHandlerState* handler = app.m_loginHandler;
  return handler && !handler->m_loginInProgress && !handler->m_logoutInProgress;
}

void Broadcast(UINT message, HWND window, LPARAM lParam) {
  if (IsRegisteredMessage(message)) ::PostMessage(HWND_BROADCAST, message, reinterpret_cast<WPARAM>(window), lParam);
}

CString ProductName() {
  const CString name = CNLSResourceLoader::LoadLocalizedString(kProductNameText);
  return name.IsEmpty() ? CString(u"Skylet") : name;
}

struct OwnedWindowsCall {
  HWND frame;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  CString productName;
};

// Posts the message on to a top-level window the frame owns whose title holds the product name.
BOOL PostToOwnedWindow(HWND window, LPARAM lParam) {
  const auto* call = reinterpret_cast<const OwnedWindowsCall*>(lParam);
  // The owner first: it is known here at once, a title of another process's window is not (and such a
  // window is never owned by this frame).
  const HWND owner = platform::HandleFromValue(
      static_cast<std::uint32_t>(::GetWindowLongPtr(window, GWL_HWNDPARENT)));
  if (owner != call->frame) return TRUE;
  TCHAR title[kMaxTitleLength + 1] = {};
  ::GetWindowText(window, title, kMaxTitleLength);
  if (CString(title).Find(call->productName) >= 0) ::PostMessage(window, call->message, call->wParam, call->lParam);
  return TRUE;
}

}  // namespace

CCorvaneApp* CMainFrame::App() { return dynamic_cast<CCorvaneApp*>(AfxGetApp()); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CCorvaneApp* app = App();
  LRESULT result = 0;
  if (app && HandleRunningAppMessages(*app, message, wParam, lParam)) {
    KeepWaitCursor(app);
    return 1;
  }
  HandleWindowMessage(app, message, wParam, lParam, result);
  KeepWaitCursor(app);
  if (app && HandleInstanceMessages(*app, message, wParam, lParam)) return 1;
  if (message == kLogoutEventExitMsg) return OnLogoutEventExit(lParam);
  if (HandlePrivateMessage(app, message, wParam, lParam, result)) {
    RunIdleDetection(app, message);
    CFrameWnd::WindowProc(message, wParam, lParam);
    return result;
  }
  if (app && HandleBaseSystemMessages(*app, message, wParam, lParam, result)) return result;
  if (HandleCloseActivateCommand(app, message, wParam, lParam, result)) return result;
  if (IsRegisteredMessage(message)) PassOnToOwnedWindows(message, wParam, lParam);
  RunIdleDetection(app, message);
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::MessageOpensBox(UINT message, WPARAM wParam, LPARAM) const {
  switch (message) {
    case wm::kShowMessageBox:
    case wm::kVersionNotice:
    case wm::kAorRequestAnswered:
    case wm::kComboPicChange:  // a display that cannot be opened says so
    case wm::kCustCmdManage:
    case wm::kCustCmdEdit:
    case wm::kCustCmdRemove:
    case wm::kCustCmdCreateNew:
    case wm::kCustCmdConfigureMenuAccess:
    case wm::kCustCmdConfigurePgListViewAccess:
    case wm::kCustCmdRemoveMenuAccess:
    case wm::kCustCmdRemovePgListViewAccess:
    case wm::kCustCmdConfigMenuAccessGroupLevel:
    case wm::kCustCmdRemoveMenuAccessGroupLevel:
    case wm::kCustCmdView:
      return TRUE;
    case WM_COMMAND:
      return LOWORD(wParam) == cmd::kOpenColorSettingTool;
    default:
      break;
  }
  // Other instances' and the display engine's: a changed display's question, the display rules' notice.
  const CCorvaneApp* app = App();
  return app && IsRegisteredMessage(message) &&
         (message == app->m_uRulesInDisplayObjectMsg || message == app->m_uProcessDisplaySavedMsg);
}

LRESULT CMainFrame::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CCorvaneApp* app = App();
  const BOOL loggedIn = app && app->IsUserLoggedIn();
  if (message == WM_GESTURE && loggedIn && ProcessGestureMessage(wParam, lParam)) return 1;
  if (message == WM_GESTURENOTIFY && loggedIn) EnableSingleFingerPan();
  return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

// ---- messages of the running application ----

BOOL CMainFrame::HandleRunningAppMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsRegisteredMessage(message)) return FALSE;
  const HWND mainWindow = MainWindowOf(app);
  if (message == app.m_uProcessDisplaySavedMsg) {
    if (app.m_currentView != 0) return FALSE;
    app.CheckPDModifiedTime(TRUE);
    return TRUE;
  }
  if (message == app.m_uNoteMarkersChangedMsg) {
    OnNoteMarkersChanged(app, wParam);
    return TRUE;
  }
  if (message == app.m_uOptSettingsChangedMsg) {
    if (!mainWindow || reinterpret_cast<HWND>(wParam) != mainWindow) return FALSE;
    DoIniStuffOptionsCallback();
    return TRUE;
  }
  if (message == app.m_uCSToolColorsChangedMsg) {
    OnColorsChanged(app, wParam, lParam);
    return TRUE;
  }
  if (message == app.m_uOpenCSTMsg) {
    if (!mainWindow || reinterpret_cast<HWND>(wParam) != mainWindow) return FALSE;
    PostMessage(WM_COMMAND, cmd::kOpenColorSettingTool, 0);
    return TRUE;
  }
  return FALSE;
}

void CMainFrame::OnNoteMarkersChanged(CCorvaneApp& app, WPARAM key) {
  if (!app.m_loginHandler || app.m_loginHandler->m_logoutInProgress) return;
  const LONG messageKey = static_cast<LONG>(key);
  const LONG ownKey = CCorvaneApp::GetInstanceId() - 1;
  TRACE(u"CMainFrame::WindowProc (GetNoteMarkersChangedMsgID), lMsgKey=%ld, lCurrentKey=%ld", messageKey, ownKey);
  if (messageKey == ownKey) return;
  std::vector<CString> texts;
  if (!ReadKeyedNotice(app, messageKey, texts, nullptr) || texts.empty()) return;
  TRACE(u"CMainFrame::WindowProc (GetNoteMarkersChangedMsgID), ID=%ld, Value=%s\n", messageKey, texts.front());
  if (CCorvaneView* view = app.GetCorvaneView()) view->UpdateNoteMarkerObjectsOnTheView(texts.front());
}

void CMainFrame::OnColorsChanged(CCorvaneApp& app, WPARAM sender, LPARAM appNumber) {
  const HWND mainWindow = MainWindowOf(app);
  if (!mainWindow || !app.IsUserLoggedIn() || appNumber != app.GetLoggedInApplicationNumber()) return;
  const HWND from = reinterpret_cast<HWND>(sender);
  if (from == nullptr || from != mainWindow) {
    if (app.CheckCSChanged()) app.InitializeCST();
    app.SendCSTColorValues(1);
  }
  app.ReloadTheTormanClutFile(CString(), TRUE);
  SetColorValuesToVKEPL(0, 0, 0);
}

// ---- colours, end of a move, cursor, wait cursor ----

BOOL CMainFrame::HandleWindowMessage(CCorvaneApp* app, UINT message, WPARAM, LPARAM, LRESULT&) {
  if (message == WM_SYSCOLORCHANGE) {
    SetActBarColors();
    SetColorValuesToVKEPL(1, 1, 1);
    return TRUE;
  }
  if (message == WM_EXITSIZEMOVE) {
    if (m_iWindowPosAdapted) return FALSE;
    const BOOL noMove = app && app->m_cmdLine.m_noMove;
    if (!(m_windowMoving && noMove)) ReportWindowChanged(1);
    if (app && app->GetCorvaneView()) SetupViewScrollbars();
    m_windowMoving = 0;
    return TRUE;
  }
  if (message == WM_SETCURSOR && m_iDelayedStartDisplayPending && !m_sDelayedStartDisplay.IsEmpty()) {
    // A pending start display waits while the program is busy: while the wait cursor shows, its load is put
    // off again.
    if (!m_waitCursorRequest && !IsWaitCursorShown()) return FALSE;
    ArmDelayedStartDisplay();
    return TRUE;
  }
  return FALSE;
}

void CMainFrame::BeginWaitCursorRequest() {
  m_waitCursorRequest = 1;
  m_waitCursorRestored = 0;
}

void CMainFrame::EndWaitCursorRequest() { m_waitCursorRequest = 0; }

void CMainFrame::KeepWaitCursor(CCorvaneApp*) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // One wait-cursor request counts once, however many messages pass while it is set, so that its end
  // restores the cursor.
  if (m_waitCursorRequest == 1) {
    if (!m_waitCursorCounted) app->DoWaitCursor(1);
    m_waitCursorCounted = 1;
    return;
  }
  if (m_waitCursorRestored) return;
  if (m_waitCursorCounted) app->DoWaitCursor(-1);
  m_waitCursorCounted = 0;
  m_waitCursorRestored = 1;
}

// ---- window name, user input, trace and notice switches, display shortcuts ----

BOOL CMainFrame::HandleInstanceMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsRegisteredMessage(message)) return FALSE;
  if (message == app.m_uSkylWindowNameMsg) {
    if (app.m_cmdLine.GetWindowName().IsEmpty()) return FALSE;
    OnSkylWindowName(app, wParam);
    return TRUE;
  }
  if (message == app.m_uSkylUserInputMsg) {
    OnSkylUserInput(app, wParam);
    return TRUE;
  }
  if (message == app.m_uInstanceRecordsRenewedMsg || message == app.m_uWindowNameAskedMsg) {
    // The shared records were damaged from outside and started anew, or a start asks whether a window holds
    // the name it looks for: this window writes its name back (or learns that another window holds it now).
    if (app.m_windowNameRegistered && app.RegisterWindowName()) TakeNamedHandOvers(app);
    return TRUE;
  }
  if (message == app.m_uSkylDebugOrNoTraceProcessMsg) {
    OnTraceSwitch(app, wParam, lParam);
    return TRUE;
  }
  if (message == app.m_uSkylNotifyProcessMsg) {
    if (static_cast<DWORD>(wParam) == CCorvaneApp::GetProcessId()) app.m_cmdLine.m_notify = !app.m_cmdLine.m_notify;
    return TRUE;
  }
  if (message == app.m_uRefreshDisplayShortcutsMsg) {
    if (wParam != 0) m_displayShortcuts->HandleMessage(CDisplayShortcuts::RefreshMessage(), wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

void CMainFrame::OnSkylWindowName(CCorvaneApp& app, WPARAM instanceId) {
  const LONG ownId = CCorvaneApp::GetInstanceId();
  TRACE(u"CMainFrame::WindowProc (GetWindowNameMsgID), lMsgInstanceID=%ld, lCurrentInstanceID=%ld",
        static_cast<LONG>(instanceId), ownId);
  if (static_cast<LONG>(instanceId) != ownId || !app.GetInstanceHandler()) return;
  // Taken at once, also while a box waits, so that each start that handed one over learns it was taken; shown
  // in the order they came, one per turn of the loop, after the box's answer (OnActivateAppForLumen says why
  // they wait).
  TakeNamedHandOvers(app);
  ShowNamedHandOvers(app);
}

void CMainFrame::TakeNamedHandOvers(CCorvaneApp& app) {
  if (!app.GetInstanceHandler()) return;
  std::vector<CInstanceNoticeDriver::HandedOver> taken;
  try {
    taken = CInstanceNoticeDriver(app.GetInstanceHandler())
                .TakeWindowNameHandOvers(app.m_cmdLine.GetWindowName(), CCorvaneApp::GetInstanceId(),
                                         static_cast<LONG>(m_namedHandOvers.size()), m_namedHandOverBytes);
  } catch (const COleException& e) {
    // The records stayed locked: what waits there stays for the next take, and its start withdraws it when
    // that comes too late.
    TRACE(u"CMainFrame::TakeNamedHandOvers, the instance records could not be changed (%ld)\n",
          static_cast<long>(e.m_sc));
    return;
  }
  TRACE(u"CMainFrame::WindowProc (GetWindowNameMsgID), InstanceID from InstanceHandler=%ld, %u taken\n",
        CCorvaneApp::GetInstanceId(), static_cast<unsigned>(taken.size()));
  for (CInstanceNoticeDriver::HandedOver& handed : taken) {
    m_namedHandOverBytes += handed.bytes;
    m_namedHandOvers.push_back({std::move(handed.texts), handed.hidden, handed.bytes});
  }
}

void CMainFrame::ShowNamedHandOvers(CCorvaneApp& app) {
  if (m_namedHandOvers.empty()) return;
  const CWindowLife life(this);
  if (platform::ui::KeepUntilBoxAnswered(GetWidget(), u"hand-over", TRUE, TRUE, [this, life] {
        if (CCorvaneApp* running = life.Alive() ? App() : nullptr) ShowNamedHandOvers(*running);
      })) {
    return;
  }
  // Oldest first, one now: the next comes on a later turn of the loop, behind what came meanwhile (a close
  // of the window too), also when this one opens a box.
  NamedHandOver next = std::move(m_namedHandOvers.front());
  m_namedHandOvers.pop_front();
  m_namedHandOverBytes -= next.bytes;
  // The records learn that the list holds one less (and what came meanwhile is taken with it).
  TakeNamedHandOvers(app);
  if (!m_namedHandOvers.empty()) {
    ::PostMessage(GetSafeHwnd(), app.m_uSkylWindowNameMsg, static_cast<WPARAM>(CCorvaneApp::GetInstanceId()), 0);
  }
  ShowNamedHandOver(app, next.texts, next.hidden);
}

void CMainFrame::ShowNamedHandOver(CCorvaneApp& app, std::vector<CString>& texts, BOOL hidden) {
  // The display, or a list's preconfiguration, that stood in the start's login range is hidden here as the
  // start hid it.
  if (hidden && !texts.empty()) {
    const std::size_t at = CCmdLine::IsListKeyword(texts[0]) ? 1 : 0;
    if (at < texts.size()) platform::HideInTrace(texts[at].qstr());
  }
  CString arguments;
  for (const CString& text : texts) {
    if (text.CompareNoCase(u"process") == 0) {
      DoMainCurrent(1, 1, 1, 1, 1, 1);
      continue;
    }
    if (!arguments.IsEmpty()) arguments += u" ";
    arguments += text;
  }
  if (arguments.IsEmpty()) ReportDisplayChanged();
  else if (!KeepHandedListForLogin(app, arguments)) HandleListAndPicLLURArgs(arguments, 1);
}

void CMainFrame::OnSkylUserInput(CCorvaneApp& app, WPARAM key) {
  if (!app.IsUserLoggedIn() || !IsLoginHandlerIdle(app)) return;
  const LONG messageKey = static_cast<LONG>(key);
  const LONG ownKey = CCorvaneApp::GetInstanceId() - 2;
  TRACE(u"CMainFrame::WindowProc (GetSkylUserInputMsgID), lMsgKey=%ld, lCurrentKey=%ld", messageKey, ownKey);
  if (messageKey == ownKey) return;
  std::vector<CString> texts;
  if (!ReadKeyedNotice(app, messageKey, texts, u"CMainFrame::WindowProc (GetSkylUserInputMsgID), ID=%ld, Value=%s\n"))
    return;
  if (texts.size() < 3) return;
  CString user;
  app.GetSessionUserName(user);
  const CString appName = app.GetLoggedInApplicationName();
  const CString appNumber = CString::Formatted(u"%ld", app.GetLoggedInApplicationNumber());
  // Input at an instance of the same user, application and application number keeps this one alive too.
  if (texts[0].CompareNoCase(user) != 0 || texts[1].CompareNoCase(appName) != 0 ||
      texts[2].CompareNoCase(appNumber) != 0) {
    return;
  }
  TRACE(u"CMainFrame::WindowProc (GetSkylUserInputMsgID), CurrentUser=%s, CurrentAppName=%s, sCurrentAppNr=%s\n",
        user, appName, appNumber);
  StartStopAutoLogoutTimers(0, 0);
}

void CMainFrame::OnTraceSwitch(CCorvaneApp& app, WPARAM processId, LPARAM on) {
  if (static_cast<DWORD>(processId) != CCorvaneApp::GetProcessId()) return;
  const BOOL tracing = CCmdLine::IsTraceOnSwitchSet() && !CCmdLine::IsTraceOffSwitchSet();
  const BOOL switchOn = on == 1 && !tracing;
  CCmdLine::SetTraceSwitches(switchOn, !switchOn);
  // The first line of a trace switched on from outside says where it began.
  if (switchOn) TRACE(u"CMainFrame::OnTraceSwitch(...), tracing switched on\n");
  if (app.GetInstanceHandler()) CInstanceNoticeDriver(app.GetInstanceHandler()).SetTracing(switchOn ? -1 : 0, 0);
}

BOOL CMainFrame::ReadKeyedNotice(CCorvaneApp& app, LONG key, std::vector<CString>& texts,
                                 const char16_t* traceFormat) {
  texts.clear();
  if (!app.GetInstanceHandler()) return FALSE;
  const COleVariant value = CInstanceNoticeDriver(app.GetInstanceHandler()).ReadNotice(key);
  if (!CInstanceNoticeDriver::TextsOf(value, texts)) return FALSE;
  if (traceFormat) {
    for (const CString& text : texts) TRACE(CString(traceFormat), key, text);
  }
  return TRUE;
}

// ---- the base system and the requests of other instances ----

BOOL CMainFrame::HandleBaseSystemMessages(CCorvaneApp& app, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
  if (!IsRegisteredMessage(message)) return FALSE;
  if (message == app.m_uRulesInDisplayObjectMsg) return OnRulesInDisplayObject(app, wParam, lParam);
  if (app.m_isLumenReceiver && app.m_lumenMsg != 0 && message == app.m_lumenMsg) {
    PostMessage(kActivateForLumenMsg, 0, 0);
    result = 1;
    return TRUE;
  }
  if (message == app.m_uOpcServerDownMsg) {
    result = OnBaseSystemDown(app);
    return TRUE;
  }
  if (message == app.m_uCloseWindowWhenExitedMsg) return OnCloseWindowWhenExited(app, message, wParam, result);
  if (message == app.m_uSkylAppWindowCloseOnceMsg || message == app.m_uSkylAppWindowLogoutOnceMsg) {
    return OnOnceRequest(app, message, wParam, result);
  }
  return FALSE;
}

BOOL CMainFrame::OnRulesInDisplayObject(CCorvaneApp& app, WPARAM view, LPARAM nameToken) {
  // Neither parameter is taken as a pointer: the view is compared by its value, and the display engine of
  // this process left the file name under the token (another process cannot leave one there).
  if (!app.m_dvPlayer.GetSafeHwnd()) return FALSE;
  CDVView current;
  try {
    current = app.m_dvPlayer.GetView();
  } catch (const COleException&) {
    return FALSE;
  }
  if (current.IsEmpty() || reinterpret_cast<WPARAM>(static_cast<IDispatch*>(current)) != view) return FALSE;
  CString display;
  if (!platform::ui::TakeMessageText(nameToken, display)) return TRUE;
  if (app.IsUserLoggedIn()) OpenDocumentFileHelper(display, 1, 0, 1, 1);
  else DoMessageBoxId(163, MB_ICONINFORMATION);
  return TRUE;
}

LRESULT CMainFrame::OnBaseSystemDown(CCorvaneApp& app) {
  if (m_baseSystemDown || m_iLogoutEventHandling) return 1;
  if (const HWND mainWindow = MainWindowOf(app)) {
    const LONG appNumber = app.IsUserLoggedIn() ? app.GetLoggedInApplicationNumber() : 0;
    Broadcast(app.m_uKELVDownFromSkylMsg, mainWindow, appNumber);
  }
  m_baseSystemDown = 1;
  if (app.m_loginHandler) {
    app.m_serverDown = 1;
    app.m_loginHandler->m_connected = FALSE;
  }
  MakeApplicationWindowExit(TRUE, TRUE);
  return 1;
}

BOOL CMainFrame::OnCloseWindowWhenExited(CCorvaneApp& app, UINT message, WPARAM window, LRESULT& result) {
  const CCmdLine& cmdLine = app.m_cmdLine;
  const BOOL parent = cmdLine.m_parentGiven != 0 && !m_exiting;
  if (!cmdLine.m_closeWindow && !parent) return FALSE;
  const HWND named = reinterpret_cast<HWND>(window);
  // The exiting instance announces itself as its window goes, so a window of a process that is closing counts,
  // and one of the workplace this frame follows also once that has ended (a busy frame may come to the
  // announcement only then).
  const BOOL followed = m_followedWorkplace != 0 && platform::HandleProcess(named) == m_followedWorkplace;
  if (!followed && !IsSessionWorkplaceWindow(named, TRUE)) return FALSE;
  if (cmdLine.m_closeWindow && cmdLine.m_closeWindowPidGiven && cmdLine.m_closeWindowPid != -1) {
    // The option names the workplace process (its window handle names it too). This process's own exit
    // announcement never counts: it would close the frame again and announce the exit again, without end.
    if (platform::HandleProcess(named) == ::GetCurrentProcessId()) return FALSE;
    const auto value = static_cast<std::uint32_t>(cmdLine.m_closeWindowPid);
    if (platform::HandleProcess(named) != value && platform::HandleValue(named) != value) return FALSE;
    result = RunClosePath(message, window, 0, cmdLine.m_closeWindowFlag != 0);
    return TRUE;
  }
  if (!parent || named != m_hWnd) return FALSE;
  result = RunClosePath(message, window, 0, FALSE);
  return TRUE;
}

BOOL CMainFrame::OnOnceRequest(CCorvaneApp& app, UINT message, WPARAM sender, LRESULT& result) {
  CCmdLine& cmdLine = app.m_cmdLine;
  if (app.m_loginHandler && app.IsAnonymousSession()) return FALSE;
  if (!cmdLine.m_closeOnce && !cmdLine.m_logoutOnce && !cmdLine.m_windowNameGiven) return FALSE;
  const HWND from = reinterpret_cast<HWND>(sender);
  if (from == MainWindowOf(app) || !IsSessionWorkplaceWindow(from, FALSE)) return FALSE;
  BSTR user = nullptr;
  BSTR application = nullptr;
  const HRESULT hrUser =
      TryInvokeByName(app.m_loginManager, u"CurrentUser", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &user);
  const HRESULT hrApp = TryInvokeByName(app.m_loginManager, u"CurrentApplication", DISPATCH_METHOD, VT_EMPTY,
                                        nullptr, VTS_PBSTR, &application);
  const CString managerUser(user);
  const CString managerApplication(application);
  SysFreeString(user);
  SysFreeString(application);
  if (!app.m_loginManager || FAILED(hrUser) || FAILED(hrApp)) return FALSE;
  if (managerApplication.CompareNoCase(app.GetLoggedInApplicationName()) != 0) return FALSE;
  BOOL applies = FALSE;
  if (cmdLine.m_onceTarget.IsEmpty()) {
    CString sessionUser;
    app.GetSessionUserName(sessionUser);
    applies = managerUser.CompareNoCase(sessionUser) == 0 || cmdLine.m_closeOnce || cmdLine.m_logoutOnce;
  } else {
    applies = cmdLine.m_onceTarget.CompareNoCase(cmdLine.GetWindowName()) == 0;
  }
  if (!applies) return FALSE;
  if (message == app.m_uSkylAppWindowCloseOnceMsg) {
    if (!cmdLine.m_closeOnce) return FALSE;
    cmdLine.m_closeOnce = FALSE;
    result = RunClosePath(message, sender, 0, FALSE);
    return TRUE;
  }
  if (!cmdLine.m_logoutOnce) return FALSE;
  // Another window asked, nobody at this one: a box that waits is closed first (its caller returns to the
  // session it was opened in), and the logout runs once it has returned, never under it.
  const CWindowLife life(this);
  const auto logOut = [this, life, &app] {
    if (life.Alive() && app.IsUserLoggedIn()) LogOutThroughLoginHandler(FALSE);
  };
  if (!platform::ui::KeepUntilBoxAnswered(GetWidget(), u"logout", FALSE, TRUE, logOut)) logOut();
  cmdLine.m_logoutOnce = FALSE;
  result = 1;
  return TRUE;
}

BOOL CMainFrame::IsSessionWorkplaceWindow(HWND window, BOOL acceptClosingProcess) {
  if (!window || window == HWND_BROADCAST) return FALSE;
  for (const platform::ui::TopLevelWindow& w : platform::ui::ListTopLevelWindows()) {
    if (w.hwnd == window) return TRUE;
  }
  const std::uint32_t process = platform::HandleProcess(window);
  return acceptClosingProcess && process != ::GetCurrentProcessId() && platform::ipc::IsSessionProcess(process);
}

// ---- close, activation, application commands ----

BOOL CMainFrame::HandleCloseActivateCommand(CCorvaneApp* app, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
  if (message == WM_CLOSE) {
    // While a box or dialog waits, the close waits for its answer, as a title bar's close does: the box's
    // caller goes on in this window once it is answered.
    const CWindowLife life(this);
    if (platform::ui::KeepCloseUntilBoxAnswered(GetWidget(), TRUE, TRUE, [this, life, wParam, lParam] {
          if (life.Alive()) ::SendMessage(m_hWnd, WM_CLOSE, wParam, lParam);
        })) {
      result = 1;
      return TRUE;
    }
    if (m_bFullScreen) {
      if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
      DoMessageBoxId(kFullScreenRefusedText, MB_ICONINFORMATION);
      result = 1;
      return TRUE;
    }
    result = RunClosePath(message, wParam, lParam, TRUE);
    return TRUE;
  }
  if (message == WM_ENDSESSION && wParam) {
    // The session ends (a termination signal): nobody is asked, the frame goes the way a close goes.
    result = RunClosePath(message, wParam, lParam, FALSE);
    return TRUE;
  }
  if (message == WM_ACTIVATE) OnActivateMessage(app, wParam);
  if (message == WM_APPCOMMAND) OnAppCommand(app, lParam);
  return FALSE;
}

LRESULT CMainFrame::RunClosePath(UINT message, WPARAM wParam, LPARAM lParam, BOOL ask) {
  // A close that another window asks for waits for the answer to a box of this one as the operator's own
  // close does; the desktop's end closes the box first (nobody may be there to answer it).
  const CWindowLife life(this);
  if (platform::ui::KeepCloseUntilBoxAnswered(GetWidget(), ask != FALSE, message != WM_ENDSESSION,
                                              [this, life, message, wParam, lParam, ask] {
                                                if (life.Alive()) RunClosePath(message, wParam, lParam, ask);
                                              })) {
    return 1;
  }
  CCorvaneApp* app = App();
  if (app && app->m_cmdLine.m_noClose && GetAsyncKeyState(VK_MENU) < 0 && GetAsyncKeyState(VK_F4) < 0) return 1;
  if (ask && !(app && app->m_cmdLine.m_silentExit)) {
    UINT text = kEndSessionText;
    if (app && app->IsUserLoggedIn()) {
      LONG toolSessions = 0;
      TryInvokeByName(app->m_loginManager, u"ToolSessionCount", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4,
                      &toolSessions);
      if (toolSessions > 0 || IsStartedAppRunning(0, TRUE) || IsStartedAppRunning(1, TRUE)) {
        text = kEndWithToolSessionsText;
      }
    }
    // The question comes up in front with the keyboard; a close meanwhile changes nothing.
    const platform::ui::CloseQuestion question(GetWidget());
    if (DoMessageBoxId(text, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return 1;
  }
  if (m_bFullScreen) OnFullscreenClose();
  MakeApplicationWindowExit(FALSE, TRUE);
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnActivateMessage(CCorvaneApp* app, WPARAM wParam) {
  const BOOL active = LOWORD(wParam) != WA_INACTIVE;
  if (app) {
    const BOOL loggedIn = app->IsUserLoggedIn();
    if (loggedIn && active) StartFrameTimer(kLoginOnceInfoTimerId, kLoginOnceInfoDelayMs);
    if (const HWND mainWindow = MainWindowOf(*app)) Broadcast(app->m_uCorvaneActivatedMsg, mainWindow, 0);
    if (loggedIn && app->m_dvPlayer.GetSafeHwnd()) {
      try {
        CDVView view = app->m_dvPlayer.GetView();
        if (!view.IsEmpty()) view.SetWindowActive(active);
      } catch (const COleException&) {
        TRACE(u"CMainFrame::WindowProc, SetWindowActive FAILED\n");
      }
    }
  }
  if (m_iWindowBlocked && active) EnableWindow(FALSE);
}

void CMainFrame::OnAppCommand(CCorvaneApp* app, LPARAM lParam) {
  const int command = GET_APPCOMMAND_LPARAM(lParam);
  TRACE(u"WM_APPCOMMAND, AppCmd=%d\n", command);
  if (!app || !(app->m_mouseWheelZoomEnabled || app->m_mouseMiddlePanEnabled)) return;
  UINT id = 0;
  if (command == APPCOMMAND_BROWSER_BACKWARD) id = cmd::kBackMenuItem;
  if (command == APPCOMMAND_BROWSER_FORWARD) id = cmd::kForwardMenuItem;
  if (id == 0 || !m_actBar.GetSafeHwnd()) return;
  LPDISPATCH found = GetToolById(static_cast<LONG>(id));
  if (!found) return;
  CActBarTool tool(found);
  BOOL enabled = FALSE;
  try {
    enabled = tool.GetEnabled();
  } catch (const COleException&) {
    enabled = FALSE;
  }
  if (enabled) PostMessage(WM_COMMAND, id, 0);
}

// ---- pass-on to the default handling, and idle detection ----

void CMainFrame::PassOnToOwnedWindows(UINT message, WPARAM wParam, LPARAM lParam) {
  OwnedWindowsCall call{m_hWnd, message, wParam, lParam, ProductName()};
  ::EnumWindows(&PostToOwnedWindow, reinterpret_cast<LPARAM>(&call));
}

void CMainFrame::RunIdleDetection(CCorvaneApp* app, UINT message) {
  if (!m_exiting) {
    StartStopAutoLogoutTimers(CheckUserIdle(message), 1);
    return;
  }
  if (app && app->m_cmdLine.m_parentGiven && m_hWnd) SetOwnerHandle(nullptr);
}
