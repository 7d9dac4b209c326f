#pragma once
// CRoleSelector: the modal role choice (template 296) for a user who holds several roles. The roles are
// listed sorted; the preselected one (any letter case) is selected when the dialog opens. "Continue" gives
// the role box's text back; closing the window or Escape chooses nothing. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "platform/ui/ComboBox.h"

#include <vector>

class CRoleSelector : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 296;
  static constexpr int kRoleBox = 1012;

  explicit CRoleSelector(CWnd* parent = nullptr);

  // Set by the caller before DoModal: the roles in the base system's order and the role to select.
  std::vector<CString> m_roles;
  CString m_preselectedRole;
  // The chosen role, valid after IDOK (empty when none was selected).
  CString m_chosenRole;

  CComboBox m_roleBox;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* dx) override;
};
