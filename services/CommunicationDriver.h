#pragma once
// CCommunicationDriver: the caller's side of the base system's communication object (the session and OPC
// data component): its start, the session's user and kind, the authorization levels and groups, and file
// shadowing. Borrows the application's reference; every call is made by member name and a failure comes
// back as an HRESULT, E_POINTER without an object. UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CCommunicationDriver : public COleDispatchDriver {
 public:
  explicit CCommunicationDriver(IDispatch* communication) : COleDispatchDriver(communication, FALSE) {}

  // "Start"(): connects the object to the base system.
  HRESULT Start();
  // "AuthorizationLevel"(group, out level): the session user's level in the group; level untouched on failure.
  HRESULT GetAuthorizationLevel(const CString& group, LONG& level);
  // "AuthorizationGroups"(out names): every authorization group, as a variant holding an array of texts.
  HRESULT GetAuthorizationGroups(COleVariant& groups);
  // "ShadowFile"(file): asks the base system to replicate the file to the other nodes.
  HRESULT ShadowFile(const CString& file);
  // "IsAnonymousSession"(out flag) and "SessionUserName"(out name); outputs untouched on failure.
  HRESULT IsAnonymousSession(BOOL& anonymous);
  HRESULT GetSessionUserName(CString& name);
  // "SessionLanguage"(out code) and "SessionRole"(out role) of the logged-in session; outputs untouched on
  // failure.
  HRESULT GetSessionUserLanguage(CString& code);
  HRESULT GetSessionRole(CString& role);
};
