#pragma once
// A role of the session that one process at a time holds: the process that holds the role's lock, a record
// lock on its lock file (SessionFiles::ClaimLock) kept for as long as the holder lives, which the kernel
// lets go however the holder ends and names to anyone who asks. The holder listens on the role's socket
// (SessionFiles::ClaimSocket) in the session's runtime folder, which is this user's alone, so no process
// of another user can hold a role, connect to its holder or deliver to it.
//
// A role is a rendezvous of the user's own processes: any process of the user may take a role nobody holds.
// Another process of the user can still replace the socket file: what listens there gets a delivery only
// when the kernel names it, from the connection itself, as the holder of the role's lock; anything else
// gets nothing, and the holder, which watches its folder, listens at its path again. What is delivered to a
// holder must still be fit for any process of the user: one that replaces the lock file and the socket
// together, or that traces the holder, takes the role.
//
// A process of the user may deliver one message (at most kMaxMessage bytes) to the holder, which answers
// whether it took it. The holder reads and answers from the event loop, without waiting for a slow sender;
// a sender that does not complete its message a short time after it connected is dropped, and when the
// holder serves its most senders at a time a new one pushes out the one that has waited longest, so
// connections that send nothing cannot keep a sender out. UI thread only.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;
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
  // process (or another object of this process) holds it or no runtime folder is usable.
  bool Take();
  bool Held() const { return m_fd >= 0; }
  // What the holder does with delivered messages; without one, every message is refused.
  void SetReceiver(Receiver receiver) { m_receiver = std::move(receiver); }

  // The process of this user that holds `role` and listens at its socket; 0 when none does (or it cannot
  // be asked now).
  static pid_t Holder(const QString& role);
  // Delivers `message` to the holder of `role` and waits at most `timeoutMs` for its answer: true when the
  // holder took it; false when nobody of this user holds the role, what listens at its socket is not its
  // holder (it is sent nothing), or the holder refused it or did not answer.
  static bool Deliver(const QString& role, const QByteArray& message, int timeoutMs);

 private:
  struct Connection;
  bool Listen();
  void ListenAgainWhenReplaced();
  void Accept(int listener);
  bool Read(Connection* connection);
  void Drop(Connection* connection);

  QString m_role;
  int m_lockFd = -1;
  int m_fd = -1;
  dev_t m_socketDevice = 0;
  ino_t m_socketInode = 0;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::unique_ptr<QFileSystemWatcher> m_watcher;
  Receiver m_receiver;
  std::vector<std::unique_ptr<Connection>> m_connections;
};

}  // namespace platform::ipc
