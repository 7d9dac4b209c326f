/*
 * Sets up the layout reset question, preselects one of its two choices and hands the answer back
 * on OK. OnInitDialog derives the starting choice from whether a saved file name was given, the
 * click handlers keep the two choices exclusive, and OnOK stores the result for the caller.
 */
#include "frame/ResetLayout.h"

#include "foundation/DialogLocalizer.h"

namespace {

constexpr int kSaved = 1062;
constexpr int kInstallation = 1063;

const CDialogLocalizer::Text kTexts[] = {{0, 63310},           {1196, 63311}, {kSaved, 63312},
                                         {kInstallation, 63313}, {1, 63314},    {2, 63315}};

}  // namespace

BEGIN_MESSAGE_MAP(CResetLayout, CFontModifierDialog)
  ON_BN_CLICKED(kSaved, &CResetLayout::OnSavedLayout)
  ON_BN_CLICKED(kInstallation, &CResetLayout::OnInstallationLayout)
END_MESSAGE_MAP()

CResetLayout::CResetLayout(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

BOOL CResetLayout::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  const BOOL saved = !m_sSavedLayoutFile.IsEmpty();
  if (CWnd* radio = GetDlgItem(kSaved)) radio->EnableWindow(saved);
  CheckDlgButton(kSaved, saved ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kInstallation, saved ? BST_UNCHECKED : BST_CHECKED);
  return TRUE;
}

// Unchecks the other choice by hand; with its counterpart below this keeps both from being checked
// at once.
void CResetLayout::OnSavedLayout() { CheckDlgButton(kInstallation, BST_UNCHECKED); }

void CResetLayout::OnInstallationLayout() { CheckDlgButton(kSaved, BST_UNCHECKED); }

void CResetLayout::OnOK() {
  // Read before the base call, which ends the dialog.
  m_bResetToSavedLayout = IsDlgButtonChecked(kSaved) == BST_CHECKED;
  CFontModifierDialog::OnOK();
}
