#pragma once
// CLoginHandlerState: the part of the login handler that the application object reads to know who is logged
// in where. The login handler derives from it; it is created by the start-up sequence and owned by the
// application object (`m_loginHandler`). A new one is logged out: no application (-1), every flag clear.
// UI thread only.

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
  // Set while the handler logs the user in again (relogin mode).
  BOOL m_reloginMode = FALSE;
};
