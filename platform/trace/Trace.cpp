#include "platform/trace/Trace.h"

#include "platform/core/ProcessInfo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<bool> g_traceOn{qEnvironmentVariableIsSet("CORVANE_TRACE")};
std::mutex g_traceLock;

// Whether a process traces this one (a debugger is attached). Plain system calls only: also safe in a
// child between fork and exec.
bool HasTracer() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  size_t length = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer + length, sizeof buffer - 1 - length);
    if (n <= 0) break;
    length += static_cast<size_t>(n);
    if (length == sizeof buffer - 1) break;
  }
  ::close(fd);
  buffer[length] = '\0';
  const char* field = std::strstr(buffer, "\nTracerPid:");
  if (field == nullptr) return false;
  return std::strtol(field + std::strlen("\nTracerPid:"), nullptr, 10) != 0;
}

}  // namespace

bool IsTraceOn() { return g_traceOn.load(std::memory_order_relaxed); }
void SetTraceOn(bool on) { g_traceOn.store(on, std::memory_order_relaxed); }

void OutputDebugText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::lock_guard<std::mutex> lock(g_traceLock);
  std::fprintf(stderr, "[%d] %s", static_cast<int>(platform::OwnProcessId()), utf8.constData());
  if (!utf8.endsWith('\n')) std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool IsDebuggerOutputRead() {
  // The tracer first: it needs no lock of the environment.
  return HasTracer() || IsTraceOn() || qEnvironmentVariableIsSet("CORVANE_TRACE");
}

void OutputDebuggerText(const QString& text) {
  if (IsDebuggerOutputRead()) OutputDebugText(text);
}

}  // namespace platform
