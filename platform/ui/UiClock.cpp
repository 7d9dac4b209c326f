/*
 * Supplies the window system's millisecond time, either from the steady clock or from a
 * hand-driven counter. Readers take the atomics without a lock, while switching and advancing hold
 * g_clockMutex so that timer shifts and jumps cannot interleave. An advance alternates between due
 * sleepers and timers until the target is reached.
 */
#include "platform/ui/UiClock.h"

#include "platform/ui/ClockSleeper.h"
#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace {
std::mutex g_clockMutex;
std::atomic<bool> g_virtual{false};
std::atomic<std::int64_t> g_virtualNow{0};

std::int64_t RealNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace platform::ui {

std::int64_t ClockNowMs() { return g_virtual.load() ? g_virtualNow.load() : RealNowMs(); }

bool IsVirtualClock() { return g_virtual.load(); }

void SetVirtualClock(bool on) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  if (g_virtual.load() == on) return;
  // Going from real time 5000 to virtual 0 shifts timers by -5000, so one due at 5200 becomes due
  // at 200.
  const std::int64_t before = ClockNowMs();
  g_virtual.store(on);
  const std::int64_t after = ClockNowMs();
  // Pending timers keep their remaining time across the switch.
  for (auto& queue : CMessageQueue::AllQueues()) queue->ShiftTimers(after - before);
  detail::ClockSwitched();
}

namespace {
void MoveVirtualTimeTo(std::int64_t when) {
  g_virtualNow.store(when);
  for (auto& queue : CMessageQueue::AllQueues()) queue->AdvanceTimersTo(when);
}
}  // namespace

void AdvanceVirtualTime(std::int64_t ms) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  if (!g_virtual.load() || ms < 0) return;
  const std::int64_t target = g_virtualNow.load() + ms;
  // Background threads sleeping on this clock wake in due order, between the timers, one round at a time.
  for (;;) {
    detail::SettleSleepers();
    std::int64_t due = 0;
    if (!detail::NextSleeperDue(target, &due)) break;
    // An overdue sleeper must not pull the clock backwards, hence the maximum.
    MoveVirtualTimeTo(std::max(due, g_virtualNow.load()));
    detail::WakeSleepersDue(g_virtualNow.load());
  }
  MoveVirtualTimeTo(target);
}

}  // namespace platform::ui
