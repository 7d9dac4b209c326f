// The view and the display control's events: the event-sink map connected when the control is created, the
// handling after a display loaded (attributes, update rate, priority levels, version notices), the
// click-or-drag distance, the control kept at the view's size, the error log, and finding the view.

#include "ViewFixture.h"

#include "controls/DVView.h"
#include "platform/com/DispatchObject.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiClock.h"
#include "app/CorvaneListsViews.h"

#include <QFile>

namespace {

using viewtest::ViewTest;

class CorvaneViewEventsTest : public ViewTest {
 protected:
  // The version notices the view posted to the frame (wParam of each), taken off the queue.
  std::vector<WPARAM> Notices() {
    std::vector<WPARAM> posted;
    MSG msg;
    // Both ends of the filter are the same message, so other messages stay queued; PM_REMOVE makes
    // a second call return only the notices posted since the first.
    while (::PeekMessage(&msg, frame->GetSafeHwnd(), CCorvaneView::kVersionNoticeMessage,
                         CCorvaneView::kVersionNoticeMessage, PM_REMOVE)) {
      posted.push_back(msg.wParam);
    }
    return posted;
  }
  // Fires one of the control's events at its connected sinks.
  void Fire(DISPID event, const std::vector<COleVariant>& args) {
    // Firing at the control object goes through the connected sinks, so a test proves the
    // connection as well as the handler. A failed assertion returns from Fire only.
    auto* control = dynamic_cast<CDispatchObject*>(Player().GetControlDispatch());
    ASSERT_NE(control, nullptr);
    control->FireEvent(event, args);
  }
};

TEST_F(CorvaneViewEventsTest, TheInitialUpdateMarksTheViewReadyAndWatchesTheDisplayForTheFrame) {
  EXPECT_EQ(view->m_viewReady, 1);
  EXPECT_EQ(view->m_iniFileHandle, frame->GetIniFileHandle());
  EXPECT_EQ(view->m_displayWatchdog.GetTarget(), frame->GetSafeHwnd());
  EXPECT_FALSE(view->m_displayWatchdog.IsStopped());
  app->SetDisplayViewUpdatePeriod(5000);
  EXPECT_EQ(view->m_displayWatchdog.GetUpdatePeriod(), 5000);
  view->SendMessage(WM_INITIALUPDATE);
  EXPECT_EQ(view->m_displayWatchdog.GetTarget(), frame->GetSafeHwnd()) << "started once";
}

TEST_F(CorvaneViewEventsTest, TheLoadedDisplaysAttributesSetZoomPanUpdateRateAndPriorityLevels) {
  // A rate of 250 reaches both the control and the watchdog, while 50 reaches the control only and
  // the watchdog stays at 1000. In the last case level 3 has a value and level 5 an empty one, and
  // the priority becomes 3: an empty level does not count.
  struct Case {
    const char* name;
    const char* attributes;
    int zoomPan;
    LONG updatePeriod;    // the control's
    int watchdogPeriod;
    LONG priority;        // the control's visibility priority at the home zoom
  } cases[] = {
      {"none", "", 1, 1000, 1000, 0},
      {"zoom and pan off", "attribute SADisableZoomPan \"\"\n", 0, 1000, 1000, 0},
      {"rate", "attribute SAUpdateRate \"250\"\n", 1, 250, 250, 0},
      {"rate with unit", "attribute SAUpdateRate \"2000 ms\"\n", 1, 2000, 2000, 0},
      {"empty rate", "attribute SAUpdateRate \"\"\n", 1, 1000, 1000, 0},
      {"fast rate", "attribute SAUpdateRate \"50\"\n", 1, 50, 1000, 0},
      {"one level", "attribute SAPriorityResolution3 \"0.0001\"\nattribute SAPriorityResolution5 \"\"\n", 1, 1000,
       1000, 3},
  };
  for (const Case& c : cases) {
    // All cases load into the same view and control, so their order matters: the empty rate
    // follows 2000 ms and must bring both periods back to 1000.
    Load(QString("extent -8000 -6000 8000 6000\n") + c.attributes);
    EXPECT_EQ(app->m_zoomPanAllowed, c.zoomPan) << c.name;
    EXPECT_EQ(app->m_zoomPanEnabled, c.zoomPan) << c.name;
    EXPECT_EQ(Player().GetUpdatePeriod(), c.updatePeriod) << c.name;
    EXPECT_EQ(view->m_displayWatchdog.GetUpdatePeriod(), c.watchdogPeriod) << c.name;
    EXPECT_EQ(Player().GetVisibilityPriority(), c.priority) << c.name;
    EXPECT_TRUE(Player().GetAutoUpdate()) << c.name << ": automatic update is on again";
  }
  // Off before the load, it stays off.
  Player().SetAutoUpdate(FALSE);
  Load("extent -8000 -6000 8000 6000\n");
  EXPECT_FALSE(Player().GetAutoUpdate());
}

TEST_F(CorvaneViewEventsTest, VersionNoticesFollowTheAttributesAndSkipTheSystemDisplays) {
  // A notice of 1 goes out when the topology question is on and NTGeneration is missing; otherwise
  // a notice of 0 goes out when SAVersionInfo is missing. So at most one is posted: with both
  // attributes missing and the question on, the result is 1 alone. The files logo.v and startup.v
  // get none.
  struct Case {
    const char* name;
    const char* file;
    const char* attributes;
    int askTopology;
    std::vector<WPARAM> notices;
  } cases[] = {
      {"nothing known", "display.v", "", 0, {0}},
      {"topology asked", "display.v", "", 1, {1}},
      {"topology asked, generation known", "display.v", "attribute NTGeneration \"2\"\n", 1, {0}},
      {"both known", "display.v", "attribute NTGeneration \"2\"\nattribute SAVersionInfo \"2.0\"\n", 1, {}},
      {"version known", "display.v", "attribute SAVersionInfo \"2.0\"\n", 0, {}},
      {"logo display", "logo.v", "", 1, {}},
      {"start-up display", "startup.v", "", 0, {}},
  };
  for (const Case& c : cases) {
    // Empties the queue of earlier notices, so the comparison below sees this load's alone.
    Notices();
    frame->m_iAskNtIntegration = c.askTopology;
    Load(QString("extent -100 -100 100 100\n") + c.attributes, c.file);
    EXPECT_EQ(Notices(), c.notices) << c.name;
  }
}

TEST_F(CorvaneViewEventsTest, ClickAndDragDistancesFromThePressPointLatchPerGesture) {
  Load("extent -8000 -6000 8000 6000\n");
  frame->m_iCursorMoveDeltaX = 5;
  frame->m_iCursorMoveDeltaY = 5;
  frame->m_iCursorClickDeltaX = 0;
  frame->m_iCursorClickDeltaY = 25;
  EXPECT_FALSE(view->CheckCursorAdaptDelta(300, 300, FALSE, nullptr)) << "no mouse position yet";

  // Distances are measured per axis from the press at 100,100, and the limit itself still counts
  // as near: with a move distance of 5, 105 is no drag and 106 is one. A click distance of 0 sets
  // no limit on its axis, so x = 900 is still a click, while y = 126 lies 26 away and is none.
  // Click and drag are separate answers and can both be true.
  struct Case {
    LONG x, y;
    BOOL click, drag;
  } cases[] = {
      {105, 105, TRUE, FALSE},  {106, 100, TRUE, TRUE},  {100, 94, TRUE, TRUE},
      {900, 125, TRUE, TRUE},   {100, 126, FALSE, TRUE}, {95, 95, TRUE, FALSE},
  };
  for (const Case& c : cases) {
    // Each case needs its own press and release, because a drag once reported is kept until the
    // release; otherwise the last case, 95,95, would still answer drag.
    view->OnMouseDownDvPlayerCtrl(1, 0, 100, 100);
    view->OnMouseMoveDvPlayerCtrl(1, 0, c.x, c.y);
    EXPECT_EQ(view->CheckCursorAdaptDelta(c.x, c.y, TRUE, nullptr), c.click) << c.x << "," << c.y;
    EXPECT_EQ(view->CheckCursorAdaptDelta(c.x, c.y, FALSE, nullptr), c.drag) << c.x << "," << c.y;
    view->OnMouseUpDvPlayerCtrl(1, 0, c.x, c.y);
  }

  // Once a drag, the gesture stays a drag back at the press point; the release ends the gesture.
  view->OnMouseDownDvPlayerCtrl(1, 0, 100, 100);
  EXPECT_TRUE(view->CheckCursorAdaptDelta(110, 100, FALSE, nullptr));
  EXPECT_TRUE(view->CheckCursorAdaptDelta(100, 100, FALSE, nullptr));
  view->OnMouseUpDvPlayerCtrl(1, 0, 100, 100);
  view->OnMouseDownDvPlayerCtrl(1, 0, 100, 100);
  EXPECT_FALSE(view->CheckCursorAdaptDelta(100, 100, FALSE, nullptr));

  // A zero move distance makes every movement a drag.
  frame->m_iCursorMoveDeltaX = 0;
  EXPECT_TRUE(view->CheckCursorAdaptDelta(100, 100, FALSE, nullptr));
}

TEST_F(CorvaneViewEventsTest, TheControlsEventsReachTheViewThroughItsSinkMap) {
  Load("extent -8000 -6000 8000 6000\n");
  // The stamp starts at 0.0 so that a change shows the event arrived. The test clock counts in
  // days: 0.4 / 86400 is 0.4 seconds past 45000.25, and the stored time must drop that fraction.
  view->m_displayWatchdog.SetLastUpdate(0.0);
  view->m_displayWatchdog.SetClockForTest([] { return 45000.25 + 0.4 / 86400.0; });
  Fire(1, {});
  EXPECT_DOUBLE_EQ(view->m_displayWatchdog.GetLastUpdate(), 45000.25) << "the update time in whole seconds";

  // The arguments come as message, severity, code, reason and place; the log writes the message
  // last.
  Fire(9, {COleVariant(CString(u"Data access failed")), COleVariant(2L), COleVariant(17L),
           COleVariant(CString(u"no server")), COleVariant(CString(u"Bay1"))});
  QFile log(platform::fs::ToNative(u"C:\\kn\\temp\\cverrors.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray text = log.readAll();
  EXPECT_TRUE(text.contains("severity=2\ncode=17\nwhy=no server\nwhere=Bay1\nmsg=Data access failed\n")) << text.data();

  // A destroyed control window lets go of the view's handlers.
  auto* control = dynamic_cast<CDispatchObject*>(Player().GetControlDispatch());
  // This extra reference keeps the control object alive after its window is destroyed, so it can
  // still be asked to fire; the Release at the end balances it.
  control->AddRef();
  Player().DestroyWindow();
  view->m_displayWatchdog.SetLastUpdate(0.0);
  EXPECT_EQ(control->FireEvent(1, {}), 0);
  EXPECT_EQ(view->m_displayWatchdog.GetLastUpdate(), 0.0);
  control->Release();
}

TEST_F(CorvaneViewEventsTest, APaintKeepsTheControlFillingTheView) {
  Load("extent -8000 -6000 8000 6000\n");
  CRect client;
  view->GetClientRect(&client);
  // The view's size was read before Fit, so the paint has to bring the control back to it. After
  // the frame's resize it must be read again.
  Fit(10, 10);
  view->SendMessage(WM_PAINT);
  CRect control;
  Player().GetClientRect(&control);
  EXPECT_EQ(control, client);
  frame->MoveWindow(0, 0, 640, 500);
  view->GetClientRect(&client);
  view->SendMessage(WM_PAINT);
  Player().GetClientRect(&control);
  EXPECT_EQ(control, client);
}

// Away from the display the paint refreshes the display's own menu, unless an object's menu is open.
TEST_F(CorvaneViewEventsTest, APaintAwayFromTheDisplayRefreshesTheDisplaysOwnMenu) {
  Load("extent -8000 -6000 8000 6000\n");
  CRect window;
  frame->GetWindowRect(&window);
  struct Case {
    bool overDisplay;
    BOOL objectMenuOpen;
    bool refreshed;
  };
  for (const Case& c : {Case{false, FALSE, true}, Case{false, TRUE, false}, Case{true, FALSE, false}}) {
    SCOPED_TRACE(testing::Message() << c.overDisplay << c.objectMenuOpen);
    SetCursorPos(c.overDisplay ? window.CenterPoint().x : window.right + 200, window.CenterPoint().y);
    frame->objectContextMenuOpen = c.objectMenuOpen;
    // The frame records the calls made to it; clearing them keeps a refresh from an earlier case
    // from passing for this one.
    frame->calls.clear();
    view->SendMessage(WM_PAINT);
    const auto& calls = frame->calls;
    const bool refreshed =
        std::find(calls.begin(), calls.end(), CString(u"UpdatePictureSpecificMenu(1)")) != calls.end();
    EXPECT_EQ(refreshed, c.refreshed);
  }
}

TEST_F(CorvaneViewEventsTest, GetCorvaneViewFindsTheProcessDisplayViewAlsoBehindAListView) {
  EXPECT_EQ(GetCorvaneView(), view);
  EXPECT_EQ(app->GetCorvaneView(), view);
  ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
  BOOL mainWindow = FALSE;
  ASSERT_TRUE(app->SwitchView(1, &frame->Bar(), mainWindow, 1000));
  EXPECT_NE(frame->GetActiveView(), view);
  EXPECT_EQ(GetCorvaneView(), view);
  // The lookup depends on the application's main window: without one no view is found, although
  // the view still exists.
  app->m_pMainWnd = nullptr;
  EXPECT_EQ(GetCorvaneView(), nullptr);
  app->m_pMainWnd = frame.get();
}

}  // namespace
