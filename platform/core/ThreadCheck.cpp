/*
 * Binds a checker to the first thread that asks, and passes calls from other threads to one
 * process-wide handler that can be replaced.
 */
#include "platform/core/ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

void AbortOnWrongThread(const char* function) {
  std::fprintf(stderr, "%s: called from a thread that does not own the object\n", function);
  std::abort();
}

std::atomic<WrongThreadHandler> g_handler{&AbortOnWrongThread};

}  // namespace

bool ThreadChecker::CalledOnValidThread() const {
  const std::thread::id self = std::this_thread::get_id();
  // A default id means unbound; a failed exchange overwrites it with the stored owner, compared
  // below.
  std::thread::id expected;
  if (m_owner.compare_exchange_strong(expected, self)) return true;  // first use binds
  return expected == self;
}

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler) {
  return g_handler.exchange(handler ? handler : &AbortOnWrongThread);
}

void ReportWrongThread(const char* function) { g_handler.load()(function); }

}  // namespace platform
