#pragma once
// A dispatch object for tests: records every Invoke (DISPID, kind, argument types and values left to right,
// named arguments) and answers with a configured result or failure. By-reference arguments are recorded
// as the kind the caller passed (VT_BYREF | type) and can be filled with configured out-values.

#include "platform/com/Dispatch.h"
#include "platform/com/OleVariant.h"

#include <map>
#include <vector>

class RecordingDispatch : public IDispatch {
 public:
  struct Call {
    DISPID dispid;
    WORD flags;
    std::vector<VARTYPE> types;       // left to right, as passed (a put's value last)
    std::vector<COleVariant> values;  // dereferenced copies, left to right
    UINT namedCount;
    DISPID firstNamed;
  };

  RecordingDispatch() = default;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0 && deleteOnLastRelease) delete this;
    return left;
  }
  HRESULT GetIDsOfNames(const LPCOLESTR*, UINT, DISPID*) override { return E_NOTIMPL; }

  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep) override {
    Call call{member, flags, {}, {}, params->cNamedArgs,
              params->cNamedArgs > 0 ? params->rgdispidNamedArgs[0] : DISPID_UNKNOWN};
    for (UINT i = params->cArgs; i-- > 0;) {
      VARIANT& v = params->rgvarg[i];
      call.types.push_back(v.vt);
      COleVariant copy;
      VariantCopyInd(&copy, &v);
      call.values.push_back(copy);
      FillOut(v, params->cArgs - 1 - i);
    }
    calls.push_back(call);
    if (failWith != S_OK) {
      if (excep != nullptr && !failDescription.IsEmpty()) {
        excep->scode = failWith;
        excep->bstrDescription = SysAllocString(failDescription.ToU16().c_str());
        return DISP_E_EXCEPTION;
      }
      return failWith;
    }
    const auto it = results.find(member);
    if (result != nullptr && it != results.end()) VariantCopy(result, &it->second);
    return S_OK;
  }

  const Call& Last() const { return calls.back(); }

  // Out-values written into by-reference arguments by position (left to right).
  std::map<UINT, COleVariant> outs;
  std::map<DISPID, COleVariant> results;
  HRESULT failWith = S_OK;
  CString failDescription;
  std::vector<Call> calls;
  ULONG refs = 1;
  bool deleteOnLastRelease = false;

 private:
  void FillOut(VARIANT& v, UINT position) {
    const auto it = outs.find(position);
    if (it == outs.end() || (v.vt & VT_BYREF) == 0) return;
    const VARTYPE type = v.vt & ~VT_BYREF;
    if (type == VT_VARIANT) {
      VariantCopy(v.pvarVal, &it->second);
      return;
    }
    COleVariant converted;
    VariantChangeType(&converted, &it->second, 0, type);
    switch (type) {
      case VT_I4: *v.plVal = converted.lVal; break;
      case VT_I2: *v.piVal = converted.iVal; break;
      case VT_BOOL: *v.pboolVal = converted.boolVal; break;
      case VT_R8: *v.pdblVal = converted.dblVal; break;
      case VT_BSTR:
        SysFreeString(*v.pbstrVal);
        *v.pbstrVal = SysAllocStringLen(converted.bstrVal, SysStringLen(converted.bstrVal));
        break;
      default: break;
    }
  }
};
