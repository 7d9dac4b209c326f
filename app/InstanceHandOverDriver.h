#pragma once
// CInstanceHandOverDriver: the caller's side of the instance handler for the calls of the command line's
// hand-overs: window names, the receiver window of the distribution-management product, the login-once
// deposit and its state, and the workstation name. Calls go by member name (the handler's DISPIDs are its
// own); every call returns its HRESULT instead of raising, so that each caller decides how a failure ends
// (E_POINTER without the object). Borrows the application's reference. UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"
#include "platform/core/Handles.h"

class CInstanceHandOverDriver : public COleDispatchDriver {
 public:
  explicit CInstanceHandOverDriver(IDispatch* instanceHandler) : COleDispatchDriver(instanceHandler, FALSE) {}

  // The window of the receiver instance (0 when none) and its hand-over message id (0 when none).
  HRESULT GetReceiverWindow(HWND& window);
  HRESULT SetReceiverWindow(HWND window);
  HRESULT GetHandOverMessage(UINT& message);
  HRESULT SetHandOverMessage(UINT message);
  HRESULT SetHandOverText(const CString& text);
  // Tells the receiver that a hand-over text waits.
  HRESULT NotifyReceiver();

  HRESULT RegisterWindowName(const CString& name, LONG instanceId, const COleVariant& value);
  // The instance that holds the name (-1 when none), its variant and the look-up flag. Without `ask` the
  // windows that hold names are not asked where the records give the name to none.
  HRESULT LookUpWindowName(const CString& name, LONG& instanceId, COleVariant& value, BOOL& flag, BOOL ask = TRUE);
  // `hidden`: the texts stood in this start's login range, and the owner hides them as this start does.
  HRESULT HandOverToWindowName(const CString& name, LONG instanceId, const COleVariant& texts, BOOL flag,
                               BOOL hidden = FALSE);

  // Deposits the six login-once texts under the instance id; the password goes to the handler only.
  HRESULT SetSessionInfoForLoginOnce(LONG instanceId, const CString& user, const CString& password,
                                     const CString& application, const CString& role, const CString& display,
                                     const CString& displayArgument);
  // 2 or more once the started instance took the deposit.
  HRESULT GetLoginOnceState(LONG& state);
  // The six deposited texts for the instance id (-1: the last deposit): user, password, application, role,
  // start display and its argument; all empty on failure. The answer's copies are wiped before they are freed.
  HRESULT GetSessionInfoWithRole(LONG instanceId, CString (&texts)[6]);
  // The display (or list keyword) a later start handed to the receiver; taken once.
  HRESULT GetHandOverText(CString& text);

  HRESULT GetWorkstationName(CString& name);
};
