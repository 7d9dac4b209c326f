#pragma once
// Late-bound calls by member name. Servers whose DISPIDs are their own business (the base system's servers)
// are called by name: the object's GetIDsOfNames gives the DISPID, then one Invoke as
// platform::com::InvokeWithArgs describes. A name the object does not know fails like any other call:
// COleDispatchException with DISP_E_UNKNOWNNAME. With a null object nothing is called and the result stays
// as it was. Same thread rules as the object called.

#include "platform/com/InvokeArg.h"

#include <array>

namespace platform {
namespace com {

// The DISPID of member `name` (matched ignoring case); DISP_E_UNKNOWNNAME and DISPID_UNKNOWN when the
// object has no such member, E_POINTER without an object.
HRESULT GetMemberId(IDispatch* dispatch, LPCOLESTR name, DISPID* id);

// As GetMemberId, but a failure throws COleDispatchException.
DISPID ResolveMember(IDispatch* dispatch, LPCOLESTR name);

// One call of member `name`; arguments and result as for COleDispatchDriver::InvokeHelper.
template <typename... Args>
void InvokeByName(IDispatch* dispatch, LPCOLESTR name, WORD flags, VARTYPE returnType, void* result,
                  ParamInfo params, const Args&... args) {
  if (dispatch == nullptr) return;
  const DISPID member = ResolveMember(dispatch, name);
  const std::array<InvokeArg, sizeof...(Args)> list{{InvokeArg(args)...}};
  InvokeWithArgs(dispatch, member, flags, returnType, result, params.codes, list.data(), list.size());
}

// As InvokeByName, with the failure returned instead of thrown (S_OK when the call succeeded or there was
// no object to call).
template <typename... Args>
HRESULT TryInvokeByName(IDispatch* dispatch, LPCOLESTR name, WORD flags, VARTYPE returnType, void* result,
                        ParamInfo params, const Args&... args) noexcept;

// The failure code of the exception being handled: a dispatch exception's scode, an object-model
// exception's code, E_FAIL for anything else. Only inside a catch block.
HRESULT CurrentFailure() noexcept;

template <typename... Args>
HRESULT TryInvokeByName(IDispatch* dispatch, LPCOLESTR name, WORD flags, VARTYPE returnType, void* result,
                        ParamInfo params, const Args&... args) noexcept {
  if (dispatch == nullptr) return S_OK;
  // An unknown member or a failed call is answered without an exception (callers probe optional members).
  DISPID member = DISPID_UNKNOWN;
  const HRESULT resolved = GetMemberId(dispatch, name, &member);
  if (FAILED(resolved)) return resolved;
  try {
    const std::array<InvokeArg, sizeof...(Args)> list{{InvokeArg(args)...}};
    return TryInvokeWithArgs(dispatch, member, flags, returnType, result, params.codes, list.data(), list.size());
  } catch (...) {
    return CurrentFailure();
  }
}

}  // namespace com
}  // namespace platform
