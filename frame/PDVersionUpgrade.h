#pragma once
// CPDVersionUpgrade: the modal display-version upgrade notice (template 289): a caption and a message the
// caller gives, and a "Don't show this message again" check box whose state is the answer after OK.
// UI thread only.

#include "foundation/FontModifierDialog.h"

class CPDVersionUpgrade : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 289;

  explicit CPDVersionUpgrade(CWnd* parent = nullptr);

  // Inputs, set before DoModal.
  CString m_sCaption;
  CString m_sMessage;
  // Output, valid after IDOK.
  BOOL m_bDontShowAgain = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // What the application's RunPDVersionUpgradeDialog does: runs the notice modally in its own font; TRUE
  // when it closed with OK, `dontShowAgain` then holds the check box state (else it is left alone).
  static BOOL RunNotice(CWnd* parent, const CString& caption, const CString& message, BOOL& dontShowAgain);
};
