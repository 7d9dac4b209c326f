#include "platform/fs/FileLockWait.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

struct flock WholeFileWriteLock() {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

struct Waiter {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;  // 0: locked
};

// Blocks in the kernel until the lock is granted. The duplicate shares the requester's description, so the
// lock it takes is the requester's; closing the duplicate afterwards keeps it while the requester's
// descriptor is open, and releases it when the requester has given up and closed its descriptor already.
void WaitInKernel(const std::shared_ptr<Waiter>& waiter, int duplicate) {
  struct flock lock = WholeFileWriteLock();
  int result;
  do {
    result = ::fcntl(duplicate, F_OFD_SETLKW, &lock);
  } while (result != 0 && errno == EINTR);
  const int error = result == 0 ? 0 : errno;
  ::close(duplicate);
  std::lock_guard<std::mutex> guard(waiter->mutex);
  waiter->finished = true;
  waiter->error = error;
  waiter->done.notify_all();
}

}  // namespace

bool LockFileExclusive(int fd, std::chrono::steady_clock::time_point deadline) {
  struct flock lock = WholeFileWriteLock();
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  if (errno != EAGAIN && errno != EACCES) return false;
  const int duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0) return false;
  auto waiter = std::make_shared<Waiter>();
  try {
    std::thread(WaitInKernel, waiter, duplicate).detach();
  } catch (const std::system_error&) {
    ::close(duplicate);
    errno = EAGAIN;
    return false;
  }
  std::unique_lock<std::mutex> guard(waiter->mutex);
  if (!waiter->done.wait_until(guard, deadline, [&] { return waiter->finished; })) {
    errno = ETIMEDOUT;
    return false;
  }
  errno = waiter->error;
  return waiter->error == 0;
}

}  // namespace fs
}  // namespace platform
