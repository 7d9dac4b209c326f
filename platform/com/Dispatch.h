#pragma once
// IDispatch: the one late-bound entry of an automation object. A call names a member by DISPID and a kind
// (method, property get, property put); arguments travel right to left in DISPPARAMS (rgvarg[0] is the last
// argument), and a property put carries its value as rgvarg[0] with the named argument DISPID_PROPERTYPUT.
// Out-arguments are VT_BYREF variants pointing at the caller's storage. A member that fails with its own
// error description returns DISP_E_EXCEPTION and fills EXCEPINFO (its scode is the real failure).

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct DISPPARAMS {
  VARIANT* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  SCODE scode;
};

class IDispatch : public IUnknown {
 public:
  // Maps member names (matched ignoring case) to DISPIDs; DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for a
  // name the object does not know.
  virtual HRESULT GetIDsOfNames(const LPCOLESTR* names, UINT count, DISPID* ids) = 0;
  // `result` and `excepInfo` may be null. The callee fills `excepInfo` only when it returns DISP_E_EXCEPTION;
  // the caller then frees its BSTRs.
  virtual HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo) = 0;
};

typedef IDispatch* LPDISPATCH;
