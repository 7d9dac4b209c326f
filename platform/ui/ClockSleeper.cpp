#include "platform/ui/ClockSleeper.h"

#include "platform/ui/UiClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::ui {

// Every live sleeper, under one lock; one condition serves both directions (sleepers waiting to be woken, the
// clock waiting for sleepers to settle).
struct SleeperRegistry {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<CClockSleeper*> sleepers;

  // Never destroyed: an exit() that comes while workers sleep (the toolkit's when the display goes) runs the
  // static destructors with those workers still waiting on `changed`, and destroying it would wait for them.
  static SleeperRegistry& Get() {
    static SleeperRegistry* registry = new SleeperRegistry;
    return *registry;
  }
  bool AnyBusy() const {
    return std::any_of(sleepers.begin(), sleepers.end(),
                       [](const CClockSleeper* s) { return s->m_state == CClockSleeper::State::Busy; });
  }

  void Settle() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(5), [this] { return !AnyBusy(); });
  }

  bool NextDue(std::int64_t limit, std::int64_t* due) {
    std::lock_guard<std::mutex> lock(mutex);
    bool found = false;
    for (const CClockSleeper* s : sleepers) {
      if (s->m_state != CClockSleeper::State::Sleeping || s->m_woken || s->m_due > limit) continue;
      if (!found || s->m_due < *due) *due = s->m_due;
      found = true;
    }
    return found;
  }

  void WakeDue(std::int64_t now) {
    std::lock_guard<std::mutex> lock(mutex);
    for (CClockSleeper* s : sleepers) {
      if (s->m_state != CClockSleeper::State::Sleeping || s->m_due > now) continue;
      s->m_woken = true;
      s->m_state = CClockSleeper::State::Busy;  // until it sleeps again or finishes
    }
    changed.notify_all();
  }
};

CClockSleeper::CClockSleeper() {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.sleepers.push_back(this);
}

CClockSleeper::~CClockSleeper() {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.sleepers.erase(std::remove(r.sleepers.begin(), r.sleepers.end(), this), r.sleepers.end());
  r.changed.notify_all();
}

bool CClockSleeper::Sleep(std::int64_t ms) {
  auto& r = SleeperRegistry::Get();
  std::unique_lock<std::mutex> lock(r.mutex);
  if (m_interrupted) return false;
  if (!IsVirtualClock()) {
    // A real sleep counts as busy: a test that switches to virtual time waits for it to end.
    m_state = State::Busy;
    r.changed.wait_for(lock, std::chrono::milliseconds(std::max<std::int64_t>(ms, 0)), [this] { return m_interrupted; });
    return !m_interrupted;
  }
  m_due = ClockNowMs() + std::max<std::int64_t>(ms, 1);  // at least 1: the clock must move on between rounds
  m_woken = false;
  m_state = State::Sleeping;
  r.changed.notify_all();
  r.changed.wait(lock, [this] { return m_interrupted || m_woken || !IsVirtualClock(); });
  if (m_state != State::Finished) m_state = State::Busy;
  return !m_interrupted;
}

void CClockSleeper::Interrupt() {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  m_interrupted = true;
  r.changed.notify_all();
}

bool CClockSleeper::IsInterrupted() const {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  return m_interrupted;
}

void CClockSleeper::Finish() {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  m_state = State::Finished;
  r.changed.notify_all();
}

namespace detail {

void SettleSleepers() { SleeperRegistry::Get().Settle(); }
bool NextSleeperDue(std::int64_t limit, std::int64_t* due) { return SleeperRegistry::Get().NextDue(limit, due); }
void WakeSleepersDue(std::int64_t now) { SleeperRegistry::Get().WakeDue(now); }

void ClockSwitched() {
  auto& r = SleeperRegistry::Get();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.changed.notify_all();
}

}  // namespace detail

}  // namespace platform::ui
