// The frame's layout sequence: the bar, the user's layout files in place, migration, custom displays band,
// tool cache, icons, localization, saving and the layout-status messages.

#include "frame/MainFrame.h"

#include "commandbar/BarProps.h"

#include "services/AppServices.h"
#include "app/CorvaneApp.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/View.h"
#include "protocol/CommandIds.h"

#include <QMainWindow>

#include <cstdlib>
#include <functional>
#include <utility>

namespace {

constexpr auto& Exists = fileutil::FileExists;

constexpr LONG kZoomToSelectionToolId = cmd::kZoomToSelectionTool;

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
    // A reset put a copy of the saved layout in place of the user's files: it is taken as a fresh copy.
    if (std::exchange(m_bLayoutFileCopiedByReset, FALSE) && loggedIn) return TRUE;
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

namespace {

// A bar setting the settings file gives ("GMenuBar", "GStatusBar", "GScrollBars", "GLockToolbars") onto its
// band's visibility or its tool's check mark; nothing when the setting is not given or the item missing.
// Always TRUE: the item's own look-up decides the step.
template <class Setting>
BOOL ApplyBarSetting(const Setting& setting, const COleDispatchDriver& item, DISPID property) {
  if (!setting.found || !item.m_lpDispatch) return TRUE;
  try {
    barprops::SetBool(item.m_lpDispatch, property, setting.value != 0);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::InitializeActBarTools, bar setting FAILED\n");
  }
  return TRUE;
}

}  // namespace

BOOL CMainFrame::InitializeActBarTools() {
  TRACE(u"CMainFrame::InitializeActBarTools(...)\n");
  CtoolInitializations& c = m_toolInitializations;
  const std::function<BOOL()> steps[] = {
      [&] { return c.InitBlinkingTool(); },     [&] { return c.InitPicFilesToolbar(); },
      [&] { return c.InitViewInfo(); },         [&] { c.InitMainToolbar(); return TRUE; },
      [&] { return c.InitListsToolMenus(); },   [&] { return c.InitListsBandMenus(); },
      [&] { return c.InitBandMenuBar() && ApplyBarSetting(m_GMenuBar, c.m_menuBar, barctl::kBandVisible); },
      [&] { return c.InitPicSpecificMenu(); },
      [&] { return c.StatusbarToolInit() && ApplyBarSetting(m_GStatusBar, c.m_miVStatusBar, barctl::kToolChecked); },
      [&] { return c.ScrollBarsToolInit() && ApplyBarSetting(m_GScrollBars, c.m_miVScrollBars, barctl::kToolChecked); },
      [&] { return c.LockToolbarInit() && ApplyBarSetting(m_GLockToolbars, c.m_miVLockToolbars, barctl::kToolChecked); },
      [&] { return c.AlarmRowToolInit(); },
      [&] { return c.MeasReportToolInit(); },   [&] { return c.InitZoomControl(); },
      [&] { return c.InitBusbarColoring(); },
      // The alarm row shows the alarms as they are now, not as the tools of the old layout did.
      [&] { RefreshAlarmRow(0); return TRUE; }, [&] { return SetBlinkingNotif(); },
      [&] { return c.SetStatusBarInfo(); },
      [&] { return c.InitFullScreenMI(); },     [&] { return c.InitFullScreenToolbar(); },
      [&] { return c.InitListsToolbars(); },
  };
  for (const auto& step : steps) {
    if (!step()) return FALSE;
  }
  return TRUE;
}

BOOL CMainFrame::SetBlinkingNotif() {
  CtoolInitializations& c = m_toolInitializations;
  c.InitBlinkingTool();
  if (c.m_tbBlinkingInfo.IsEmpty()) return FALSE;
  // Nobody logged in: no alarm to show.
  CCorvaneApp* app = App();
  if ((!app || !app->IsUserLoggedIn()) && c.m_tbBlinkingInfo.GetEnabled()) {
    c.m_tbBlinkingInfo.SetEnabled(FALSE);
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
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

int CMainFrame::ClockPeriodFromSetting(const CString& value) {
  CString text = value;
  text.Trim();
  if (text.IsEmpty() || text.CompareNoCase(u"NONE") == 0 || text.GetLength() >= 10)
    return CMessageWorkers::kDefaultThresholdMs;
  const long period = std::strtol(text.ToUtf8().c_str(), nullptr, 10);
  return period > 0 ? static_cast<int>(period) : CMessageWorkers::kDefaultThresholdMs;
}

BOOL CMainFrame::AdditionalOnCreateInit() {
  TRACE(u"CMainFrame::AdditionalOnCreateInit(...)\n");
  if (!m_toolInitializations.DisableAllListToolbarItems()) {
    TRACE(u"CMainFrame::DisableAllListToolbarItems() in AdditionalOnCreateInit FAILED\n");
    m_bLayoutReady = FALSE;
    return FALSE;
  }
  if (!m_toolInitializations.DisableAllListMenuItems()) {
    TRACE(u"CMainFrame::DisableAllListMenuItems()() in AdditionalOnCreateInit FAILED\n");
    m_bLayoutReady = FALSE;
    return FALSE;
  }
  DoMenuItemsCheck();
  if (!HidePicSpecificMenu()) {
    TRACE(u"CMainFrame::HidePicSpecificMenu() in AdditionalOnCreateInit FAILED\n");
    m_bLayoutReady = FALSE;
    return FALSE;
  }
  LocalizeActBar2Components();
  m_iStatusbarUpdateRate = ClockPeriodFromSetting(m_iniFileHandling.GetIniValueUserAplGlobal(u"DAYFORMAT", u"StatusbarUpdateRate", TRUE, TRUE, TRUE));
  StartMessageWorker();
  if (App()) {
    CActBarTool zoomToSelection(FindToolById(kZoomToSelectionToolId));
    if (!zoomToSelection.IsEmpty() && zoomToSelection.GetChecked())
      ApplyZoomToSelectionMode(0);
    else
      ApplyMousePanningMode(0);
  }
  return TRUE;
}
