#pragma once
// COleDispatchException: what a failed dispatch call raises out of a dispatch driver or a control wrapper.
// m_scError is the failure (the callee's own scode when it described the error itself), m_wCode the
// callee's error code, m_strDescription and m_strSource its texts (empty when it gave none).

#include "platform/com/OleException.h"
#include "platform/text/String.h"

struct EXCEPINFO;

class COleDispatchException : public COleException {
 public:
  COleDispatchException(SCODE sc, const CString& description, WORD code = 0);
  SCODE m_scError;
  WORD m_wCode;
  CString m_strDescription;
  CString m_strSource;

  // Raises the exception of a failed Invoke: from the callee's EXCEPINFO when it returned
  // DISP_E_EXCEPTION (its BSTRs are freed), else from the result code alone.
  [[noreturn]] static void ThrowFromInvoke(HRESULT hr, EXCEPINFO* excepInfo);
  // The failure code that exception carries.
  static SCODE CodeOfInvoke(HRESULT hr, const EXCEPINFO* excepInfo);
};

[[noreturn]] void AfxThrowOleDispatchException(WORD code, const CString& description);
