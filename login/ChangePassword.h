#pragma once
// CChangePassword: the modal password change dialog (template 297). It collects the old password, a new one
// and its confirmation and checks only that the two new ones match and, when the password was reset, that
// the new one differs from the old; the change itself and the password policy are the caller's.
//
// In "EMERGENCY_LOGIN" and "RESET" mode the old password is the login's: it is shown masked in a disabled
// box that cannot be edited or copied from. The passwords live in the boxes and in the three members only:
// the boxes are wiped when the dialog ends, the members when the caller calls WipePasswords (and at
// destruction). UI thread only.

#include "foundation/FontModifierDialog.h"
#include "foundation/HookedMessageBox.h"
#include "platform/ui/Edit.h"

class CChangePassword : public CFontModifierDialog, public CHookedMessageBox {
 public:
  static constexpr UINT IDD = 297;
  static constexpr int kUserNameBox = 1023;
  static constexpr int kOldPasswordBox = 1024;
  static constexpr int kNewPasswordBox = 1025;
  static constexpr int kConfirmBox = 1026;
  static constexpr int kHelpButton = 3;
  static constexpr UINT kMismatchText = 64070;
  static constexpr UINT kSameAsOldText = 64073;

  explicit CChangePassword(CWnd* parent = nullptr);
  ~CChangePassword() override;

  // Set by the caller before DoModal: why the change is asked for ("EMERGENCY_LOGIN", "RESET",
  // "POLICY_REQ" or empty), the session user and the password used at login.
  CString m_mode;
  CString m_userName;
  CString m_currentPassword;
  // The old and the new password, valid after IDOK.
  CString m_oldPassword;
  CString m_newPassword;

  // Overwrites the three password members.
  void WipePasswords();

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnHelp();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The login's password is shown instead of asked for.
  BOOL IsOldPasswordGiven() const;
  CString BoxText(int id) const;
  void WipeBoxes();
};
