// CMainFrame: the area-of-responsibility requests that the messaging session hands to the main window. One
// request dialog at a time; requests that arrive meanwhile stay pending and come back after it.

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

LRESULT CMainFrame::OnAorRequestMsg(WPARAM, LPARAM lParam) {
  std::unique_ptr<AorRequestNotice> notice(reinterpret_cast<AorRequestNotice*>(lParam));
  // With a dialog open the request stays pending and is posted again when that dialog closes.
  if (!notice || m_pAorHandlingDlg) return 1;
  CAorHandlingDlg dialog(this, static_cast<std::uint32_t>(notice->requestType), notice->areaName,
                         notice->senderUserName, notice->guid);
  m_pAorHandlingDlg = &dialog;
  const INT_PTR result = dialog.DoModal();
  m_pAorHandlingDlg = nullptr;
  const std::int32_t status =
      result == IDOK ? CAorHandler::kAccepted : (result == IDCANCEL ? CAorHandler::kRejected : CAorHandler::kNoAnswer);
  CAorHandler* handler = AorHandlerOf(App());
  if (!handler) return 1;
  if (notice->requestType == 3 || notice->requestType == 4) {
    handler->CancelRequest(notice->guid);
  } else if (status != CAorHandler::kNoAnswer && !handler->Reply(status, notice->guid) &&
             handler->GetMessagingSession().FindPendingRequest(notice->guid)) {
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
  if (m_pAorHandlingDlg && notice) {
    if (!m_pAorHandlingDlg->GetSafeHwnd()) {
      m_pAorHandlingDlg = nullptr;
    } else if (m_pAorHandlingDlg->GetGuid().CompareNoCase(notice->guid) == 0) {
      // Decided elsewhere: the dialog ends without an answer.
      m_pAorHandlingDlg->EndDialog(CAorHandlingDlg::kDecidedElsewhere);
    }
  }
  if (CAorHandler* handler = AorHandlerOf(App())) handler->PostNextPendingRequest();
  return 1;
}
