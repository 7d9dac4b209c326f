/*
 * Manages what a tagged value owns and converts between kinds. VariantCopy and VariantChangeType
 * build the new value completely before they clear the destination, so a failure leaves it as it
 * was. By-reference sources of VariantCopyInd and VariantChangeType first pass through
 * Dereference, which yields a borrowed plain value that must not be cleared. ConvertPlain then
 * handles interfaces by QueryInterface, text through TextOf, and numbers through a double that
 * NumberOf or ParseText reads and NumberTo stores.
 */
#include "platform/com/Variant.h"

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"

#include <QString>
#include <cmath>
#include <cstring>
#include <limits>

void VariantInit(VARIANT* v) {
  if (v == nullptr) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  if ((v->vt & VT_BYREF) == 0) {
    // VT_ARRAY is a flag added to the element type, so it needs a bit test before the exact
    // comparisons below. VT_DISPATCH is released through punkVal, which shares its storage with
    // pdispVal.
    if ((v->vt & VT_ARRAY) != 0) {
      SafeArrayDestroy(v->parray);
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) && v->punkVal != nullptr) {
      v->punkVal->Release();
    }
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (dest == src) return S_OK;
  // Starts as a bitwise copy; owned members are then duplicated or gain a reference. A
  // by-reference source stays by-reference and shares the caller's storage.
  VARIANT copy = *src;
  if ((src->vt & VT_BYREF) == 0) {
    if ((src->vt & VT_ARRAY) != 0) {
      copy.parray = nullptr;
      if (src->parray != nullptr) {
        const HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
        if (FAILED(hr)) return hr;
      }
    } else if (src->vt == VT_BSTR) {
      copy.bstrVal = nullptr;
      if (src->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
      }
    } else if ((src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) && src->punkVal != nullptr) {
      src->punkVal->AddRef();
    }
  }
  // Only now is dest cleared, so src may even live inside something dest owns, such as an element
  // of its array.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

namespace {

// The value a by-reference variant points at, as a plain (non-owning) variant.
bool Dereference(const VARIANT& src, VARIANT* out) {
  VariantInit(out);
  const VARTYPE base = src.vt & ~VT_BYREF;
  if ((src.vt & VT_BYREF) == 0) {
    *out = src;
    return true;
  }
  if (src.byref == nullptr) return false;
  // A reference to a VARIANT is followed one level only: if that variant is itself by-reference,
  // it is refused.
  if (base == VT_VARIANT) {
    *out = *src.pvarVal;
    return (out->vt & VT_BYREF) == 0;
  }
  out->vt = base;
  if ((base & VT_ARRAY) != 0) {
    out->parray = *src.pparray;
    return true;
  }
  switch (base) {
    case VT_I2: out->iVal = *src.piVal; return true;
    case VT_I4: out->lVal = *src.plVal; return true;
    case VT_UI4: out->ulVal = *src.pulVal; return true;
    case VT_R4: out->fltVal = *src.pfltVal; return true;
    case VT_R8: out->dblVal = *src.pdblVal; return true;
    case VT_DATE: out->date = *src.pdate; return true;
    case VT_BOOL: out->boolVal = *src.pboolVal; return true;
    case VT_ERROR: out->scode = *src.pscode; return true;
    case VT_BSTR: out->bstrVal = *src.pbstrVal; return true;
    case VT_DISPATCH: out->pdispVal = *src.ppdispVal; return true;
    case VT_UNKNOWN: out->punkVal = *src.ppunkVal; return true;
    default: return false;
  }
}

// VT_EMPTY counts as a number, which NumberOf reads as 0; VT_NULL does not, so converting it to a
// number or to text gives DISP_E_TYPEMISMATCH.
bool IsNumeric(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_UI4: case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL:
    case VT_I1: case VT_UI1: case VT_UI2: case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_ERROR:
      return true;
    default:
      return false;
  }
}

double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: case VT_INT: case VT_ERROR: return v.lVal;
    case VT_UI4: case VT_UINT: return v.ulVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    // True reads as -1, so a true VT_BOOL converted to VT_I2 gives -1, not 1.
    case VT_BOOL: return v.boolVal != 0 ? -1.0 : 0.0;
    case VT_I1: return static_cast<std::int8_t>(v.bVal);
    case VT_UI1: return v.bVal;
    case VT_UI2: return static_cast<std::uint16_t>(v.iVal);
    case VT_I8: return static_cast<double>(v.llVal);
    case VT_UI8: return static_cast<double>(static_cast<ULONGLONG>(v.llVal));
    default: return 0.0;
  }
}

HRESULT ParseText(BSTR text, VARTYPE target, double* number) {
  const QString s = QString::fromUtf16(text != nullptr ? text : u"", text != nullptr ? SysStringLen(text) : 0)
                        .trimmed();
  if (target == VT_BOOL) {
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { *number = -1; return S_OK; }
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { *number = 0; return S_OK; }
  }
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok) return DISP_E_TYPEMISMATCH;
  *number = d;
  return S_OK;
}

template <typename T>
HRESULT ToInteger(double d, T* out) {
  const double r = std::nearbyint(d);  // round half to even
  // The range is checked after rounding: for VT_I2, 32767.4 becomes 32767 and fits, while 32767.5
  // becomes 32768 and overflows. The negated test also rejects NaN, for which both comparisons are
  // false.
  if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
        r <= static_cast<double>(std::numeric_limits<T>::max()))) {
    return DISP_E_OVERFLOW;
  }
  *out = static_cast<T>(r);
  return S_OK;
}

// Sets the kind before the range check, so ConvertPlain has to reset out after a failure.
HRESULT NumberTo(double d, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  out->vt = vt;
  switch (vt) {
    case VT_I2: return ToInteger(d, &out->iVal);
    case VT_I4: case VT_INT: return ToInteger(d, &out->lVal);
    case VT_UI4: case VT_UINT: return ToInteger(d, &out->ulVal);
    case VT_I8: return ToInteger(d, &out->llVal);
    case VT_UI1: return ToInteger(d, &out->bVal);
    case VT_R4:
      // A finite double too large for a float is refused; infinities and NaN pass through.
      if (std::fabs(d) > std::numeric_limits<float>::max() && std::isfinite(d)) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(d);
      return S_OK;
    case VT_R8: out->dblVal = d; return S_OK;
    case VT_DATE: out->date = d; return S_OK;
    case VT_BOOL: out->boolVal = d != 0.0 ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

BSTR TextOf(const VARIANT& v) {
  QString s;
  switch (v.vt) {
    case VT_EMPTY: break;
    case VT_BOOL: s = v.boolVal != 0 ? QStringLiteral("True") : QStringLiteral("False"); break;
    // Seven digits hide the noise of widening: 0.1f prints as 0.1, not 0.100000001490116.
    case VT_R4: s = QString::number(static_cast<double>(v.fltVal), 'g', 7); break;
    case VT_R8: case VT_DATE: s = QString::number(NumberOf(v), 'g', 15); break;
    default: s = QString::number(static_cast<qlonglong>(NumberOf(v))); break;
  }
  return SysAllocStringLen(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<UINT>(s.size()));
}

HRESULT ConvertPlain(const VARIANT& src, VARTYPE vt, VARIANT* out) {
  VariantInit(out);
  // Array targets end here, since VariantChangeType admits one only when the source has the same
  // array kind.
  if (src.vt == vt) return VariantCopy(out, &src);
  if (vt == VT_EMPTY) return S_OK;
  // The result keeps the source's own kind; it is not tagged VT_VARIANT.
  if (vt == VT_VARIANT) return VariantCopy(out, &src);
  if (vt == VT_BSTR) {
    if (!IsNumeric(src.vt)) return DISP_E_TYPEMISMATCH;
    out->vt = VT_BSTR;
    out->bstrVal = TextOf(src);
    return S_OK;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (src.vt == VT_EMPTY) {
      out->vt = vt;
      return S_OK;
    }
    if (src.vt != VT_DISPATCH && src.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    out->vt = vt;
    if (src.punkVal == nullptr) return S_OK;
    // The new reference from QueryInterface lands directly in the union, so out owns it. Any
    // failure is reported as a type mismatch.
    const HRESULT hr = src.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                                   reinterpret_cast<void**>(&out->punkVal));
    if (FAILED(hr)) VariantInit(out);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
  }
  double number = 0;
  if (src.vt == VT_BSTR) {
    const HRESULT hr = ParseText(src.bstrVal, vt, &number);
    if (FAILED(hr)) return hr;
  } else if (IsNumeric(src.vt)) {
    number = NumberOf(src);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  const HRESULT hr = NumberTo(number, vt, out);
  if (FAILED(hr)) VariantInit(out);
  return hr;
}

}  // namespace

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  VARIANT plain;
  if (!Dereference(*src, &plain)) return DISP_E_BADVARTYPE;
  if (dest == src) {
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &plain);
    if (FAILED(hr)) return hr;
    *dest = copy;  // a by-reference variant owned nothing
    return S_OK;
  }
  return VariantCopy(dest, &plain);
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD /*flags*/, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  VARIANT plain;
  if (!Dereference(*src, &plain)) return DISP_E_BADVARTYPE;
  // An array target passes only for a source of the same array kind. plain never has VT_BYREF, so
  // a by-reference target fails here.
  if ((vt & (VT_ARRAY | VT_BYREF)) != 0 && vt != plain.vt) return DISP_E_TYPEMISMATCH;
  VARIANT converted;
  const HRESULT hr = ConvertPlain(plain, vt, &converted);
  if (FAILED(hr)) return hr;
  // converted already holds its own copies and references, so clearing dest loses nothing even
  // when dest is src.
  VariantClear(dest);
  *dest = converted;
  return S_OK;
}
