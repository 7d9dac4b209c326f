// CMainFrame: putting the bar back into a known state: the layout reset (to the saved or the installation
// layout), the common reset step also run at the frame's creation, the icon reset, the reset of the
// localizations and of the toolbar positions, and the icon size handed to the bar. Nothing of it runs while
// the bar is being customized.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/ResetIcons.h"
#include "frame/ResetLayout.h"
#include "layout/WorkBar.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "services/LoginHandlerState.h"

#include <vector>

namespace {

constexpr DISPID kBarIconSize = 398;
constexpr UINT kNotAuthorized = 297;
constexpr UINT kLayoutReset = 418;
constexpr UINT kLayoutNotDeleted = 290;
constexpr UINT kIconsReset = 62115;
constexpr UINT kResetLocalizationsQuestion = 62279;
constexpr UINT kLocalizationDone = 409;
constexpr UINT kLayoutSaveFailed = 201;
constexpr UINT kResetToolbarsQuestion = 62280;
constexpr UINT kToolbarsReset = 408;
constexpr int kResetToSavedLayout = 1;
constexpr int kResetToInstallationLayout = 2;
// Modes of the layout sequence (OnCVCreate).
constexpr int kSequenceNormal = 1;
constexpr int kSequenceFromBackup = 2;
// The band properties a toolbar position consists of.
constexpr DISPID kPositionProperties[] = {2, 18, 41, 8, 15};
constexpr DISPID kDockedRowProperty = 18;

// One band's place as the default layout has it.
struct BandPosition {
  CString name;
  LONG values[5] = {};
};

bool IsPlacedBandType(CActBarBand& band) {
  const LONG type = band.GetBandType();
  return type == barctl::kBandToolbar || type == barctl::kBandMenuBar;
}

BandPosition ReadPosition(CActBarBand& band) {
  BandPosition position;
  position.name = band.GetName();
  for (size_t i = 0; i < std::size(kPositionProperties); ++i)
    position.values[i] = barprops::GetLong(band.m_lpDispatch, kPositionProperties[i]);
  return position;
}

void ApplyPosition(CActBarBand& band, const std::vector<BandPosition>& record) {
  const CString name = band.GetName();
  for (const BandPosition& position : record) {
    if (position.name != name) continue;
    for (size_t i = 0; i < std::size(kPositionProperties); ++i) {
      LONG value = position.values[i];
      if (kPositionProperties[i] == kDockedRowProperty && value == -1) value = 0;
      barprops::SetLong(band.m_lpDispatch, kPositionProperties[i], value);
    }
    return;
  }
}

}  // namespace

// --- The icon size ---

void CMainFrame::UpdateIconSizeToActBar(const CString& size) {
  TRACE(u"CMainFrame::UpdateIconSizeToActBar, IconSize=%s\n", size);
  const CString text = size.IsEmpty() ? m_sIconSize : size;
  LONG sizeClass = -1;
  if (text == u"16x16") sizeClass = 0;
  else if (text == u"24x24") sizeClass = 1;
  else if (text == u"32x32") sizeClass = 2;
  if (sizeClass < 0 || !m_actBar.GetSafeHwnd()) return;
  m_actBar.SetProperty(kBarIconSize, VT_I4, sizeClass);
}

// --- The layout reset ---

void CMainFrame::OnToolsReset() {
  TRACE(u"CMainFrame::OnToolsReset()\n");
  if (m_bBarCustomizing) return;
  if (RefusedInFullScreenOrLight()) return;
  if (RefusedCustomizationCommand(cmd::kResetLayout)) return;
  CResetLayout dialog(this);
  TakeOverBarLook(dialog);
  dialog.m_sSavedLayoutFile = GetBackupLayoutFileName(TRUE);
  if (RunNoticeDialog(dialog) != IDOK) return;
  const int kind = dialog.m_bResetToSavedLayout ? kResetToSavedLayout : kResetToInstallationLayout;
  // A reset that could not delete the files told so already: no success after it.
  if (CommonPartForReset(kind, FALSE)) DoMessageBoxId(kLayoutReset, MB_OK | MB_ICONINFORMATION);
}

BOOL CMainFrame::CommonPartForReset(int kind, BOOL deleteSyncCopies) {
  TRACE(u"CMainFrame::CommonPartForReset(%d, %d)\n", kind, deleteSyncCopies);
  SaveWindowPlacementsInfo(TRUE);
  // A reset cut short leaves the user's layout or the one it resets to. The saved layout takes the place of the
  // user's file before the other files go; without a saved layout the user's files go, and a start that finds
  // none takes the installation's layout, as the reset itself does.
  const CString savedLayout = kind == kResetToSavedLayout ? GetBackupLayoutFileName(TRUE) : CString();
  const BOOL replaced =
      savedLayout.IsEmpty()
          ? DeleteLayoutFiles(m_sLayoutFile, m_sChangesFile, m_sMenuUsageFile, TRUE, deleteSyncCopies)
          : ReplaceLayoutFiles(savedLayout, m_sLayoutFile, m_sChangesFile, m_sMenuUsageFile, deleteSyncCopies);
  if (!replaced) {
    DoMessageBoxId(kLayoutNotDeleted, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  m_bLayoutFileCopiedByReset = !savedLayout.IsEmpty();
  BeginWaitCursorRequest();
  UpdateViewInfoFields(7, -1, -1, -1, -1);
  CNLSResourceLoader::SetDefaultTextsUsed(FALSE);
  if (kind == kResetToSavedLayout) {
    m_iniFileHandling.RemoveSections(u"_TOOLBARS");
    CCorvaneApp* app = App();
    CMtxHandle ownMutexes(m_dwSavingLayoutMutexWait);
    CMtxHandle& mutexes = app ? app->GetMtxHandle() : ownMutexes;
    const BOOL locked = mutexes.CheckIniFileWriteUnlocked();
    if (locked) m_iniFileHandling.SetViewAppearanceIniVals();
    mutexes.ReleaseIniFileWrite(TRUE);
    if (!locked) {
      TRACE(u"CMainFrame::CommonPartForReset, mtxWriteIniFile FAILED: the appearance keys are not written\n");
      // A lock that could not even be made (the session's folder of mutexes went bad) is told; the reset goes on.
      const CString folderProblem =
          CMtxHandle::FolderProblemText(u"The appearance settings were not saved with the reset of the layout.");
      if (!folderProblem.IsEmpty()) DoMessageBox(folderProblem, MB_OK | MB_ICONERROR);
    }
  }
  TRACE(u"CMainFrame::CommonPartForReset(...)\n");
  if (kind == kResetToInstallationLayout) DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  BOOL connected = FALSE, loggedIn = FALSE;
  // The layout sequence takes the saved "_backup" layout in its mode 2; its normal mode 1 copies the
  // installation layout in place of the deleted user files.
  DoTheGenericLoadingOfLayoutFiles(kind == kResetToSavedLayout ? kSequenceFromBackup : kSequenceNormal, TRUE,
                                   connected, loggedIn);
  m_bLayoutFileCopiedByReset = FALSE;  // also where the sequence ended before it took the copy
  if (IsUserLoggedIn()) {
    InitializeLayoutAfterReset(FALSE);
    ShadowLayoutFiles(TRUE, TRUE, FALSE);
  }
  EndWaitCursorRequest();
  if (CCorvaneApp* app = App()) {
    app->SetColorValuesToVKEPL(FALSE, TRUE, FALSE);
    app->FontInfoChanged();
  }
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  return TRUE;
}

// The restructured-layout question's reset.
void CMainFrame::ResetLayoutAfterQuestion() { CommonPartForReset(kResetToSavedLayout, TRUE); }

// The bar's band reset: the layout files loaded again as they were saved last.
void CMainFrame::ReloadLayoutAfterBandReset() {
  TRACE(u"CMainFrame::CommonPartForReset(...)\n");
  const int viewConfigSaved = DoTheViewConfigSaving(FALSE, FALSE, FALSE);
  BOOL connected = FALSE, loggedIn = FALSE;
  DoTheGenericLoadingOfLayoutFiles(kSequenceNormal, TRUE, connected, loggedIn);
  if (!IsUserLoggedIn()) return;
  InitializeLayoutAfterReset(TRUE);
  if (viewConfigSaved == 0) ShadowLayoutFiles(FALSE, TRUE, FALSE);
}

// --- The icon reset ---

void CMainFrame::OnViewResetIcons() {
  if (IsUserLoggedIn() && !RefusedCustomizationCommand(cmd::kResetIcons)) OnViewResetIconsHelper(0, 1, 0, 0);
}

void CMainFrame::OnViewResetIconsHelper(int colourQuestion, int report, int userIconSize, int rememberDepth) {
  TRACE(u"CMainFrame::OnViewResetIconsHelper(%d, %d, %d, %d)\n", colourQuestion, report, userIconSize,
        rememberDepth);
  if (!IsUserLoggedIn()) return;
  CResetIcons dialog(this);
  TakeOverBarLook(dialog);
  dialog.m_bColorQualityChanged = colourQuestion != 0;
  m_iconResetState[0] = 1;
  const INT_PTR answer = RunNoticeDialog(dialog);
  m_iconResetState[0] = 0;
  if (answer != IDOK) {
    if (rememberDepth) m_iconResetState[1] = GetScreenColorDepth();
    return;
  }
  m_iconResetState[1] = 0;
  BeginWaitCursorRequest();
  CString size;
  if (userIconSize) {
    size = m_sIconSize;
  } else {
    int width = 0, height = 0, bits = 0;
    GetIconSizeInfo(size, width, height, bits);
  }
  UpdateIconSizeToActBar(size);
  m_actbarUtils.UpdateIconsForTool(-1, size, dialog.m_bKeepUserModifications, TRUE, nullptr);
  EndWaitCursorRequest();
  BOOL saved = TRUE;
  if (!userIconSize) {
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
    saved = OnToolsSaveLayoutHelper(FALSE, FALSE, TRUE, TRUE, TRUE, 1, TRUE, report);
    SyncToggleToolIcons();
    if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  }
  // A reset whose save failed told that failure: no success after it.
  if (report && saved) DoMessageBoxId(kIconsReset, MB_OK | MB_ICONINFORMATION);
}

// The -updateicons start: the icons of every tool of the default layout in the icon size in force.
void CMainFrame::UpdateIconsOfAllTools(CActiveBar3& bar) {
  CString size;
  int width = 0, height = 0, bits = 0;
  GetIconSizeInfo(size, width, height, bits);
  m_actbarUtils.UpdateIconsForTool(-1, size, FALSE, TRUE, &bar);
}

// --- Localizations and toolbar positions ---

void CMainFrame::OnResetLocalizations() {
  TRACE(u"CMainFrame::OnResetLocalizations()\n");
  if (RefusedCustomizationCommand(cmd::kResetLocalizations)) return;
  if (DoMessageBoxId(kResetLocalizationsQuestion, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  BeginWaitCursorRequest();
  if (!LocalizeCorvaneWithDifferentLang()) {
    EndWaitCursorRequest();
    return;
  }
  const BOOL loggedIn = IsUserLoggedIn();
  // The user's files stay until the save below puts the relocalized ones in their place, each whole: a reset
  // cut short leaves the user's layout as it was or the new one (the changes file, saved last, holds all of it).
  SetLocalizedTB2Text(TRUE);
  const CAppServices* app = GetAppServices();
  SetLocalizedLangCodeTB2Text(app ? app->GetCorvaneLang() : CString(u"EN"));
  CNLSResourceLoader::SetDefaultTextsUsed(FALSE);
  const BOOL failureToldBefore = m_bLayoutErrorReported;
  const BOOL saved = SaveAndReloadLayout(loggedIn, TRUE);
  ShadowLayoutFiles(TRUE, FALSE, FALSE);
  EndWaitCursorRequest();
  // A layout that could not be written is told (once by the save itself, else here), never a success.
  if (saved) DoMessageBoxId(kLocalizationDone, MB_OK | MB_ICONINFORMATION);
  else if (!(m_bLayoutErrorReported && !failureToldBefore)) DoMessageBoxId(kLayoutSaveFailed, MB_OK | MB_ICONERROR);
}

void CMainFrame::OnResetSetToolbarsFromDefaultLayout() {
  TRACE(u"CMainFrame::OnResetSetToolbarsFromDefaultLayout()\n");
  if (m_bBarCustomizing) return;
  if (RefusedInFullScreenOrLight()) return;
  if (!m_authGroupHandle.CanEnableToolsResetToolbarPos(CActBarTool())) {
    DoMessageBoxId(kNotAuthorized, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (DoMessageBoxId(kResetToolbarsQuestion, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  BeginWaitCursorRequest();
  std::vector<BandPosition> record;
  {
    CWorkBar work(*this, this);
    if (work.Bar() && LoadDefaultLayout(work.Bar())) {
      barwalk::Bands(work.Bar(), [&](CActBarBand& band) {
        if (IsPlacedBandType(band)) record.push_back(ReadPosition(band));
        barwalk::ChildBands(band, [&](CActBarBand& child) {
          if (IsPlacedBandType(child)) record.push_back(ReadPosition(child));
          return false;
        });
        return false;
      });
    }
  }
  barwalk::Bands(&m_actBar, [&](CActBarBand& band) {
    if (IsPlacedBandType(band)) ApplyPosition(band, record);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (IsPlacedBandType(child)) ApplyPosition(child, record);
      return false;
    });
    return false;
  });
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  const BOOL saved = OnToolsSaveLayoutHelper(FALSE, FALSE, TRUE, TRUE, TRUE, 1, TRUE, TRUE);
  EndWaitCursorRequest();
  // A reset whose save failed told that failure: no success after it.
  if (saved) DoMessageBoxId(kToolbarsReset, MB_OK | MB_ICONINFORMATION);
}
