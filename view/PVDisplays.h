#pragma once
// CPVDisplays: the modal "Select Process Display" dialog (template 290). The caller fills the display names
// (the list sorts them), runs it, and after IDOK reads the chosen name. The first entry is preselected; OK
// is enabled only while the selected entry is not empty; a double click is OK. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/ListBox.h"

#include <vector>

class CPVDisplays : public CFontModifierDialog {
  DECLARE_DYNAMIC(CPVDisplays)

 public:
  static constexpr UINT IDD = 290;

  explicit CPVDisplays(CWnd* parent = nullptr);
  ~CPVDisplays() override;

  // Input: the names to offer.
  std::vector<CString> m_displayNames;
  // Output: the chosen name; empty until OK.
  CString m_sChosenName;

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnSelChange();
  void OnDblClk();

  DECLARE_MESSAGE_MAP()

 private:
  CString SelectedText() const;
  void EnableOk(BOOL enable);

  CListBox m_list;
};
