#pragma once
// CAorHandler: the listener of the client-messaging connection and the owner of its session. It keeps every
// area-of-responsibility request that arrives, hands it to the main window as a posted notice, and answers,
// cancels and re-posts requests when the frame asks. The login handler derives from it, so it lives as long
// as the process.
//
// Threads: OnMessage runs on the connection's network thread and touches only the session's maps and
// PostMessage; everything else runs on the UI thread. Every notice posted is a heap record that the
// receiving frame handler deletes (a notice that cannot be posted is deleted here).

#include "login/ClientMessagingSession.h"
#include "login/WebSocketCallbacks.h"

#include "platform/core/Handles.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A request or notice on its way to the frame (lParam of wm::kAorRequest and wm::kAorRequestCancel).
struct AorRequestNotice {
  std::int32_t requestType = 0;
  CString areaName;
  CString senderUserName;
  CString guid;
};

class CAorHandler : public CWebSocketCallbacks {
 public:
  // Reply statuses: accepted, rejected, no answer (never sent).
  static constexpr std::int32_t kAccepted = 1;
  static constexpr std::int32_t kRejected = 2;
  static constexpr std::int32_t kNoAnswer = 3;

  CAorHandler();
  ~CAorHandler() override;

  // The window that receives the notices (null: none is posted, requests still become pending).
  void SetNoticeWindow(HWND window) { m_noticeWindow.store(window); }
  HWND GetNoticeWindow() const { return m_noticeWindow.load(); }
  ClientMessagingSession& GetMessagingSession() { return m_session; }

  // Registration, failure and close have no visible effect.
  void OnRegistered() override {}
  void OnFailed() override {}
  void OnClosed() override {}
  // Requests (kind 7, types 1 to 4) become pending and are posted; a result (kind 8) of a pending request
  // drops it and is posted; an acknowledgement (kind 9) forgets the acknowledged reply.
  void OnMessage(std::unique_ptr<AorMessage> message) override;

  // Sends the user's answer (1 or 2) to the pending request; 3 sends nothing. True when it was sent.
  bool Reply(std::int32_t status, const CString& guid);
  // Drops a pending request without an answer.
  void CancelRequest(const CString& guid);
  // Posts the given record, or the oldest pending request when none is given, as a request notice.
  void PostNextPendingRequest(const AorMessage* record = nullptr);
  // How many requests wait besides the one of `guid`.
  std::size_t WaitingBesides(const CString& guid) const;
  // A notice of the oldest pending request, or null when none waits.
  std::unique_ptr<AorRequestNotice> OldestPendingNotice() const;

 protected:
  // Posts `notice` to the notice window; the notice is deleted when it cannot be posted.
  virtual void PostNotice(UINT message, std::unique_ptr<AorRequestNotice> notice);

 private:
  static std::unique_ptr<AorRequestNotice> MakeNotice(const AorMessage& record);

  std::atomic<HWND> m_noticeWindow{nullptr};
  // Last: stopped and destroyed first, while the rest of the handler is still whole.
  ClientMessagingSession m_session;
};
