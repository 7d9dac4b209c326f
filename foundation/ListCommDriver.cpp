/*
 * Calls the methods of an automation object by name and reports each outcome as an HRESULT, with
 * E_POINTER when no object is attached. EvaluateScript goes through InvokeByName and turns its
 * exceptions into codes; the other methods use TryInvokeByName, which returns the code itself.
 * Where these others fetch a result, they collect it in a local first, so the caller's variable
 * keeps its old value when the call fails.
 */
#include "foundation/ListCommDriver.h"

#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"

HRESULT CListCommDriver::EvaluateScript(const CString& program, LONG& status, COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  try {
    platform::com::InvokeByName(m_lpDispatch, u"Evaluate", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_BSTR VTS_PI4 VTS_PVARIANT, program, &status, static_cast<VARIANT*>(&value));
  } catch (const COleDispatchException& e) {
    // An exception may carry a code that does not count as a failure, such as 0; E_FAIL replaces
    // it so that a thrown call is not reported as success.
    return FAILED(e.m_scError) ? e.m_scError : E_FAIL;
  } catch (const COleException& e) {
    return FAILED(e.m_sc) ? e.m_sc : E_FAIL;
  }
  return S_OK;
}

using platform::com::TryInvokeByName;

HRESULT CListCommDriver::GetPreconfigurations(const CString& listKind, const CString& scope, COleVariant& names) {
  if (IsEmpty()) return E_POINTER;
  COleVariant answer;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"Preconfigurations", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_BSTR VTS_BSTR VTS_PVARIANT, listKind, scope, static_cast<VARIANT*>(&answer));
  if (SUCCEEDED(hr)) names = answer;
  return hr;
}

HRESULT CListCommDriver::ExtractAttribute(const CString& attribute, const VARIANT& objects, COleVariant& values) {
  if (IsEmpty()) return E_POINTER;
  VARIANT answer;
  // A plain VARIANT has no constructor; without this, VariantClear could act on a random type
  // after a call that wrote nothing.
  answer.vt = VT_EMPTY;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"ExtractAttribute", DISPATCH_METHOD, VT_VARIANT, &answer,
                                     VTS_BSTR VTS_VARIANT, attribute, objects);
  if (SUCCEEDED(hr)) values = COleVariant(answer);
  VariantClear(&answer);
  return hr;
}

HRESULT CListCommDriver::SetReportInterval(LONG seconds) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"SetReportInterval", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, seconds);
}

HRESULT CListCommDriver::GetReportInterval(LONG& seconds) {
  if (IsEmpty()) return E_POINTER;
  LONG answer = 0;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"ReportInterval", DISPATCH_METHOD, VT_I4, &answer, VTS_NONE);
  if (SUCCEEDED(hr)) seconds = answer;
  return hr;
}

HRESULT CListCommDriver::GetReportIntervalDefinition(COleVariant& definition) {
  if (IsEmpty()) return E_POINTER;
  COleVariant answer;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"ReportIntervalDefinition", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_PVARIANT, static_cast<VARIANT*>(&answer));
  if (SUCCEEDED(hr)) definition = answer;
  return hr;
}
