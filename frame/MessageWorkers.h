#pragma once
// CMessageWorkers: the main frame's message worker. A background thread that counts time in rounds of 100 ms
// and, per channel, posts the channel's private message to the frame window; the real work then runs in the
// frame's handlers on the user-interface thread. The thread never touches a window object: it only posts to
// the window handle it was started with.
//
// Five channels, in the order they are served each round:
//   1 kClock            WM_USER+0x06  status-bar clock
//   2 kBlinkingTool     WM_USER+0x03  blinking alarm tool
//   3 kListCallback     WM_USER+0x02  list-communication call-back and alarm row
//   4 kAlarmIndicators  WM_USER+0x4A  alarm-indicator tool enabling
//   5 kSessionTimeout   WM_USER+0x4B  session-timeout tick
// Each has an enabled flag, an elapsed time, a force flag and a threshold (default 1000 ms). An enabled or
// forced channel adds 100 ms each round; it posts (wParam 0, lParam 0) when its elapsed time reaches the
// threshold or it is forced, and starts counting again from 0. So an enabled channel posts about every
// threshold (rounded up to whole rounds), a forced one within one round, also when it is disabled.
//
// The channel records are atomics: the user-interface thread writes the enabled flag, the force flag and the
// threshold while the worker reads them and writes the elapsed time; a force is taken by the round that
// posts it, so a force set meanwhile is not lost. Channel members may be called from any thread; Start and
// Stop from the user-interface thread.
//
// The rounds sleep on the window system's clock (platform/ui/ClockSleeper.h): under a test's virtual clock
// each AdvanceVirtualTime runs exactly the rounds that fall into it.

#include "platform/ui/UiDefs.h"

#include <atomic>
#include <functional>
#include <memory>

class CMessageWorkers {
 public:
  enum Channel { kClock = 1, kBlinkingTool = 2, kListCallback = 3, kAlarmIndicators = 4, kSessionTimeout = 5 };
  static constexpr int kChannelCount = 5;
  static constexpr int kRoundMs = 100;
  static constexpr int kDefaultThresholdMs = 1000;
  // How long Stop waits for the thread.
  static constexpr DWORD kStopWaitMs = 10000;

  CMessageWorkers();
  // Stops the worker.
  ~CMessageWorkers();
  CMessageWorkers(const CMessageWorkers&) = delete;
  CMessageWorkers& operator=(const CMessageWorkers&) = delete;

  // The message a channel posts (0 for a number outside 1 to 5).
  static UINT ChannelMessage(int channel);

  // Sets the window the messages go to (none: the rounds only sleep) and starts the thread unless it runs.
  void Start(HWND frame);
  // Forgets the window; when running: ends the thread, waiting at most kStopWaitMs for it, and resets every
  // channel (disabled, elapsed 0, not forced, threshold 1000), also when the thread did not end in time
  // (it then posts nothing more and ends on its own). A second Stop does nothing.
  void Stop();
  bool IsRunning() const { return m_run != nullptr; }

  // ---- channels (any thread; a number outside 1 to 5 is ignored) ----
  void EnableChannel(int channel, bool enable);
  // The channel posts in the next round, enabled or not.
  void ForceChannel(int channel);
  void SetChannelThreshold(int channel, int thresholdMs);
  // Enabled, elapsed and force cleared (the frame's destruction and the logout cleaning).
  void DisableChannel(int channel);
  void DisableAllChannels();
  bool IsChannelEnabled(int channel) const;
  bool IsChannelForced(int channel) const;
  int GetChannelThreshold(int channel) const;
  int GetChannelElapsed(int channel) const;

  // Test seams: the stop's wait, and a call at the start of every round on the worker thread.
  void SetStopWaitForTest(DWORD ms) { m_stopWaitMs = ms; }
  void SetRoundHookForTest(std::function<void()> hook) { m_roundHook = std::move(hook); }

 private:
  struct ChannelRecord {
    std::atomic<int> enabled{0};
    std::atomic<int> elapsed{0};
    std::atomic<int> force{0};
    std::atomic<int> threshold{kDefaultThresholdMs};
  };
  // Shared with the thread, which may outlive a stop that timed out (and this object).
  struct Channels {
    ChannelRecord records[kChannelCount];
  };
  struct Run;

  ChannelRecord* Record(int channel) const;
  void ResetChannels();
  static void Execute(const std::shared_ptr<Run>& run);
  static void ServeChannels(Run& run);

  std::shared_ptr<Channels> m_channels;
  std::shared_ptr<Run> m_run;  // null while stopped
  DWORD m_stopWaitMs = kStopWaitMs;
  std::function<void()> m_roundHook;
};
