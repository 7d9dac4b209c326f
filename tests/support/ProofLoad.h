#pragma once
// Load that other processes of the user put on the holder of a session role: connectors that take its proof
// and close, over and over, and read locks held beside the holder's on bytes of its lock file. Shared by the
// session-claim tests, the receiver's real-program test and its benchmark.

#include <QByteArray>

#include <sys/types.h>

#include <vector>

namespace testenv {

// Child processes that each connect to the socket at `socketPath`, read the listener's first byte (closing
// what is passed with it) and close, over and over, until Stop or the object's end.
class Churners {
 public:
  Churners(const QByteArray& socketPath, int count);
  ~Churners();
  Churners(const Churners&) = delete;
  Churners& operator=(const Churners&) = delete;
  // Ends them: the connections they made that got the listener's first byte, in all.
  long long Stop();

 private:
  std::vector<pid_t> m_children;
  int m_stop = -1;
  int m_counts = -1;
};

// Connects 2 * `bytes` times to the socket at `socketPath` and, through the description `lockFd` of the
// role's lock file, holds a read lock beside the holder's on the byte that the socket passed with every second
// proof names by its kernel number (2^61 + SO_COOKIE), where holders vouched for each connection before: no
// two adjacent, so the kernel keeps a record for each. Each is tried while its connection is open. Returns the
// bytes held (-1: a connection got no proof).
int HoldBytesOfProofs(const QByteArray& socketPath, int lockFd, int bytes);

// Holds through `lockFd` a read lock on every range of its file that /proc/locks shows read-locked; the
// ranges held.
int HoldReadLockedRanges(int lockFd);

// The lock records /proc/locks shows on the file open on `fd`, each once.
int LockRecordsOn(int fd);

}  // namespace testenv
