/*
 * Turns incoming area-of-responsibility messages into session state and window notices. OnMessage
 * changes the session's pending requests first and posts only if that change took effect, so a
 * duplicate request or a result for an unknown guid produces no notice. The guid text in a notice
 * is the key that Reply and CancelRequest take back later. PostNextPendingRequest builds a fresh
 * notice and erases nothing, so the request still waits for its answer.
 */
#include "login/AorHandler.h"

#include "login/AorMessage.h"

#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"

CAorHandler::CAorHandler() = default;

CAorHandler::~CAorHandler() {
  // The network thread may still call OnMessage until its client is gone.
  m_session.Stop();
}

std::unique_ptr<AorRequestNotice> CAorHandler::MakeNotice(const AorMessage& record) {
  auto notice = std::make_unique<AorRequestNotice>();
  notice->requestType = record.requestType;
  notice->areaName = record.areaName;
  notice->senderUserName = record.senderUserName;
  notice->guid = ClientMessagingSession::GuidText(record.guid);
  return notice;
}

void CAorHandler::PostNotice(UINT message, std::unique_ptr<AorRequestNotice> notice) {
  const HWND window = m_noticeWindow.load();
  if (window == nullptr || !::IsWindow(window)) return;
  // The receiver owns the record only once the post has succeeded, so release() comes after it; on
  // failure the unique_ptr still deletes the notice.
  if (::PostMessage(window, message, 0, reinterpret_cast<LPARAM>(notice.get()))) notice.release();
}

void CAorHandler::OnMessage(std::unique_ptr<AorMessage> message) {
  if (!message) return;
  switch (message->kind) {
    case 7: {
      if (message->requestType < 1 || message->requestType > 4) return;
      // A request whose guid is pending already is ignored: the pending one stays and is answered.
      std::unique_ptr<AorRequestNotice> notice = MakeNotice(*message);
      // The notice had to be built before this line, because the record is moved into the session
      // here.
      if (m_session.AddPendingRequest(std::move(message))) PostNotice(wm::kAorRequest, std::move(notice));
      return;
    }
    case 8:
      if (m_session.ErasePendingRequest(message->guid)) PostNotice(wm::kAorRequestCancel, MakeNotice(*message));
      return;
    case 9:
      m_session.EraseReplyCookie(message->registrationId);
      return;
    default:
      return;
  }
}

bool CAorHandler::Reply(std::int32_t status, const CString& guid) {
  if (status == kNoAnswer) return false;
  return m_session.SendReply(guid, status);
}

void CAorHandler::CancelRequest(const CString& guid) {
  if (m_session.FindPendingRequest(guid)) m_session.ErasePendingRequest(ClientMessagingSession::GuidBytes(guid));
}

void CAorHandler::PostNextPendingRequest(const AorMessage* record) {
  if (record) {
    PostNotice(wm::kAorRequest, MakeNotice(*record));
    return;
  }
  if (std::unique_ptr<AorRequestNotice> oldest = OldestPendingNotice()) PostNotice(wm::kAorRequest, std::move(oldest));
}

std::unique_ptr<AorRequestNotice> CAorHandler::OldestPendingNotice() const {
  std::unique_ptr<AorMessage> first = m_session.FirstPendingRequest();
  return first ? MakeNotice(*first) : nullptr;
}

std::size_t CAorHandler::WaitingBesides(const CString& guid) const {
  const std::size_t pending = m_session.PendingRequestCount();
  // With three pending requests the result is 2 if this guid is among them and 3 if it is not; the
  // check for zero keeps the unsigned count from wrapping.
  return pending > 0 && m_session.FindPendingRequest(guid) ? pending - 1 : pending;
}
