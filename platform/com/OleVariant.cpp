/*
 * Gives a VARIANT C++ ownership: construction starts from VT_EMPTY or a taken-over value, and
 * destruction clears it. Copies go through VariantCopy, while moves, Attach and Detach carry the
 * bits over and reset the source, so that exactly one side frees the value. Failing result codes
 * pass through CheckHr and leave as COleException. The reading conversions work on a scratch
 * variant and leave the object as it was.
 */
#include "platform/com/OleVariant.h"

#include "platform/com/Dispatch.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"

#include <cstring>

namespace {

BSTR AllocText(const QString& s) {
  // The length is passed along, so a null character inside the text does not end it.
  return SysAllocStringLen(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<UINT>(s.size()));
}

void CheckHr(HRESULT hr) {
  if (FAILED(hr)) COleException::Throw(hr);
}

}  // namespace

COleVariant::COleVariant() { VariantInit(this); }

COleVariant::COleVariant(const COleVariant& other) {
  // VariantCopy frees what the destination holds, so the destination must be a valid empty variant
  // first.
  VariantInit(this);
  CheckHr(VariantCopy(this, &other));
}

COleVariant::COleVariant(COleVariant&& other) noexcept {
  *static_cast<VARIANT*>(this) = other;
  // The source gives up its value; otherwise both destructors would free the same string, array or
  // reference.
  VariantInit(&other);
}

COleVariant::COleVariant(const VARIANT& other) {
  VariantInit(this);
  CheckHr(VariantCopy(this, &other));
}

COleVariant::COleVariant(short value, VARTYPE vt) {
  VariantInit(this);
  if (vt == VT_BOOL) {
    this->vt = VT_BOOL;
    // Any nonzero value becomes VARIANT_TRUE: 5 is stored as -1, not as 5.
    boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return;
  }
  this->vt = VT_I2;
  iVal = value;
}

COleVariant::COleVariant(int value, VARTYPE vt) {
  VariantInit(this);
  if (vt == VT_BOOL) {
    this->vt = VT_BOOL;
    boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return;
  }
  // A `vt` other than VT_BOOL and VT_ERROR falls back to VT_I4. An error code lies in the same 32
  // bits as lVal.
  this->vt = vt == VT_ERROR ? VT_ERROR : VT_I4;
  lVal = value;
}

COleVariant::COleVariant(long value) : COleVariant(static_cast<int>(value), VT_I4) {}

COleVariant::COleVariant(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}

COleVariant::COleVariant(double value, VARTYPE vt) {
  VariantInit(this);
  this->vt = vt == VT_DATE ? VT_DATE : VT_R8;
  dblVal = value;
}

COleVariant::COleVariant(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

COleVariant::COleVariant(const char16_t* text) {
  VariantInit(this);
  vt = VT_BSTR;
  // Null text gives an empty string, still of kind VT_BSTR.
  bstrVal = SysAllocString(text != nullptr ? text : u"");
}

COleVariant::COleVariant(const CString& text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = AllocText(text.qstr());
}

COleVariant::COleVariant(const char* utf8) : COleVariant(CString(utf8)) {}

COleVariant::~COleVariant() { VariantClear(this); }

COleVariant& COleVariant::operator=(const COleVariant& other) {
  CheckHr(VariantCopy(this, &other));
  return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& other) noexcept {
  // Without this test a self-move would free the value and then keep the dangling bits.
  if (this == &other) return *this;
  VariantClear(this);
  *static_cast<VARIANT*>(this) = other;
  VariantInit(&other);
  return *this;
}

COleVariant& COleVariant::operator=(const VARIANT& other) {
  CheckHr(VariantCopy(this, &other));
  return *this;
}

COleVariant COleVariant::FromDispatch(IDispatch* dispatch, bool addRef) {
  COleVariant v;
  v.vt = VT_DISPATCH;
  v.pdispVal = dispatch;
  // A null pointer is allowed and still gives a VT_DISPATCH value, not an empty one.
  if (dispatch != nullptr && addRef) dispatch->AddRef();
  return v;
}

COleVariant COleVariant::FromArray(SAFEARRAY* array) {
  COleVariant v;
  // A null array gives VT_EMPTY. Otherwise the element type is combined with the array flag: VT_I4
  // (3) becomes 0x2003.
  if (array == nullptr) return v;
  v.vt = static_cast<VARTYPE>(VT_ARRAY | array->vt);
  v.parray = array;
  return v;
}

void COleVariant::Clear() { VariantClear(this); }

void COleVariant::Attach(VARIANT& source) {
  // The old value is freed before the take-over, so `source` must not be this same variant.
  VariantClear(this);
  *static_cast<VARIANT*>(this) = source;
  VariantInit(&source);
}

VARIANT COleVariant::Detach() {
  // The caller now owns the value and has to clear it.
  VARIANT v = *this;
  VariantInit(this);
  return v;
}

void COleVariant::ChangeType(VARTYPE vt, const VARIANT* source) {
  // Without a source the variant is converted in place.
  CheckHr(VariantChangeType(this, source != nullptr ? source : this, 0, vt));
}

LONG COleVariant::ToLong() const {
  COleVariant v;
  CheckHr(VariantChangeType(&v, this, 0, VT_I4));
  return v.lVal;
}

double COleVariant::ToDouble() const {
  COleVariant v;
  CheckHr(VariantChangeType(&v, this, 0, VT_R8));
  return v.dblVal;
}

bool COleVariant::ToBool() const {
  COleVariant v;
  CheckHr(VariantChangeType(&v, this, 0, VT_BOOL));
  return v.boolVal != 0;
}

CString COleVariant::ToString() const {
  COleVariant v;
  CheckHr(VariantChangeType(&v, this, 0, VT_BSTR));
  // The BSTR's own length is used, so text after an embedded null is kept.
  return CString(v.bstrVal, static_cast<int>(SysStringLen(v.bstrVal)));
}

bool COleVariant::operator==(const VARIANT& other) const {
  // Kinds are not converted for comparison: a VT_I2 of 5 differs from a VT_I4 of 5.
  if (vt != other.vt) return false;
  switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I2: return iVal == other.iVal;
    case VT_BOOL: return (boolVal != 0) == (other.boolVal != 0);
    case VT_I4: case VT_UI4: case VT_ERROR: case VT_INT: case VT_UINT: return lVal == other.lVal;
    case VT_R4: return fltVal == other.fltVal;
    case VT_R8: case VT_DATE: return dblVal == other.dblVal;
    case VT_BSTR:
      // Equal lengths are established first, so the left side's byte count is valid for both. A
      // null BSTR has length 0 and equals an empty one.
      return SysStringLen(bstrVal) == SysStringLen(other.bstrVal) &&
             std::memcmp(bstrVal != nullptr ? bstrVal : u"", other.bstrVal != nullptr ? other.bstrVal : u"",
                         SysStringByteLen(bstrVal)) == 0;
    case VT_DISPATCH: case VT_UNKNOWN: return punkVal == other.punkVal;
    // Compares the raw 8 bytes of the value, so two arrays are equal only when they are the same
    // array, not when their elements match.
    default: return std::memcmp(&llVal, &other.llVal, sizeof llVal) == 0;
  }
}
