#include "frame/ResetIcons.h"

#include "foundation/DialogLocalizer.h"

namespace {

constexpr int kQuestion = 1196;
constexpr int kKeep = 1153;

}  // namespace

CResetIcons::CResetIcons(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

BOOL CResetIcons::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  const CDialogLocalizer::Text texts[] = {
      {0, 63320}, {kQuestion, m_bColorQualityChanged ? 62275u : 62276u}, {kKeep, 63321}, {1, 63322}, {2, 63323}};
  CDialogLocalizer::Apply(*this, IDD, texts);
  // OK resets every icon the user did not choose; unchecking is what throws the user's own icons away.
  CheckDlgButton(kKeep, BST_CHECKED);
  return TRUE;
}

void CResetIcons::OnOK() {
  m_bKeepUserModifications = IsDlgButtonChecked(kKeep) == BST_CHECKED;
  CFontModifierDialog::OnOK();
}
