/*
 * Keeps named zoom rectangles, and the folders that group them, in the ini files of three scopes:
 * application, user and temporary. The per-scope entry points turn a scope into a file and a
 * section and hand over to common parts that read, write, delete or list keys through the owner's
 * ini handle, so nothing works until the layout-handling owner is set. Changes run under the ini
 * write lock, and the file is shadowed only after the lock is released. Compound operations take
 * the lock once and call the common parts with `lock` FALSE. Temporary files are also remembered
 * in a registry of paths and values that controls their deletion.
 */
#include "definitions/ZoomAreaDefs.h"

#include "services/AppServices.h"
#include "definitions/ProcessDisplayDefs.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "foundation/FilePathGen.h"
#include "foundation/LayoutAccess.h"
#include "platform/fs/FileApi.h"
#include "platform/ui/UiDefs.h"

#include <memory>

namespace {

const TCHAR kSectionPrefix[] = u"ZOOMAREA__";
const TCHAR kAreaKey[] = u"ZoomArea_";
const TCHAR kNameKey[] = u"ZoomAreaName_";
const TCHAR kFolderKey[] = u"ZoomAreaFolder_";
const TCHAR kFolderOnlyMark[] = u"*FOLDERS_";
const TCHAR kPathKey[] = u"Path";
const UINT kDeleteQuestion = 422;

// Key of a folder entry that stands by itself, without an area: folder "North" gives
// "ZoomAreaFolder_*FOLDERS_North". It also contains the prefix of an area's folder key, so loops
// over keys must test for the mark to tell the two kinds apart.
CString FolderOnlyKey(const CString& folder) { return CString(kFolderKey) + kFolderOnlyMark + folder; }

BOOL IsKnownScope(int scope) {
  return scope == kZoomAreaScopeApp || scope == kZoomAreaScopeUser || scope == kZoomAreaScopeTemp;
}

}  // namespace

CZoomAreaDefs::~CZoomAreaDefs() { m_pLayoutHandling = nullptr; }

// ---- owner services ----

CIniFileHandle* CZoomAreaDefs::Ini() const {
  // Null without an owner; callers must test for it before they use KeyExists or SectionKeys,
  // which do not.
  return m_pLayoutHandling ? m_pLayoutHandling->GetIniFileHandle() : nullptr;
}

// An unknown scope or a missing owner gives an empty path, which the common parts take as "do
// nothing". Saving and folder changes pass TRUE for `createFolder`, reading and deleting pass
// FALSE.
CString CZoomAreaDefs::ScopeFile(int scope, BOOL createFolder) const {
  if (!m_pLayoutHandling) return CString();
  CFilePathGen& paths = m_pLayoutHandling->GetFilePathGen();
  switch (scope) {
    case kZoomAreaScopeApp: return paths.GetZoomAreaIniFileFullPathNameGlobal(CString(), createFolder);
    case kZoomAreaScopeUser: return paths.GetZoomAreaIniFileFullPathNameUser(CString(), createFolder);
    case kZoomAreaScopeTemp: return paths.GetZoomAreaIniFileFullPathNameTemp(CString(), createFolder);
    default: return CString();
  }
}

CString CZoomAreaDefs::ScopeSection(int scope) const {
  if (!m_pLayoutHandling || !IsKnownScope(scope)) return CString();
  // Application areas are filed under the application's name; user and temporary areas both go
  // under the logged-in user's name. The empty display path stands for the shown display, and -1
  // leaves out the number part.
  const BOOL userFlag = scope != kZoomAreaScopeApp;
  return CProcessDisplayDefs::GeneratePgSectionName(userFlag, kSectionPrefix, CString(), -1);
}

CString CZoomAreaDefs::ShownDisplayFile() {
  CAppServices* app = GetAppServices();
  return app ? app->GetLoadedViewFile() : CString();
}

// Each call needs a matching UnlockIni on every way out, so the methods below do their early
// returns before locking.
void CZoomAreaDefs::LockIni() {
  if (CAppServices* app = GetAppServices()) app->GetMtxHandle().CheckIniFileWriteUnlocked();
}

void CZoomAreaDefs::UnlockIni() {
  if (CAppServices* app = GetAppServices()) app->GetMtxHandle().ReleaseIniFileWrite(TRUE);
}

void CZoomAreaDefs::ShadowIfLoggedIn(const CString& file) {
  if (!IsUserLoggedIn()) return;
  GetAppServices()->DoTheFileShadowingForIniFile(file, TRUE);
}

BOOL CZoomAreaDefs::KeyExists(const CString& file, const CString& section, const CString& key) const {
  return Ini()->IniKeyExists(file, section, key);
}

// A list whose single entry is the text "NONE" means the section has no keys; it is emptied here
// so that callers do not treat that text as a key.
std::vector<CString> CZoomAreaDefs::SectionKeys(const CString& file, const CString& section) const {
  std::vector<CString> keys = Ini()->GetIniSectionKeyList(file, section);
  if (keys.size() == 1 && keys[0] == u"NONE") keys.clear();
  return keys;
}

// ---- per-file family ----

int CZoomAreaDefs::GetAppSpecificZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  return ReadByScope(kZoomAreaScopeApp, name, x1, y1, x2, y2);
}

int CZoomAreaDefs::GetUserSpecificZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  return ReadByScope(kZoomAreaScopeUser, name, x1, y1, x2, y2);
}

int CZoomAreaDefs::GetTempZoomAreaDefs(CString name, LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  return ReadByScope(kZoomAreaScopeTemp, name, x1, y1, x2, y2);
}

// The stored display path and folder are read as well but dropped; callers get just the rectangle
// and whether it could be read.
int CZoomAreaDefs::ReadByScope(int scope, const CString& name, LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  CString displayPath;
  CString folder;
  return GetZoomAreaDefs(ScopeFile(scope, FALSE), ScopeSection(scope), name, displayPath, folder, x1, y1, x2, y2,
                         TRUE);
}

void CZoomAreaDefs::GetAppSpecificZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders,
                                                BOOL allDisplays) {
  CommonPartForGetZoomAreaNames(ScopeFile(kZoomAreaScopeApp, FALSE), allDisplays, FALSE, names, folders);
}

void CZoomAreaDefs::GetUserSpecificZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders,
                                                 BOOL allDisplays) {
  CommonPartForGetZoomAreaNames(ScopeFile(kZoomAreaScopeUser, FALSE), allDisplays, TRUE, names, folders);
}

void CZoomAreaDefs::GetTempZoomAreaNames(std::vector<CString>& names, std::vector<CString>& folders,
                                         BOOL allDisplays) {
  CommonPartForGetZoomAreaNames(ScopeFile(kZoomAreaScopeTemp, FALSE), allDisplays, TRUE, names, folders);
}

// Both calls append, so application areas come before user areas, and a name that exists in both
// scopes appears twice.
void CZoomAreaDefs::GetAppAndUserSpecificZoomAreaNameDefs(std::vector<CString>& names,
                                                          std::vector<CString>& folders, BOOL allDisplays) {
  GetAppSpecificZoomAreaNames(names, folders, allDisplays);
  GetUserSpecificZoomAreaNames(names, folders, allDisplays);
}

void CZoomAreaDefs::SaveAppSpecificZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1, LONG x2,
                                                LONG y2) {
  SaveByScope(kZoomAreaScopeApp, name, folder, kind, x1, y1, x2, y2);
}

void CZoomAreaDefs::SaveUserSpecificZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1,
                                                 LONG x2, LONG y2) {
  SaveByScope(kZoomAreaScopeUser, name, folder, kind, x1, y1, x2, y2);
}

// Saves the area, then marks its file with value 1, which makes RemoveTempZoomAreaFile keep it
// until the value is set to 0. The path is registered on the first save only, so later saves to
// the same file update the one entry.
void CZoomAreaDefs::SaveTempZoomAreaDefs(CString name, CString folder, int kind, LONG x1, LONG y1, LONG x2,
                                         LONG y2) {
  SaveByScope(kZoomAreaScopeTemp, name, folder, kind, x1, y1, x2, y2);
  const CString file = ScopeFile(kZoomAreaScopeTemp, FALSE);
  if (file.IsEmpty()) return;
  const bool known = FindTempFile(file) >= 0;
  SetTempZoomAreaFileValue(file, 1);
  if (!known) m_tempFiles.names.push_back(file);
}

void CZoomAreaDefs::SaveByScope(int scope, const CString& name, const CString& folder, int kind, LONG x1, LONG y1,
                                LONG x2, LONG y2) {
  SaveZoomAreaDefs(ScopeFile(scope, TRUE), ScopeSection(scope), name, folder, kind, x1, y1, x2, y2, CString(),
                   TRUE);
}

int CZoomAreaDefs::DeleteAppSpecificZoomAreaName(CString name, int kind, BOOL confirm) {
  return CommonPartForDeleteZoomArea(ScopeFile(kZoomAreaScopeApp, FALSE), ScopeSection(kZoomAreaScopeApp), name,
                                     confirm, kind, TRUE);
}

int CZoomAreaDefs::DeleteUserSpecificZoomAreaName(CString name, int kind) {
  return CommonPartForDeleteZoomArea(ScopeFile(kZoomAreaScopeUser, FALSE), ScopeSection(kZoomAreaScopeUser), name,
                                     FALSE, kind, TRUE);
}

int CZoomAreaDefs::DeleteTempZoomAreaName(CString name, int kind) {
  return CommonPartForDeleteZoomArea(ScopeFile(kZoomAreaScopeTemp, FALSE), ScopeSection(kZoomAreaScopeTemp), name,
                                     FALSE, kind, TRUE);
}

// ---- common parts ----

int CZoomAreaDefs::GetZoomAreaDefs(CString path, CString section, CString name, CString& displayPath,
                                   CString& folder, LONG& x1, LONG& y1, LONG& x2, LONG& y2, BOOL lock) {
  if (path.IsEmpty()) return FALSE;
  if (lock) LockIni();
  int result = FALSE;
  CIniFileHandle* ini = Ini();
  if (ini && ini->IniSectionExists(path, section)) {
    if (KeyExists(path, section, kPathKey)) displayPath = ini->GetIniString(path, section, kPathKey, TRUE);
    const CString areaKey = CString(kAreaKey) + name;
    if (KeyExists(path, section, areaKey)) {
      const CString text = ini->GetIniString(path, section, areaKey, TRUE);
      if (!text.IsEmpty()) result = ParseZoomAreaDefs(text, x1, y1, x2, y2);
    }
    const CString folderKey = CString(kFolderKey) + name;
    if (KeyExists(path, section, folderKey)) folder = ini->GetIniString(path, section, folderKey, TRUE);
  }
  if (lock) UnlockIni();
  return result;
}

// Reads "x1,y1:x2,y2": "10,20:300,400" splits at the first colon into "10,20" and "300,400", then
// each half at its first comma. A missing separator or an empty part, as in "10,20:300,", gives
// FALSE with all four outputs at -1. The parts are not checked for digits; text that is no number
// becomes 0.
int CZoomAreaDefs::ParseZoomAreaDefs(CString text, LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
  x1 = y1 = x2 = y2 = -1;
  const int colon = text.Find(u':');
  if (colon < 0) return FALSE;
  const CString left = text.Left(colon);
  const CString right = text.Mid(colon + 1);
  const int leftComma = left.Find(u',');
  const int rightComma = right.Find(u',');
  if (leftComma < 0 || rightComma < 0) return FALSE;
  const CString parts[4] = {left.Left(leftComma), left.Mid(leftComma + 1), right.Left(rightComma),
                            right.Mid(rightComma + 1)};
  for (const CString& part : parts)
    if (part.IsEmpty()) return FALSE;
  x1 = _wtol(parts[0]);
  y1 = _wtol(parts[1]);
  x2 = _wtol(parts[2]);
  y2 = _wtol(parts[3]);
  return TRUE;
}

// The kind decides which keys are written. An area without folder leaves an existing folder key
// untouched, and a folder alone writes just its own entry, ignoring name and rectangle. An empty
// display path is replaced by the shown display.
void CZoomAreaDefs::SaveZoomAreaDefs(CString path, CString section, CString name, CString folder, int kind, LONG x1,
                                     LONG y1, LONG x2, LONG y2, CString displayPath, BOOL lock) {
  if (displayPath.IsEmpty()) displayPath = ShownDisplayFile();
  CIniFileHandle* ini = Ini();
  if (path.IsEmpty() || !ini || section.IsEmpty()) return;
  if (lock) LockIni();
  if (kind == kZoomAreaItemWithFolder || kind == kZoomAreaItemArea) {
    ini->WriteIniString(section, kPathKey, displayPath, path, TRUE);
    // Must stay in step with ParseZoomAreaDefs, which expects exactly these separators.
    const CString rect = CString::Formatted(u"%ld,%ld:%ld,%ld", x1, y1, x2, y2);
    ini->WriteIniString(section, CString(kAreaKey) + name, rect, path);
    ini->WriteIniString(section, CString(kNameKey) + name, name, path);
  }
  if (kind == kZoomAreaItemWithFolder) ini->WriteIniString(section, CString(kFolderKey) + name, folder, path, TRUE);
  if (kind == kZoomAreaItemFolder) ini->WriteIniString(section, FolderOnlyKey(folder), folder, path, TRUE);
  // With `lock` FALSE the caller holds the lock and does the shadowing itself once its whole
  // change is finished.
  if (lock) {
    UnlockIni();
    ShadowIfLoggedIn(path);
  }
}

// Returns TRUE when at least one of the keys for this kind existed. For a folder entry `name` is
// the folder's name; the folder keys of areas inside it are not touched. Deleting with the plain
// area kind leaves the area's folder key behind, so use the with-folder kind to remove everything
// stored under the name.
int CZoomAreaDefs::CommonPartForDeleteZoomArea(CString path, CString section, CString name, BOOL confirm, int kind,
                                               BOOL lock) {
  CIniFileHandle* ini = Ini();
  if (path.IsEmpty() || section.IsEmpty() || !ini || !ini->IniSectionExists(path, section)) return FALSE;
  // Asked before the lock is taken, so the ini files are not held locked while the message waits
  // for an answer.
  if (confirm && m_pLayoutHandling->ShowMessageId(kDeleteQuestion, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return FALSE;
  if (lock) LockIni();
  std::vector<CString> keys;
  if (kind == kZoomAreaItemWithFolder || kind == kZoomAreaItemArea) {
    keys.push_back(CString(kAreaKey) + name);
    keys.push_back(CString(kNameKey) + name);
  }
  if (kind == kZoomAreaItemWithFolder) keys.push_back(CString(kFolderKey) + name);
  if (kind == kZoomAreaItemFolder) keys.push_back(FolderOnlyKey(name));
  int result = FALSE;
  for (const CString& key : keys) {
    if (!KeyExists(path, section, key)) continue;
    ini->DeleteIniKey(path, section, key);
    result = TRUE;
  }
  if (lock) {
    UnlockIni();
    ShadowIfLoggedIn(path);
  }
  return result;
}

// Appends one name and one folder per entry, so equal indexes in the two lists belong together as
// long as they were the same length on entry. An area outside any folder has an empty folder; a
// folder entry without an area has an empty name. Sections of all displays are listed when
// `allDisplays` is set or no display is shown.
void CZoomAreaDefs::CommonPartForGetZoomAreaNames(CString path, BOOL allDisplays, BOOL userFlag,
                                                  std::vector<CString>& names, std::vector<CString>& folders) {
  CIniFileHandle* ini = Ini();
  if (!ini || path.IsEmpty()) return;
  CString expected;  // empty: every zoom-area section qualifies
  const CString shown = allDisplays ? CString() : ShownDisplayFile();
  if (!shown.IsEmpty()) {
    // Only the shown display's own section: a contained-text match would let in displays whose file names
    // merely contain the shown one's.
    CString suffix;
    if (IsUserLoggedIn()) {
      if (userFlag) GetAppServices()->GetSessionUserName(suffix);
      else suffix = GetAppServices()->GetLoggedInApplicationName();
    }
    // Without a user or application name the section of the shown display cannot be told, so
    // nothing is listed.
    if (suffix.IsEmpty()) return;
    // Has to match the name ScopeSection builds, apart from letter case: display "C:\pics\A.pic"
    // and user "op1" give "ZOOMAREA____A.pic__op1", lowered for the comparison. The four
    // underscores are the prefix's own two plus the separator.
    expected = CString(kSectionPrefix) + u"__" + shown.Mid(shown.ReverseFind(u'\\') + 1) + u"__" + suffix;
    expected.MakeLower();
  }
  for (const CString& section : ini->GetIniSectionNameList(path)) {
    if (section.Find(kSectionPrefix) < 0) continue;
    if (!expected.IsEmpty()) {
      // Lowered on a copy, since the section's own spelling is still needed to read its keys.
      CString lower = section;
      if (lower.MakeLower() != expected) continue;
    }
    for (const CString& key : SectionKeys(path, section)) {
      if (key.Find(kNameKey) >= 0) {
        const CString name = ini->GetIniString(path, section, key);
        names.push_back(name);
        folders.push_back(GetCorrespondingZoomAreaFolderName(path, section, name));
      } else if (key.Find(kFolderKey) >= 0 && key.Find(kFolderOnlyMark) >= 0) {
        folders.push_back(ini->GetIniString(path, section, key));
        names.emplace_back();
      }
    }
  }
}

CString CZoomAreaDefs::GetCorrespondingZoomAreaFolderName(CString path, CString section, CString name) {
  if (path.IsEmpty() || !Ini()) return CString();
  const CString key = CString(kFolderKey) + name;
  return KeyExists(path, section, key) ? Ini()->GetIniString(path, section, key) : CString();
}

// ---- folder handling ----

int CZoomAreaDefs::MoveZoomAreaToFolder(int scope, CString name, CString folder) {
  if (!IsKnownScope(scope) || !Ini()) return FALSE;
  LockIni();
  const CString file = ScopeFile(scope, TRUE);
  const CString section = ScopeSection(scope);
  int result = FALSE;
  if (!file.IsEmpty()) {
    // Once an area carries the folder in its own key, the separate folder entry is superfluous;
    // left in place, the listing would return the folder a second time with an empty name.
    if (KeyExists(file, section, FolderOnlyKey(folder))) result = Ini()->DeleteIniKey(file, section, FolderOnlyKey(folder));
    if (KeyExists(file, section, CString(kAreaKey) + name))
      result = Ini()->WriteIniString(section, CString(kFolderKey) + name, folder, file);
  }
  UnlockIni();
  if (result) ShadowIfLoggedIn(file);
  return result;
}

// Handles folders and plain areas; any other kind changes nothing and returns FALSE. An area keeps
// its folder, because RenameArea carries it over.
int CZoomAreaDefs::RenameZoomAreaItem(int scope, CString oldName, CString newName, int kind) {
  if (!IsKnownScope(scope) || !Ini()) return FALSE;
  LockIni();
  const CString file = ScopeFile(scope, TRUE);
  const CString section = ScopeSection(scope);
  int result = FALSE;
  if (!file.IsEmpty()) {
    if (kind == kZoomAreaItemFolder) result = RenameFolderKeys(file, section, oldName, newName);
    else if (kind == kZoomAreaItemArea) result = RenameArea(file, section, oldName, newName);
  }
  UnlockIni();
  if (result) ShadowIfLoggedIn(file);
  return result;
}

int CZoomAreaDefs::RenameFolderKeys(const CString& file, const CString& section, const CString& oldName,
                                    const CString& newName) {
  int result = FALSE;
  // The loop runs over a list of keys fetched beforehand, so entries can be deleted and added
  // inside it.
  for (const CString& key : SectionKeys(file, section)) {
    if (key.Find(kFolderKey) < 0 || Ini()->GetIniString(file, section, key) != oldName) continue;
    // An area's folder key is named after the area, so only its value changes. A folder entry has
    // the folder's name in the key itself and must be deleted and written anew.
    if (key.Find(kFolderOnlyMark) < 0) {
      if (Ini()->WriteIniString(section, key, newName, file)) result = TRUE;
      continue;
    }
    CommonPartForDeleteZoomArea(file, section, oldName, FALSE, kZoomAreaItemFolder, FALSE);
    SaveZoomAreaDefs(file, section, CString(), newName, kZoomAreaItemFolder, -1, -1, -1, -1, CString(), FALSE);
    result = TRUE;
  }
  return result;
}

int CZoomAreaDefs::RenameArea(const CString& file, const CString& section, const CString& oldName,
                              const CString& newName) {
  CString displayPath;
  CString folder;
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Everything is read before the delete, as the old keys are the only source. An area without a
  // readable rectangle is left unchanged.
  if (!GetZoomAreaDefs(file, section, oldName, displayPath, folder, x1, y1, x2, y2, FALSE)) return FALSE;
  // Deleting before saving also keeps a rename to the same name correct; the other way round would
  // remove the area just written.
  CommonPartForDeleteZoomArea(file, section, oldName, FALSE, kZoomAreaItemWithFolder, FALSE);
  // The stored display path is passed on so that the section keeps it instead of getting the shown
  // display's path.
  SaveZoomAreaDefs(file, section, newName, folder, kZoomAreaItemWithFolder, x1, y1, x2, y2, displayPath, FALSE);
  return TRUE;
}

// Takes all areas out of the folder but keeps the folder itself. With areas A and B in "North",
// both folder keys become empty and "ZoomAreaFolder_*FOLDERS_North" is written; the second write
// hits the same key, so one folder entry remains.
int CZoomAreaDefs::ClearZoomAreaFolder(int scope, CString folder) {
  if (!IsKnownScope(scope) || !Ini()) return FALSE;
  LockIni();
  const CString file = ScopeFile(scope, TRUE);
  const CString section = ScopeSection(scope);
  int result = FALSE;
  if (!file.IsEmpty()) {
    for (const CString& key : SectionKeys(file, section)) {
      if (key.Find(kFolderKey) < 0 || key.Find(kFolderOnlyMark) >= 0) continue;
      if (Ini()->GetIniString(file, section, key) != folder) continue;
      Ini()->WriteIniString(section, key, CString(), file);
      SaveZoomAreaDefs(file, section, CString(), folder, kZoomAreaItemFolder, -1, -1, -1, -1, CString(), FALSE);
      result = TRUE;
    }
  }
  UnlockIni();
  if (result) ShadowIfLoggedIn(file);
  return result;
}

// ---- temporary-file registry ----

int CZoomAreaDefs::FindTempFile(const CString& path) const {
  for (size_t i = 0; i < m_tempFiles.names.size(); ++i)
    if (m_tempFiles.names[i] == path) return static_cast<int>(i);
  return -1;
}

// The index must be valid for the names. Both lists are shortened at the same place so that later
// entries still match.
void CZoomAreaDefs::ForgetTempFile(int index) {
  m_tempFiles.names.erase(m_tempFiles.names.begin() + index);
  if (index < static_cast<int>(m_tempFiles.values.size())) m_tempFiles.values.erase(m_tempFiles.values.begin() + index);
}

// For an unregistered path only a value is appended; the caller must add the path to the names
// itself, as SaveTempZoomAreaDefs does, to keep the two lists matching by index.
void CZoomAreaDefs::SetTempZoomAreaFileValue(CString path, int value) {
  const int index = FindTempFile(path);
  if (index >= 0 && index < static_cast<int>(m_tempFiles.values.size())) {
    m_tempFiles.values[index] = value;
    return;
  }
  m_tempFiles.values.push_back(value);
}

// Returns the file's value, 0 for an unregistered file, and deletes the file only when `remove` is
// set and that value is 0. After a save the value is 1, so a call with `remove` returns 1 and
// keeps the file; once the value is set to 0, the same call deletes it. An empty path means the
// current temporary file.
int CZoomAreaDefs::RemoveTempZoomAreaFile(CString path, BOOL remove) {
  if (path.IsEmpty()) path = ScopeFile(kZoomAreaScopeTemp, FALSE);
  if (path.IsEmpty()) return 0;
  const int index = FindTempFile(path);
  const int value = index >= 0 && index < static_cast<int>(m_tempFiles.values.size()) ? m_tempFiles.values[index] : 0;
  if (!remove || value != 0) return value;
  if (index >= 0) ForgetTempFile(index);
  if (Ini() && PathFileExists(path)) Ini()->GetFileSysUtils()->DeleteFileOrDelegate(path, FALSE);
  return value;
}

// Deletes the registered files whatever their values are, and empties the registry even if a file
// could not be deleted.
void CZoomAreaDefs::DeleteTempZoomAreaFiles() {
  for (const CString& path : m_tempFiles.names) {
    if (path.IsEmpty() || !PathFileExists(path) || !Ini()) continue;
    Ini()->GetFileSysUtils()->DeleteFileOrDelegate(path, FALSE);
  }
  m_tempFiles.names.clear();
  m_tempFiles.values.clear();
}
