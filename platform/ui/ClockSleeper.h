#pragma once
// CClockSleeper: the sleeps of a background thread on the window system's clock (UiClock.h), so that a worker
// that wakes every so often follows the virtual clock of a test as the timers do.
//
// On the real clock Sleep waits the time. On the virtual clock a sleep ends when AdvanceVirtualTime passes
// its end: the clock stops at each sleeper's due time in turn (posting the timers due before it), wakes it,
// and goes on only once every woken sleeper sleeps again or has finished, so what a round posted is queued
// before the next round and before AdvanceVirtualTime returns. A sleeper counts as busy from its creation to
// its first sleep and between sleeps, and AdvanceVirtualTime waits for busy sleepers too (at most 5 s each
// time, so a stuck thread delays a test but does not hang it). Create the sleeper before starting the thread
// that uses it, so a test that advances the clock right after the start cannot run ahead of the thread.
//
// A woken sleeper's thread must not call AdvanceVirtualTime or SetVirtualClock, nor SendMessage to the thread
// that advances the clock. Switching the virtual clock off ends the virtual sleeps at once.
//
// Sleep is for the one thread that owns the sleeper; Interrupt and Finish may be called from any thread.

#include <cstdint>

namespace platform::ui {

class CClockSleeper {
 public:
  CClockSleeper();  // busy
  ~CClockSleeper();
  CClockSleeper(const CClockSleeper&) = delete;
  CClockSleeper& operator=(const CClockSleeper&) = delete;

  // Sleeps `ms` milliseconds on the window system's clock; false, at once, when interrupted.
  bool Sleep(std::int64_t ms);
  // Ends the current sleep and makes every later one return false at once.
  void Interrupt();
  bool IsInterrupted() const;
  // The thread has done its last round: the clock no longer waits for it.
  void Finish();

 private:
  friend struct SleeperRegistry;
  enum class State { Busy, Sleeping, Finished };
  State m_state = State::Busy;
  std::int64_t m_due = 0;
  bool m_woken = false;
  bool m_interrupted = false;
};

namespace detail {
// For AdvanceVirtualTime (called with the clock's lock held, in this order): waits until no sleeper is busy;
// gives the earliest due time of a virtual sleep not later than `limit`, false when there is none; wakes the
// sleepers due at `now`.
void SettleSleepers();
bool NextSleeperDue(std::int64_t limit, std::int64_t* due);
void WakeSleepersDue(std::int64_t now);
// The virtual clock was switched on or off.
void ClockSwitched();
}  // namespace detail

}  // namespace platform::ui
