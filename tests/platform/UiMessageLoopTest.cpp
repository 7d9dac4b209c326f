// The message queue: FIFO order, modal loops that keep serving it, SendMessage across threads, timers on the
// virtual clock, removal of pending timer messages, the quit code, owned payloads and message-map routing.

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Three numbers from the private range above WM_USER, kept distinct so that one window's traffic
// is never taken for another's. kProbe and kEndModal have map entries below; kPayload has none,
// since its test looks only at whether the payload is freed.
constexpr UINT kProbe = WM_USER + 1;
constexpr UINT kEndModal = WM_USER + 2;
constexpr UINT kPayload = WM_USER + 3;

// Records whatever reaches it, so a test posts or sends, lets the queue run and then compares the
// lists. The lists have no lock: they rely on handlers running on the window's own thread,
// whichever thread sent the message.
class CProbeWnd : public CWnd {
 public:
  BOOL CreateTop() {
    RECT r;
    r.right = 100;
    r.bottom = 80;
    return Create(nullptr, u"probe", WS_OVERLAPPED, r, nullptr, 0);
  }
  std::vector<WPARAM> probes;
  std::vector<UINT_PTR> timers;
  std::vector<Qt::HANDLE> threads;
  // Runs inside the handler, after the message is recorded, so a test can act in the middle of a
  // dispatch. Empty means nothing extra happens.
  std::function<void()> onProbe;
  LRESULT OnProbe(WPARAM w, LPARAM) {
    probes.push_back(w);
    threads.push_back(QThread::currentThreadId());
    if (onProbe) onProbe();
    // Doubled so that a returned result cannot be mistaken for the parameter: 21 comes back as 42.
    return static_cast<LRESULT>(w * 2);
  }
  void OnTimer(UINT_PTR id) { timers.push_back(id); }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
  ON_MESSAGE(kProbe, &CProbeWnd::OnProbe)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class UiMessageLoop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(wnd.CreateTop()); }
  void TearDown() override {
    // The virtual clock is switched for the whole program, not per window, so it must go back
    // before the next test. The pump then clears what the test left queued while the fixture still
    // exists.
    platform::ui::SetVirtualClock(false);
    platform::ui::PumpMessages();
  }
  CProbeWnd wnd;
};

TEST_F(UiMessageLoop, PostedMessagesArriveInOrderFromEveryThread) {
  // Queued before any worker starts, so these must be the first 50 to arrive.
  for (WPARAM i = 0; i < 50; ++i) ASSERT_TRUE(PostMessage(wnd.m_hWnd, kProbe, i));
  std::vector<std::thread> workers;
  for (int t = 0; t < 3; ++t) {
    workers.emplace_back([&, t] {
      // The number carries its sender: worker 0 posts 1000 to 1099, worker 2 posts 3000 to 3099.
      // Dividing by 1000 gives the sender back, and 0 for the main thread's own.
      for (WPARAM i = 0; i < 100; ++i) PostMessage(wnd.m_hWnd, kProbe, 1000 * (t + 1) + i);
    });
  }
  // Joining before the queue is served works because a post does not wait for delivery. The total
  // of 350 is 50 + 3 * 100, so a lost message makes the wait run out.
  for (auto& w : workers) w.join();
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return wnd.probes.size() == 350; }, 5000));
  for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(wnd.probes[i], i);
  // Each sender's messages keep their order.
  for (WPARAM t = 1; t <= 3; ++t) {
    // How the workers interleave is left open; only the order within one sender is checked.
    WPARAM last = 0;
    for (WPARAM p : wnd.probes) {
      if (p / 1000 != t) continue;
      EXPECT_GE(p, last);
      last = p;
    }
  }
}

TEST_F(UiMessageLoop, SendMessageFromWorkerRunsOnOwnerThreadAndReturnsResult) {
  const Qt::HANDLE uiThread = QThread::currentThreadId();
  std::atomic<LRESULT> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = SendMessage(wnd.m_hWnd, kProbe, 21);
    done = true;
  });
  // Events must be served before the join: the worker stays inside SendMessage until this thread
  // has run the handler, so joining first would hang. done is set after result, so the result is
  // complete when the wait ends.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(wnd.threads.size(), 1u);
  EXPECT_EQ(wnd.threads[0], uiThread);
}

TEST_F(UiMessageLoop, SendMessageToDestroyedWindowReturnsZero) {
  // Copied because the old value is still needed once the window is gone.
  const HWND gone = wnd.m_hWnd;
  wnd.DestroyWindow();
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_EQ(SendMessage(gone, kProbe, 1), 0);
  EXPECT_FALSE(PostMessage(gone, kProbe, 1));
}

TEST_F(UiMessageLoop, TimersFireInDueOrderOnVirtualTime) {
  platform::ui::SetVirtualClock(true);
  wnd.SetTimer(1, 100);
  wnd.SetTimer(2, 250);
  // One millisecond short of the first due time, so nothing may fire yet.
  platform::ui::AdvanceVirtualTime(99);
  platform::ui::PumpMessages();
  EXPECT_TRUE(wnd.timers.empty());
  platform::ui::AdvanceVirtualTime(1);
  platform::ui::PumpMessages();
  EXPECT_EQ(wnd.timers, (std::vector<UINT_PTR>{1}));
  platform::ui::AdvanceVirtualTime(150);  // 200: timer 1, 250: timer 2
  platform::ui::PumpMessages();
  // The list was not cleared, so its first 1 is the firing at 100; this advance added only the
  // last two.
  EXPECT_EQ(wnd.timers, (std::vector<UINT_PTR>{1, 1, 2}));
  wnd.KillTimer(1);
  wnd.timers.clear();
  platform::ui::AdvanceVirtualTime(1000);  // timer 2 falls due four times; one message is pending at a time
  platform::ui::PumpMessages();
  EXPECT_EQ(wnd.timers, (std::vector<UINT_PTR>{2}));
}

TEST_F(UiMessageLoop, TimerFiresOnTheRealClockUntilKilled) {
  wnd.SetTimer(9, 20);
  // Two firings show that the timer repeats without being set again.
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return wnd.timers.size() >= 2; }, 5000));
  EXPECT_EQ(wnd.timers[0], 9u);
  EXPECT_TRUE(wnd.KillTimer(9));
  EXPECT_FALSE(wnd.KillTimer(9));
}

TEST_F(UiMessageLoop, PeekMessageRemovesPendingTimerMessagesOnly) {
  platform::ui::SetVirtualClock(true);
  wnd.SetTimer(7, 50);
  platform::ui::AdvanceVirtualTime(50);
  PostMessage(wnd.m_hWnd, kProbe, 5);
  MSG msg;
  int removed = 0;
  // The same number as lower and upper bound lets only WM_TIMER through. The loop ends once no
  // such message waits, and the probe posted behind it stays queued for the pump below.
  while (PeekMessage(&msg, wnd.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 7u);
    ++removed;
  }
  EXPECT_EQ(removed, 1);
  platform::ui::PumpMessages();
  EXPECT_TRUE(wnd.timers.empty());
  EXPECT_EQ(wnd.probes, (std::vector<WPARAM>{5}));
}

TEST_F(UiMessageLoop, KilledWindowTimersStopAndDestroyedWindowGetsNoTimerMessages) {
  platform::ui::SetVirtualClock(true);
  wnd.SetTimer(3, 10);
  platform::ui::AdvanceVirtualTime(10);  // one WM_TIMER pending
  wnd.DestroyWindow();
  platform::ui::AdvanceVirtualTime(100);
  // The WM_TIMER already pending must go with its window, and the later advance must not queue new
  // ones.
  EXPECT_EQ(platform::ui::PumpMessages(), 0);
  EXPECT_TRUE(wnd.timers.empty());
}

TEST_F(UiMessageLoop, QuitEndsTheLoopWithItsCodeAfterPendingMessages) {
  PostMessage(wnd.m_hWnd, kProbe, 1);
  // Set before anything is served, so it runs for both messages. The quit asked for during the
  // first must not overtake the second, which is already queued.
  wnd.onProbe = [] { PostQuitMessage(37); };
  PostMessage(wnd.m_hWnd, kProbe, 2);
  // A worker thread has a queue of its own; the quit is for this one.
  const int code = platform::ui::RunMessageLoop();
  EXPECT_EQ(code, 37);
  EXPECT_EQ(wnd.probes, (std::vector<WPARAM>{1, 2}));
}

// Counts destructions in a counter it does not own; the counter must outlive every payload.
struct Counted {
  explicit Counted(std::atomic<int>* c) : count(c) {}
  ~Counted() { ++*count; }
  std::atomic<int>* count;
};

TEST_F(UiMessageLoop, OwnedPayloadIsFreedWhenItsWindowIsGoneBeforeDelivery) {
  std::atomic<int> freed{0};
  ASSERT_TRUE(platform::ui::PostPayload(wnd.m_hWnd, kPayload, 0, std::make_unique<Counted>(&freed)));
  wnd.DestroyWindow();
  platform::ui::PumpMessages();
  EXPECT_EQ(freed.load(), 1);
  // Ownership passes with the call even when the post is refused, so this second payload is freed
  // as well and the count reaches 2.
  EXPECT_FALSE(platform::ui::PostPayload(wnd.m_hWnd, kPayload, 0, std::make_unique<Counted>(&freed)));
  EXPECT_EQ(freed.load(), 2);
}

TEST_F(UiMessageLoop, HandlesEncodeTheProcessAndAreListedAsTopLevel) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd.m_hWnd, &pid);
  // The handle has room for only the low 22 bits of the process id, so the expected value is cut
  // the same way: an id of 4194305 would read back as 1.
  EXPECT_EQ(pid, GetCurrentProcessId() & 0x3FFFFF);
  bool listed = false;
  for (const auto& w : platform::ui::ListTopLevelWindows()) listed = listed || w.hwnd == wnd.m_hWnd;
  EXPECT_TRUE(listed);
}

// A posted message is served while a modal dialog runs its loop; here it ends the dialog.
class CModalProbe : public CDialog {
 public:
  // Each test registers its own template under this number before DoModal.
  CModalProbe() : CDialog(59001) {}
  bool sawMessage = false;
  LRESULT OnEnd(WPARAM w, LPARAM) {
    sawMessage = true;
    // The message's first parameter becomes the result of DoModal.
    EndDialog(static_cast<int>(w));
    return 0;
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CModalProbe, CDialog)
  ON_MESSAGE(kEndModal, &CModalProbe::OnEnd)
END_MESSAGE_MAP()

class CPosterDialog : public CModalProbe {
 public:
  BOOL OnInitDialog() override {
    CModalProbe::OnInitDialog();
    // Posted, not sent: the handler must run from the modal loop, which has not started yet at
    // this point.
    PostMessage(kEndModal, 77);
    return TRUE;
  }
};

TEST_F(UiMessageLoop, PostedMessageIsServedInsideModalDialogLoop) {
  ASSERT_TRUE(CDialogTemplate::Register(
      "DIALOG 59001\nSTYLE POPUP CAPTION\nSIZE 100 50\nCONTROL 1 DEFPUSHBUTTON \"OK\" 10 10 40 14\nEND\n"));
  PostMessage(wnd.m_hWnd, kProbe, 9);  // queued before the dialog: served by its loop too
  CPosterDialog dlg;
  EXPECT_EQ(dlg.DoModal(), 77);
  EXPECT_TRUE(dlg.sawMessage);
  EXPECT_EQ(wnd.probes, (std::vector<WPARAM>{9}));
  EXPECT_FALSE(dlg.m_hWnd);
}

class CClosedFromOutside : public CModalProbe {
 public:
  BOOL OnInitDialog() override {
    CModalProbe::OnInitDialog();
    // The zero timer puts the destruction off until an event loop runs, here the dialog's own, so
    // the window does not vanish inside its own initialisation.
    QTimer::singleShot(0, [this] { DestroyWindow(); });
    return TRUE;
  }
};

TEST_F(UiMessageLoop, ModalDialogDestroyedFromOutsideEndsItsLoop) {
  ASSERT_TRUE(CDialogTemplate::Register("DIALOG 59001\nSTYLE POPUP CAPTION\nSIZE 100 50\nEND\n"));
  CClosedFromOutside dlg;
  // Nothing called EndDialog, so the loop has no result of its own and reports IDCANCEL.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(dlg.m_hWnd);
}

}  // namespace
