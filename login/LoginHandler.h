#pragma once
// CLoginHandler: the one place where the workplace logs a user in to an application of the base system and
// out again. The application object creates it at start-up and owns it (as its CLoginHandlerState) for the
// whole process; destroying it releases only its own members and logs nobody out.
//
// A login (LoginToSystem) checks the connection, the application's state and the user with the base
// system's communication object, lets the user replace a password the base system wants changed, registers
// the window with the login manager and the list communication object, picks the session role and runs the
// post-login actions (MakePostLoginActions). A logout (LogoutCleaning) takes the workplace back to the
// logged-out state in a fixed order; its login-failure form undoes a login that failed half-way, its
// exiting form runs when the program closes. Every failing login ends logged out with a message box.
//
// The password of the current login lives only in this object's memory (m_password): it is never traced,
// written to a file or put on a command line, and it is wiped at every logout and failed login. New windows
// get the login through the instance handler's login-once hand-over, never through their arguments.
//
// Login, logout and session functions return COM result codes (0 success, negative failure) and show their
// own message boxes. User-interface thread only (debug builds check the login and the password change).

#include "services/LoginHandlerState.h"
#include "login/AorHandler.h"
#include "login/DMSManager.h"
#include "foundation/HookedMessageBox.h"
#include "platform/com/OleVariant.h"
#include "platform/core/ThreadCheck.h"

#include <functional>
#include <memory>
#include <vector>

class CCorvaneApp;
class CMainFrame;

class CLoginHandler : public CLoginHandlerState,
                      public ISystemLogin,
                      public CAorHandler,
                      public CHookedMessageBox {
 public:
  // Relogin modes of a logout.
  static constexpr int kAnonymousSessionLogout = 1;
  static constexpr int kUserLogoutWithAnonymousLogin = 2;

  explicit CLoginHandler(CCorvaneApp& app);
  ~CLoginHandler() override;

  // --- State (what the rest of the program reads is in the base: m_appName, m_appNumber, m_connected, the
  // login and logout flags, m_externalLogin, the relogin modes) ---
  // The password of the current login (empty while nobody is logged in).
  CString m_password;

  // --- Login ---

  // The login and the connection check (the login modes are ISystemLogin's).
  HRESULT LoginToSystem(const CString& appName, const CString& userName, const CString& password,
                        const CString& role, int* connected, BOOL skipConnectionCheck, BOOL loadListPreconf,
                        BOOL withRoleAndPostLogin, int mode) override;
  int CheckConnectionExists(int* connected, int* loggedIn, BOOL silent) override;
  BOOL CheckLoginBeforeReplacing(const CString& appName, const CString& userName, const CString& password) override;
  // How often and how far apart the connection check asks (tests shorten them).
  int m_connectionCheckPolls = 100;
  DWORD m_connectionCheckIntervalMs = 50;
  // Whether the base system's session is logged in (with its user and application, both asked of the login
  // manager and not kept); with menuUpdate the menus follow. E_FAIL without a main window.
  HRESULT LoggedInInit(int* loggedIn, CString& userName, CString& appName, BOOL menuUpdate);
  // Single sign-on (unless skipped), else anonymous login, when the base system allows it; 1 on success,
  // with `loginMode` (may be null) telling which succeeded: a single-sign-on login has run the role choice
  // and the post-login actions, an anonymous one leaves both to the caller. -1 on failure.
  int DoAutomaticLogin(BOOL skipSingleSignOn, int* loginMode = nullptr);
  // The error box for a login manager result.
  void GenerateKelvaneLoginManagerErrMsg(HRESULT result);
  // The password policy as text (empty when the policy gives none); the policy query's result.
  HRESULT GetPasswordPolicyText(CString& text, const CString& appName);

  // --- Post-login actions ---

  // Adapts the workplace to the logged-in user; E_FAIL without a main window or when the user-dependent
  // part failed (the program is then logged out again).
  HRESULT MakePostLoginActions(BOOL loadListPreconf, const CString& newRole);
  // Switches the bar to the user's layout files and rebuilds it; 1 on success.
  int MakeUserDepStuff(const CString& userName);

  // --- Logout ---

  // The logout sequence: plain (all 0), exiting (the program closes) or login failure (nothing saved).
  // loggedOutReset is handed on to the frame's logged-out state. Nothing without a main window.
  void LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) override;
  // The automatic logout: logs out, shows the login dialog and tells the user why; 0.
  HRESULT DoAutoLogout(BOOL sessionTimeout) override;

  // --- Session queries (E_FAIL, output untouched, while nobody is logged in) ---

  HRESULT GetSessionUserName(CString& name) override;
  HRESULT GetSessionRole(CString& role);
  HRESULT GetSessionUserLanguage(CString& language);
  BOOL IsAnonymousSession();
  BOOL IsAnonymousLoginEnabled() override;
  BOOL IsSingleSignOnEnabled();
  // The user's folder with a trailing backslash (asked of the login manager while logged in; otherwise the
  // text stays, a backslash appended when it is not empty), and the application home (three levels up).
  HRESULT GetCurrentUserDir(CString& folder) override;
  HRESULT GetApplicationHomeDir(CString& folder);
  // The session's roles; `role` becomes the current session role unless it is one of them.
  HRESULT GetSessionRoles(std::vector<CString>& roles, CString& role);
  HRESULT GetSessionUserName(IDispatch* communication, CString& name) override;
  BOOL IsAnonymousSession(IDispatch* communication) override;
  // A text value below HKEY_LOCAL_MACHINE; empty when the key or value is missing.
  static CString ReadLocalMachineString(const CString& keyPath, const CString& valueName);
  // "WebOriginsWs" (which 1) or "WebOriginsURL" (which 0) of the key, followed by the suffix.
  static CString GetWebOriginsValue(int which, const CString& keyPath, const CString& suffix);
  // The text a new window started with "-login" gets after the user name: always empty, new windows log in
  // through the instance handler's login-once hand-over instead of a password on their command line.
  CString GetLoginArgText() const { return CString(); }

  // The distribution-management products (made at the first use, kept for the process).
  Norvik::DMS::CDMSManager& GetDMSManager();
  // The base system's session identifier; empty when it cannot be asked.
  CString GetBaseSystemSessionId();

  // --- Password change ---

  // Asks for a new password until the base system takes it or the user cancels (E_FAIL). At login the base
  // system's reason decides whether a change is needed at all. `password` becomes the new one.
  HRESULT ChangePassword(BOOL atLogin, CString& password, BOOL& changed);

  // The password dialog and the role selector: by default the modal CChangePassword and CRoleSelector over
  // the main window (tests answer them themselves). Without one the password dialog counts as cancelled and
  // the preselected role is taken.
  struct PasswordRequest {
    CString mode;         // "", "EMERGENCY_LOGIN", "RESET", "POLICY_REQ"
    CString userName;
    CString oldPassword;  // the current password
    CString newPassword;  // filled by the dialog on IDOK
  };
  std::function<INT_PTR(PasswordRequest& request)> m_passwordDialog;
  std::function<INT_PTR(const std::vector<CString>& roles, CString& role)> m_roleSelector;

 private:
  CMainFrame* MainFrame() const;
  // Clears m_loginInProgress, runs the login-failure logout and shows the text (0: none).
  HRESULT FailLogin(HRESULT result, UINT textId);
  BOOL ShowDetailCodeMessage(LONG detail, int mode, const CString& appName);
  HRESULT ConnectLoginManager();
  HRESULT RegisterWithLoginManager(CMainFrame& frame);
  HRESULT RegisterWithListComm(CMainFrame& frame, LONG appNumber);
  HRESULT LoginManagerLogin(LONG& appNumber);
  CString InstanceIdText() const;
  void UpdateSessionRole(const CString& newRole);
  void StartMessagingSession();
  void ReportToBaseSystem(CMainFrame& frame);
  void RunLoginScripts(CMainFrame& frame);
  void ShadowCommonPrintFile();
  void RunScriptFile(const CString& file, const CString& arguments);
  void DecideReloginMode();
  void DoTheDialogClosings(CMainFrame& frame);
  void CloseOwnedProgramWindows(CMainFrame& frame);
  void CallListControlsLogoutCleanup();
  void DisconnectKelvaneLoginManager();
  void DisconnectEABListComm();
  void ReleaseCommObjects(BOOL exiting, BOOL wasLoggedIn, CMainFrame& frame, BOOL loggedOutReset);
  void UpdateInstanceHandler(const CString& sessionUser, const CString& appName);
  void BroadcastToInstances(const CString& messageName, WPARAM wParam, LPARAM lParam);
  // The display watchdog counts the display's updates from now.
  void ResetDisplayWatchdog();

  CCorvaneApp& m_app;
  std::unique_ptr<Norvik::DMS::CDMSManager> m_dmsManager;
  // The user-interface thread, bound at the first login or password change (debug builds check it).
  platform::ThreadChecker m_threadChecker;
};
