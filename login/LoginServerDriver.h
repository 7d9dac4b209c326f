#pragma once
// CLoginServerDriver: the login handler's calls on the base system's servers (communication object, login
// manager, list communication, instance handler). Every call is made by member name; a failure comes back
// as the HRESULT (E_POINTER without an object) and leaves the outputs as they were. Borrows the reference.
// UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

class CLoginServerDriver : public COleDispatchDriver {
 public:
  explicit CLoginServerDriver(IDispatch* server) : COleDispatchDriver(server, FALSE) {}

  // name(), name(text), name(number), name(text, text), name(number, number)
  HRESULT Call(LPCOLESTR name);
  HRESULT Call(LPCOLESTR name, const CString& text);
  HRESULT Call(LPCOLESTR name, LONG number);
  HRESULT Call(LPCOLESTR name, const CString& first, const CString& second);
  HRESULT Call(LPCOLESTR name, LONG first, LONG second);
  // name(value name, value): session values and named values.
  HRESULT SetValue(LPCOLESTR name, const CString& valueName, const COleVariant& value);
  // name(value name, value, out variant) (the answer is not used).
  HRESULT WriteValue(LPCOLESTR name, const CString& valueName, const COleVariant& value);
  // name(out) and name(text, out).
  HRESULT GetBool(LPCOLESTR name, BOOL& value);
  HRESULT GetBool(LPCOLESTR name, const CString& text, BOOL& value);
  HRESULT GetLong(LPCOLESTR name, LONG& value);
  HRESULT GetLong(LPCOLESTR name, const CString& text, LONG& value);
  HRESULT GetText(LPCOLESTR name, CString& value);
  HRESULT GetText(LPCOLESTR name, const CString& text, CString& value);
  HRESULT GetTexts(LPCOLESTR name, CString& first, CString& second);
  HRESULT GetVariant(LPCOLESTR name, COleVariant& value);
  HRESULT GetVariant(LPCOLESTR name, const CString& text, COleVariant& value);

  // Communication object: the user login (user, password, application, out detail code), the anonymous and
  // single-sign-on logins (application number, out detail code) and the password change (reason, user,
  // old and new password, out status). The detail code or status is set whether or not the call failed.
  HRESULT UserLogin(const CString& user, const CString& password, const CString& application, LONG& detail);
  // What UserLogin would answer, without logging in.
  HRESULT CheckUserLogin(const CString& user, const CString& password, const CString& application, LONG& detail);
  HRESULT NumberLogin(LPCOLESTR name, LONG applicationNumber, LONG& detail);
  HRESULT ChangePassword(const CString& reason, const CString& user, const CString& oldPassword,
                         const CString& newPassword, LONG& status);
  // Login manager: the user's home folder (out error code, out error text, out folder).
  HRESULT GetUserHome(LONG& errorCode, CString& errorText, CString& folder);
};
