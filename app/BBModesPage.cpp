/*
 * Edits the switches, the colouring modes and the choice of settings file. Values pass between
 * controls and members in DoDataExchange, and between members and the settings object in the
 * sheet. Most clicks only mark the page as modified and leave the saving to the sheet. Choosing
 * another file or the factory defaults changes the settings object at once, after which both pages
 * are reloaded from it.
 */
#include "app/BBModesPage.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "app/BBPropertySheet.h"

#include <initializer_list>

namespace {

// A radio group by its buttons in value order: the checked one's place (-1: none) or the one to check.
void ExchangeRadio(CDataExchange* dx, std::initializer_list<UINT> ids, int& value) {
  // The order of the ids sets the values, not their numbers: for {1034, 1032, 1033} a checked 1033
  // reads as 2. When writing, a value outside the group leaves its buttons all unchecked.
  CWnd* page = dx->m_pDlgWnd;
  int index = 0;
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (UINT id : ids) {
      if (page->IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED) value = index;
      ++index;
    }
    return;
  }
  for (UINT id : ids) page->CheckDlgButton(static_cast<int>(id), index++ == value ? BST_CHECKED : BST_UNCHECKED);
}

struct LocalizedItem {
  UINT id;
  UINT text;
};
constexpr LocalizedItem kTexts[] = {
    {1028, 62408}, {1029, 62409}, {1030, 2}, {8000, 62435}, {1034, 330}, {1032, 332}, {1033, 331},
    {8014, 62425}, {8016, 62426}, {8017, 62428}, {1211, 2560}, {1061, 63291}, {1062, 63292}, {1039, 62415},
};

}  // namespace

BEGIN_MESSAGE_MAP(CBBModesPage, CPropertyPage)
  ON_BN_CLICKED(CBBModesPage::kEnable, &CBBModesPage::OnCheckChanged)
  ON_BN_CLICKED(CBBModesPage::kLoops, &CBBModesPage::OnCheckChanged)
  ON_BN_CLICKED(CBBModesPage::kStatusColors, &CBBModesPage::OnCheckChanged)
  ON_BN_CLICKED(CBBModesPage::kOneColor, &CBBModesPage::OnModeChanged)
  ON_BN_CLICKED(CBBModesPage::kVoltageLevel, &CBBModesPage::OnModeChanged)
  ON_BN_CLICKED(CBBModesPage::kVoltageSource, &CBBModesPage::OnModeChanged)
  ON_BN_CLICKED(CBBModesPage::kAdjacentColor, &CBBModesPage::OnModeChanged)
  ON_BN_CLICKED(CBBModesPage::kExternalColor, &CBBModesPage::OnModeChanged)
  ON_BN_CLICKED(CBBModesPage::kApplicationFile, &CBBModesPage::OnVisibilityChanged)
  ON_BN_CLICKED(CBBModesPage::kUserFile, &CBBModesPage::OnVisibilityChanged)
  ON_BN_CLICKED(CBBModesPage::kSetAsDefaults, &CBBModesPage::OnSetAsDefaults)
  ON_BN_CLICKED(CBBModesPage::kFactoryDefaults, &CBBModesPage::OnFactoryDefaults)
END_MESSAGE_MAP()

CBBModesPage::CBBModesPage(CBBPropertySheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {
  SetCaption(CNLSResourceLoader::LoadLocalizedString(62437));
}

BOOL CBBModesPage::Below() const { return m_sheet.GetSettings().IsBelowForVisibility(); }

void CBBModesPage::Enable(UINT id, BOOL enable) {
  if (CWnd* item = GetDlgItem(static_cast<int>(id))) item->EnableWindow(enable);
}

BOOL CBBModesPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (const LocalizedItem& item : kTexts) {
    if (CWnd* control = GetDlgItem(static_cast<int>(item.id))) {
      control->SetWindowText(CNLSResourceLoader::LoadLocalizedString(item.text));
    } else {
      TRACE(u"LOCALIZEDLGITEM FAILED (dlg=%d, dlgitem=%d, resstr=%d)\n", IDD, item.id, item.text);
    }
  }
  EnableControls();
  return TRUE;
}

// At level 1 with the application file chosen, the settings are locked but the two file buttons
// stay usable, so the user can still change over to the user file.
void CBBModesPage::EnableControls() {
  const BOOL below = Below();
  const BOOL enabled = !below && m_enable;
  Enable(kEnable, !below);
  for (UINT id : {kLoops, kStatusColors, kOneColor, kVoltageLevel, kVoltageSource, kAdjacentColor, kExternalColor,
                  kSetAsDefaults, kFactoryDefaults}) {
    Enable(id, enabled);
  }
  const BOOL visibility = !m_sheet.GetSettings().IsAuthLevelBelow(1);
  Enable(kApplicationFile, visibility);
  Enable(kUserFile, visibility);
}

void CBBModesPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  ExchangeRadio(dx, {kOneColor, kVoltageLevel, kVoltageSource}, m_modeRadio);
  DDX_Check(dx, kEnable, m_enable);
  DDX_Check(dx, kLoops, m_loops);
  DDX_Check(dx, kStatusColors, m_statusColors);
  // Runs in both directions, so a click on the enable switch greys or frees its dependants at
  // once. The switch must be exchanged before this. Without the Below test, this would free
  // controls that EnableControls had locked.
  if (!Below()) {
    for (UINT id : {kLoops, kStatusColors, kOneColor, kVoltageLevel, kVoltageSource, kAdjacentColor, kExternalColor}) {
      Enable(id, m_enable != 0);
    }
  }
  ExchangeRadio(dx, {kAdjacentColor, kExternalColor}, m_feedingRadio);
  ExchangeRadio(dx, {kApplicationFile, kUserFile}, m_visibilityRadio);
}

void CBBModesPage::OnCheckChanged() {
  UpdateData(TRUE);
  SetModified(TRUE);
  m_sheet.UpdateApplyButton();
}

void CBBModesPage::OnModeChanged() {
  // The radio buttons are not read here, since no other control's state hangs on them;
  // ApplySettings reads them through UpdateData.
  SetModified(TRUE);
  m_sheet.UpdateApplyButton();
}

void CBBModesPage::OnVisibilityChanged() {
  UpdateData(TRUE);
  // Without this, -1 for no choice would become 255 as a BYTE.
  if (m_visibilityRadio < 0) return;
  // The settings object has then read the newly chosen file: unapplied edits of both pages go.
  if (!m_sheet.GetSettings().SetVisibility(static_cast<BYTE>(m_visibilityRadio))) return;
  m_sheet.LoadPagesFromSettings(TRUE);
  EnableControls();
  m_sheet.GetColorsPage().UpdateMoveButtons(-1);
  // Must follow LoadPagesFromSettings, which clears the modified marks of both pages.
  SetModified(TRUE);
  m_sheet.UpdateApplyButton();
}

void CBBModesPage::OnSetAsDefaults() {
  // Saves just as Apply does; the values used by OnFactoryDefaults are not changed.
  if (!m_sheet.ApplySettings()) m_sheet.ShowSaveFailure();
}

void CBBModesPage::OnFactoryDefaults() {
  // Changes the settings in memory only. They reach the file with the next Apply, and Cancel can
  // still take them back.
  m_sheet.GetSettings().RestoreFactoryValues();
  m_sheet.LoadPagesFromSettings(TRUE);
  if (!::AfxGetMainWnd()) return;
  m_sheet.UpdateBusbarTools();
  SetModified(TRUE);
  m_sheet.UpdateApplyButton();
  MessageBox(CNLSResourceLoader::LoadLocalizedString(62419), CNLSResourceLoader::LoadLocalizedString(62418),
             MB_ICONINFORMATION);
}
