/*
 * Carries the search options from the settings into the dialog's controls and, on OK, back into
 * m_options. LoadOptions has to run before the dialog opens, because OnInitDialog fills the
 * controls from that member. The choices about the result row can be used only while automatic row
 * selection is checked, which is applied at the start and after each click.
 */
#include "view/CustomizeSearchPGDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/IniFileHandling.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/ComboBox.h"

namespace {

enum : int {
  kRemDlgPlace = 1134,
  kZoomList = 1012,
  kWithCoords = 1105,
  kWithOpcItemId = 1109,
  kAutoSelRow = 1106,
  kFirst = 1062,
  kLast = 1061,
  kAutoZoom = 1107,
};

const CDialogLocalizer::Text kTexts[] = {
    {0, 63200},          {kRemDlgPlace, 63201}, {1184, 63202}, {kWithCoords, 63203}, {kWithOpcItemId, 63204},
    {kAutoSelRow, 63205}, {kFirst, 63206},      {kLast, 63207}, {kAutoZoom, 63208},   {IDOK, 63209},
    {IDCANCEL, 63210}};

constexpr UINT kMaxText = 61767;

}  // namespace

const char16_t* const CCustomizeSearchPGDlg::kSection = u"CUSTOMSEARCHDLG";
// The order must match the values array in ValueText, since one index selects both the key and its
// value.
const char16_t* const CCustomizeSearchPGDlg::kKeys[7] = {u"RemDlgPlace",   u"ZoomLevel",      u"ResWithCoords",
                                                         u"ResWithOPCItemID", u"ResAutoSelRow", u"ResSelFirstRow",
                                                         u"ResAutoZoom"};

bool CCustomizeSearchPGDlg::Options::operator==(const Options& o) const {
  return remDlgPlace == o.remDlgPlace && zoomLevel == o.zoomLevel && withCoords == o.withCoords &&
         withOpcItemId == o.withOpcItemId && autoSelRow == o.autoSelRow && selFirstRow == o.selFirstRow &&
         autoZoom == o.autoZoom;
}

BEGIN_MESSAGE_MAP(CCustomizeSearchPGDlg, CFontModifierDialog)
  ON_BN_CLICKED(kAutoSelRow, &CCustomizeSearchPGDlg::OnAutoSelRow)
END_MESSAGE_MAP()

CCustomizeSearchPGDlg::CCustomizeSearchPGDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCustomizeSearchPGDlg::LoadOptions(CIniFileHandling* settings) {
  // Without settings the options keep the values they already hold.
  if (!settings) return;
  Options& o = m_options;
  settings->GetSearchPGDlgIniVals(o.remDlgPlace, o.zoomLevel, o.withCoords, o.withOpcItemId, o.autoSelRow,
                                  o.selFirstRow, o.autoZoom);
}

// The key is used as an index without a check, so it must be 0 to 6. Key 1 is written as a number,
// so level 3 gives "3" and the maximum "101"; the others become "1" for any nonzero value.
CString CCustomizeSearchPGDlg::ValueText(const Options& options, int key) {
  const int values[7] = {options.remDlgPlace, options.zoomLevel,  options.withCoords, options.withOpcItemId,
                         options.autoSelRow,  options.selFirstRow, options.autoZoom};
  if (key == 1) return CString::Formatted(u"%d", values[1]);
  return CString(values[key] ? u"1" : u"0");
}

BOOL CCustomizeSearchPGDlg::Checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

BOOL CCustomizeSearchPGDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  CheckDlgButton(kRemDlgPlace, m_options.remDlgPlace ? BST_CHECKED : BST_UNCHECKED);
  if (auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList))) {
    // The numbers are added only to an empty list, so entries the list already has aren't doubled.
    if (zoom->GetCount() == 0) {
      for (long level = 1; level <= 5; ++level) zoom->AddString(CString::Formatted(u"%ld", level));
    }
    const CString max = CNLSResourceLoader::LoadLocalizedString(kMaxText);
    zoom->AddString(max);
    const CString wanted =
        m_options.zoomLevel == kMaxZoomLevel ? max : CString::Formatted(u"%d", m_options.zoomLevel);
    // The search from -1 covers the whole list. A level the list lacks finds nothing, and the box
    // then shows no selection.
    zoom->SetCurSel(zoom->FindStringExact(-1, wanted));
  }
  CheckDlgButton(kWithCoords, m_options.withCoords ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kWithOpcItemId, m_options.withOpcItemId ? BST_CHECKED : BST_UNCHECKED);
  if (m_options.autoSelRow) CheckDlgButton(kAutoSelRow, BST_CHECKED);
  CheckDlgButton(kFirst, m_options.selFirstRow ? BST_CHECKED : BST_UNCHECKED);
  // Set as the opposite of the box above, so exactly one of the two choices starts out checked.
  CheckDlgButton(kLast, m_options.selFirstRow ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(kAutoZoom, m_options.autoZoom ? BST_CHECKED : BST_UNCHECKED);
  // Must follow the checks above, because it reads the state of the automatic selection box.
  EnableRowChoices();
  return TRUE;
}

void CCustomizeSearchPGDlg::EnableRowChoices() {
  const BOOL enable = Checked(kAutoSelRow);
  // Only the enabled state changes; the checks stay, so turning the selection off and on again
  // brings back the earlier choice.
  for (const int id : {kFirst, kLast, kAutoZoom}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable);
  }
}

void CCustomizeSearchPGDlg::OnAutoSelRow() { EnableRowChoices(); }

void CCustomizeSearchPGDlg::OnOK() {
  Options& o = m_options;
  o.remDlgPlace = Checked(kRemDlgPlace);
  if (auto* zoom = static_cast<CComboBox*>(GetDlgItem(kZoomList))) {
    CString shown;
    const int selected = zoom->GetCurSel();
    if (selected >= 0) zoom->GetLBText(selected, shown);
    // The maximum is recognised by the same localized text that OnInitDialog added, and becomes
    // 101; an entry such as "4" is read as its number.
    o.zoomLevel = shown == CNLSResourceLoader::LoadLocalizedString(kMaxText) ? kMaxZoomLevel : _wtoi(shown);
  }
  o.withCoords = Checked(kWithCoords);
  o.withOpcItemId = Checked(kWithOpcItemId);
  o.autoSelRow = Checked(kAutoSelRow);
  o.selFirstRow = GetDlgItem(kFirst) ? Checked(kFirst) : 0;
  // Read even while disabled, so the choice is kept when automatic selection is off.
  o.autoZoom = Checked(kAutoZoom);
  CFontModifierDialog::OnOK();
}
