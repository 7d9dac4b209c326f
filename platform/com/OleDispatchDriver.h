#pragma once
// COleDispatchDriver: a caller-side handle on one automation object. It owns at most one reference
// (m_lpDispatch, released on destruction, re-assignment or ReleaseDispatch when m_bAutoRelease is set) and
// turns each call into one IDispatch::Invoke. A failed call throws COleDispatchException to the caller; the
// driver never catches. Calls on an empty driver do nothing and leave the result as it was.
// Not thread-safe; objects belong to the thread that created them.

#include "platform/com/Dispatch.h"
#include "platform/com/InvokeArg.h"
#include "platform/text/String.h"

#include <array>


class COleDispatchDriver {
 public:
  COleDispatchDriver();
  // Takes over the reference (autoRelease) or only borrows it.
  explicit COleDispatchDriver(IDispatch* dispatch, BOOL autoRelease = TRUE);
  // Copies add a reference of their own.
  COleDispatchDriver(const COleDispatchDriver& other);
  COleDispatchDriver(COleDispatchDriver&& other) noexcept;
  virtual ~COleDispatchDriver();
  COleDispatchDriver& operator=(const COleDispatchDriver& other);
  COleDispatchDriver& operator=(COleDispatchDriver&& other) noexcept;
  // Releases the current object and takes over `dispatch` (no AddRef).
  const COleDispatchDriver& operator=(IDispatch* dispatch);

  // Creates the object by class id or ProgID ("{...}" text is read as a class id). FALSE and an empty driver
  // when the class is unknown or creation fails (the reason in *error when given).
  BOOL CreateDispatch(REFCLSID clsid, HRESULT* error = nullptr);
  BOOL CreateDispatch(const CString& progIdOrClsid, HRESULT* error = nullptr);

  void AttachDispatch(IDispatch* dispatch, BOOL autoRelease = TRUE);
  IDispatch* DetachDispatch();  // hands the reference to the caller
  void ReleaseDispatch();
  bool IsEmpty() const { return m_lpDispatch == nullptr; }
  operator IDispatch*() const { return m_lpDispatch; }

  // One Invoke; see platform::com::InvokeWithArgs for the result types and the argument rules.
  template <typename... Args>
  void InvokeHelper(DISPID member, WORD flags, VARTYPE returnType, void* result, platform::com::ParamInfo params,
                    const Args&... args) const {
    const std::array<platform::com::InvokeArg, sizeof...(Args)> list{{platform::com::InvokeArg(args)...}};
    platform::com::InvokeWithArgs(m_lpDispatch, member, flags, returnType, result, params.codes, list.data(),
                                  list.size());
  }
  void GetProperty(DISPID member, VARTYPE type, void* value) const;
  // Puts one value of kind `type` (a VTS code's type, e.g. VT_I4, VT_BSTR, VT_BOOL, VT_DISPATCH, VT_VARIANT).
  template <typename T>
  void SetProperty(DISPID member, VARTYPE type, const T& value) const {
    const BYTE code[2] = {static_cast<BYTE>(type), 0};
    InvokeHelper(member, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, code, value);
  }

  IDispatch* m_lpDispatch;
  BOOL m_bAutoRelease;
};
