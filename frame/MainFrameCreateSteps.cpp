// The frame's creation sequence (OnCVCreate): file rights, the bar and its version, the view slots, window
// placement, the layout files under "mtxHandleLayout", settings, migration, tools, icons, localization,
// saving or -touch, the view configuration, the layout question, colours, full screen and the final notices.
// Also the frame's answers to the application (CFrameServices) and SetWritesBlocked.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"

#include <cerrno>
#include <cstdlib>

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
constexpr LONG kLogoToolId = cmd::kLogoTool;
constexpr LONG kKnownDefaultLayoutIndex = 94;
using barctl::kBarLoginState;
using barctl::kBarProperty414;
using barctl::kBarProperty241;
constexpr UINT kFirstPaneId = 0xE900;

constexpr auto& Exists = fileutil::FileExists;

}  // namespace

// ---- frame object ----

void CMainFrame::SetWritesBlocked(int blocked) {
  TRACE(u"CMainFrame::SetWritesBlocked(%d)\n", blocked);
  m_writesBlockedRequest = 1;
  if (!m_pIniFileHandle) return;
  m_pIniFileHandle->SetWritesBlocked(blocked ? TRUE : FALSE);
  if (CFileSysUtils* files = m_pIniFileHandle->GetFileSysUtils()) files->SetWritesBlocked(blocked ? TRUE : FALSE);
  // The layout files are written only while saving is allowed.
  if (blocked) m_bLayoutSavingAllowed = FALSE;
}

const CFont* CMainFrame::GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) {
  COLORREF selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  const COleDispatchDriver barFont(
      m_actbarUtils.GetDlgColorsAndFont(textColor, backColor, selection, font, pointSize, TRUE));
  if (!font || !CFont::ToQFont(font)) return nullptr;
  if (!m_dlgFont) m_dlgFont = std::make_unique<CFont>();
  m_dlgFont->DeleteObject();
  m_dlgFont->CreateFromQFont(*CFont::ToQFont(font));
  return m_dlgFont.get();
}

BOOL CMainFrame::GetDlgSelectionColorAndFont(COLORREF& selectionColor, CString& faceName, int& charSet, int& size) {
  COLORREF fore = 0;
  COLORREF back = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  const COleDispatchDriver barFont(
      m_actbarUtils.GetDlgColorsAndFont(fore, back, selectionColor, font, pointSize, TRUE));
  if (!font) return FALSE;
  LOGFONT logFont{};
  if (const QFont* qfont = CFont::ToQFont(font)) logFont = CFont::LogFontOf(*qfont);
  faceName = logFont.lfFaceName;
  charSet = logFont.lfCharSet;
  size = pointSize;
  return TRUE;
}

BOOL CMainFrame::IsActbarItemEnabled(LONG toolId) {
  CActBarTool tool(FindToolById(toolId));
  if (tool.IsEmpty()) return FALSE;
  try {
    return tool.GetEnabled();
  } catch (const COleException&) {
    return FALSE;
  }
}

// ---- creation steps ----

BOOL CMainFrame::CheckFileRightsForCreation() {
  if (IsUserLoggedIn()) {
    return m_commonUtils.CheckUserRights(m_filePathGen.GetApplicationHomeParDir()) &&
           m_commonUtils.CheckUserRights(m_filePathGen.GetPicSpecFolderPath(FALSE));
  }
  return m_commonUtils.CheckUserRights(m_filePathGen.GetGlobalDefaultIniFileFullPathFileName());
}

int CMainFrame::EndCreationForMissingRights() {
  SetWritesBlocked(1);
  DoMessageBoxId(kNotEnoughRights, MB_OK | MB_ICONERROR);
  MakeApplicationWindowExit(FALSE, TRUE);
  return 0;
}

int CMainFrame::EndCreationForUnwrittenFile(const CString& file) {
  const int slash = file.ReverseFind(u'\\');
  const int error = platform::fs::WriteProbe(slash < 0 ? file : file.Left(slash));
  TRACE(u"CMainFrame::OnCVCreate(...), %s was not written (a write there now: %d)\n", file, error);
  // Only a reason in the medium (full, over quota, read-only, failing) is told as such; anything else (no
  // path, no rights, no reason found now) keeps the rights message.
  const bool medium = error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO || error == EFBIG;
  if (!medium) return EndCreationForMissingRights();
  SetWritesBlocked(1);
  DoMessageBox(CString::Formatted(u"%s: %s", file, platform::fs::SystemErrorText(error)), MB_OK | MB_ICONERROR);
  MakeApplicationWindowExit(FALSE, TRUE);
  return 0;
}

void CMainFrame::InvokeBarMember(DISPID id, WORD kind, LONG value) {
  if (!m_actBar.GetSafeHwnd()) return;
  try {
    if (kind == DISPATCH_PROPERTYPUT)
      m_actBar.InvokeHelper(id, kind, VT_EMPTY, nullptr, VTS_BOOL, value ? TRUE : FALSE);
    else
      m_actBar.InvokeHelper(id, kind, VT_EMPTY, nullptr, VTS_I4, value);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnCVCreate(...), bar member %ld FAILED\n", static_cast<long>(id));
  }
}

void CMainFrame::PlaceWindowAtCreation(int showWindow, int firstCreation) {
  CCorvaneApp* app = App();
  if (!app || app->m_cmdLine.m_touch) return;
  if (!firstCreation) {
    if (showWindow) ShowWindow(GetWindowPlacementsInfo(FALSE));
    return;
  }
  const CCmdLine& cmdLine = app->m_cmdLine;
  const BOOL geometry = cmdLine.HasDisplayGeometry();
  const BOOL loginOptions =
      cmdLine.m_setLogin || cmdLine.m_loginOnce || cmdLine.m_lumen || (cmdLine.m_login && cmdLine.HasCompleteLoginValues());
  if (geometry && !loginOptions && DoTheScreenSetting()) return;
  const int showCmd = GetWindowPlacementsInfo(FALSE);
  if (!geometry) ShowWindow(showCmd);
}

BOOL CMainFrame::TakeParentWindowAsOwner() {
  CCorvaneApp* app = App();
  if (!app || !app->m_cmdLine.m_parentGiven) return FALSE;
  const std::string text = app->m_cmdLine.m_parent.ToUtf8();
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || !end || *end != '\0' || value == 0 || value > 0xFFFFFFFFul) return FALSE;
  const HWND parent = platform::HandleFromValue(static_cast<std::uint32_t>(value));
  // Only a live top-level window of this log-on session may own the frame; any other number is ignored.
  if (parent == m_hWnd || !::IsWindow(parent)) return FALSE;
  BOOL sessionWindow = FALSE;
  for (const platform::ui::TopLevelWindow& window : platform::ui::ListTopLevelWindows()) {
    if (window.hwnd == parent) sessionWindow = TRUE;
  }
  if (!sessionWindow) {
    // Not the value itself: the option may stand in a login range, where a password may look like it.
    TRACE(u"CMainFrame::OnCVCreate(...), the -parent window is no window of this session\n");
    return FALSE;
  }
  ::SetWindowLongPtr(m_hWnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent));
  return TRUE;
}

void CMainFrame::HandOnStartDisplay(const CString& startDisplay, const CString& listKeyword) {
  CCorvaneApp* app = App();
  m_sUserStartDisplay = IsUserLoggedIn() ? startDisplay : CString();
  if (startDisplay.IsEmpty() && !listKeyword.IsEmpty()) HandleListAndPicLLURArgs(listKeyword, 0);
  if (!startDisplay.IsEmpty() && !IsUserLoggedIn() && app &&
      app->GetLoadedViewFile().CompareNoCase(startDisplay) == 0) {
    if (OpenDocumentFileHelper(startDisplay, 1, 1, 1, 1) && !m_sPendingStartDisplay.IsEmpty())
      app->HandleStartupLocateAndZoomArgs();
  }
  SetupViewScrollbars();
}

int CMainFrame::TouchLayoutFiles() {
  // Each save writes its file beside the old one and then replaces it, so nothing is deleted first: a save
  // that fails leaves the user's file as it was.
  if (!SaveLocalizedVersion(TRUE, TRUE) || !SaveUserChanges(TRUE, FALSE)) {
    TRACE(u"CMainFrame::OnCVCreate(...), -touch: the layout files were not all written\n");
    DoMessageBoxId(kUserLayoutActionsFailed, MB_OK | MB_ICONERROR);
  } else if (CCorvaneApp* app = App()) {
    app->m_maintenance.done = TRUE;
  }
  TRACE(u"CMainFrame::OnCVCreate(...), -touch command line argument defined, exiting...\n");
  return 0;
}

// ---- the sequence ----

int CMainFrame::OnCVCreate(int layoutMode, int showWindow, int applySettings, int viewArgument, int firstCreation) {
  TRACE(u"CMainFrame::OnCVCreate(...)\n");
  m_layoutSequence = LayoutSequenceRecord();
  if (!m_pIniFileHandle) m_pIniFileHandle = &m_layoutIniFileHandle;
  // The installation's configuration folder names the default layout; a frame without one keeps the path
  // it was given.
  const CString configuredDefault = m_filePathGen.GetDefaultLayoutFile(FALSE);
  if (!configuredDefault.IsEmpty()) m_sDefaultLayoutFile = configuredDefault;

  // Nothing may touch a layout file before the rights are known.
  BOOL rights = FALSE;
  try {
    rights = CheckFileRightsForCreation();
  } catch (const COleException&) {
    TRACE(u"CMainFrame::OnCVCreate(...), CheckUserRights catched...\n");
  }
  if (!rights) return EndCreationForMissingRights();

  CCorvaneApp* app = App();
  const BOOL touch = app && app->m_cmdLine.m_touch;
  const BOOL loggedIn = IsUserLoggedIn();
  if (firstCreation && !touch && ShowStartupSplashDlg()) {
    MakeApplicationWindowExit(FALSE, TRUE);
    return 0;
  }
  // The bar's events reach the frame's event-sink map from the bar made now on.
  UnadviseBarEvents();
  if (!CreateActBarControl(this, nullptr, TRUE)) {
    DoMessageBoxId(kFailedToCreateBar, MB_OK | MB_ICONERROR);
    return 0;
  }
  AdviseBarEvents();
  if (!CheckActBarVersionAtCreation()) {
    MakeApplicationWindowExit(FALSE, TRUE);
    return 0;
  }
  InvokeBarMember(kBarLoginState, DISPATCH_METHOD, app && app->m_cmdLine.m_loginOnce ? loggedIn : TRUE);

  std::vector<LONG> customDisplays;
  if (app) {
    app->ReleaseCustomDisplayControls(TRUE);
    if (loggedIn) {
      app->CreateViews(CCorvaneApp::kCreateCustomViews);
      BOOL allCreated = FALSE;
      customDisplays = app->CreateCustomDisplayControls(allCreated, TRUE);
      if (customDisplays.empty()) TRACE(u"CreateCustomDisplayControls() FAILED\n");
    }
    if (!GetActiveView() && app->m_views.empty()) {
      if (auto* view = dynamic_cast<CView*>(GetDlgItem(kFirstPaneId))) app->m_views.push_back(view);
    }
  }

  if (!m_pActiveBar || !m_pActiveBar->GetSafeHwnd()) m_pActiveBar = GetActBarPtr();
  if (!m_toolInitializations.m_pActiveBar || !m_toolInitializations.m_pActiveBar->GetSafeHwnd())
    m_toolInitializations.m_pActiveBar = GetActBarPtr();
  m_fsMenu.SetBarWindow(GetActBarPtr(), m_pIniFileHandle);
  m_fsMenu.Destroy(false);
  m_bLayoutReady = FALSE;

  if (loggedIn) {
    if (app && app->m_cmdLine.m_light) m_actBar.SetBoolProperty411(FALSE);
    InvokeBarMember(kBarProperty414, DISPATCH_METHOD, FALSE);
  } else {
    m_actBar.SetBoolProperty411(FALSE);
  }

  // -updateicons and -refreshcat only write their file; the program then ends.
  if (CheckStartupActions()) return 0;
  InvokeBarMember(kBarProperty241, DISPATCH_PROPERTYPUT, TRUE);
  CView* clientView = GetActiveView();
  if (app && app->m_currentView >= 0 && app->m_currentView < static_cast<int>(app->m_views.size()) &&
      app->m_views[app->m_currentView])
    clientView = app->m_views[app->m_currentView];
  if (clientView)
    GetActBarPtr()->SetClientAreaHWnd(static_cast<LONG>(platform::HandleValue(clientView->GetSafeHwnd())));
  m_toolInitializations.RemoveActBarTools();

  if (!DoesDefaultLayoutExist()) {
    TRACE(u"CMainFrame::DoesDefaultLayoutExist(...) in OnCVCreate FAILED\n");
    DoMessageBoxId(kDefaultLayoutMissing, MB_OK | MB_ICONERROR);
    return 0;
  }
  PlaceWindowAtCreation(showWindow, firstCreation);
  if (firstCreation) TakeParentWindowAsOwner();

  m_bLayoutSavingAllowed = FALSE;
  m_bLayoutLoading = TRUE;
  // "mtxHandleLayout" from the copy of the layout files to the end of the layout work, on every way out.
  CMtxHandle::Lock layoutMutex = CMtxHandle::LockLayoutOf(GetAppServices());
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
  auto failForFile = [&](const CString& file) {
    m_bLayoutLoading = FALSE;
    layoutMutex.Release();
    return EndCreationForUnwrittenFile(file);
  };
  BOOL resetByQuestion = FALSE;
  CString syncReport;
  try {
    LayoutSequenceRecord& record = m_layoutSequence;
    if (layoutMode != 0) {
      if (!TB2FileCopy(loggedIn, record.existed, record.loaded, layoutMode == 2, record.copyStatus)) {
        TRACE(u"CMainFrame::TB2FileCopy(...) in OnCVCreate FAILED\n");
        return fail(kUserLayoutActionsFailed);
      }
      if (layoutMode == 2) m_iniFileHandling.RestoreToolbarsSection();
      if (!record.loaded) {
        if (!Exists(m_sLayoutFile)) return failForFile(m_sLayoutFile);
        if (!LoadUserChanges()) return fail(kLayoutActionsFailed);
        // A fresh copy of the default layout has the new structure already: its user is not asked to
        // update to it.
        if (loggedIn) SetLayoutUpdateMsgDone();
      }
    }
    // Texts taken from English since the last load are counted afresh for this layout.
    if (loggedIn) CNLSResourceLoader::SetDefaultTextsUsed(FALSE);
    CString startDisplay;
    CString listKeyword;
    const BOOL settingsRead = DoIniStuff(applySettings, startDisplay, listKeyword);
    const CString globalSettings = m_filePathGen.GetGlobalDefaultIniFileFullPathFileName();
    if (!loggedIn && settingsRead && !globalSettings.IsEmpty() && !Exists(globalSettings)) {
      return failForFile(globalSettings);
    }

    record.migrated = CreateAndModifyTools(record.migrationStatus);
    if (!loggedIn && record.migrated) SetLayoutSaved(FALSE);
    m_bLayoutLoading = FALSE;
    const BOOL customDisplaysChanged = CreateCustomDisplaysBand(loggedIn, customDisplays);
    if (!InitializeActBarTools()) {
      TRACE(u"CMainFrame::InitializeActBarTools(...) in OnCVCreate FAILED\n");
      return fail(kLayoutActionsFailed);
    }
    HandOnStartDisplay(startDisplay, listKeyword);

    // A layout new to this user, or made for another icon size, gets every icon at the size in force.
    if (!record.existed || GetIconSizeLayout() != m_sIconSize) {
      m_actbarUtils.UpdateIconsForTool(-1, m_sIconSize, TRUE, TRUE, nullptr);
      SetIconSizeLayout(m_sIconSize);
      record.iconsApplied = TRUE;
    }
    if (!loggedIn) m_actbarUtils.EnableBands(FALSE, TRUE);
    {
      CActBarTool logo(FindToolById(kLogoToolId));
      if (!logo.IsEmpty()) logo.SetVisible(m_iUseNorvikLogo ? TRUE : FALSE);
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
    if (touch) {
      TouchLayoutFiles();
      return 0;
    }
    if (record.migrated || customDisplaysChanged || checksChanged || record.relocalized || record.iconsApplied) {
      // The layout takes the place of the user's file first; the changes file, which a load takes over it, goes
      // after it: a start cut short leaves the user's layout as it was or the new one.
      if (!SaveLocalizedVersion(TRUE, TRUE)) {
        TRACE(u"CMainFrame::SaveLocalizedVersion() FAILED\n");
        return fail(kLayoutActionsFailed);
      }
      DeleteLayoutFiles(CString(), m_sChangesFile, record.existed ? CString() : m_sMenuUsageFile, FALSE, FALSE);
      record.saved = TRUE;
      ShadowLayoutFiles(TRUE, FALSE, FALSE);
    }
    if (loggedIn) {
      m_actbarUtils.SetViewInfoFieldPropFont(FALSE);
      if (m_lDefaultLayoutVersionIndex != -1 && m_lDefaultLayoutVersionIndex != kKnownDefaultLayoutIndex)
        DoMessageBoxId(kDefaultLayoutVersionWrong, MB_OK | MB_ICONERROR);
    }
    if (!AdditionalOnCreateInit()) {
      TRACE(u"CMainFrame::AdditionalOnCreateInit(...) in OnCVCreate FAILED\n");
      return fail(kLayoutActionsFailed);
    }
    if (loggedIn && layoutMode != 0) {
      ++m_iSyncToUserLayoutCalls;
      SyncToUserLayout(syncReport);
    }
    DoTheViewConfigLoading(FullScreenArrangementShown());
    DoInitializationsForCurrentView(TRUE, loggedIn, viewArgument, viewArgument, viewArgument, viewArgument, FALSE);
    layoutMutex.Release();
  } catch (const COleException& e) {
    TRACE(u"CMainFrame::OnCVCreate(...), layout work FAILED (%s)\n", CString(QString::fromUtf8(e.what())));
    layoutMutex.Release();
    return fail(kUserLayoutActionsFailed);
  }

  // The synchronisation's report, shown while the bar keeps still.
  if (!syncReport.IsEmpty()) {
    InvokeBarMember(kBarProperty414, DISPATCH_METHOD, -1);
    GetActBarPtr()->RecalcLayout();
    DoMessageBox(syncReport, MB_ICONINFORMATION);
    InvokeBarMember(kBarProperty414, DISPATCH_METHOD, 0);
  }
  // Items made at run time never reach a layout file: they come after the save.
  m_actbarUtils.CreateHistoryNavItems();
  m_actbarUtils.CreateCustomPDNotes();
  m_actbarUtils.GetAllMainMenuBarNamesToVector();
  if (loggedIn && app && app->m_cmdLine.m_light) {
    ModifyStyle(WS_THICKFRAME, 0);
    m_actbarUtils.EnableBands(FALSE, FALSE);
  }
  GetActBarPtr()->RecalcLayout();
  // Only a user layout that was there before can be of the older structure; a fresh copy of the default
  // layout is the new one already.
  resetByQuestion = AskLayoutUpdateQuestion(m_layoutSequence.loaded);
  UpdateIconSizeToActBar(CString());
  SyncToggleToolIcons();
  if (app) {
    const BOOL loginInProgress = app->m_loginHandler && app->m_loginHandler->m_loginInProgress;
    if (layoutMode != 0 && loginInProgress) {
      app->InitializeCST();
      app->SetColorValuesToVKEPL(FALSE, FALSE, TRUE);
    } else {
      app->SendCSTColorValues(0);
    }
  }
  m_iconResetState[0] = 0;
  m_iconResetState[1] = 0;
  CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
  if (!fullScreen.IsEmpty() && fullScreen.GetChecked())
    OnViewFullScreenOn();
  else
    OnViewFullScreenOffHelper(showWindow);
  if (app) {
    // After a login the display the settings pass chose for the user (the start display given for this
    // start, the saved session's or the configured one) is the one to open; otherwise the one shown.
    const CString shown = app->GetLoadedViewFile();
    const CString start = m_sUserStartDisplay.IsEmpty() ? shown : m_sUserStartDisplay;
    if (!start.IsEmpty()) m_sDelayedStartDisplay = start;
  }
  m_sUserStartDisplay.Empty();
  if (!resetByQuestion) {
    InvokeBarMember(kBarProperty414, DISPATCH_METHOD, -1);
    GetActBarPtr()->RecalcLayout();
  }
  HandleSessionTimeouts();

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

BOOL CMainFrame::FullScreenArrangementShown() {
  CActBarTool& item = m_toolInitializations.m_miVFullScreen;
  return m_bFullScreen && !item.IsEmpty() && item.GetChecked();
}
