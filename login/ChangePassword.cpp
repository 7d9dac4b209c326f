/*
 * Fills the dialog's boxes, reads them back when the user confirms and hands the old and new
 * password to the caller through members. OnInitDialog picks the box that gets the focus. OnOK
 * compares the boxes and either shows a message and stays open or stores the result and ends the
 * dialog, and OnDestroy wipes the boxes on the way out. OnOK empties its local password strings on
 * each of its paths.
 */
#include "login/ChangePassword.h"

#include "foundation/DialogLocalizer.h"
#include "login/DialogHelp.h"
#include "platform/trace/Trace.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {{0, 64045},    {1212, 64046}, {1213, 64047}, {1214, 64048},
                                         {1215, 64049}, {IDOK, 64050}, {IDCANCEL, 64051}, {3, 64052}};

}  // namespace

BEGIN_MESSAGE_MAP(CChangePassword, CFontModifierDialog)
  ON_BN_CLICKED(CChangePassword::kHelpButton, &CChangePassword::OnHelp)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CChangePassword::CChangePassword(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CChangePassword::~CChangePassword() { WipePasswords(); }

void CChangePassword::WipePasswords() {
  m_currentPassword.SecureEmpty();
  m_oldPassword.SecureEmpty();
  m_newPassword.SecureEmpty();
}

BOOL CChangePassword::IsOldPasswordGiven() const { return m_mode == u"EMERGENCY_LOGIN" || m_mode == u"RESET"; }

BOOL CChangePassword::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (CWnd* user = GetDlgItem(kUserNameBox)) {
    user->EnableWindow(FALSE);
    user->SetWindowText(m_userName);
  }
  CWnd* old = GetDlgItem(kOldPasswordBox);
  if (IsOldPasswordGiven() && old) {
    old->EnableWindow(FALSE);
    old->SetWindowText(m_currentPassword);
    if (CWnd* next = GetDlgItem(kNewPasswordBox)) next->SetFocus();
    // FALSE tells the dialog manager that the focus was set here; TRUE would let it move the focus
    // to its default control.
    return FALSE;
  }
  if (old) old->SetFocus();
  return FALSE;
}

CString CChangePassword::BoxText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

void CChangePassword::OnOK() {
  CString newPassword = BoxText(kNewPasswordBox);
  CString confirmation = BoxText(kConfirmBox);
  const BOOL match = newPassword == confirmation;
  confirmation.SecureEmpty();
  if (!match) {
    newPassword.SecureEmpty();
    DoMessageBoxId(kMismatchText, MB_ICONERROR);
    return;
  }
  CString oldPassword = BoxText(kOldPasswordBox);
  // Only a reset password must be replaced by a different one; the base system's policy judges the rest.
  if (m_mode == u"RESET" && oldPassword == newPassword) {
    oldPassword.SecureEmpty();
    newPassword.SecureEmpty();
    DoMessageBoxId(kSameAsOldText, MB_ICONERROR);
    return;
  }
  // A result left from an earlier run is wiped first, as plain assignment does not promise to
  // overwrite the old characters.
  m_oldPassword.SecureEmpty();
  m_newPassword.SecureEmpty();
  m_oldPassword = oldPassword;
  m_newPassword = newPassword;
  oldPassword.SecureEmpty();
  newPassword.SecureEmpty();
  EndDialog(IDOK);
}

void CChangePassword::OnHelp() { OnDialogHelp(); }

void CChangePassword::WipeBoxes() {
  for (int id : {kOldPasswordBox, kNewPasswordBox, kConfirmBox}) {
    // A missing control, or one that is not a CEdit, gives null and is skipped.
    if (auto* box = dynamic_cast<CEdit*>(GetDlgItem(id))) box->SecureClear();
  }
}

void CChangePassword::OnDestroy() {
  // Runs before the base class handler, while the child boxes can still be reached.
  WipeBoxes();
  CFontModifierDialog::OnDestroy();
}
