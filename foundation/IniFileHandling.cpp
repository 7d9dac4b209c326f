/*
 * Works out the settings from the INI files of three levels and keeps those files up to date. A
 * look-up asks the user's file, then the application's, then the global default; typed helpers
 * turn the text into numbers and switches, and ReadAllValues stores the results in the frame
 * settings. Other methods renew a file from the template, merge update files, synchronise sections
 * by time stamp and shift the view history, holding the INI write lock meanwhile. Files, paths and
 * settings are reached through m_pLayoutHandling, which callers of the helpers must expect to be
 * null.
 */
#include "foundation/IniFileHandling.h"

#include "services/AppServices.h"
#include "foundation/CustomDisplayName.h"
#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "foundation/FrameSettings.h"
#include "foundation/LayoutAccess.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/Profile.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/UiDefs.h"

#include <QFile>

#include <memory>

namespace {

const char16_t kIndexSection[] = u"INI_INDEX";
const char16_t kIndexKey[] = u"CorvaneIniFileRunningIndex";
const char16_t kNone[] = u"NONE";
const char16_t kHistorySection[] = u"HISTORYNAV";
const char16_t kManualFullPath[] = u"\\kn\\Documentation\\EN\\TORMAN_Operation Manual.pdf";
const char16_t kManualPath[] = u"\\kn\\Documentation\\";
const char16_t kManualName[] = u"TORMAN_Operation Manual";
// Messages of the string table.
constexpr UINT kIdsIndexOfNewerProgram = 321;    // a settings file written for a newer program
constexpr UINT kIdsTemplateIndexDiffers = 324;   // the template is not of the expected format
constexpr UINT kIdsNoRightsToRefresh = 291;      // the user may not overwrite the settings file

constexpr auto& Exists = fileutil::FileExists;

// An absent value has two forms: "NONE" from an uncached read and an empty text from the cache.
BOOL IsAbsent(const CString& value) { return value.IsEmpty() || value == kNone; }

CString Lower(const CString& text) {
  CString lower(text);
  lower.MakeLower();
  return lower;
}



}  // namespace

// Drops the pointer without deleting: the layout object is not owned here.
CIniFileHandling::~CIniFileHandling() { m_pLayoutHandling = nullptr; }

// Null without a layout object. Ini() and Paths() both hang on that object, but callers still have
// to test the result before using it.
CIniFileHandle* CIniFileHandling::Ini() const {
  return m_pLayoutHandling ? m_pLayoutHandling->GetIniFileHandle() : nullptr;
}

CFilePathGen* CIniFileHandling::Paths() const {
  return m_pLayoutHandling ? &m_pLayoutHandling->GetFilePathGen() : nullptr;
}

void CIniFileHandling::ShowError(UINT stringId) {
  if (m_pLayoutHandling) m_pLayoutHandling->ShowMessageId(stringId, MB_ICONERROR | MB_OK);
}

void CIniFileHandling::Shadow(const CString& file) {
  if (CAppServices* app = GetAppServices()) app->DoTheFileShadowingForIniFile(file, TRUE);
}

CString CIniFileHandling::UserIniFile(const CString& userFolder) {
  CString folder(userFolder);
  if (folder.Right(1) != u"\\") folder += u'\\';
  return folder + u"Corvane.ini";
}

// Without a layout object there is no rights check to ask, and the answer is no.
BOOL CIniFileHandling::MayOverwrite(const CString& file) const {
  return m_pLayoutHandling && m_pLayoutHandling->GetCommonUtils().CheckUserRights(file);
}

// A path without drive letter is rooted on the install root.
CString CIniFileHandling::RootedPath(const CString& path) {
  return m_pLayoutHandling ? m_pLayoutHandling->GetCommonUtils().CheckHasDriveLetterEntry(path) : path;
}

int CIniFileHandling::CustomDisplayIndex(const CString& name) { return CCustomDisplayName::Index(name, TRUE); }

// ======================================================================== settings files

CString CIniFileHandling::GetIniValueUserAplGlobal(LPCTSTR section, LPCTSTR key, BOOL useUser,
                                                   BOOL useApplication, BOOL useGlobal) {
  CIniFileHandle* ini = Ini();
  CFilePathGen* paths = Paths();
  if (!ini || !paths) return CString();
  CString answer;
  auto ask = [&](const CString& file) {
    // A file counts as answering only when it has the section and a real value in it. An empty or
    // "NONE" entry in the user's file therefore does not hide the application's value.
    if (!Exists(file) || !ini->IniSectionExists(file, section, FALSE)) return false;
    answer = ini->GetIniString(file, section, key, TRUE);
    return !IsAbsent(answer);
  };
  // During a settings pass the three names are pinned in m_levelFiles, so that its many look-ups
  // use the same files without working out the names again.
  const bool fixed = m_levelFiles.fixed;
  bool answered = false;
  // Before login the user and application levels are skipped whatever the caller asked for. A key
  // looked up at the user level alone then comes back empty, and its caller falls back to the
  // default.
  if (IsUserLoggedIn()) {
    if (useUser) answered = ask(fixed ? m_levelFiles.user : paths->GetIniFileFullPathFileName());
    if (!answered && useApplication)
      answered = ask(fixed ? m_levelFiles.application : paths->GetAppSpecificIniFileName());
  }
  if (!answered && useGlobal)
    answered = ask(fixed ? m_levelFiles.global : paths->GetGlobalDefaultIniFileFullPathFileName());
  // A value that reaches the length limit is dropped as if it were missing, not cut. The answered
  // flag is needed too, because a failed ask can leave "NONE" in the answer.
  if (!answered || answer.GetLength() >= CCommonUtils::GetMaxIniValueLength(answer)) return CString();
  return answer;
}

// The result says whether the file can stay as it is; index tells more. It is set even when the
// file is too old and the result is FALSE, and it is left untouched when no usable index is found.
// CopyIniSections ignores the result and relies on exactly this.
BOOL CIniFileHandling::CheckIniFileRunningIndex(const CString& file, int& index) {
  CIniFileHandle* ini = Ini();
  if (!ini) return FALSE;
  const CString text = ini->GetIniString(file, kIndexSection, kIndexKey, TRUE);
  // At most nine characters are accepted, so the largest number, 999999999, still fits an int.
  if (text.IsEmpty() || text.GetLength() >= 10) return FALSE;
  // A text that is no positive number counts as a missing index.
  const int value = _wtoi(text);
  if (value <= 0) return FALSE;
  index = value;
  if (value < kExpectedRunningIndex) return FALSE;
  // A file of a newer program brings a message but still counts as usable, so it is not replaced
  // by an older template.
  if (value > kExpectedRunningIndex) ShowError(kIdsIndexOfNewerProgram);
  return TRUE;
}

void CIniFileHandling::TestTemplateIndex() {
  CIniFileHandle* ini = Ini();
  if (!ini || !m_pLayoutHandling) return;
  // A reference into the frame settings: the number read here stays there for later calls.
  int& index = m_pLayoutHandling->GetFrameSettings().m_iDefaultIniFileRunningIndex;
  const CString templateFile = Paths()->GetDefaultIniFileFullPathFileName();
  // The template is read only while its index is unknown. The comparison below runs on each call,
  // so a differing index brings the message again; an index still at -1 brings none.
  if (index == -1 && Exists(templateFile)) {
    const CString text = ini->GetIniString(templateFile, kIndexSection, kIndexKey, TRUE);
    if (!text.IsEmpty() && text.GetLength() < 10 && _wtoi(text) != 0) index = _wtoi(text);
  }
  if (index != -1 && index != kExpectedRunningIndex) ShowError(kIdsTemplateIndexDiffers);
}

// Makes sure that the settings file exists and is recent enough. folder and path are appended to,
// so the caller passes them empty. TRUE means that the file can be used. FALSE with ok still TRUE
// means that there was no access, no target name or no template; FALSE with ok cleared means that
// an existing file could not be renewed or the copy failed.
BOOL CIniFileHandling::INIFileCopy(CString& folder, CString& path, BOOL& ok, BOOL shadow,
                                   const CString& userFolder) {
  TRACE(u"CIniFileHandling::INIFileCopy(...)\n");
  ok = TRUE;
  if (!Ini() || !Paths()) return FALSE;
  const CString target =
      userFolder.IsEmpty() ? Paths()->GetGlobalDefaultIniFileFullPathFileName() : UserIniFile(userFolder);
  if (target.IsEmpty()) return FALSE;

  // Taken before the file is examined, so that the index check and the renewal are one step for
  // other processes using the same lock.
  CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  path += target;
  folder += target.Left(target.ReverseFind(u'\\')) + u"\\";

  const BOOL targetExists = Exists(target);
  if (targetExists) {
    int index = -1;
    // A file with the expected index or a newer one is left alone: no sections are removed from it
    // and it is not shadowed.
    if (CheckIniFileRunningIndex(target, index)) return TRUE;
    if (!MayOverwrite(target)) {
      ShowError(kIdsNoRightsToRefresh);
      ok = FALSE;
      return FALSE;
    }
  }
  if (!RefreshFromTemplate(target, Paths()->GetDefaultIniFileFullPathFileName(), Paths()->GetTempIniFile(),
                           targetExists, ok))
    return FALSE;
  // The shadow flag also decides whether these sections are removed; with FALSE the call does
  // nothing.
  RemoveGlobalOnlySections(target, shadow);
  // Released by hand, since the lock object would otherwise hold on through the shadowing until
  // the method returns.
  lock.Release();
  if (shadow) Shadow(target);
  return TRUE;
}

// Makes the settings file anew from the template: an existing file is first moved aside to the temporary
// file (only once a leftover temporary file is gone), the template is copied in its place, and the values
// of the file moved aside are carried over before it is deleted; a new file gets the built-in defaults.
// Whenever the new file cannot be made, the previous one is moved back, so it is never lost.
BOOL CIniFileHandling::RefreshFromTemplate(const CString& target, const CString& templateFile,
                                           const CString& tempFile, BOOL targetExists, BOOL& ok) {
  CFileSysUtils* fs = Ini()->GetFileSysUtils();
  if (targetExists) {
    // The order counts: a leftover temporary file must be deleted and seen to be gone before the
    // current file takes its name. If one step fails, the rest are not tried and the settings file
    // is still in its place.
    if (tempFile.IsEmpty() || !MyDeleteIniFile(tempFile, FALSE) || Exists(tempFile) ||
        !fs->MoveFileCreatingFolders(target, tempFile, FALSE)) {
      TRACE(u"CIniFileHandling::INIFileCopy, could not move %s aside\n", target);
      ok = FALSE;
      return FALSE;
    }
  }
  if (!Exists(templateFile) || !CopyDefaultIniFile(templateFile, target)) {
    // A missing template is no failure of the file (ok stays set); a failed copy is.
    if (Exists(templateFile)) ok = FALSE;
    if (targetExists && !fs->MoveFileCreatingFolders(tempFile, target, TRUE)) {
      TRACE(u"CIniFileHandling::INIFileCopy, previous file kept as %s\n", tempFile);
    }
    return FALSE;
  }
  if (targetExists) {
    // The old values are carried over before the file set aside is deleted, as it holds the one
    // copy of them. That nothing was copied is no error.
    CopyIniSections(tempFile, target, CString());
    MyDeleteIniFile(tempFile, FALSE);
  } else {
    // Resets the settings in memory; the new file keeps the content it got from the template.
    SetIniValuesToDefault();
  }
  return TRUE;
}

// Turns the template, read as ANSI text, into a UTF-16LE file without its first three pieces. The
// whole text is built in memory and written in one atomic replacement, so a failure on the way
// leaves no half-written target.
BOOL CIniFileHandling::CopyDefaultIniFile(const CString& templateFile, const CString& target) {
  if (!Exists(templateFile)) return FALSE;
  CFileSysUtils* fs = Ini() ? Ini()->GetFileSysUtils() : nullptr;
  // This copy does not go through CIniFileHandle's write methods, so the switch that blocks writes
  // has to be asked here.
  if (fs && fs->GetWritesBlocked()) return FALSE;
  QFile in(platform::fs::ToNative(templateFile));
  if (!in.open(QIODevice::ReadOnly)) return FALSE;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return FALSE;
  QString text = CString::FromAnsi(bytes.toStdString()).qstr();
  // With line ends reduced to a single character a piece can end right behind it. They are made CR
  // LF again after the pieces are dropped, which also gives lone line feeds a CR.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Pieces end after a line break or at 1023 characters; the first three are dropped.
  QString kept;
  int pieces = 0;
  for (int at = 0; at < text.size();) {
    int end = text.indexOf(u'\n', at);
    end = end < 0 ? text.size() : end + 1;
    // Long lines count more than once: a first line of 2000 characters makes pieces of 1023 and
    // 977, so after it just one more piece is dropped.
    end = std::min(end, at + 1023);
    if (++pieces > 3) kept += text.mid(at, end - at);
    at = end;
  }
  kept.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  // Byte order mark of UTF-16LE; the loop then writes the low byte first, so "A" (0x0041) becomes
  // 41 00.
  QByteArray out("\xFF\xFE", 2);
  for (QChar c : kept) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  const QString native = platform::fs::ToNative(target);
  return !native.isEmpty() && platform::fs::WriteFileAtomic(native, out);
}

BOOL CIniFileHandling::RemoveGlobalOnlySections(const CString& file, BOOL enabled) {
  CIniFileHandle* ini = Ini();
  if (!enabled || !ini) return FALSE;
  static const char16_t* const kSections[] = {u"LOGO",    u"SKYLICONS",  u"CONTROL",
                                              u"VKEPL",   u"CUSTOMNOTEMARKERDLG", u"SHORTCUTS",
                                              u"COMMSCHECK", u"REPORT_TIMECOLUMN", u"MISC"};
  BOOL removed = FALSE;
  for (const char16_t* section : kSections) {
    // Counts a section only when its deletion succeeded; with writes blocked the result stays
    // FALSE.
    if (ini->IniSectionExists(file, section, FALSE) && ini->DeleteIniSection(file, section)) removed = TRUE;
  }
  return removed;
}

// Works in two ways. With a filter it copies the sections whose name contains that text, whatever
// the running index. Without one it carries settings over: the source needs a running index, index
// entries are left out, and the rules in Overriding can hold a value back. TRUE means that at
// least one value was written.
BOOL CIniFileHandling::CopyIniSections(const CString& source, const CString& target, const CString& sectionFilter) {
  CIniFileHandle* ini = Ini();
  if (!ini || source.CompareNoCase(target) == 0) return FALSE;
  const bool filtered = !sectionFilter.IsEmpty();
  int sourceIndex = -1;
  // Called for the index, not for the result: an older file still delivers its number. Without a
  // usable number it stays -1, and CopyIniKey then copies nothing.
  if (!filtered) CheckIniFileRunningIndex(source, sourceIndex);
  if (!Exists(source) || !Exists(target)) return FALSE;
  BOOL copied = FALSE;
  for (const CString& section : ini->GetIniSectionNameList(source)) {
    // The index entries are skipped so that the target keeps its own index; an old number carried
    // over would make the new file look outdated again.
    if (section.IsEmpty() || (!filtered && IsRunningIndexName(section))) continue;
    for (const CString& key : ini->GetIniSectionKeyList(source, section)) {
      if (key.IsEmpty() || (!filtered && IsRunningIndexName(key))) continue;
      if (CopyIniKey(source, target, section, key, sourceIndex, sectionFilter)) copied = TRUE;
    }
  }
  return copied;
}

BOOL CIniFileHandling::CopyIniKey(const CString& source, const CString& target, LPCTSTR section, LPCTSTR key,
                                  int sourceIndex, const CString& sectionFilter) {
  CIniFileHandle* ini = Ini();
  if (!ini) return FALSE;
  const CString value = ini->GetIniString(source, section, key, TRUE);
  const CString targetValue = ini->GetIniString(target, section, key, TRUE);
  if (value == kNone) return FALSE;
  // A filtered copy writes even values that are equal in the target. The unfiltered one skips
  // equal values, so its result tells whether the target really changed.
  if (!sectionFilter.IsEmpty()) {
    if (Lower(section).Find(Lower(sectionFilter)) < 0) return FALSE;
  } else if (sourceIndex == -1 || Overriding(section, key, sourceIndex) || targetValue == value) {
    return FALSE;
  }
  // The profile read takes off one pair of surrounding quotes, so a value is written with a pair
  // to keep leading and trailing blanks. An empty value is written without them.
  const CString written = value.IsEmpty() ? value : u"\"" + value + u"\"";
  return ini->WriteIniString(section, key, written, target, TRUE);
}

// TRUE means that the target keeps the template's value and the old one is not carried over. With
// source index 105 and nobody logged in, Norvik.ico in SKYLICONS is held back, as 105 is below
// 107, but Filter.ico is carried over, as 105 is not below 104. The first matching rule decides,
// and since each one has the same effect their order does not matter.
BOOL CIniFileHandling::Overriding(const CString& section, const CString& key, int sourceIndex) {
  struct Rule {
    int below;  // the source index must be below this (exactly this when exact)
    bool exact;
    int loggedIn;  // -1 either, 0 no, 1 yes
    const char16_t* section;
    std::vector<const char16_t*> keys;  // empty: every key
  };
  static const std::vector<Rule> kRules = {
      {43, false, -1, u"MANUAL", {u"ManualFullPathFileName", u"ManualPath", u"ManualName"}},
      {70, false, 0, u"SKYLICONS", {}},
      {90, false, 0, u"SKYLICONS", {u"Filter.ico", u"ResetFilter.ico"}},
      {92, false, 0, u"SKYLICONS", {u"GotoFirst.ico", u"GotoLast.ico"}},
      {99, false, 0, u"SKYLICONS", {u"Settings.ico"}},
      {104, false, 0, u"SKYLICONS",
       {u"Filter.ico", u"Settings.ico", u"ResetFilter.ico", u"Refresh.ico", u"GotoFirst.ico", u"GotoLast.ico",
        u"Calendar.ico"}},
      {106, false, 0, u"SKYLICONS", {u"ChangePassword.ico", u"Sequencer.ico"}},
      {107, false, 0, u"SKYLICONS", {u"Norvik.ico"}},
      {78, true, 1, u"CUSTOMSEARCHDLG", {u"RemDlgPlace"}},
  };
  const int loggedIn = IsUserLoggedIn() ? 1 : 0;
  for (const Rule& rule : kRules) {
    // Most rules hold for source indexes below their number; an exact rule holds for that one
    // index alone, so the 78 rule does not touch a file with index 77.
    if (rule.exact ? sourceIndex != rule.below : sourceIndex >= rule.below) continue;
    if (rule.loggedIn != -1 && rule.loggedIn != loggedIn) continue;
    if (section != rule.section) continue;
    // A rule without keys covers its whole section: below index 70 no SKYLICONS entry is carried
    // over before login.
    bool keyMatches = rule.keys.empty();
    for (const char16_t* k : rule.keys) keyMatches = keyMatches || key == k;
    if (!keyMatches) continue;
    TRACE(u"CIniFileHandling::Overriding ini values from default ini file, section=%s, key=%s\n", section, key);
    return TRUE;
  }
  return FALSE;
}

BOOL CIniFileHandling::IsRunningIndexName(const CString& name) { return name == kIndexSection || name == kIndexKey; }

// TRUE also when there was no file to delete, so callers can use it to make sure that a file is
// gone. lock is FALSE when the caller already holds the INI write lock, as the renewal and the
// update merge do.
BOOL CIniFileHandling::MyDeleteIniFile(const CString& file, BOOL lock) {
  if (!Exists(file)) return TRUE;
  const DWORD attributes = GetFileAttributes(file);
  // A read-only file cannot be deleted, so its attributes are reset first; if that fails, the
  // deletion is not tried.
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributes(file, FILE_ATTRIBUTE_NORMAL)) return FALSE;
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  CFileSysUtils* fs = Ini() ? Ini()->GetFileSysUtils() : nullptr;
  // Without a file-system helper the file is deleted directly.
  return fs ? fs->DeleteFileOrDelegate(file, FALSE) : DeleteFile(file);
}

// Appends to both lists without clearing them, one value for each key, so that entries at the same
// position belong together. ParseCustCmdLangCodes relies on that pairing.
void CIniFileHandling::GetAllLangsAndCodes(const CString& section, const CString& file, std::vector<CString>& keys,
                                           std::vector<CString>& values) {
  CIniFileHandle* ini = Ini();
  if (!ini || section.IsEmpty() || !ini->IniSectionExists(file, section, FALSE)) return;
  for (const CString& key : ini->GetIniSectionKeyList(file, section)) {
    // "Path" and the two file times are entries about the item itself and carry no language code.
    if (key.IsEmpty() || key == kNone || key.CompareNoCase(u"Path") == 0 ||
        key.CompareNoCase(u"GMTFileCreated") == 0 || key.CompareNoCase(u"GMTFileModified") == 0)
      continue;
    keys.push_back(key);
    values.push_back(ini->GetIniString(file, section, key, TRUE));
  }
}

// Splits the key list into names and tooltips by language code: "EN_Name" = "Start" gives code
// "EN" with text "Start", and "EN_Tooltip" goes into the tooltip lists. Keys with neither mark are
// dropped. On return keys and values hold the names alone, and the tooltip lists are replaced.
void CIniFileHandling::ParseCustCmdLangCodes(std::vector<CString>& keys, std::vector<CString>& values,
                                             std::vector<CString>& tooltipCodes, std::vector<CString>& tooltipTexts) {
  std::vector<CString> nameCodes;
  std::vector<CString> nameTexts;
  std::vector<CString> tipCodes;
  std::vector<CString> tipTexts;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A value list shorter than the key list gives empty texts for the rest.
    const CString value = i < values.size() ? values[i] : CString();
    const int name = keys[i].Find(u"_Name");
    if (name >= 0) {
      nameCodes.push_back(keys[i].Left(name));
      nameTexts.push_back(value);
      continue;
    }
    const int tooltip = keys[i].Find(u"_Tooltip");
    if (tooltip >= 0) {
      tipCodes.push_back(keys[i].Left(tooltip));
      tipTexts.push_back(value);
    }
  }
  // Assigned after the loop, because the loop still reads the lists that are replaced here.
  keys = nameCodes;
  values = nameTexts;
  tooltipCodes = tipCodes;
  tooltipTexts = tipTexts;
}

// ======================================================================== settings values

CString CIniFileHandling::Lookup(LPCTSTR section, LPCTSTR key, int levels) {
  return GetIniValueUserAplGlobal(section, key, (levels & kUser) != 0, (levels & kApp) != 0,
                                  (levels & kGlobal) != 0);
}

// On FALSE the value is left untouched, so callers can put their default in it beforehand. A text
// without digits in front counts as found and gives 0.
BOOL CIniFileHandling::LookupNumber(LPCTSTR section, LPCTSTR key, int levels, int& value) {
  const CString text = Lookup(section, key, levels);
  // Nine characters hold at most 999999999, which an int can take; a longer text counts as
  // missing.
  if (text.IsEmpty() || text.GetLength() > 9) return FALSE;
  value = _wtoi(text);
  return TRUE;
}

// The default is for a missing value only: a stored "yes" or "2" gives 0 even when the default is
// 1.
int CIniFileHandling::LookupSwitch1(LPCTSTR section, LPCTSTR key, int levels, int defaultValue) {
  const CString text = Lookup(section, key, levels);
  if (text.IsEmpty()) return defaultValue;
  return text == u"1" ? 1 : 0;
}

// The reverse of LookupSwitch1: just "0" switches off, and a missing value or other text gives 1.
int CIniFileHandling::LookupSwitch0(LPCTSTR section, LPCTSTR key, int levels) {
  return Lookup(section, key, levels) == u"0" ? 0 : 1;
}

// Stricter than the two above: a text other than "1" or "0" gives the default, so a stored "2"
// counts like a missing value.
int CIniFileHandling::LookupSwitch10(LPCTSTR section, LPCTSTR key, int levels, int defaultValue) {
  const CString text = Lookup(section, key, levels);
  if (text == u"1") return 1;
  if (text == u"0") return 0;
  return defaultValue;
}

// A number for which 0 counts as absent.
int CIniFileHandling::LookupPositive(LPCTSTR section, LPCTSTR key, int levels, int defaultValue) {
  int value = 0;
  return LookupNumber(section, key, levels, value) && value != 0 ? value : defaultValue;
}

// A display-control period: values below 100 become 1000.
int CIniFileHandling::LookupRate(LPCTSTR section, LPCTSTR key) {
  int value = 1000;
  if (!LookupNumber(section, key, kUser | kApp, value) || value < 100) return 1000;
  return value;
}

int CIniFileHandling::GetAlarmRowAlarmCountIniVal() { return LookupPositive(u"ALARMROW", u"AlarmCount", kUser | kApp, -1); }
int CIniFileHandling::GetAlarmRowUpdateRateInMilliSecondsIniVal() {
  return LookupPositive(u"ALARMROW", u"UpdateRate", kUser | kApp, 1000);
}
// Asks the user's file alone, so the answer is 1 before login. SetAskNtIntegrationDisabled stores
// the "0" that switches it off.
int CIniFileHandling::GetAskNtIntegration() { return LookupSwitch0(u"MESSAGES", u"NTGenerationMsg", kUser); }

int CIniFileHandling::GetAutoLogoutActionIniVal() {
  int value = 0;
  return LookupNumber(u"LOGOUT", u"AutoLogoutAction", kUser | kApp, value) ? value : 0;
}

int CIniFileHandling::GetAutoLogoutNotifyTimeSecsIniVal() {
  int value = 0;
  if (!LookupNumber(u"LOGOUT", u"AutoLogoutNotifyTimeSecs", kUser | kApp, value)) return 0;
  // Capped at 60 seconds: a configured 90 gives 60, a 45 stays.
  return value > 60 ? 60 : value;
}

// Builds the times in layers: first -1, then for a logged-in user the times from the common
// utilities, then the settings files. The order must stay, because each layer overwrites the one
// before.
void CIniFileHandling::GetTheLogoutNotifyAppTimesIniVals(int& enable, int times[5]) {
  enable = 1;
  for (int i = 0; i < 5; ++i) times[i] = -1;
  if (IsUserLoggedIn() && m_pLayoutHandling)
    m_pLayoutHandling->GetCommonUtils().GetTheLogoutNotifyAppTimes(times[0], times[1], times[2], times[3], times[4]);
  static const char16_t* const kKeys[5] = {u"1STNotify", u"2NDNotify", u"3RDNotify", u"4THNotify", u"5THNotify"};
  enable = LookupSwitch0(u"LOGOUT", u"EnableNotify", kUser | kApp);
  // LookupNumber leaves a time alone when its key is missing, so a single configured key replaces
  // just that one of the five.
  for (int i = 0; i < 5; ++i) LookupNumber(u"LOGOUT", kKeys[i], kUser | kApp, times[i]);
}

int CIniFileHandling::GetAutoZoomEnabledIniVal() { return LookupSwitch1(u"FILEVIEW", u"AutoZoom", kUser | kApp, 0); }
int CIniFileHandling::GetDVPlayerBlinkPeriodInMilliSecondsIniVal() { return LookupRate(u"FILEVIEW", u"BlinkPeriod"); }
int CIniFileHandling::GetDVPlayerUpdateRateInMilliSecondsIniVal() { return LookupRate(u"FILEVIEW", u"UpdateRate"); }
int CIniFileHandling::GetCommsCheckTimeInMilliSecondsIniVal() {
  return LookupPositive(u"COMMSCHECK", u"WaitTimeForCommunicationChecking", kUser, 7000);
}
int CIniFileHandling::GetControlDlgContextMenu() { return LookupSwitch1(u"CONTROL", u"UseContextMenu", kApp | kGlobal, 0); }

// The pair comes from one level: the application's when it holds either key, else the global default's.
void CIniFileHandling::GetOffsetPair(LPCTSTR section, int& x, int& y) {
  const BOOL foundX = LookupNumber(section, u"xCoordOffset", kApp, x);
  const BOOL foundY = LookupNumber(section, u"yCoordOffset", kApp, y);
  // One key is enough to settle the level. If the application's file holds just x = 30, y keeps
  // the caller's preset and the global y is not asked, so values of two levels are not mixed.
  if (foundX || foundY) return;
  LookupNumber(section, u"xCoordOffset", kGlobal, x);
  LookupNumber(section, u"yCoordOffset", kGlobal, y);
}

void CIniFileHandling::GetControlDlgOffsetIniVal(int& x, int& y) {
  x = 10;
  y = 10;
  GetOffsetPair(u"CONTROL", x, y);
}

int CIniFileHandling::GetControlDlgTimeOut() {
  int value = 100;
  return LookupNumber(u"CONTROL", u"DlgTimeOut", kApp | kGlobal, value) ? value : 100;
}

void CIniFileHandling::GetVKEPLToolOffsetIniVal(int& x, int& y) {
  x = 100;
  y = 100;
  GetOffsetPair(u"VKEPL", x, y);
}

void CIniFileHandling::GetCursorAdaptIniVals(int& clickX, int& clickY, int& moveX, int& moveY) {
  clickX = 25;
  clickY = 25;
  moveX = 5;
  moveY = 5;
  const int all = kUser | kApp | kGlobal;
  LookupNumber(u"CURSORADAPT", u"CursorClickDeltaX", all, clickX);
  LookupNumber(u"CURSORADAPT", u"CursorClickDeltaY", all, clickY);
  LookupNumber(u"CURSORADAPT", u"CursorMoveDeltaX", all, moveX);
  LookupNumber(u"CURSORADAPT", u"CursorMoveDeltaY", all, moveY);
}

int CIniFileHandling::GetEnableBusbarColoring() {
  int value = 1;
  if (!LookupNumber(u"BUSBARCOLORING", u"EnableBusbarColoring", kUser, value)) return 1;
  // A number other than 0 switches on, so "2" gives 1 here, where LookupSwitch1 would give 0.
  return value != 0 ? 1 : 0;
}

// Gives the character code of the shortcut key: "Ctrl+K" is put in capitals, trimmed to "K" and
// returned as 75. A missing text, one of more than nine characters, or one that does not come down
// to a single character gives 76, the code of "L".
int CIniFileHandling::GetLoginDlgShortcutIniVal() {
  CString text = Lookup(u"SHORTCUTS", u"LoginDlg", kGlobal);
  if (text.IsEmpty() || text.GetLength() > 9) return 76;
  text.MakeUpper();
  text.Trim(u"CTRL+");
  return text.GetLength() == 1 ? static_cast<int>(text[0]) : 76;
}

CString CIniFileHandling::GetDefaultManualFullPath() { return CString(kManualFullPath); }

CString CIniFileHandling::GetManualFullPathIniVal() {
  const CString text = Lookup(u"MANUAL", u"ManualFullPathFileName", kUser | kApp);
  return text.IsEmpty() ? CString(kManualFullPath) : text;
}

CString CIniFileHandling::GetManualPathIniVal() {
  const CString text = Lookup(u"MANUAL", u"ManualPath", kUser | kApp);
  return text.IsEmpty() ? CString(kManualPath) : text;
}

CString CIniFileHandling::GetManualNameIniVal() {
  const CString text = Lookup(u"MANUAL", u"ManualName", kUser | kApp);
  return text.IsEmpty() ? CString(kManualName) : text;
}

int CIniFileHandling::GetNewWindowLoginIniVal() { return LookupSwitch1(u"LOGIN", u"NewWindowLogin", kUser | kApp, 0); }
int CIniFileHandling::GetStatusbarUpdateRateIniVal() {
  return LookupPositive(u"DAYFORMAT", u"StatusbarUpdateRate", kUser | kApp, 1000);
}
int CIniFileHandling::GetStatusbarSwapDateIniVal() { return LookupSwitch1(u"DAYFORMAT", u"SwapDate", kUser | kApp, 0); }
int CIniFileHandling::GetShow12HourClockIniVal() { return LookupSwitch1(u"DAYFORMAT", u"Show12HourClock", kUser | kApp, 0); }
int CIniFileHandling::GetStatusbarShowSecondsIniVal() {
  return LookupSwitch1(u"DAYFORMAT", u"ShowSeconds", kUser | kApp, 0);
}

// The format is tested before it is handed out; an invalid one is traced and returned as empty,
// which stands for not configured. ReadAllValues puts a format that passes here to a second test
// when a user is logged in.
CString CIniFileHandling::GetStatusbarFreeTextFieldIniVal() {
  const CString format = Lookup(u"DAYFORMAT", u"FreeDateTimeField", kUser | kApp);
  if (format.IsEmpty() || platform::time::IsValidStrftimeFormat(format)) return format;
  TRACE(u"CIniFileHandling::GetStatusbarFreeTextFieldIniVal, format %s is invalid\n", format);
  return CString();
}

int CIniFileHandling::GetStartupDisplayDelay() {
  int value = 2000;
  return LookupNumber(u"MISC", u"StartupDisplayDelay", kApp | kGlobal, value) ? value : 2000;
}

int CIniFileHandling::GetUseNorvikLogo() { return LookupSwitch0(u"LOGO", u"NorvikLogo", kApp | kGlobal); }

void CIniFileHandling::GetSearchPGDlgIniVals(int& remDlgPlace, int& zoomLevel, int& withCoords, int& withOPCItemID,
                                             int& autoSelRow, int& selFirstRow, int& autoZoom) {
  const int all = kUser | kApp | kGlobal;
  const char16_t* section = u"CUSTOMSEARCHDLG";
  remDlgPlace = LookupSwitch10(section, u"RemDlgPlace", all, 0);
  zoomLevel = 3;
  LookupNumber(section, u"ZoomLevel", all, zoomLevel);
  withCoords = LookupSwitch10(section, u"ResWithCoords", all, 1);
  withOPCItemID = LookupSwitch10(section, u"ResWithOPCItemID", all, 1);
  autoSelRow = LookupSwitch10(section, u"ResAutoSelRow", all, 1);
  selFirstRow = LookupSwitch10(section, u"ResSelFirstRow", all, 1);
  autoZoom = LookupSwitch10(section, u"ResAutoZoom", all, 0);
}

// On FALSE the style in the frame settings stays as it was. When the menu file exists by name but
// holds no style, "1" is used, not the member's initial 3.
BOOL CIniFileHandling::GetMenuStructureStyleFromIniFile() {
  if (!IsUserLoggedIn() || !Ini() || !m_pLayoutHandling) return FALSE;
  const CString file = Paths()->GetContextMenuConfigFile(FALSE);
  if (file.IsEmpty()) return FALSE;
  CString style = Ini()->GetIniString(file, u"FileSystemMenu", u"Style", TRUE);
  if (IsAbsent(style)) style = u"1";
  // Only the first character counts: "3 columns" gives 3, and "12" gives 1.
  m_pLayoutHandling->GetFrameSettings().m_iMenuStructureStyle = _wtoi(style.Left(1));
  return TRUE;
}

// Reads the user's file directly, without the other levels, as a window position has no meaning as
// a common default. Absent coordinates come back as empty texts, so the caller can tell them from
// 0.
void CIniFileHandling::GetWindowPlacementIniVals(const CString& section, CString& bottom, CString& left,
                                                 CString& right, CString& top, CString& showCmd) {
  CIniFileHandle* ini = Ini();
  if (!ini) return;
  const CString file = Paths()->GetIniFileFullPathFileName();
  auto read = [&](LPCTSTR key) {
    const CString value = ini->GetIniString(file, section, key, TRUE);
    return value == kNone ? CString() : value;
  };
  bottom = read(u"BottomCoord");
  left = read(u"LeftCoord");
  right = read(u"RightCoord");
  top = read(u"TopCoord");
  showCmd = read(u"ShowCmd");
}

// Writes the answer into the user's file and leaves the frame settings alone, so
// m_iAskNtIntegration changes with the next settings pass. lock is FALSE for a caller that already
// holds the INI write lock.
BOOL CIniFileHandling::SetAskNtIntegrationDisabled(BOOL lock) {
  if (!Ini()) return FALSE;
  const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(lock ? GetAppServices() : nullptr);
  const CString file = Paths()->GetIniFileFullPathFileName();
  if (file.IsEmpty()) return FALSE;
  return Ini()->WriteIniString(u"MESSAGES", u"NTGenerationMsg", u"0", file, FALSE);
}

// Gives the values used when no settings file can be read. The start picture comes first because
// it copes with a missing layout object, while the rest needs one. The timeouts, periods and
// colour table are set here one by one, as SetSettingsMembersToDefault leaves them out; the
// template's running index is kept.
void CIniFileHandling::SetIniValuesToDefault() {
  SetDefaultStartingPictureName();
  if (!m_pLayoutHandling) return;
  CFrameSettings& o = m_pLayoutHandling->GetFrameSettings();
  o.SetSettingsMembersToDefault();
  CCommonUtils& utils = m_pLayoutHandling->GetCommonUtils();
  utils.m_sManualFullPath = kManualFullPath;
  utils.m_sManualPath = kManualPath;
  utils.m_sManualName = kManualName;
  o.m_sConfiguredDayFormat.Empty();
  o.m_iDVPlayerUpdatePeriod = 1000;
  o.m_iDVPlayerBlinkPeriod = 1000;
  o.m_sClutFile = u"TORMAN_colors.clut";
  o.m_sClutFileText.Empty();
  o.m_iSessionTimeout = 0;
  o.m_iInactivityTimeout = 0;
  utils.SetUpdateValuesForDVPlayer(-1, -1);
}

// Runs one settings pass. Sections are synchronised first, so that the look-ups after it see the
// merged values, and the template's index is checked. The file named by userFolder only decides
// whether a pass is made; the values themselves come from the three levels. On FALSE the defaults
// are in force.
BOOL CIniFileHandling::MakeINIFileHandling(CString& startDisplay, const CString& userFolder) {
  TRACE(u"CIniFileHandling::MakeINIFileHandling(...)\n");
  if (!m_pLayoutHandling || !Ini()) return FALSE;
  SyncGblAndAppIniValues();
  TestTemplateIndex();
  const CString file =
      userFolder.IsEmpty() ? Paths()->GetGlobalDefaultIniFileFullPathFileName() : UserIniFile(userFolder);
  if (!Exists(file)) {
    SetIniValuesToDefault();
    return FALSE;
  }
  // Pins the file names for the pass. Both ways out below reset them; names left pinned would send
  // later look-ups to the old files after the user has changed.
  m_levelFiles = {true, Paths()->GetIniFileFullPathFileName(), Paths()->GetAppSpecificIniFileName(),
                  Paths()->GetGlobalDefaultIniFileFullPathFileName()};
  try {
    ReadAllValues(startDisplay);
    m_levelFiles = LevelFiles();
  } catch (const COleException&) {
    m_levelFiles = LevelFiles();
    // The read may have stopped half-way, so the members could be a mixture of new and old values;
    // the defaults replace them as a whole.
    startDisplay.Empty();
    SetIniValuesToDefault();
    return FALSE;
  }
  return TRUE;
}

// Expects a layout object, which MakeINIFileHandling has checked. A new setting needs a line here
// and a default in SetSettingsMembersToDefault, or it stays undefined on one of the two paths.
void CIniFileHandling::ReadAllValues(CString& startDisplay) {
  CFrameSettings& o = m_pLayoutHandling->GetFrameSettings();
  o.m_iUseNorvikLogo = GetUseNorvikLogo();
  o.m_iAskNtIntegration = GetAskNtIntegration();
  o.m_iStartupDisplayDelay = GetStartupDisplayDelay();
  o.m_iControlDlgTimeOut = GetControlDlgTimeOut();
  GetControlDlgOffsetIniVal(o.m_iControlDlgOffsetX, o.m_iControlDlgOffsetY);
  o.m_iControlDlgContextMenu = GetControlDlgContextMenu();
  GetVKEPLToolOffsetIniVal(o.m_iVKEPLToolOffsetX, o.m_iVKEPLToolOffsetY);
  o.m_iLoginDlgShortcut = GetLoginDlgShortcutIniVal();
  m_pLayoutHandling->GetCommonUtils().m_sManualFullPath = GetManualFullPathIniVal();
  m_pLayoutHandling->GetCommonUtils().m_sManualPath = GetManualPathIniVal();
  m_pLayoutHandling->GetCommonUtils().m_sManualName = GetManualNameIniVal();
  o.m_iNewWindowLogin = GetNewWindowLoginIniVal();
  o.m_iStatusbarUpdateRate = GetStatusbarUpdateRateIniVal();
  o.m_iStatusbarSwapDate = GetStatusbarSwapDateIniVal();
  o.m_iShow12HourClock = GetShow12HourClockIniVal();
  o.m_iStatusbarShowSeconds = GetStatusbarShowSecondsIniVal();
  o.m_sConfiguredDayFormat = GetStatusbarFreeTextFieldIniVal();
  CAppServices* app = GetAppServices();
  // Without a login manager object there is nobody to ask and the format stays.
  const HRESULT formatCheck =
      !o.m_sConfiguredDayFormat.IsEmpty() && IsUserLoggedIn() && app ? app->CheckTimeFormat(o.m_sConfiguredDayFormat) : S_OK;
  // A format that was not checked counts as S_OK and stays, as does one answered with
  // E_NOINTERFACE; other failures empty it, and with it the configured format.
  if (formatCheck < 0 && formatCheck != E_NOINTERFACE) {
    o.m_sConfiguredDayFormat.Empty();
    TRACE(u"CIniFileHandling::MakeINIFileHandling, %s - %s is not valid (using the default value)\n", u"DAYFORMAT",
          u"FreeDateTimeField");
  }
  o.m_iAlarmRowAlarmCount = GetAlarmRowAlarmCountIniVal();
  o.m_iAlarmRowUpdateRateInMilliSeconds = GetAlarmRowUpdateRateInMilliSecondsIniVal();
  // The frame settings keep just the first of the seven search dialog values; the other six are
  // read into here and dropped.
  int unused[6];
  GetSearchPGDlgIniVals(o.m_iRemDlgPlace, unused[0], unused[1], unused[2], unused[3], unused[4], unused[5]);
  GetSkylUIIniVals(o.m_sIconSize, o.m_iPDCombobox, o.m_iDisplayNavigate, o.m_iViewDisplayName, o.m_iWindowPosAdapted,
                   o.m_iBackslashPathArgs, o.m_iResetLoginIcons, o.m_iContextMenuAction);
  o.m_iEnableBusbarColoring = GetEnableBusbarColoring();
  GetSkylUIZoomPanIniVals(o.m_iEnableMouseMiddlePan, o.m_iEnableMouseWheelZoom, o.m_iEnableTouchZoom,
                          o.m_iEnableTouchPan, o.m_iEnableTouchFlicks);
  o.m_iHideObjectNotFoundOnLocate = GetHideObjectNotFoundOnLocateIniVal();
  GetViewAppearanceIniVals();
  GetCursorAdaptIniVals(o.m_iCursorClickDeltaX, o.m_iCursorClickDeltaY, o.m_iCursorMoveDeltaX, o.m_iCursorMoveDeltaY);
  const CString configured = GetStartupPictureIniVal();
  // Without a configured picture the caller gets an empty name and the default path is set at
  // once. A configured name is passed on as it stands in the file; it is not turned into a path
  // here.
  if (configured.IsEmpty()) {
    startDisplay.Empty();
    SetDefaultStartingPictureName();
  } else {
    startDisplay = configured;
  }
  o.m_iAutoLogoutAction = GetAutoLogoutActionIniVal();
  o.m_iAutoLogoutNotifyTimeSecs = GetAutoLogoutNotifyTimeSecsIniVal();
  GetTheLogoutNotifyAppTimesIniVals(o.m_iEnableLogoutNotify, o.m_iLogoutNotifyTimes);
  o.m_iDVPlayerUpdatePeriod = GetDVPlayerUpdateRateInMilliSecondsIniVal();
  o.m_iDVPlayerBlinkPeriod = GetDVPlayerBlinkPeriodInMilliSecondsIniVal();
  m_pLayoutHandling->GetCommonUtils().SetUpdateValuesForDVPlayer(-1, -1);
  o.m_iAutoZoomEnabled = GetAutoZoomEnabledIniVal();
  o.m_iCommsCheckTimeInMilliSeconds = GetCommsCheckTimeInMilliSecondsIniVal();
}

// ======================================================================== view appearance

CString CIniFileHandling::GetSkylUISectionName() const {
  // Each layout has its own appearance section, the layout name being put straight behind
  // "SKYLUI". Without the application object the plain "SKYLUI" is used.
  CAppServices* app = GetAppServices();
  return CString(u"SKYLUI") + (app ? app->GetLayoutName() : CString());
}

void CIniFileHandling::GetSkylUIIniVals(CString& iconSize, int& comboState, int& displayNavigate,
                                        int& viewDisplayName, int& windowPosAdapted, int& backslashPathArgs,
                                        int& resetLoginIcons, int& contextMenuAction) {
  const CString section = GetSkylUISectionName();
  const int all = kUser | kApp | kGlobal;
  // Preset because LookupNumber writes nothing when the value is missing; the switch look-ups
  // further down take their defaults as an argument instead.
  iconSize = u"16x16";
  comboState = 0;
  displayNavigate = 1;
  viewDisplayName = 1;
  const CString size = Lookup(section, u"IconSize", all);
  if (!size.IsEmpty()) iconSize = size;
  LookupNumber(section, u"PDCombobox", all, comboState);
  LookupNumber(section, u"DisplayNavigate", all, displayNavigate);
  LookupNumber(section, u"ViewDisplayName", all, viewDisplayName);
  windowPosAdapted = LookupSwitch1(section, u"WindowPosAdapted", all, 0);
  backslashPathArgs = LookupSwitch1(section, u"BackslashPathArgs", all, 1);
  resetLoginIcons = LookupSwitch1(section, u"ResetLoginIcons", all, 0);
  contextMenuAction = LookupSwitch1(section, u"ContextMenuAction", all, 1);
}

void CIniFileHandling::GetSkylUIZoomPanIniVals(int& middlePan, int& wheelZoom, int& touchZoom, int& touchPan,
                                               int& touchFlicks) {
  const CString section = GetSkylUISectionName();
  const int all = kUser | kApp | kGlobal;
  middlePan = LookupSwitch1(section, u"EnableMouseMiddlePan", all, 1);
  wheelZoom = LookupSwitch1(section, u"EnableMouseWheelZoom", all, 1);
  touchZoom = LookupSwitch1(section, u"EnableTouchZoom", all, 1);
  touchPan = LookupSwitch1(section, u"EnableTouchPan", all, 1);
  touchFlicks = LookupSwitch1(section, u"EnableTouchFlicks", all, 1);
}

int CIniFileHandling::GetHideObjectNotFoundOnLocateIniVal() {
  return Lookup(GetSkylUISectionName(), u"HideObjectNotFoundOnLocate", kUser | kApp | kGlobal) == u"1" ? 1 : 0;
}

// Reads each value together with a found flag, so that a stored value can be told from a default
// that happens to be equal. A missing GMenuBar gives {1, FALSE}, a stored "1" gives {1, TRUE} and
// other text gives {0, TRUE}.
void CIniFileHandling::GetViewAppearanceIniVals() {
  if (!m_pLayoutHandling) return;
  CFrameSettings& o = m_pLayoutHandling->GetFrameSettings();
  const CString section = GetSkylUISectionName();
  const int all = kUser | kApp | kGlobal;
  auto readSwitch = [&](CFrameSettings::FoundInt& member, LPCTSTR key, int defaultValue) {
    member = {defaultValue, FALSE};
    const CString text = Lookup(section, key, all);
    if (text.IsEmpty()) return;
    member = {text == u"1" ? 1 : 0, TRUE};
  };
  auto readText = [&](CFrameSettings::FoundText& member, LPCTSTR key, LPCTSTR defaultValue) {
    member = {CString(defaultValue), FALSE};
    const CString text = Lookup(section, key, all);
    if (!text.IsEmpty()) member = {text, TRUE};
  };
  auto readNumber = [&](CFrameSettings::FoundInt& member, LPCTSTR key) {
    member = {0, FALSE};
    int value = 0;
    if (LookupNumber(section, key, all, value)) member = {value, TRUE};
  };
  readSwitch(o.m_GLockToolbars, u"GLockToolbars", 0);
  readSwitch(o.m_GMenuBar, u"GMenuBar", 1);
  readSwitch(o.m_GStatusBar, u"GStatusBar", 1);
  readSwitch(o.m_GScrollBars, u"GScrollBars", 0);
  readText(o.m_PDZoomPanSelect, u"PDZoomPanSelect", u"none");
  readText(o.m_TGZoomPanSelect, u"TGZoomPanSelect", u"pan");
  readText(o.m_MRGZoomPanSelect, u"MRGZoomPanSelect", u"pan");
  readSwitch(o.m_ALT1ShowInfoFields, u"ALT1ShowInfoFields", 1);
  readSwitch(o.m_ALT1ShowHeaders, u"ALT1ShowHeaders", 1);
  readSwitch(o.m_ALT2ShowInfoFields, u"ALT2ShowInfoFields", 1);
  readSwitch(o.m_ALT2ShowHeaders, u"ALT2ShowHeaders", 1);
  readSwitch(o.m_ELShowInfoFields, u"ELShowInfoFields", 1);
  readSwitch(o.m_ELShowHeaders, u"ELShowHeaders", 1);
  readSwitch(o.m_BLShowInfoFields, u"BLShowInfoFields", 1);
  readSwitch(o.m_BLShowHeaders, u"BLShowHeaders", 1);
  readSwitch(o.m_UALShowInfoFields, u"UALShowInfoFields", 1);
  readSwitch(o.m_UALShowHeaders, u"UALShowHeaders", 1);
  readNumber(o.m_TView, u"TView");
  readSwitch(o.m_TGShowHairline, u"TGShowHairline", 1);
  readSwitch(o.m_TGShowLegend, u"TGShowLegend", 1);
  readNumber(o.m_MRView, u"MRView");
  readSwitch(o.m_MRGShowHairline, u"MRGShowHairline", 1);
  readSwitch(o.m_MRGShowLegend, u"MRGShowLegend", 1);
  readSwitch(o.m_MRGLoadDC, u"MRGLoadDC", 0);
}

// Saves the appearance to the user's file: three general switches and the values of the view kind
// now shown, so the entries of other views stay as they are. The found flags are not consulted, so
// defaults are written too.
BOOL CIniFileHandling::SetViewAppearanceIniVals() {
  CIniFileHandle* ini = Ini();
  if (!ini || !m_pLayoutHandling) return FALSE;
  const CString file = Paths()->GetIniFileFullPathFileName();
  if (file.IsEmpty()) return FALSE;
  const CFrameSettings& o = m_pLayoutHandling->GetFrameSettings();
  const CString section = GetSkylUISectionName();
  BOOL written = FALSE;
  BOOL failed = FALSE;
  auto write = [&](LPCTSTR key, const CString& value) {
    // A failed write is noted and the remaining values are still tried; the result is TRUE only
    // when something was written and nothing failed.
    if (ini->WriteIniString(section, key, value, file, TRUE)) written = TRUE;
    else failed = TRUE;
  };
  auto writeSwitch = [&](LPCTSTR key, const CFrameSettings::FoundInt& member) {
    write(key, member.value != 0 ? CString(u"1") : CString(u"0"));
  };
  // A number is written back as it was read, so that a later read gives the same view (writing every value other
  // than 1 as 0 would turn a stored 2 into 0 and lose the user's choice).
  auto writeNumber = [&](LPCTSTR key, const CFrameSettings::FoundInt& member) {
    write(key, CString::Formatted(u"%d", member.value));
  };
  writeSwitch(u"GLockToolbars", o.m_GLockToolbars);
  writeSwitch(u"GMenuBar", o.m_GMenuBar);
  writeSwitch(u"GStatusBar", o.m_GStatusBar);
  CAppServices* app = GetAppServices();
  // Without the application object the current view kind is unknown, so just the three general
  // switches are saved.
  if (!app) return written && !failed;
  switch (app->m_viewKind) {
    case 0:
      writeSwitch(u"GScrollBars", o.m_GScrollBars);
      write(u"PDZoomPanSelect", o.m_PDZoomPanSelect.value);
      break;
    case 1:
      // 1000 and 1001 are the two alarm list templates that GetCurrentViewFromIni sets for
      // ALARMLIST_TEMP1 and ALARMLIST_TEMP2; each has its own pair of switches.
      if (app->m_alarmListTemplate == 1000) {
        writeSwitch(u"ALT1ShowInfoFields", o.m_ALT1ShowInfoFields);
        writeSwitch(u"ALT1ShowHeaders", o.m_ALT1ShowHeaders);
      } else if (app->m_alarmListTemplate == 1001) {
        writeSwitch(u"ALT2ShowInfoFields", o.m_ALT2ShowInfoFields);
        writeSwitch(u"ALT2ShowHeaders", o.m_ALT2ShowHeaders);
      }
      break;
    case 2:
      writeSwitch(u"ELShowInfoFields", o.m_ELShowInfoFields);
      writeSwitch(u"ELShowHeaders", o.m_ELShowHeaders);
      break;
    case 3:
      writeSwitch(u"BLShowInfoFields", o.m_BLShowInfoFields);
      writeSwitch(u"BLShowHeaders", o.m_BLShowHeaders);
      break;
    case 6:
      writeSwitch(u"UALShowInfoFields", o.m_UALShowInfoFields);
      writeSwitch(u"UALShowHeaders", o.m_UALShowHeaders);
      break;
    case 4:
      writeNumber(u"TView", o.m_TView);
      // Mode 0 is the graphical trend in GetCurrentViewFromIni's table; in the tabular one the
      // hairline switch is not written. The report view below treats its graph switches the same
      // way.
      if (app->m_trendMode == 0) writeSwitch(u"TGShowHairline", o.m_TGShowHairline);
      break;
    case 5:
      writeNumber(u"MRView", o.m_MRView);
      if (app->m_reportMode == 0) {
        writeSwitch(u"MRGShowHairline", o.m_MRGShowHairline);
        writeSwitch(u"MRGLoadDC", o.m_MRGLoadDC);
      }
      break;
    default:
      break;
  }
  // A failed write is never taken for saved.
  return written && !failed;
}

// ======================================================================== start display

CString CIniFileHandling::GetStartupPictureIniVal() { return Lookup(u"STARTUP", u"StartupPicture", kUser | kApp); }

// Sets and returns the path of the picture to start with. Before login a picture configured in the
// settings file is tried first; if it is absent, names a list view or does not exist as a file,
// and also whenever a user is logged in, startup.v of the views folder is taken.
CString CIniFileHandling::SetDefaultStartingPictureName() {
  m_sStartingPicturePath.Empty();
  CFilePathGen* paths = Paths();
  if (!paths) return m_sStartingPicturePath;
  const CString views = paths->GetDisplayViewsFolder();
  CAppServices* app = GetAppServices();
  if (!IsUserLoggedIn() && Ini()) {
    const CString name = Ini()->GetIniString(paths->GetIniFileFullPathFileName(), u"STARTUP", u"StartupPicture", TRUE);
    int viewKind = -1;
    int alarmTemplate = -1;
    if (!IsAbsent(name) && app) app->CheckIfOneOfTheListViews(name, viewKind, alarmTemplate);
    // A view kind still at -1 means that the name was not recognised as a list view, so it can be
    // looked for as a picture file.
    if (!IsAbsent(name) && viewKind == -1) {
      // A bare name is put straight behind the views folder, which therefore has to end with a
      // separator; a name with a backslash is taken as a path and rooted.
      const CString candidate = RootedPath(name.Find(u'\\') < 0 ? views + name : name);
      if (Exists(candidate)) {
        m_sStartingPicturePath = candidate;
        return m_sStartingPicturePath;
      }
    }
  }
  // This file is not tested for existence. Without a views folder the path stays empty.
  if (!views.IsEmpty()) m_sStartingPicturePath = views + u"startup.v";
  return m_sStartingPicturePath;
}

// Delivers both sources and leaves the choice to the caller. given is set in each case, empty
// without a command-line display; defined keeps the caller's text when the file has no value.
void CIniFileHandling::StartupPictureGivenOrDefinedInIniFile(CString& given, CString& defined) {
  CAppServices* app = GetAppServices();
  given = app ? app->GetCommandLineStartDisplay() : CString();
  if (!Ini() || !Paths()) return;
  const CString value =
      Ini()->GetIniString(Paths()->GetIniFileFullPathFileName(), u"STARTUP", u"StartupPicture", TRUE);
  if (!IsAbsent(value)) defined = value;
}

// Turns a configured name into the start picture's path. A name with a backslash is rooted in both
// cases; a bare name belongs to the application's picture folder after login and to lib\views
// below the DV_REG_PATH folder before it. Where a folder or root is not to be had, the earlier
// path stays.
void CIniFileHandling::SetStartingPictureFromIniFile(const CString& name) {
  CAppServices* app = GetAppServices();
  const BOOL loggedIn = IsUserLoggedIn();
  if (loggedIn && app && app->IsSessionWithoutStartupSettings()) return;
  // Besides the missing objects, the frame's switch for the start picture ends the work here, so a
  // reload of layouts does not change the path.
  if (!m_pLayoutHandling || !m_pLayoutHandling->GetFrameSettings().m_bUseStartingPicture || name.IsEmpty() || !Paths()) return;
  if (loggedIn) {
    if (name.Find(u'\\') >= 0) {
      const CString rooted = RootedPath(name);
      if (!rooted.IsEmpty()) m_sStartingPicturePath = rooted;
      return;
    }
    const CString pictures = Paths()->GetPicSpecFolderPath(FALSE);
    if (!pictures.IsEmpty()) m_sStartingPicturePath = pictures + u"\\" + name;
    return;
  }
  if (!app || !app->GetInstanceHandler()) return;
  const COleVariant root = app->GetInstanceHandlerNamedValue(u"DV_REG_PATH");
  // A result of another type holds no folder name to build a path from, so the earlier path is
  // kept.
  if (root.vt != VT_BSTR) return;
  if (name.Find(u'\\') < 0) {
    m_sStartingPicturePath = root.ToString() + u"\\lib\\views\\" + name;
    return;
  }
  const CString rooted = RootedPath(name);
  if (!rooted.IsEmpty()) m_sStartingPicturePath = rooted;
}

// Translates a start display name into the view the application is asked to show. The name is
// trimmed, put in capitals and compared by its beginning, so " trends_tabular 2" gives view kind 4
// and trend mode 1. recognised is cleared only when neither a prefix nor "CUSTOM_" fits; it is
// TRUE even without an application object to receive the request.
void CIniFileHandling::GetCurrentViewFromIni(const CString& name, BOOL& recognised) {
  struct Prefix {
    const char16_t* text;
    int viewKind;
    int alarmTemplate;  // -1: unchanged
    int trendMode;
    int reportMode;
  };
  static const Prefix kPrefixes[] = {
      {u"ALARMLIST_TEMP1", 1, 1000, -1, -1}, {u"ALARMLIST_TEMP2", 1, 1001, -1, -1},
      {u"EVENTLIST", 2, -1, -1, -1},         {u"BLOCKINGLIST", 3, -1, -1, -1},
      {u"TRENDS_GRAPHICAL", 4, -1, 0, -1},   {u"TRENDS_TABULAR", 4, -1, 1, -1},
      {u"REPORTS_GRAPHICAL", 5, -1, -1, 0},  {u"REPORTS_TABULAR", 5, -1, -1, 1},
      {u"UALLIST", 6, -1, -1, -1},           {u"SIGNALLIST", 7, -1, -1, -1},
  };
  recognised = TRUE;
  CAppServices* app = GetAppServices();
  CString upper(name);
  upper.MakeUpper();
  upper.Trim();
  for (const Prefix& p : kPrefixes) {
    // No prefix in the table is the beginning of another one, so the order of the rows does not
    // decide the match. A new row has to keep it that way or stand before the shorter one.
    if (upper.Left(CString(p.text).GetLength()) != p.text) continue;
    if (!app) return;
    app->m_requestedViewKind = p.viewKind;
    // -1 in the table leaves the application's present request as it is, so a report name does not
    // reset the trend mode.
    if (p.alarmTemplate != -1) app->m_requestedAlarmListTemplate = p.alarmTemplate;
    if (p.trendMode != -1) app->m_requestedTrendMode = p.trendMode;
    if (p.reportMode != -1) app->m_requestedReportMode = p.reportMode;
    return;
  }
  // Tested on the name as given, in capitals and at whatever position, unlike the prefixes above.
  if (name.Find(u"CUSTOM_") >= 0) {
    if (app) app->m_requestedViewKind = CustomDisplayIndex(name);
    return;
  }
  recognised = FALSE;
}

// ======================================================================== history

void CIniFileHandling::GetHistoryNavFileNamesIniVals(std::vector<CString>& keys, std::vector<CString>& values,
                                                     const CString& file) {
  CIniFileHandle* ini = Ini();
  if (!ini || !Paths()) return;
  const CString name = file.IsEmpty() ? Paths()->GetIniFileFullPathFileName() : file;
  if (!ini->IniSectionExists(name, kHistorySection, FALSE)) return;
  for (const CString& key : ini->GetIniSectionKeyList(name, kHistorySection)) {
    // An empty section can be listed as the single name "NONE", which is no slot.
    if (key.IsEmpty() || key == kNone) continue;
    keys.push_back(key);
    const CString value = ini->GetIniString(name, kHistorySection, key, TRUE);
    // An empty slot is kept as an empty text, so that keys[i] and values[i] stay the same slot for
    // ForwardHistoryNavIniVal.
    values.push_back(IsAbsent(value) ? CString() : value);
  }
}

// Moves every entry one slot on; an empty slot is closed up instead of copied, so no entry is lost or doubled.
CString CIniFileHandling::ForwardHistoryNavIniVal(const CString& file, const CString& stopValue) {
  CIniFileHandle* ini = Ini();
  if (!ini || !Paths()) return CString();
  const CString name = file.IsEmpty() ? Paths()->GetIniFileFullPathFileName() : file;
  std::vector<CString> keys;
  std::vector<CString> values;
  GetHistoryNavFileNamesIniVals(keys, values, name);
  if (keys.empty()) return CString();
  // The entries after the new first one: the old list moved on by one slot. The shift ends where the
  // visited display stood before (its first place only, so a later copy of it stays where it is), and an
  // empty slot is closed up instead of being skipped, so that no entry is doubled or lost on its way.
  std::vector<CString> entries;
  // Without a stop value nothing is taken out and the whole list moves on.
  bool stopped = stopValue.IsEmpty();
  for (const CString& value : values) {
    if (value.IsEmpty()) continue;
    if (!stopped && value == stopValue) {
      stopped = true;
      continue;
    }
    entries.push_back(value);
  }
  // Slots A, B, C, D with stop value C leave the entries A, B, D: slot 2 gets A, slot 3 gets B,
  // and slot 4 already holds D and is not written. Without a stop value slot 4 would get C and D
  // would drop off the end. The number of slots is set by the keys in the file; no slot is added
  // here.
  for (size_t i = 1; i < keys.size(); ++i) {
    const CString value = i - 1 < entries.size() ? entries[i - 1] : CString();
    if (value != values[i]) ini->WriteIniString(kHistorySection, keys[i], value, name, FALSE);
  }
  // The first slot is emptied and its key returned; UpdateHistoryNavItemsIniVals then writes the
  // new display into it.
  ini->WriteIniString(kHistorySection, keys[0], u"", name, FALSE);
  return keys[0];
}

// Puts a display at the front of the history. The section has to exist already: its keys are the
// slots, and without them the result is FALSE and nothing is written.
BOOL CIniFileHandling::UpdateHistoryNavItemsIniVals(const CString& display, const CString& file) {
  CIniFileHandle* ini = Ini();
  if (!ini || !Paths()) return FALSE;
  const CString name = file.IsEmpty() ? Paths()->GetIniFileFullPathFileName() : file;
  // The drive letter is cut off, "C:\pics\a.v" becoming "\pics\a.v". The shortened text is stored
  // and also serves as the stop value, so an earlier visit to the same display is found.
  const CString entry = CCommonUtils::IsDriveLetterPath(display) ? display.Mid(2) : display;
  if (!ini->IniSectionExists(name, kHistorySection, FALSE)) return FALSE;
  // Declared before the batch, so it is destroyed after it: the lock still holds when the batch
  // ends.
  CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  // The shift and the entry reach the file in one replacement (none when the list stays as it was): other
  // processes never read the list half moved, and the file is not written once per slot.
  platform::profile::WriteBatch batch(name);
  const CString slot = ForwardHistoryNavIniVal(name, entry);
  if (slot.IsEmpty()) return FALSE;
  // The batch is committed only after the entry has been written into the freed slot, so an
  // emptied first slot is not committed on its own.
  return ini->WriteIniString(kHistorySection, slot, entry, name, FALSE) && batch.Commit() ? TRUE : FALSE;
}

// ======================================================================== updates and synchronisation

BOOL CIniFileHandling::UpdateIntoTarget(const CString& target, BOOL shadow) {
  CIniFileHandle* ini = Ini();
  if (!ini || !Paths()) return FALSE;
  // Held from the test for the update file until that file is put aside, so that two processes
  // sharing the lock do not both merge it.
  CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  const CString update = Paths()->GetUpdIniFileFullPathFileName();
  if (!Exists(update) || target.IsEmpty()) return FALSE;
  if (!ini->GetFileSysUtils()->CreateUnicodeFileIfMissing(target)) return FALSE;
  // Without a filter the copy follows the rules of the running index: an update file that has no
  // usable index changes nothing, and is still put aside below.
  const BOOL changed = CopyIniSections(update, target, CString());
  // Put aside whether or not anything changed, so that one update file is merged once.
  const CString used = Paths()->GetUpdIniFileFullPathFileNameTemp();
  if (!ini->GetFileSysUtils()->MoveFileCreatingFolders(update, used, FALSE)) {
    TRACE(u"CIniFileHandling::DoUpdIniFileFullPathFileNameIssues, could not move %s to %s\n", update, used);
    // When it cannot be moved, the update file is deleted instead, or the next call would merge it
    // again. The lock is already held here, hence FALSE.
    MyDeleteIniFile(update, FALSE);
  }
  lock.Release();
  // An unchanged target needs no new shadow copy.
  if (changed && shadow) Shadow(target);
  return changed;
}

BOOL CIniFileHandling::DoUpdIniFileFullPathFileNameIssuesUser(const CString& target, BOOL shadow) {
  return UpdateIntoTarget(target, shadow);
}

BOOL CIniFileHandling::DoUpdIniFileFullPathFileNameIssuesApl(BOOL shadow) {
  if (!Paths()) return FALSE;
  const CString target = Paths()->GetAppSpecificIniFileName();
  if (target.IsEmpty()) return FALSE;
  return UpdateIntoTarget(target, shadow);
}

// Brings the listed sections of the global and the application's file into line, section by
// section, as one file can be newer in one section and older in another. It needs a login, because
// the application level is not read before it.
void CIniFileHandling::SyncGblAndAppIniValues() {
  if (!IsUserLoggedIn() || !Paths() || !Ini()) return;
  const CString global = Paths()->GetGlobalDefaultIniFileFullPathFileName();
  const CString application = Paths()->GetAppSpecificIniFileName();
  if (!Exists(global) || application.IsEmpty()) return;
  const CString sections[] = {u"LOGO",          u"CONTROL",      u"VKEPL",
                              u"CUSTOMNOTEMARKERDLG", u"CUSTOMSEARCHDLG", GetSkylUISectionName(),
                              u"COLORSCHEMES",  u"REPORT_TIMECOLUMN", u"MISC"};
  BOOL anyChanged = FALSE;
  for (const CString& section : sections) {
    BOOL changed = FALSE;
    SyncSectionByTime(section, global, application, changed);
    if (changed) anyChanged = TRUE;
  }
  // Shadowed once after all sections, and only when the application's file was the one written;
  // sections copied into the global file do not count.
  if (anyChanged) Shadow(application);
}

// Compares the section's SyncTime in both files and copies the newer section over the older. Keys
// that exist only in the destination stay there. SyncTime is itself a key of the section and is
// copied along, so the next pass finds equal times and does nothing.
void CIniFileHandling::SyncSectionByTime(const CString& section, const CString& globalFile, const CString& appFile,
                                         BOOL& appChanged) {
  appChanged = FALSE;
  CIniFileHandle* ini = Ini();
  if (section.IsEmpty() || !ini) return;
  const CString globalTime = Lookup(section, u"SyncTime", kGlobal);
  const CString appTime = Lookup(section, u"SyncTime", kApp);
  // Also covers the case that neither file has a time, so below at least one of them is set.
  if (globalTime == appTime) return;
  // Times are compared as numbers: 120.5 in the global file against 118 in the application's
  // copies towards the application. A text of 25 or more characters counts as 0 and so as the
  // older one.
  auto number = [](const CString& text) { return text.GetLength() >= 25 ? 0.0 : _wtof(text); };
  bool toApplication;
  // The file without a time gives way to the one that has it.
  if (globalTime.IsEmpty()) {
    toApplication = false;
  } else if (appTime.IsEmpty()) {
    toApplication = true;
  } else {
    toApplication = number(globalTime) > number(appTime);
  }
  const CString& source = toApplication ? globalFile : appFile;
  const CString& destination = toApplication ? appFile : globalFile;
  if (!ini->IniSectionExists(source, section, FALSE)) return;
  CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  for (const CString& key : ini->GetIniSectionKeyList(source, section)) {
    if (IsAbsent(key)) continue;
    ini->WriteIniString(section, key, ini->GetIniString(source, section, key, TRUE), destination, TRUE);
  }
  // Reports only a copy towards the application, since that is the file the caller shadows.
  appChanged = toApplication ? TRUE : FALSE;
}

// Copies the sections with "_TOOLBARS" in their name, letter case ignored, into a file beside the
// user's, for example Corvane.ini_backup. Keys already there are overwritten, but keys that have
// since vanished from the user's file stay in the backup.
BOOL CIniFileHandling::BackupToolbarsSection() {
  if (!Paths() || !Ini()) return FALSE;
  const CString user = Paths()->GetIniFileFullPathFileName();
  if (user.IsEmpty()) return FALSE;
  const CString backup = user + u"_backup";
  if (!Ini()->GetFileSysUtils()->CreateUnicodeFileIfMissing(backup)) return FALSE;
  return CopyIniSections(user, backup, u"_TOOLBARS");
}

// The way back: keys from the backup overwrite those in the user's file, while keys added after
// the backup are kept. Without a backup file nothing is changed and the result is FALSE.
BOOL CIniFileHandling::RestoreToolbarsSection() {
  if (!Paths() || !Ini()) return FALSE;
  const CString user = Paths()->GetIniFileFullPathFileName();
  if (user.IsEmpty()) return FALSE;
  const CString backup = user + u"_backup";
  if (!Exists(backup)) return FALSE;
  return CopyIniSections(backup, user, u"_TOOLBARS");
}

// Deletes the sections of the user's file whose name contains the text, letter case ignored, so a
// short text can hit more than one: "tool" removes "A_TOOLBARS" and "B_TOOLBARS". An empty text
// would be contained in every name and is therefore refused.
void CIniFileHandling::RemoveSections(const CString& text) {
  if (!Paths() || !Ini() || text.IsEmpty()) return;
  const CString user = Paths()->GetIniFileFullPathFileName();
  if (user.IsEmpty()) return;
  const CString wanted = Lower(text);
  std::vector<CString> doomed;
  for (const CString& section : Ini()->GetIniSectionNameList(user)) {
    if (Lower(section).Find(wanted) >= 0) doomed.push_back(section);
  }
  // Deleted after the names have been collected, so the choice rests on the file as it was before
  // the first deletion.
  for (const CString& section : doomed) Ini()->DeleteIniSection(user, section);
}
