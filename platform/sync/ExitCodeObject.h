#pragma once
// A kernel object that stands for something running (a thread, a program): it is signalled once that has
// finished, and from then on keeps its exit code. Thread-safe.

#include "platform/sync/KernelObject.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class ExitCodeObject : public KernelObject {
 public:
  // WAIT_OBJECT_0 once finished, WAIT_TIMEOUT before.
  DWORD Wait(DWORD milliseconds) override;
  // STILL_ACTIVE until finished.
  DWORD ExitCode();

 protected:
  // Records the end with its exit code and wakes every waiter; the caller holds m_lock.
  void FinishLocked(DWORD exitCode);

  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_finished = false;
  DWORD m_exitCode = 0;
};

}  // namespace platform
