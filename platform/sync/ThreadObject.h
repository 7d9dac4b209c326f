#pragma once
// A thread started by the platform. The object records the routine's result and can be waited for; it
// lives as long as a handle or the running thread refers to it, so closing every handle neither stops nor
// harms the thread.

#include "platform/sync/KernelObject.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

class ThreadObject : public KernelObject, public std::enable_shared_from_this<ThreadObject> {
 public:
  using Routine = DWORD (*)(void* parameter);

  // Starts the thread; null (last error ERROR_NOT_ENOUGH_MEMORY) when the system refuses. `threadId`
  // receives the new thread's id when given.
  static std::shared_ptr<ThreadObject> Start(Routine routine, void* parameter, DWORD* threadId);

  DWORD Wait(DWORD milliseconds) override;
  // STILL_ACTIVE while the thread runs.
  DWORD ExitCode();

 private:
  void Run(Routine routine, void* parameter);

  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_started = false;
  bool m_finished = false;
  DWORD m_id = 0;
  DWORD m_exitCode = 0;
};

}  // namespace platform
