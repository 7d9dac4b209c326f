// The main frame's timers, worker channels and window messages on the virtual clock: collapsed timer
// bursts, wheel zoom and gestures, the delayed start display, the login-once information, the user-input
// notice, the message worker and the exit, destruction, dropped files, system commands and moves.

#include "FrameFixture.h"

#include "app/InstanceHandOverDriver.h"
#include "app/InstanceNoticeDriver.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiClock.h"
#include "support/LoginHandlerStub.h"
#include "support/StderrCapture.h"
#include "platform/trace/Trace.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Fixture that puts each test on the virtual clock: a test sends window messages or arms timers,
// moves the clock itself and then reads the outcome from the timer state, the recorded calls, the
// message boxes or the trace. Nothing waits for real time unless a test turns the virtual clock
// off or waits for the worker thread.
class MainFrameTimersTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    platform::ui::SetVirtualClock(true);
  }
  void TearDown() override {
    // The worker is stopped first, while the frame still exists and before the clock changes under
    // it. The frame may be empty here, hence the check.
    if (frame) frame->GetMessageWorkers().Stop();
    platform::ui::SetVirtualClock(false);
    if (probe.GetSafeHwnd()) probe.DestroyWindow();
    FrameTest::TearDown();
  }
  // Moves the clock in steps of 10 ms and handles the messages after each one, so a timer is
  // served near its due time and one armed by a handler counts from there. Spans are rounded up to
  // whole steps: Advance(25) moves 30 ms, and zero does nothing.
  void Advance(std::int64_t ms) {
    for (std::int64_t step = 0; step < ms; step += 10) {
      platform::ui::AdvanceVirtualTime(10);
      platform::ui::PumpMessages();
    }
  }
  // The delta travels in the high word of WPARAM. The cast to WORD keeps the bits of a negative
  // step, so -120 goes out as 0xFF88 and the handler can read it back as a signed value.
  void Wheel(short delta) {
    ::SendMessage(Frame(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(20, 30));
  }
  // The assertion leaves only this helper when the login fails; the calling test goes on. The view
  // is the fixture's own recording one, so its counters can be read directly.
  void LogInToProcessDisplay() {
    ASSERT_TRUE(frametest::LogIn(*app));
    app->m_currentView = 0;
    app->view = &view;
  }
  // The window rectangles reported to the base system so far.
  int WindowReports() const {
    // The filter text stops after the event name, so reports match whatever values follow. The
    // count covers the whole log, so tests take it before and after a step and compare the
    // difference.
    return static_cast<int>(bstest::CallLog(COleDispatchDriver(app->m_loginManager, FALSE))
                                .filter("RaiseEvent(WINDOW_CHANGED")
                                .size());
  }
  int CallCount(const char16_t* call) const {
    int n = 0;
    for (const CString& c : Calls()) n += c == CString(call) ? 1 : 0;
    return n;
  }

  frametest::RecordingView view;
  frametest::ProbeWindow probe;
};

TEST_F(MainFrameTimersTest, ATimerMessageTakesTheQueuedOnesWithItButEveryTimerStaysArmed) {
  frame->StartFrameTimer(CActBarHelper::kBandCloseTimerId, 100);
  frame->StartFrameTimer(CActBarHelper::kZoomChangeTimerId, 200);
  // One jump instead of Advance, which would pump after every 10 ms and deliver the 100 ms timer
  // long before the 200 ms one is due. Only with both messages waiting can the first take the
  // second with it.
  platform::ui::AdvanceVirtualTime(200);  // both are due; the band-close guard's message comes first
  platform::ui::PumpMessages();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kBandCloseTimerId));
  EXPECT_THAT(Calls(), IsEmpty()) << "the zoom debounce's message went with the first one";
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kZoomChangeTimerId));
  // The swallowed message does not disarm the timer, so its next period, from 200 to 400 ms,
  // brings the report.
  Advance(200);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kZoomChangeTimerId)) << "reported one period later";
}

TEST_F(MainFrameTimersTest, TheApplicationsDeferredZoomReportStopsAfterItsOneReport) {
  // The application arms 1558 on the frame window itself; the frame's report must end it all the same.
  ASSERT_TRUE(frametest::LogIn(*app));
  app->PDZoomChanged(TRUE, FALSE, FALSE, FALSE);
  Advance(600);
  // KillTimer returns FALSE when the window has no timer with this id, so the failure of the call
  // is the proof that the timer is already gone.
  EXPECT_FALSE(::KillTimer(Frame(), CActBarHelper::kZoomChangeTimerId)) << "the timer was stopped by its report";
}

TEST_F(MainFrameTimersTest, WheelStepsWithinOnePeriodGiveOneZoomStepInTheLastDirection) {
  LogInToProcessDisplay();
  // The zoom steps themselves are the view commands' (tested there on a real display): here the helper each
  // wheel series reaches, as its trace line says.
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  auto steps = [&](const char* helper) {
    // The count looks for the whole trace text including the action value, so a helper that runs
    // with another action is not counted.
    return capture.Peek().count(QString("CMainFrame::") + helper + ", iZoomAction=1");
  };
  // The steps come at 0, 30 and 60 ms, two one way and the last the other way. They must end in a
  // single zoom out, with the two earlier steps leaving no zoom in behind.
  Wheel(120);
  Advance(30);
  Wheel(120);
  Advance(30);
  Wheel(-120);
  Advance(200);
  EXPECT_EQ(steps("OnViewZoomOutHelper"), 1);
  EXPECT_EQ(steps("OnViewZoomInHelper"), 0);
  // A step after the series has ended starts a new one: the zoom in count goes from 0 to 1.
  Wheel(120);
  Advance(200);
  EXPECT_EQ(steps("OnViewZoomInHelper"), 1);
  capture.Text();
  platform::SetTraceOn(false);
}

TEST_F(MainFrameTimersTest, WheelZoomNeedsALoggedInUserOnTheProcessDisplayWithWheelZoomOn) {
  struct Case {
    const char* name;
    bool logIn;
    int view;
    int wheelZoom;
  };
  // Each row breaks exactly one of the three conditions. The logged out row must stay first,
  // because the login made for the second row is never undone.
  const Case cases[] = {{"logged out", false, 0, 1}, {"list view", true, 1, 1}, {"wheel zoom off", true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.logIn && !app->IsUserLoggedIn()) LogInToProcessDisplay();
    // Set after the login helper, which puts the current view back to 0 and would otherwise undo
    // the list view row.
    app->m_currentView = c.view;
    app->m_mouseWheelZoomEnabled = c.wheelZoom;
    Wheel(120);
    EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kWheelZoomTimerId));
  }
}

TEST_F(MainFrameTimersTest, AWheelStepSoonAfterAGestureIsIgnored) {
  LogInToProcessDisplay();
  frame->GetGesturesHandler().m_gestureInProgress = TRUE;
  Wheel(120);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kWheelZoomTimerId)) << "during the gesture";
  frame->GetGesturesHandler().m_gestureInProgress = FALSE;
  // The state a finished gesture leaves is set by hand: the wheel is barred and the end time is
  // the present virtual time. The steps at 900 and 1100 ms then enclose the limit from both sides.
  frame->GetGesturesHandler().m_wheelAllowed = FALSE;
  frame->GetGesturesHandler().m_gestureEndTime = platform::ui::ClockNowMs();
  Advance(900);
  Wheel(120);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kWheelZoomTimerId)) << "900 ms after it";
  Advance(200);
  Wheel(120);
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kWheelZoomTimerId)) << "1100 ms after it";
  // The test never sets this flag back; the accepted step does, so the bar is lifted by the first
  // step that comes late enough.
  EXPECT_TRUE(frame->GetGesturesHandler().m_wheelAllowed);
}

TEST_F(MainFrameTimersTest, TheWaitCursorPutsOffAPendingStartDisplayAndOnlyAPendingOne) {
  // WM_SETCURSOR is sent by hand because its handler is where the delayed start display gets
  // armed. The same message is repeated below under changing conditions: pending without a wait
  // cursor, wait cursor without pending, then both.
  auto setCursor = [&] {
    ::SendMessage(Frame(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Frame()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  frame->m_sDelayedStartDisplay = u"C:\\kn\\apl\\DEMO\\PICT\\start.v";
  frame->m_iDelayedStartDisplayPending = 1;  // as the start-up arms it
  setCursor();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId)) << "no wait cursor";
  frame->m_iDelayedStartDisplayPending = 0;
  // Stays in force until EndWaitCursorRequest at the end of the test, so the last cursor message
  // still meets a wait cursor.
  frame->BeginWaitCursorRequest();
  setCursor();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId))
      << "a kept display name that is not pending is not opened again";
  EXPECT_TRUE(frame->IsWindowEnabled());
  frame->m_iDelayedStartDisplayPending = 1;
  setCursor();
  // Arming blocks the window at once, but the display stays pending until the timer has run.
  EXPECT_EQ(frame->m_iWindowBlocked, 1);
  EXPECT_FALSE(frame->IsWindowEnabled());
  EXPECT_EQ(frame->m_iDelayedStartDisplayPending, 1);
  EXPECT_EQ(frame->m_iDelayedStartDisplayLoadRetry, 0);
  // Stops 10 ms short of the delay, and the next 20 ms cross it, so the display can be opened
  // neither early nor much too late.
  Advance(1990);
  EXPECT_THAT(Calls(), IsEmpty());
  Advance(20);  // the start display delay: 2000 ms
  // WM_USER+0x48: the window is enabled again and the display (missing here) is reported.
  EXPECT_EQ(frame->m_iWindowBlocked, 0);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_THAT(boxes, ElementsAre(CString(u"C:\\kn\\apl\\DEMO\\PICT\\start.v was not found.")));
  // The missing file still uses up the request: the pending flag, the timer and the name are all
  // cleared, not kept for another try.
  EXPECT_EQ(frame->m_iDelayedStartDisplayPending, 0);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
  EXPECT_TRUE(frame->m_sDelayedStartDisplay.IsEmpty()) << "taken once";
  // The wait cursor is still requested here, so it is the cleared request that keeps the timer
  // from being armed again.
  setCursor();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId)) << "not armed again";
  frame->EndWaitCursorRequest();
}

TEST_F(MainFrameTimersTest, ActivationHandsTheSessionToTheInstanceHandlerOnceForLoginOnce) {
  ASSERT_TRUE(frametest::LogIn(*app));
  ::SendMessage(Frame(), WM_ACTIVATE, WA_ACTIVE, 0);
  CInstanceHandOverDriver handler(app->GetInstanceHandler());
  // Starts at a value that neither check expects, so a call that succeeds without writing the
  // state is noticed.
  LONG state = -1;
  ASSERT_EQ(S_OK, handler.GetLoginOnceState(state));
  // The activation message itself deposits nothing; the state changes only when the timer has run,
  // within the next 200 ms.
  EXPECT_EQ(state, 0);
  Advance(200);
  ASSERT_EQ(S_OK, handler.GetLoginOnceState(state));
  EXPECT_EQ(state, 1) << "deposited";
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kLoginOnceInfoTimerId));
}

TEST_F(MainFrameTimersTest, UserInputNoticeIsLeftAtTheInstanceHandlerUnderThisInstancesKey) {
  ASSERT_TRUE(frametest::LogIn(*app));
  // The reader must use the same key as the frame, which is the instance id less 2.
  const LONG key = CCorvaneApp::GetInstanceId() - 2;
  // The notice runs only where an inactivity limit with notices is configured.
  frame->m_iInactivityTimeout = 10;
  frame->m_iAutoLogoutNotifyTimeSecs = 1;
  frame->StartFrameTimer(CActBarHelper::kUserInputNoticeTimerId, 1000);
  Advance(1000);
  std::vector<CString> texts;
  ASSERT_TRUE(CInstanceNoticeDriver::TextsOf(CInstanceNoticeDriver(app->GetInstanceHandler()).ReadNotice(key), texts));
  EXPECT_THAT(texts, ElementsAre(CString(u"OPERATOR"), CString(u"DEMO"), CString(u"1")));
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kUserInputNoticeTimerId)) << "periodic on its own";
  // The running inactivity timer makes the notice timer stop itself at its next tick. With 60000
  // ms it cannot fire within the second that follows.
  frame->StartFrameTimer(CActBarHelper::kInactivityTimerId, 60000);
  Advance(1000);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kUserInputNoticeTimerId)) << "ends while the countdown runs";
}

TEST_F(MainFrameTimersTest, TheWorkerServesTheFrameUntilTheExitAndAnExitStopsItOnce) {
  ASSERT_TRUE(probe.Open(u"Skylet panel", nullptr));
  // Held off, the clock and the blinking handlers say so in the trace each time they run.
  frame->m_bClockBlocked = TRUE;
  frame->m_bToolsBlocked = TRUE;
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  auto runs = [&](const char* handler) { return capture.Peek().count(QString(handler) + ", BLOCKED!"); };
  // Within 1100 ms this rate gives the forced run at the start and the ones near 500 and 1000 ms,
  // which makes the three expected below.
  frame->m_iStatusbarUpdateRate = 500;
  frame->StartMessageWorker();
  Advance(1100);
  EXPECT_EQ(runs("StatusbarTimeUpdateCallbackFunc"), 3) << "forced at once, then every 500 ms";
  frame->GetMessageWorkers().ForceChannel(CMessageWorkers::kListCallback);
  Advance(100);
  EXPECT_EQ(runs("BlinkingAlarmHelper"), 1) << "the list call-back, with no alarm row shown";
  Advance(1000);
  EXPECT_EQ(runs("BlinkingAlarmHelper"), 1) << "a forced channel that is off posts once";
  capture.Text();
  platform::SetTraceOn(false);

  // The stub records what is asked of it, so its empty call list at the end shows that neither
  // exit tried to log out.
  app->m_loginHandler = new testenv::LoginHandlerStub;  // an exit from a failed start-up does not log out
  frame->MakeApplicationWindowExit(FALSE, FALSE);
  EXPECT_FALSE(frame->GetMessageWorkers().IsRunning());
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kClock));
  // Takes the quit code out, so the check after the second exit sees a quit of its own and not
  // this one.
  EXPECT_EQ(TakeQuit(), 18);
  const size_t calls = Calls().size();
  Advance(2000);
  EXPECT_EQ(Calls().size(), calls) << "nothing after the stop";
  frame->MakeApplicationWindowExit(FALSE, FALSE);
  EXPECT_EQ(TakeQuit(), 18);
  platform::ui::PumpMessages();
  EXPECT_EQ(probe.Count(u"CorvaneClosed", reinterpret_cast<WPARAM>(Frame())), 2) << "the broadcasts are repeated";
  EXPECT_TRUE(frame->GetSafeHwnd()) << "neither call destroys the window";
  EXPECT_TRUE(static_cast<testenv::LoginHandlerStub*>(app->m_loginHandler)->calls.empty()) << "no logout";
}

TEST_F(MainFrameTimersTest, AnExitGoesOnWhenTheWorkerDoesNotEndInTime) {
  CMessageWorkers& workers = frame->GetMessageWorkers();
  // The worker thread outlives the stop that gave up on it, so what it waits on must outlive the test.
  struct Gate {
    std::mutex m;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> inRound{false};
  };
  // The hook holds its own copy of this pointer, so the mutex and the condition stay valid for a
  // worker that wakes up after the test body has returned.
  auto gate = std::make_shared<Gate>();
  // Shortens the time the stop waits for the worker to 50 ms, so the exit gives up on the blocked
  // thread quickly.
  workers.SetStopWaitForTest(50);
  workers.SetRoundHookForTest([gate] {
    gate->inRound = true;
    std::unique_lock<std::mutex> lock(gate->m);
    gate->released.wait(lock, [&] { return gate->release; });
  });
  frame->StartMessageWorker();
  // The exit must not begin before the worker is inside the hook; otherwise the stop could end the
  // thread in the normal way and the time-out would not be tested.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return gate->inRound.load(); }, 5000));
  // With TRUE as the first argument the exit also destroys the window, unlike the exits with FALSE
  // in the test before. It must get that far although the thread is still blocked.
  frame->MakeApplicationWindowExit(TRUE, FALSE);
  EXPECT_FALSE(workers.IsRunning());
  EXPECT_FALSE(workers.IsChannelEnabled(CMessageWorkers::kClock));
  EXPECT_EQ(workers.GetChannelThreshold(CMessageWorkers::kClock), 1000);
  EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
  EXPECT_EQ(TakeQuit(), 18);
  {
    // The flag is set under the mutex, so the worker cannot miss the wake-up between testing the
    // flag and going to sleep.
    std::lock_guard<std::mutex> lock(gate->m);
    gate->release = true;
  }
  gate->released.notify_all();
}

TEST_F(MainFrameTimersTest, DestructionStopsEveryTimerAndChannelAndTellsTheOthers) {
  ASSERT_TRUE(probe.Open(u"Skylet panel", nullptr));
  // Taken before the destruction, because the broadcast is matched by this handle when the frame
  // no longer has a window.
  const WPARAM window = reinterpret_cast<WPARAM>(Frame());
  frame->StartMessageWorker();
  frame->GetMessageWorkers().EnableChannel(CMessageWorkers::kSessionTimeout, true);
  frame->StartFrameTimer(CActBarHelper::kInactivityTimerId, 1000);
  frame->StartFrameTimer(CActBarHelper::kWheelZoomTimerId, 100);
  frame->DestroyWindow();
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kInactivityTimerId));
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kWheelZoomTimerId));
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kClock));
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kSessionTimeout));
  EXPECT_EQ(frame->m_pIniFileHandle, nullptr);
  // Lets a posted broadcast reach the probe window before it is counted.
  platform::ui::PumpMessages();
  EXPECT_EQ(probe.Count(u"SkylClosed", window), 1);
}

TEST_F(MainFrameTimersTest, DroppedFilesAreRefusedWithoutLoginOrWithShortcutFiles) {
  platform::ui::SetVirtualClock(false);
  auto drop = [this] {
    ::SendMessage(Frame(), WM_DROPFILES,
                  reinterpret_cast<WPARAM>(platform::ui::MakeDrop({u"C:\\kn\\temp\\a.v"}, POINT{5, 5}, true)), 0);
  };
  drop();
  ASSERT_TRUE(frametest::LogIn(*app));
  // The second drop comes from a logged in user, so only the shortcut files can refuse it. The
  // boxes below therefore stand in the order of the drops.
  frame->m_displayShortcutsDefined = 1;
  drop();
  EXPECT_THAT(boxes, ElementsAre(CString(u"Not connected to TORMAN application."),
                                 CString(u"Process display shortcut file(s) defined, not allowed to continue.")));
}

TEST_F(MainFrameTimersTest, SystemCommandsReportTheWindowUnlessFullScreenRestoresOrPositionsAreAdapted) {
  LogInToProcessDisplay();
  struct Case {
    const char* name;
    int fullScreen;
    int adapted;
    UINT command;
    int reports;  // window reports to the base system and scroll bar set-ups of the view
  };
  // Windows uses the low four bits of the command itself, so SC_RESTORE + 2 must be handled like
  // SC_RESTORE. The full screen row must stay last, since the check after the loop looks at the
  // window it leaves.
  const Case cases[] = {
      {"minimize", 0, 0, SC_MINIMIZE, 1},
      {"restore with a sub-code", 0, 0, SC_RESTORE + 2, 1},
      {"move", 0, 0, SC_MOVE, 0},
      {"positions adapted", 0, 1, SC_MAXIMIZE, 0},
      {"restore in full screen", 1, 0, SC_RESTORE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->m_bFullScreen = c.fullScreen;
    frame->m_iWindowPosAdapted = c.adapted;
    const int reports = WindowReports();
    const int setups = view.scrollbarSetups;
    ::SendMessage(Frame(), WM_SYSCOMMAND, c.command, 0);
    EXPECT_EQ(WindowReports() - reports, c.reports);
    EXPECT_EQ(view.scrollbarSetups - setups, c.reports);
  }
  EXPECT_TRUE(frame->IsZoomed()) << "in full screen the restore maximizes";
}

TEST_F(MainFrameTimersTest, AMoveIsReportedOnceAtItsEndOrPerChangedPlaceWhenPositionsAreAdapted) {
  LogInToProcessDisplay();
  auto changed = [this](int x, int y) {
    WINDOWPOS pos;
    pos.hwnd = Frame();
    pos.x = x;
    pos.y = y;
    pos.cx = 640;
    pos.cy = 480;
    ::SendMessage(Frame(), WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  };
  int reports = WindowReports();
  // Two different places during one move give no report of their own; only the end of the move
  // gives one.
  changed(10, 10);
  changed(20, 10);
  ::SendMessage(Frame(), WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(WindowReports() - reports, 1) << "positions not adapted: at the end of the move";

  reports = WindowReports();
  frame->m_iWindowPosAdapted = 1;
  // The first call is a new place and is reported; the second repeats it and is not. The end of
  // the move adds nothing, so the total is one.
  changed(30, 10);
  changed(30, 10);
  ::SendMessage(Frame(), WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(WindowReports() - reports, 1) << "adapted: per changed place, not at the end";

  reports = WindowReports();
  app->m_cmdLine.m_noMove = TRUE;
  RECT moving{0, 0, 640, 480};
  ::SendMessage(Frame(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving));
  // Positions are still adapted here, so this new place would be reported if the move were not
  // held.
  changed(40, 10);
  EXPECT_EQ(WindowReports() - reports, 0) << "a window held in place by -nomove reports nothing";
}

}  // namespace
