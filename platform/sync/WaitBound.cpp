#include "platform/sync/WaitBound.h"

#include "platform/sync/Sync.h"

#include <algorithm>

namespace platform {

namespace {

thread_local std::optional<std::chrono::steady_clock::time_point> t_end;

}  // namespace

WaitBound::WaitBound(DWORD milliseconds) : m_outer(t_end) {
  t_end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

WaitBound::~WaitBound() { t_end = m_outer; }

DWORD WaitBound::Cut(DWORD milliseconds) {
  if (!t_end) return milliseconds;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(*t_end - std::chrono::steady_clock::now()).count();
  if (left <= 0) return 0;
  if (milliseconds == INFINITE) return static_cast<DWORD>(left);
  return static_cast<DWORD>(std::min<long long>(left, milliseconds));
}

bool WaitBound::Passed() { return t_end && *t_end <= std::chrono::steady_clock::now(); }

}  // namespace platform
