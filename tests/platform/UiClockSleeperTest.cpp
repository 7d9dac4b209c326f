// Sleeps of background threads on the window system's clock: rounds in due order with the timers under the
// virtual clock, interruption, the switch back to the real clock, and an exit() while a worker sleeps.

#include "platform/ui/ClockSleeper.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr UINT kRound = WM_USER + 7;

class CRecorder : public CWnd {
 public:
  std::vector<std::string> seen;
  LRESULT OnRound(WPARAM w, LPARAM) {
    seen.push_back("round" + std::to_string(w));
    return 0;
  }
  void OnTimer(UINT_PTR) {
    seen.push_back("timer");
    KillTimer(1);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecorder, CWnd)
  ON_MESSAGE(kRound, &CRecorder::OnRound)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class UiClockSleeper : public ::testing::Test {
 protected:
  void SetUp() override {
    RECT r;
    r.right = 50;
    r.bottom = 50;
    ASSERT_TRUE(wnd.Create(nullptr, u"recorder", WS_OVERLAPPED, r, nullptr, 0));
    platform::ui::SetVirtualClock(true);
  }
  void TearDown() override {
    sleeper->Interrupt();
    if (worker.joinable()) worker.join();
    platform::ui::SetVirtualClock(false);
    platform::ui::PumpMessages();
  }
  // A worker that posts its round number, then sleeps 100 ms, until interrupted.
  void StartWorker() {
    const HWND target = wnd.m_hWnd;
    platform::ui::CClockSleeper* s = sleeper.get();
    worker = std::thread([s, target] {
      WPARAM round = 0;
      do {
        PostMessage(target, kRound, round++);
      } while (s->Sleep(100));
      s->Finish();
    });
  }

  CRecorder wnd;
  std::unique_ptr<platform::ui::CClockSleeper> sleeper = std::make_unique<platform::ui::CClockSleeper>();
  std::thread worker;
};

TEST_F(UiClockSleeper, RoundsWakeInDueOrderBetweenTheTimers) {
  wnd.SetTimer(1, 250);
  StartWorker();
  platform::ui::AdvanceVirtualTime(350);
  platform::ui::PumpMessages();
  EXPECT_EQ(wnd.seen, (std::vector<std::string>{"round0", "round1", "round2", "timer", "round3"}));
  platform::ui::AdvanceVirtualTime(49);  // 399: the next round is due at 400
  EXPECT_EQ(platform::ui::PumpMessages(), 0);
  platform::ui::AdvanceVirtualTime(1);
  platform::ui::PumpMessages();
  EXPECT_EQ(wnd.seen.back(), "round4");
}

TEST_F(UiClockSleeper, InterruptEndsTheSleepAtOnceAndEveryLaterOne) {
  std::atomic<int> results{-1};
  worker = std::thread([this, &results] {
    const bool first = sleeper->Sleep(100000);
    const bool second = sleeper->Sleep(100000);
    results = (first ? 1 : 0) + (second ? 2 : 0);
    sleeper->Finish();
  });
  sleeper->Interrupt();
  worker.join();
  EXPECT_EQ(results.load(), 0);
  EXPECT_TRUE(sleeper->IsInterrupted());
}

TEST_F(UiClockSleeper, SwitchingTheVirtualClockOffEndsVirtualSleeps) {
  std::atomic<bool> woke{false};
  worker = std::thread([this, &woke] {
    woke = sleeper->Sleep(100000);
    sleeper->Finish();
  });
  platform::ui::AdvanceVirtualTime(0);  // the worker is asleep now
  platform::ui::SetVirtualClock(false);
  worker.join();
  EXPECT_TRUE(woke.load());
}

// An exit() while a worker sleeps (the toolkit's, when the X server goes) ends the process: nothing that
// exit() destroys waits for the sleeping worker. In a child process, which exits with the worker asleep.
TEST_F(UiClockSleeper, AnExitWhileAWorkerSleepsEndsTheProcess) {
  const pid_t child = ::fork();
  if (child == 0) {
    platform::ui::CClockSleeper* asleep = sleeper.get();
    std::thread([asleep] { asleep->Sleep(100000); }).detach();
    platform::ui::AdvanceVirtualTime(0);  // the worker is asleep now
    std::exit(0);
  }
  ASSERT_GT(child, 0);
  int status = -1;
  const bool ended = testenv::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ASSERT_TRUE(ended) << "the exit waits for the sleeping worker";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
