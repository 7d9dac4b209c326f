#include "app/InstanceHandOverDriver.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"

using platform::com::TryInvokeByName;

namespace {

LONG HandleArg(HWND window) { return static_cast<LONG>(platform::HandleValue(window)); }

}  // namespace

HRESULT CInstanceHandOverDriver::GetReceiverWindow(HWND& window) {
  if (IsEmpty()) return E_POINTER;
  LONG value = 0;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"GetReceiverWindow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &value);
  if (SUCCEEDED(hr)) window = platform::HandleFromValue(static_cast<std::uint32_t>(value));
  return hr;
}

HRESULT CInstanceHandOverDriver::SetReceiverWindow(HWND window) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"SetReceiverWindow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                         HandleArg(window));
}

HRESULT CInstanceHandOverDriver::GetHandOverMessage(UINT& message) {
  if (IsEmpty()) return E_POINTER;
  LONG value = 0;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"GetHandOverMessage", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &value);
  if (SUCCEEDED(hr)) message = static_cast<UINT>(value);
  return hr;
}

HRESULT CInstanceHandOverDriver::SetHandOverMessage(UINT message) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"SetHandOverMessage", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4,
                         static_cast<LONG>(message));
}

HRESULT CInstanceHandOverDriver::SetHandOverText(const CString& text) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"SetHandOverText", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, text);
}

HRESULT CInstanceHandOverDriver::NotifyReceiver() {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"NotifyReceiver", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

HRESULT CInstanceHandOverDriver::RegisterWindowName(const CString& name, LONG instanceId, const COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"RegisterWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_I4 VTS_VARIANT, name, instanceId, static_cast<const VARIANT&>(value));
}

HRESULT CInstanceHandOverDriver::LookUpWindowName(const CString& name, LONG& instanceId, COleVariant& value,
                                                  BOOL& flag, BOOL ask) {
  if (IsEmpty()) return E_POINTER;
  LONG id = -1;
  short found = 0;
  value.Clear();
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"LookUpWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL VTS_BOOL, name, &id,
                                     static_cast<VARIANT*>(&value), &found, ask);
  if (FAILED(hr)) return hr;
  instanceId = id;
  flag = found != 0;
  return hr;
}

HRESULT CInstanceHandOverDriver::HandOverToWindowName(const CString& name, LONG instanceId,
                                                      const COleVariant& texts, BOOL flag, BOOL hidden) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"HandOverToWindowName", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_BSTR VTS_I4 VTS_VARIANT VTS_BOOL VTS_BOOL, name, instanceId,
                         static_cast<const VARIANT&>(texts), flag, hidden);
}

HRESULT CInstanceHandOverDriver::SetSessionInfoForLoginOnce(LONG instanceId, const CString& user,
                                                            const CString& password, const CString& application,
                                                            const CString& role, const CString& display,
                                                            const CString& displayArgument) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"SetSessionInfoForLoginOnce", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_I4 VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR, instanceId, user, password,
                         application, role, display, displayArgument);
}

HRESULT CInstanceHandOverDriver::GetLoginOnceState(LONG& state) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"LoginOnceState", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &state);
}

HRESULT CInstanceHandOverDriver::GetSessionInfoWithRole(LONG instanceId, CString (&texts)[6]) {
  for (CString& text : texts) text.Empty();
  if (IsEmpty()) return E_POINTER;
  BSTR answers[6] = {};
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"GetSessionInfoWithRole", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR VTS_PBSTR, instanceId,
                                     &answers[0], &answers[1], &answers[2], &answers[3], &answers[4], &answers[5]);
  for (int i = 0; i < 6; ++i) {
    if (SUCCEEDED(hr)) texts[i] = CString(answers[i]);
    if (answers[i]) {
      // The password's copy in the answer is not left behind in freed memory.
      for (UINT k = 0, n = SysStringLen(answers[i]); k < n; ++k) answers[i][k] = 0;
    }
    SysFreeString(answers[i]);
  }
  return hr;
}

HRESULT CInstanceHandOverDriver::GetHandOverText(CString& text) {
  text.Empty();
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"GetHandOverText", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
  if (SUCCEEDED(hr)) text = CString(answer);
  SysFreeString(answer);
  return hr;
}

HRESULT CInstanceHandOverDriver::GetWorkstationName(CString& name) {
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr =
      TryInvokeByName(m_lpDispatch, u"WorkstationName", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR, &answer);
  if (SUCCEEDED(hr)) name = CString(answer);
  SysFreeString(answer);
  return hr;
}
