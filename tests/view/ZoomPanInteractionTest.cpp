// The zoom and pan modes on a loaded display, driven as the control raises its key and mouse events (cursor
// placed over or away from the display): the keys' modes and cursors, Ctrl click zooming, the rubber band
// and the pan mode starting only past the drag threshold, presses while logged out or with the right
// button, and middle-button panning on the virtual clock (zones, speeds, world edges, locked axes).

#include "ObjectClickFixture.h"

#include "platform/ui/Input.h"
#include "platform/ui/UiClock.h"

#include <QRubberBand>

namespace {

using clicktest::ObjectClickTest;
using V = std::vector<CString>;

class ZoomPanInteractionTest : public ObjectClickTest {
 protected:
  void SetUp() override {
    ObjectClickTest::SetUp();
    platform::ui::SetVirtualClock(true);
    app->m_currentView = CCorvaneApp::kProcessDisplaySlot;
    Load("extent -16384 -16384 16383 16383\nobject rectangle R\n rect -1000 -1000 1000 1000\n fill 3\nend\n");
    Show(0, 0, 8000, 6000);
  }
  void TearDown() override {
    platform::ui::SetVirtualClock(false);
    ObjectClickTest::TearDown();
  }
  void Show(LONG cx, LONG cy, LONG width, LONG height) {
    Player().ZoomToArea(cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2, 119);
  }
  // The cursor over the view's client point (or far away from the display).
  void CursorAt(LONG x, LONG y) {
    POINT p{x, y};
    view->ClientToScreen(&p);
    SetCursorPos(p.x, p.y);
  }
  void CursorAway() { CursorAt(-500, -500); }
  BOOL Key(UINT key, BOOL alt, BOOL ctrl, BOOL shift) {
    BOOL passOn = 7;
    view->HandleZoomPanKeys(key, passOn, alt, ctrl, shift);
    return passOn;
  }
  void Down(short button, LONG x, LONG y, short shift = 0) { view->OnMouseDownDvPlayerCtrl(button, shift, x, y); }
  void Move(short buttons, LONG x, LONG y, short shift = 0) { view->OnMouseMoveDvPlayerCtrl(buttons, shift, x, y); }
  void Up(short button, LONG x, LONG y) {
    view->OnMouseUpDvPlayerCtrl(button, 0, x, y);
    platform::ui::PumpMessages();
  }
  void Tick() {
    platform::ui::AdvanceVirtualTime(CCorvaneView::kMousePanningPeriod);
    platform::ui::PumpMessages();
  }
  // Which of the key modes are set: "ctrl", "shift", "band", "alt", "drag", "dragpan", "zoomband".
  CString Modes() const {
    CString modes;
    const std::pair<int, const char16_t*> flags[] = {
        {view->m_ctrlZoomMode, u"ctrl "}, {view->m_ctrlShiftZoomOutMode, u"shift "}, {view->m_ctrlBandMode, u"band "},
        {view->m_altPanMode, u"alt "},    {view->m_altPanDragMode, u"drag "},        {view->m_dragPanMode, u"dragpan "},
        {view->m_zoomBandMode, u"zoomband "}};
    for (const auto& flag : flags) {
      if (flag.first) modes += flag.second;
    }
    modes.TrimRight();
    return modes;
  }
};

TEST_F(ZoomPanInteractionTest, KeysEnterTheirModesOnlyOverTheDisplay) {
  const struct {
    const char* name;
    bool over;
    UINT key;
    BOOL alt, ctrl, shift;
    BOOL passOn;
    const char16_t* modes;
    int cursor;
  } cases[] = {
      {"Ctrl away from the display", false, VK_CONTROL, 0, 1, 0, 1, u"", CCorvaneView::kCursorArrow},
      {"Ctrl", true, VK_CONTROL, 0, 1, 0, 0, u"ctrl", CCorvaneView::kCursorZoomIn},
      {"another key with Ctrl", true, 'A', 0, 1, 0, 1, u"", CCorvaneView::kCursorArrow},
      {"Ctrl+Shift", true, VK_SHIFT, 0, 1, 1, 0, u"shift", CCorvaneView::kCursorZoomOut},
      {"Alt", true, VK_MENU, 1, 0, 0, 0, u"alt", CCorvaneView::kCursorPan},
      {"a plain key", true, 'A', 0, 0, 0, 1, u"", CCorvaneView::kCursorArrow},
  };
  for (const auto& c : cases) {
    view->ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
    if (c.over) CursorAt(400, 300);
    else CursorAway();
    EXPECT_EQ(Key(c.key, c.alt, c.ctrl, c.shift), c.passOn) << c.name;
    EXPECT_EQ(Modes(), CString(c.modes)) << c.name;
    EXPECT_EQ(view->GetShownCursor(), c.cursor) << c.name;
  }
  // Logged out, the keys do nothing.
  LogOut();
  view->ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  CursorAt(400, 300);
  EXPECT_TRUE(Key(VK_CONTROL, 0, 1, 0));
  EXPECT_EQ(Modes(), CString());
}

TEST_F(ZoomPanInteractionTest, ArrowKeysPanBySixtyPixels) {
  CursorAt(400, 300);
  const POINT before = Centre();
  Key(VK_LEFT, 0, 0, 0);
  const POINT after = Centre();
  const Area a = Visible();
  const double worldPerPixel = (a.x2 - a.x1) / 800.0;
  EXPECT_NEAR(before.x - after.x, 60 * worldPerPixel, worldPerPixel * 2);
  EXPECT_EQ(before.y, after.y);
}

TEST_F(ZoomPanInteractionTest, CtrlClickZoomsInAndCentresCtrlShiftClickZoomsOut) {
  CursorAt(600, 300);
  Key(VK_CONTROL, 0, 1, 0);
  Down(1, 600, 300, 2);
  Up(1, 600, 300);
  // The release centred the display on its point, 200 pixels right of the centre.
  const Area a = Visible();
  const double worldPerPixel = (a.x2 - a.x1) / 800.0;
  EXPECT_NEAR(Centre().x, 200 * worldPerPixel, worldPerPixel * 2);
  Key(VK_SHIFT, 0, 1, 1);
  Down(1, 200, 300, 3);
  Up(1, 200, 300);
  EXPECT_NEAR(Centre().x, 0, worldPerPixel * 2);
  EXPECT_EQ(log, (V{u"ZoomIn()", u"ZoomOut()"}));
}

TEST_F(ZoomPanInteractionTest, TheRubberBandStartsPastTheDragThresholdAndZoomsToItsArea) {
  CursorAt(300, 200);
  Key(VK_CONTROL, 0, 1, 0);
  Down(1, 300, 200, 2);
  Move(1, 301, 201, 2);
  EXPECT_EQ(Modes(), CString(u"band"));
  Move(1, 303, 202, 2);  // 3 pixels from the press: below the threshold, no band yet
  EXPECT_EQ(view->m_trackingRect.right, 0);
  Move(1, 500, 350, 2);
  EXPECT_EQ(view->m_trackingRect.left, 301);
  EXPECT_EQ(view->m_trackingRect.bottom, 350);
  view->GetWidget()->grab().save(testenv::OutputFolder() + "/view-zoomband.png", "PNG");
  const Area before = Visible();
  Up(1, 500, 350);
  const Area after = Visible();
  EXPECT_LT(after.x2 - after.x1, (before.x2 - before.x1) / 2) << "zoomed in to the band";
  EXPECT_EQ(Modes(), CString(u"ctrl")) << "back to the Ctrl zoom mode";
  EXPECT_EQ(view->m_trackingStart.x, CCorvaneView::kUnset);
}

TEST_F(ZoomPanInteractionTest, ThePanModePansByTheMovementAfterTheThreshold) {
  app->m_pdPanInteraction = 1;
  CursorAt(400, 300);
  Move(0, 400, 300);
  Down(1, 400, 300);
  const POINT start = Centre();
  Move(1, 404, 300);
  EXPECT_EQ(Centre().x, start.x) << "4 pixels: no pan";
  Move(1, 410, 300);
  const Area a = Visible();
  const double worldPerPixel = (a.x2 - a.x1) / 800.0;
  EXPECT_NEAR(start.x - Centre().x, 6 * worldPerPixel, worldPerPixel * 1.5) << "the 6 pixels after the threshold";
  EXPECT_EQ(Modes(), CString(u"dragpan"));
  Up(1, 410, 300);
  EXPECT_EQ(Modes(), CString());
}

TEST_F(ZoomPanInteractionTest, PressesWhileLoggedOutAskForTheLoginAndARightPressShowsThePictureMenu) {
  CursorAt(400, 300);
  Down(2, 400, 300);
  LogOut();
  Down(1, 400, 300);
  Down(2, 400, 300);
  platform::ui::PumpMessages();
  EXPECT_EQ(log, (V{u"PicMenu()", u"Login()"}));
}

TEST_F(ZoomPanInteractionTest, MiddleButtonPanningFollowsTheZoneUntilTheWorldEdge) {
  Show(16383 - 8000, 0, 12000, 9000);
  CursorAt(400, 300);
  Down(4, 400, 300);
  ASSERT_EQ(view->m_mousePanningActive, 1);
  EXPECT_EQ(view->m_panDirection, CCorvaneView::kPanNeutralBoth);
  // In the dead zone nothing moves.
  const POINT start = Centre();
  Tick();
  EXPECT_EQ(Centre().x, start.x);
  EXPECT_EQ(view->GetShownCursor(), CCorvaneView::kCursorPanningBoth);
  // Far right: 150 pixels a step to the right, until the visible area passes the world's edge.
  CursorAt(700, 300);
  Tick();
  const Area a = Visible();
  const double worldPerPixel = (a.x2 - a.x1) / 800.0;
  EXPECT_NEAR(Centre().x - start.x, 150 * worldPerPixel, worldPerPixel * 2);
  EXPECT_EQ(view->m_panDirection, CCorvaneView::kPanRight);
  for (int i = 0; i < 20; ++i) Tick();
  const LONG stopped = Centre().x;
  EXPECT_GT(Visible().x2, 16383);
  Tick();
  EXPECT_EQ(Centre().x, stopped);
  EXPECT_EQ(view->GetShownCursor(), CCorvaneView::kCursorPanningRight) << "the last direction stays";
  // The next middle press ends it.
  Down(4, 700, 300);
  EXPECT_EQ(view->m_mousePanningActive, 0);
  EXPECT_EQ(view->GetShownCursor(), CCorvaneView::kCursorArrow);
}

TEST_F(ZoomPanInteractionTest, AnAxisWhollyVisibleIsLockedAndAPressAtTheEdgeNeverSteps) {
  Fit(200, 800);
  Show(0, 0, 8000, 33000);  // the whole vertical range
  CursorAt(100, 400);
  Down(4, 100, 400);
  EXPECT_EQ(view->m_mousePanning.lock, 3);
  EXPECT_EQ(view->m_panDirection, CCorvaneView::kPanNeutralHorizontal);
  // Straight up is in the vertical dead band: nothing moves.
  CursorAt(110, 20);
  const POINT start = Centre();
  Tick();
  EXPECT_EQ(Centre().x, start.x);
  EXPECT_EQ(Centre().y, start.y);
  // Left of the band it pans horizontally only.
  CursorAt(10, 20);
  Tick();
  EXPECT_LT(Centre().x, start.x);
  EXPECT_EQ(Centre().y, start.y);
  EXPECT_EQ(view->m_panDirection, CCorvaneView::kPanLeft);
  Down(4, 10, 20);

  Fit(800, 600);
  Show(0, 0, 8000, 6000);
  CursorAt(1, 300);
  Down(4, 1, 300);
  ASSERT_EQ(view->m_mousePanningActive, 1) << "panning starts";
  CursorAt(1, 300);
  const POINT edge = Centre();
  Tick();
  Tick();
  EXPECT_EQ(Centre().x, edge.x) << "zones 1 and 2 are empty: no step";
}

}  // namespace
