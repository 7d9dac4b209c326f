#pragma once
// A role of the session that one process at a time holds, proven by the kernel rather than by a file's
// content: the holder listens on a Unix socket of the session's runtime folder (SessionFiles::ClaimSocket),
// which is this user's alone, so no process of another user can hold a role. While the holder lives it
// answers every connection; the socket file it leaves when it ends (however it ends) is replaced by the next
// taker. Takers take turns under a lock file, so that one of them replaces a left socket, never a live one.
// Who holds a role is asked by connecting: the kernel reports the listener's process id and user, so a
// process that only writes its id into a shared file proves nothing. Only a holder of this user counts.
// The holder takes waiting askers off its queue from the event loop. UI thread only.

#include <QString>

#include <sys/types.h>

#include <memory>

class QSocketNotifier;

namespace platform::ipc {

class SessionClaim {
 public:
  explicit SessionClaim(QString role);
  ~SessionClaim();
  SessionClaim(const SessionClaim&) = delete;
  SessionClaim& operator=(const SessionClaim&) = delete;

  // Takes the role for this process; true when this object holds it (now or already), false when another
  // process holds it or no runtime folder is usable.
  bool Take();
  bool Held() const { return m_fd >= 0; }

  // The process of this user that holds `role`; 0 when none does (or it cannot be asked now).
  static pid_t Holder(const QString& role);

 private:
  void Drain();

  QString m_role;
  int m_fd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace platform::ipc
