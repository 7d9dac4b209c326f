/*
 * Answers questions about the installation, the user's rights and display file names for the rest
 * of the program. One object is registered with SetAppServices and reached through GetAppServices;
 * installation values come from the instance handler by dispatch, while authorization levels and
 * scripts go through short-lived drivers around the login manager and the list communication. A
 * display name takes one path: ParsePDFileName puts the loaded view in place of an empty name,
 * CutPDFileName splits the text, and IsSuffixFound tells where the suffix starts.
 */
#include "services/AppServices.h"

#include "services/ListCommDriver.h"
#include "services/LoginManagerDriver.h"
#include "services/MtxHandle.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"

namespace {
// Not owned here: SetAppServices only stores the pointer, so whoever registers an object also ends
// its life.
CAppServices* g_appServices = nullptr;

bool EndsWith(const QString& name, const QString& tail) { return name.endsWith(tail, Qt::CaseInsensitive); }
}  // namespace

CAppServices::CAppServices() : m_mtxHandle(new CMtxHandle()) {}

CAppServices::CAppServices(DWORD mutexWaitMilliseconds) : m_mtxHandle(new CMtxHandle(mutexWaitMilliseconds)) {}

CAppServices::~CAppServices() {
  // Only the registered object clears the global; destroying another instance must leave the
  // registered one reachable.
  if (g_appServices == this) g_appServices = nullptr;
  delete m_mtxHandle;
}

CMtxHandle& CAppServices::GetMtxHandle() { return *m_mtxHandle; }

// Without an instance handler the answer is an empty variant, so callers have to test the type
// before they use the value.
COleVariant CAppServices::GetInstanceHandlerNamedValue(const CString& name) {
  COleVariant result;
  if (!m_instanceHandler) return result;
  // Callers ask for names an installation may not define: those are answered empty, without an exception.
  if (FAILED(platform::com::TryInvokeByName(m_instanceHandler, u"NamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                            VTS_BSTR VTS_PVARIANT, name, static_cast<VARIANT*>(&result))))
    result.Clear();
  return result;
}

BOOL CAppServices::GetSysInfoValues(CString (&values)[kSysInfoValueCount]) {
  // The order fixes which element of the caller's array each text lands in.
  static const char16_t* const kNames[kSysInfoValueCount] = {
      u"SYS_CONTROL_PANEL",       u"SYS_NOTIFY_WINDOW",     u"SYSINFO_PRODUCT",
      u"SYSINFO_REVISION",        u"SYSINFO_PACKAGE_STATUS", u"SYSINFO_RELEASE_DATE",
      u"SYSINFO_MAJOR_RELEASE",   u"SYSINFO_MINOR_RELEASE",  u"SYSINFO_PATCH_LEVEL"};
  if (!m_instanceHandler) return FALSE;
  BOOL allTexts = TRUE;
  for (int i = 0; i < kSysInfoValueCount; ++i) {
    const COleVariant value = GetInstanceHandlerNamedValue(CString(kNames[i]));
    // A value that is not a string leaves its element as the caller had it and turns the result to
    // FALSE, but the remaining names are still asked.
    if (value.vt == VT_BSTR)
      values[i] = value.ToString();
    else
      allTexts = FALSE;
  }
  return allTexts;
}

HRESULT CAppServices::DoTheFileShadowingForIniFile(const CString& file, BOOL takeMutex) {
  (void)file;
  if (takeMutex) GetMtxHandle().CheckIniFileWriteUnlocked();
  if (takeMutex) GetMtxHandle().ReleaseIniFileWrite(TRUE);
  return E_FAIL;
}

HRESULT CAppServices::DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL takeMutex) {
  (void)file;
  if (takeMutex) GetMtxHandle().CheckNoteMarkerIniFileWriteUnLocked();
  if (takeMutex) GetMtxHandle().ReleaseNoteMarkerIniFileWriteMutex(TRUE);
  return E_FAIL;
}

HRESULT CAppServices::DoTheFileShadowingForKeplFile(const CString& file, BOOL takeMutex) {
  (void)file;
  if (takeMutex) GetMtxHandle().CheckIniFileWriteUnlocked();
  if (takeMutex) GetMtxHandle().ReleaseIniFileWrite(TRUE);
  return E_FAIL;
}

HRESULT CAppServices::DoTheFileShadowing(const CString& file) {
  (void)file;
  return E_FAIL;
}

HRESULT CAppServices::GetCurrentUserDir(CString& folder) {
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u'\\';
  return S_OK;
}

// The folder is input as well as output. For example D:\base\par\anna first gets its trailing
// backslash, three cuts leave D:\base, and the result is D:\base\. An empty folder stays empty.
HRESULT CAppServices::GetApplicationHomeDir(CString& folder) {
  const HRESULT hr = GetCurrentUserDir(folder);
  if (folder.IsEmpty()) return hr;
  // Trailing backslash, then the user's folder, then "par".
  for (int i = 0; i < 3; ++i) {
    const int cut = folder.ReverseFind(u'\\');
    folder = cut < 0 ? CString() : folder.Left(cut);
  }
  folder += u'\\';
  return hr;
}

HRESULT CAppServices::GetSessionUserName(CString& name) {
  (void)name;
  return E_FAIL;
}

void CAppServices::CheckIfOneOfTheListViews(const CString& name, int& viewKind, int& alarmTemplate) const {
  (void)name;
  viewKind = -1;
  alarmTemplate = -1;
}

CAppServices* GetAppServices() { return g_appServices; }

void SetAppServices(CAppServices* services) { g_appServices = services; }

BOOL IsUserLoggedIn() { return g_appServices && g_appServices->IsUserLoggedIn(); }

HRESULT CAppServices::QueryAuthorizationLevel(const CString& group, int& level) {
  LONG answer = -1;
  const HRESULT hr = CLoginManagerDriver(m_loginManager).GetAuthorizationLevel(group, answer);
  // The caller's level is written on success only, so its preset -1 survives a failed query.
  if (SUCCEEDED(hr)) level = answer;
  return hr;
}

int CAppServices::CheckAuthorizationLevelAccess(const CString& group, int requiredLevel, BOOL& granted) {
  return AuthorizationLevelAccess(u"CAppServices", group, requiredLevel, granted);
}

// Returns the user's level, or -1 when none could be had; the permission itself is in granted.
// With a required level of 2, a level of 3 grants and a level of 1 does not.
int CAppServices::AuthorizationLevelAccess(const char16_t* tracedClass, const CString& group, int requiredLevel,
                                           BOOL& granted) {
  granted = FALSE;
  int level = -1;
  // Whatever cannot be asked is refused: no level, nothing granted.
  if (IsUserLoggedIn() && m_loginManager && !group.IsEmpty()) {
    // An anonymous session is refused this group before the login manager is asked, whatever level
    // it would report.
    if (group.CompareNoCase(u"PASSWORD_HANDLING") == 0 && IsAnonymousSession()) return -1;
    if (FAILED(QueryAuthorizationLevel(group, level))) {
      TRACE(u"%s::CheckAuthorizationLevelAccess(...) FAILED, Group=%s, Required Level=%d, Current Level=%d, "
            u"OK=%d\n",
            CString(tracedClass), group, requiredLevel, -1, 0);
      return -1;
    }
    granted = level >= requiredLevel;
  }
  TRACE(u"%s::CheckAuthorizationLevelAccess(...), Group=%s, Required Level=%d, Current Level=%d, OK=%d\n",
        CString(tracedClass), group, requiredLevel, level, granted);
  return level;
}

HRESULT CAppServices::EvaluateScript(const CString& program, LONG& status, COleVariant& value) {
  return CListCommDriver(m_listComm).EvaluateScript(program, status, value);
}

// Gives the index where the suffix begins, or -1. It may stand at the end, before a closing quote,
// before a blank, before a quote and a blank, or before .lnk if allowed. With .v, pump.v gives 4,
// "pump.v" in quotes gives 8 - 2 - 1 = 5, and pump.v.lnk gives 10 - 2 - 4 = 4.
BOOL CAppServices::IsSuffixFound(const CString& name, const CString& suffix, int& position, BOOL allowShortcut) {
  position = -1;
  // Each text ends with an empty suffix, which would otherwise count as found.
  if (suffix.IsEmpty()) return FALSE;
  const QString& text = name.qstr();
  const QString& s = suffix.qstr();
  if (EndsWith(text, s)) {
    position = text.size() - s.size();
  } else if (EndsWith(text, s + u'"')) {
    position = text.size() - s.size() - 1;
  } else if (text.lastIndexOf(s + u' ', -1, Qt::CaseInsensitive) >= 0) {
    position = text.lastIndexOf(s + u' ', -1, Qt::CaseInsensitive);
  } else if (text.lastIndexOf(s + QStringLiteral("\" "), -1, Qt::CaseInsensitive) >= 0) {
    position = text.lastIndexOf(s + QStringLiteral("\" "), -1, Qt::CaseInsensitive);
  } else if (allowShortcut && EndsWith(text, s + QStringLiteral(".lnk"))) {
    position = text.size() - s.size() - 4;
  }
  return position >= 0;
}

BOOL CAppServices::CheckVOrSDSuffixesFound(const CString& name, int& position) {
  // The second search runs only if the first fails, since it resets position; a name with both
  // suffixes is therefore cut at .v.
  return IsSuffixFound(name, u".v", position, TRUE) || IsSuffixFound(name, u".sd", position, TRUE);
}

// For "C:\pics\main pump.v" 3 the folder is C:\pics, without the opening quote. With
// stripArguments the file is main pump.v, suffix kept; without it the text ends before the suffix,
// giving main pump.
CString CAppServices::CutPDFileName(const CString& name, BOOL stripArguments, BOOL folder) {
  if (name.IsEmpty()) return name;
  const int slash = name.ReverseFind(u'\\');
  if (folder) {
    CString before = slash < 0 ? CString() : name.Left(slash);
    if (before.Left(1) == u"\"") before = before.Mid(1);
    return before;
  }
  CString file = name.Mid(slash + 1);
  int position = -1;
  if (!CheckVOrSDSuffixesFound(file, position)) return file;
  if (!stripArguments) return file.Left(position);
  // The search starts at the suffix, so blanks inside the file name are not taken for the start of
  // the arguments.
  const int blank = file.Find(u' ', position);
  if (blank >= 0) file = file.Left(blank);
  if (file.Left(1) == u"\"") file = file.Mid(1);
  if (file.Right(1) == u"\"") file = file.Left(file.GetLength() - 1);
  return file;
}

BOOL CAppServices::IsSystemPicture(const CString& displayPath) const {
  // Arguments are stripped because that form keeps the suffix, which the names compared below
  // include.
  const CString name = ParsePDFileName(displayPath.IsEmpty() ? GetLoadedViewFile() : displayPath, TRUE, FALSE);
  for (const char16_t* system : {u"startup.v", u"loading.v", u"logo.v"}) {
    if (name.CompareNoCase(system) == 0) return TRUE;
  }
  return FALSE;
}

CString CAppServices::ParsePDFileName(const CString& display, BOOL stripArguments, BOOL folder) const {
  return CutPDFileName(display.IsEmpty() ? GetLoadedViewFile() : display, stripArguments, folder);
}

void CAppServices::HandleViewKeyDown(UINT, BOOL, BOOL& passOn, BOOL& alt, BOOL& ctrl, BOOL& shift) {
  passOn = TRUE;
  // A negative key state means the key is down; the toggle bit alone does not make it negative.
  alt = GetKeyState(VK_MENU) < 0;
  ctrl = GetKeyState(VK_CONTROL) < 0;
  shift = GetKeyState(VK_SHIFT) < 0;
}
