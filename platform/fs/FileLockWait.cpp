#include "platform/fs/FileLockWait.h"

#include "platform/fs/LockHolders.h"
#include "platform/trace/Trace.h"

#include <QFile>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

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

// When the program's end was asked for (CLOCK_MONOTONIC, in nanoseconds; 0: not asked), set in a signal's
// handler too. The end's waits share one second from then on: a lock that another window holds for a moment is
// still had, one that a stopped or hung process holds costs the end no more than that second in all.
std::atomic<std::int64_t> g_givenUpAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);
constexpr std::int64_t kEndWaitsNs = 1000 * 1000 * 1000;

std::int64_t MonotonicNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return static_cast<std::int64_t>(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
}

// The moment the end's waits are over; none while no end was asked for. steady_clock is CLOCK_MONOTONIC here.
std::optional<std::chrono::steady_clock::time_point> EndWaitsOver() {
  const std::int64_t at = g_givenUpAt.load();
  if (at == 0) return std::nullopt;
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at + kEndWaitsNs));
}

// SetLockWaitEnd's check and what runs after a wait it gave up.
std::atomic<bool (*)()> g_endCheck{nullptr};
std::atomic<void (*)()> g_afterGivenUp{nullptr};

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

// The waits of the process that block in the kernel, watched by one thread of their own: a wait that lasts says
// once who holds the lock, and the program's end asked for meanwhile ends every wait. The thread looks a few
// times a second and never touches the waits' requests, so a waiter keeps its place among the kernel's.
class WaitWatch {
 public:
  struct Wait {
    pid_t thread;
    int fd;
    const Request* request;
    LockDeadline deadline;
    std::chrono::steady_clock::time_point since;
    bool said;
  };

  static WaitWatch& Instance() {
    static WaitWatch* watch = new WaitWatch;  // never destroyed: its thread may run at exit
    return *watch;
  }

  std::list<Wait>::iterator Add(int fd, const Request& request, const LockDeadline& deadline) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_started) {
      m_started = true;
      std::thread([this] { Run(); }).detach();
    }
    m_waits.push_back({::gettid(), fd, &request, deadline, std::chrono::steady_clock::now(), false});
    m_changed.notify_all();
    return std::prev(m_waits.end());
  }

  void Remove(std::list<Wait>::iterator wait) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_waits.erase(wait);
  }

 private:
  // How long a wait goes on before it says who holds the lock, and how often the watch looks.
  static constexpr auto kSayAfter = std::chrono::seconds(2);
  static constexpr auto kLookEvery = std::chrono::milliseconds(100);

  void Run() {
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
      m_changed.wait(guard, [this] { return !m_waits.empty(); });
      m_changed.wait_for(guard, kLookEvery);
      if (g_givenUpAt.load() == 0) {
        const auto check = g_endCheck.load();
        if (check && check()) GiveUpLockWaits();
      }
      const auto now = std::chrono::steady_clock::now();
      for (Wait& wait : m_waits) {
        // Sent again at every look: a signal that came just before the thread blocked is followed by another.
        if (g_givenUpAt.load() != 0) ::tgkill(::getpid(), wait.thread, InterruptSignal());
        if (!wait.said && now - wait.since >= kSayAfter) {
          wait.said = true;
          Say(wait, now);
        }
      }
    }
  }

  // Reads /proc with the list locked: the waits it reads stay until it is done, and a wait that ends
  // meanwhile waits a moment to go.
  void Say(const Wait& wait, std::chrono::steady_clock::time_point now) {
    const QString file = QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(wait.fd));
    const Request& request = *wait.request;
    QString holders = LockHolders(wait.fd, request.whole, request.whole ? 0 : request.range.l_start,
                                  request.whole ? 0 : request.range.l_len);
    // One line for a file and its holders: a holder that stays stopped holds up many waits alike.
    if (m_said.contains(file + QChar(0) + holders)) return;
    m_said.insert(file + QChar(0) + holders);
    if (holders.isEmpty()) holders = QStringLiteral("a process this user cannot see, or one that let it go since");
    QString rest = QStringLiteral("until it is free");
    if (wait.deadline) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(*wait.deadline - now).count();
      rest = QStringLiteral("at most %1 s more").arg(left > 0 ? left : 0);
    }
    const QString line =
        QStringLiteral("corvane: waiting for the lock of %1, held by %2: waits %3\n").arg(file, holders, rest);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    TRACE(u"%s", line);
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::list<Wait> m_waits;
  QSet<QString> m_said;
  bool m_started = false;
};

// A wait of the calling thread, watched while the object lives.
class WatchedWait {
 public:
  WatchedWait(int fd, const Request& request, const LockDeadline& deadline)
      : m_wait(WaitWatch::Instance().Add(fd, request, deadline)) {}
  ~WatchedWait() { WaitWatch::Instance().Remove(m_wait); }
  WatchedWait(const WatchedWait&) = delete;
  WatchedWait& operator=(const WatchedWait&) = delete;

 private:
  std::list<WaitWatch::Wait>::iterator m_wait;
};

bool Lock(int fd, const Request& request, const LockDeadline& deadline) {
  int error = request.Take(fd, false);
  if (error == 0) return true;
  if (error != EAGAIN) {
    errno = error;
    return false;
  }
  // Once the program ends, a lock is waited for only within the end's second.
  if (const auto over = EndWaitsOver(); over && std::chrono::steady_clock::now() >= *over) {
    errno = ECANCELED;
    return false;
  }
  // The calling thread itself waits in the kernel, so the wait either takes the lock for the caller or ends
  // having taken nothing: no request is left behind to take the lock later for nobody. A wait without a
  // deadline is woken only to end.
  {
    const auto far = std::chrono::steady_clock::now() + std::chrono::hours(24 * 365);
    const DeadlineAlarm alarm(deadline ? *deadline : far);
    const WatchedWait watched(fd, request, deadline);
    if (!alarm.Armed()) {
      error = EAGAIN;
    } else {
      for (;;) {
        error = request.TakeOnce(fd, true);
        if (error != EINTR) break;
        if (const auto over = EndWaitsOver(); over && std::chrono::steady_clock::now() >= *over) {
          error = ECANCELED;
          break;
        }
        if (std::chrono::steady_clock::now() >= (deadline ? *deadline : far)) {
          error = ETIMEDOUT;
          break;
        }
      }
    }
  }
  // The wait is over and holds nothing: the end that gave it up may run here (the display's end does).
  if (error == ECANCELED) {
    if (const auto after = g_afterGivenUp.load()) after();
  }
  errno = error;
  return error == 0;
}

}  // namespace

void GiveUpLockWaits() {
  std::int64_t none = 0;
  g_givenUpAt.compare_exchange_strong(none, MonotonicNs());
}

void ResumeLockWaits() { g_givenUpAt.store(0); }

bool LockWaitsGivenUp() { return g_givenUpAt.load() != 0; }

void SetLockWaitEnd(bool (*check)(), void (*afterGivenUp)()) {
  g_endCheck.store(check);
  g_afterGivenUp.store(afterGivenUp);
}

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
