/*
 * Shows a caller's text in an edit control. SetTexts only stores caption and text, and
 * OnInitDialog copies them to the window, so SetTexts has to run before the dialog is created.
 */
#include "app/CmdLineHelpDlg.h"

#include "foundation/DialogLocalizer.h"

namespace {

constexpr UINT kTextEdit = 1023;
const CDialogLocalizer::Text kTexts[] = {{0, 63225}, {IDOK, 63226}};

}  // namespace

CCmdLineHelpDlg::CCmdLineHelpDlg(CWnd* parent) : CFontModifierDialog(IDD, 0, parent) {}

void CCmdLineHelpDlg::SetTexts(const CString& caption, const CString& text) {
  m_caption = caption;
  m_text = text;
}

BOOL CCmdLineHelpDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (!m_caption.IsEmpty()) SetWindowText(m_caption);
  CString text = m_text;
  // The edit control breaks lines only at CR LF.
  text.Replace(u"\n", u"\r\n");
  SetDlgItemText(kTextEdit, text);
  return TRUE;
}

BOOL CCmdLineHelpDlg::PreTranslateMessage(MSG* msg) {
  HandleEditShortcutKeys(msg, kTextEdit);
  return CFontModifierDialog::PreTranslateMessage(msg);
}
