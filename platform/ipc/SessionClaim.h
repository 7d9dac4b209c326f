#pragma once
// A role of the session that one process at a time holds, proven by the kernel rather than by a file's
// content: the holder listens on a Unix socket of the session's runtime folder (SessionFiles::ClaimSocket),
// which is this user's alone, so no process of another user can hold a role, connect to its holder or
// deliver to it. While the holder lives it answers every connection; the socket file it leaves when it ends
// (however it ends) is replaced by the next taker. Takers take turns under a lock file, so that one of them
// replaces a left socket, never a live one. Who holds a role is asked by connecting: the kernel reports the
// listener's process id and user. Only a holder of this user counts.
//
// A role is a rendezvous of the user's own processes: any process of the user may take a role nobody holds,
// and the holder is whoever took it. What is delivered to a holder must be fit for any process of the user.
//
// A process of the user may deliver one message (at most kMaxMessage bytes) to the holder, which answers
// whether it took it. The holder reads and answers from the event loop, without waiting for a slow sender; a
// sender that does not complete its message in time is dropped. UI thread only.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace platform::ipc {

class SessionClaim {
 public:
  static constexpr int kMaxMessage = 64 * 1024;
  // Takes a delivered message: true when taken. The message is wiped once this returns.
  using Receiver = std::function<bool(const QByteArray& message)>;

  explicit SessionClaim(QString role);
  ~SessionClaim();
  SessionClaim(const SessionClaim&) = delete;
  SessionClaim& operator=(const SessionClaim&) = delete;

  // Takes the role for this process; true when this object holds it (now or already), false when another
  // process holds it or no runtime folder is usable.
  bool Take();
  bool Held() const { return m_fd >= 0; }
  // What the holder does with delivered messages; without one, every message is refused.
  void SetReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

  // The process of this user that holds `role`; 0 when none does (or it cannot be asked now).
  static pid_t Holder(const QString& role);
  // Delivers `message` to the holder of `role` and waits at most `timeoutMs` for its answer: true when the
  // holder took it; false when nobody of this user holds the role, the holder refused it or did not answer.
  static bool Deliver(const QString& role, const QByteArray& message, int timeoutMs);

 private:
  struct Connection;
  void Accept();
  void Read(Connection* connection);
  void Drop(Connection* connection);

  QString m_role;
  int m_fd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
  Receiver m_receiver;
  std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace platform::ipc
