// CLoginHandler: the login itself, the connection check and the automatic login.

#include "login/LoginHandler.h"

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "login/LoginServerDriver.h"
#include "platform/core/Handles.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"

namespace {

constexpr UINT kNoRolesText = 5;
constexpr UINT kLoginManagerConnectionText = 129;
constexpr UINT kToolServicesText = 131;
constexpr UINT kListCommConnectionText = 133;
constexpr UINT kListCommSessionsText = 134;
constexpr UINT kCouldNotConnectText = 156;
constexpr UINT kCouldNotDisconnectText = 157;
constexpr UINT kNotRunningText = 158;
constexpr UINT kInvalidUserText = 162;
constexpr UINT kNoConnectionText = 163;
constexpr UINT kTryAgainText = 182;
constexpr UINT kLoginFailedText = 308;
// Unlike the other ids, which go straight to DoMessageBoxId, this text is a format that takes the
// detail code as a number.
constexpr UINT kPolicyErrorText = 64059;

// The message for an application the base system does not report running (its state not "HOT"); 0 while
// it runs.
UINT NotRunningMessage(const CString& state) {
  // 0 doubles as "it runs", so CheckLoginBeforeReplacing can test the result directly. An empty or
  // unknown state matches none of the names and gets kTryAgainText.
  if (state == u"HOT") return 0;
  return state == u"WARM" || state == u"COLD" ? kNotRunningText : kTryAgainText;
}

// Whether the base system's answer to a login lets it go on: taken, or taken with a password the base system
// wants changed (changed in the login itself).
bool LoginAnswerAccepted(HRESULT hr, LONG detail) { return hr == S_OK || detail == 8046 || detail == 8047; }

// The results LoginManagerLogin singles out. kToolServicesFailed ends the login with a text of its
// own and kSilentFailure ends it without one; the other two are told to the user and the login
// goes on.
constexpr HRESULT kToolServicesFailed = static_cast<HRESULT>(0x80040012u);
constexpr HRESULT kLanguageMissing = static_cast<HRESULT>(0x80040013u);
constexpr HRESULT kSilentFailure = static_cast<HRESULT>(0x80040014u);
constexpr HRESULT kWorkplaceManagerMissing = static_cast<HRESULT>(0x80040015u);

using nls::Text;

void WipeText(CString& text) {
  if (text.IsEmpty()) return;
  text.qstr().fill(QChar(0));
  text.Empty();
}

// Wipes a local copy of the password however the function is left.
class WipeOnExit {
 public:
  // Keeps only a reference, so it must be declared after the text it wipes: locals are destroyed
  // in reverse order, and the text has to be alive when the destructor runs.
  explicit WipeOnExit(CString& text) : m_text(text) {}
  ~WipeOnExit() { WipeText(m_text); }
  WipeOnExit(const WipeOnExit&) = delete;
  WipeOnExit& operator=(const WipeOnExit&) = delete;

 private:
  CString& m_text;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Login

HRESULT CLoginHandler::FailLogin(HRESULT result, UINT textId) {
  // The flags fall before the logout and the box comes last, so the user reads it with the
  // workplace already logged out. The result is handed back unchanged, which lets a caller end
  // with "return FailLogin(...)".
  m_loginInProgress = FALSE;
  if (CMainFrame* frame = MainFrame()) frame->m_bLoginBusy = FALSE;
  // The login-failure form saves no settings, yet it disconnects the login manager and the list
  // communication object even while m_appNumber is still -1, because a half-way login may have
  // connected them.
  LogoutCleaning(FALSE, TRUE, FALSE);
  if (textId != 0) DoMessageBoxId(textId, MB_ICONERROR);
  return result;
}

// Tells the user why the base system refused a login; TRUE when a box was shown. A detail of 0, as
// when the application number could not be asked, ends in the default case with kInvalidUserText.
BOOL CLoginHandler::ShowDetailCodeMessage(LONG detail, int mode, const CString& appName) {
  switch (detail) {
    case 8017: {
      CString policy;
      // A policy that was read but is empty would give a blank box, so it is handled like a failed
      // query: the user gets the general text with the number 8017 in it.
      if (FAILED(GetPasswordPolicyText(policy, appName)) || policy.IsEmpty()) {
        CString message;
        message.Format(Text(kPolicyErrorText), static_cast<int>(detail));
        DoMessageBox(message, MB_ICONERROR);
      } else {
        DoMessageBox(policy, MB_ICONERROR);
      }
      return TRUE;
    }
    case 8051:
    case 8053: DoMessageBoxId(4, MB_ICONERROR); return TRUE;
    case 8052: DoMessageBoxId(3, MB_ICONERROR); return TRUE;
    case 8054:
    case 8085:
      // A single-sign-on attempt without roles falls back to the login dialog quietly.
      if (mode == kSingleSignOnLogin) return FALSE;
      DoMessageBoxId(kNoRolesText, MB_ICONERROR);
      return TRUE;
    case 8055: DoMessageBoxId(6, MB_ICONERROR); return TRUE;
    case 8056: DoMessageBoxId(7, MB_ICONERROR); return TRUE;
    // No box for this code; the login still fails, since the callers do not let the result here
    // decide that.
    case 8059: return FALSE;
    case 8075: DoMessageBoxId(8, MB_ICONERROR); return TRUE;
    default: DoMessageBoxId(kInvalidUserText, MB_ICONERROR); return TRUE;
  }
}

// INSTANCE_ID is handed over as decimal text, while PROCESS_ID and WINDOW_HANDLE go as LONG
// values.
CString CLoginHandler::InstanceIdText() const {
  CString text;
  text.Format(u"%ld", static_cast<long>(CCorvaneApp::GetInstanceId()));
  return text;
}

// Stops at the first value that fails and only returns the result: unlike ConnectLoginManager, it
// leaves the login-failure logout and the message to LoginToSystem.
HRESULT CLoginHandler::RegisterWithLoginManager(CMainFrame& frame) {
  CLoginServerDriver loginManager(m_app.m_loginManager);
  const LONG window = static_cast<LONG>(platform::HandleValue(frame.GetSafeHwnd()));
  HRESULT hr = loginManager.SetValue(u"SetSessionValue", u"WINDOW_HANDLE", COleVariant(window));
  const CString instance = InstanceIdText();
  if (SUCCEEDED(hr) && !instance.IsEmpty()) {
    hr = loginManager.SetValue(u"SetSessionValue", u"INSTANCE_ID", COleVariant(instance));
  }
  if (SUCCEEDED(hr)) {
    hr = loginManager.SetValue(u"SetSessionValue", u"PROCESS_ID",
                               COleVariant(static_cast<LONG>(CCorvaneApp::GetProcessId())));
  }
  return hr;
}

// Both failure paths have already run FailLogin when this returns, so the caller must pass the
// result on and not call FailLogin again. A connection that already stands is kept as it is.
HRESULT CLoginHandler::ConnectLoginManager() {
  TRACE(u"CLoginHandler::ConnectLoginManager()\n");
  CLoginServerDriver loginManager(m_app.m_loginManager);
  BOOL connected = FALSE;
  HRESULT hr = loginManager.GetBool(u"IsConnected", connected);
  if (FAILED(hr)) {
    GenerateKelvaneLoginManagerErrMsg(hr);
    return FailLogin(E_FAIL, kLoginManagerConnectionText);
  }
  if (connected) return S_OK;
  hr = loginManager.Call(u"Connect");
  if (FAILED(hr)) {
    GenerateKelvaneLoginManagerErrMsg(hr);
    return FailLogin(hr, kLoginManagerConnectionText);
  }
  return S_OK;
}

// A failure returned from here has already been undone and, except for kSilentFailure, told to the
// user. The caller only returns it.
HRESULT CLoginHandler::LoginManagerLogin(LONG& appNumber) {
  CLoginServerDriver loginManager(m_app.m_loginManager);
  CString ignored;
  // The login call, then the application number; a failure of either decides the same way.
  for (int call = 0; call < 2; ++call) {
    const HRESULT hr = call == 0 ? loginManager.GetText(u"Login", ignored)
                                 : loginManager.GetLong(u"ApplicationNumber", appNumber);
    if (SUCCEEDED(hr)) continue;
    if (hr == kToolServicesFailed) return FailLogin(hr, kToolServicesText);
    if (hr == kLanguageMissing || hr == kWorkplaceManagerMissing) {
      // The user can work without them: tell and go on.
      GenerateKelvaneLoginManagerErrMsg(hr);
      // After a tolerated failure of "Login" the second pass still asks for the application
      // number, which the list communication object and m_appNumber need.
      continue;
    }
    if (hr == kSilentFailure) return FailLogin(hr, 0);
    // The logout runs first without a text, then the login manager's own error box follows in
    // place of a fixed one.
    FailLogin(hr, 0);
    GenerateKelvaneLoginManagerErrMsg(hr);
    return hr;
  }
  return S_OK;
}

// Without a list communication object the registration is skipped and the login goes on. With one,
// the session values and DMS_EXISTS are written before ConnectApplication. Failures returned from
// here have already run FailLogin.
HRESULT CLoginHandler::RegisterWithListComm(CMainFrame& frame, LONG appNumber) {
  CLoginServerDriver listComm(m_app.m_listComm);
  if (!listComm.IsEmpty()) {
    const CString instance = InstanceIdText();
    HRESULT hr = listComm.SetValue(u"SetSessionValue", u"INSTANCE_ID", COleVariant(instance));
    if (SUCCEEDED(hr)) {
      hr = listComm.SetValue(u"SetSessionValue", u"PROCESS_ID",
                             COleVariant(static_cast<LONG>(CCorvaneApp::GetProcessId())));
    }
    if (SUCCEEDED(hr)) {
      const LONG window = static_cast<LONG>(platform::HandleValue(frame.GetSafeHwnd()));
      hr = listComm.WriteValue(u"WriteNamedValue", u"WINDOW_HANDLE", COleVariant(window));
    }
    if (FAILED(hr)) return FailLogin(hr, kListCommConnectionText);
    // The distribution-management packages count when their launcher is registered; they then learn the
    // session (workstation package first).
    Norvik::DMS::CDMSManager& dms = GetDMSManager();
    // Either package is enough, but the launcher is needed in both cases: the network editor alone
    // with a registered launcher gives TRUE, both packages without a launcher give FALSE.
    const BOOL dmsExists = (dms.IsLumenPackageInstalled(Norvik::DMS::CDMSManager::kWorkstation) ||
                            dms.IsLumenPackageInstalled(Norvik::DMS::CDMSManager::kNetworkEditor)) &&
                           dms.IsLauncherRegistered();
    // An automation boolean is -1 for true, not 1. The result is not checked, so a failed write
    // does not end the login.
    listComm.WriteValue(u"WriteNamedValue", u"DMS_EXISTS", COleVariant(static_cast<short>(dmsExists ? -1 : 0), VT_BOOL));
    if (dmsExists) {
      dms.SetWindow(frame.GetSafeHwnd());
      dms.ConnectLumenPackage(Norvik::DMS::CDMSManager::kWorkstation);
      dms.ConnectLumenPackage(Norvik::DMS::CDMSManager::kNetworkEditor);
    }
    hr = listComm.Call(u"ConnectApplication", appNumber);
    if (FAILED(hr)) return FailLogin(hr, kListCommSessionsText);
  }
  // An exception of whatever type from the hosted controls becomes a failed login here; the logout
  // in FailLogin switches the parenting off again.
  try {
    frame.SetListControlParenting(TRUE);
  } catch (...) {
    return FailLogin(E_FAIL, kTryAgainText);
  }
  // A missing receiver is only traced and the login holds without it. DisconnectEABListComm
  // deletes the receiver at logout, before it disconnects.
  if (!listComm.IsEmpty() && FAILED(m_app.CreateReceiver())) {
    TRACE(u"CLoginHandler::LoginToSystem, CreateReceiver FAILED\n");
  }
  // The directory-tree menus resolve item icons and paths through the list communication object.
  frame.GetFSMenu().SetLoginContext(true, frame.GetCommonUtils().GetSysStartupPath(), m_app.m_listComm);
  return S_OK;
}

HRESULT CLoginHandler::LoginToSystem(const CString& appName, const CString& userName, const CString& password,
                                     const CString& role, int* connected, BOOL skipConnectionCheck,
                                     BOOL loadListPreconf, BOOL withRoleAndPostLogin, int mode) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // Not the names: a user or application that a command line gave may be a password typed in the wrong place.
  TRACE(u"CLoginHandler::LoginToSystem(...)\n");
  // Working copies, because the login changes them: the application is upper-cased before it is
  // kept, the user becomes the name the session reports, and the password becomes the new one
  // after a change.
  CString application = appName;
  CString user = userName;
  CString passwordCopy = password;
  WipeOnExit wipeCopy(passwordCopy);

  // 1. The communication objects.
  m_loginInProgress = TRUE;
  // Nothing has been connected yet, so this exit and the one after the connection check only clear
  // the flag and run no login-failure logout.
  if (!m_app.CheckMemVarValid(TRUE)) {
    m_loginInProgress = FALSE;
    return E_FAIL;
  }
  // 2. The connection; an already logged-in session of the base system is taken as it is.
  if (connected) *connected = 0;
  if (!skipConnectionCheck) {
    int reached = 0;
    int sessionLoggedIn = 0;
    // Both answers are needed: reached is already 1 when the session query that follows it fails
    // and the function returns 0. With silent FALSE a lost connection has had its box there, so
    // none is added.
    if (!CheckConnectionExists(&reached, &sessionLoggedIn, FALSE) || !reached) {
      m_loginInProgress = FALSE;
      return E_FAIL;
    }
    // No login call, password change, role choice or post-login action runs on this path, and
    // DoAutomaticLogin counts it as a success.
    if (sessionLoggedIn) {
      m_loginInProgress = FALSE;
      return S_OK;
    }
  }
  if (connected) *connected = 1;
  ResetDisplayWatchdog();

  // 4. The application must be running.
  CLoginServerDriver comm(m_app.m_communication);
  CString state;
  // The result of the call is not looked at: the state decides alone, and whatever is not "HOT"
  // ends the login with the text NotRunningMessage picks.
  comm.GetText(u"ApplicationState", application, state);
  if (state != u"HOT") {
    if (state == u"WARM") TRACE(u"CLoginHandler::LoginToSystem, application state WARM\n");
    else if (state == u"COLD") TRACE(u"CLoginHandler::LoginToSystem application state COLD\n");
    else TRACE(u"CLoginHandler::LoginToSystem application state not defined\n");
    return FailLogin(E_FAIL, NotRunningMessage(state));
  }
  TRACE(u"CLoginHandler::Application HOT\n");

  // 5. and 6. The base system's login.
  HRESULT hr = S_OK;
  LONG detail = 0;
  BOOL loginCalled = FALSE;
  if (mode == kUserLogin) {
    hr = comm.UserLogin(user, passwordCopy, application, detail);
    loginCalled = TRUE;
  } else if (mode == kAnonymousLogin || mode == kSingleSignOnLogin) {
    // These two logins go by the application's number, not its name. If the query succeeds with a
    // number of 0, no login call is made, hr stays S_OK and the SessionLoggedIn check below
    // decides.
    LONG number = 0;
    hr = comm.GetLong(u"ApplicationNumber", application, number);
    if (SUCCEEDED(hr) && number > 0) {
      hr = comm.NumberLogin(mode == kAnonymousLogin ? u"AnonymousLogin" : u"SingleSignOnLogin", number, detail);
      loginCalled = TRUE;
    }
  }
  // Details 8046 and 8047 pass even with a failing result, since ChangePassword deals with them
  // next. For a refusal the logout comes first and the box after it, so FailLogin gets no text.
  if (!LoginAnswerAccepted(hr, detail)) {
    FailLogin(E_FAIL, 0);
    ShowDetailCodeMessage(detail, mode, application);
    return E_FAIL;
  }
  // Without a login call the session must already be logged in at the base system, or nobody is.
  if (!loginCalled) {
    BOOL sessionLoggedIn = FALSE;
    if (FAILED(comm.GetBool(u"SessionLoggedIn", sessionLoggedIn)) || !sessionLoggedIn) {
      return FailLogin(E_FAIL, kInvalidUserText);
    }
  }

  // 7. A password the base system wants changed.
  BOOL changed = FALSE;
  CString newPassword = passwordCopy;
  WipeOnExit wipeNew(newPassword);
  // A cancelled change ends the login, and text id 0 adds no box.
  if (ChangePassword(TRUE, newPassword, changed) != S_OK) return FailLogin(E_FAIL, 0);
  // The login manager's SetPassword and m_password must both get the password that is valid now,
  // not the one the caller passed in.
  if (changed) passwordCopy = newPassword;

  // 8. to 10. The window at the login manager.
  CMainFrame* frame = MainFrame();
  if (!frame) return FailLogin(E_FAIL, kCouldNotConnectText);
  hr = RegisterWithLoginManager(*frame);
  if (FAILED(hr)) return FailLogin(hr, kLoginManagerConnectionText);
  hr = ConnectLoginManager();
  // ConnectLoginManager has already logged out and told the user; another FailLogin would do both
  // twice. The same holds for LoginManagerLogin and RegisterWithListComm below.
  if (FAILED(hr)) return hr;

  // 11. and 12. The login manager's own login of the session user.
  CLoginServerDriver loginManager(m_app.m_loginManager);
  hr = loginManager.Call(u"SetApplication", application);
  ResetDisplayWatchdog();
  // The name is asked of the session, because DoAutomaticLogin passes an empty one for single
  // sign-on and anonymous logins. If it cannot be asked, hr is still a success and only
  // SetUserName is left out.
  if (SUCCEEDED(hr) && SUCCEEDED(comm.GetText(u"SessionUserName", user))) {
    hr = loginManager.Call(u"SetUserName", user);
  }
  if (SUCCEEDED(hr)) hr = loginManager.Call(u"SetPassword", passwordCopy);
  if (FAILED(hr)) {
    FailLogin(hr, 0);
    GenerateKelvaneLoginManagerErrMsg(hr);
    return hr;
  }
  // -1 is the value that stands for nobody logged in; LogoutCleaning and DoAutoLogout test
  // m_appNumber against it.
  LONG appNumber = -1;
  hr = LoginManagerLogin(appNumber);
  if (FAILED(hr)) return hr;

  // 13. The list communication object and the list controls.
  hr = RegisterWithListComm(*frame, appNumber);
  if (FAILED(hr)) return hr;

  // 14. and 15. The login holds.
  frame->m_bLoginBusy = TRUE;
  if (!withRoleAndPostLogin) frame->SaveWindowPlacementsInfo(TRUE);
  frame->GetProcessDisplayDefs().SaveAutoZoomingVals();
  application.MakeUpper();
  // Set only after the last registration has succeeded. Once m_appNumber is no longer -1,
  // LogoutCleaning treats the session as logged in and also closes dialogs, clears lists and tells
  // the other instances.
  m_appName = application;
  m_password = passwordCopy;
  m_appNumber = appNumber;
  // A login the base system took proves the connection (the login-once start skips the check).
  m_connected = TRUE;
  if (!withRoleAndPostLogin) return S_OK;

  // 17. The session role: the selector only when there is a choice the caller did not make.
  CString newRole = role;
  std::vector<CString> roles;
  GetSessionRoles(roles, newRole);
  // GetSessionRoles keeps newRole only if it is one of the session's roles. With roles A and B and
  // current role A, an empty role becomes A, differs from what was passed and opens the selector;
  // a passed B stays B and does not. Cancelling keeps the preselected role.
  if (roles.size() >= 2 && newRole.CompareNoCase(role) != 0 && m_roleSelector) {
    CString chosen = newRole;
    if (m_roleSelector(roles, chosen) == IDOK) newRole = chosen;
  }
  // 18.
  if (FAILED(MakePostLoginActions(loadListPreconf, newRole))) return FailLogin(E_FAIL, kLoginFailedText);
  return S_OK;
}

// Asks whether a login would be accepted without making it: no FailLogin runs, so the present
// session stays untouched by a refusal. A password that has to be changed counts as accepted, as
// in LoginToSystem.
BOOL CLoginHandler::CheckLoginBeforeReplacing(const CString& appName, const CString& userName,
                                              const CString& password) {
  TRACE(u"CLoginHandler::CheckLoginBeforeReplacing(...)\n");
  CLoginServerDriver comm(m_app.m_communication);
  if (comm.IsEmpty()) return FALSE;
  CString state;
  comm.GetText(u"ApplicationState", appName, state);
  if (const UINT notRunning = NotRunningMessage(state)) {
    DoMessageBoxId(notRunning, MB_ICONERROR);
    return FALSE;
  }
  LONG detail = 0;
  if (LoginAnswerAccepted(comm.CheckUserLogin(userName, password, appName, detail), detail)) return TRUE;
  ShowDetailCodeMessage(detail, kUserLogin, appName);
  return FALSE;
}

// ---------------------------------------------------------------------------------------------------------
// Connection check and automatic login

int CLoginHandler::CheckConnectionExists(int* connected, int* loggedIn, BOOL silent) {
  TRACE(u"CLoginHandler::CheckConnectionExists(...)\n");
  CMainFrame* frame = MainFrame();
  if (!frame || !m_app.m_communication) return 0;
  if (connected) *connected = 0;
  CLoginServerDriver comm(m_app.m_communication);
  BOOL allOk = FALSE;
  HRESULT hr = S_OK;
  // With the default values this waits up to 100 x 50 ms, about 5 seconds, and blocks the calling
  // thread meanwhile. A failing query ends the wait at once; only "not connected yet" is asked
  // again.
  for (int poll = 0; poll < m_connectionCheckPolls; ++poll) {
    hr = comm.GetBool(u"IsConnected", allOk);
    if (FAILED(hr) || allOk) break;
    Sleep(m_connectionCheckIntervalMs);
  }
  if (FAILED(hr) || !allOk) {
    TRACE(u"CLoginHandler::CheckConnectionExists: !*AllOk\n");
    // A lost connection also ends what this object knows of the login: the name, password and
    // number go before the communication objects are made anew.
    m_connected = FALSE;
    m_appName.Empty();
    WipeText(m_password);
    m_appNumber = -1;
    m_app.SetCVWindowTitle();
    if (!m_app.ReleaseAndCreateCommObjects()) return 0;
    // Wrapped only now, because ReleaseAndCreateCommObjects has just replaced the object.
    CLoginServerDriver listComm(m_app.m_listComm);
    BOOL listConnected = FALSE;
    if (!listComm.IsEmpty() && SUCCEEDED(listComm.GetBool(u"IsConnected", listConnected)) && listConnected &&
        FAILED(listComm.Call(u"Disconnect"))) {
      if (!silent) DoMessageBoxId(kCouldNotDisconnectText, MB_ICONINFORMATION);
      return 0;
    }
    frame->CommunicationNotAvailableMIInit();
    frame->NotLoggedInMIInit();
    frame->InitLoggedOut(0, TRUE);
    if (!silent) DoMessageBoxId(kNoConnectionText, MB_ICONINFORMATION);
    return 0;
  }
  // Set before the session is asked, so a caller can tell "connected, but the session query
  // failed" (1 with result 0) from "no connection" (0 with result 0).
  if (connected) *connected = 1;
  m_connected = TRUE;
  frame->CommunicationAvailableMIInit();
  CString userName;
  CString appName;
  int sessionLoggedIn = 0;
  hr = LoggedInInit(&sessionLoggedIn, userName, appName, TRUE);
  if (loggedIn) *loggedIn = sessionLoggedIn;
  return SUCCEEDED(hr) ? 1 : 0;
}

HRESULT CLoginHandler::LoggedInInit(int* loggedIn, CString& userName, CString& appName, BOOL menuUpdate) {
  TRACE(u"CLoginHandler::LoggedInInit(...)\n");
  CMainFrame* frame = MainFrame();
  if (!frame) return E_FAIL;
  BOOL sessionLoggedIn = FALSE;
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetBool(u"SessionLoggedIn", sessionLoggedIn);
  // A failed query leaves loggedIn, both names and the menus as they were. When nobody is logged
  // in, the names also keep what the caller passed.
  if (FAILED(hr)) return hr;
  if (loggedIn) *loggedIn = sessionLoggedIn ? 1 : 0;
  if (sessionLoggedIn) {
    CLoginServerDriver loginManager(m_app.m_loginManager);
    loginManager.GetText(u"CurrentApplication", appName);
    loginManager.GetText(u"CurrentUser", userName);
    if (menuUpdate) frame->LoggedInMIInit();
  } else if (menuUpdate) {
    frame->NotLoggedInMIInit();
  }
  return S_OK;
}

int CLoginHandler::DoAutomaticLogin(BOOL skipSingleSignOn, int* loginMode) {
  TRACE(u"CLoginHandler::DoAutomaticLogin(...)\n");
  if (loginMode) *loginMode = -1;
  CString application;
  // An application given on the command line goes before the base system's default, which is asked
  // for only while the text is still empty.
  if (m_app.m_cmdLine.IsSetLoginApplicationOnly()) application = m_app.m_cmdLine.GetSetLoginApplication();
  CLoginServerDriver comm(m_app.m_communication);
  if (!skipSingleSignOn && m_app.m_communication && IsSingleSignOnEnabled()) {
    if (application.IsEmpty()) comm.GetText(u"DefaultApplication", application);
    // A failed single sign-on does not end the function: it falls through to the anonymous login,
    // which uses the same application name.
    if (LoginToSystem(application, CString(), CString(), CString(), nullptr, FALSE, TRUE, TRUE,
                      kSingleSignOnLogin) == S_OK) {
      if (loginMode) *loginMode = kSingleSignOnLogin;
      return 1;
    }
  }
  if (!IsAnonymousLoginEnabled()) return 0;
  if (application.IsEmpty()) comm.GetText(u"DefaultApplication", application);
  // withRoleAndPostLogin is FALSE here, so LoginToSystem returns before the role choice, and the
  // caller must run MakePostLoginActions itself when loginMode says kAnonymousLogin.
  if (LoginToSystem(application, CString(), CString(), CString(), nullptr, FALSE, TRUE, FALSE, kAnonymousLogin) !=
      S_OK) {
    return 0;
  }
  if (loginMode) *loginMode = kAnonymousLogin;
  return 1;
}
