/*
 * Fills a list box with the caller's language codes when the dialog opens and copies the selected
 * line into a public member on OK, which the caller reads after the modal run.
 */
#include "layout/SelectLangDlg.h"

#include "foundation/DialogLocalizer.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {
    {0, 63250}, {1190, 63251}, {IDOK, 63252}, {IDCANCEL, 63253}};

}  // namespace

CSelectLangDlg::CSelectLangDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

CSelectLangDlg::~CSelectLangDlg() = default;

void CSelectLangDlg::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kLanguageList, m_languageList);
}

BOOL CSelectLangDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  // Cleared on each opening, so that OK without a selected line cannot return the choice of an
  // earlier run.
  m_chosenLanguage.Empty();
  for (const CString& code : m_offeredLanguages) m_languageList.AddString(code);
  SetListBoxHorizontalExtent(&m_languageList);
  return TRUE;
}

void CSelectLangDlg::OnOK() {
  const int selected = m_languageList.GetCurSel();
  if (selected >= 0) m_languageList.GetText(selected, m_chosenLanguage);
  CFontModifierDialog::OnOK();
}
