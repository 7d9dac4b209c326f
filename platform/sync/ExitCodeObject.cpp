/*
 * Waiters and ExitCode read the flag and the code under one lock, which the caller of FinishLocked
 * already holds.
 */
#include "platform/sync/ExitCodeObject.h"

#include "platform/sync/Sync.h"

namespace platform {

DWORD ExitCodeObject::Wait(DWORD milliseconds) {
  const Deadline deadline = DeadlineAfter(milliseconds);
  std::unique_lock<std::mutex> guard(m_lock);
  auto isFinished = [this] { return m_finished; };
  if (!deadline)
    m_changed.wait(guard, isFinished);
  else if (!m_changed.wait_until(guard, *deadline, isFinished))
    return WAIT_TIMEOUT;
  // The flag stays set, so later waits return at once, even with 0 milliseconds.
  return WAIT_OBJECT_0;
}

DWORD ExitCodeObject::ExitCode() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_finished ? m_exitCode : STILL_ACTIVE;
}

void ExitCodeObject::FinishLocked(DWORD exitCode) {
  m_exitCode = exitCode;
  m_finished = true;
  m_changed.notify_all();
}

}  // namespace platform
