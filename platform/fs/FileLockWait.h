#pragma once
// Waiting for a lock on an open file in the kernel, with a deadline.
//
// The locks are open file description locks: they belong to the description behind the descriptor (not to
// the process), conflict with every other description of the file, also in this process, and go away when
// the last descriptor of the description is closed, also when the process dies. Waiters are queued and
// woken by the kernel as the holder lets go, about in the order they came, instead of polling. The calling
// thread waits itself; a timer's signal ends its wait at the deadline, so a wait either takes the lock for
// its caller or ends having taken nothing and leaves no request behind. Thread-safe; the program leaves
// the signal SIGRTMIN+4 to this file.

#include <QString>

#include <chrono>
#include <optional>

#include <sys/types.h>

namespace platform {
namespace fs {

using LockDeadline = std::optional<std::chrono::steady_clock::time_point>;  // none: wait without a limit

// The program ends: from now on the waits for locks share one second. A wait that blocks now, or one that
// begins later, ends by that second's end at the latest (false, errno ECANCELED); a lock that is free, or let go
// within it, is still taken. Async-signal-safe: a termination signal's handler calls it.
void GiveUpLockWaits();
// Waits wait again (the end that gave them up is over, as in a test).
void ResumeLockWaits();
bool LockWaitsGivenUp();
// A check, looked at a few times a second while a wait blocks (on another thread than the waiting one):
// true gives the waits up as GiveUpLockWaits does. `afterGivenUp` runs on the waiting thread once a wait it
// began has been given up, when the wait holds nothing any more. The display's end installs both: the end runs
// where the wait was, as it runs where the queue finds the loss.
void SetLockWaitEnd(bool (*check)(), void (*afterGivenUp)());

// Every wait that blocks longer than 2 s says once on standard error which file it waits for, which processes
// hold the lock (LockHolders.h) and how long it still waits; the same file and holders are said once per
// process.

// True once the description behind `fd` holds the lock on `length` bytes from `start` (length 0: to the
// end of the file and beyond); false when the deadline passed first or the lock cannot be taken (errno
// tells, ETIMEDOUT for the deadline). An exclusive lock needs `fd` open for writing, a shared one for
// reading.
[[nodiscard]] bool LockRange(int fd, off_t start, off_t length, bool exclusive, const LockDeadline& deadline);

// An exclusive lock on the whole file.
[[nodiscard]] bool LockFileExclusive(int fd, std::chrono::steady_clock::time_point deadline);

// An exclusive flock() lock on the file or folder behind `fd` (any access mode, also a folder opened for
// reading), with the same queueing and deadline.
[[nodiscard]] bool LockWholeExclusive(int fd, std::chrono::steady_clock::time_point deadline);

// LockWholeExclusive on the file `path` (made owner-only when missing), held while the object lives. Held() is false when the file could not be opened or the deadline passed.
class ExclusiveFileLock {
 public:
  ExclusiveFileLock(const QString& path, std::chrono::steady_clock::time_point deadline);
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace fs
}  // namespace platform
