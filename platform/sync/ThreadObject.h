#pragma once
// A thread started by the platform. The object records the routine's result and can be waited for; it
// lives as long as a handle or the running thread refers to it, so closing every handle neither stops nor
// harms the thread.

#include "platform/sync/ExitCodeObject.h"

#include <memory>

namespace platform {

class ThreadObject : public ExitCodeObject, public std::enable_shared_from_this<ThreadObject> {
 public:
  using Routine = DWORD (*)(void* parameter);

  // Starts the thread; null (last error ERROR_NOT_ENOUGH_MEMORY) when the system refuses. `threadId`
  // receives the new thread's id when given.
  static std::shared_ptr<ThreadObject> Start(Routine routine, void* parameter, DWORD* threadId);

 private:
  void Run(Routine routine, void* parameter);

  bool m_started = false;
  DWORD m_id = 0;
};

}  // namespace platform
