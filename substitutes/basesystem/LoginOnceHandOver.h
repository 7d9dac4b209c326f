#pragma once
// CLoginOnceHandOver: hands a deposited password to the one process that starts with the login-once option.
// The password stays in this process's memory (never in a file): it is served once, over a Unix socket in
// the session's runtime folder, then wiped. Only a program this process started after the offer with the
// login-once option may take it (the peer's process id, as the kernel tells it, against the programs it
// started); any other peer, of the same user or not, is refused, traced, and gets nothing, and the offer
// stays for the right one.
// Serving happens when the depositing process calls Poll (its login-once wait loop asks for the state every
// 250 ms). Not thread-safe.

#include <QString>

#include <cstdint>

class CLoginOnceHandOver {
 public:
  CLoginOnceHandOver() = default;
  ~CLoginOnceHandOver();
  CLoginOnceHandOver(const CLoginOnceHandOver&) = delete;
  CLoginOnceHandOver& operator=(const CLoginOnceHandOver&) = delete;

  // Holds `password` for one collection; false when the socket cannot be opened.
  bool Offer(const QString& password);
  // Serves a waiting collector, if any; true once the password was handed over.
  bool Poll();
  bool Served() const { return m_served; }
  // Withdraws the offer and wipes the password.
  void Withdraw();

  // The socket a process offers on.
  static QString SocketPath(long pid);
  // Fetches the password offered by process `pid`; false when there is none, this process may not take it,
  // or it did not come in time.
  static bool Collect(long pid, int timeoutMs, QString* password);

 private:
  int m_fd = -1;
  std::uint64_t m_startMark = 0;  // the started programs counted at the offer
  QString m_password;
  bool m_served = false;
};
