/*
 * Runs a modeless notice whose buttons hand their work to the main frame. OK and Cancel both go
 * through Dismiss, which posts a message to the frame and then ends the dialog. The delay buttons
 * only call the frame and do not end the dialog themselves.
 */
#include "frame/NotifyMsgDlg2.h"

#include "foundation/DialogLocalizer.h"
#include "frame/MainFrame.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {
    {0, 63110}, {CNotifyMsgDlg2::kOneHourButton, 63111}, {CNotifyMsgDlg2::kEightHoursButton, 63112},
    {IDCANCEL, 63113}, {CNotifyMsgDlg2::kHelpButton, 63114}};

}  // namespace

BEGIN_MESSAGE_MAP(CNotifyMsgDlg2, CFontModifierDialog)
  ON_BN_CLICKED(CNotifyMsgDlg2::kOneHourButton, &CNotifyMsgDlg2::OnOneHour)
  ON_BN_CLICKED(CNotifyMsgDlg2::kEightHoursButton, &CNotifyMsgDlg2::OnEightHours)
  ON_BN_CLICKED(CNotifyMsgDlg2::kHelpButton, &CNotifyMsgDlg2::OnHelp)
END_MESSAGE_MAP()

CNotifyMsgDlg2::CNotifyMsgDlg2(CMainFrame* frame) : CFontModifierDialog(IDD, 0, frame), m_frame(frame) {}

CNotifyMsgDlg2::~CNotifyMsgDlg2() {
  // EndDialog only hides a modeless dialog, so the window still exists after a dismissal and has
  // to be destroyed here.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CNotifyMsgDlg2::CreateNotice() { return Create(IDD, m_frame); }

BOOL CNotifyMsgDlg2::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  return TRUE;
}

void CNotifyMsgDlg2::OnOK() { Dismiss(IDOK); }

void CNotifyMsgDlg2::OnCancel() { Dismiss(IDCANCEL); }

// The message is posted, not sent, so this call does not wait for the frame's handler; without a
// frame window the dialog still ends.
void CNotifyMsgDlg2::Dismiss(int result) {
  // The frame remembers when the user last saw the notice, so that it is not raised again in that minute.
  if (m_frame && m_frame->GetSafeHwnd()) {
    ::PostMessage(m_frame->GetSafeHwnd(), CMainFrame::kAutoLogoutNoticeClosedMsg, 0, 0);
  }
  EndDialog(result);
}

void CNotifyMsgDlg2::OnOneHour() {
  TRACE(u"CNotifyMsgDlg2::OnOneHour()\n");
  if (m_frame) m_frame->DelayAutoLogoutFunctionality(1);
}

void CNotifyMsgDlg2::OnEightHours() {
  TRACE(u"CNotifyMsgDlg2::OnEightHours()\n");
  if (m_frame) m_frame->DelayAutoLogoutFunctionality(8);
}

void CNotifyMsgDlg2::OnHelp() {
  if (m_frame) m_frame->GetCommonUtils().ShowDocumentation(CString());
}
