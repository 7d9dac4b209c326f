#pragma once
// CLoginManagerDriver: the caller's side of the base system's login manager, for the calls the
// definitions and settings make directly. Borrows the application's reference; failures come back as
// HRESULTs instead of exceptions, because every caller treats a failed query as "level unknown".
// UI thread only.

#include "platform/com/OleDispatchDriver.h"

class CLoginManagerDriver : public COleDispatchDriver {
 public:
  // Level query: method "AuthorizationLevel"(group BSTR, out level I4), called by name.
  explicit CLoginManagerDriver(IDispatch* loginManager) : COleDispatchDriver(loginManager, FALSE) {}

  // The session user's level in the group; E_POINTER without an object, the object's failure otherwise
  // (level left as it was).
  HRESULT GetAuthorizationLevel(const CString& group, LONG& level);
};
