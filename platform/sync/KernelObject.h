#pragma once
// Base of every object that a platform HANDLE refers to. An object may be shared by several handles and
// outlives each of them while anything still refers to it. Thread-safe.

#include "platform/core/Types.h"

#include <chrono>
#include <optional>

namespace platform {

class KernelObject {
 public:
  using Clock = std::chrono::steady_clock;
  // No value means wait without a limit.
  using Deadline = std::optional<Clock::time_point>;

  virtual ~KernelObject();
  // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED (with the last error set).
  virtual DWORD Wait(DWORD milliseconds) = 0;

  static Deadline DeadlineAfter(DWORD milliseconds);
};

}  // namespace platform
