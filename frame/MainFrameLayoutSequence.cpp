// The frame's layout sequence: the bar, the user's layout files in place, migration, custom displays band,
// tool cache, icons, localization, saving and the layout-status messages.

#include "frame/MainFrame.h"

#include "app/AppServices.h"
#include "app/CorvaneApp.h"
#include "foundation/FileSysUtils.h"
#include "foundation/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/View.h"

#include <QMainWindow>

#include <functional>

namespace {

constexpr UINT kFailedToCreateBar = 200;
constexpr UINT kDefaultLayoutMissing = 196;
constexpr UINT kUserLayoutActionsFailed = 187;
constexpr UINT kLayoutActionsFailed = 136;
constexpr UINT kNotEnoughRights = 62054;
constexpr UINT kNewUserLayout = 176;
constexpr UINT kLayoutNewer = 319;
constexpr UINT kLayoutVersionUnknown = 320;
constexpr UINT kDefaultLayoutVersionWrong = 323;
constexpr LONG kLogoToolId = 61000;

bool Exists(const CString& path) { return !path.IsEmpty() && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Holds "mtxHandleLayout" from the copy of the layout files to the end of the sequence: every way out,
// failures and exceptions included, gives it back.
class CLayoutMutexScope {
 public:
  CLayoutMutexScope() : m_mutexes(GetAppServices() ? &GetAppServices()->GetMtxHandle() : nullptr) {
    if (m_mutexes) m_mutexes->CheckLayoutMutexUnLocked();
  }
  ~CLayoutMutexScope() { Release(); }
  CLayoutMutexScope(const CLayoutMutexScope&) = delete;
  CLayoutMutexScope& operator=(const CLayoutMutexScope&) = delete;
  void Release() {
    if (m_mutexes) m_mutexes->ReleaseLayoutMutex(TRUE);
    m_mutexes = nullptr;
  }

 private:
  CMtxHandle* m_mutexes;
};

CString UserFolder() {
  CString folder;
  if (IsUserLoggedIn() && GetAppServices()) GetAppServices()->GetCurrentUserDir(folder);
  return folder;
}

}  // namespace

QWidget* CMainFrame::CreateWidgetForCreate(QWidget* parentWidget) {
  auto* main = new QMainWindow(parentWidget);
  main->setCentralWidget(new QWidget(main));
  return main;
}

CString CMainFrame::GetLayoutLanguage() {
  CAppServices* app = GetAppServices();
  CString language = app ? app->GetCorvaneLang() : CString(u"EN");
  language.MakeUpper();
  if (language == u"EN") return language;
  // The language counts only while its own library is loaded; its texts would come from English otherwise.
  CString library = CNLSResourceLoader::GetCurrentResourcePath();
  library.Replace(u'\\', u'/');
  library = library.Mid(library.ReverseFind(u'/') + 1);
  return library.CompareNoCase(u"Corvane_" + language + u".dll") == 0 ? language : CString(u"EN");
}

BOOL CMainFrame::LocalizeCorvaneWithDifferentLang() { return LocalizeCorvane(TRUE); }

void CMainFrame::SyncToUserLayoutAtCreation() {
  ++m_iSyncToUserLayoutCalls;
  CString report;
  SyncToUserLayout(report);
  if (!report.IsEmpty()) DoMessageBox(report, MB_ICONINFORMATION);
}

BOOL CMainFrame::TB2FileCopy(BOOL loggedIn, int& existed, int& loaded, BOOL backup, LONG& status) {
  TRACE(u"CMainFrame::TB2FileCopy(...)\n");
  existed = 0;
  loaded = 0;
  if (!m_pIniFileHandle) m_pIniFileHandle = &m_layoutIniFileHandle;
  try {
    if (!loggedIn) {
      const CString folder = m_filePathGen.GetConfigurationFolder();
      m_sLayoutFile.Empty();
      m_sChangesFile.Empty();
      m_sMenuUsageFile.Empty();
      m_sLayoutFile = folder + u"default_SDIActiveBar.tb2";
      m_sChangesFile = folder + u"default_SDIActiveBar.chg";
      m_sMenuUsageFile = folder + u"default_MenuUsage.mnu";
    }
    CString source = backup ? GetBackupLayoutFileName(TRUE) : CString();
    if (source.IsEmpty()) source = GetDefaultLayoutFileName(FALSE);
    if (m_lDefaultLayoutVersionIndex == -1) {
      CActiveBar3 workBar;
      if (CreateActBarControl(this, &workBar, FALSE)) {
        CheckDefaultLayoutVersion(&workBar);
        workBar.DestroyWindow();
      }
    }
    if (Exists(m_sLayoutFile)) {
      existed = 1;
      LoadUserChanges();
      loaded = 1;
      BOOL versionOk = FALSE;
      const LONG version = GetLayoutVersionFromTB2File(versionOk, status);
      TRACE(u"CMainFrame::TB2FileCopy, GetLayoutVersionFromTB2File=%ld, bVersionOK=%d, iLayoutStatus=%d\n",
            static_cast<long>(version), versionOk, static_cast<int>(status));
      if (version != -1) return TRUE;
      loaded = 0;
    }
    DeleteLayoutFiles(m_sLayoutFile, m_sChangesFile, m_sMenuUsageFile, TRUE, FALSE);
    if (CFileSysUtils* files = m_pIniFileHandle->GetFileSysUtils())
      files->CopyFileCreatingFolders(source, m_sLayoutFile, TRUE);
  } catch (const COleException&) {
    return FALSE;
  }
  return TRUE;
}

BOOL CMainFrame::InitializeActBarTools() {
  TRACE(u"CMainFrame::InitializeActBarTools(...)\n");
  CtoolInitializations& c = m_toolInitializations;
  const std::function<BOOL()> steps[] = {
      [&] { return c.InitBlinkingTool(); },     [&] { return c.InitPicFilesToolbar(); },
      [&] { return c.InitViewInfo(); },         [&] { c.InitMainToolbar(); return TRUE; },
      [&] { return c.InitListsToolMenus(); },   [&] { return c.InitListsBandMenus(); },
      [&] { return c.InitBandMenuBar(); },      [&] { return c.InitPicSpecificMenu(); },
      [&] { return c.StatusbarToolInit(); },    [&] { return c.ScrollBarsToolInit(); },
      [&] { return c.LockToolbarInit(); },      [&] { return c.AlarmRowToolInit(); },
      [&] { return c.MeasReportToolInit(); },   [&] { return c.InitZoomControl(); },
      [&] { return c.InitBusbarColoring(); },   [&] { return c.SetStatusBarInfo(); },
      [&] { return c.InitFullScreenMI(); },     [&] { return c.InitFullScreenToolbar(); },
      [&] { return c.InitListsToolbars(); },
  };
  for (const auto& step : steps) {
    if (!step()) return FALSE;
  }
  return TRUE;
}

BOOL CMainFrame::DoTheFileSpecificCheckings(BOOL newLayoutLoaded, BOOL& relocalized, BOOL& changed) {
  TRACE(u"CMainFrame::DoTheFileSpecificCheckings(...)\n");
  relocalized = FALSE;
  changed = FALSE;
  const CString language = GetLayoutLanguage();
  if (newLayoutLoaded && !GetActbar3Text()) {
    // The layout is about to change for a bar of this version: keep copies of the files as they were.
    CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr;
    for (const CString& file : {m_sLayoutFile, m_sChangesFile, m_sMenuUsageFile}) {
      if (files && Exists(file)) files->CopyFileCreatingFolders(file, file + u".ab2bak", TRUE);
    }
    SetActbar3Text();
    changed = TRUE;
  }
  BOOL otherLanguage = FALSE;
  if (newLayoutLoaded && GetLocalizedTB2Text()) {
    CString code;
    if (GetLocalizedLangCodeTB2Text(code) && !code.IsEmpty()) otherLanguage = code.CompareNoCase(language) != 0;
  } else {
    newLayoutLoaded = FALSE;
  }
  if (otherLanguage) {
    if (!LocalizeCorvaneWithDifferentLang()) {
      TRACE(u"CMainFrame::LocalizeCorvaneWithDifferentLang() in DoTheFileSpecificCheckings FAILED\n");
      return FALSE;
    }
    relocalized = TRUE;
  } else if (newLayoutLoaded && GetCategoryRefreshed()) {
    return TRUE;
  } else if (!LocalizeCorvane(FALSE)) {
    TRACE(u"CMainFrame::LocalizeCorvane() in DoTheFileSpecificCheckings FAILED\n");
    m_bLayoutReady = FALSE;
    return FALSE;
  }
  if (!GetCategoryRefreshed()) {
    RefreshActbarCategories(nullptr, FALSE);
    SetCategoryRefreshed(TRUE);
  }
  SetLocalizedTB2Text(TRUE);
  SetLocalizedLangCodeTB2Text(language);
  changed = TRUE;
  return TRUE;
}

BOOL CMainFrame::AdditionalOnCreateInit() {
  TRACE(u"CMainFrame::AdditionalOnCreateInit(...)\n");
  LocalizeActBar2Components();
  return TRUE;
}

int CMainFrame::OnCVCreate(int layoutMode, int showWindow, int applySettings, int viewArgument, int firstCreation) {
  TRACE(u"CMainFrame::OnCVCreate(...)\n");
  RecordLoginStandIn(CString::Formatted(u"OnCVCreate(%d, %d, %d, %d, %d)", layoutMode, showWindow, applySettings,
                                        viewArgument, firstCreation));
  (void)showWindow;
  (void)applySettings;
  (void)viewArgument;
  (void)firstCreation;
  m_layoutSequence = LayoutSequenceRecord();
  if (!m_pIniFileHandle) m_pIniFileHandle = &m_layoutIniFileHandle;
  // The installation's configuration folder names the default layout; a frame without one keeps the path
  // it was given.
  const CString configuredDefault = m_filePathGen.GetDefaultLayoutFile(FALSE);
  if (!configuredDefault.IsEmpty()) m_sDefaultLayoutFile = configuredDefault;
  if (!CreateActBarControl(this, nullptr, TRUE)) {
    DoMessageBoxId(kFailedToCreateBar, MB_OK | MB_ICONERROR);
    return 0;
  }
  if (!CheckActBarVersionAtCreation()) return 0;
  if (!m_pActiveBar || !m_pActiveBar->GetSafeHwnd()) m_pActiveBar = GetActBarPtr();
  if (!m_toolInitializations.m_pActiveBar || !m_toolInitializations.m_pActiveBar->GetSafeHwnd())
    m_toolInitializations.m_pActiveBar = GetActBarPtr();
  m_bLayoutReady = FALSE;
  if (CView* view = GetActiveView())
    GetActBarPtr()->SetClientAreaHWnd(static_cast<LONG>(platform::HandleValue(view->GetSafeHwnd())));
  m_toolInitializations.RemoveActBarTools();
  if (!DoesDefaultLayoutExist()) {
    TRACE(u"CMainFrame::DoesDefaultLayoutExist(...) in OnCVCreate FAILED\n");
    DoMessageBoxId(kDefaultLayoutMissing, MB_OK | MB_ICONERROR);
    return 0;
  }
  const BOOL loggedIn = IsUserLoggedIn();
  m_bLayoutSavingAllowed = FALSE;
  m_bLayoutLoading = TRUE;
  CLayoutMutexScope layoutMutex;
  auto fail = [this](UINT message) {
    m_bLayoutLoading = FALSE;
    m_bLayoutSavingAllowed = FALSE;
    if (message == kLayoutActionsFailed)
      DoMessageBox(CString::Formatted(CNLSResourceLoader::LoadLocalizedString(kLayoutActionsFailed), m_sLayoutFile,
                                      m_sChangesFile),
                   MB_OK | MB_ICONERROR);
    else if (message != 0)
      DoMessageBoxId(message, MB_OK | MB_ICONERROR);
    return 0;
  };
  try {
    LayoutSequenceRecord& record = m_layoutSequence;
    if (layoutMode != 0) {
      if (!TB2FileCopy(loggedIn, record.existed, record.loaded, layoutMode == 2, record.copyStatus)) {
        TRACE(u"CMainFrame::TB2FileCopy(...) in OnCVCreate FAILED\n");
        return fail(kUserLayoutActionsFailed);
      }
      if (layoutMode == 2) m_iniFileHandling.RestoreToolbarsSection();
      if (!record.loaded) {
        if (!Exists(m_sLayoutFile)) {
          if (m_pIniFileHandle) m_pIniFileHandle->SetWritesBlocked(TRUE);
          return fail(kNotEnoughRights);
        }
        if (!LoadUserChanges()) return fail(kLayoutActionsFailed);
      }
    }
    // Texts taken from English since the last load are counted afresh for this layout.
    if (loggedIn) CNLSResourceLoader::SetDefaultTextsUsed(FALSE);
    CString startDisplay;
    m_iniFileHandling.MakeINIFileHandling(startDisplay, UserFolder());

    record.migrated = CreateAndModifyTools(record.migrationStatus);
    if (!loggedIn && record.migrated) SetLayoutSaved(FALSE);
    m_bLayoutLoading = FALSE;
    std::vector<LONG> customDisplays;
    if (loggedIn) {
      if (auto* app = dynamic_cast<CCorvaneApp*>(GetAppServices())) {
        BOOL allCreated = FALSE;
        customDisplays = app->CreateCustomDisplayControls(allCreated, TRUE);
      }
    }
    const BOOL customDisplaysChanged = CreateCustomDisplaysBand(loggedIn, customDisplays);
    if (!InitializeActBarTools()) {
      TRACE(u"CMainFrame::InitializeActBarTools(...) in OnCVCreate FAILED\n");
      return fail(kLayoutActionsFailed);
    }
    // A layout new to this user, or made for another icon size, gets every icon at the size in force.
    if (!record.existed || GetIconSizeLayout() != m_sIconSize) {
      m_actbarUtils.UpdateIconsForTool(-1, m_sIconSize, TRUE, TRUE, nullptr);
      SetIconSizeLayout(m_sIconSize);
      record.iconsApplied = TRUE;
    }
    m_bLayoutReady = TRUE;
    BOOL checksChanged = FALSE;
    if (layoutMode != 0) {
      if (!record.iconsApplied) m_actbarUtils.UpdateIconsForTool(kLogoToolId, m_sIconSize, TRUE, TRUE, nullptr);
      if (!DoTheFileSpecificCheckings(record.existed, record.relocalized, checksChanged)) {
        TRACE(u"CMainFrame::DoTheFileSpecificCheckings(...) in OnCVCreate FAILED\n");
        return fail(kLayoutActionsFailed);
      }
    }
    m_bLayoutSavingAllowed = TRUE;
    if (record.migrated || customDisplaysChanged || checksChanged || record.relocalized || record.iconsApplied) {
      DeleteLayoutFiles(m_sLayoutFile, m_sChangesFile, record.existed ? CString() : m_sMenuUsageFile, TRUE, FALSE);
      if (!SaveLocalizedVersion(TRUE, TRUE)) {
        TRACE(u"CMainFrame::SaveLocalizedVersion() FAILED\n");
        return fail(kLayoutActionsFailed);
      }
      record.saved = TRUE;
    }
    if (!AdditionalOnCreateInit()) {
      TRACE(u"CMainFrame::AdditionalOnCreateInit(...) in OnCVCreate FAILED\n");
      return fail(kLayoutActionsFailed);
    }
    if (loggedIn && layoutMode != 0) SyncToUserLayoutAtCreation();
    layoutMutex.Release();
    // Items made at run time never reach a layout file: they come after the save.
    m_actbarUtils.CreateHistoryNavItems();
    m_actbarUtils.CreateCustomPDNotes();
    m_actbarUtils.GetAllMainMenuBarNamesToVector();
    GetActBarPtr()->RecalcLayout();
  } catch (const COleException& e) {
    TRACE(u"CMainFrame::OnCVCreate(...), layout work FAILED (%s)\n", CString(QString::fromUtf8(e.what())));
    return fail(kUserLayoutActionsFailed);
  }
  const LONG copyStatus = m_layoutSequence.copyStatus;
  const LONG status = m_layoutSequence.migrationStatus;
  if (copyStatus == -1) {
    DoMessageBoxId(kNewUserLayout, MB_OK | MB_ICONINFORMATION);
  } else if (status == -2 || status == -3 || status == -4) {
    const UINT message = status == -2 ? kLayoutNewer : status == -3 ? kLayoutVersionUnknown : kDefaultLayoutVersionWrong;
    DoMessageBoxId(message, MB_OK | MB_ICONERROR);
  }
  return 1;
}
