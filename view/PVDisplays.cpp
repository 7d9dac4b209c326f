#include "view/PVDisplays.h"

#include "foundation/DialogLocalizer.h"

namespace {

constexpr int kList = 1161;

// Two passes, as the texts of both sets exist in the language libraries.
const CDialogLocalizer::Text kFirstPass[] = {{0, 63305}, {IDOK, 63306}, {IDCANCEL, 63307}};
const CDialogLocalizer::Text kSecondPass[] = {{0, 63055}, {IDOK, 63056}, {IDCANCEL, 63057}};

}  // namespace

// The dialog bases carry no class record of their own; the nearest one is the window's.
IMPLEMENT_DYNAMIC(CPVDisplays, CWnd)

BEGIN_MESSAGE_MAP(CPVDisplays, CFontModifierDialog)
  ON_LBN_SELCHANGE(kList, &CPVDisplays::OnSelChange)
  ON_LBN_DBLCLK(kList, &CPVDisplays::OnDblClk)
END_MESSAGE_MAP()

CPVDisplays::CPVDisplays(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CPVDisplays::~CPVDisplays() = default;

BOOL CPVDisplays::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kFirstPass);
  CDialogLocalizer::Apply(*this, IDD, kSecondPass);
  EnableOk(FALSE);
  if (!GetDlgItem(kList)) return TRUE;
  m_list.SubclassDlgItem(kList, this);
  for (const CString& name : m_displayNames) m_list.AddString(name);
  if (m_list.GetCount() > 0) {
    m_list.SetCurSel(0);
    EnableOk(!SelectedText().IsEmpty());
  }
  SetListBoxHorizontalExtent(&m_list);
  return TRUE;
}

CString CPVDisplays::SelectedText() const {
  CString text;
  if (!m_list.GetSafeHwnd()) return text;
  const int selected = m_list.GetCurSel();
  if (selected >= 0) m_list.GetText(selected, text);
  return text;
}

void CPVDisplays::EnableOk(BOOL enable) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable);
}

void CPVDisplays::OnSelChange() { EnableOk(!SelectedText().IsEmpty()); }

void CPVDisplays::OnDblClk() {
  if (!SelectedText().IsEmpty()) OnOK();
}

void CPVDisplays::OnOK() {
  // Enter reaches here too; with OK disabled there is nothing to choose.
  CWnd* ok = GetDlgItem(IDOK);
  if (ok && !ok->IsWindowEnabled()) return;
  m_sChosenName = SelectedText();
  CFontModifierDialog::OnOK();
}
