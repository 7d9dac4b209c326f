/*
 * Ends a thread through a done flag that Finished sets and Stop awaits, since std::thread has no
 * timed join.
 */
#include "platform/ui/ClockWorker.h"

#include <chrono>
#include <utility>

namespace platform::ui {

void CClockWorker::Start(std::function<void()> body) { m_thread = std::thread(std::move(body)); }

bool CClockWorker::Stop(std::int64_t waitMs) {
  sleeper.Interrupt();
  bool ended = false;
  {
    std::unique_lock<std::mutex> lock(m_doneMutex);
    ended = m_doneChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_done; });
  }
  // One of the two must happen: destroying a std::thread that is still joinable terminates the
  // program.
  if (ended) m_thread.join();
  else m_thread.detach();
  return ended;
}

void CClockWorker::Finished() {
  sleeper.Finish();
  std::lock_guard<std::mutex> lock(m_doneMutex);
  m_done = true;
  m_doneChanged.notify_all();
}

}  // namespace platform::ui
