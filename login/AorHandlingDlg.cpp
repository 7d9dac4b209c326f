/*
 * Fills the request dialog and reports how it ended. The request type picks the texts and decides
 * whether the OK button is shown, and names and guid pass through VisibleText before they reach a
 * field. Both buttons lead to End, which records the result once, ends the dialog and posts to the
 * parent. That message carries no result itself, so the parent has to ask GetResult.
 */
#include "login/AorHandlingDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

namespace {

constexpr UINT kOkText = 61998;
constexpr UINT kWaitingText = 64301;

bool IsHidden(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
      return true;
    default:
      return false;
  }
}

}  // namespace

CAorHandlingDlg::CAorHandlingDlg(CWnd* parent, std::uint32_t requestType, const CString& areaName,
                                 const CString& senderUserName, const CString& guid)
    : CFontModifierDialog(IDD, 0, parent),
      m_requestType(requestType),
      m_areaName(areaName),
      m_senderUserName(senderUserName),
      m_guid(guid) {}

CAorHandlingDlg::~CAorHandlingDlg() {
  // A dialog dropped while its window still exists takes the window with it.
  if (GetSafeHwnd()) DestroyWindow();
}

CString CAorHandlingDlg::VisibleText(const CString& text) {
  QString shown;
  // Whole code points are classified, so a hidden character outside the basic plane is recognised
  // instead of being seen as two surrogates.
  for (const uint code : QStringView(text.qstr()).toUcs4()) {
    const char32_t c = code;
    if (IsHidden(c)) {
      // The code is padded to at least four hex digits: a line feed (10) shows as U+000A in the
      // brackets.
      shown += QStringLiteral("<U+%1>").arg(code, 4, 16, QLatin1Char('0')).toUpper();
    } else {
      shown += QString::fromUcs4(&c, 1);
    }
  }
  return CString(shown);
}

void CAorHandlingDlg::LocalizeDialogItems() {
  const CDialogLocalizer::Text common[] = {{IDOK, 10}, {IDCANCEL, 11}, {kAreaLabel, 12}};
  CDialogLocalizer::Apply(*this, IDD, common);
  // Caption, question and the sender's label, by request type.
  struct ByType {
    UINT caption, message, sender;
  };
  static const ByType kByType[] = {{9, 15, 13}, {9, 16, 13}, {14, 17, 20}, {14, 18, 19}};
  // Types count from 1 and the table from 0: type 3 takes row 2, which gives caption 14, message
  // 17 and sender label 20. Any other type would index outside the table.
  if (m_requestType < 1 || m_requestType > 4) return;
  const ByType& texts = kByType[m_requestType - 1];
  const CDialogLocalizer::Text typed[] = {{0, texts.caption}, {kMessageField, texts.message}, {kSenderLabel, texts.sender}};
  CDialogLocalizer::Apply(*this, IDD, typed);
}

BOOL CAorHandlingDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  LocalizeDialogItems();
  SetDlgItemText(kAreaField, VisibleText(m_areaName));
  SetDlgItemText(kSenderField, VisibleText(m_senderUserName));
  SetDlgItemText(kGuidField, VisibleText(m_guid));
  // Zero leaves the field empty until a caller sets a count.
  SetWaitingCount(0);
  if (m_requestType == 3 || m_requestType == 4) {
    // A notice has one button, which closes it without an answer.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    SetDlgItemText(IDCANCEL, CNLSResourceLoader::LoadLocalizedString(kOkText));
  }
  return TRUE;
}

void CAorHandlingDlg::SetWaitingCount(std::size_t count) {
  CString text;
  if (count > 0) text.Format(CNLSResourceLoader::LoadLocalizedString(kWaitingText), static_cast<int>(count));
  SetDlgItemText(kWaitingField, text);
}

void CAorHandlingDlg::OnOK() { End(IDOK); }

void CAorHandlingDlg::OnCancel() { End(IDCANCEL); }

void CAorHandlingDlg::End(int result) {
  if (m_result != 0) return;  // a second click before the parent took the first
  // Set before the post, so the result is there when the parent handles the message.
  m_result = result;
  EndDialog(result);
  if (m_pParentWnd && m_pParentWnd->GetSafeHwnd()) {
    ::PostMessage(m_pParentWnd->GetSafeHwnd(), wm::kAorRequestAnswered, 0, 0);
  }
}
