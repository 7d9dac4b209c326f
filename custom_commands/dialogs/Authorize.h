#pragma once
// CAuthorize: the modal Authorize dialog (template 189): the authorization group and level of one bar item.
// The caller fills the inputs, runs DoModal and reads the chosen group and level after IDOK; 3 means the
// user asked to remove the item's own definition. In view-only mode only Cancel is enabled and nothing is
// chosen. OK without a level keeps the dialog open with a message. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "platform/ui/ComboBox.h"

#include <vector>

class CAuthorize : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 189;
  // DoModal's answer for Remove.
  static constexpr INT_PTR kRemove = 3;
  static constexpr int kGroupBox = 1012;
  static constexpr int kLevelBox = 1013;
  static constexpr int kRemoveButton = 3;

  explicit CAuthorize(CWnd* parent = nullptr);

  // Inputs, set before DoModal. The current level is a level text ("0 - View" ...) or empty for none; an
  // empty group selects "GENERAL".
  CString m_currentGroup;
  CString m_currentLevel;
  std::vector<CString> m_groups;
  BOOL m_viewOnly = FALSE;
  // The item has a definition of its own, which Remove may take away.
  BOOL m_ownDefinition = FALSE;
  // Outputs, valid after IDOK.
  CString m_chosenGroup;
  CString m_chosenLevel;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;

 protected:
  void OnRemove();
  void OnGroupDropDown();
  void OnLevelDropDown();

  DECLARE_MESSAGE_MAP()

 private:
  CComboBox m_groupBox;
  CComboBox m_levelBox;
};
