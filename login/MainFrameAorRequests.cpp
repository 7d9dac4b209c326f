// CMainFrame: the area-of-responsibility requests that the messaging session hands to the main window. One
// request dialog at a time, modeless: the window stays usable while requests wait. Requests that arrive
// meanwhile stay pending, are counted in the dialog and follow it, oldest first.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "login/AorHandler.h"
#include "login/AorMessage.h"
#include "login/AorHandlingDlg.h"
#include "login/LoginHandler.h"

#include <memory>

namespace {

constexpr UINT kReplyNotSentText = 64300;

CAorHandler* AorHandlerOf(CCorvaneApp* app) {
  return app ? dynamic_cast<CLoginHandler*>(app->m_loginHandler) : nullptr;
}

}  // namespace

void CMainFrame::AorDlgDeleter::operator()(CAorHandlingDlg* dialog) const { delete dialog; }

void CMainFrame::DestroyAorRequestDialog() { m_pAorHandlingDlg.reset(); }

void CMainFrame::ShowWaitingAorRequests() {
  if (!m_pAorHandlingDlg || !m_pAorHandlingDlg->GetSafeHwnd()) return;
  CAorHandler* handler = AorHandlerOf(App());
  m_pAorHandlingDlg->SetWaitingCount(handler ? handler->WaitingBesides(m_pAorHandlingDlg->GetGuid()) : 0);
}

LRESULT CMainFrame::OnAorRequestMsg(WPARAM, LPARAM lParam) {
  std::unique_ptr<AorRequestNotice> notice(reinterpret_cast<AorRequestNotice*>(lParam));
  if (!notice) return 1;
  // With a dialog open the request stays pending and follows when that dialog ends.
  if (m_pAorHandlingDlg) {
    ShowWaitingAorRequests();
    return 1;
  }
  // The oldest waiting request comes first, whichever notice arrived; none when all were decided meanwhile.
  if (CAorHandler* handler = AorHandlerOf(App())) {
    notice = handler->OldestPendingNotice();
    if (!notice) return 1;
  }
  std::unique_ptr<CAorHandlingDlg, AorDlgDeleter> dialog(new CAorHandlingDlg(
      this, static_cast<std::uint32_t>(notice->requestType), notice->areaName, notice->senderUserName, notice->guid));
  if (!dialog->Create(CAorHandlingDlg::IDD, this)) return 1;
  m_pAorHandlingDlg = std::move(dialog);
  ShowWaitingAorRequests();
  m_pAorHandlingDlg->CenterWindow();
  m_pAorHandlingDlg->ShowWindow(SW_SHOW);
  m_pAorHandlingDlg->SetForegroundWindow();
  return 1;
}

LRESULT CMainFrame::OnAorRequestAnsweredMsg(WPARAM, LPARAM) {
  // The dialog posts its end once; a dialog closed meanwhile (decided elsewhere) or a newer one still open
  // leaves nothing to do.
  if (!m_pAorHandlingDlg || m_pAorHandlingDlg->GetResult() == 0) return 1;
  const int result = m_pAorHandlingDlg->GetResult();
  const std::int32_t requestType = static_cast<std::int32_t>(m_pAorHandlingDlg->GetRequestType());
  const CString guid = m_pAorHandlingDlg->GetGuid();
  m_pAorHandlingDlg.reset();
  CAorHandler* handler = AorHandlerOf(App());
  if (!handler) return 1;
  const std::int32_t status = result == IDOK ? CAorHandler::kAccepted : CAorHandler::kRejected;
  if (requestType == 3 || requestType == 4) {
    handler->CancelRequest(guid);
  } else if (!handler->Reply(status, guid) && handler->GetMessagingSession().FindPendingRequest(guid)) {
    // The answer did not go out: the request stays pending and is shown again after the next request or
    // result, not at once over the message.
    DoMessageBoxId(kReplyNotSentText, MB_ICONERROR);
    return 1;
  }
  handler->PostNextPendingRequest();
  return 1;
}

LRESULT CMainFrame::OnAorRequestCancelMsg(WPARAM, LPARAM lParam) {
  std::unique_ptr<AorRequestNotice> notice(reinterpret_cast<AorRequestNotice*>(lParam));
  // Decided elsewhere: the dialog closes without an answer, unless the user has answered it already.
  if (m_pAorHandlingDlg && notice && m_pAorHandlingDlg->GetResult() == 0 &&
      m_pAorHandlingDlg->GetGuid().CompareNoCase(notice->guid) == 0) {
    m_pAorHandlingDlg.reset();
  }
  if (CAorHandler* handler = AorHandlerOf(App())) handler->PostNextPendingRequest();
  return 1;
}
