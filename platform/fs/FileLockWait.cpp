#include "platform/fs/FileLockWait.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

// The signal that ends a wait in the kernel at its deadline: its handler does nothing and is installed
// without SA_RESTART, so the blocked call returns EINTR. No other part of the program uses it.
int InterruptSignal() { return SIGRTMIN + 4; }

void OnInterrupt(int) {}

bool InstallInterruptHandler() {
  static bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    return ::sigaction(InterruptSignal(), &action, nullptr) == 0;
  }();
  return installed;
}

// One kind of lock: a byte range of open file description locks, or a flock() lock on the whole file.
struct Request {
  bool whole = false;
  struct flock range;

  // One call: 0 when locked; otherwise errno (EAGAIN when busy and `wait` is false, EINTR when a signal
  // ended the wait).
  int TakeOnce(int fd, bool wait) const {
    int result;
    if (whole) {
      result = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } else {
      struct flock copy = range;
      result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &copy);
    }
    if (result == 0) return 0;
    return (errno == EACCES || errno == EWOULDBLOCK) ? EAGAIN : errno;
  }

  int Take(int fd, bool wait) const {
    int error;
    do error = TakeOnce(fd, wait);
    while (error == EINTR);
    return error;
  }
};

// A timer that sends the interrupt signal to the calling thread at the deadline and every few milliseconds
// after it, until destroyed: a signal that comes just before the thread blocks is followed by another.
class DeadlineAlarm {
 public:
  explicit DeadlineAlarm(std::chrono::steady_clock::time_point deadline) {
    if (!InstallInterruptHandler()) return;
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, InterruptSignal());
    if (::pthread_sigmask(SIG_UNBLOCK, &interrupt, &m_mask) != 0) return;
    m_maskChanged = true;
    struct sigevent event {};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = InterruptSignal();
    event._sigev_un._tid = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &event, &m_timer) != 0) return;
    m_armed = true;
    // steady_clock is CLOCK_MONOTONIC here.
    const auto since = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    struct itimerspec when {};
    when.it_value.tv_sec = seconds.count() > 0 ? seconds.count() : 0;
    when.it_value.tv_nsec =
        seconds.count() > 0 ? std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count() : 1;
    when.it_interval.tv_nsec = 5 * 1000 * 1000;
    if (::timer_settime(m_timer, TIMER_ABSTIME, &when, nullptr) != 0) Disarm();
  }
  ~DeadlineAlarm() {
    Disarm();
    if (m_maskChanged) ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
  }
  DeadlineAlarm(const DeadlineAlarm&) = delete;
  DeadlineAlarm& operator=(const DeadlineAlarm&) = delete;
  bool Armed() const { return m_armed; }

 private:
  void Disarm() {
    if (m_armed) ::timer_delete(m_timer);
    m_armed = false;
  }
  timer_t m_timer{};
  sigset_t m_mask{};
  bool m_maskChanged = false;
  bool m_armed = false;
};

bool Lock(int fd, const Request& request, const LockDeadline& deadline) {
  int error = request.Take(fd, !deadline);
  if (error == 0) return true;
  if (error != EAGAIN || !deadline) {
    errno = error;
    return false;
  }
  // The calling thread itself waits in the kernel, so the wait either takes the lock for the caller or ends
  // having taken nothing: no request is left behind to take the lock later for nobody.
  {
    const DeadlineAlarm alarm(*deadline);
    if (!alarm.Armed()) {
      error = EAGAIN;
    } else {
      for (;;) {
        error = request.TakeOnce(fd, true);
        if (error != EINTR) break;
        if (std::chrono::steady_clock::now() >= *deadline) {
          error = ETIMEDOUT;
          break;
        }
      }
    }
  }
  errno = error;
  return error == 0;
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
