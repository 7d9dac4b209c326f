#pragma once
// SAFEARRAY: an array of VARIANT, I2, I4, R4, R8, BOOL, DATE, BSTR or interface elements with up to
// eight dimensions, each with its lower bound; dimension 1 varies fastest in memory. The array owns its
// elements: PutElement stores a copy, GetElement hands out a copy that the caller frees, SafeArrayDestroy
// frees everything.

#include "platform/com/Variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  WORD cDims;
  WORD fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  VARTYPE vt;  // element type
  SAFEARRAYBOUND rgsabound[1];  // one per dimension (allocated with the array), dimension 1 first
};

typedef SAFEARRAY* LPSAFEARRAY;

// Null for an element type that is not supported or when out of memory.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// bounds[0] is dimension 1's; null for no or too many dimensions, an unsupported type or no memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// `indices` holds one index per dimension, dimension 1's first; DISP_E_BADINDEX outside the bounds.
// PutElement takes a BSTR or interface element as the pointer itself and any other element by address;
// GetElement always writes to the address given. BSTR, VARIANT and interface values are copied both ways
// (the caller frees what it gets).
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, const void* value);
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
