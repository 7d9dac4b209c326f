#include "commandbar/ActBarHelper.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleException.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

constexpr UINT kFileIsReadOnly = 195;
constexpr UINT kFailedToLoad = 199;
constexpr UINT kFailedToSave = 201;
constexpr UINT kCouldNotCreateBar = 202;

// The number the bar takes with "INITIALIZE" (the bar's own business; ours takes any).
constexpr LONG kInitializeNumber = 1;
constexpr LONG kLoadFromFile = 1;
constexpr LONG kLoadFromResource = 4;
// Source of a resource layout: the built-in layouts are compiled into the program itself.
constexpr LONG kProgramModule = 0;

constexpr const char16_t* kBackupSuffix = u"_backup";
constexpr const char16_t* kSyncSuffix = u".sync";
constexpr const char16_t* kLayoutInfoTool = u"tbViewInfoField";
constexpr const char16_t* kVersionIndexKey = u"ACTBARIND:";

// Thrown inside a load or save for a failure that is no dispatch exception.
struct LoadFailure {};
// Ends a save whose message was already shown.
struct SaveStopped {};

constexpr auto& Exists = fileutil::FileExists;

LONG ModificationTime(const CString& path) {
  platform::fs::FileTimes times;
  if (path.IsEmpty() || !platform::fs::GetFileTimes(path, times)) return 0;
  return static_cast<LONG>(times.lastWrite);
}

// The number at the start of the text (blanks and a sign allowed), as the C library reads it; 0 for none.
LONG DecimalLong(const CString& text) {
  const QString s = text.qstr();
  int i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && value < 0x80000000LL; ++i) value = value * 10 + (s[i].unicode() - '0');
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<LONG>(negative ? -value : value);
}

}  // namespace

CActBarHelper::CActBarHelper() {
  m_sClutFile = u"TORMAN_colors.clut";
  SetSettingsMembersToDefault();
}

CActBarHelper::~CActBarHelper() { CMtxHandle::Drop(m_savingLayoutMutex); }

// --- Creation and colours ---

BOOL CActBarHelper::CreateActBarControl(CWnd* parent, CActiveBar3* bar, BOOL isMain) {
  TRACE(u"CActBarHelper::CreateActBarControl(...)\n");
  if (isMain && m_actBar.GetSafeHwnd()) return TRUE;
  if (CreateActBar3(parent, bar, isMain)) {
    if (!isMain) m_bWorkBarCreated = TRUE;
    return TRUE;
  }
  DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kCouldNotCreateBar), MB_OK | MB_ICONERROR);
  return FALSE;
}

BOOL CActBarHelper::CreateActBar3(CWnd* parent, CActiveBar3* bar, BOOL isMain) {
  CActiveBar3* target = isMain ? &m_actBar : bar;
  if (!target || !parent) return FALSE;
  // A second bar only reads layouts: it is kept out of sight, so it neither draws nor takes room.
  const DWORD style = isMain ? COleControlWnd::kStyleVisible : 0;
  const UINT id = isMain ? kMainBarId : kWorkBarId;
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  QWidget* clientArea = frame ? frame->ClientArea() : nullptr;
  const BOOL created = clientArea ? target->Create(u"", style, QRect(), clientArea, id)
                                  : target->Create(u"", style, RECT{0, 0, 0, 0}, parent, id);
  if (!created) return FALSE;
  if (!isMain) target->ShowWindow(SW_HIDE);
  try {
    target->InvokeMethod419(u"INITIALIZE", kInitializeNumber);
    target->InvokeMethod404(FALSE);
    if (isMain) target->SetLongProperty405(-1);
  } catch (const COleException&) {
    target->DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void CActBarHelper::SetActBarColors() {
  if (!m_actBar.GetSafeHwnd()) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const OLE_COLOR back = m_actBar.GetBackColor();
  // An OLE colour with the high bit names a system colour by its index.
  const COLORREF plain = (back & 0x80000000u) ? GetSysColor(static_cast<int>(back & 0xFFu)) : (back & 0xFFFFFFu);
  if (plain != face) m_actBar.SetBackColor(face);
}

// --- "mtxSaveLayout" ---

BOOL CActBarHelper::CheckSavingLayoutMutexUnLocked() {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  return CMtxHandle::Check(m_savingLayoutMutex, iCountSavingLayoutMutex,
                           _T("CActBarHelper::CheckSavingLayoutMutexUnLocked(), iCountSavingLayoutMutex=%d\n"),
                           _T("mtxSaveLayout"), m_dwSavingLayoutMutexWait, false);
}

void CActBarHelper::ReleaseSavingLayoutMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  CMtxHandle::Release(m_savingLayoutMutex, iCountSavingLayoutMutex, count,
                      _T("CActBarHelper::ReleaseSavingLayoutMutex, iCountSavingLayoutMutex=%d\n"), false);
}

// --- File names and times ---

CString CActBarHelper::GetDefaultLayoutFileName(BOOL onlyIfExists) {
  if (onlyIfExists && !Exists(m_sDefaultLayoutFile)) return CString();
  return m_sDefaultLayoutFile;
}

CString CActBarHelper::GetBackupLayoutFileName(BOOL onlyIfExists) {
  if (m_sLayoutFile.IsEmpty()) return CString();
  const CString backup = m_sLayoutFile + kBackupSuffix;
  if (onlyIfExists && !Exists(backup)) return CString();
  return backup;
}

LONG CActBarHelper::GetLayoutFileTime(BOOL remember) {
  const LONG time = ModificationTime(m_sLayoutFile);
  if (remember) m_lLayoutFileTime = time;
  return time;
}

LONG CActBarHelper::GetChangesFileTime(BOOL remember) {
  const LONG time = ModificationTime(m_sChangesFile);
  if (remember) m_lChangesFileTime = time;
  return time;
}

CFileSysUtils& CActBarHelper::FileSys() {
  if (m_pIniFileHandle && m_pIniFileHandle->GetFileSysUtils()) return *m_pIniFileHandle->GetFileSysUtils();
  if (!m_ownFileSys) m_ownFileSys = std::make_unique<CFileSysUtils>();
  return *m_ownFileSys;
}

void CActBarHelper::ReportLoadFailure() {
  m_bLayoutErrorReported = TRUE;
  DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kFailedToLoad), MB_OK | MB_ICONERROR);
}

void CActBarHelper::ReportSaveFailure() {
  if (m_bLayoutErrorReported) return;
  m_bLayoutErrorReported = TRUE;
  DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kFailedToSave), MB_OK | MB_ICONERROR);
}

BOOL CActBarHelper::MakeWritable(const CString& path) {
  const DWORD attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return TRUE;
  if (SetFileAttributes(path, FILE_ATTRIBUTE_NORMAL)) return TRUE;
  DoMessageBox(CNLSResourceLoader::LoadLocalizedString(kFileIsReadOnly) + u" (" + path + u").\n",
               MB_OK | MB_ICONERROR);
  return FALSE;
}

// --- Loading ---

BOOL CActBarHelper::LoadLayoutFile(const CString& path, BOOL isChangesFile, CActiveBar3* bar) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CActBarHelper::LoadLayoutFile(...)\n");
  bool loaded = false;
  {
    const CMtxHandle::Lock lock = LockSavingLayout();  // the work goes ahead without the mutex too
    m_sPicMenuLayoutFile.Empty();
    CActiveBar3* target = Target(bar);
    try {
      if (!m_actBar.GetSafeHwnd() || !target->GetSafeHwnd() || !Exists(path)) throw LoadFailure();
      if (isChangesFile)
        target->LoadChanges(path, 1);
      else
        target->LoadLayout(u"", COleVariant(path), kLoadFromFile);
      if (IsMainBar(bar)) {
        if (isChangesFile) {
          GetChangesFileTime(TRUE);
        } else {
          GetLayoutFileTime(TRUE);
          SetActBarColors();
        }
      }
      loaded = true;
    } catch (const LoadFailure&) {
    } catch (const COleException&) {
    }
  }
  // The message comes after the mutex went back: other processes need not wait for the user.
  if (!loaded) ReportLoadFailure();
  return loaded ? TRUE : FALSE;
}

BOOL CActBarHelper::LoadUserChanges() {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CActBarHelper::LoadUserChanges(...)\n");
  m_sPicMenuLayoutFile.Empty();
  bool loaded = false;
  {
    const CMtxHandle::Lock lock = LockSavingLayout();
    try {
      if (!m_actBar.GetSafeHwnd() || !Exists(m_sLayoutFile)) throw LoadFailure();
      m_actBar.LoadLayout(u"", COleVariant(m_sLayoutFile), kLoadFromFile);
      GetLayoutFileTime(TRUE);
      if (Exists(m_sChangesFile)) {
        m_actBar.LoadChanges(m_sChangesFile, 1);
        GetChangesFileTime(TRUE);
      }
      SetActBarColors();
      if (Exists(m_sMenuUsageFile)) m_actBar.LoadMenuUsage(m_sMenuUsageFile, 1);
      m_newLayoutType = GetNewLayoutType();
      m_toolInitializations.SetNewLayoutTypeInUse(m_newLayoutType);
      loaded = true;
    } catch (const LoadFailure&) {
    } catch (const COleException&) {
    }
  }
  if (!loaded) ReportLoadFailure();
  return loaded ? TRUE : FALSE;
}

BOOL CActBarHelper::LoadChgLayoutFile() { return LoadLayoutFile(m_sChangesFile, TRUE); }

BOOL CActBarHelper::LoadDefaultLayout(CActiveBar3* bar) {
  if (!Exists(m_sDefaultLayoutFile) && !SaveDefaultLayoutFromResource(CString(), bar)) return FALSE;
  return LoadLayoutFile(m_sDefaultLayoutFile, FALSE, bar);
}

BOOL CActBarHelper::LoadBackupLayoutFile(CActiveBar3* bar) {
  return LoadLayoutFile(GetBackupLayoutFileName(TRUE), FALSE, bar);
}

BOOL CActBarHelper::DoesDefaultLayoutExist(CActiveBar3* bar) {
  if (Exists(m_sDefaultLayoutFile)) return TRUE;
  return SaveDefaultLayoutFromResource(CString(), bar);
}

BOOL CActBarHelper::SaveDefaultLayoutFromResource(const CString& path, CActiveBar3* bar) {
  TRACE(u"CActBarHelper::SaveDefaultLayoutFromResource(...)\n");
  const CString file = path.IsEmpty() ? m_sDefaultLayoutFile : path;
  CActiveBar3* target = Target(bar);
  try {
    // Without a window the bar would do nothing and the file would silently stay unwritten.
    if (!target->GetSafeHwnd() || file.IsEmpty()) throw LoadFailure();
    CString id;
    id.Format(u"%d", static_cast<int>(kDefaultLayoutResourceId));
    target->LoadLayout(id, COleVariant(kProgramModule), kLoadFromResource);
    if (IsMainBar(bar)) SetActBarColors();
    target->SaveLayout(u"", file, 1);
  } catch (const LoadFailure&) {
    ReportLoadFailure();
    return FALSE;
  } catch (const COleException&) {
    ReportLoadFailure();
    return FALSE;
  }
  return TRUE;
}

// --- Saving and files ---

BOOL CActBarHelper::SaveLocalizedVersion(BOOL force, BOOL takeMutex) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CActBarHelper::SaveLocalizedVersion(...)\n");
  if (!force && !m_bLayoutSavingAllowed) return FALSE;
  enum class Outcome { kSaved, kFailed };
  Outcome outcome = Outcome::kSaved;
  {
    const CMtxHandle::Lock lock = takeMutex ? LockSavingLayout() : CMtxHandle::Lock();
    if (m_sLayoutFile.IsEmpty()) return TRUE;
    if (!MakeWritable(m_sLayoutFile)) return FALSE;
    try {
      if (!m_actBar.GetSafeHwnd()) throw LoadFailure();
      m_actBar.SaveLayout(u"", m_sLayoutFile, 1);
      GetLayoutFileTime(TRUE);
    } catch (const LoadFailure&) {
      outcome = Outcome::kFailed;
    } catch (const COleException&) {
      outcome = Outcome::kFailed;
    }
  }
  if (outcome == Outcome::kFailed) ReportSaveFailure();
  return outcome == Outcome::kSaved ? TRUE : FALSE;
}

BOOL CActBarHelper::SaveUserChanges(BOOL takeMutex, BOOL force) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CActBarHelper::SaveUserChanges(...)\n");
  if (!force && !m_bLayoutSavingAllowed) return FALSE;
  enum class Outcome { kSaved, kStopped, kFailed };
  Outcome outcome = Outcome::kSaved;
  {
    CMtxHandle::Lock lock = takeMutex ? LockSavingLayout() : CMtxHandle::Lock();
    if (!m_actBar.GetSafeHwnd()) {
      lock.Release();
      ReportSaveFailure();
      return FALSE;
    }
    if (m_sChangesFile.IsEmpty() || m_sMenuUsageFile.IsEmpty()) return TRUE;
    try {
      if (!MakeWritable(m_sChangesFile)) throw SaveStopped();
      // Another process rewrote the layout file since this one loaded or saved it: write ours over it, so
      // that the changes saved next fit the layout they belong to.
      if (GetLayoutFileTime(FALSE) != m_lLayoutFileTime) SaveLocalizedVersion(FALSE, FALSE);
      m_actBar.SaveChanges(m_sChangesFile, 1);
      GetChangesFileTime(TRUE);
      if (!MakeWritable(m_sMenuUsageFile)) throw SaveStopped();
      m_actBar.SaveMenuUsage(m_sMenuUsageFile, 1);
    } catch (const SaveStopped&) {
      outcome = Outcome::kStopped;
    } catch (const COleException&) {
      outcome = Outcome::kFailed;
    }
  }
  if (outcome == Outcome::kFailed) ReportSaveFailure();
  return outcome == Outcome::kSaved ? TRUE : FALSE;
}

BOOL CActBarHelper::MakeLayoutFileBackup() {
  if (m_sLayoutFile.IsEmpty()) return FALSE;
  return FileSys().CopyFileCreatingFolders(m_sLayoutFile, m_sLayoutFile + kBackupSuffix, FALSE);
}

void CActBarHelper::KeepSyncCopies(const CString& layoutFile, const CString& changesFile) {
  CFileSysUtils& fs = FileSys();
  fs.CopyFileCreatingFolders(layoutFile, layoutFile + kSyncSuffix, FALSE);
  fs.CopyFileCreatingFolders(changesFile, changesFile + kSyncSuffix, FALSE);
}

BOOL CActBarHelper::DeleteLayoutFiles(const CString& layoutFile, const CString& changesFile,
                                      const CString& menuUsageFile, BOOL forceFirst, BOOL keepSyncCopies) {
  CFileSysUtils& fs = FileSys();
  if (keepSyncCopies) KeepSyncCopies(layoutFile, changesFile);
  return fs.DeleteFileOrDelegate(layoutFile, forceFirst) && fs.DeleteFileOrDelegate(changesFile, FALSE) &&
         fs.DeleteFileOrDelegate(menuUsageFile, FALSE);
}

BOOL CActBarHelper::ReplaceLayoutFiles(const CString& source, const CString& layoutFile, const CString& changesFile,
                                       const CString& menuUsageFile, BOOL keepSyncCopies) {
  if (keepSyncCopies) KeepSyncCopies(layoutFile, changesFile);
  // A read-only layout file is made normal first, as a forced deletion makes it.
  const DWORD attributes = GetFileAttributes(layoutFile);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !SetFileAttributes(layoutFile, FILE_ATTRIBUTE_NORMAL))
    return FALSE;
  // The copy is put in place whole, in one step: the old layout file stays until then.
  return FileSys().CopyFileCreatingFolders(source, layoutFile, FALSE) &&
         DeleteLayoutFiles(CString(), changesFile, menuUsageFile, FALSE, FALSE);
}

// --- Version and type ---

LONG CActBarHelper::GetLayoutVersionFromTB2File(BOOL& versionOk, LONG& status, CActiveBar3* bar) {
  CString entry;
  if (!ReadLayoutEntry(kVersionIndexKey, entry, bar)) entry.Empty();
  return LayoutVersionOfEntry(entry, versionOk, status);
}

LONG CActBarHelper::LayoutVersionOfEntry(const CString& entry, BOOL& versionOk, LONG& status) const {
  status = 0;
  versionOk = FALSE;
  if (entry.IsEmpty()) {
    status = -1;
    return -1;
  }
  const LONG index = DecimalLong(entry);
  if (index == 0) {
    status = -3;
    return -1;
  }
  if (index < kLayoutVersionIndex)
    status = -5;
  else if (index > kLayoutVersionIndex)
    status = -2;
  else
    versionOk = TRUE;
  if (m_lDefaultLayoutVersionIndex != -1 && m_lDefaultLayoutVersionIndex != kLayoutVersionIndex) {
    versionOk = FALSE;
    status = -4;
  }
  return index;
}

BOOL CActBarHelper::CheckDefaultLayoutVersion(CActiveBar3* bar) {
  TRACE(u"CActBarHelper::CheckDefaultLayoutVersion(...)\n");
  if (!Exists(m_sDefaultLayoutFile) && !SaveDefaultLayoutFromResource(CString(), bar)) return FALSE;
  // Only the version is read: the file is checked as a load checks it, but not loaded into the bar.
  CString infoText;
  bool read = false;
  {
    const CMtxHandle::Lock lock = LockSavingLayout();
    CActiveBar3* target = Target(bar);
    try {
      if (m_actBar.GetSafeHwnd() && target->GetSafeHwnd() && Exists(m_sDefaultLayoutFile)) {
        infoText = target->ReadLayoutToolText(m_sDefaultLayoutFile, kLayoutInfoTool);
        read = true;
      }
    } catch (const COleException&) {
    }
  }
  if (!read) {
    ReportLoadFailure();
    return FALSE;
  }
  BOOL versionOk = FALSE;
  LONG status = 0;
  m_lDefaultLayoutVersionIndex = -1;
  m_lDefaultLayoutVersionIndex = LayoutVersionOfEntry(GetEntryValue(infoText, kVersionIndexKey), versionOk, status);
  if (m_lDefaultLayoutVersionIndex == -1) return FALSE;
  if (m_lDefaultLayoutVersionIndex == kLayoutVersionIndex) return TRUE;
  const CMtxHandle::Lock lock = LockSavingLayout();
  if (!FileSys().DeleteFileOrDelegate(m_sDefaultLayoutFile, TRUE)) return FALSE;
  const BOOL written = SaveDefaultLayoutFromResource(CString(), bar);
  if (written) m_lDefaultLayoutVersionIndex = GetLayoutVersionFromTB2File(versionOk, status, bar);
  return written;
}

BOOL CActBarHelper::GetNewLayoutType(CActiveBar3* bar) {
  CString value;
  return ReadLayoutEntry(u"LAYOUT:", value, bar) && value == u"NEW";
}

// --- Tool texts ---

BOOL CActBarHelper::ReadLayoutEntry(const CString& key, CString& value, CActiveBar3* bar) {
  CActBarTool tool(GetTool(kLayoutInfoTool, Target(bar)));
  if (tool.IsEmpty()) return FALSE;
  value = GetEntryValue(tool.GetText(), key);
  return TRUE;
}

BOOL CActBarHelper::WriteLayoutEntry(const CString& key, const CString& value, CActiveBar3* bar) {
  CActBarTool tool(GetTool(kLayoutInfoTool, Target(bar)));
  if (tool.IsEmpty()) return FALSE;
  tool.SetText(SetTextStrValue(tool.GetText(), value, key));
  return TRUE;
}

CString CActBarHelper::ReadToolEntry(LPDISPATCH tool, const CString& key) {
  if (!tool) return CString();
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return GetEntryValue(driver.GetText(), key);
}

void CActBarHelper::WriteToolEntry(LPDISPATCH tool, const CString& key, const CString& value) {
  if (!tool) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  driver.SetText(SetTextStrValue(driver.GetText(), value, key));
}

BOOL CActBarHelper::SetActBarRunningVersionIndex(const CString& index, CActiveBar3* bar) {
  return WriteLayoutEntry(kVersionIndexKey, index, bar);
}

BOOL CActBarHelper::GetActBarRunningVersionIndex(CString& index, CActiveBar3* bar) {
  return ReadLayoutEntry(kVersionIndexKey, index, bar) && !index.IsEmpty();
}

BOOL CActBarHelper::SetActBarRunningOriginalVersionIndex(const CString& index, CActiveBar3* bar) {
  return WriteLayoutEntry(u"ACTBARINDORIG:", index, bar);
}

BOOL CActBarHelper::GetActBarRunningOriginalVersionIndex(CString& index, CActiveBar3* bar) {
  return ReadLayoutEntry(u"ACTBARINDORIG:", index, bar) && !index.IsEmpty();
}

BOOL CActBarHelper::SetActbar3Text(CActiveBar3* bar) { return WriteLayoutEntry(u"ACTBARVER:", u"VER3", bar); }

BOOL CActBarHelper::GetActbar3Text(CActiveBar3* bar) {
  CString value;
  return ReadLayoutEntry(u"ACTBARVER:", value, bar) && value == u"VER3";
}

BOOL CActBarHelper::SetCategoryRefreshed(BOOL refreshed, CActiveBar3* bar) {
  return WriteLayoutEntry(u"REFED:", refreshed ? CString(u"REFOK") : CString(), bar);
}

BOOL CActBarHelper::GetCategoryRefreshed() {
  CString value;
  return ReadLayoutEntry(u"REFED:", value, nullptr) && value == u"REFOK";
}

BOOL CActBarHelper::SetLocalizedTB2Text(BOOL localized) {
  return WriteLayoutEntry(u"LZED:", localized ? CString(u"LOCALIZED") : CString(), nullptr);
}

BOOL CActBarHelper::GetLocalizedTB2Text() {
  CString value;
  return ReadLayoutEntry(u"LZED:", value, nullptr) && value == u"LOCALIZED";
}

BOOL CActBarHelper::SetLocalizedLangCodeTB2Text(const CString& code) {
  return WriteLayoutEntry(u"LCODE:", code, nullptr);
}

BOOL CActBarHelper::GetLocalizedLangCodeTB2Text(CString& code) {
  return ReadLayoutEntry(u"LCODE:", code, nullptr) && !code.IsEmpty();
}

void CActBarHelper::GetIconSizeInfo(CString& size, int& width, int& height, int& colorBits) {
  size = m_sIconSize;
  width = 0;
  height = 0;
  const int x = size.Find(u'x');
  if (x > 0 && x < size.GetLength() - 1) {
    width = _wtoi(size.Left(x));
    height = _wtoi(size.Mid(x + 1));
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  colorBits = screen ? screen->depth() : 32;
}

BOOL CActBarHelper::SetIconSizeLayout(const CString& size, CActiveBar3* bar) {
  return WriteLayoutEntry(u"LICO:", size, bar);
}

CString CActBarHelper::GetIconSizeLayout(CActiveBar3* bar) {
  CString value;
  ReadLayoutEntry(u"LICO:", value, bar);
  return value;
}

BOOL CActBarHelper::SetLayoutSaved(BOOL saved, CActiveBar3* bar) {
  return WriteLayoutEntry(u"SAVEDL:", saved ? CString(u"1") : CString(u"0"), bar);
}

BOOL CActBarHelper::GetLayoutSaved(CActiveBar3* bar) {
  CString value;
  return ReadLayoutEntry(u"SAVEDL:", value, bar) && value == u"1";
}

BOOL CActBarHelper::SetLayoutUpdateMsgDone(CActiveBar3* bar) { return WriteLayoutEntry(u"LUPDMSG:", u"OK", bar); }

BOOL CActBarHelper::GetLayoutUpdateMsgDone(CActiveBar3* bar) {
  CString value;
  return ReadLayoutEntry(u"LUPDMSG:", value, bar) && value == u"OK";
}

void CActBarHelper::SetIconToolInfo(LPDISPATCH tool, const CString& icon) { WriteToolEntry(tool, u"ICO:", icon); }

CString CActBarHelper::GetIconToolInfo(LPDISPATCH tool) { return ReadToolEntry(tool, u"ICO:"); }

void CActBarHelper::SetRefIconToolIDs(LPDISPATCH tool, const std::vector<LONG>& ids) {
  CString value;
  for (const LONG id : ids) {
    CString one;
    one.Format(u"%ld", static_cast<long>(id));
    if (!value.IsEmpty()) value += u",";
    value += one;
  }
  WriteToolEntry(tool, u"RICOM:", value);
}

std::vector<LONG> CActBarHelper::GetRefIconToolIDs(LPDISPATCH tool) {
  std::vector<LONG> ids;
  const CString value = ReadToolEntry(tool, u"RICOM:");
  const int comma = value.Find(u',');
  const CString parts[2] = {comma < 0 ? value : value.Left(comma), comma < 0 ? CString() : value.Mid(comma + 1)};
  for (const CString& part : parts) {
    const LONG id = DecimalLong(part);
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

void CActBarHelper::SetSelectedToolMode(LPDISPATCH tool, BOOL selected) {
  WriteToolEntry(tool, u"TMS:", selected ? CString(u"1") : CString(u"0"));
}

BOOL CActBarHelper::GetSelectedToolMode(LPDISPATCH tool) { return ReadToolEntry(tool, u"TMS:") == u"1"; }

int CActBarHelper::GetDisplayZoomPanSelectionMode(LPDISPATCH tool, int viewKind) {
  if (!tool) return -1;
  CString key;
  key.Format(u"%s_%d%s", u"AZSP", viewKind, u":");
  return static_cast<int>(DecimalLong(ReadToolEntry(tool, key)));
}
