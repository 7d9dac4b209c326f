#pragma once
// A login handler for tests that need one without the base system: the state the application reads, and
// the logouts asked of it recorded as "LogoutCleaning(exiting, loginFailure, loggedOutReset)" and
// "DoAutoLogout(session)". A logout leaves it logged out.
//
//   app.m_loginHandler = new testenv::LoginHandlerStub;

#include "services/LoginHandlerState.h"

#include <vector>

namespace testenv {

class LoginHandlerStub : public CLoginHandlerState {
 public:
  HRESULT DoAutoLogout(BOOL sessionTimeout) override {
    calls.push_back(CString::Formatted(u"DoAutoLogout(%d)", sessionTimeout));
    return S_OK;
  }
  void LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) override {
    calls.push_back(CString::Formatted(u"LogoutCleaning(%d, %d, %d)", exiting, loginFailure, loggedOutReset));
    m_connected = FALSE;
    m_appNumber = -1;
    m_appName.Empty();
  }
  BOOL IsAnonymousLoginEnabled() override { return anonymousLoginEnabled; }
  std::vector<CString> calls;
  BOOL anonymousLoginEnabled = FALSE;
};

}  // namespace testenv
