/*
 * Turns typed C++ arguments into the variants of one IDispatch::Invoke call and converts the
 * result back into the caller's storage. Both public entry points go through CallInvoke, which
 * checks the argument count against the code string, fills an ArgumentList by way of ToVariant,
 * invokes, and hands the returned variant to StoreResult. They differ in how a failed Invoke is
 * reported: one throws, the other returns a code. Conversion failures leave both as exceptions, so
 * the temporaries are cleaned up on that path too.
 */
#include "platform/com/InvokeArg.h"

#include "platform/com/Dispatch.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"

#include <cstring>
#include <vector>

namespace platform {
namespace com {

// Keeps the address of the string, not a copy, so the CString must live until ToVariant has run.
InvokeArg::InvokeArg(const CString& text) : m_kind(Text), m_string(&text) {}

// Takes no reference here; ToVariant adds one when it fills a variant. The flag lets the pointer
// pass for VT_DISPATCH, which a non-null plain IUnknown* does not.
InvokeArg::InvokeArg(IDispatch* object) : m_kind(Interface), m_unknown(object), m_isDispatch(true) {}

namespace {

[[noreturn]] void Mismatch() { COleException::Throw(E_INVALIDARG); }

}  // namespace

void InvokeArg::ToVariant(BYTE vts, VARIANT* out) const {
  VariantInit(out);
  const bool byRef = (vts & kVtsByRef) != 0;
  // The code is one byte, so its marker 0x40 stands in for VT_BYREF (0x4000): code 0x43 gives type
  // 3 (VT_I4) and leaves as 0x4003.
  const VARTYPE type = static_cast<VARTYPE>(vts & ~kVtsByRef);
  if (byRef) {
    // The callee writes through this pointer, so the storage must have exactly the width of the
    // type; VT_BOOL pairs with 16-bit storage because VARIANT_BOOL is a short, unlike the
    // int-sized BOOL.
    const bool fits = (m_kind == PtrI16 && (type == VT_I2 || type == VT_BOOL)) ||
                      (m_kind == PtrI32 && (type == VT_I4 || type == VT_UI4 || type == VT_ERROR)) ||
                      (m_kind == PtrR4 && type == VT_R4) ||
                      (m_kind == PtrR8 && (type == VT_R8 || type == VT_DATE)) ||
                      (m_kind == PtrBstr && type == VT_BSTR) ||
                      (m_kind == PtrVariant && type == VT_VARIANT) ||
                      (m_kind == PtrInterface && (type == VT_DISPATCH || type == VT_UNKNOWN));
    if (!fits || m_ptr == nullptr) Mismatch();
    out->vt = static_cast<VARTYPE>(type | VT_BYREF);
    out->byref = m_ptr;
    return;
  }
  const bool number = m_kind == Int || m_kind == Real;
  const double real = m_kind == Int ? static_cast<double>(m_int) : m_real;
  switch (type) {
    case VT_I2:
      if (!number) Mismatch();
      // A real is cut toward zero first (2.9 becomes 2), then the low 16 bits are kept, so 70000
      // arrives as 4464.
      out->iVal = static_cast<std::int16_t>(m_kind == Int ? m_int : static_cast<std::int64_t>(m_real));
      break;
    case VT_I4: case VT_UI4: case VT_ERROR:
      if (!number) Mismatch();
      // One signed member serves all three types because they share the same 32 bits: 4294967295
      // is stored as -1 and reads back unchanged through ulVal.
      out->lVal = static_cast<LONG>(m_kind == Int ? m_int : static_cast<std::int64_t>(m_real));
      break;
    case VT_UI1:
      if (!number) Mismatch();
      out->bVal = static_cast<std::uint8_t>(m_int);
      break;
    case VT_R4:
      if (!number) Mismatch();
      out->fltVal = static_cast<float>(real);
      break;
    case VT_R8: case VT_DATE:
      if (!number) Mismatch();
      out->dblVal = real;
      break;
    case VT_BOOL:
      if (!number) Mismatch();
      // Tests the unrounded value, so 0.5 counts as true.
      out->boolVal = real != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR:
      if (m_kind == Null) break;
      if (m_kind != Text) Mismatch();
      if (m_string != nullptr) {
        const QString& s = m_string->qstr();
        // The explicit length keeps embedded NULs, which the plain pointer form below cannot carry
        // because it stops at the first one.
        out->bstrVal = SysAllocStringLen(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<UINT>(s.size()));
      } else {
        out->bstrVal = SysAllocString(m_text);
      }
      break;
    case VT_DISPATCH: case VT_UNKNOWN:
      if (m_kind == Null) break;
      if (m_kind != Interface || (type == VT_DISPATCH && !m_isDispatch && m_unknown != nullptr)) Mismatch();
      out->punkVal = m_unknown;
      // The variant owns this reference; VariantClear in ~ArgumentList gives it back after the
      // call.
      if (m_unknown != nullptr) m_unknown->AddRef();
      break;
    case VT_VARIANT: {
      if (m_kind != Variant && m_kind != PtrVariant) Mismatch();
      if (m_ptr == nullptr) return;  // an omitted variant travels as VT_EMPTY
      // The copy brings its own vt, hence the return: the assignment at the end would overwrite it
      // with VT_VARIANT.
      const HRESULT hr = VariantCopy(out, static_cast<const VARIANT*>(m_ptr));
      if (FAILED(hr)) COleException::Throw(hr);
      return;
    }
    default:
      Mismatch();
  }
  // Set last, so that a mismatch thrown above leaves a VT_EMPTY variant that can still be cleared.
  out->vt = type;
}

namespace {

// Owns the argument variants of one call.
class ArgumentList {
 public:
  explicit ArgumentList(size_t count) : m_args(count) {
    // Every slot is valid from the start, so the destructor can clear the list even when a later
    // argument fails to convert.
    for (VARIANT& v : m_args) VariantInit(&v);
  }
  ~ArgumentList() {
    // By-reference entries only lose their pointer here; the caller's storage is not freed.
    for (VARIANT& v : m_args) VariantClear(&v);
  }
  VARIANT* data() { return m_args.empty() ? nullptr : m_args.data(); }
  VARIANT& operator[](size_t i) { return m_args[i]; }

 private:
  std::vector<VARIANT> m_args;
};

// Counts codes up to the terminating zero: "\x03\x08" gives 2, and a null string counts as no
// parameters.
size_t CodeCount(const BYTE* paramInfo) {
  if (paramInfo == nullptr) return 0;
  size_t n = 0;
  while (paramInfo[n] != 0) ++n;
  return n;
}

// Moves or converts `value` into the caller's storage. Whatever is still in `value` afterwards is
// cleared by CallInvoke.
void StoreResult(VARIANT& value, VARTYPE returnType, void* result) {
  if (returnType == VT_EMPTY || result == nullptr) return;
  if (returnType == VT_VARIANT) {
    VARIANT* target = static_cast<VARIANT*>(result);
    // The target must already be a valid variant, since its old content is released first.
    VariantClear(target);
    *target = value;
    // The content now belongs to the target; without this reset CallInvoke would free it a second
    // time.
    VariantInit(&value);
    return;
  }
  // A callee that returns nothing where an object is expected gives the empty object.
  if ((returnType == VT_DISPATCH || returnType == VT_UNKNOWN) && (value.vt == VT_EMPTY || value.vt == VT_NULL)) {
    *static_cast<IUnknown**>(result) = nullptr;
    return;
  }
  if (value.vt != returnType) {
    // Converts in place, so a VT_I2 holding 7 becomes a VT_I4 holding 7 when a LONG is wanted.
    const HRESULT hr = VariantChangeType(&value, &value, 0, returnType);
    if (FAILED(hr)) COleException::Throw(hr);
  }
  switch (returnType) {
    case VT_I2: *static_cast<std::int16_t*>(result) = value.iVal; break;
    case VT_I4: *static_cast<LONG*>(result) = value.lVal; break;
    case VT_UI4: *static_cast<ULONG*>(result) = value.ulVal; break;
    case VT_R4: *static_cast<float*>(result) = value.fltVal; break;
    case VT_R8: *static_cast<double*>(result) = value.dblVal; break;
    case VT_DATE: *static_cast<DATE*>(result) = value.date; break;
    // VARIANT_TRUE is -1, so it is mapped to TRUE (1) rather than copied.
    case VT_BOOL: *static_cast<BOOL*>(result) = value.boolVal != 0 ? TRUE : FALSE; break;
    case VT_BSTR:
      *static_cast<CString*>(result) = CString(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
      break;
    case VT_DISPATCH: case VT_UNKNOWN:
      *static_cast<IUnknown**>(result) = value.punkVal;  // the reference passes to the caller
      VariantInit(&value);
      break;
    default:
      // Reached by types without a storage rule above, such as VT_UI1, even when the variant
      // already has that type.
      COleException::Throw(DISP_E_BADVARTYPE);
  }
}

}  // namespace

namespace {

// Builds the arguments, calls Invoke and, when it succeeds, stores the converted result. A failed Invoke is
// returned with its exception details left in *excep; a failed argument or result conversion throws.
HRESULT CallInvoke(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE returnType, void* result,
                   const BYTE* paramInfo, const InvokeArg* args, size_t count, EXCEPINFO* excep) {
  if (CodeCount(paramInfo) != count) COleException::Throw(E_INVALIDARG);
  ArgumentList list(count);
  // DISPPARAMS holds arguments last to first: of three, args[0] goes to slot 2 and args[2] to slot
  // 0.
  for (size_t i = 0; i < count; ++i) args[i].ToVariant(paramInfo[i], &list[count - 1 - i]);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{list.data(), nullptr, static_cast<UINT>(count), 0};
  // The reversal puts the new value, passed last, in slot 0, which is the slot the single named id
  // describes. Any index arguments stay positional behind it.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && count > 0) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  VARIANT value;
  VariantInit(&value);
  // Zeroed so that fields the callee does not fill read as null.
  std::memset(excep, 0, sizeof *excep);
  const HRESULT hr = dispatch->Invoke(member, flags, &params, returnType == VT_EMPTY ? nullptr : &value, excep);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  try {
    StoreResult(value, returnType, result);
  } catch (...) {
    VariantClear(&value);
    throw;
  }
  VariantClear(&value);
  return hr;
}

}  // namespace

void InvokeWithArgs(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE returnType, void* result,
                    const BYTE* paramInfo, const InvokeArg* args, size_t count) {
  if (dispatch == nullptr) return;
  EXCEPINFO excep;
  const HRESULT hr = CallInvoke(dispatch, member, flags, returnType, result, paramInfo, args, count, &excep);
  if (FAILED(hr)) COleDispatchException::ThrowFromInvoke(hr, &excep);
}

HRESULT TryInvokeWithArgs(IDispatch* dispatch, DISPID member, WORD flags, VARTYPE returnType, void* result,
                          const BYTE* paramInfo, const InvokeArg* args, size_t count) {
  if (dispatch == nullptr) return S_OK;
  EXCEPINFO excep;
  const HRESULT hr = CallInvoke(dispatch, member, flags, returnType, result, paramInfo, args, count, &excep);
  if (SUCCEEDED(hr)) return hr;
  // The same code the thrown form would carry.
  const SCODE sc = COleDispatchException::CodeOfInvoke(hr, &excep);
  if (hr == DISP_E_EXCEPTION) {
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
  }
  // A failed call must never look like success, so a non-failure code from the exception details
  // becomes E_FAIL.
  return FAILED(sc) ? sc : E_FAIL;
}

}  // namespace com
}  // namespace platform
