#pragma once
// VARIANT: the tagged value every dispatch call passes. `vt` names the kind; a VT_BYREF kind points at the
// caller's storage instead of holding the value; VT_ARRAY | type holds a SAFEARRAY it owns.
// A variant owns its BSTR, its array and one reference to its interface; VariantClear frees them.

#include "platform/com/Bstr.h"

class IUnknown;
class IDispatch;
struct SAFEARRAY;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    std::int16_t iVal;
    LONG lVal;
    ULONG ulVal;
    LONGLONG llVal;
    std::uint8_t bVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    std::int16_t* piVal;
    LONG* plVal;
    ULONG* pulVal;
    float* pfltVal;
    double* pdblVal;
    VARIANT_BOOL* pboolVal;
    SCODE* pscode;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    void* byref;
  };
};

typedef VARIANT* LPVARIANT;
typedef VARIANT VARIANTARG;
typedef const VARIANT* LPCVARIANT;

#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R4(v) ((v)->fltVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_DATE(v) ((v)->date)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_ARRAY(v) ((v)->parray)

void VariantInit(VARIANT* v);
// Frees what the variant owns and leaves it VT_EMPTY. A by-reference variant owns nothing.
HRESULT VariantClear(VARIANT* v);
// Deep copy (BSTR and arrays copied, interfaces AddRef'd); *dest is cleared first.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Like VariantCopy, but a by-reference source is copied as the value it points at.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts src to `vt` into dest (dest may be src). Numbers convert with rounding to nearest even and
// fail with DISP_E_OVERFLOW out of range; text parses as a number ("True"/"False" for booleans) or fails with
// DISP_E_TYPEMISMATCH; any non-zero number is VARIANT_TRUE; VT_EMPTY converts to zero, false or "".
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);
