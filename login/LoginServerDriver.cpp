/*
 * Turns typed C++ calls into late-bound method calls on a COM server, with the member name given
 * as text. Each method first tests for an attached object and returns E_POINTER without one;
 * otherwise the HRESULT of TryInvokeByName goes back to the caller unchanged. Results come through
 * pointer arguments at the end of the argument list, so the return type is VT_EMPTY with a null
 * result slot. The getters collect an answer in a local and copy it out only on success, whereas
 * the login and password calls hand the caller's own LONG to the server.
 */
#include "login/LoginServerDriver.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"

using platform::com::TryInvokeByName;

namespace {

// Takes a BSTR answer over (freed here).
CString TakeText(BSTR& text) {
  // The copy has to be made before the free, since the text is read from the BSTR itself. Clearing
  // the caller's pointer afterwards keeps it from being used or freed again; a null BSTR is fine
  // for SysFreeString.
  CString value(text);
  SysFreeString(text);
  text = nullptr;
  return value;
}

}  // namespace

HRESULT CLoginServerDriver::Call(LPCOLESTR name) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

HRESULT CLoginServerDriver::Call(LPCOLESTR name, const CString& text) {
  if (IsEmpty()) return E_POINTER;
  // The VTS_ constants describe the arguments that follow them, so their number, order and types
  // must change together with that list.
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, text);
}

HRESULT CLoginServerDriver::Call(LPCOLESTR name, LONG number) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, number);
}

HRESULT CLoginServerDriver::Call(LPCOLESTR name, const CString& first, const CString& second) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_BSTR, first, second);
}

HRESULT CLoginServerDriver::Call(LPCOLESTR name, LONG first, LONG second) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, first, second);
}

HRESULT CLoginServerDriver::SetValue(LPCOLESTR name, const CString& valueName, const COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT, valueName,
                         static_cast<const VARIANT&>(value));
}

// Differs from SetValue by a third, by-reference argument, for members that return something
// through it. The local variant receives that answer and releases it on return; only the HRESULT
// reaches the caller.
HRESULT CLoginServerDriver::WriteValue(LPCOLESTR name, const CString& valueName, const COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  COleVariant answer;
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT VTS_PVARIANT,
                         valueName, static_cast<const VARIANT&>(value), static_cast<VARIANT*>(&answer));
}

HRESULT CLoginServerDriver::GetBool(LPCOLESTR name, BOOL& value) {
  if (IsEmpty()) return E_POINTER;
  // VTS_PBOOL points to a 16-bit VARIANT_BOOL, while BOOL is a 32-bit int, so the caller's
  // variable can't be passed directly. The comparison also normalises the value: VARIANT_TRUE is
  // -1 and becomes 1.
  short answer = 0;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBOOL, &answer);
  if (SUCCEEDED(hr)) value = answer != 0;
  return hr;
}

HRESULT CLoginServerDriver::GetBool(LPCOLESTR name, const CString& text, BOOL& value) {
  if (IsEmpty()) return E_POINTER;
  short answer = 0;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PBOOL, text, &answer);
  if (SUCCEEDED(hr)) value = answer != 0;
  return hr;
}

HRESULT CLoginServerDriver::GetLong(LPCOLESTR name, LONG& value) {
  if (IsEmpty()) return E_POINTER;
  LONG answer = 0;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &answer);
  // On failure the caller's number stays, so a default set before the call survives.
  if (SUCCEEDED(hr)) value = answer;
  return hr;
}

HRESULT CLoginServerDriver::GetLong(LPCOLESTR name, const CString& text, LONG& value) {
  if (IsEmpty()) return E_POINTER;
  LONG answer = 0;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PI4, text, &answer);
  if (SUCCEEDED(hr)) value = answer;
  return hr;
}

HRESULT CLoginServerDriver::GetText(LPCOLESTR name, CString& value) {
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
  // Taken over before the result is checked, so a string that came back with a failing call is
  // freed too.
  const CString text = TakeText(answer);
  if (SUCCEEDED(hr)) value = text;
  return hr;
}

HRESULT CLoginServerDriver::GetText(LPCOLESTR name, const CString& text, CString& value) {
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PBSTR, text, &answer);
  const CString result = TakeText(answer);
  if (SUCCEEDED(hr)) value = result;
  return hr;
}

HRESULT CLoginServerDriver::GetTexts(LPCOLESTR name, CString& first, CString& second) {
  if (IsEmpty()) return E_POINTER;
  BSTR one = nullptr;
  BSTR two = nullptr;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &one, &two);
  // Both strings are released whatever the result, and the outputs change together: a failure
  // leaves first and second both untouched.
  const CString a = TakeText(one);
  const CString b = TakeText(two);
  if (SUCCEEDED(hr)) {
    first = a;
    second = b;
  }
  return hr;
}

HRESULT CLoginServerDriver::GetVariant(LPCOLESTR name, COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  COleVariant answer;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT,
                                     static_cast<VARIANT*>(&answer));
  // A failed call keeps the variant the caller already had; whatever the server put into the local
  // is cleared with it.
  if (SUCCEEDED(hr)) value = answer;
  return hr;
}

HRESULT CLoginServerDriver::GetVariant(LPCOLESTR name, const CString& text, COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  COleVariant answer;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_PVARIANT,
                                     text, static_cast<VARIANT*>(&answer));
  if (SUCCEEDED(hr)) value = answer;
  return hr;
}

HRESULT CLoginServerDriver::UserLogin(const CString& user, const CString& password, const CString& application,
                                      LONG& detail) {
  if (IsEmpty()) return E_POINTER;
  // The server writes straight into detail, so a code that accompanies a failing HRESULT still
  // reaches the caller. With no object attached nothing is written, so the caller should
  // initialise detail first.
  return TryInvokeByName(m_lpDispatch, u"UserLogin", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, user, password, application, &detail);
}

HRESULT CLoginServerDriver::CheckUserLogin(const CString& user, const CString& password,
                                           const CString& application, LONG& detail) {
  if (IsEmpty()) return E_POINTER;
  // Takes the same arguments as UserLogin; only the member name differs, so the two lists must
  // stay in step.
  return TryInvokeByName(m_lpDispatch, u"CheckUserLogin", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, user, password, application, &detail);
}

HRESULT CLoginServerDriver::NumberLogin(LPCOLESTR name, LONG applicationNumber, LONG& detail) {
  if (IsEmpty()) return E_POINTER;
  // The caller supplies the member name because several logins share this shape of a number in and
  // a detail code out.
  return TryInvokeByName(m_lpDispatch, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PI4, applicationNumber,
                         &detail);
}

HRESULT CLoginServerDriver::ChangePassword(const CString& reason, const CString& user, const CString& oldPassword,
                                           const CString& newPassword, LONG& status) {
  if (IsEmpty()) return E_POINTER;
  // The four strings are of one type, so swapping the old and new password would go unnoticed by
  // the compiler; the order here is reason, user, old, new.
  return TryInvokeByName(m_lpDispatch, u"ChangePassword", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, reason, user, oldPassword, newPassword, &status);
}

HRESULT CLoginServerDriver::GetUserHome(LONG& errorCode, CString& errorText, CString& folder) {
  if (IsEmpty()) return E_POINTER;
  BSTR text = nullptr;
  BSTR path = nullptr;
  // Mixes both ways of returning: errorCode is written directly and can change even when the call
  // fails, while the error text and folder are copied only on success. A caller therefore can't
  // count on errorText after a failed HRESULT.
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"UserHome", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_PI4 VTS_PBSTR VTS_PBSTR, &errorCode, &text, &path);
  const CString t = TakeText(text);
  const CString p = TakeText(path);
  if (SUCCEEDED(hr)) {
    errorText = t;
    folder = p;
  }
  return hr;
}
