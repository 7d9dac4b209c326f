#include "platform/trace/Trace.h"

#include "platform/core/ProcessInfo.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace platform {
namespace {
std::atomic<bool> g_traceOn{qEnvironmentVariableIsSet("CORVANE_TRACE")};
std::mutex g_traceLock;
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

}  // namespace platform
