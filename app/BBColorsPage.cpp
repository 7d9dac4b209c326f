/*
 * Lets the user reorder the voltage-source kinds by swapping neighbours. The order lives in
 * m_priorities, and the list box is only a picture of it, rebuilt after each change. A move marks
 * the page as modified and asks the sheet to refresh its Apply button; the sheet later takes
 * m_priorities over when it applies.
 */
#include "app/BBColorsPage.h"

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"
#include "app/BBPropertySheet.h"

#include <utility>

BEGIN_MESSAGE_MAP(CBBColorsPage, CPropertyPage)
  ON_LBN_SELCHANGE(CBBColorsPage::kList, &CBBColorsPage::OnPriorityListChanged)
  ON_BN_CLICKED(CBBColorsPage::kUp, &CBBColorsPage::OnMoveUp)
  ON_BN_CLICKED(CBBColorsPage::kDown, &CBBColorsPage::OnMoveDown)
  ON_BN_CLICKED(CBBColorsPage::kColorSettingTool, &CBBColorsPage::OnColorSettingTool)
END_MESSAGE_MAP()

CBBColorsPage::CBBColorsPage(CBBPropertySheet& sheet) : CPropertyPage(IDD), m_sheet(sheet) {
  // The sheet is still being constructed here and its settings reference is not yet bound, so only
  // the sheet's address may be kept, not used.
  SetCaption(CNLSResourceLoader::LoadLocalizedString(62438));
}

BOOL CBBColorsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetDlgItemText(kColorSettingTool, CNLSResourceLoader::LoadLocalizedString(62429));
  SetDlgItemText(kLabel, CNLSResourceLoader::LoadLocalizedString(62430));
  // The arrows' look is ours: an up and a down triangle.
  SetDlgItemText(kUp, u"\u25B2");
  SetDlgItemText(kDown, u"\u25BC");
  FillPriorityList();
  UpdateMoveButtons(-1);
  return TRUE;
}

void CBBColorsPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, kList, m_list);
  // Nothing is read back from the list when saving, because Move has already changed m_priorities
  // itself.
  if (dx->m_bSaveAndValidate) return;
  FillPriorityList();
  UpdateMoveButtons(m_list.GetCurSel());
}

void CBBColorsPage::FillPriorityList() {
  if (!m_list.GetSafeHwnd()) return;
  m_list.ResetContent();
  for (int i = 0; i < static_cast<int>(m_priorities.size()); ++i) {
    CString text = CBusbarColoringSettings::GetVoltageSourceName(m_priorities[static_cast<size_t>(i)]);
    if (i == 0) text += CBusbarColoringSettings::HighestPrioritySuffix();
    // InsertString keeps the given place even in a sorting list box. Move depends on a row's
    // number being its index in m_priorities.
    m_list.InsertString(i, text);
  }
}

void CBBColorsPage::UpdateMoveButtons(int selection) {
  if (!GetSafeHwnd()) return;
  CWnd* up = GetDlgItem(kUp);
  CWnd* down = GetDlgItem(kDown);
  if (m_sheet.GetSettings().IsBelowForVisibility()) {
    m_list.EnableWindow(FALSE);
    if (up) up->EnableWindow(FALSE);
    if (down) down->EnableWindow(FALSE);
    return;
  }
  m_list.EnableWindow(TRUE);
  const int count = m_list.GetCount();
  // With six rows, row 0 enables only Down, row 5 only Up and row 3 both; -1 enables neither.
  const BOOL usable = count >= 2 && selection >= 0 && selection < count;
  if (up) up->EnableWindow(usable && selection != 0);
  if (down) down->EnableWindow(usable && selection != count - 1);
}

void CBBColorsPage::OnPriorityListChanged() { UpdateMoveButtons(m_list.GetCurSel()); }

void CBBColorsPage::Move(int from, int to) {
  // Also catches the ends and a missing selection: Up on row 0 asks for -1, and Up without a
  // selection passes -1 and -2.
  if (from < 0 || to < 0 || from >= static_cast<int>(m_priorities.size()) ||
      to >= static_cast<int>(m_priorities.size())) {
    return;
  }
  std::swap(m_priorities[static_cast<size_t>(from)], m_priorities[static_cast<size_t>(to)]);
  FillPriorityList();
  UpdateMoveButtons(to);
  // Refilling dropped the selection, so it is set again on the moved row, and the user can press
  // the same arrow repeatedly. Setting it from code sends no change notification, hence the direct
  // call to UpdateMoveButtons.
  m_list.SetCurSel(to);
  SetModified(TRUE);
  m_sheet.UpdateApplyButton();
}

void CBBColorsPage::OnMoveUp() {
  const int selected = m_list.GetCurSel();
  Move(selected, selected - 1);
}

void CBBColorsPage::OnMoveDown() {
  const int selected = m_list.GetCurSel();
  if (selected < 0) return;
  Move(selected, selected + 1);
}

void CBBColorsPage::OnColorSettingTool() {
  CCorvaneApp* app = dynamic_cast<CCorvaneApp*>(AfxGetApp());
  if (app && app->m_pMainWnd) app->OpenColorSettingTool(u"BusbarTab", 0);
}
