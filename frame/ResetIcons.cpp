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
  CheckDlgButton(kKeep, m_bColorQualityChanged ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CResetIcons::OnOK() {
  m_bKeepUserModifications = IsDlgButtonChecked(kKeep) == BST_CHECKED;
  CFontModifierDialog::OnOK();
}
