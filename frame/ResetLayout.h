#pragma once
// CResetLayout: the modal layout reset confirmation (template 168). With a saved layout file the user
// chooses between it and the installation layout; without one only the installation layout can be chosen.
// UI thread only.

#include "foundation/FontModifierDialog.h"

class CResetLayout : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 168;

  explicit CResetLayout(CWnd* parent = nullptr);

  // Input, set before DoModal: the saved layout file, empty when there is none.
  CString m_sSavedLayoutFile;
  // Output, valid after IDOK: TRUE for the saved layout file.
  BOOL m_bResetToSavedLayout = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnSavedLayout();
  void OnInstallationLayout();

  DECLARE_MESSAGE_MAP()
};
