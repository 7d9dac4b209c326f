#include "frame/DisplayShortcuts.h"

#include "services/AppServices.h"
#include "layout/AuthGroupHandle.h"
#include "foundation/FilePathGen.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/FolderReplacement.h"
#include "platform/fs/PathMap.h"
#include "platform/ipc/Ipc.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

CString WithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
  return folder;
}

// Whether `folder` lies inside `root` (both program paths), with no "." or ".." step that could lead out.
bool LiesInside(const CString& folder, const CString& root) {
  if (folder.IsEmpty() || root.IsEmpty()) return false;
  CString lowerFolder = WithBackslash(folder);
  CString lowerRoot = WithBackslash(root);
  lowerFolder.MakeLower();
  lowerRoot.MakeLower();
  if (lowerFolder.Left(lowerRoot.GetLength()) != lowerRoot || lowerFolder == lowerRoot) return false;
  int start = 0;
  for (CString part = lowerFolder.Tokenize(u"\\/", start); start >= 0; part = lowerFolder.Tokenize(u"\\/", start))
    if (part == u"." || part == u"..") return false;
  return true;
}

}  // namespace

CDisplayShortcuts::CDisplayShortcuts(CWnd* frame, CLayoutHandling* layout)
    : m_frame(frame), m_layout(layout), m_dialog(frame) {}

CDisplayShortcuts::~CDisplayShortcuts() { DestroyDialog(); }

UINT CDisplayShortcuts::RefreshMessage() {
  static const UINT id = RegisterWindowMessage(u"RefreshDisplayShortcuts");
  return id;
}

void CDisplayShortcuts::DestroyDialog() {
  if (m_dialog.GetSafeHwnd()) m_dialog.DestroyWindow();
}

CDisplayShortcuts::Lists CDisplayShortcuts::CollectLists(const CString& userName) {
  Lists lists;
  CIniFileHandle* ini = m_layout->GetIniFileHandle();
  if (!ini) return lists;
  CFilePathGen& paths = m_layout->GetFilePathGen();
  const CString userFolder = paths.GetUserSpecShortcutPics(FALSE, userName);
  const CString appFolder = paths.GetCommonShortcutPics(FALSE);
  const CString pictureFolder = paths.GetPicSpecFolderPath(FALSE);
  ini->GetFileSysUtils()->CollectShortcutAndDisplayFiles(userFolder, appFolder, pictureFolder, lists.user,
                                                         lists.application, lists.all);
  return lists;
}

std::vector<CString> CDisplayShortcuts::ApplicationUsers() {
  std::vector<CString> users;
  CAppServices* app = GetAppServices();
  if (!app || !app->GetLoginManager() || !IsUserLoggedIn()) return users;
  COleVariant values;
  try {
    platform::com::InvokeByName(app->GetLoginManager(), u"SessionValues", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                VTS_PVARIANT, static_cast<VARIANT*>(&values));
  } catch (const COleDispatchException&) {
    return users;
  } catch (const COleException&) {
    return users;
  }
  if (values.vt != (VT_ARRAY | VT_VARIANT) || !values.parray) return users;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(values.parray, 1, &lower);
  SafeArrayGetUBound(values.parray, 1, &upper);
  for (LONG i = lower; i < upper; ++i) {
    COleVariant name, value;
    LONG next = i + 1;
    SafeArrayGetElement(values.parray, &i, static_cast<VARIANT*>(&name));
    if (name.vt != VT_BSTR || name.ToString() != u"APPLICATION_USERS") continue;
    SafeArrayGetElement(values.parray, &next, static_cast<VARIANT*>(&value));
    if (value.vt != (VT_ARRAY | VT_BSTR) || !value.parray) return users;
    LONG first = 0, last = -1;
    SafeArrayGetLBound(value.parray, 1, &first);
    SafeArrayGetUBound(value.parray, 1, &last);
    for (LONG j = first; j <= last; ++j) {
      BSTR user = nullptr;
      SafeArrayGetElement(value.parray, &j, &user);
      users.emplace_back(user);
      SysFreeString(user);
    }
    return users;
  }
  return users;
}

void CDisplayShortcuts::ShowThePGVisibilityDialog() {
  if (!IsUserLoggedIn()) return;
  DestroyDialog();
  CAuthGroupHandle& auth = m_layout->GetAuthGroupHandle();
  CString group;
  int current = -1, required = -1;
  const BOOL project = auth.CanEnablePrjProcessDisplayShortcuts(group, current, required);
  const BOOL application = auth.CanEnableAppProcessDisplayShortcuts(group, current, required);
  const BOOL user = auth.CanEnableUserProcessDisplayShortcuts(group, current, required);
  Lists lists = CollectLists(CString());
  CString loggedInUser;
  GetAppServices()->GetSessionUserName(loggedInUser);
  std::vector<CString> users = project ? ApplicationUsers() : std::vector<CString>{loggedInUser};
  m_dialog.SetDisplayData(project, application, user, loggedInUser, std::move(lists.user),
                          std::move(lists.application), std::move(lists.all), std::move(users));
  if (m_dialog.DoModal() == IDOK && m_dialog.m_modified) UpdateShortCutFiles();
}

BOOL CDisplayShortcuts::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == kStoreMessage) {
    UpdateShortCutFiles();
    if (synchronizeAppToolbarWithHistory) synchronizeAppToolbarWithHistory();
    return TRUE;
  }
  if (message == kOkMessage) {
    if (synchronizeAppToolbarWithHistory) synchronizeAppToolbarWithHistory();
    return TRUE;
  }
  if (message == kFillMessage) {
    if (wParam == 0) {
      m_dialog.FillDisplayLists(CollectLists(CString()).application);
      return TRUE;
    }
    BSTR name = reinterpret_cast<BSTR>(wParam);
    const CString user(name);
    SysFreeString(name);
    if (!user.IsEmpty()) m_dialog.FillDisplayLists(CollectLists(user).user);
    return TRUE;
  }
  if (message == RefreshMessage()) {
    // Every other instance rebuilds its toolbar; the sender did so already.
    if (m_frame && reinterpret_cast<HWND>(wParam) != m_frame->GetSafeHwnd() && refreshApplicationPicturesToolbar)
      refreshApplicationPicturesToolbar();
    return TRUE;
  }
  return FALSE;
}

BOOL CDisplayShortcuts::IsApplicationUser(const CString& name) const {
  if (name.IsEmpty() || !CFilePathGen::IsPlainName(name)) return FALSE;
  CString loggedIn;
  if (CAppServices* app = GetAppServices()) app->GetSessionUserName(loggedIn);
  if (name.CompareNoCase(loggedIn) == 0) return TRUE;
  for (const CString& user : m_dialog.m_users)
    if (name.CompareNoCase(user) == 0) return TRUE;
  return FALSE;
}

void CDisplayShortcuts::Refuse(const CString& what) {
  TRACE(u"CDisplayShortcuts::UpdateShortCutFiles, refused shortcut folder (%s)!\n", what);
  CString text = CNLSResourceLoader::LoadLocalizedString(kRefusedFolderText);
  m_layout->DoMessageBox(text, MB_OK | MB_ICONERROR);
}

CString CDisplayShortcuts::TargetFolder() {
  CFilePathGen& paths = m_layout->GetFilePathGen();
  if (!m_dialog.m_resultAppScope && !IsApplicationUser(m_dialog.m_resultUser)) {
    Refuse(m_dialog.m_resultUser);
    return CString();
  }
  const CString folder = m_dialog.m_resultAppScope ? paths.GetCommonShortcutPics(FALSE)
                                                   : paths.GetUserSpecShortcutPics(FALSE, m_dialog.m_resultUser);
  CString home;
  GetAppServices()->GetApplicationHomeDir(home);
  if (!LiesInside(folder, home)) {
    Refuse(folder);
    return CString();
  }
  return folder;
}

BOOL CDisplayShortcuts::UpdateShortCutFiles() {
  CIniFileHandle* ini = m_layout->GetIniFileHandle();
  CFileSysUtils* fs = ini ? ini->GetFileSysUtils() : nullptr;
  if (!fs || fs->GetWritesBlocked()) {
    TRACE(u"CDisplayShortcuts::UpdateShortCutFiles, exiting (write blocked)!\n");
    return FALSE;
  }
  const CString folder = TargetFolder();
  if (folder.IsEmpty()) return FALSE;
  const CString pictureFolder = WithBackslash(m_layout->GetFilePathGen().GetPicSpecFolderPath(FALSE));
  fs->CreateMissingParentFolders(folder);
  // The set is written beside the shortcuts shown now and takes their place in one step: a save killed at any
  // moment leaves the old set or the new one, never a part of either.
  platform::fs::FolderReplacement replacement(platform::fs::ToNative(folder));
  const CString newFolder = replacement.Begun() ? platform::fs::FromNative(replacement.Folder()) : CString();
  BOOL written = !newFolder.IsEmpty();
  const std::vector<CString>& displays = m_dialog.m_resultDisplays;
  for (size_t i = 0; written && i < displays.size(); ++i) {
    // A display name is one file of the picture folder, never a path.
    if (!CFilePathGen::IsPlainName(displays[i])) continue;
    const CString link = WithBackslash(newFolder) + CString::Formatted(u"%04d__-%s.lnk", static_cast<int>(i), displays[i]);
    written = SUCCEEDED(fs->CreateShortcutFile(pictureFolder + displays[i], link, CString()));
  }
  if (!written || !replacement.Commit()) {
    TRACE(u"CDisplayShortcuts::UpdateShortCutFiles, the shortcuts of %s were not replaced!\n", folder);
    m_layout->DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kNotWrittenText), MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (refreshApplicationPicturesToolbar) refreshApplicationPicturesToolbar();
  ::PostMessage(HWND_BROADCAST, RefreshMessage(), reinterpret_cast<WPARAM>(m_frame ? m_frame->GetSafeHwnd() : nullptr), 0);
  return TRUE;
}
