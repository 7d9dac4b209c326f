#pragma once
// CProcessDisplayWD: the display update watchdog of the process display view. A background thread checks
// once a second whether the display control still reports its update cycles; when no update has been
// reported for more than three update periods it posts 1100 (WM_USER + 0x4C, wParam 0, lParam 0) to the
// target window (the main frame), whose handler restarts the display's update cycle on the UI thread. The
// thread never touches a window object: it only posts to the handle it was given.
//
// Nothing is checked before the first update report, nor while no target window or a zero period is set.
// With period p the check runs every 3 p (whole seconds counted by the one-second rounds) and fires when
// the time since the last update, rounded to whole seconds, exceeds 3 * (p / 1000) seconds for p above
// 1000 ms, else 3 seconds. While the updates stay missing it fires again at every check.
//
// The target, the period, the last update and the stopped flag are atomics: the UI thread writes them while
// the thread reads them. Start, Stop and the setters belong to the UI thread; the getters may be called from
// any thread. The rounds sleep on the window system's clock (platform/ui/ClockSleeper.h), so under a test's
// virtual clock each AdvanceVirtualTime runs exactly the rounds that fall into it.

#include "platform/time/Clock.h"
#include "platform/ui/UiDefs.h"
#include "protocol/WindowMessages.h"

#include <atomic>
#include <functional>
#include <memory>

class CProcessDisplayWD {
 public:
  // The message the watchdog posts and the length of its rounds.
  static constexpr UINT kRefreshMessage = wm::kProcessDisplayRefresh;
  static constexpr int kRoundMs = 1000;
  static constexpr int kDefaultPeriodMs = 1000;
  // How long Stop waits for the thread.
  static constexpr DWORD kStopWaitMs = 10000;

  // The local time as an OLE date; a test replaces it with a clock that follows the virtual clock.
  using Clock = std::function<DATE()>;

  CProcessDisplayWD();
  // Stops the watchdog when it runs.
  ~CProcessDisplayWD();
  CProcessDisplayWD(const CProcessDisplayWD&) = delete;
  CProcessDisplayWD& operator=(const CProcessDisplayWD&) = delete;

  // Sets the target window and, when stopped, starts the thread.
  void Start(HWND target);
  // Sets the stopped flag, wakes the thread and waits for it at most kStopWaitMs (a thread that does not end
  // in time is left to end on its own and posts nothing more). A second Stop does nothing.
  void Stop();
  bool IsStopped() const { return m_state->stopped.load() != 0; }

  HWND GetTarget() const { return m_state->target.load(); }
  // The display's update period in milliseconds; a period below 100 ms is kept as 1000 ms.
  void SetUpdatePeriod(int periodMs);
  int GetUpdatePeriod() const { return m_state->updatePeriod.load(); }
  // The local time of the last update report as an OLE date; 0.0: none yet.
  void SetLastUpdate(DATE when) { m_state->lastUpdate.store(when); }
  DATE GetLastUpdate() const { return m_state->lastUpdate.load(); }
  // The current local time of the watchdog's clock, in whole seconds (what an update report stores).
  DATE NowInWholeSeconds() const;

  // Test seams: the clock (set before Start) and the stop's wait.
  void SetClockForTest(Clock clock) { m_state->clock = std::move(clock); }
  void SetStopWaitForTest(DWORD ms) { m_stopWaitMs = ms; }

 private:
  // What the thread reads; shared with it, since a thread whose stop timed out may outlive this object.
  struct State {
    std::atomic<int> stopped{1};
    std::atomic<HWND> target{nullptr};
    std::atomic<int> updatePeriod{kDefaultPeriodMs};
    std::atomic<DATE> lastUpdate{0.0};
    Clock clock;  // written before the thread starts only
  };
  struct Run;
  static void Execute(const std::shared_ptr<Run>& run);
  static DATE Now(const State& state);

  std::shared_ptr<State> m_state;
  std::shared_ptr<Run> m_run;  // null while stopped
  DWORD m_stopWaitMs = kStopWaitMs;
};
