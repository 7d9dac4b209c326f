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

COleVariant CInstanceNoticeDriver::GetWindowNameHandOver(const CString& name, LONG& ownerInstanceId,
                                                         BOOL* hidden) {
  if (IsEmpty()) AfxThrowOleException(E_POINTER);
  VARIANT texts;
  VariantInit(&texts);
  short stoodInLogin = 0;
  ThrowOnFailure(TryInvokeByName(m_lpDispatch, u"GetWindowNameHandOver", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                 VTS_BSTR VTS_PI4 VTS_PVARIANT VTS_PBOOL, name, &ownerInstanceId, &texts,
                                 &stoodInLogin));
  if (hidden) *hidden = stoodInLogin != 0 ? TRUE : FALSE;
  COleVariant result;
  result.Attach(texts);
  return result;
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
