/*
 * Joins the two pages to one settings object and decides when edits are saved, dropped or undone.
 * LoadPagesFromSettings copies values from the settings to the pages, and ApplySettings brings
 * them back, saves them and informs the main frame. m_openedValues holds the state that Cancel
 * returns to, and it moves forward only when something has been saved or the sheet is first set
 * up. The window is hidden rather than destroyed when the user closes it, so it can be shown
 * again.
 */
#include "app/BBPropertySheet.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/ui/WinApp.h"
#include "services/FrameServices.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Button.h"

namespace {

// The main frame, which takes the stored settings over to its busbar tools and the display; null without one.
CFrameServices* MainFrameServices() { return dynamic_cast<CFrameServices*>(AfxGetMainWnd()); }

}  // namespace

BEGIN_MESSAGE_MAP(CBBPropertySheet, CPropertySheet)
  ON_BN_CLICKED(IDOK, &CBBPropertySheet::OnOK)
  ON_BN_CLICKED(IDCANCEL, &CBBPropertySheet::OnCancel)
  ON_BN_CLICKED(ID_APPLY_NOW, &CBBPropertySheet::OnApplyNow)
END_MESSAGE_MAP()

CBBPropertySheet::CBBPropertySheet(CBusbarColoringSettings& settings, CWnd* parent)
    : CPropertySheet(CNLSResourceLoader::LoadLocalizedString(62418), parent),
      m_modesPage(*this),
      m_colorsPage(*this),
      m_settings(settings),
      m_openedValues(settings.GetValues()) {
  // The pages are declared before m_settings and so are built first; their constructors must not
  // ask the sheet for its settings.
  AddPage(&m_modesPage);
  AddPage(&m_colorsPage);
  // Comes last because OnInitDialog needs the added pages and the bound settings. After a failure
  // there is no window, and the next ShowPropertySheet builds a new sheet.
  if (!Create(parent)) TRACE(u"CBBPropertySheet, Create FAILED\n");
}

CBBPropertySheet::~CBBPropertySheet() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CBBPropertySheet::OnInitDialog() {
  LoadPagesFromSettings(FALSE);
  RememberOpenedValues();
  // The pages were made before the values were loaded: they show them now.
  WriteAllControls();
  m_modesPage.EnableControls();
  m_colorsPage.UpdateMoveButtons(-1);
  // Visits the Colors page and returns. A page's window is normally made on first activation, so
  // this makes both and leaves Coloring Modes in front.
  SetActivePage(1);
  SetActivePage(0);
  SetWindowText(CNLSResourceLoader::LoadLocalizedString(62418));
  LocalizeButton(IDOK, 61998);
  LocalizeButton(IDCANCEL, 61999);
  LocalizeButton(IDHELP, 4037);
  LocalizeButton(ID_APPLY_NOW, 62434);
  UpdateApplyButton();
  return TRUE;
}

void CBBPropertySheet::LocalizeButton(int id, UINT text) {
  if (CWnd* button = GetDlgItem(id)) {
    button->SetWindowText(CNLSResourceLoader::LoadLocalizedString(text));
    return;
  }
  TRACE(u"LOCALIZEDLGITEM FAILED (dlg=%d, dlgitem=%d, resstr=%d)\n", 0, id, text);
}

void CBBPropertySheet::LoadPagesFromSettings(BOOL updateControls) {
  const CBusbarColoringSettings::Values& values = m_settings.GetValues();
  m_modesPage.m_enable = values.enable ? 1 : 0;
  m_modesPage.m_loops = values.loops ? 1 : 0;
  m_modesPage.m_statusColors = values.topologyOnStatuses ? 1 : 0;
  m_modesPage.m_modeRadio = values.mode;
  // Feeding point 2 (an old mode) shows as the external colour handling.
  m_modesPage.m_feedingRadio = values.feedingPoint != 0 ? 1 : 0;
  m_modesPage.m_visibilityRadio = values.visibility;
  m_colorsPage.m_priorities = values.priorities;
  // With FALSE neither the controls nor the modified marks are touched.
  if (!updateControls) return;
  WriteAllControls();
  m_modesPage.SetModified(FALSE);
  m_colorsPage.SetModified(FALSE);
  UpdateApplyButton();
}

void CBBPropertySheet::WriteAllControls() {
  // A page without a window has nothing to write to; it takes its members over when it is created.
  if (m_modesPage.GetSafeHwnd()) m_modesPage.UpdateData(FALSE);
  if (m_colorsPage.GetSafeHwnd()) m_colorsPage.UpdateData(FALSE);
}

// Not called by LoadPagesFromSettings, so that factory defaults or another file's values can be
// loaded and still be cancelled.
void CBBPropertySheet::RememberOpenedValues() { m_openedValues = m_settings.GetValues(); }

BOOL CBBPropertySheet::ApplySettings() {
  TRACE(u"CBBPropertySheet::ApplySettings()\n");
  BOOL saved = FALSE;
  if (m_settings.IsBelowForVisibility()) {
    saved = m_settings.SaveVisibility();
  } else {
    if (m_modesPage.GetSafeHwnd()) m_modesPage.UpdateData(TRUE);
    if (m_colorsPage.GetSafeHwnd()) m_colorsPage.UpdateData(TRUE);
    // Starts from the current values so that what the pages do not edit is carried along.
    CBusbarColoringSettings::Values edited = m_settings.GetValues();
    edited.enable = m_modesPage.m_enable ? 1 : 0;
    edited.loops = m_modesPage.m_loops ? 1 : 0;
    edited.topologyOnStatuses = m_modesPage.m_statusColors ? 1 : 0;
    // A radio value of -1, no button checked, is stored as mode 0.
    edited.mode = m_modesPage.m_modeRadio == 1 || m_modesPage.m_modeRadio == 2 ? m_modesPage.m_modeRadio : 0;
    // A feeding point of 2 was shown as 1, so the first save from the sheet turns it into 1.
    edited.feedingPoint = m_modesPage.m_feedingRadio != 0 ? 1 : 0;
    edited.priorities = m_colorsPage.m_priorities;
    // The edits enter the settings before the save. If that fails they stay in memory, but
    // m_openedValues is unchanged and Cancel can still undo them.
    m_settings.TakeEditedValues(edited);
    saved = m_settings.SaveToIni();
  }
  if (!saved) return FALSE;
  m_modesPage.SetModified(FALSE);
  m_colorsPage.SetModified(FALSE);
  UpdateApplyButton();
  RememberOpenedValues();
  if (CFrameServices* frame = MainFrameServices()) {
    frame->UpdateBusbarColoringTools(TRUE, FALSE, FALSE);
    frame->SendBusbarColoringSettings();
  }
  return TRUE;
}

void CBBPropertySheet::UpdateBusbarTools() {
  if (CFrameServices* frame = MainFrameServices()) frame->UpdateBusbarColoringTools(TRUE, FALSE, FALSE);
}

void CBBPropertySheet::RefreshControlStates() {
  m_modesPage.EnableControls();
  m_colorsPage.UpdateMoveButtons(-1);
}

void CBBPropertySheet::TakeSwitches(int enable, int loops) {
  m_modesPage.m_enable = enable ? 1 : 0;
  m_modesPage.m_loops = loops ? 1 : 0;
  // Saved by the toolbar already: Cancel keeps them.
  m_openedValues.enable = enable;
  m_openedValues.loops = loops;
  if (m_modesPage.GetSafeHwnd()) m_modesPage.UpdateData(FALSE);
}

void CBBPropertySheet::UpdateApplyButton() {
  // Only reads the marks, so it has to be called after each SetModified.
  if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(m_modesPage.IsModified() || m_colorsPage.IsModified());
}

void CBBPropertySheet::ShowSaveFailure() {
  MessageBox(CNLSResourceLoader::LoadLocalizedString(62417), CNLSResourceLoader::LoadLocalizedString(62418),
             MB_ICONERROR);
}

void CBBPropertySheet::OnOK() {
  // A failed save keeps the sheet open with the edits, after saying so.
  if (!ApplySettings()) {
    ShowSaveFailure();
    return;
  }
  ShowWindow(SW_HIDE);
}

void CBBPropertySheet::OnApplyNow() {
  if (!ApplySettings()) ShowSaveFailure();
}

void CBBPropertySheet::OnCancel() {
  // Whatever the sheet changed in memory (the factory defaults, another file's values) goes back to the
  // values it was opened with; the tools follow.
  const BOOL changed = m_settings.GetValues() != m_openedValues;
  m_settings.RestoreValues(m_openedValues);
  // The modified marks stay as they are here; ShowPropertySheet clears them when it reloads the
  // pages.
  LoadPagesFromSettings(FALSE);
  WriteAllControls();
  if (changed) UpdateBusbarTools();
  ShowWindow(SW_HIDE);
}

LRESULT CBBPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled fully here, because the default handling could destroy a window that is meant to be
  // reused.
  if (message == WM_CLOSE) {
    OnCancel();
    return 0;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}
