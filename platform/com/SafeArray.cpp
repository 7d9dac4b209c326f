/*
 * Creates, indexes, copies and frees arrays whose element type is known only at run time. That
 * type fixes the element size at creation and later steers CopyElement and FreeElement, which
 * handle the kinds that own something. Callers' indices go through Offset, which checks them and
 * yields a flat element number for ElementAt, while copying and destroying walk the flat numbers
 * directly. A lock count, raised by SafeArrayAccessData and lowered by SafeArrayUnaccessData,
 * keeps SafeArrayDestroy from freeing storage in use.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Dispatch.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT kMaxSafeArrayDims = 8;

// Returns 0 for a kind that cannot be an element, VT_EMPTY among them; both create functions rely
// on that to refuse the type before they allocate.
ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_BOOL: case VT_UI2: return 2;
    case VT_I4: case VT_UI4: case VT_R4: case VT_ERROR: case VT_INT: case VT_UINT: return 4;
    case VT_R8: case VT_DATE: case VT_I8: case VT_UI8: return 8;
    case VT_UI1: case VT_I1: return 1;
    case VT_BSTR: return sizeof(BSTR);
    case VT_DISPATCH: case VT_UNKNOWN: return sizeof(IUnknown*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

void* ElementAt(SAFEARRAY* array, ULONG offset) {
  return static_cast<char*>(array->pvData) + static_cast<size_t>(offset) * array->cbElements;
}

// Frees what the element owns and nulls the pointer, so freeing the same slot twice does no harm.
// Scalar kinds own nothing and are left untouched.
void FreeElement(VARTYPE vt, void* element) {
  if (vt == VT_BSTR) {
    BSTR* b = static_cast<BSTR*>(element);
    SysFreeString(*b);
    *b = nullptr;
  } else if (vt == VT_VARIANT) {
    VariantClear(static_cast<VARIANT*>(element));
  } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown** p = static_cast<IUnknown**>(element);
    if (*p != nullptr) (*p)->Release();
    *p = nullptr;
  }
}

// Treats dest as raw storage: whatever it held is overwritten, not freed, so a caller must free an
// old element itself. A failed copy puts nothing in dest that needs freeing.
HRESULT CopyElement(VARTYPE vt, void* dest, const void* src) {
  if (vt == VT_BSTR) {
    const BSTR s = *static_cast<const BSTR*>(src);
    BSTR copy = s == nullptr ? nullptr : SysAllocStringLen(s, SysStringLen(s));
    if (s != nullptr && copy == nullptr) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dest) = copy;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    VARIANT* d = static_cast<VARIANT*>(dest);
    // VariantCopy clears its destination, and random bytes in raw storage could look like an owned
    // pointer, so dest is made VT_EMPTY first.
    VariantInit(d);
    return VariantCopy(d, static_cast<const VARIANT*>(src));
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    IUnknown* p = *static_cast<IUnknown* const*>(src);
    if (p != nullptr) p->AddRef();
    *static_cast<IUnknown**>(dest) = p;
    return S_OK;
  }
  std::memcpy(dest, src, ElementSize(vt));
  return S_OK;
}

// The bounds of dimension `dim` (1 to cDims); the array is allocated with one bound per dimension.
const SAFEARRAYBOUND& Bound(const SAFEARRAY* array, UINT dim) { return *(array->rgsabound + (dim - 1)); }

// Elements of all dimensions together.
ULONG ElementCount(const SAFEARRAY* array) {
  // One dimension of zero elements makes the product zero, so loops over the elements never reach
  // the null pvData.
  ULONG count = 1;
  for (UINT d = 1; d <= array->cDims; ++d) count *= Bound(array, d).cElements;
  return count;
}

// Dimension 1 varies fastest: indices[0] is the index in dimension 1, indices[1] in dimension 2.
HRESULT Offset(SAFEARRAY* array, const LONG* indices, ULONG* offset) {
  if (array == nullptr || indices == nullptr) return E_INVALIDARG;
  // With 2 elements from bound 1 in dimension 1 and 3 from bound 0 in dimension 2, indices {2, 1}
  // give 1 * 1 + 1 * 2 = 3.
  ULONGLONG position = 0;
  ULONGLONG stride = 1;
  for (UINT d = 1; d <= array->cDims; ++d) {
    const SAFEARRAYBOUND& bound = Bound(array, d);
    // Widened to 64 bits because an index of 2147483647 less a lower bound of -1 does not fit a
    // LONG.
    const LONGLONG i = static_cast<LONGLONG>(indices[d - 1]) - bound.lLbound;
    if (i < 0 || i >= static_cast<LONGLONG>(bound.cElements)) return DISP_E_BADINDEX;
    position += static_cast<ULONGLONG>(i) * stride;
    stride *= bound.cElements;
  }
  *offset = static_cast<ULONG>(position);
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  const ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  SAFEARRAY* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (array == nullptr) return nullptr;
  array->cDims = 1;
  array->cbElements = size;
  array->vt = vt;
  array->rgsabound[0].cElements = elements;
  array->rgsabound[0].lLbound = lowerBound;
  if (elements > 0) {
    array->pvData = std::calloc(elements, size);  // zero bytes are empty BSTRs, null interfaces, VT_EMPTY
    if (array->pvData == nullptr) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  if (dims < 1 || dims > kMaxSafeArrayDims || bounds == nullptr) return nullptr;
  if (dims == 1) return SafeArrayCreateVector(vt, bounds[0].lLbound, bounds[0].cElements);
  const ULONG size = ElementSize(vt);
  if (size == 0) return nullptr;
  ULONGLONG elements = 1;
  for (UINT d = 0; d < dims; ++d) elements *= bounds[d].cElements;
  if (elements > 0xFFFFFFFFull / size) return nullptr;
  // SAFEARRAY already contains one bound, so three dimensions add room for only two more.
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND)));
  if (array == nullptr) return nullptr;
  array->cDims = static_cast<WORD>(dims);
  array->cbElements = size;
  array->vt = vt;
  std::memcpy(array->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  if (elements > 0) {
    array->pvData = std::calloc(static_cast<size_t>(elements), size);
    if (array->pvData == nullptr) {
      std::free(array);
      return nullptr;
    }
  }
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks > 0) return E_UNEXPECTED;
  const ULONG count = ElementCount(array);
  for (ULONG i = 0; i < count; ++i) FreeElement(array->vt, ElementAt(array, i));
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }
UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (array == nullptr || vt == nullptr) return E_INVALIDARG;
  *vt = array->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = Bound(array, dim).lLbound;
  return S_OK;
}

// Lower bound plus count less one: 3 elements from 1 give 3. An empty dimension yields one less
// than its lower bound, so a loop from lower to upper bound does not run.
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(Bound(array, dim).lLbound + static_cast<LONGLONG>(Bound(array, dim).cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
  if (value == nullptr) return E_INVALIDARG;
  ULONG offset = 0;
  const HRESULT hr = Offset(array, indices, &offset);
  if (FAILED(hr)) return hr;
  return CopyElement(array->vt, value, ElementAt(array, offset));
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value) {
  if (value == nullptr) return E_INVALIDARG;
  ULONG offset = 0;
  HRESULT hr = Offset(array, indices, &offset);
  if (FAILED(hr)) return hr;
  // Copy first so that putting an element onto itself keeps it.
  // BSTR and interface elements are passed as the pointer itself, everything else by address.
  const bool direct = array->vt == VT_BSTR || array->vt == VT_DISPATCH || array->vt == VT_UNKNOWN;
  alignas(VARIANT) unsigned char copy[sizeof(VARIANT)];
  // For the direct kinds value is itself the pointer to store, so CopyElement has to read from the
  // address of the parameter.
  hr = CopyElement(array->vt, copy, direct ? static_cast<const void*>(&value) : value);
  if (FAILED(hr)) return hr;
  void* slot = ElementAt(array, offset);
  // The old element is freed only now, so a failed copy keeps it. The memcpy then moves ownership
  // of the copy into the slot, which is why the local buffer is not freed.
  FreeElement(array->vt, slot);
  std::memcpy(slot, copy, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
  if (array == nullptr || copy == nullptr) return E_INVALIDARG;
  *copy = nullptr;
  SAFEARRAY* result = SafeArrayCreate(array->vt, array->cDims, array->rgsabound);
  if (result == nullptr) return E_OUTOFMEMORY;
  const ULONG count = ElementCount(array);
  for (ULONG i = 0; i < count; ++i) {
    const HRESULT hr = CopyElement(array->vt, ElementAt(result, i), ElementAt(array, i));
    if (FAILED(hr)) {
      // Elements not yet copied are still zero from calloc, so destroying a half-filled result
      // frees just what was copied.
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

// Hands out the storage itself, not a copy, and null for an array without elements. Each
// successful call needs one SafeArrayUnaccessData, or SafeArrayDestroy keeps failing with
// E_UNEXPECTED.
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}
