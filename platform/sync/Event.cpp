/*
 * Waiters sleep on one condition variable until the flag is set; Set wakes all of them or just
 * one, depending on the kind of event.
 */
#include "platform/sync/Event.h"

#include "platform/sync/Sync.h"

namespace platform {

DWORD Event::Wait(DWORD milliseconds) {
  const Deadline deadline = DeadlineAfter(milliseconds);
  std::unique_lock<std::mutex> guard(m_lock);
  auto isSet = [this] { return m_set; };
  if (!deadline)
    m_changed.wait(guard, isSet);
  else if (!m_changed.wait_until(guard, *deadline, isSet))
    return WAIT_TIMEOUT;
  // Cleared under the same lock that saw it set, so no second waiter can pass on it.
  if (!m_manual) m_set = false;
  return WAIT_OBJECT_0;
}

void Event::Set() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_set = true;
  if (m_manual)
    m_changed.notify_all();
  else
    m_changed.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_set = false;
}

}  // namespace platform
