#pragma once
// CLoginOnceHandOver: hands a deposited password to the one process that starts with the login-once option.
// The password stays in this process's memory (never in a file): it is served once, over a Unix socket in
// the session's runtime folder, to a peer of the same user, then wiped. Serving happens when the depositing
// process calls Poll (its login-once wait loop asks for the state every 250 ms). Not thread-safe.

#include <QString>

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
  // Fetches the password offered by process `pid`; false when there is none or it did not come in time.
  static bool Collect(long pid, int timeoutMs, QString* password);

 private:
  int m_fd = -1;
  QString m_password;
  bool m_served = false;
};
