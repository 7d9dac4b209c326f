#pragma once
// CResetIcons: the modal icons reset confirmation (template 258). The question names a colour quality
// change when the caller says so; "Keep user modifications" starts checked and its state is the answer
// after OK. UI thread only.

#include "foundation/FontModifierDialog.h"

class CResetIcons : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 258;

  explicit CResetIcons(CWnd* parent = nullptr);

  // Input, set before DoModal.
  BOOL m_bColorQualityChanged = FALSE;
  // Output, valid after IDOK.
  BOOL m_bKeepUserModifications = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;
};
