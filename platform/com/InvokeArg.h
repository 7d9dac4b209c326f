#pragma once
// One argument of a dispatch driver's InvokeHelper call, with the type kept so that no C varargs are needed.
// The parameter-type string (VTS_ codes below) says what the callee receives; the argument's C++ type must
// fit it: VTS_I2/I4/UI4/R4/R8/DATE/BOOL take numbers (BOOL: any non-zero is VARIANT_TRUE), VTS_BSTR takes
// text (char16_t* or CString), VTS_DISPATCH/UNKNOWN an interface pointer (or nullptr), VTS_VARIANT a
// VARIANT (pointer or reference). The VTS_P codes take the address of the caller's storage: LONG* for
// VTS_PI4, short* for VTS_PI2 and VTS_PBOOL, BSTR* for VTS_PBSTR (in-out: the callee may free and replace
// it; the caller frees the final value), VARIANT* for VTS_PVARIANT, double* for VTS_PR8, IDispatch** for
// VTS_PDISPATCH.

#include "platform/com/Variant.h"

#include <cstdint>
#include <type_traits>

class CString;

// Parameter-type codes; concatenate them into one string literal ("VTS_I4 VTS_BSTR").
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_WBSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_UI4 "\x13"
#define VTS_COLOR VTS_UI4
#define VTS_HANDLE VTS_I4
#define VTS_XPOS_PIXELS VTS_I4
#define VTS_YPOS_PIXELS VTS_I4
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI4 "\x53"

namespace platform {
namespace com {

// The by-reference marker inside a VTS code.
constexpr BYTE kVtsByRef = 0x40;

class InvokeArg {
 public:
  enum Kind { Null, Int, Real, Text, Interface, Variant, PtrI16, PtrI32, PtrR4, PtrR8, PtrBstr, PtrVariant, PtrInterface };

  template <typename T, typename std::enable_if<std::is_integral<T>::value, int>::type = 0>
  InvokeArg(T v) : m_kind(Int), m_int(static_cast<std::int64_t>(v)) {}
  template <typename T, typename std::enable_if<std::is_floating_point<T>::value, int>::type = 0>
  InvokeArg(T v) : m_kind(Real), m_real(static_cast<double>(v)) {}
  InvokeArg(std::nullptr_t) : m_kind(Null) {}
  InvokeArg(const char16_t* text) : m_kind(Text), m_text(text) {}
  InvokeArg(const CString& text);
  InvokeArg(IUnknown* object) : m_kind(Interface), m_unknown(object), m_isDispatch(false) {}
  InvokeArg(IDispatch* object);
  InvokeArg(const VARIANT* value) : m_kind(Variant), m_ptr(const_cast<VARIANT*>(value)) {}
  InvokeArg(VARIANT* value) : m_kind(PtrVariant), m_ptr(value) {}
  InvokeArg(const VARIANT& value) : m_kind(Variant), m_ptr(const_cast<VARIANT*>(&value)) {}
  InvokeArg(std::int16_t* p) : m_kind(PtrI16), m_ptr(p) {}
  InvokeArg(std::int32_t* p) : m_kind(PtrI32), m_ptr(p) {}
  InvokeArg(std::uint32_t* p) : m_kind(PtrI32), m_ptr(p) {}
  InvokeArg(float* p) : m_kind(PtrR4), m_ptr(p) {}
  InvokeArg(double* p) : m_kind(PtrR8), m_ptr(p) {}
  InvokeArg(BSTR* p) : m_kind(PtrBstr), m_ptr(p) {}
  InvokeArg(IDispatch** p) : m_kind(PtrInterface), m_ptr(p) {}
  InvokeArg(IUnknown** p) : m_kind(PtrInterface), m_ptr(p) {}

  // Builds the variant the callee receives for parameter code `vts`. Throws COleException(E_INVALIDARG)
  // when the argument does not fit the code. A BSTR or interface put into `out` is owned by `out`.
  void ToVariant(BYTE vts, VARIANT* out) const;

 private:
  Kind m_kind;
  std::int64_t m_int = 0;
  double m_real = 0.0;
  const char16_t* m_text = nullptr;
  IUnknown* m_unknown = nullptr;
  bool m_isDispatch = false;
  void* m_ptr = nullptr;
  const CString* m_string = nullptr;
};

// The parameter-type string of an InvokeHelper call: a NUL-terminated run of VTS codes, or null for none.
struct ParamInfo {
  const BYTE* codes;
  ParamInfo(const BYTE* p) : codes(p) {}
  ParamInfo(const char* p) : codes(reinterpret_cast<const BYTE*>(p)) {}
  ParamInfo(std::nullptr_t) : codes(nullptr) {}
};

// One dispatch call: builds DISPPARAMS from `args` (right to left, a property put's value named
// DISPID_PROPERTYPUT), calls Invoke and stores the result converted to `returnType` into *result:
// VT_EMPTY none, VT_I2 short, VT_I4 LONG, VT_UI4 ULONG, VT_R4 float, VT_R8/VT_DATE double, VT_BOOL BOOL,
// VT_BSTR CString, VT_DISPATCH IDispatch* (a new reference, null when the callee returned no object),
// VT_UNKNOWN IUnknown*, VT_VARIANT VARIANT (cleared first; caller clears it later).
// A failed call throws COleDispatchException; a result that cannot be converted throws COleException.
// With a null `dispatch` nothing is called and *result is left as it was.
void InvokeWithArgs(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE returnType, void* result,
                    const BYTE* paramInfo, const InvokeArg* args, size_t count);

// As InvokeWithArgs, with a failed call returned (the code the thrown form would carry) instead of thrown;
// only a failed argument or result conversion still throws. S_OK with a null `dispatch`.
HRESULT TryInvokeWithArgs(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE returnType, void* result,
                          const BYTE* paramInfo, const InvokeArg* args, size_t count);

}  // namespace com
}  // namespace platform
