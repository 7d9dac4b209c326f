#pragma once
// CLoginOnceHandOver: hands a deposited password to the one process that starts with the login-once option,
// or to the receiver of the distribution-management product's hand-overs.
// The password stays in this process's memory (never in a file): it is served once, over a Unix socket in
// the session's runtime folder, then wiped. Only a process of the same user that runs this program and that
// nothing traces may take it (platform::ipc::ProgramOfPeer), and of those only a program this process started
// after the offer with the login-once option (the peer's process id, as the kernel tells it, against the
// programs it started) or the process the receiver check accepts, which must show the kernel its program; any
// other peer is refused, traced, and gets nothing, and the offer stays for the right one. This process itself
// takes it with Take. Taker tells which of them took it, so that a starter knows whether its own program did.
// Serving happens when the depositing process calls Poll (its login-once wait loop asks for the state every
// 250 ms) and whenever its event loop sees a peer waiting. Not thread-safe.

#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

class CLoginOnceHandOver {
 public:
  CLoginOnceHandOver();
  ~CLoginOnceHandOver();
  CLoginOnceHandOver(const CLoginOnceHandOver&) = delete;
  CLoginOnceHandOver& operator=(const CLoginOnceHandOver&) = delete;

  // Holds `password` for one collection; false when the socket cannot be opened.
  bool Offer(const QString& password);
  // Serves a waiting collector, if any; true once the password was handed over.
  bool Poll();
  bool Served() const { return m_served; }
  // Who took the password: a program this process started with the login-once option, the receiver of
  // hand-overs, or this process itself (Take); kNobody while it is held.
  enum TakerKind { kNobody, kStartedProgram, kReceiver, kSelf };
  TakerKind Taker() const { return m_taker; }
  // Withdraws the offer and wipes the password.
  void Withdraw();
  // This process's own collection: the password once, then the offer is withdrawn; false when none is held.
  bool Take(QString* password);
  // Which process, besides the started login-once program, may take the password (the hand-over receiver,
  // whose process id the check must have from the kernel, not from a file the user can write).
  void SetReceiverCheck(std::function<bool(pid_t)> check) { m_receiverCheck = std::move(check); }

  // The socket a process offers on.
  static QString SocketPath(long pid);
  // Fetches the password offered by process `pid`; false when there is none, this process may not take it,
  // or it did not come in time.
  static bool Collect(long pid, int timeoutMs, QString* password);

 private:
  TakerKind AcceptedTaker(int peer) const;

  int m_fd = -1;
  std::unique_ptr<QSocketNotifier> m_notifier;
  std::function<bool(pid_t)> m_receiverCheck;
  std::uint64_t m_startMark = 0;  // the started programs counted at the offer
  QString m_password;
  bool m_served = false;
  TakerKind m_taker = kNobody;
};
