#include "app/ListCommDriver.h"

#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"

HRESULT CListCommDriver::EvaluateScript(const CString& program, LONG& status, COleVariant& value) {
  if (IsEmpty()) return E_POINTER;
  try {
    platform::com::InvokeByName(m_lpDispatch, u"Evaluate", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_BSTR VTS_PI4 VTS_PVARIANT, program, &status, static_cast<VARIANT*>(&value));
  } catch (const COleDispatchException& e) {
    return FAILED(e.m_scError) ? e.m_scError : E_FAIL;
  } catch (const COleException& e) {
    return FAILED(e.m_sc) ? e.m_sc : E_FAIL;
  }
  return S_OK;
}
