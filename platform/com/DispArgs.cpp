/*
 * Gives a dispatch handler typed access to the raw argument array of one call, counting from the
 * left and keeping a put's value out of the count. Readers go through At, then copy or convert
 * into a temporary COleVariant, so the caller's argument stays unchanged. Setters go through
 * RefAt, which checks the reference type before anything is written. The object only borrows the
 * DISPPARAMS and must not outlive the call.
 */
#include "platform/com/DispArgs.h"

#include "platform/com/OleException.h"

CDispArgs::CDispArgs(WORD flags, DISPPARAMS* params)
    : m_flags(flags),
      m_params(params),
      m_put((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0),
      m_count(0) {
  const UINT total = params != nullptr ? params->cArgs : 0;
  // The test for zero keeps a put without arguments from wrapping the unsigned count. A put with
  // cArgs 2 has one positional argument.
  m_count = m_put && total > 0 ? total - 1 : total;
}

VARIANT& CDispArgs::At(UINT index) const {
  // This check also covers null params, whose count is 0. In a put with cArgs 3, index 0 reads
  // rgvarg[2] and index 1 reads rgvarg[1].
  if (index >= m_count) COleException::Throw(DISP_E_BADPARAMCOUNT);
  // rgvarg runs right to left; a put's value sits at rgvarg[0] ahead of the positional arguments.
  return m_params->rgvarg[m_params->cArgs - 1 - index];
}

const VARIANT& CDispArgs::Raw(UINT index) const { return At(index); }

bool CDispArgs::IsMissing(UINT index) const {
  if (index >= m_count) return true;
  const VARIANT& v = At(index);
  return v.vt == VT_EMPTY || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

COleVariant CDispArgs::PutValue() const {
  if (!m_put || m_params == nullptr || m_params->cArgs == 0) COleException::Throw(DISP_E_BADPARAMCOUNT);
  COleVariant v;
  const HRESULT hr = VariantCopyInd(&v, &m_params->rgvarg[0]);
  if (FAILED(hr)) COleException::Throw(DISP_E_TYPEMISMATCH);
  return v;
}

COleVariant CDispArgs::Variant(UINT index) const {
  COleVariant v;
  const HRESULT hr = VariantCopyInd(&v, &At(index));
  if (FAILED(hr)) COleException::Throw(DISP_E_TYPEMISMATCH);
  return v;
}

namespace {

// Whatever code the conversion fails with, the caller sees DISP_E_TYPEMISMATCH.
COleVariant Converted(const VARIANT& source, VARTYPE vt) {
  COleVariant v;
  const HRESULT hr = VariantChangeType(&v, &source, 0, vt);
  if (FAILED(hr)) COleException::Throw(DISP_E_TYPEMISMATCH);
  return v;
}

}  // namespace

LONG CDispArgs::Long(UINT index) const { return Converted(At(index), VT_I4).lVal; }
short CDispArgs::Short(UINT index) const { return Converted(At(index), VT_I2).iVal; }
double CDispArgs::Double(UINT index) const { return Converted(At(index), VT_R8).dblVal; }
bool CDispArgs::Bool(UINT index) const { return Converted(At(index), VT_BOOL).boolVal != 0; }

CString CDispArgs::String(UINT index) const {
  const COleVariant v = Converted(At(index), VT_BSTR);
  // Taking the length from the BSTR keeps embedded null characters, and a null BSTR gives length
  // 0.
  return CString(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal)));
}

IDispatch* CDispArgs::Dispatch(UINT index) const {
  // This copy drops its own reference on return, so a handler that keeps the pointer beyond the
  // call must AddRef it.
  const COleVariant v = Variant(index);
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return nullptr;
  if (v.vt != VT_DISPATCH) COleException::Throw(DISP_E_TYPEMISMATCH);
  return v.pdispVal;  // the caller's variant keeps its reference
}

VARIANT& CDispArgs::RefAt(UINT index, VARTYPE type) const {
  VARIANT& v = At(index);
  if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal != nullptr) return v;
  // The type must match exactly: writing a LONG through a VT_BYREF | VT_I2 argument would overrun
  // the caller's two bytes.
  if (v.vt != (VT_BYREF | type) || v.byref == nullptr) COleException::Throw(DISP_E_TYPEMISMATCH);
  return v;
}

namespace {

// Writes `value` into the caller's variant that a VT_BYREF | VT_VARIANT argument points at.
void StoreInVariant(VARIANT& ref, const VARIANT& value) {
  // VariantCopy clears the old content and duplicates the new, so setters may pass temporaries;
  // the target takes the new value's type.
  const HRESULT hr = VariantCopy(ref.pvarVal, &value);
  if (FAILED(hr)) COleException::Throw(hr);
}

bool IsVariantRef(const VARIANT& v) { return v.vt == (VT_BYREF | VT_VARIANT); }

}  // namespace

void CDispArgs::SetLong(UINT index, LONG value) const {
  VARIANT& v = RefAt(index, VT_I4);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant(static_cast<int>(value)));
  *v.plVal = value;
}

void CDispArgs::SetShort(UINT index, short value) const {
  VARIANT& v = RefAt(index, VT_I2);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant(value));
  *v.piVal = value;
}

void CDispArgs::SetDouble(UINT index, double value) const {
  VARIANT& v = RefAt(index, VT_R8);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant(value));
  *v.pdblVal = value;
}

void CDispArgs::SetBool(UINT index, bool value) const {
  VARIANT& v = RefAt(index, VT_BOOL);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant(value));
  *v.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void CDispArgs::SetString(UINT index, const CString& value) const {
  VARIANT& v = RefAt(index, VT_BSTR);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant(value));
  const COleVariant text(value);
  // The caller needs a BSTR of its own, because text frees its one at the end of the scope.
  BSTR copy = SysAllocStringLen(text.bstrVal, SysStringLen(text.bstrVal));
  SysFreeString(*v.pbstrVal);
  *v.pbstrVal = copy;
}

void CDispArgs::SetVariant(UINT index, const VARIANT& value) const {
  VARIANT& v = RefAt(index, VT_VARIANT);
  StoreInVariant(v, value);
}

void CDispArgs::SetDispatch(UINT index, IDispatch* value) const {
  VARIANT& v = RefAt(index, VT_DISPATCH);
  if (IsVariantRef(v)) return StoreInVariant(v, COleVariant::FromDispatch(value));
  // AddRef comes first because value may be the very object released next, perhaps by its last
  // reference.
  if (value != nullptr) value->AddRef();
  if (*v.ppdispVal != nullptr) (*v.ppdispVal)->Release();
  *v.ppdispVal = value;
}
