#pragma once
// WaitBound: one time limit for a run of waits of one thread. While a WaitBound lives, every
// WaitForSingleObject of the thread that made it, and every wait its callers cut with Left(), ends by the
// bound's end at the latest; a wait whose time the bound has used up tries once and does not wait. A step
// made of several waits so ends within one limit, however many waits it passes, instead of each wait
// taking its own full time. A later bound on the same thread stands in for the earlier one until it goes.

#include "platform/core/Types.h"

#include <chrono>
#include <optional>

namespace platform {

class WaitBound {
 public:
  explicit WaitBound(DWORD milliseconds);
  ~WaitBound();
  WaitBound(const WaitBound&) = delete;
  WaitBound& operator=(const WaitBound&) = delete;

  // `milliseconds` (INFINITE for no limit) cut to what is left of the calling thread's bound; unchanged
  // where the thread has none.
  static DWORD Cut(DWORD milliseconds);
  // Whether the calling thread has a bound and its time is used up.
  static bool Passed();

 private:
  std::optional<std::chrono::steady_clock::time_point> m_outer;
};

}  // namespace platform
