#include "platform/core/ProcessInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__linux__) && !defined(SYS_pidfd_open)
#define SYS_pidfd_open 434
#endif

namespace platform {
namespace {

// 0 until asked; forgotten in the child of a fork.
std::atomic<std::uint32_t> g_ownPid{0};
std::atomic<unsigned long long> g_ownStart{0};
std::atomic<bool> g_useDescriptors{true};

void ForgetOwnProcess() {
  g_ownPid.store(0, std::memory_order_relaxed);
  g_ownStart.store(0, std::memory_order_relaxed);
}

void ForgetInForkedChild() {
  static std::once_flag once;
  std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, ForgetOwnProcess); });
}

}  // namespace

std::uint32_t OwnProcessId() {
  std::uint32_t pid = g_ownPid.load(std::memory_order_relaxed);
  if (pid != 0) return pid;
  ForgetInForkedChild();
  pid = static_cast<std::uint32_t>(::getpid());
  g_ownPid.store(pid, std::memory_order_relaxed);
  return pid;
}

namespace {

// What /proc/<pid>/stat tells of a process: its state letter and its start time.
struct StatFacts {
  char state = 0;
  unsigned long long start = 0;
};

// False when the process does not exist (or /proc cannot tell).
bool ReadStat(std::uint32_t pid, StatFacts* facts) {
  if (pid == 0) return false;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return false;
  text[n] = 0;
  // The command name may hold blanks and parentheses; the fields after it start behind the last ')'.
  const char* close = std::strrchr(text, ')');
  if (!close || close[1] != ' ' || close[2] == 0) return false;
  // After ") " comes field 3, the state; the start time is field 22.
  facts->state = close[2];
  const char* p = close + 1;
  for (int field = 2; field < 22 && p; ++field) {
    p = std::strchr(p, ' ');
    if (p) ++p;
  }
  facts->start = p ? std::strtoull(p, nullptr, 10) : 0;
  return true;
}

// A process that has ended but is not yet reaped by its parent (a zombie, or one being reaped) still has
// its id and start time: it runs no more all the same.
bool HasEnded(char state) { return state == 'Z' || state == 'X' || state == 'x'; }

}  // namespace

unsigned long long ProcessStartTime(std::uint32_t pid) {
  StatFacts facts;
  return ReadStat(pid, &facts) ? facts.start : 0;
}

unsigned long long OwnStartTime() {
  unsigned long long start = g_ownStart.load(std::memory_order_relaxed);
  if (start != 0) return start;
  start = ProcessStartTime(OwnProcessId());
  g_ownStart.store(start, std::memory_order_relaxed);
  return start;
}

bool ProcessRuns(std::uint32_t pid, unsigned long long startTime) {
  if (pid == 0) return false;
  StatFacts facts;
  if (ReadStat(pid, &facts)) return !HasEnded(facts.state) && (startTime == 0 || facts.start == startTime);
  // Without a readable /proc entry only the id can be asked (a process of another user answers EPERM).
  if (startTime == 0) return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
  return false;
}

ProcessWatch::~ProcessWatch() {
  if (m_fd >= 0) ::close(m_fd);
}

ProcessWatch::ProcessWatch(ProcessWatch&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

ProcessWatch& ProcessWatch::operator=(ProcessWatch&& other) noexcept {
  if (this != &other) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = other.m_fd;
    other.m_fd = -1;
  }
  return *this;
}

ProcessWatch::Start ProcessWatch::Open(std::uint32_t pid, unsigned long long startTime) {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (pid == 0 || startTime == 0) return Start::NotRunning;
#ifdef SYS_pidfd_open
  if (g_useDescriptors.load(std::memory_order_relaxed)) {
    // The descriptor (closed on exec) names the process that has the id when it is opened. A process that
    // has the id and the start time afterwards had them then too, so the start time read afterwards tells
    // that it is the one meant.
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd >= 0) {
      m_fd = static_cast<int>(fd);
      if (ProcessStartTime(pid) == startTime) return Start::Watching;
      ::close(m_fd);
      m_fd = -1;
      return Start::NotRunning;
    }
    if (errno == ESRCH) return Start::NotRunning;
    // Older kernels (ENOSYS), filtered system calls, no descriptors left: checked by id and start time.
  }
#endif
  return ProcessRuns(pid, startTime) ? Start::Unwatched : Start::NotRunning;
}

bool ProcessWatch::Ended(const std::vector<const ProcessWatch*>& watches, std::vector<bool>* ended) {
  ended->assign(watches.size(), false);
  if (watches.empty()) return true;
  std::vector<pollfd> polled(watches.size());
  for (std::size_t i = 0; i < watches.size(); ++i) polled[i] = {watches[i]->m_fd, POLLIN, 0};
  int n;
  do {
    n = ::poll(polled.data(), polled.size(), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  // The descriptor of a process becomes readable when it has ended (also while it waits to be reaped).
  for (std::size_t i = 0; i < watches.size(); ++i) (*ended)[i] = (polled[i].revents & (POLLIN | POLLHUP)) != 0;
  return true;
}

void ProcessWatch::UseDescriptors(bool use) { g_useDescriptors.store(use, std::memory_order_relaxed); }

}  // namespace platform
