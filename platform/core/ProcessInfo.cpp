#include "platform/core/ProcessInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

unsigned long long ProcessStartTime(std::uint32_t pid) {
  if (pid == 0) return 0;
  char path[40];
  std::snprintf(path, sizeof path, "/proc/%u/stat", pid);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[1024];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = 0;
  // The command name may hold blanks and parentheses; the fields after it start behind the last ')'.
  const char* close = std::strrchr(text, ')');
  if (!close) return 0;
  // After ") " comes field 3; the start time is field 22.
  const char* p = close + 1;
  for (int field = 2; field < 22 && p; ++field) {
    p = std::strchr(p, ' ');
    if (p) ++p;
  }
  return p ? std::strtoull(p, nullptr, 10) : 0;
}

unsigned long long OwnStartTime() {
  static const unsigned long long start = ProcessStartTime(static_cast<std::uint32_t>(::getpid()));
  return start;
}

bool ProcessRuns(std::uint32_t pid, unsigned long long startTime) {
  if (pid == 0) return false;
  if (startTime == 0) return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
  return ProcessStartTime(pid) == startTime;
}

}  // namespace platform
