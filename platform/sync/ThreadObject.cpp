#include "platform/sync/ThreadObject.h"

#include "platform/sync/Sync.h"

#include <system_error>
#include <thread>

namespace platform {

std::shared_ptr<ThreadObject> ThreadObject::Start(Routine routine, void* parameter, DWORD* threadId) {
  auto thread = std::make_shared<ThreadObject>();
  try {
    std::thread([thread, routine, parameter] { thread->Run(routine, parameter); }).detach();
  } catch (const std::system_error&) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  std::unique_lock<std::mutex> guard(thread->m_lock);
  thread->m_changed.wait(guard, [&] { return thread->m_started; });
  if (threadId) *threadId = thread->m_id;
  return thread;
}

void ThreadObject::Run(Routine routine, void* parameter) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_id = ::GetCurrentThreadId();
    m_started = true;
  }
  m_changed.notify_all();
  const DWORD code = routine(parameter);
  std::lock_guard<std::mutex> guard(m_lock);
  FinishLocked(code);
}

}  // namespace platform
