#include "login/AorHandlingDlg.h"

#include "foundation/DialogLocalizer.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/ui/WinApi.h"

namespace {

constexpr UINT kOkText = 61998;

}  // namespace

CAorHandlingDlg::CAorHandlingDlg(CWnd* parent, std::uint32_t requestType, const CString& areaName,
                                 const CString& senderUserName, const CString& guid)
    : CFontModifierDialog(IDD, 0, parent),
      m_requestType(requestType),
      m_areaName(areaName),
      m_senderUserName(senderUserName),
      m_guid(guid) {}

void CAorHandlingDlg::LocalizeDialogItems() {
  const CDialogLocalizer::Text common[] = {{IDOK, 10}, {IDCANCEL, 11}, {kAreaLabel, 12}};
  CDialogLocalizer::Apply(*this, IDD, common);
  // Caption, question and the sender's label, by request type.
  struct ByType {
    UINT caption, message, sender;
  };
  static const ByType kByType[] = {{9, 15, 13}, {9, 16, 13}, {14, 17, 20}, {14, 18, 19}};
  if (m_requestType < 1 || m_requestType > 4) return;
  const ByType& texts = kByType[m_requestType - 1];
  const CDialogLocalizer::Text typed[] = {{0, texts.caption}, {kMessageField, texts.message}, {kSenderLabel, texts.sender}};
  CDialogLocalizer::Apply(*this, IDD, typed);
}

BOOL CAorHandlingDlg::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  LocalizeDialogItems();
  SetDlgItemText(kAreaField, m_areaName);
  SetDlgItemText(kSenderField, m_senderUserName);
  SetDlgItemText(kGuidField, m_guid);
  if (m_requestType == 3 || m_requestType == 4) {
    // A notice has one button, which closes it without an answer.
    if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
    SetDlgItemText(IDCANCEL, CNLSResourceLoader::LoadLocalizedString(kOkText));
  }
  return TRUE;
}
