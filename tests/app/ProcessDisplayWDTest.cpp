// The display update watchdog on the virtual clock: when it posts 1100 (never before the first update, not
// while updates arrive, at the first check with more than three periods missing and then at every check),
// the period rules, and a stop that ends the posts.

#include "app/ProcessDisplayWD.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kDay = 86400000.0;  // milliseconds
constexpr DATE kBase = 45000.0;      // the clock's date at virtual time 0

// The main frame's side: records when 1100 arrives (virtual milliseconds).
class CFrameProbe : public CWnd {
 public:
  std::vector<std::int64_t> arrivals;
  LRESULT OnRefresh(WPARAM w, LPARAM l) {
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(l, 0);
    arrivals.push_back(platform::ui::ClockNowMs());
    return 1;
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrameProbe, CWnd)
  ON_MESSAGE(CProcessDisplayWD::kRefreshMessage, &CFrameProbe::OnRefresh)
END_MESSAGE_MAP()

class ProcessDisplayWDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 100, 80), nullptr, 0));
    platform::ui::SetVirtualClock(true);
    origin = platform::ui::ClockNowMs();
    watchdog.SetClockForTest([this] { return kBase + (platform::ui::ClockNowMs() - origin) / kDay; });
  }
  void TearDown() override {
    watchdog.Stop();
    platform::ui::SetVirtualClock(false);
    platform::ui::PumpMessages();
    frame.DestroyWindow();
  }
  // An update report now, as the view's update handler stores it.
  void Update() { watchdog.SetLastUpdate(watchdog.NowInWholeSeconds()); }
  // Runs the clock for `seconds`, with an update report every second when asked.
  void Run(int seconds, bool updating = false) {
    for (int s = 0; s < seconds; ++s) {
      platform::ui::AdvanceVirtualTime(1000);
      if (updating) Update();
      platform::ui::PumpMessages();
    }
  }
  // Seconds since the test began.
  std::vector<std::int64_t> Arrivals() const {
    std::vector<std::int64_t> relative;
    for (std::int64_t at : frame.arrivals) relative.push_back((at - origin) / 1000);
    return relative;
  }

  CFrameProbe frame;
  CProcessDisplayWD watchdog;
  std::int64_t origin = 0;
};

TEST_F(ProcessDisplayWDTest, NothingBeforeTheFirstUpdateNorWhileUpdatesArrive) {
  watchdog.Start(frame.GetSafeHwnd());
  Run(12);
  EXPECT_TRUE(frame.arrivals.empty()) << "no update report yet";
  Update();
  Run(12, true);
  EXPECT_TRUE(frame.arrivals.empty());
}

TEST_F(ProcessDisplayWDTest, MissingUpdatesPostAtTheFirstCheckBeyondThreePeriodsThenAtEveryCheck) {
  Update();  // at 0 s
  watchdog.Start(frame.GetSafeHwnd());
  Run(12);
  // The rounds run at 0, 1, 2 ... s; a check every third round (2, 5, 8, 11 s) fires past 3 s.
  EXPECT_EQ(Arrivals(), (std::vector<std::int64_t>{5, 8, 11}));
  Update();
  frame.arrivals.clear();
  Run(3, true);
  EXPECT_TRUE(frame.arrivals.empty()) << "updates again";
}

TEST_F(ProcessDisplayWDTest, APeriodAbove1000MsScalesTheCheckAndTheLimit) {
  watchdog.SetUpdatePeriod(20000);
  Update();
  watchdog.Start(frame.GetSafeHwnd());
  Run(118);
  EXPECT_TRUE(frame.arrivals.empty()) << "the check at 59 s sees 59 s, not more than 60";
  Run(2);
  EXPECT_EQ(Arrivals(), (std::vector<std::int64_t>{119}));
}

TEST_F(ProcessDisplayWDTest, PeriodsBelow100MsCountAs1000AndAStopEndsThePosts) {
  watchdog.SetUpdatePeriod(50);
  EXPECT_EQ(watchdog.GetUpdatePeriod(), 1000);
  watchdog.SetUpdatePeriod(100);
  EXPECT_EQ(watchdog.GetUpdatePeriod(), 100);
  watchdog.SetUpdatePeriod(1000);
  Update();
  watchdog.Start(frame.GetSafeHwnd());
  EXPECT_FALSE(watchdog.IsStopped());
  Run(6);
  EXPECT_EQ(Arrivals(), (std::vector<std::int64_t>{5}));
  watchdog.Stop();
  EXPECT_TRUE(watchdog.IsStopped());
  EXPECT_EQ(watchdog.GetUpdatePeriod(), 1000) << "the settings stay for a later start";
  Run(10);
  EXPECT_EQ(Arrivals(), (std::vector<std::int64_t>{5}));
  // Started again, it watches again.
  watchdog.Start(frame.GetSafeHwnd());
  Run(3);
  EXPECT_EQ(frame.arrivals.size(), 2u);
}

}  // namespace
