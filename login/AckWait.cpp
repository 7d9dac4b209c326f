/*
 * A one-shot latch: Signal sets a flag under the mutex and wakes the waiters, and as nothing
 * clears it, later waits return at once.
 */
#include "login/AckWait.h"

void AckWait::Signal() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
  }
  m_condition.notify_all();
}

bool AckWait::IsDone() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_done;
}

bool AckWait::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_condition.wait_until(lock, std::chrono::steady_clock::now() + timeout, [this] { return m_done; });
}
