/*
 * Turns a relative timeout into a fixed steady-clock time, so that repeated wakeups cannot
 * lengthen a wait.
 */
#include "platform/sync/KernelObject.h"

#include "platform/sync/Sync.h"

namespace platform {

KernelObject::~KernelObject() = default;

KernelObject::Deadline KernelObject::DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) return std::nullopt;
  return Clock::now() + std::chrono::milliseconds(milliseconds);
}

}  // namespace platform
