// A handler that throws never ends the program: every way a message reaches a window procedure (posted,
// sent on the same thread and from another, Qt events through the widget bridge, creation) stops the
// exception, hands it to the application's ProcessWndProcException and goes on.

#include "platform/com/OleDispatchException.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QWidget>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Drives a window whose handlers throw and checks what reaches the application object.
// CThrowingWnd raises the exceptions; CRecordingApp overrides ProcessWndProcException, notes each
// one's text and message, and answers in the handler's place. No test hands the application to the
// window: constructing it is enough for the hook to be found. The last test constructs none and so
// meets the default handling.
constexpr UINT kThrow = WM_USER + 10;
constexpr UINT kFine = WM_USER + 11;
// Differs from the 1 and 5 the window's handlers return and from the default 0, so a result of 77
// can have come from the hook alone.
constexpr LRESULT kHookAnswer = 77;

class CRecordingApp : public CWinApp {
 public:
  CRecordingApp() : CWinApp(u"barrier") {}
  // Rethrows inside its own try to learn the type, then records before throwAgain is looked at, so
  // a hook that fails still leaves its entry. A null msg is noted as message 0.
  LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg) override {
    std::string what = "(unknown)";
    try {
      // Rethrowing an empty exception_ptr is undefined behaviour, hence the check; the text then
      // stays "(unknown)".
      if (exception) std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    seen.push_back({what, msg ? msg->message : 0u});
    if (throwAgain) throw std::runtime_error("the hook failed too");
    return kHookAnswer;
  }
  struct Seen {
    std::string what;
    UINT message;
  };
  std::vector<Seen> seen;
  bool throwAgain = false;
};

class CThrowingWnd : public CWnd {
 public:
  BOOL CreateTop() {
    RECT r;
    r.right = 100;
    r.bottom = 80;
    return Create(nullptr, u"thrower", WS_OVERLAPPED, r, nullptr, 0);
  }
  // Replaceable, so a test can choose the type that is thrown without another window class.
  std::function<void()> onThrow = [] { throw COleDispatchException(E_FAIL, CString(u"wrapper call failed")); };
  int fine = 0;
  // The comma expression gives the throwing branch the type int. Since this runs inside Create,
  // failCreate must be set before CreateTop.
  int OnCreate(LPCREATESTRUCT) { return failCreate ? (throw std::runtime_error("create failed"), 0) : 0; }
  LRESULT OnThrow(WPARAM, LPARAM) {
    onThrow();
    return 1;
  }
  LRESULT OnFine(WPARAM, LPARAM) {
    ++fine;
    return 5;
  }
  void OnSize(UINT, int, int) { throw std::runtime_error("resize failed"); }
  void OnClose() { throw std::runtime_error("close failed"); }
  bool failCreate = false;

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kThrow, &CThrowingWnd::OnThrow)
  ON_MESSAGE(kFine, &CThrowingWnd::OnFine)
  ON_WM_SIZE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(UiExceptionBarrier, EveryDispatchPathStopsTheExceptionAndGoesOn) {
  CRecordingApp app;
  CThrowingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  struct Path {
    const char* what;
    std::function<LRESULT()> dispatch;
    UINT message;
    LRESULT result;  // what the caller gets; posted messages have no result
  };
  // Posting only queues the message, so the first path pumps to have it delivered. Paths with no
  // result to read return kHookAnswer themselves; for them the record in app.seen is the real
  // check.
  const Path paths[] = {
      {"posted", [&] { ::PostMessage(wnd.m_hWnd, kThrow, 0, 0); platform::ui::PumpMessages(); return kHookAnswer; },
       kThrow, kHookAnswer},
      {"sent on the owner thread", [&] { return ::SendMessage(wnd.m_hWnd, kThrow, 0, 0); }, kThrow, kHookAnswer},
      {"sent from another thread",
       [&] {
         std::atomic<LRESULT> result{0};
         // The window's own thread has to handle the message, so this thread processes events
         // before it joins; joining first would leave both threads waiting. A result of 0 stands
         // for "no answer yet", which works because the hook answers 77.
         std::thread sender([&] { result = ::SendMessage(wnd.m_hWnd, kThrow, 0, 0); });
         platform::ui::ProcessEventsUntil([&] { return result.load() != 0; }, 10000);
         sender.join();
         return result.load();
       },
       kThrow, kHookAnswer},
      {"a Qt resize through the widget bridge",
       [&] {
         QResizeEvent resize(QSize(120, 90), QSize(100, 80));
         QApplication::sendEvent(wnd.GetWidget(), &resize);
         return kHookAnswer;
       },
       WM_SIZE, kHookAnswer},
      {"a Qt close through the widget bridge",
       [&] {
         QCloseEvent close;
         QApplication::sendEvent(wnd.GetWidget(), &close);
         return kHookAnswer;
       },
       WM_CLOSE, kHookAnswer},
  };
  for (const Path& p : paths) {
    // Drops the entries of earlier paths and of creation, so the count of 1 below belongs to this
    // dispatch alone.
    app.seen.clear();
    EXPECT_EQ(p.dispatch(), p.result) << p.what;
    ASSERT_EQ(app.seen.size(), 1u) << p.what;
    EXPECT_EQ(app.seen[0].message, p.message) << p.what;
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, kFine, 0, 0), 5) << p.what << ": the window still works";
  }
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd)) << "a failed close handler leaves the window as it is";
}

TEST(UiExceptionBarrier, WhatTheHookIsToldAndWhenItFailsItself) {
  CRecordingApp app;
  CThrowingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kThrow, 0, 0), kHookAnswer);
  ASSERT_EQ(app.seen.size(), 1u);
  EXPECT_NE(app.seen[0].what.find("wrapper call failed"), std::string::npos) << app.seen[0].what;

  // An int is no std::exception, so the hook's catch (...) takes it and the text keeps its initial
  // value.
  wnd.onThrow = [] { throw 42; };
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kThrow, 0, 0), kHookAnswer);
  EXPECT_EQ(app.seen.back().what, "(unknown)") << "an exception of no known type reaches the hook too";

  app.throwAgain = true;
  // The hook throws before it can return 77, so the sender gets 0.
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kThrow, 0, 0), 0) << "a failing hook is swallowed as well";
  EXPECT_EQ(::SendMessage(wnd.m_hWnd, kFine, 0, 0), 5);
}

// Without an override (or an application) the exception is traced; a window whose creation handler threw
// is not created.
TEST(UiExceptionBarrier, TheDefaultHandlingFailsCreationAndAnswersZeroOtherwise) {
  CThrowingWnd wnd;
  wnd.failCreate = true;
  EXPECT_FALSE(wnd.CreateTop());
  EXPECT_EQ(wnd.m_hWnd, nullptr);

  // A second window with failCreate left false: creation succeeds, and its throwing handler
  // answers 0 instead of the 1 it would have returned.
  CThrowingWnd other;
  ASSERT_TRUE(other.CreateTop());
  EXPECT_EQ(::SendMessage(other.m_hWnd, kThrow, 0, 0), 0);
  EXPECT_EQ(::SendMessage(other.m_hWnd, kFine, 0, 0), 5);
}

}  // namespace
