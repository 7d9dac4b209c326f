// The frame's gesture handler on synthetic gesture messages: no touch screen, pinches, pans and taps, the
// client bounds, and the end of a gesture for the wheel.

#include "FrameInstance.h"

#include "frame/GesturesHandler.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/Wnd.h"
#include "protocol/WindowMessages.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QTouchEvent>

#include <gtest/gtest.h>

namespace {

// A window that records the frame messages the handler sends.
class RecordingWindow : public CWnd {
 public:
  struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only ids between the pan and the zoom-reset message are kept, because the tests index and
    // count this list and ordinary window messages would shift it. Everything, recorded or not,
    // still goes on to CWnd.
    if (message >= wm::kViewPanGesture && message <= wm::kViewZoomResetGesture) sent.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // In order of arrival and not cleared within a test, so an index counts from the first gesture
  // of that test.
  std::vector<Sent> sent;
};

class GesturesHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reports a ready multi-touch digitizer, so the results do not depend on the machine's
    // hardware. It comes before the first call to the handler.
    platform::ui::SetDigitizerStatusForTest(NID_READY | NID_MULTI_INPUT);
    const RECT rect{100, 100, 500, 400};
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP, rect, nullptr, 0));
    // The flags permit, in order, the one-finger pan, the two-finger pan and zooming with its
    // two-finger tap.
    handler.SetGesturesConfig(TRUE, TRUE, TRUE);
  }
  void TearDown() override {
    frame.DestroyWindow();
    // The status is held outside the fixture and would otherwise carry over into the next test.
    platform::ui::SetDigitizerStatusForTest(-1);
  }
  // Calls the handler directly, without a WM_GESTURE message. The argument is the distance between
  // the fingers, with 0 for a single finger; without a client window no client bounds are given.
  BOOL Gesture(DWORD id, DWORD flags, short x, short y, std::uint64_t argument, HWND client = nullptr) {
    GESTUREINFO info;
    info.dwID = id;
    info.dwFlags = flags;
    info.ptsLocation.x = x;
    info.ptsLocation.y = y;
    info.ullArguments = argument;
    HGESTUREINFO handle = platform::ui::NewGestureInfo(info);
    const BOOL handled = handler.ProcessGestureMessage(frame.GetSafeHwnd(), id, handle, client);
    // A handled gesture's handle is closed by the handler; the window system closes the others.
    const BOOL stillOpen = CloseGestureInfoHandle(handle);
    // Only a handled gesture must have had its handle closed already. For a refused one the call
    // above does the closing, so no handle is left over.
    if (handled) {
      EXPECT_FALSE(stillOpen);
    }
    return handled;
  }

  RecordingWindow frame;
  CGesturesHandler handler;
};

TEST_F(GesturesHandlerTest, WithoutATouchScreenNothingIsLookedUpOrHandled) {
  platform::ui::SetDigitizerStatusForTest(0);
  EXPECT_FALSE(handler.InitializeGestures(frame.GetSafeHwnd(), {}));
  // The configuration call in SetUp has already run, so this also shows that configuring alone
  // looks nothing up.
  EXPECT_FALSE(handler.m_functionsLookedUp);
  EXPECT_FALSE(Gesture(GID_ZOOM, GF_BEGIN, 200, 200, 200));
  EXPECT_TRUE(handler.m_wheelAllowed) << "the wheel is never suppressed";
  EXPECT_TRUE(frame.sent.empty());
}

TEST_F(GesturesHandlerTest, APinchSendsOneZoomMessagePerStepWithLocationAndMove) {
  EXPECT_TRUE(handler.AreGesturesSupported());
  EXPECT_TRUE(Gesture(GID_ZOOM, GF_BEGIN, 200, 210, 200));
  EXPECT_TRUE(Gesture(GID_ZOOM, 0, 204, 212, 250));
  EXPECT_TRUE(Gesture(GID_ZOOM, 0, 204, 212, 250));  // the same distance: nothing
  EXPECT_TRUE(Gesture(GID_ZOOM, 0, 204, 212, 200));
  // Four calls but three messages: the repeated distance of 250 is handled without sending
  // anything.
  ASSERT_EQ(frame.sent.size(), 3u);
  EXPECT_EQ(frame.sent[0].message, wm::kViewStoreZoomAreaGesture);
  // The begin message carries the gesture's id, GID_ZOOM here and GID_PAN in the pan test.
  EXPECT_EQ(frame.sent[0].wParam, 3u);
  EXPECT_EQ(frame.sent[1].message, wm::kViewZoomInGesture);
  EXPECT_EQ(frame.sent[1].wParam, static_cast<WPARAM>(MAKELONG(204, 212)));
  // The move is counted from the previous step: 204 - 200 = 4 and 212 - 210 = 2.
  EXPECT_EQ(frame.sent[1].lParam, static_cast<LPARAM>(MAKELONG(4, 2)));
  EXPECT_EQ(frame.sent[2].message, wm::kViewZoomOutGesture);
  // The factor is the new distance over the previous one, not over the first: 200 / 250 = 0.8.
  EXPECT_DOUBLE_EQ(handler.m_zoomFactor, 0.8);
  EXPECT_TRUE(handler.m_gestureInProgress);
  EXPECT_TRUE(Gesture(GID_ZOOM, GF_END, 204, 212, 200));
  EXPECT_FALSE(handler.m_gestureInProgress);
  EXPECT_FALSE(handler.m_wheelAllowed) << "the wheel waits after a gesture";
  EXPECT_GE(handler.m_gestureEndTime, 0);
}

TEST_F(GesturesHandlerTest, PansTapsAndTheirPermissions) {
  handler.SetGesturesConfig(FALSE, TRUE, FALSE);
  EXPECT_FALSE(Gesture(GID_PAN, GF_BEGIN, 200, 200, 0)) << "one finger, single pan not allowed";
  EXPECT_TRUE(Gesture(GID_PAN, GF_BEGIN, 200, 200, 80)) << "two fingers";
  EXPECT_TRUE(Gesture(GID_PAN, 0, 190, 205, 80));
  EXPECT_FALSE(Gesture(GID_TWOFINGERTAP, 0, 200, 200, 0)) << "zoom not allowed";
  EXPECT_FALSE(Gesture(GID_ROTATE, 0, 200, 200, 0));
  // Two accepted pan steps, two messages: the three refused gestures sent nothing.
  ASSERT_EQ(frame.sent.size(), 2u);
  EXPECT_EQ(frame.sent[0].wParam, 4u);
  EXPECT_EQ(frame.sent[1].message, wm::kViewPanGesture);
  // The move is 190 - 200 = -10 and 205 - 200 = 5. As a 16-bit word -10 becomes 0xFFF6, so the
  // expected value is 0x0005FFF6 and a receiver has to read the words as signed.
  EXPECT_EQ(frame.sent[1].lParam, static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(-10), 5))));
  handler.SetGesturesConfig(TRUE, TRUE, TRUE);
  EXPECT_TRUE(Gesture(GID_TWOFINGERTAP, 0, 200, 200, 0));
  EXPECT_EQ(frame.sent.back().message, wm::kViewZoomResetGesture);
}

TEST_F(GesturesHandlerTest, AGestureOutsideTheClientWindowIsNotHandled) {
  RecordingWindow client;
  const RECT rect{0, 0, 100, 100};
  ASSERT_TRUE(client.CreateEx(0, nullptr, u"client", WS_CHILD | WS_VISIBLE, rect, &frame, 1));
  POINT inside{50, 50};
  ::ClientToScreen(client.GetSafeHwnd(), &inside);
  // 200 to the right is x = 250 in the client, beyond its width of 100 but still within the 400 of
  // the frame, so it is the client's bounds that refuse the gesture.
  EXPECT_FALSE(Gesture(GID_ZOOM, GF_BEGIN, static_cast<short>(inside.x + 200), static_cast<short>(inside.y), 200,
                       client.GetSafeHwnd()));
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_TRUE(Gesture(GID_ZOOM, GF_BEGIN, static_cast<short>(inside.x), static_cast<short>(inside.y), 200,
                      client.GetSafeHwnd()));
}

TEST_F(GesturesHandlerTest, SingleFingerPanIsConfiguredOnTheViewWindow) {
  RecordingWindow view;
  const RECT rect{0, 0, 100, 100};
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"view", WS_CHILD, rect, &frame, 2));
  // The position in this list is the slot number that EnableSingleFingerPan takes; the only view
  // has slot 0.
  ASSERT_TRUE(handler.InitializeGestures(frame.GetSafeHwnd(), {view.GetSafeHwnd()}));
  handler.EnableSingleFingerPan(TRUE, 0);
  GESTURECONFIG config;
  config.dwID = GID_PAN;
  UINT count = 1;
  ASSERT_TRUE(GetGestureConfig(view.GetSafeHwnd(), 0, 0, &count, &config, sizeof(config)));
  EXPECT_EQ(config.dwWant, 22u);
  EXPECT_EQ(config.dwBlock, 8u);
  handler.EnableSingleFingerPan(FALSE, 0);
  ASSERT_TRUE(GetGestureConfig(view.GetSafeHwnd(), 0, 0, &count, &config, sizeof(config)));
  // Switching off moves the bits 2 and 4 from wanted to blocked: 22 - 6 = 16 and 8 + 6 = 14. No
  // bit is ever in both masks.
  EXPECT_EQ(config.dwWant, 16u);
  EXPECT_EQ(config.dwBlock, 14u);
  handler.EnableSingleFingerPan(TRUE, 3);  // no such slot: nothing
}

// A window that reads the gesture messages the touch bridge sends it.
class GestureReader : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GESTURENOTIFY) ++notifies;
    GESTUREINFO info;
    // The data is copied while the message is being handled, before the base class gets it, since
    // the handle need not stay valid afterwards.
    if (message == WM_GESTURE && GetGestureInfo(reinterpret_cast<HGESTUREINFO>(lParam), &info)) gestures.push_back(info);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int notifies = 0;
  std::vector<GESTUREINFO> gestures;
};

TEST_F(GesturesHandlerTest, TouchInputOfTheWindowBecomesGestureMessages) {
  GestureReader window;
  const RECT rect{0, 0, 400, 300};
  ASSERT_TRUE(window.CreateEx(0, nullptr, u"touched", WS_POPUP | WS_VISIBLE, rect, nullptr, 0));
  platform::ui::DeliverTouchGestures(window.GetSafeHwnd());
  QPointingDevice device("touch screen", 4711, QInputDevice::DeviceType::TouchScreen,
                         QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
  // Finger ids follow the position in the list, so a finger must keep its place from call to call.
  // One point serves as both scene and global position, which fits a window at 0,0.
  auto touch = [&](QEvent::Type type, const std::vector<std::pair<QPointF, QEventPoint::State>>& fingers) {
    QList<QEventPoint> points;
    int id = 0;
    for (const auto& [at, state] : fingers) points << QEventPoint(id++, state, at, at);
    QTouchEvent event(type, &device, Qt::NoModifier, points);
    QCoreApplication::sendEvent(window.GetWidget(), &event);
  };
  using S = QEventPoint::State;
  // A pinch from 200 to 250 apart.
  touch(QEvent::TouchBegin, {{{100, 100}, S::Pressed}, {{300, 100}, S::Pressed}});
  // The distance is 325 - 75 = 250 and the midpoint (75 + 325) / 2 = 200, the location expected
  // below.
  touch(QEvent::TouchUpdate, {{{75, 100}, S::Updated}, {{325, 100}, S::Updated}});
  touch(QEvent::TouchEnd, {{{75, 100}, S::Released}, {{325, 100}, S::Released}});
  ASSERT_EQ(window.gestures.size(), 3u);
  // One notification for the whole touch sequence, not one per gesture message.
  EXPECT_EQ(window.notifies, 1);
  EXPECT_EQ(window.gestures[0].dwID, static_cast<DWORD>(GID_ZOOM));
  EXPECT_EQ(window.gestures[0].dwFlags, static_cast<DWORD>(GF_BEGIN));
  EXPECT_EQ(window.gestures[0].ullArguments, 200u);
  EXPECT_EQ(window.gestures[1].ullArguments, 250u);
  EXPECT_EQ(window.gestures[1].ptsLocation.x, 200);
  EXPECT_EQ(window.gestures[2].dwFlags, static_cast<DWORD>(GF_END));
  // Two fingers that do not move: a tap. One finger: a pan with no finger distance.
  window.gestures.clear();
  touch(QEvent::TouchBegin, {{{100, 100}, S::Pressed}, {{200, 100}, S::Pressed}});
  touch(QEvent::TouchEnd, {{{100, 100}, S::Released}, {{200, 100}, S::Released}});
  touch(QEvent::TouchBegin, {{{50, 50}, S::Pressed}});
  touch(QEvent::TouchUpdate, {{{80, 60}, S::Updated}});
  touch(QEvent::TouchEnd, {{{80, 60}, S::Released}});
  std::vector<DWORD> ids;
  for (const GESTUREINFO& g : window.gestures) ids.push_back(g.dwID);
  // Two fingers start as a zoom, so the tap is reported between that zoom's begin and end. The
  // single finger gives a pan for its press, move and release; index 4 is the move.
  EXPECT_EQ(ids, (std::vector<DWORD>{GID_ZOOM, GID_TWOFINGERTAP, GID_ZOOM, GID_PAN, GID_PAN, GID_PAN}));
  EXPECT_EQ(window.gestures[4].ullArguments, 0u);
  window.DestroyWindow();
}

}  // namespace
