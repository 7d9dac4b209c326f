#include "services/LoginHandlerState.h"

#include "services/CommunicationDriver.h"

HRESULT CLoginHandlerState::GetCurrentUserDir(CString& folder) {
  if (IsLoggedIn()) folder = m_userDir;
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u'\\';
  return S_OK;
}

HRESULT CLoginHandlerState::GetSessionUserName(IDispatch* communication, CString& name) {
  if (!IsLoggedIn()) return E_FAIL;
  return CCommunicationDriver(communication).GetSessionUserName(name);
}

BOOL CLoginHandlerState::IsAnonymousSession(IDispatch* communication) {
  BOOL anonymous = FALSE;
  return SUCCEEDED(CCommunicationDriver(communication).IsAnonymousSession(anonymous)) && anonymous;
}

