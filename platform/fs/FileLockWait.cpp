#include "platform/fs/FileLockWait.h"

#include <QFile>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

// One kind of lock: a byte range of open file description locks, or a flock() lock on the whole file.
struct Request {
  bool whole = false;
  struct flock range;

  // 0 when locked; otherwise errno (EAGAIN when busy and `wait` is false).
  int Take(int fd, bool wait) const {
    int result;
    do {
      if (whole) {
        result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
      } else {
        struct flock copy = range;
        result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &copy);
      }
    } while (result != 0 && errno == EINTR);
    if (result == 0) return 0;
    return (errno == EACCES || errno == EWOULDBLOCK) ? EAGAIN : errno;
  }
};

struct Waiter {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int error = 0;  // 0: locked
};

// Blocks in the kernel until the lock is granted. The duplicate shares the requester's description, so the
// lock it takes is the requester's; closing the duplicate afterwards keeps it while the requester's
// descriptor is open, and releases it when the requester has given up and closed its descriptor already.
void WaitInKernel(const std::shared_ptr<Waiter>& waiter, Request request, int duplicate) {
  const int error = request.Take(duplicate, true);
  ::close(duplicate);
  std::lock_guard<std::mutex> guard(waiter->mutex);
  waiter->finished = true;
  waiter->error = error;
  waiter->done.notify_all();
}

bool Lock(int fd, const Request& request, const LockDeadline& deadline) {
  int error = request.Take(fd, !deadline);
  if (error == 0) return true;
  if (error != EAGAIN || !deadline) {
    errno = error;
    return false;
  }
  const int duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (duplicate < 0) return false;
  auto waiter = std::make_shared<Waiter>();
  try {
    std::thread(WaitInKernel, waiter, request, duplicate).detach();
  } catch (const std::system_error&) {
    ::close(duplicate);
    errno = EAGAIN;
    return false;
  }
  std::unique_lock<std::mutex> guard(waiter->mutex);
  if (!waiter->done.wait_until(guard, *deadline, [&] { return waiter->finished; })) {
    errno = ETIMEDOUT;
    return false;
  }
  errno = waiter->error;
  return waiter->error == 0;
}

}  // namespace

bool LockRange(int fd, off_t start, off_t length, bool exclusive, const LockDeadline& deadline) {
  Request request;
  std::memset(&request.range, 0, sizeof request.range);
  request.range.l_type = exclusive ? F_WRLCK : F_RDLCK;
  request.range.l_whence = SEEK_SET;
  request.range.l_start = start;
  request.range.l_len = length;
  return Lock(fd, request, deadline);
}

bool LockFileExclusive(int fd, std::chrono::steady_clock::time_point deadline) {
  return LockRange(fd, 0, 0, true, deadline);
}

bool LockWholeExclusive(int fd, std::chrono::steady_clock::time_point deadline) {
  Request request;
  request.whole = true;
  return Lock(fd, request, deadline);
}

ExclusiveFileLock::ExclusiveFileLock(const QString& path, std::chrono::steady_clock::time_point deadline) {
  if (path.isEmpty()) return;
  m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m_fd >= 0 && !LockWholeExclusive(m_fd, deadline)) {
    ::close(m_fd);
    m_fd = -1;
  }
}

ExclusiveFileLock::~ExclusiveFileLock() {
  if (m_fd >= 0) ::close(m_fd);
}

}  // namespace fs
}  // namespace platform
