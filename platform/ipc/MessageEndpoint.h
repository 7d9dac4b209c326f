#pragma once
// This process's receiving end: a listening Unix domain socket (SOCK_SEQPACKET) in the session's endpoint
// folder, watched from the Qt event loop of the thread that opened it. Every sender connects, writes one
// message and closes, so the kernel queues up to the listen backlog of waiting messages while this thread is
// busy, and a sender never waits for us. Peers of another user are refused at accept.
//
// Messages reach the handler in the order their senders connected. The object belongs to the thread that
// opened it and must be destroyed there.

#include "platform/ipc/WireMessage.h"

#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QObject;
class QSocketNotifier;

namespace platform::ipc {

class MessageEndpoint {
 public:
  using Handler = std::function<void(const WireMessage&)>;

  // Binds the endpoint of this process (replacing a left-over file of the same name) and starts watching it
  // on the calling thread, which needs an event dispatcher. Null on failure (traced).
  static std::unique_ptr<MessageEndpoint> Open(Handler handler);
  ~MessageEndpoint();
  MessageEndpoint(const MessageEndpoint&) = delete;
  MessageEndpoint& operator=(const MessageEndpoint&) = delete;

  QObject* Context() const { return m_context; }
  const QString& Path() const { return m_path; }

 private:
  MessageEndpoint(int listenFd, QString path, Handler handler);
  void AcceptPending();
  void PauseAccepting();
  void ReadConnection(int fd);
  void CloseConnection(int fd);
  void Dispatch();

  int m_listenFd;
  QString m_path;
  Handler m_handler;
  QObject* m_context;                          // parent of the notifiers, lives on the owning thread
  QSocketNotifier* m_listenNotifier;
  std::map<int, QSocketNotifier*> m_waiting;   // connections whose message has not arrived yet
  std::deque<WireMessage> m_queue;             // received, not yet handed to the handler
};

}  // namespace platform::ipc
