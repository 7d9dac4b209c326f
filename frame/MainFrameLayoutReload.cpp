// CMainFrame: saving the user's bar layout and loading it again. The bar's cached tool objects go stale when
// the layout changes, so the frame saves the layout files and loads the bar from them, holding off the
// worker-driven handlers that touch tools meanwhile.

#include "frame/MainFrame.h"

#include "foundation/UnsavedSettings.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "services/AppServices.h"

#include <optional>

namespace {

constexpr UINT kLayoutSavedText = 316;
constexpr UINT kLayoutSaveFailedText = 201;

}  // namespace

BOOL CMainFrame::SaveAndReloadLayout(int kind, BOOL recalc) {
  TRACE(u"CMainFrame::SaveAndReloadLayout(...)\n");
  const BOOL clockBlocked = m_bClockBlocked;
  const BOOL toolsBlocked = m_bToolsBlocked;
  const BOOL enablingBlocked = m_bEnablingBlocked;
  m_bClockBlocked = m_bToolsBlocked = m_bEnablingBlocked = TRUE;
  const bool blinking = m_messageWorkers.IsChannelEnabled(CMessageWorkers::kBlinkingTool);
  const bool indicators = m_messageWorkers.IsChannelEnabled(CMessageWorkers::kAlarmIndicators);
  m_messageWorkers.DisableChannel(CMessageWorkers::kBlinkingTool);
  m_messageWorkers.DisableChannel(CMessageWorkers::kAlarmIndicators);
  const BOOL loggedIn = IsUserLoggedIn();
  // While the frame builds the layout saves do nothing, which is no failure.
  const BOOL savingAllowed = m_bLayoutSavingAllowed;
  BOOL written = FALSE;

  try {
    m_toolInitializations.RemoveActBarTools();
    const BOOL layoutSaved = SaveLocalizedVersion(FALSE, TRUE);
    written = SaveUserChanges(TRUE, FALSE) && layoutSaved;
    // Files that could not be written hold an older layout: loaded, they would undo the user's changes, which
    // a save with room again can still keep.
    const int load = written || !savingAllowed ? kind : 0;
    switch (load) {
      case 1: LoadChgLayoutFile(); break;
      case 2: LoadLayoutFile(m_sLayoutFile, FALSE); break;
      case 3: LoadUserChanges(); break;
      default: break;  // only saved and cached again
    }
    if (recalc && m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
    InitializeActBarTools();
  } catch (const COleException& e) {
    // The bar refused a call half-way: what was changed is put back all the same.
    TRACE(u"CMainFrame::SaveAndReloadLayout FAILED (0x%08x)\n", static_cast<unsigned>(e.m_sc));
  }

  m_bClockBlocked = clockBlocked;
  m_bToolsBlocked = toolsBlocked;
  m_bEnablingBlocked = enablingBlocked;
  if (loggedIn) SyncAlarmIndsVectors();
  if (blinking) m_messageWorkers.EnableChannel(CMessageWorkers::kBlinkingTool, true);
  if (indicators) m_messageWorkers.EnableChannel(CMessageWorkers::kAlarmIndicators, true);
  return written || !savingAllowed;
}

// The items the bar builds at run time and a save leaves out: the history entries, the custom note symbols
// and the toolbars menu, built again after a login or a save.
void CMainFrame::RebuildRunTimeMenus() {
  m_actbarUtils.CreateHistoryNavItems();
  m_actbarUtils.CreateCustomPDNotes();
  m_actbarUtils.CreateMenuToolbarItems();
}

BOOL CMainFrame::OnToolsSaveLayoutHelper(BOOL confirm, BOOL backup, BOOL shadow, BOOL savePlacement,
                                         BOOL saveViewConfig, int kind, BOOL rebuildMenus, BOOL tellFailure) {
  TRACE(u"CMainFrame::OnToolsSaveLayoutHelper(...)\n");
  // What could not be written is told in place of the confirmation: the settings in one box at the end.
  std::optional<CUnsavedSettings> unsaved;
  if (confirm || tellFailure) unsaved.emplace(GetIniFileHandle());
  // A layout failure is told once (string 201): after one told before, a failed save says nothing itself.
  const BOOL failureToldBefore = m_bLayoutErrorReported;
  if (rebuildMenus) RebuildReportsMenu(TRUE, FALSE);
  if (savePlacement) SaveWindowPlacementsInfo(TRUE);
  int viewConfigSaved = 0;
  if (saveViewConfig) {
    CActBarTool& fullScreen = m_toolInitializations.m_miVFullScreen;
    const BOOL checked = !fullScreen.IsEmpty() && fullScreen.GetChecked();
    viewConfigSaved = DoTheViewConfigSaving(FALSE, checked, FALSE);
  }
  const BOOL layoutWritten = SaveAndReloadLayout(kind, FALSE);
  // The copy 'Reset Layout' restores.
  BOOL backupWritten = TRUE;
  if (backup) {
    backupWritten = MakeLayoutFileBackup() || m_sLayoutFile.IsEmpty();
    m_iniFileHandling.BackupToolbarsSection();
  }
  if (rebuildMenus) {
    PicStateUpdate(0, 0);
    RebuildRunTimeMenus();
  }
  CActBarTool& picSpecific = m_toolInitializations.m_miPictureSpecific;
  if (!picSpecific.IsEmpty() && picSpecific.GetVisible()) BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString());
  if (shadow) ShadowLayoutFiles(TRUE, viewConfigSaved != 0, backup);
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
  if (!unsaved) return layoutWritten && backupWritten;
  const BOOL failureToldNow = m_bLayoutErrorReported && !failureToldBefore;
  if (!(layoutWritten && backupWritten) && !failureToldNow) DoMessageBoxId(kLayoutSaveFailedText, MB_OK | MB_ICONERROR);
  const BOOL settingsWritten = unsaved->IsEmpty();
  if (!settingsWritten) {
    const CString text = unsaved->Message();
    unsaved.reset();
    DoMessageBox(text, MB_OK | MB_ICONERROR);
  }
  const BOOL written = layoutWritten && backupWritten && settingsWritten;
  if (confirm && written) DoMessageBoxId(kLayoutSavedText, MB_ICONINFORMATION);
  return written;
}
