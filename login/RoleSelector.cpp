/*
 * Binds the role box, fills it from the caller's list, and copies the picked text out before the
 * dialog ends.
 */
#include "login/RoleSelector.h"

#include "foundation/DialogLocalizer.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {{0, 64040}, {IDOK, 64041}};

}  // namespace

CRoleSelector::CRoleSelector(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CRoleSelector::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kRoleBox, m_roleBox);
}

BOOL CRoleSelector::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_roleBox; the box cannot be filled before
  // it.
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // The box sorts its entries, so a position in it is no index into m_roles.
  for (const CString& role : m_roles) m_roleBox.AddString(role);
  // The whole name, any letter case; no match leaves nothing selected.
  m_roleBox.SetCurSel(m_roleBox.FindStringExact(-1, m_preselectedRole));
  SetComboDroppedWidth(&m_roleBox);
  return TRUE;
}

void CRoleSelector::OnOK() {
  // Copied now because the box's window is gone once DoModal returns.
  m_roleBox.GetWindowText(m_chosenRole);
  EndDialog(IDOK);
}
