#pragma once
// CClockWorker: a background thread that sleeps on the window system's clock (ClockSleeper.h) and is ended
// with a bounded wait. The owner and the thread share the object (held by a shared pointer on both sides),
// so a thread whose stop timed out still finds it when it ends on its own.
//
// The thread's body sleeps on `sleeper` between its rounds, leaves its loop once a sleep returns false or
// the owner's own stop flag is set, and calls Finished last. Start and Stop belong to the owner's thread.

#include "platform/ui/ClockSleeper.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::ui {

class CClockWorker {
 public:
  CClockWorker() = default;
  CClockWorker(const CClockWorker&) = delete;
  CClockWorker& operator=(const CClockWorker&) = delete;

  // Created with the worker, so before its thread (see ClockSleeper.h).
  CClockSleeper sleeper;

  // Runs body on a new thread.
  void Start(std::function<void()> body);
  // Interrupts the sleeper and waits at most waitMs for Finished: the thread is joined when it came in time,
  // otherwise detached to end on its own. False when the wait timed out.
  bool Stop(std::int64_t waitMs);
  // The thread's last call: the clock no longer waits for it and Stop stops waiting.
  void Finished();

 private:
  std::mutex m_doneMutex;
  std::condition_variable m_doneChanged;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace platform::ui
