// CLoginHandler: construction, session queries, the password policy text, the login manager's error texts
// and the password change.

#include "login/LoginHandler.h"

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "login/ChangePassword.h"
#include "login/LoginServerDriver.h"
#include "login/RoleSelector.h"
#include "platform/com/SafeArray.h"
#include "platform/registry/Registry.h"
#include "platform/trace/Trace.h"
#include "view/CorvaneView.h"

namespace {

constexpr UINT kCouldNotConnectText = 156;
constexpr UINT kInvalidUserText = 162;
constexpr UINT kUserHomeFailedText = 137;
constexpr UINT kKeplErrorCodeText = 140;
constexpr UINT kKeplErrorStringText = 141;
constexpr UINT kPolicyErrorText = 64059;
constexpr UINT kPolicyHeaderText = 64060;
constexpr UINT kPolicyChangeNowText = 64061;
constexpr UINT kPolicyUserNameText = 64105;
constexpr UINT kEmergencyLoginText = 64071;
constexpr UINT kPasswordResetText = 64072;
constexpr UINT kNotChangedText = 64079;
// The one non-zero status after which ChangePassword asks again instead of giving up.
constexpr LONG kPolicyStatus = 8017;

using nls::Text;

// The elements of an array of variants from its lower bound; false when the value is no such array.
bool ReadVariants(const VARIANT& value, std::vector<COleVariant>& items) {
  if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray || SafeArrayGetDim(value.parray) != 1) return false;
  // The bounds start as an empty range, so the loop does not run if they cannot be read.
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    VARIANT element;
    VariantInit(&element);
    if (FAILED(SafeArrayGetElement(value.parray, &i, &element))) return false;
    COleVariant owned;
    // SafeArrayGetElement hands out a copy that the caller must clear; attaching it gives that
    // duty to the COleVariant, also when a later element fails.
    owned.Attach(element);
    items.push_back(std::move(owned));
  }
  return true;
}

// The same for an array of texts.
bool ReadTexts(const VARIANT& value, std::vector<CString>& texts) {
  if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray || SafeArrayGetDim(value.parray) != 1) return false;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR element = nullptr;
    // A failure here leaves the texts read so far in the vector, so the caller must discard them.
    if (FAILED(SafeArrayGetElement(value.parray, &i, &element))) return false;
    texts.emplace_back(element);
    // The element is a copy owned by this loop; texts holds its own text by now, so it must be
    // freed.
    SysFreeString(element);
  }
  return true;
}

// Overwrites the characters before the text is emptied. QString copies share a buffer and detach
// on writing, so filling one copy leaves the others readable: ChangePassword can hand the new
// password to its caller and then wipe the request. Each copy therefore needs a wipe of its own.
void WipeText(CString& text) {
  if (text.IsEmpty()) return;
  text.qstr().fill(QChar(0));
  text.Empty();
}

}  // namespace

namespace {

// The password dialog over the main window; the passwords it collected go to the request and leave the dialog.
INT_PTR AskNewPassword(CWnd* parent, CLoginHandler::PasswordRequest& request) {
  CChangePassword dialog(parent);
  // The dialog's inputs have to be in place before DoModal runs it.
  dialog.m_mode = request.mode;
  dialog.m_userName = request.userName;
  dialog.m_currentPassword = request.oldPassword;
  const INT_PTR answer = dialog.DoModal();
  if (answer == IDOK) {
    request.oldPassword = dialog.m_oldPassword;
    request.newPassword = dialog.m_newPassword;
  }
  // Runs for every answer, after the copy above; on a cancel the request keeps what it held
  // before.
  dialog.WipePasswords();
  return answer;
}

// The role works both ways: on entry it is the preselection, on OK it becomes the chosen role, and
// on any other answer it stays as it was.
INT_PTR AskRole(CWnd* parent, const std::vector<CString>& roles, CString& role) {
  CRoleSelector dialog(parent);
  dialog.m_roles = roles;
  dialog.m_preselectedRole = role;
  const INT_PTR answer = dialog.DoModal();
  if (answer == IDOK) role = dialog.m_chosenRole;
  return answer;
}

}  // namespace

// Both dialogs are held as callables, so ChangePassword depends on the PasswordRequest and not on
// a dialog class. The main frame is looked up when a dialog opens, so it need not exist at
// construction. The callables capture this, so the handler must stay at its address.
CLoginHandler::CLoginHandler(CCorvaneApp& app) : m_app(app) {
  m_passwordDialog = [this](PasswordRequest& request) { return AskNewPassword(MainFrame(), request); };
  m_roleSelector = [this](const std::vector<CString>& roles, CString& role) {
    return AskRole(MainFrame(), roles, role);
  };
}

CLoginHandler::~CLoginHandler() { WipeText(m_password); }

Norvik::DMS::CDMSManager& CLoginHandler::GetDMSManager() {
  // Built on first use, which is also when the installed packages and the launcher are read from
  // the registry. The callback captures this, which holds because the handler owns the manager.
  if (!m_dmsManager) m_dmsManager = std::make_unique<Norvik::DMS::CDMSManager>([this] { return GetBaseSystemSessionId(); });
  return *m_dmsManager;
}

CString CLoginHandler::GetBaseSystemSessionId() {
  CString id;
  // A failed query must give an empty id, since the DMS manager chooses its launch call by whether
  // the id is empty.
  if (FAILED(CLoginServerDriver(m_app.m_communication).GetText(u"SessionId", id))) id.Empty();
  return id;
}

CMainFrame* CLoginHandler::MainFrame() const { return CMainFrame::FromWindow(m_app.GetMainFrame()); }

void CLoginHandler::ResetDisplayWatchdog() {
  if (CCorvaneView* view = m_app.GetCorvaneView()) view->m_displayWatchdog.SetLastUpdate(0.0);
}

void CLoginHandler::NotBuiltYet(const char16_t* name) {
  if (CMainFrame* frame = MainFrame()) frame->NotBuiltYet(name);
}

// ---------------------------------------------------------------------------------------------------------
// Session queries

HRESULT CLoginHandler::GetSessionUserName(CString& name) {
  // Without a login the name is left alone. After that it is overwritten even when the query
  // fails, so callers must check the result before using it.
  if (!m_app.IsUserLoggedIn()) return E_FAIL;
  CString value;
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetText(u"SessionUserName", value);
  name = value;
  return hr;
}

// The dispatch argument is ignored; the answer comes from the application's own connection.
HRESULT CLoginHandler::GetSessionUserName(IDispatch*, CString& name) { return GetSessionUserName(name); }

HRESULT CLoginHandler::GetSessionRole(CString& role) {
  if (!m_app.IsUserLoggedIn()) return E_FAIL;
  CString value;
  // The same contract as for the user name: the role is replaced whatever the result.
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetText(u"SessionRole", value);
  role = value;
  return hr;
}

HRESULT CLoginHandler::GetSessionUserLanguage(CString& language) {
  if (!m_app.IsUserLoggedIn()) return E_FAIL;
  CString value;
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetText(u"SessionLanguage", value);
  language = value;
  return hr;
}

BOOL CLoginHandler::IsAnonymousSession() {
  BOOL anonymous = FALSE;
  if (!m_app.m_communication) return FALSE;
  // A query that fails counts as "not anonymous", as does a missing connection.
  return SUCCEEDED(CLoginServerDriver(m_app.m_communication).GetBool(u"IsAnonymousSession", anonymous)) &&
         anonymous;
}

BOOL CLoginHandler::IsAnonymousSession(IDispatch*) { return IsAnonymousSession(); }

BOOL CLoginHandler::IsAnonymousLoginEnabled() {
  if (!m_app.m_communication) return FALSE;
  CLoginServerDriver comm(m_app.m_communication);
  BOOL enabled = FALSE;
  // When the command line sets a login application, the question is put for that application,
  // otherwise in general. No login is required, so this can be asked beforehand.
  const HRESULT hr = m_app.m_cmdLine.IsSetLoginApplicationOnly()
                         ? comm.GetBool(u"AnonymousLoginEnabledFor", m_app.m_cmdLine.GetSetLoginApplication(), enabled)
                         : comm.GetBool(u"AnonymousLoginEnabled", enabled);
  return SUCCEEDED(hr) && enabled;
}

BOOL CLoginHandler::IsSingleSignOnEnabled() {
  if (!m_app.m_communication) return FALSE;
  CLoginServerDriver comm(m_app.m_communication);
  BOOL enabled = FALSE;
  // Makes the same choice between application and general setting as the anonymous login; a
  // failure reads as disabled.
  const HRESULT hr = m_app.m_cmdLine.IsSetLoginApplicationOnly()
                         ? comm.GetBool(u"SingleSignOnEnabledFor", m_app.m_cmdLine.GetSetLoginApplication(), enabled)
                         : comm.GetBool(u"SingleSignOnEnabled", enabled);
  return SUCCEEDED(hr) && enabled;
}

HRESULT CLoginHandler::GetCurrentUserDir(CString& folder) {
  TRACE(u"CLoginHandler::GetCurrentUserDir()\n");
  if (!m_app.IsUserLoggedIn()) {
    // Without a login the caller's own folder is kept and merely given its backslash: "C:\Data"
    // becomes "C:\Data\", and an empty folder stays empty.
    if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u'\\';
    return S_OK;
  }
  LONG errorCode = 0;
  CString errorText;
  CString home;
  const HRESULT hr = CLoginServerDriver(m_app.m_loginManager).GetUserHome(errorCode, errorText, home);
  // Two kinds of failure are told apart: hr says whether the call itself worked, while errorCode
  // and errorText are the login manager's own answer. Each has its own message.
  if (FAILED(hr)) {
    GenerateKelvaneLoginManagerErrMsg(hr);
    return hr;
  }
  if (errorCode != 0) {
    CString message;
    message.Format(u"%s (%s: %d, %s: %s).", static_cast<LPCTSTR>(Text(kUserHomeFailedText)),
                   static_cast<LPCTSTR>(Text(kKeplErrorCodeText)), static_cast<int>(errorCode),
                   static_cast<LPCTSTR>(Text(kKeplErrorStringText)), static_cast<LPCTSTR>(errorText));
    DoMessageBox(message, MB_ICONERROR);
    return hr;
  }
  folder = home;
  // The folder carries one trailing backslash, however the login manager wrote it.
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u'\\';
  return hr;
}

HRESULT CLoginHandler::GetApplicationHomeDir(CString& folder) {
  TRACE(u"CLoginHandler::GetApplicationHomeDir()\n");
  // The application cuts its answer from the user's folder, which it asks of its login handler.
  return m_app.GetApplicationHomeDir(folder);
}

HRESULT CLoginHandler::GetSessionRoles(std::vector<CString>& roles, CString& role) {
  TRACE(u"CLoginHandler::GetSessionRoles(...)\n");
  roles.clear();
  if (!m_app.IsUserLoggedIn()) return E_FAIL;
  COleVariant value;
  const HRESULT hr = CLoginServerDriver(m_app.m_communication).GetVariant(u"SessionRoles", value);
  BOOL found = FALSE;
  const bool texts = SUCCEEDED(hr) && ReadTexts(value, roles);
  // ReadTexts may have stopped halfway, and a partial list must not be offered as the session's
  // roles.
  if (!texts) roles.clear();
  for (const CString& one : roles) {
    // Role names are compared without regard to case; an empty role never matches.
    if (!role.IsEmpty() && one.CompareNoCase(role) == 0) found = TRUE;
  }
  // The role passed in survives only if it is in the list. With roles "Viewer" and "Editor",
  // "editor" is kept as written, while "Admin" is replaced by the session's current role, if that
  // can be read.
  if (!texts || !found) {
    CString current;
    if (SUCCEEDED(GetSessionRole(current))) role = current;
  }
  return hr;
}

CString CLoginHandler::ReadLocalMachineString(const CString& keyPath, const CString& valueName) {
  HKEY key = nullptr;
  // The 64-bit view is tried only when the key cannot be opened in the default view, which for a
  // 32-bit process is the 32-bit one. A key found in the first view without the value is not
  // looked up in the second.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS &&
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
    return CString();
  }
  // At most 260 characters.
  char16_t buffer[261] = {};
  DWORD type = REG_NONE;
  // The size is in bytes: 520 bytes are 260 characters of two bytes, leaving the last of the 261
  // elements for the terminator. A longer value makes the query fail and gives an empty result.
  DWORD size = 520;
  CString value;
  if (RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
      type == REG_SZ) {
    // Registry strings need not be stored with a terminator, so one is ensured before the buffer
    // is read as text.
    buffer[260] = 0;
    value = CString(buffer);
  }
  RegCloseKey(key);
  return value;
}

CString CLoginHandler::GetWebOriginsValue(int which, const CString& keyPath, const CString& suffix) {
  // The suffix comes back alone without a key path, for a selector other than 0 or 1, and when the
  // value cannot be read.
  if (keyPath.IsEmpty()) return suffix;
  CString value;
  if (which == 0) value = ReadLocalMachineString(keyPath, u"WebOriginsURL");
  else if (which == 1) value = ReadLocalMachineString(keyPath, u"WebOriginsWs");
  return value + suffix;
}

// ---------------------------------------------------------------------------------------------------------
// Texts for the user

void CLoginHandler::GenerateKelvaneLoginManagerErrMsg(HRESULT result) {
  TRACE(u"CLoginHandler::GenerateKelvaneLoginManagerErrMsg(...)\n");
  static const struct {
    std::uint32_t result;
    UINT text;
  } kTexts[] = {{0x80040001u, 300}, {0x80040002u, 301}, {0x80040003u, 302}, {0x80040004u, 303},
                {0x80040005u, 304}, {0x80040006u, 305}, {0x80040007u, 306}, {0x80040008u, 307},
                {0x80040009u, 308}, {0x80040010u, 309}, {0x80040011u, 298}, {0x80040012u, 299},
                {0x80040013u, 62282}, {0x80040015u, 64091}};
  // The text for results that are not in the table. The codes have gaps: 0x80040011 gives 298, but
  // 0x80040014 is not listed and keeps 129.
  UINT text = 129;
  for (const auto& entry : kTexts) {
    // HRESULT is signed and these codes are negative in it, so the bit patterns are compared as
    // unsigned numbers.
    if (static_cast<std::uint32_t>(result) == entry.result) text = entry.text;
  }
  DoMessageBoxId(text, MB_ICONERROR);
}

HRESULT CLoginHandler::GetPasswordPolicyText(CString& text, const CString& appName) {
  CLoginServerDriver comm(m_app.m_communication);
  COleVariant value;
  HRESULT hr = comm.GetVariant(u"PasswordPolicy", value);
  // The policy of an application is asked for only when the general query fails and a name was
  // given; ChangePassword passes none.
  if (FAILED(hr) && !appName.IsEmpty()) hr = comm.GetVariant(u"PasswordPolicyFor", appName, value);
  if (FAILED(hr)) return hr;

  static const struct {
    const char16_t* rule;
    UINT text;
  } kRules[] = {{u"PL", 64062}, {u"UC", 64063}, {u"LC", 64064}, {u"NC", 64065}, {u"SC", 64066}};
  std::vector<COleVariant> items;
  // A value of another type leaves the list empty, which ends below in an empty text with a
  // successful result.
  ReadVariants(value, items);
  BOOL shortHeader = FALSE;
  CString lines;
  // The list alternates rule name and number, as in "PL", 8, "UC", 1. The index moves by one: a
  // number is not a VT_BSTR and is skipped on the next turn. Testing i + 1 keeps the look-ahead
  // inside the list and also holds for an empty one.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (items[i].vt != VT_BSTR) continue;
    const CString rule(items[i].bstrVal);
    const COleVariant& ruleValue = items[i + 1];
    if (ruleValue.vt != VT_I4) continue;
    if (rule == u"IU") {
      if (ruleValue.lVal == -1) shortHeader = TRUE;
      // "IU" with 0 or -1 ends the reading, and -1 also selects the short header. From "PL", 8,
      // "IU", -1, "UC", 1 the text gets the short header and the PL line; UC is never reached.
      if (ruleValue.lVal == 0 || ruleValue.lVal == -1) break;
      continue;
    }
    for (const auto& known : kRules) {
      // A rule with the number 0 puts no demand on the password and gets no line.
      if (rule != known.rule || ruleValue.lVal == 0) continue;
      CString line;
      line.Format(u"%s %ld\n", static_cast<LPCTSTR>(Text(known.text)), static_cast<long>(ruleValue.lVal));
      lines += line;
    }
  }
  // An empty text tells the caller that there is nothing to show; ChangePassword then uses its own
  // error text.
  if (!shortHeader && lines.IsEmpty()) {
    text.Empty();
    return hr;
  }
  CString header;
  if (shortHeader) {
    header.Format(u"%s", static_cast<LPCTSTR>(Text(kPolicyHeaderText)));
  } else {
    header.Format(u"%s %s\n\n%s\n\n", static_cast<LPCTSTR>(Text(kPolicyHeaderText)),
                  static_cast<LPCTSTR>(Text(kPolicyChangeNowText)), static_cast<LPCTSTR>(Text(kPolicyUserNameText)));
  }
  text = header + lines;
  return hr;
}

// ---------------------------------------------------------------------------------------------------------
// Password change

HRESULT CLoginHandler::ChangePassword(BOOL atLogin, CString& password, BOOL& changed) {
  // Asks for passwords until the change succeeds, the user cancels or an error other than the
  // policy status ends it. The password goes in as the proposed old one and comes out as the new
  // one only when changed is TRUE. Each way out wipes the request, so a new return inside the loop
  // must do so too.
  CORVANE_CHECK_THREAD(m_threadChecker);
  TRACE(u"CLoginHandler::ChangePassword(...)\n");
  changed = FALSE;
  CLoginServerDriver comm(m_app.m_communication);
  CString reason;
  if (atLogin) {
    const HRESULT hr = comm.GetText(u"PasswordChangeReason", reason);
    if (FAILED(hr)) {
      DoMessageBoxId(kCouldNotConnectText, MB_ICONERROR);
      return hr;
    }
    // No reason means that no change is required: the result is S_OK with changed still FALSE, so
    // callers must look at both.
    if (reason.IsEmpty()) return S_OK;
    // Other reasons get no message here, but still reach the dialog as its mode.
    if (reason == u"EMERGENCY_LOGIN") DoMessageBoxId(kEmergencyLoginText, MB_ICONERROR);
    else if (reason == u"RESET") DoMessageBoxId(kPasswordResetText, MB_ICONERROR);
  }
  CString userName;
  // During a login the handler does not count as logged in yet: the session is asked directly.
  comm.GetText(u"SessionUserName", userName);
  PasswordRequest request;
  request.mode = reason;
  request.userName = userName;
  for (;;) {
    WipeText(request.newPassword);
    // The dialog overwrites the old password with what was typed, so each round starts again from
    // the caller's password and an empty new one.
    request.oldPassword = password;
    // Without a dialog callable the change counts as cancelled.
    const INT_PTR answer = m_passwordDialog ? m_passwordDialog(request) : IDCANCEL;
    if (answer != IDOK) {
      WipeText(request.oldPassword);
      WipeText(request.newPassword);
      return E_FAIL;
    }
    LONG status = 0;
    // The reason sent is the one the server gave, not request.mode, which may have become
    // "POLICY_REQ" after a refused round.
    const HRESULT hr = comm.ChangePassword(atLogin ? reason : CString(), userName, request.oldPassword,
                                           request.newPassword, status);
    // A failed call ends the change; a call that works but refuses the password reports through
    // status instead.
    if (FAILED(hr)) {
      DoMessageBoxId(kInvalidUserText, MB_ICONERROR);
      WipeText(request.oldPassword);
      WipeText(request.newPassword);
      return hr;
    }
    if (status == 0) {
      changed = TRUE;
      // The copy must be taken before the request is wiped. From here on the caller holds the new
      // password and has to wipe it.
      password = request.newPassword;
      WipeText(request.oldPassword);
      WipeText(request.newPassword);
      return S_OK;
    }
    if (status != kPolicyStatus) {
      CString message;
      message.Format(Text(kNotChangedText), static_cast<long>(status));
      DoMessageBox(message, MB_ICONERROR);
      WipeText(request.oldPassword);
      WipeText(request.newPassword);
      return E_FAIL;
    }
    CString policy;
    const HRESULT policyResult = GetPasswordPolicyText(policy, CString());
    // If the policy cannot be read, a general message with 8017 is shown and the change ends with
    // that error. An empty policy shows the same message, but the dialog then opens again.
    if (FAILED(policyResult) || policy.IsEmpty()) {
      CString message;
      message.Format(Text(kPolicyErrorText), static_cast<int>(kPolicyStatus));
      DoMessageBox(message, MB_ICONERROR);
      if (FAILED(policyResult)) {
        WipeText(request.oldPassword);
        WipeText(request.newPassword);
        return policyResult;
      }
    } else {
      // Set only when there was no reason, so a mode such as "RESET" stays in force for the next
      // round.
      if (request.mode.IsEmpty()) request.mode = u"POLICY_REQ";
      DoMessageBox(policy, MB_ICONERROR);
    }
  }
}
