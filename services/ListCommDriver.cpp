#include "services/ListCommDriver.h"

#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"

HRESULT CListCommDriver::EvaluateScript(const CString& program, LONG& status, COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  try {
    platform::com::InvokeByName(m_lpDispatch, u"Evaluate", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_BSTR VTS_PI4 VTS_PVARIANT, program, &status, static_cast<VARIANT*>(&value));
  } catch (const COleDispatchException& e) {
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

HRESULT CListCommDriver::GetAlarmState(LONG& state) {
  if (IsEmpty()) return E_POINTER;
  LONG answer = 0;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"AlarmState", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &answer);
  if (SUCCEEDED(hr)) state = answer;
  return hr;
}

HRESULT CListCommDriver::GetAlarmRow(COleVariant& reply) {
  if (IsEmpty()) return E_POINTER;
  reply.Clear();
  return TryInvokeByName(m_lpDispatch, u"AlarmRow", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PVARIANT,
                         static_cast<VARIANT*>(&reply));
}

HRESULT CListCommDriver::GetAlarmRows(LONG count, COleVariant& reply) {
  if (IsEmpty()) return E_POINTER;
  reply.Clear();
  return TryInvokeByName(m_lpDispatch, u"AlarmRows", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PVARIANT, count,
                         static_cast<VARIANT*>(&reply));
}

HRESULT CListCommDriver::FormatAlarmRowTimes(const VARIANT& reply, const CString& key, COleVariant& texts) {
  if (IsEmpty()) return E_POINTER;
  texts.Clear();
  return TryInvokeByName(m_lpDispatch, u"FormatYtColumn", DISPATCH_METHOD, VT_EMPTY, nullptr,
                         VTS_VARIANT VTS_BSTR VTS_PVARIANT, reply, key, static_cast<VARIANT*>(&texts));
}

HRESULT CListCommDriver::AcknowledgeAlarm(const CString& logicalName, LONG index) {
  if (IsEmpty()) return E_POINTER;
  return TryInvokeByName(m_lpDispatch, u"AcknowledgeAlarm", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_I4,
                         logicalName, index);
}

HRESULT CListCommDriver::GetObjectDisplay(const CString& objectId, const CString& logicalName, const CString& index,
                                          CString& display) {
  if (IsEmpty()) return E_POINTER;
  BSTR answer = nullptr;
  const HRESULT hr = TryInvokeByName(m_lpDispatch, u"ObjectDisplay", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_BSTR VTS_BSTR VTS_BSTR VTS_PBSTR, objectId, logicalName, index, &answer);
  if (SUCCEEDED(hr)) display = CString(answer);
  SysFreeString(answer);
  return hr;
}
