#include "app/InstanceNoticeDriver.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"

using platform::com::TryInvokeByName;

namespace {

void ThrowOnFailure(HRESULT hr) {
  if (FAILED(hr)) AfxThrowOleException(hr);
}

COleVariant TextArray(const std::vector<CString>& texts) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR text = SysAllocString(texts[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  return COleVariant::FromArray(array);
}

}  // namespace

void CInstanceNoticeDriver::PublishNotice(const CString& name, const std::vector<CString>& texts) {
  if (IsEmpty()) AfxThrowOleException(E_POINTER);
  const COleVariant list = TextArray(texts);
  ThrowOnFailure(TryInvokeByName(m_lpDispatch, u"PublishNotice", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 VTS_BSTR VTS_VARIANT, name, static_cast<const VARIANT&>(list)));
}

COleVariant CInstanceNoticeDriver::ReadNotice(LONG key) {
  if (IsEmpty()) AfxThrowOleException(E_POINTER);
  VARIANT texts;
  VariantInit(&texts);
  ThrowOnFailure(
      TryInvokeByName(m_lpDispatch, u"ReadNotice", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PVARIANT, key, &texts));
  COleVariant result;
  result.Attach(texts);
  return result;
}

std::vector<CInstanceNoticeDriver::HandedOver> CInstanceNoticeDriver::TakeWindowNameHandOvers(const CString& name,
                                                                                              LONG instanceId,
                                                                                              LONG heldCount,
                                                                                              LONG heldBytes) {
  if (IsEmpty()) AfxThrowOleException(E_POINTER);
  COleVariant all;
  ThrowOnFailure(TryInvokeByName(m_lpDispatch, u"TakeWindowNameHandOvers", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 VTS_BSTR VTS_I4 VTS_PVARIANT VTS_I4 VTS_I4, name, instanceId,
                                 static_cast<VARIANT*>(&all), heldCount, heldBytes));
  std::vector<HandedOver> taken;
  if (all.vt != (VT_ARRAY | VT_VARIANT) || all.parray == nullptr) return taken;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(all.parray, 1, &lower);
  SafeArrayGetUBound(all.parray, 1, &upper);
  taken.reserve(static_cast<std::size_t>(upper - lower + 1));
  for (LONG i = lower; i <= upper; ++i) {
    COleVariant one;
    if (FAILED(SafeArrayGetElement(all.parray, &i, static_cast<VARIANT*>(&one)))) continue;
    if (one.vt != (VT_ARRAY | VT_VARIANT) || one.parray == nullptr) continue;
    LONG at = 0;
    SafeArrayGetLBound(one.parray, 1, &at);
    COleVariant texts;
    COleVariant hidden;
    HandedOver handed;
    if (FAILED(SafeArrayGetElement(one.parray, &at, static_cast<VARIANT*>(&texts))) || !TextsOf(texts, handed.texts)) {
      continue;
    }
    ++at;
    if (SUCCEEDED(SafeArrayGetElement(one.parray, &at, static_cast<VARIANT*>(&hidden))) && hidden.vt == VT_BOOL) {
      handed.hidden = hidden.boolVal != 0 ? TRUE : FALSE;
    }
    ++at;
    COleVariant bytes;
    if (SUCCEEDED(SafeArrayGetElement(one.parray, &at, static_cast<VARIANT*>(&bytes))) && bytes.vt == VT_I4) {
      handed.bytes = bytes.lVal;
    }
    taken.push_back(std::move(handed));
  }
  return taken;
}

void CInstanceNoticeDriver::SetTracing(LONG on, LONG flag) {
  if (IsEmpty()) AfxThrowOleException(E_POINTER);
  ThrowOnFailure(TryInvokeByName(m_lpDispatch, u"SetTracing", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4,
                                 on, flag));
}

BOOL CInstanceNoticeDriver::TextsOf(const VARIANT& value, std::vector<CString>& texts) {
  texts.clear();
  if (value.vt != (VT_ARRAY | VT_BSTR) || value.parray == nullptr) return FALSE;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    if (FAILED(SafeArrayGetElement(value.parray, &i, &text))) continue;
    texts.emplace_back(text);
    SysFreeString(text);
  }
  return TRUE;
}
