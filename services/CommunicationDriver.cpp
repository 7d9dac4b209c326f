/*
 * Turns typed C++ calls into calls by member name on the borrowed communication object. Without an
 * object the answer is E_POINTER and nothing is invoked. No return value is requested; results
 * come back through by-reference arguments, held in a local and handed on only after success,
 * except the groups, which go straight into the caller's variant.
 */
#include "services/CommunicationDriver.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"

using platform::com::TryInvokeByName;

HRESULT CCommunicationDriver::Start() {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"Start", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

HRESULT CCommunicationDriver::GetAuthorizationLevel(const CString& group, LONG& level) {
  if (IsEmpty()) return E_POINTER;
  // If the call succeeds without filling this in, the caller's level becomes -1.
  LONG answer = -1;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"AuthorizationLevel", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_BSTR VTS_PI4, group, &answer);
  if (SUCCEEDED(hr)) level = answer;
  return hr;
}

HRESULT CCommunicationDriver::GetAuthorizationGroups(COleVariant& groups) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"AuthorizationGroups", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT,
                         static_cast<VARIANT*>(&groups));
}

HRESULT CCommunicationDriver::ShadowFile(const CString& file) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"ShadowFile", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, file);
}

HRESULT CCommunicationDriver::IsAnonymousSession(BOOL& anonymous) {
  if (IsEmpty()) return E_POINTER;
  // An automation boolean is 16 bits wide, narrower than BOOL, so the call writes to a short;
  // VARIANT_TRUE, -1, then becomes 1.
  short answer = 0;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"IsAnonymousSession", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBOOL, &answer);
  if (SUCCEEDED(hr)) anonymous = answer != 0;
  return hr;
}

HRESULT CCommunicationDriver::GetSessionUserName(CString& name) {
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"SessionUserName", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
  if (SUCCEEDED(hr)) name = CString(answer);
  // The caller owns a returned BSTR, so it is freed on success and failure alike; SysFreeString
  // accepts null.
  SysFreeString(answer);
  return hr;
}

namespace {

// Does not test the object itself, so callers check IsEmpty first.
HRESULT GetSessionText(IDispatch* communication, const char16_t* member, CString& text) {
  BSTR answer = nullptr;
  const HRESULT hr = TryInvokeByName(communication, member, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
  if (SUCCEEDED(hr)) text = CString(answer);
  SysFreeString(answer);
  return hr;
}

}  // namespace

HRESULT CCommunicationDriver::GetSessionUserLanguage(CString& code) {
  if (IsEmpty()) return E_POINTER;
  return GetSessionText(m_lpDispatch, u"SessionLanguage", code);
}

HRESULT CCommunicationDriver::GetSessionRole(CString& role) {
  if (IsEmpty()) return E_POINTER;
  return GetSessionText(m_lpDispatch, u"SessionRole", role);
}
