#include "foundation/FileSysUtils.h"

#include "platform/fs/FileApi.h"
#include "platform/fs/FolderListing.h"
#include "platform/fs/FolderReplacement.h"
#include "platform/fs/LogicalCompare.h"
#include "platform/fs/PathMap.h"
#include "platform/fs/ShellFileOperation.h"
#include "platform/fs/ShellLink.h"
#include "platform/trace/Trace.h"

#include <QFile>

#include <algorithm>
#include <exception>

namespace {

// The shell call takes each name in a 260-character buffer ending in two NULs.
constexpr int kMaxShellName = MAX_PATH - 2;

CString WithBackslash(const CString& folder) {
  if (folder.IsEmpty() || folder.GetAt(folder.GetLength() - 1) == u'\\') return folder;
  return folder + u'\\';
}

CString WithoutBackslash(CString folder) {
  while (folder.GetLength() > 1 && folder.GetAt(folder.GetLength() - 1) == u'\\') folder.Delete(folder.GetLength() - 1);
  return folder;
}

constexpr auto& Exists = fileutil::FileExists;

bool IsFolder(const CString& path) {
  const DWORD a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDots(const CString& name) { return name == u"." || name == u".."; }

std::vector<platform::fs::FolderEntry> FolderEntries(const CString& folder) {
  std::vector<platform::fs::FolderEntry> entries;
  platform::fs::FindFiles(WithBackslash(folder) + u"*", entries);
  return entries;
}

// A double-NUL-ended name list for the shell call.
std::u16string ShellNameList(const CString& name) {
  std::u16string list = name.ToU16();
  list.push_back(u'\0');
  return list;
}

}  // namespace

void CFileSysUtils::SetDelegateMode(HWND window, BOOL on) {
  TRACE(u"CFileSysUtils::SetDelegateMode(...)\n");
  if (!on) {
    m_delegateMode = FALSE;
    return;
  }
  if (m_delegateWindow == nullptr) m_delegateWindow = window;
  m_delegateMode = TRUE;
}

void CFileSysUtils::SetDelegateHandler(DelegateFn handler) { m_delegateHandler = std::move(handler); }

BOOL CFileSysUtils::IsBlocked(const char* function) const {
  if (!m_writesBlocked) return FALSE;
  TRACE(u"CFileSysUtils::%s(...) writes blocked\n", function);
  return TRUE;
}

BOOL CFileSysUtils::Delegate(UINT message, const CString& name) const {
  if (!m_delegateHandler) {
    TRACE(u"CFileSysUtils: no delegate for message %u FAILED\n", message);
    return FALSE;
  }
  try {
    return m_delegateHandler(message, name) ? TRUE : FALSE;
  } catch (const std::exception&) {
    TRACE(u"CFileSysUtils: delegate of message %u raised an exception\n", message);
    return FALSE;
  }
}

BOOL CFileSysUtils::CreateFolderOrDelegate(const CString& folder) {
  TRACE(u"CFileSysUtils::CreateFolderOrDelegate(...)\n");
  if (IsBlocked("CreateFolderOrDelegate") || Exists(folder)) return FALSE;
  if (m_delegateMode) return Delegate(kCreateFolderMessage, folder);
  return CreateDirectory(folder, nullptr);
}

BOOL CFileSysUtils::DeleteFileOrDelegate(const CString& file, BOOL force) {
  TRACE(u"CFileSysUtils::DeleteFileOrDelegate(...)\n");
  if (IsBlocked("DeleteFileOrDelegate")) return FALSE;
  const DWORD attributes = GetFileAttributes(file);
  if (attributes == INVALID_FILE_ATTRIBUTES) return TRUE;
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL)) return FALSE;
  if (m_delegateMode && !force) {
    CString quoted = file;
    quoted.Replace(CString(u"'"), CString(u"''"));
    return Delegate(kDeleteFileMessage, quoted);
  }
  return DeleteFile(file);
}

BOOL CFileSysUtils::CreateMissingParentFolders(const CString& file) {
  TRACE(u"CFileSysUtils::CreateMissingParentFolders(...)\n");
  if (IsBlocked("CreateMissingParentFolders")) return FALSE;
  std::vector<CString> missing;
  CString name = file;
  for (int cut = name.ReverseFind(u'\\'); cut >= 0; cut = name.ReverseFind(u'\\')) {
    name = name.Left(cut);
    if (name.IsEmpty() || Exists(name)) break;
    missing.push_back(name);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) CreateFolderOrDelegate(*it);
  return missing.empty() ? FALSE : TRUE;
}

BOOL CFileSysUtils::CreateFolderTree(const CString& folder) {
  TRACE(u"CFileSysUtils::CreateFolderTree(...)\n");
  if (IsBlocked("CreateFolderTree") || Exists(folder)) return FALSE;
  return CreateMissingParentFolders(WithBackslash(folder));
}

BOOL CFileSysUtils::CreateUnicodeFileIfMissing(const CString& file) {
  TRACE(u"CFileSysUtils::CreateUnicodeFileIfMissing(...)\n");
  if (IsBlocked("CreateUnicodeFileIfMissing")) return FALSE;
  if (Exists(file)) return TRUE;
  const QString native = platform::fs::ToNative(file);
  if (native.isEmpty()) return FALSE;
  QFile out(native);
  // NewOnly: a file that appeared meanwhile is kept as it is.
  // Owner only, as every settings file the program makes.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
    return Exists(file) ? TRUE : FALSE;
  const bool ok = out.write("\xFF\xFE", 2) == 2;
  out.close();
  if (ok) return TRUE;
  out.remove();
  return FALSE;
}

BOOL CFileSysUtils::CopyFileCreatingFolders(const CString& source, const CString& target, BOOL failIfExists) {
  TRACE(u"CFileSysUtils::CopyFileCreatingFolders(...)\n");
  if (IsBlocked("CopyFileCreatingFolders")) return FALSE;
  CreateMissingParentFolders(target);
  return CopyFile(source, target, failIfExists);
}

BOOL CFileSysUtils::MoveFileCreatingFolders(const CString& source, const CString& target, BOOL overwrite) {
  TRACE(u"CFileSysUtils::MoveFileCreatingFolders(...)\n");
  if (IsBlocked("MoveFileCreatingFolders")) return FALSE;
  CreateMissingParentFolders(target);
  // The source is checked before anything happens to the target, and the target is replaced in one step,
  // so a failed move never costs the existing target.
  if (!Exists(source)) return FALSE;
  if (Exists(target)) {
    if (!overwrite) return FALSE;
    // The target is replaced as a forced deletion would remove it: a read-only one is made normal first.
    const DWORD attributes = GetFileAttributes(target);
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributes(target, FILE_ATTRIBUTE_NORMAL)) return FALSE;
    return MoveFileEx(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
  }
  return MoveFile(source, target);
}

BOOL CFileSysUtils::MoveFolderContents(const CString& sourceFolder, const CString& targetFolder, BOOL overwrite) {
  TRACE(u"CFileSysUtils::MoveFolderContents(...)\n");
  if (IsBlocked("MoveFolderContents") || sourceFolder.IsEmpty() || targetFolder.IsEmpty()) return FALSE;
  if (!IsFolder(sourceFolder)) return FALSE;
  const CString source = WithBackslash(sourceFolder);
  const CString target = WithBackslash(targetFolder);
  const CString pattern = source + u"*";
  if (pattern.GetLength() > kMaxShellName || target.GetLength() > kMaxShellName) return FALSE;
  const std::u16string from = ShellNameList(pattern);
  const std::u16string to = ShellNameList(target);
  SHFILEOPSTRUCT op;
  op.wFunc = FO_MOVE;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = overwrite ? 0x211 : 0x219;
  const int error = SHFileOperation(&op);
  if (error != 0) {
    TRACE(u"CFileSysUtils::MoveFolderContents(...) FAILED (error=%d)\n", error);
    return FALSE;
  }
  if (Exists(source)) RemoveDirectory(source);
  return TRUE;
}

BOOL CFileSysUtils::MoveFolderWhole(const CString& sourceFolder, const CString& targetFolder) {
  TRACE(u"CFileSysUtils::MoveFolderWhole(...)\n");
  if (IsBlocked("MoveFolderWhole") || sourceFolder.IsEmpty() || targetFolder.IsEmpty()) return FALSE;
  CreateMissingParentFolders(WithoutBackslash(targetFolder));
  return platform::fs::MoveFolderWhole(platform::fs::ToNative(sourceFolder), platform::fs::ToNative(targetFolder))
             ? TRUE
             : FALSE;
}

BOOL CFileSysUtils::DeleteFolderContents(const CString& folder, BOOL removeFolder, BOOL force) {
  TRACE(u"CFileSysUtils::DeleteFolderContents(...)\n");
  if (IsBlocked("DeleteFolderContents") || !Exists(folder)) return FALSE;
  BOOL result = FALSE;
  for (const auto& entry : FolderEntries(folder)) {
    if (IsDots(entry.name)) continue;
    if (DeleteFileOrDelegate(WithBackslash(folder) + entry.name, force)) result = TRUE;
  }
  if (removeFolder) {
    if (Exists(folder)) RemoveDirectory(folder);
    result = TRUE;
  }
  return result;
}

BOOL CFileSysUtils::IsFolderEmpty(const CString& folder) {
  TRACE(u"CFileSysUtils::IsFolderEmpty(...)\n");
  for (const auto& entry : FolderEntries(folder))
    if (!IsDots(entry.name)) return FALSE;
  return TRUE;
}

std::vector<CString> CFileSysUtils::ListFilesInFolder(const CString& folder, const CString& extension,
                                                      BOOL fullNames, BOOL includeHidden, const CString& prefix,
                                                      BOOL naturalOrder) {
  TRACE(u"CFileSysUtils::ListFilesInFolder(...)\n");
  std::vector<CString> names;
  CString lowerPrefix = prefix;
  lowerPrefix.MakeLower();
  for (const auto& entry : FolderEntries(folder)) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if ((entry.attributes & FILE_ATTRIBUTE_HIDDEN) && !includeHidden) continue;
    if (extension.IsEmpty()) {
      names.push_back(entry.name);
      continue;
    }
    if (!HasFileExtension(entry.name, extension)) continue;
    CString lowerName = entry.name;
    lowerName.MakeLower();
    if (!lowerPrefix.IsEmpty() && lowerName.Left(lowerPrefix.GetLength()) != lowerPrefix) continue;
    names.push_back(fullNames ? WithBackslash(folder) + entry.name : entry.name);
  }
  if (naturalOrder) {
    std::stable_sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
      return StrCmpLogicalW(a, b) < 0;
    });
  }
  return names;
}

void CFileSysUtils::ScanDisplayFiles(const CString& folder, BOOL displaysOnly, BOOL includeHidden) {
  TRACE(u"CFileSysUtils::ScanDisplayFiles(...)\n");
  m_displayFiles = ListFilesInFolder(folder, displaysOnly ? CString(u".v") : CString(), FALSE, includeHidden,
                                     CString(), FALSE);
}

void CFileSysUtils::ResolveShortcut(const CString& shortcutFile, CString& target, CString& targetName) {
  TRACE(u"CFileSysUtils::ResolveShortcut(...)\n");
  platform::fs::ShellLink link;
  if (FAILED(link.Load(shortcutFile))) return;
  CString path;
  if (FAILED(link.Resolve(SLR_NO_UI | SLR_NOUPDATE | SLR_NOSEARCH)) || FAILED(link.GetPath(path))) {
    target.Empty();
    targetName.Empty();
    return;
  }
  target = path.Left(MAX_PATH - 1);
  const int cut = target.ReverseFind(u'\\');
  if (cut >= 0) targetName = target.Mid(cut + 1);
}

int CFileSysUtils::ScanShortcutsToDisplays(const CString& folder, BOOL clearLinks, BOOL includeHidden) {
  TRACE(u"CFileSysUtils::ScanShortcutsToDisplays(...)\n");
  m_displayFiles.clear();
  if (clearLinks) m_shortcutLinks.clear();
  for (const auto& entry : FolderEntries(folder)) {
    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    try {
      // Fresh outputs per entry: a file that is no shortcut must not inherit the previous entry's target.
      const CString shortcut = WithBackslash(folder) + entry.name;
      CString target, targetName;
      ResolveShortcut(shortcut, target, targetName);
      if (!includeHidden) {
        const DWORD attributes = target.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(target);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_HIDDEN)) continue;
      }
      if (!HasFileExtension(targetName, u".v")) continue;
      m_displayFiles.push_back(targetName);
      m_shortcutLinks.push_back(shortcut);
    } catch (const std::exception&) {
      TRACE(u"CFileSysUtils::ScanShortcutsToDisplays(...) entry skipped\n");
    }
  }
  return 0;
}

void CFileSysUtils::CollectShortcutAndDisplayFiles(const CString& userShortcutFolder,
                                                   const CString& appShortcutFolder, const CString& pictureFolder,
                                                   std::vector<CString>& userDisplays,
                                                   std::vector<CString>& appDisplays,
                                                   std::vector<CString>& pictureDisplays) {
  TRACE(u"CFileSysUtils::CollectShortcutAndDisplayFiles(...)\n");
  if (pictureFolder.IsEmpty()) return;
  const bool userExists = !userShortcutFolder.IsEmpty() && IsFolder(userShortcutFolder);
  const bool appExists = !appShortcutFolder.IsEmpty() && IsFolder(appShortcutFolder);
  if (userExists || appExists) {
    m_shortcutLinks.clear();
    if (userExists) {
      ScanShortcutsToDisplays(userShortcutFolder, TRUE, FALSE);
      userDisplays = m_displayFiles;
    }
    if (appExists) {
      ScanShortcutsToDisplays(appShortcutFolder, FALSE, FALSE);
      appDisplays = m_displayFiles;
    }
  }
  ScanDisplayFiles(pictureFolder, TRUE, FALSE);
  pictureDisplays = m_displayFiles;
}

HRESULT CFileSysUtils::CreateShortcutFile(const CString& target, const CString& shortcutFile,
                                          const CString& description) {
  TRACE(u"CFileSysUtils::CreateShortcutFile(...)\n");
  if (IsBlocked("CreateShortcutFile")) return E_FAIL;
  platform::fs::ShellLink link;
  HRESULT hr = link.SetPath(target);
  if (FAILED(hr)) return hr;
  if (!description.IsEmpty()) {
    hr = link.SetDescription(description);
    if (FAILED(hr)) return hr;
  }
  return link.Save(shortcutFile);
}

BOOL CFileSysUtils::HasFileExtension(const CString& name, const CString& extension) {
  if (name.IsEmpty() || extension.IsEmpty() || name.GetLength() < extension.GetLength()) return FALSE;
  CString lower = name;
  lower.MakeLower();
  const int dot = lower.ReverseFind(u'.');
  if (dot < 0) return FALSE;
  return lower.Mid(dot) == extension ? TRUE : FALSE;
}

CString CFileSysUtils::GetFileNamePart(const CString& path, BOOL dropExtension) {
  if (path.IsEmpty()) return CString();
  CString part = dropExtension ? StripExtension(path) : path;
  const int cut = part.ReverseFind(u'\\');
  if (cut >= 0 && cut < part.GetLength() - 1) part = part.Mid(cut + 1);
  return part;
}

CString CFileSysUtils::StripExtension(const CString& text) {
  const int dot = text.ReverseFind(u'.');
  return dot < 0 ? text : text.Left(dot);
}

int CFileSysUtils::CompareNoCaseUpper(const CString& a, const CString& b) {
  CString upperA = a, upperB = b;
  upperA.MakeUpper();
  upperB.MakeUpper();
  return upperA.Collate(upperB);
}
