#pragma once
// CListCommDriver: the caller's side of the base system's list communication object for script
// evaluation. Borrows the application's reference; a failure comes back as an HRESULT. UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CListCommDriver : public COleDispatchDriver {
 public:
  // Evaluation: method "Evaluate"(program BSTR, out status I4, out value VARIANT), called by name.
  explicit CListCommDriver(IDispatch* listComm) : COleDispatchDriver(listComm, FALSE) {}

  // Has the base system run the script program; E_POINTER without an object.
  HRESULT EvaluateScript(const CString& program, LONG& status, COleVariant& value);
};
