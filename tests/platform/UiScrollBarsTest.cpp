// A window's own scroll bars: the range, page and position rules, showing and hiding with the client area
// that is left, and the user's clicks and thumb drags as WM_HSCROLL / WM_VSCROLL.

#include "platform/ui/WindowScrollBars.h"

#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Plays both sides of a window's scroll bars: the program's through SetScrollInfo, and the user's
// through the QScrollBar widgets behind them. The window logs each scroll or wheel message as a
// line of text and each WM_SIZE as a pair, while onScroll lets a test stand in for the program's
// reaction. The fixture gives every test a fresh shown window. Tests compare the window's own
// scroll data with the state of the Qt widget, which exists only after a bar has been needed, so
// SetWorld comes before the first use of a bar.
class CScrolled : public CWnd {
 public:
  std::vector<std::string> log;
  std::vector<std::pair<int, int>> sizes;
  // What the handler does with a code; none: it leaves the position alone.
  std::function<void(int bar, UINT code, UINT pos)> onScroll;

  void OnSize(UINT, int cx, int cy) { sizes.emplace_back(cx, cy); }
  void OnHScroll(UINT code, UINT pos, CWnd*) { Scroll(SB_HORZ, code, pos); }
  void OnVScroll(UINT code, UINT pos, CWnd*) { Scroll(SB_VERT, code, pos); }
  BOOL OnMouseWheel(UINT, short delta, CPoint) {
    log.push_back("wheel " + std::to_string(delta));
    return TRUE;
  }

 private:
  // Logs before calling onScroll, so the line holds what was sent, whatever the handler then
  // changes. Dragging the horizontal thumb to 5001 gives "h 5 5001".
  void Scroll(int bar, UINT code, UINT pos) {
    log.push_back(std::string(bar == SB_VERT ? "v " : "h ") + std::to_string(code) + " " + std::to_string(pos));
    if (onScroll) onScroll(bar, code, pos);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

// The handlers are not marked as overrides: a message reaches its handler only through its entry
// here.
BEGIN_MESSAGE_MAP(CScrolled, CWnd)
  ON_WM_SIZE()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

SCROLLINFO Info(UINT mask, int min, int max, UINT page, int pos) {
  SCROLLINFO si;
  // The mask says which of the members below count. The others may hold anything, as the SIF_POS
  // case with its 99s shows.
  si.fMask = mask;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return si;
}

class UiScrollBars : public ::testing::Test {
 protected:
  void SetUp() override {
    RECT r;
    r.left = 50;
    r.top = 50;
    r.right = 450;
    r.bottom = 350;
    ASSERT_TRUE(wnd.Create(nullptr, u"scrolled", WS_OVERLAPPED, r, nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    // Creating and showing the window may already have reported sizes; without this, a test could
    // take one of them for the effect of its bars.
    wnd.sizes.clear();
  }
  // Searches by orientation among all the widget's descendants, so a hidden bar is found too and
  // its visibility can be checked. Null means that no bar of that direction has been made yet.
  QScrollBar* Bar(int bar) {
    for (QScrollBar* sb : wnd.GetWidget()->findChildren<QScrollBar*>()) {
      if (sb->orientation() == (bar == SB_VERT ? Qt::Vertical : Qt::Horizontal)) return sb;
    }
    return nullptr;
  }
  SCROLLINFO Get(int bar) {
    SCROLLINFO si;
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(wnd.GetScrollInfo(bar, &si, SIF_ALL));
    return si;
  }
  // With a range of 0..32767 and a page of 1000, the last position is 32767 - 1000 + 1 = 31768.
  void SetWorld(int bar, UINT page, int pos) {
    SCROLLINFO si = Info(SIF_ALL, 0, 32767, page, pos);
    wnd.SetScrollInfo(bar, &si);
  }
  CScrolled wnd;
};

TEST_F(UiScrollBars, RangePageAndPositionAreClampedAndDecideWhetherTheBarShows) {
  // The last four members are the expected results: page and position after clamping, and the
  // state of the bar's widget.
  struct Case {
    const char* what;
    SCROLLINFO in;
    UINT page;
    int pos;
    bool shown;
    bool enabled;
  };
  // The page is held to the number of units in the range, 32767 - 0 + 1 = 32768, and the position
  // to max - page + 1. So 40000 becomes 31768, and a page of 32767 leaves the positions 0 and 1. A
  // page of 0 lets the position reach the maximum itself.
  const Case cases[] = {
      {"inside", Info(SIF_ALL, 0, 32767, 1000, 5000), 1000, 5000, true, true},
      {"position past the last page", Info(SIF_ALL, 0, 32767, 1000, 40000), 1000, 31768, true, true},
      {"position before the range", Info(SIF_ALL, 0, 32767, 1000, -3), 1000, 0, true, true},
      {"page larger than the range", Info(SIF_ALL, 0, 32767, 60000, 10), 32768, 0, false, false},
      {"page exactly the range", Info(SIF_ALL, 0, 32767, 32768, 0), 32768, 0, false, false},
      {"one unit left to scroll", Info(SIF_ALL, 0, 32767, 32767, 1), 32767, 1, true, true},
      {"empty range", Info(SIF_ALL, 0, 0, 0, 0), 0, 0, false, false},
      {"nothing to scroll, kept disabled", Info(SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0), 0, 0, true, false},
      {"no page", Info(SIF_ALL, -10, 10, 0, 10), 0, 10, true, true},
  };
  // The cases share one window, and the first one shows the bar; the later ones that expect it
  // hidden therefore find a widget to ask.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The result is the position after clamping, not the one asked for.
    EXPECT_EQ(SetScrollInfo(wnd.m_hWnd, SB_HORZ, &c.in, TRUE), c.pos);
    const SCROLLINFO out = Get(SB_HORZ);
    EXPECT_EQ(out.nPage, c.page);
    EXPECT_EQ(out.nPos, c.pos);
    EXPECT_EQ(out.nTrackPos, c.pos);
    ASSERT_NE(Bar(SB_HORZ), nullptr);
    EXPECT_EQ(Bar(SB_HORZ)->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(Bar(SB_HORZ)->isEnabled(), c.enabled);
    }
  }
  // Only the named members change.
  SCROLLINFO pos = Info(SIF_POS, 99, 99, 99, 700);
  SetWorld(SB_HORZ, 1000, 5000);
  wnd.SetScrollInfo(SB_HORZ, &pos);
  const SCROLLINFO out = Get(SB_HORZ);
  EXPECT_EQ(out.nMin, 0);
  EXPECT_EQ(out.nMax, 32767);
  EXPECT_EQ(out.nPage, 1000u);
  EXPECT_EQ(out.nPos, 700);
  EXPECT_EQ(Bar(SB_HORZ)->value(), 700);
  // SB_CTL means a separate scroll bar control, not one of the window's own two bars, so the call
  // is refused.
  EXPECT_FALSE(wnd.SetScrollInfo(SB_CTL, &pos));
}

TEST_F(UiScrollBars, ShownBarsNarrowTheClientAreaAndTheWindowHearsItsNewSize) {
  // Measured while no bar exists, as the base for the widths and heights below.
  CRect full;
  wnd.GetClientRect(&full);
  ASSERT_TRUE(Bar(SB_VERT) == nullptr);
  SetWorld(SB_HORZ, 1000, 0);
  SetWorld(SB_VERT, 1000, 0);
  CRect client;
  wnd.GetClientRect(&client);
  const int extent = Bar(SB_VERT)->width();
  EXPECT_GT(extent, 0);
  EXPECT_EQ(client.Width(), full.Width() - extent);
  EXPECT_EQ(client.Height(), full.Height() - Bar(SB_HORZ)->height());
  ASSERT_FALSE(wnd.sizes.empty());
  EXPECT_EQ(wnd.sizes.back(), std::make_pair(client.Width(), client.Height()));
  // The bars lie beside the client area, not over it.
  EXPECT_EQ(Bar(SB_VERT)->geometry().left(), client.right);
  // A client rectangle's right and bottom lie one past its last pixel, so equality means neither a
  // gap nor an overlap.
  EXPECT_EQ(Bar(SB_HORZ)->geometry().top(), client.bottom);

  // A resize keeps them along the edges and reports the client size.
  wnd.MoveWindow(50, 50, 500, 400);
  wnd.GetClientRect(&client);
  EXPECT_EQ(Bar(SB_VERT)->geometry().left(), client.right);
  EXPECT_EQ(Bar(SB_HORZ)->geometry().top(), client.bottom);
  EXPECT_EQ(wnd.sizes.back(), std::make_pair(client.Width(), client.Height()));

  wnd.ShowScrollBar(SB_BOTH, FALSE);
  wnd.GetClientRect(&client);
  // With both bars gone, the full 500 given to MoveWindow is client width again.
  EXPECT_EQ(client.Width(), 500);
  EXPECT_FALSE(Bar(SB_VERT)->isVisible());
  EXPECT_EQ(wnd.sizes.back(), std::make_pair(500, client.Height()));
  EXPECT_TRUE(ShowScrollBar(wnd.m_hWnd, SB_VERT, TRUE));
  EXPECT_TRUE(Bar(SB_VERT)->isVisible());
  EXPECT_FALSE(Bar(SB_HORZ)->isVisible());
}

TEST_F(UiScrollBars, ClicksSendTheirCodesAndLeaveThePositionToTheProgram) {
  SetWorld(SB_HORZ, 1000, 5000);
  SetWorld(SB_VERT, 1000, 5000);
  struct Case {
    int bar;
    QAbstractSlider::SliderAction action;
    std::string logged;
  };
  const Case cases[] = {
      {SB_HORZ, QAbstractSlider::SliderSingleStepAdd, "h 1 5000"},  // SB_LINERIGHT
      {SB_HORZ, QAbstractSlider::SliderSingleStepSub, "h 0 5000"},  // SB_LINELEFT
      {SB_HORZ, QAbstractSlider::SliderPageStepAdd, "h 3 5000"},    // SB_PAGERIGHT
      {SB_VERT, QAbstractSlider::SliderPageStepSub, "v 2 5000"},    // SB_PAGEUP
      {SB_VERT, QAbstractSlider::SliderToMinimum, "v 6 5000"},      // SB_TOP
      {SB_VERT, QAbstractSlider::SliderToMaximum, "v 7 5000"},      // SB_BOTTOM
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    wnd.log.clear();
    // Qt would apply the step to the bar's value by itself, so a value still at 5000 afterwards
    // shows that the step was only reported.
    Bar(c.bar)->triggerAction(c.action);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{c.logged}));
    EXPECT_EQ(Bar(c.bar)->value(), 5000);  // the handler set nothing
    EXPECT_EQ(Get(c.bar).nPos, 5000);
  }
  // A handler that moves the bar moves the thumb.
  wnd.onScroll = [this](int bar, UINT code, UINT) {
    if (code != SB_LINERIGHT) return;
    SCROLLINFO si = Info(SIF_POS, 0, 0, 0, Get(bar).nPos + 1);
    wnd.SetScrollInfo(bar, &si);
  };
  Bar(SB_HORZ)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Bar(SB_HORZ)->value(), 5001);
  EXPECT_EQ(Get(SB_HORZ).nPos, 5001);
}

TEST_F(UiScrollBars, ThumbDragSendsEachTrackPositionThenThePositionAndTheEnd) {
  SetWorld(SB_HORZ, 1000, 5000);
  QScrollBar* bar = Bar(SB_HORZ);
  // The handler follows the thumb as a view pans, one unit at a time.
  wnd.onScroll = [this](int b, UINT code, UINT pos) {
    if (code != SB_THUMBTRACK) return;
    SCROLLINFO si = Info(SIF_POS, 0, 0, 0, static_cast<int>(pos));
    wnd.SetScrollInfo(b, &si);
  };
  // Pressing the slider, moving it and letting it go is Qt's form of a thumb drag.
  bar->setSliderDown(true);
  bar->setSliderPosition(5001);
  bar->setSliderPosition(31768);  // the last position of a page of 1000 in 0..32767
  EXPECT_EQ(Get(SB_HORZ).nTrackPos, 31768);
  EXPECT_EQ(bar->sliderPosition(), 31768);  // the thumb stays under the mouse
  bar->setSliderDown(false);
  // 5 is SB_THUMBTRACK, once for each move; 4 is SB_THUMBPOSITION with the final position; 8 is
  // SB_ENDSCROLL, which carries no position.
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"h 5 5001", "h 5 31768", "h 4 31768", "h 8 0"}));
  EXPECT_EQ(Get(SB_HORZ).nPos, 31768);
  EXPECT_EQ(Get(SB_HORZ).nTrackPos, 31768);

  // A drag the handler does not follow leaves the thumb at the program's position.
  wnd.onScroll = nullptr;
  wnd.log.clear();
  bar->setSliderDown(true);
  bar->setSliderPosition(100);
  bar->setSliderDown(false);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"h 5 100", "h 4 100", "h 8 0"}));
  // The drag to 100 was reported but never set, so the position from the first drag stands.
  EXPECT_EQ(bar->value(), 31768);
}

TEST_F(UiScrollBars, WheelOverABarIsTheWindowsWheel) {
  SetWorld(SB_VERT, 1000, 5000);
  QScrollBar* bar = Bar(SB_VERT);
  // One wheel notch towards the user, sent straight to the bar's widget.
  QWheelEvent e(QPointF(2, 2), bar->mapToGlobal(QPoint(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(bar, &e);
  EXPECT_EQ(wnd.log, (std::vector<std::string>{"wheel -120"}));
  // The bar must not also scroll by itself, or one notch would count twice.
  EXPECT_EQ(bar->value(), 5000);
}

}  // namespace
