#pragma once
// Waiting for an exclusive lock on a whole open file in the kernel, with a deadline.
//
// The lock is an open file description lock: it belongs to the description behind the descriptor (not to
// the process), conflicts with every other description of the file, also in this process, and goes away
// when the last descriptor of the description is closed, also when the process dies. Waiters are woken by
// the kernel when the holder lets go, instead of polling; the deadline is kept by a waiting thread that
// blocks on a duplicate of the descriptor. A waiter that gave up leaves that thread behind until the lock
// comes free, which then lets it go at once. The descriptor must be open for writing. Thread-safe.

#include <chrono>

namespace platform {
namespace fs {

// True once the description behind `fd` holds the lock; false when the deadline passed first or the lock
// cannot be taken (errno tells, ETIMEDOUT for the deadline). Closing `fd` (and every duplicate) releases it.
[[nodiscard]] bool LockFileExclusive(int fd, std::chrono::steady_clock::time_point deadline);

}  // namespace fs
}  // namespace platform
