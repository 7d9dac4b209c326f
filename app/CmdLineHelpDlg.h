#pragma once
// CCmdLineHelpDlg: the text dialog (template 242) that shows the command-line usage and, with a caption of
// its own, the run-time information. Line feeds of the text show as line breaks; Ctrl+A selects and Ctrl+C
// copies the text. UI thread only.

#include "foundation/FontModifierDialog.h"

class CCmdLineHelpDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 242;

  explicit CCmdLineHelpDlg(CWnd* parent = nullptr);

  // The caption (empty: "Skylet - Command Line Help" in the current language) and the text.
  void SetTexts(const CString& caption, const CString& text);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CString m_caption;
  CString m_text;
};
