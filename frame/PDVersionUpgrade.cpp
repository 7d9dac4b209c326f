/*
 * Shows a modal notice with the caller's caption and message; RunNotice passes the checkbox state
 * back only when the user confirms with OK.
 */
#include "frame/PDVersionUpgrade.h"

#include "foundation/DialogLocalizer.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {{0, 63280}, {1159, 63281}, {1, 63282}};

constexpr int kMessage = 1210;
constexpr int kDontShowAgain = 1159;

}  // namespace

CPDVersionUpgrade::CPDVersionUpgrade(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

BOOL CPDVersionUpgrade::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  SetWindowText(m_sCaption);
  SetDlgItemText(kMessage, m_sMessage);
  return TRUE;
}

void CPDVersionUpgrade::OnOK() {
  // Read before the base call ends the dialog: once DoModal returns, the checkbox window is gone.
  m_bDontShowAgain = IsDlgButtonChecked(kDontShowAgain) == BST_CHECKED;
  CFontModifierDialog::OnOK();
}

BOOL CPDVersionUpgrade::RunNotice(CWnd* parent, const CString& caption, const CString& message,
                                  BOOL& dontShowAgain) {
  CPDVersionUpgrade dialog(parent);
  dialog.m_sCaption = caption;
  dialog.m_sMessage = message;
  // On any other result dontShowAgain keeps the caller's value, even if the box was ticked.
  if (dialog.DoModal() != IDOK) return FALSE;
  dontShowAgain = dialog.m_bDontShowAgain;
  return TRUE;
}
