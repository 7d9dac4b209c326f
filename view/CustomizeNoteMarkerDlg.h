#pragma once
// CCustomizeNoteMarkerDlg: the customize note dialog (template 261): whether the note dialog offers links,
// and whether links may be added and removed. Clearing the first clears and disables the second. UI thread.

#include "foundation/FontModifierDialog.h"

class CCustomizeNoteMarkerDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 261;
  static constexpr int kEnableLinks = 1156;
  static constexpr int kEnableManipulate = 1157;

  explicit CCustomizeNoteMarkerDlg(CWnd* parent = nullptr);

  // Given.
  int m_linksEnabled = 0;
  int m_linksManipulate = 0;
  // Chosen (after OK).
  int m_chosenLinksEnabled = 0;
  int m_chosenLinksManipulate = 0;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnEnableLinks();
  DECLARE_MESSAGE_MAP()
};
