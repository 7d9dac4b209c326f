/*
 * Shows two dependent link options as check boxes and, on OK, writes the choice to separate
 * members, so the given values remain for the caller to compare.
 */
#include "view/CustomizeNoteMarkerDlg.h"

#include "foundation/DialogLocalizer.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {{0, 63190},
                                         {CCustomizeNoteMarkerDlg::kEnableLinks, 63191},
                                         {CCustomizeNoteMarkerDlg::kEnableManipulate, 63192},
                                         {IDOK, 63193},
                                         {IDCANCEL, 63194}};

}  // namespace

BEGIN_MESSAGE_MAP(CCustomizeNoteMarkerDlg, CFontModifierDialog)
  ON_BN_CLICKED(CCustomizeNoteMarkerDlg::kEnableLinks, &CCustomizeNoteMarkerDlg::OnEnableLinks)
END_MESSAGE_MAP()

CCustomizeNoteMarkerDlg::CCustomizeNoteMarkerDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

BOOL CCustomizeNoteMarkerDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  CheckDlgButton(kEnableLinks, m_linksEnabled ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kEnableManipulate, m_linksManipulate ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CCustomizeNoteMarkerDlg::OnEnableLinks() {
  CWnd* manipulate = GetDlgItem(kEnableManipulate);
  if (!manipulate) return;
  if (IsDlgButtonChecked(kEnableLinks) == BST_CHECKED) {
    manipulate->EnableWindow(TRUE);
    return;
  }
  // Cleared before it is disabled: OnOK reads the box whether or not it is enabled, so a check
  // left behind would still be taken as chosen.
  CheckDlgButton(kEnableManipulate, BST_UNCHECKED);
  manipulate->EnableWindow(FALSE);
}

// Takes both boxes before handing on to the base class; on Cancel the chosen members keep their
// earlier values.
void CCustomizeNoteMarkerDlg::OnOK() {
  m_chosenLinksEnabled = IsDlgButtonChecked(kEnableLinks) == BST_CHECKED ? 1 : 0;
  m_chosenLinksManipulate = IsDlgButtonChecked(kEnableManipulate) == BST_CHECKED ? 1 : 0;
  CFontModifierDialog::OnOK();
}
