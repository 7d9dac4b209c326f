/*
 * Turns a member name into a DISPID through the object's GetIDsOfNames, reporting failure as a
 * code or an exception, and turns a caught exception back into a code.
 */
#include "platform/com/DispatchByName.h"

#include "platform/com/Dispatch.h"
#include "platform/com/OleDispatchException.h"
#include "platform/text/String.h"

namespace platform {
namespace com {

HRESULT GetMemberId(IDispatch* dispatch, LPCOLESTR name, DISPID* id) {
  if (id == nullptr) return E_POINTER;
  *id = DISPID_UNKNOWN;
  if (dispatch == nullptr || name == nullptr) return E_POINTER;
  const HRESULT hr = dispatch->GetIDsOfNames(&name, 1, id);
  // A success code that leaves the id unknown still counts as an unknown name.
  if (SUCCEEDED(hr) && *id != DISPID_UNKNOWN) return S_OK;
  *id = DISPID_UNKNOWN;
  return FAILED(hr) ? hr : DISP_E_UNKNOWNNAME;
}

DISPID ResolveMember(IDispatch* dispatch, LPCOLESTR name) {
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = GetMemberId(dispatch, name, &id);
  if (FAILED(hr)) throw COleDispatchException(hr, CString(u"Unknown member ") + CString(name ? name : u""));
  return id;
}

HRESULT CurrentFailure() noexcept {
  try {
    // Rethrows the current exception to sort it by type; with none active, the program terminates.
    throw;
  } catch (const COleDispatchException& e) {
    return FAILED(e.m_scError) ? e.m_scError : E_FAIL;
  } catch (const COleException& e) {
    return FAILED(e.m_sc) ? e.m_sc : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace com
}  // namespace platform
