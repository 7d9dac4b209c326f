#include "services/LoginManagerDriver.h"

#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"

HRESULT CLoginManagerDriver::GetAuthorizationLevel(const CString& group, LONG& level) {
  if (IsEmpty()) return E_POINTER;
  LONG answer = -1;
  try {
    platform::com::InvokeByName(m_lpDispatch, u"AuthorizationLevel", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_BSTR VTS_PI4, group, &answer);
  } catch (const COleDispatchException& e) {
    return FAILED(e.m_scError) ? e.m_scError : E_FAIL;
  } catch (const COleException& e) {
    return FAILED(e.m_sc) ? e.m_sc : E_FAIL;
  }
  level = answer;
  return S_OK;
}
