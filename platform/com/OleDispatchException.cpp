/*
 * Turns a failed dispatch call into a thrown COleDispatchException, choosing its code and taking
 * over the callee's texts before their BSTRs are freed.
 */
#include "platform/com/OleDispatchException.h"

#include "platform/com/Dispatch.h"

COleDispatchException::COleDispatchException(SCODE sc, const CString& description, WORD code)
    : COleException(sc), m_scError(sc), m_wCode(code), m_strDescription(description) {
  if (!description.IsEmpty()) m_what += ": " + description.ToUtf8();
}

void COleDispatchException::ThrowFromInvoke(HRESULT hr, EXCEPINFO* excepInfo) {
  if (hr != DISP_E_EXCEPTION || excepInfo == nullptr) throw COleDispatchException(hr, CString());
  COleDispatchException e(CodeOfInvoke(hr, excepInfo), CString(excepInfo->bstrDescription), excepInfo->wCode);
  e.m_strSource = CString(excepInfo->bstrSource);
  SysFreeString(excepInfo->bstrSource);
  SysFreeString(excepInfo->bstrDescription);
  SysFreeString(excepInfo->bstrHelpFile);
  // Cleared so that a caller that also frees these fields does not free them twice; SysFreeString
  // accepts null.
  excepInfo->bstrSource = excepInfo->bstrDescription = excepInfo->bstrHelpFile = nullptr;
  throw e;
}

SCODE COleDispatchException::CodeOfInvoke(HRESULT hr, const EXCEPINFO* excepInfo) {
  if (hr != DISP_E_EXCEPTION || excepInfo == nullptr) return hr;
  // A described failure never carries 0: scode 0 with wCode 1004 gives DISP_E_EXCEPTION, scode 0
  // with wCode 0 gives E_FAIL.
  if (excepInfo->scode != 0) return excepInfo->scode;
  return excepInfo->wCode != 0 ? DISP_E_EXCEPTION : E_FAIL;
}

void AfxThrowOleDispatchException(WORD code, const CString& description) {
  throw COleDispatchException(DISP_E_EXCEPTION, description, code);
}
