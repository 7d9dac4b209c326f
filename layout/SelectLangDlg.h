#pragma once
// CSelectLangDlg: the modal "Select Language" dialog (template 218). The caller fills the offered languages
// (m_offeredLanguages, shown in that order), runs it and, after IDOK, reads the chosen language
// (m_chosenLanguage, empty when no line was selected). User-interface thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/ListBox.h"

#include <vector>

class CSelectLangDlg : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 218;
  static constexpr int kLanguageList = 1081;

  explicit CSelectLangDlg(CWnd* parent = nullptr);
  ~CSelectLangDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

  std::vector<CString> m_offeredLanguages;
  CString m_chosenLanguage;
  CListBox m_languageList;
};
