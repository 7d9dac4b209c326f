// The view's zoom and pan routines against the display engine's coordinate model: the visible area and its
// centre pixel, pans that would leave the world, the previous-area toggle, the zoom-out bound, one stored
// area per wheel series, the zoom-and-pan lock, and the scroll bars mapped from the visible area.

#include "ViewFixture.h"

#include "platform/ui/WinApi.h"

#include <cmath>

namespace {

using viewtest::ViewTest;

// The world spans 32767 units each way, the same as the scroll bars' full range, and its edges
// supply the offsets 16384 and 16383 in the scroll tests.
const char kWorld[] = "extent -16384 -16384 16383 16383\nobject rectangle R\n rect -1000 -1000 1000 1000\nend\n";

class CorvaneViewZoomTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    Load(kWorld);
  }
  // Shows the world area of the given size around the centre (at 800 x 600 pixels).
  void Show(LONG cx, LONG cy, LONG width, LONG height) {
    Player().ZoomToArea(cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2, 119);
  }
  double Scale() { return Player().GetAbsoluteScaleFactor(); }
  bool Same(const Area& a, const Area& b, LONG slack = 4) {
    // The slack is in world units for each edge. With 8000 units across 800 pixels a pixel is 10
    // units, so a slack of 4 still tells apart areas that differ by one pixel.
    return std::labs(a.x1 - b.x1) <= slack && std::labs(a.y1 - b.y1) <= slack && std::labs(a.x2 - b.x2) <= slack &&
           std::labs(a.y2 - b.y2) <= slack;
  }
  std::vector<LONG> Previous() const {
    return {view->m_previousZoomArea[0], view->m_previousZoomArea[1], view->m_previousZoomArea[2],
            view->m_previousZoomArea[3]};
  }
  std::vector<LONG> AsVector(const Area& a) const { return {a.x1, a.y1, a.x2, a.y2}; }
};

TEST_F(CorvaneViewZoomTest, VisibleAreaIsLowerLeftFirstAndItsCentreIsTheCentrePixel) {
  Show(1000, 2000, 8000, 6000);
  const Area a = Visible();
  EXPECT_LT(a.x1, a.x2);
  EXPECT_LT(a.y1, a.y2);
  EXPECT_NEAR(a.x1, -3000, 20);
  EXPECT_NEAR(a.y2, 5000, 20);

  // The centre pixel is (size - 1) / 2 rounded down: 800 gives 399, 801 gives 400 and 2 gives 0.
  struct Case {
    int width, height;
    LONG x, y;
  } cases[] = {{800, 600, 399, 299}, {801, 601, 400, 300}, {2, 3, 0, 1}};
  for (const Case& c : cases) {
    Fit(c.width, c.height);
    LONG x = -7, y = -7;
    ASSERT_TRUE(view->GetVisibleCenterPoint(x, y, FALSE));
    EXPECT_EQ(x, c.x) << c.width;
    EXPECT_EQ(y, c.y) << c.height;
  }
}

TEST_F(CorvaneViewZoomTest, WithoutTheControlWindowNothingIsReadOrChanged) {
  Player().DestroyWindow();
  LONG x1 = 5, y1 = 5, x2 = 5, y2 = 5;
  EXPECT_FALSE(view->GetVisibleWorldRect(x1, y1, x2, y2, 119));
  // A failed read sets all four outputs to -1 instead of leaving the caller's values.
  EXPECT_EQ(std::vector<LONG>({x1, y1, x2, y2}), std::vector<LONG>({-1, -1, -1, -1}));
  EXPECT_FALSE(view->GetVisibleCenterPoint(x1, y1, TRUE));
  EXPECT_EQ(view->DoThePanning(1, 60, 0, 112, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(view->DoTheZoomReset(), 0);
}

// A pan in the control's pixels that would take the visible centre out of the world is dropped on that
// axis only; a wheel series is not limited.
TEST_F(CorvaneViewZoomTest, APanLeavingTheWorldIsDroppedOnThatAxisOnly) {
  // The edge cases start 20 units inside the edge, so a pan of 60 pixels to the right would carry
  // the centre to 16423, beyond 16383. In the first case x is dropped while y still moves by 60;
  // with a series of 1 the same x pan goes through.
  struct Case {
    const char* name;
    LONG cx, cy, dx, dy, series;
    bool xMoves, yMoves;
  } cases[] = {
      {"right edge, right and up", 16363, 0, -60, 60, 0, false, true},
      {"left edge, left", -16363, 0, 60, 0, 0, false, false},
      {"top edge, up and left", 0, 16363, 60, 60, 0, true, false},
      {"bottom edge, down", 0, -16363, 0, -60, 0, false, false},
      {"inside, both", 0, 0, 60, -60, 0, true, true},
      {"right edge, wheel series", 16363, 0, -60, 0, 1, true, false},
  };
  for (const Case& c : cases) {
    Show(0, 0, 800, 600);  // one world unit per pixel
    Player().PanToPoint(c.cx, c.cy, 119);
    const POINT before = Centre();
    view->DoThePanning(1, c.dx, c.dy, 112, 0, c.series, 1, 1, 1);
    const POINT after = Centre();
    EXPECT_EQ(after.x != before.x, c.xMoves) << c.name;
    EXPECT_EQ(after.y != before.y, c.yMoves) << c.name;
    if (c.xMoves) {
      // The offset moves the picture, so the centre goes the other way in x. Pixel y grows
      // downwards and world y upwards, so in y the signs agree.
      EXPECT_NEAR(after.x - before.x, -c.dx, 1) << c.name;
    }
    if (c.yMoves) {
      EXPECT_NEAR(after.y - before.y, c.dy, 1) << c.name;
    }
  }
}

TEST_F(CorvaneViewZoomTest, PanToAPointAndByTheControlsOffsetMethod) {
  Show(0, 0, 800, 600);
  view->DoThePanning(0, 500, -700, 119, 0, 0, 0, 1, 1);
  EXPECT_NEAR(Centre().x, 500, 1);
  EXPECT_NEAR(Centre().y, -700, 1);
  // The first argument chooses between a target point (0) and an offset (1): from 500, -700 the
  // offset 100, 50 leads to 400, -650.
  view->DoThePanning(1, 100, 50, 112, 1, 0, 0, 1, 1);
  EXPECT_NEAR(Centre().x, 400, 1);
  EXPECT_NEAR(Centre().y, -650, 1);
}

TEST_F(CorvaneViewZoomTest, PreviousAreaTogglesAndResetsAtTheInitialArea) {
  const Area opened = Visible();
  view->DoThePrevAreaZooming();
  EXPECT_TRUE(Same(Visible(), opened)) << "no previous area right after opening";

  // A zoom stores the area it leaves, and each toggle after it swaps that area with the visible
  // one.
  view->DoTheZooming(1000, 1000, 3000, 2500, 119, 0, TRUE, TRUE);
  const Area zoomed = Visible();
  EXPECT_EQ(Previous(), AsVector(opened));
  view->DoThePrevAreaZooming();
  EXPECT_TRUE(Same(Visible(), opened));
  EXPECT_EQ(Player().GetCurrentScaleFactor(), 1.0) << "the previous area was the initial one: zoom reset";
  view->DoThePrevAreaZooming();
  EXPECT_TRUE(Same(Visible(), zoomed));
  view->DoThePrevAreaZooming();
  EXPECT_TRUE(Same(Visible(), opened));
}

TEST_F(CorvaneViewZoomTest, ZoomOutIsRefusedOnlyWhenBothSidesSpanTwiceTheScrollRange) {
  // The sizes give 100 units per pixel, so view and span have the same proportions. Twice the
  // scroll range is about 65500 units: 66000 x 70000 exceeds it on both sides and is refused, but
  // one side of 60000 is enough to let the zoom through.
  struct Case {
    int width, height;
    LONG spanX, spanY;
    bool refused;
  } cases[] = {{660, 700, 66000, 70000, true}, {600, 700, 60000, 70000, false}, {700, 600, 70000, 60000, false}};
  for (const Case& c : cases) {
    Fit(c.width, c.height);
    Show(0, 0, c.spanX, c.spanY);
    view->ResetStoredZoomArea();  // the area was shown past the view
    const double before = Player().GetCurrentScaleFactor();
    view->DoTheScaleZooming(before / 2, 0, 0);
    EXPECT_EQ(Player().GetCurrentScaleFactor() == before, c.refused) << c.spanX << " x " << c.spanY;
  }
}

TEST_F(CorvaneViewZoomTest, AWheelSeriesStoresTheAreaBeforeItsFirstStepOnly) {
  Show(0, 0, 8000, 6000);
  const Area start = Visible();
  view->DoThePanning(1, 500, 0, 119, 0, CCorvaneView::kWheelSeries, 0, 1, 1);
  const Area afterFirst = Visible();
  // The second step leaves the stored area alone, so going back undoes the whole wheel movement
  // rather than its last step.
  view->DoThePanning(1, 500, 0, 119, 0, CCorvaneView::kWheelSeries, 0, 1, 1);
  EXPECT_EQ(Previous(), AsVector(start));
  const Area afterSecond = Visible();
  EXPECT_FALSE(Same(afterFirst, afterSecond));
  view->DoTheZooming(-1000, -1000, 1000, 1000, 119, 0, TRUE, TRUE);
  EXPECT_EQ(Previous(), AsVector(afterSecond)) << "a following zoom stores again";
  // After a single step, a scale-zoom series of the wheel stores once as well.
  view->DoThePanning(0, 0, 0, 119, 0, CCorvaneView::kSingle, 0, 1, 1);
  // The single pan above ended any earlier series, so the first 1.5 step counts as a new start and
  // stores this area; the second, making 2.25 in all, does not.
  const Area beforeSteps = Visible();
  view->DoTheScaleZooming(Player().GetCurrentScaleFactor() * 1.5, CCorvaneView::kWheelSeries, 0);
  view->DoTheScaleZooming(Player().GetCurrentScaleFactor() * 1.5, CCorvaneView::kWheelSeries, 0);
  EXPECT_EQ(Previous(), AsVector(beforeSteps));
}

TEST_F(CorvaneViewZoomTest, TheZoomAndPanLockStopsEveryRoutineExceptWhereTheCallerSkipsTheCheck) {
  Show(0, 0, 8000, 6000);
  app->m_zoomPanAllowed = 0;
  const Area locked = Visible();
  view->DoThePanning(1, 60, 0, 112, 0, 0, 0, 1, 1);
  view->DoTheScaleZooming(4.0, 0, 0);
  view->DoThePrevAreaZooming();
  view->DoTheZooming(0, 0, 100, 100, 119, 0, TRUE, TRUE);
  // A locked reset still reports TRUE, unlike one without a control window, which returns 0; the
  // unchanged area is what shows that nothing happened.
  EXPECT_EQ(view->DoTheZoomReset(), TRUE);
  EXPECT_TRUE(Same(Visible(), locked));
  view->DoThePanning(0, 1000, 0, 119, 1);  // the auto-zoom's short form has no lock
  EXPECT_NEAR(Centre().x, 1000, 1);
}

// ---- scroll bars -----------------------------------------------------------------------------------------

class CorvaneViewScrollTest : public CorvaneViewZoomTest {
 protected:
  SCROLLINFO Bar(int bar) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    view->GetScrollInfo(bar, &info, SIF_ALL);
    return info;
  }
  // The code goes in the low word and the thumb position in the high word, where positions up to
  // 32767 fit.
  void ScrollTo(UINT message, UINT code, int pos = 0) { view->SendMessage(message, MAKEWPARAM(code, pos), 0); }
};

TEST_F(CorvaneViewScrollTest, TheVisibleAreaMapsOntoTheBarsAndSwitchedOffHidesThem) {
  Show(2000, -3000, 8000, 6000);
  view->SetupScrollbars();
  EXPECT_EQ(Bar(SB_HORZ).nMax, 0) << "switched off";
  EXPECT_EQ(Bar(SB_VERT).nMax, 0);

  view->m_scrollBarsOn = 1;
  view->SetupScrollbars();
  // The area is read after the bars are set up, so the checks allow for any room they take.
  // Positions count from the world's left edge and from its top: x1 = -2000 gives 14384, y2 = 0
  // gives 16383.
  const Area a = Visible();
  const SCROLLINFO h = Bar(SB_HORZ);
  const SCROLLINFO v = Bar(SB_VERT);
  EXPECT_EQ(h.nMin, 0);
  EXPECT_EQ(h.nMax, 32767);
  EXPECT_EQ(h.nPage, static_cast<UINT>(a.x2 - a.x1));
  EXPECT_EQ(h.nPos, a.x1 + 16384);
  EXPECT_EQ(v.nPage, static_cast<UINT>(a.y2 - a.y1));
  EXPECT_EQ(v.nPos, 16383 - a.y2);

  // Beyond the world's left and top edges the thumbs sit at 0.
  Show(-16000, 16000, 8000, 6000);
  // The left edge is near -20000 and the top near 19000, which would give positions of about -3616
  // and -2617; both are held at 0.
  view->SetupScrollbars();
  EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
  EXPECT_EQ(Bar(SB_VERT).nPos, 0);
}

TEST_F(CorvaneViewScrollTest, AThumbDragPansOnePixelPerUnitOrScaledByPixelsPerWorldUnit) {
  view->m_scrollBarsOn = 1;
  Show(0, 0, 1600, 1200);  // half a pixel per world unit
  ASSERT_NEAR(Scale(), 0.5, 0.01);
  view->SetupScrollbars();
  const POINT start = Centre();
  const int pos = Bar(SB_HORZ).nPos;
  // By the scale one unit would be only half a pixel, but a move of one unit pans a whole pixel,
  // which is 2 world units.
  ScrollTo(WM_HSCROLL, SB_THUMBTRACK, pos + 1);
  EXPECT_NEAR(Centre().x - start.x, 2, 1) << "one unit is one pixel";
  const POINT afterOne = Centre();
  // The position is read again because the last drag moved the thumb.
  ScrollTo(WM_HSCROLL, SB_THUMBTRACK, Bar(SB_HORZ).nPos + 100);
  EXPECT_NEAR(Centre().x - afterOne.x, 100, 2) << "100 units are 50 pixels";
  const POINT beforeVertical = Centre();
  ScrollTo(WM_VSCROLL, SB_THUMBTRACK, Bar(SB_VERT).nPos + 100);
  EXPECT_NEAR(Centre().y - beforeVertical.y, -100, 2) << "the vertical thumb moves the display down";
  EXPECT_EQ(Centre().x, beforeVertical.x);
}

TEST_F(CorvaneViewScrollTest, LinePageAndEndCodesFollowTheBarRulesAndTheLockStopsThem) {
  view->m_scrollBarsOn = 1;
  Show(0, 0, 1600, 1200);
  view->SetupScrollbars();
  const POINT start = Centre();
  // A page is the visible width: the 1600 units shown less the room the vertical bar takes.
  const LONG page = Visible().x2 - Visible().x1;
  ASSERT_LT(page, 1600);
  // A line step is one pixel, 2 world units at this scale. The page step that follows starts from
  // there, hence the expected 2 - page.
  ScrollTo(WM_HSCROLL, SB_LINERIGHT);
  EXPECT_NEAR(Centre().x - start.x, 2, 1);
  ScrollTo(WM_HSCROLL, SB_PAGELEFT);
  EXPECT_NEAR(Centre().x - start.x, 2 - page, 4);
  ScrollTo(WM_HSCROLL, SB_ENDSCROLL);
  ScrollTo(WM_HSCROLL, SB_THUMBPOSITION, 5);
  EXPECT_NEAR(Centre().x - start.x, 2 - page, 4) << "end scroll and thumb position pan nothing";
  ScrollTo(WM_HSCROLL, SB_LEFT);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
  EXPECT_LE(Visible().x1, -16384 + 2);

  app->m_zoomPanAllowed = 0;
  const POINT locked = Centre();
  // There is a whole page of room to the right here, so it is the lock that keeps the centre in
  // place.
  ScrollTo(WM_HSCROLL, SB_PAGERIGHT);
  EXPECT_EQ(Centre().x, locked.x);
}

}  // namespace
