#pragma once
// CLoginHandlerState: the part of the login handler that the application object reads to know who is logged
// in where. The login handler derives from it; it is created by the start-up sequence and owned by the
// application object (`m_loginHandler`). A new one is logged out: no application (-1), every flag clear.
// UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

class CLoginHandlerState {
 public:
  CLoginHandlerState() = default;
  virtual ~CLoginHandlerState() = default;
  CLoginHandlerState(const CLoginHandlerState&) = delete;
  CLoginHandlerState& operator=(const CLoginHandlerState&) = delete;

  // Set while a user is logged in to the base system.
  BOOL m_connected = FALSE;
  // The application the user is logged in to; -1 when none.
  LONG m_appNumber = -1;
  CString m_appName;
  // The logged-in user's folder (the application's par folder and the user's name below it).
  CString m_userDir;
  // Set while a login runs.
  BOOL m_loginInProgress = FALSE;
  // Set while a logout runs; other parts leave windows and messages alone meanwhile.
  BOOL m_logoutInProgress = FALSE;
  // Set by the frame before it logs in on behalf of another program (login once, the distribution-management
  // product): the session is then started without the start-up settings. Cleared at logout.
  BOOL m_externalLogin = FALSE;
  // Set by a login once that brought its own start display (handed over or on the command line): the saved
  // session display is then not restored when the settings are applied after the login.
  BOOL m_startDisplayGiven = FALSE;
  // While a logout runs: 1 an anonymous session ends while anonymous login is enabled, 2 a named user's
  // session ends while anonymous login is enabled, else 0; and its value at the last logout.
  int m_reloginMode = 0;
  int m_lastLogoutMode = 0;
  BOOL IsAnonymousSessionLogout() const { return m_reloginMode == 1; }
  BOOL IsUserLogoutWithAnonymousLogin() const { return m_reloginMode == 2; }
  BOOL WasAnonymousSessionLogout() const { return m_lastLogoutMode == 1; }
  BOOL WasUserLogoutWithAnonymousLogin() const { return m_lastLogoutMode == 2; }

  // The session answers the application object gives the program (see CAppServices). The login handler asks
  // the base system; this base answers from the fields above and the base system's communication object
  // (the application's, passed in).
  // The logged-in user's folder with a trailing backslash; while nobody is logged in the text stays, with a
  // backslash appended when it is not empty.
  virtual HRESULT GetCurrentUserDir(CString& folder);
  // E_FAIL and the text untouched while nobody is logged in; else the session query's result.
  virtual HRESULT GetSessionUserName(IDispatch* communication, CString& name);
  // TRUE when the communication object reports an anonymous session.
  virtual BOOL IsAnonymousSession(IDispatch* communication);
  // Whether an anonymous login follows a logout (the application allows anonymous sessions).
  virtual BOOL IsAnonymousLoginEnabled() { return FALSE; }
  // The automatic logout after a session (TRUE) or inactivity (FALSE) limit ran out; 0, or a failure.
  virtual HRESULT DoAutoLogout(BOOL sessionTimeout) = 0;
  // Takes the workplace back to the logged-out state: the user's placement, session and layout saved, the
  // base system told, the session ended. `exiting` for the program's own end (nothing is rebuilt),
  // `loginFailure` to undo a login that failed half-way, `loggedOutReset` to rebuild the logged-out bar.
  virtual void LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) = 0;

 protected:
  BOOL IsLoggedIn() const { return m_connected && m_appNumber != -1; }
};

// ISystemLogin: the login handler's own login to the base system, which the frame's start-up runs for a
// session handed over by another instance or program. The login handler implements it beside its state; a
// state without it (a stand-in) leaves the base system alone. UI thread only.
class ISystemLogin {
 public:
  // Login modes.
  static constexpr int kUserLogin = 0;
  static constexpr int kAnonymousLogin = 1;
  static constexpr int kSingleSignOnLogin = 2;

  // Logs in (mode 0 user and password, 1 anonymous, 2 single sign-on). `connected` (may be null) is 0 when
  // the base system could not be reached. 0 also when the base system's session was already logged in
  // (nothing done). Without withRoleAndPostLogin the caller picks the role and runs the post-login actions
  // (m_loginInProgress stays set until then).
  virtual HRESULT LoginToSystem(const CString& appName, const CString& userName, const CString& password,
                                const CString& role, int* connected, BOOL skipConnectionCheck, BOOL loadListPreconf,
                                BOOL withRoleAndPostLogin, int mode) = 0;
  // Polls the base system (at most 100 times, 50 ms apart). Connected: `connected` 1 and the logged-in
  // check (LoggedInInit); returns 1 when that succeeded. Not connected: the handler is logged out, the
  // communication objects are made again, the user is told unless `silent`; returns 0.
  virtual int CheckConnectionExists(int* connected, int* loggedIn, BOOL silent) = 0;
  // The session's user name as the login manager has it; E_FAIL, output untouched, while nobody is logged in.
  virtual HRESULT GetSessionUserName(CString& name) = 0;
  // Whether the base system would log `userName` in to the running application `appName` with `password`,
  // asked without touching the session: a login handed over replaces the session only when it would. FALSE
  // after telling the user why, as a failed login does.
  virtual BOOL CheckLoginBeforeReplacing(const CString& appName, const CString& userName,
                                         const CString& password) = 0;

 protected:
  ~ISystemLogin() = default;
};
