// CCorvaneApp: process identity values, the status bar's session text and the login-once deposit.

#include "app/CorvaneApp.h"
#include "services/CommunicationDriver.h"
#include "app/InstanceHandOverDriver.h"
#include "app/ProcessIdentity.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"

// Answers who and where this process is and passes session data on to the instance handler. The
// plain identity values come straight from CProcessIdentity, while role and session text are asked
// of the communication object and stay empty without a login. SetSessionInfoForLoginOnce draws on
// these getters to fill in what its caller left out.
LONG CCorvaneApp::GetInstanceId() { return CProcessIdentity::InstanceId(); }

DWORD CCorvaneApp::GetProcessId() { return CProcessIdentity::ProcessId(); }

DWORD CCorvaneApp::GetTerminalSessionId() { return CProcessIdentity::TerminalSessionId(); }

CString CCorvaneApp::GetComputerName() const { return CProcessIdentity::ComputerName(GetInstanceHandler()); }

void CCorvaneApp::ApplyCommandLineInstanceId() {
  if (m_cmdLine.m_instanceIdGiven) CProcessIdentity::SetInstanceId(m_cmdLine.m_instanceId);
}

CString CCorvaneApp::GetSessionRole() const {
  CString role;
  if (!IsUserLoggedIn() || FAILED(CCommunicationDriver(m_communication).GetSessionRole(role))) return CString();
  return role;
}

// Converts the corners in place, but writes them back only after the control succeeded. On FALSE,
// also when the control's call throws, the caller's four numbers are unchanged.
BOOL CCorvaneApp::TransformScreenRectToWorld(LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  if (!HasDisplayControlWindow()) return FALSE;
  constexpr LONG kScreen = 112;
  constexpr LONG kWorld = 119;
  LONG wx1 = 0, wy1 = 0, wx2 = 0, wy2 = 0;
  try {
    if (!m_dvPlayer.TransformRect(x1, y1, x2, y2, kScreen, &wx1, &wy1, &wx2, &wy2, kWorld)) return FALSE;
  } catch (const COleException&) {
    return FALSE;
  }
  x1 = wx1;
  y1 = wy1;
  x2 = wx2;
  y2 = wy2;
  return TRUE;
}

CString CCorvaneApp::GetSessionInfoText() const {
  IDispatch* communication = GetCommunicationObject();
  if (!IsUserLoggedIn() || !communication) return CString();
  BSTR first = nullptr;
  BSTR second = nullptr;
  // A failed read leaves both texts empty.
  platform::com::TryInvokeByName(communication, u"SessionDescription", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 VTS_PBSTR VTS_PBSTR, &first, &second);
  const CString a(first);
  const CString b(second);
  SysFreeString(first);
  SysFreeString(second);
  // With "A" and "B" the result is "A (B)"; without a first text the second stands alone, with no
  // brackets.
  return a.IsEmpty() ? b : a + u" (" + b + u")";
}

// Deposits login data with the instance handler under this instance's number and returns E_FAIL
// when there is no handler.
HRESULT CCorvaneApp::SetSessionInfoForLoginOnce(const CString& user, const CString& password,
                                                const CString& application, const CString& role,
                                                const CString& startDisplay, const CString& startDisplayArg) {
  IDispatch* handler = GetInstanceHandler();
  if (!handler) return E_FAIL;
  CString sessionUser = user;
  CString sessionApplication = application;
  CString sessionRole = role;
  // The running session fills in only when both user and application are empty. A role given by
  // the caller is still kept, but the password is then passed empty, whatever the caller gave.
  const bool fromSession = IsUserLoggedIn() && user.IsEmpty() && application.IsEmpty();
  if (fromSession) {
    if (FAILED(GetSessionUserName(sessionUser))) sessionUser.Empty();
    sessionApplication = GetLoggedInApplicationName();
    if (sessionRole.IsEmpty()) sessionRole = GetSessionRole();
  }
  const HRESULT hr = CInstanceHandOverDriver(handler).SetSessionInfoForLoginOnce(
      GetInstanceId(), sessionUser, fromSession ? CString() : password, sessionApplication, sessionRole,
      startDisplay, startDisplayArg);
  if (FAILED(hr)) TRACE(u"CCorvaneApp::SetSessionInfoForLoginOnce FAILED (%ld)\n", static_cast<long>(hr));
  return hr;
}
