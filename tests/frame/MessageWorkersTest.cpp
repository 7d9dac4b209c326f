// CMessageWorkers on the virtual clock: the rounds and thresholds of the channels, forced channels, the
// messages and their order, no window, stop, and a stop whose thread does not end in time.

#include "frame/MessageWorkers.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Workers = CMessageWorkers;

struct Arrival {
  UINT message;
  std::int64_t at;  // virtual ms since the worker started
  bool operator==(const Arrival& o) const { return message == o.message && at == o.at; }
};

class CFrameProbe : public CWnd {
 public:
  std::vector<Arrival> arrivals;
  std::int64_t origin = 0;

  LRESULT OnChannel(WPARAM w, LPARAM l) {
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(l, 0);
    arrivals.push_back({Current(), platform::ui::ClockNowMs() - origin});
    return 1;
  }
  std::vector<std::int64_t> TimesOf(UINT message) const {
    std::vector<std::int64_t> out;
    for (const Arrival& a : arrivals) {
      if (a.message == message) out.push_back(a.at);
    }
    return out;
  }

 protected:
  UINT Current() const { return m_message; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    m_message = message;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  UINT m_message = 0;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrameProbe, CWnd)
  ON_MESSAGE(WM_USER + 0x06, &CFrameProbe::OnChannel)
  ON_MESSAGE(WM_USER + 0x03, &CFrameProbe::OnChannel)
  ON_MESSAGE(WM_USER + 0x02, &CFrameProbe::OnChannel)
  ON_MESSAGE(WM_USER + 0x4A, &CFrameProbe::OnChannel)
  ON_MESSAGE(WM_USER + 0x4B, &CFrameProbe::OnChannel)
END_MESSAGE_MAP()

class MessageWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RECT r;
    r.right = 100;
    r.bottom = 80;
    ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_OVERLAPPED, r, nullptr, 0));
    platform::ui::SetVirtualClock(true);
  }
  void TearDown() override {
    workers.Stop();
    platform::ui::SetVirtualClock(false);
    platform::ui::PumpMessages();
  }
  void Start(HWND target) {
    frame.origin = platform::ui::ClockNowMs();
    workers.Start(target);
    Advance(0);  // the round at the start
  }
  void Advance(std::int64_t ms) {
    platform::ui::AdvanceVirtualTime(ms);
    platform::ui::PumpMessages();
  }
  // Runs `ms` of virtual time in steps of 10 ms, so each arrival carries the time of its round.
  void Run(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 10) Advance(10);
  }

  CFrameProbe frame;
  Workers workers;
};

TEST_F(MessageWorkersTest, EnabledChannelPostsEveryThresholdRoundedUpToWholeRounds) {
  struct Case {
    int threshold;
    std::vector<std::int64_t> firstPosts;
  };
  // The first round runs at the start: a channel has 100 ms on its clock after it.
  const Case cases[] = {
      {1000, {900, 1900, 2900}},
      {250, {200, 500, 800}},
      {100, {0, 100, 200}},
      {50, {0, 100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    Workers fresh;
    fresh.SetChannelThreshold(Workers::kSessionTimeout, c.threshold);
    fresh.EnableChannel(Workers::kSessionTimeout, true);
    frame.arrivals.clear();
    frame.origin = platform::ui::ClockNowMs();
    fresh.Start(frame.m_hWnd);
    Advance(0);
    Run(3000);
    fresh.Stop();
    std::vector<std::int64_t> times = frame.TimesOf(WM_USER + 0x4B);
    ASSERT_GE(times.size(), 3u);
    times.resize(3);
    EXPECT_EQ(times, c.firstPosts);
    EXPECT_EQ(frame.TimesOf(WM_USER + 0x06).size(), 0u);  // the other channels stay quiet
  }
}

TEST_F(MessageWorkersTest, EveryChannelPostsItsOwnMessageInChannelOrder) {
  for (int ch = 1; ch <= Workers::kChannelCount; ++ch) workers.ForceChannel(ch);
  Start(frame.m_hWnd);
  const std::vector<Arrival> expected = {
      {WM_USER + 0x06, 0}, {WM_USER + 0x03, 0}, {WM_USER + 0x02, 0}, {WM_USER + 0x4A, 0}, {WM_USER + 0x4B, 0}};
  EXPECT_EQ(frame.arrivals, expected);
  EXPECT_EQ(Workers::ChannelMessage(0), 0u);
  EXPECT_EQ(Workers::ChannelMessage(6), 0u);
}

TEST_F(MessageWorkersTest, ForcedChannelPostsWithinOneRoundAndRestartsItsTime) {
  workers.EnableChannel(Workers::kClock, true);
  Start(frame.m_hWnd);
  Run(450);
  EXPECT_TRUE(frame.arrivals.empty());
  workers.ForceChannel(Workers::kClock);
  EXPECT_TRUE(workers.IsChannelForced(Workers::kClock));
  Run(2100);
  EXPECT_EQ(frame.TimesOf(WM_USER + 0x06), (std::vector<std::int64_t>{500, 1500, 2500}));
  EXPECT_FALSE(workers.IsChannelForced(Workers::kClock));
}

TEST_F(MessageWorkersTest, ForcedDisabledChannelPostsOnceAndThenNothing) {
  Start(frame.m_hWnd);
  Run(230);
  workers.ForceChannel(Workers::kListCallback);
  Run(3000);
  EXPECT_EQ(frame.TimesOf(WM_USER + 0x02), (std::vector<std::int64_t>{300}));
  EXPECT_EQ(frame.arrivals.size(), 1u);
  EXPECT_EQ(workers.GetChannelElapsed(Workers::kListCallback), 0);
}

TEST_F(MessageWorkersTest, WithoutAWindowTheRoundsOnlySleepUntilOneIsGiven) {
  workers.EnableChannel(Workers::kBlinkingTool, true);
  workers.ForceChannel(Workers::kAlarmIndicators);
  Start(nullptr);
  Run(2000);
  EXPECT_TRUE(frame.arrivals.empty());
  EXPECT_EQ(workers.GetChannelElapsed(Workers::kBlinkingTool), 0);
  EXPECT_TRUE(workers.IsChannelForced(Workers::kAlarmIndicators));
  // A second start only sets the window.
  frame.origin = platform::ui::ClockNowMs();
  workers.Start(frame.m_hWnd);
  Run(1000);
  EXPECT_EQ(frame.TimesOf(WM_USER + 0x4A).size(), 1u);
  EXPECT_EQ(frame.TimesOf(WM_USER + 0x03).size(), 1u);
}

TEST_F(MessageWorkersTest, StopPostsNothingMoreAndResetsEveryChannel) {
  workers.SetChannelThreshold(Workers::kClock, 200);
  workers.EnableChannel(Workers::kClock, true);
  workers.EnableChannel(Workers::kSessionTimeout, true);
  Start(frame.m_hWnd);
  Run(1000);
  ASSERT_FALSE(frame.arrivals.empty());
  workers.Stop();
  EXPECT_FALSE(workers.IsRunning());
  frame.arrivals.clear();
  workers.EnableChannel(Workers::kClock, true);  // enabled again: still no thread to post
  Run(3000);
  EXPECT_TRUE(frame.arrivals.empty());
  EXPECT_EQ(workers.GetChannelThreshold(Workers::kClock), 1000);
  EXPECT_FALSE(workers.IsChannelEnabled(Workers::kSessionTimeout));
  workers.Stop();  // a second stop does nothing
  // Started again, the channels run from their reset state.
  workers.SetChannelThreshold(Workers::kClock, 100);
  Start(frame.m_hWnd);
  Run(200);
  EXPECT_EQ(frame.TimesOf(WM_USER + 0x06), (std::vector<std::int64_t>{0, 100, 200}));
}

// The worker is held inside its first round until the test lets it go.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  void WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return entered; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
};

TEST_F(MessageWorkersTest, StopThatTimesOutStillResetsTheChannelsAndTheThreadPostsNothingMore) {
  auto gate = std::make_shared<Gate>();
  std::weak_ptr<Gate> heldByRun = gate;
  workers.SetRoundHookForTest([gate] { gate->Pass(); });
  workers.SetStopWaitForTest(50);
  workers.SetChannelThreshold(Workers::kClock, 100);
  workers.EnableChannel(Workers::kClock, true);
  workers.ForceChannel(Workers::kListCallback);
  workers.Start(frame.m_hWnd);
  gate->WaitEntered();

  workers.Stop();  // returns after its wait although the thread is still held
  EXPECT_FALSE(workers.IsRunning());
  EXPECT_FALSE(workers.IsChannelEnabled(Workers::kClock));
  EXPECT_FALSE(workers.IsChannelForced(Workers::kListCallback));
  EXPECT_EQ(workers.GetChannelThreshold(Workers::kClock), 1000);

  // Let the old thread go on, as if the stop had been given up on a moment too early.
  workers.EnableChannel(Workers::kClock, true);
  workers.ForceChannel(Workers::kListCallback);
  workers.SetRoundHookForTest(nullptr);
  gate->Open();
  gate.reset();
  // The thread's record (and the hook in it) goes when the thread has ended.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return heldByRun.expired(); }, 10000));
  platform::ui::PumpMessages();
  EXPECT_TRUE(frame.arrivals.empty());
  EXPECT_TRUE(workers.IsChannelForced(Workers::kListCallback));  // the old thread served no channel
}

}  // namespace
