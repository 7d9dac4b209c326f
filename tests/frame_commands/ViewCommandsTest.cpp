// The View menu's commands against the program's real frame (built-in layout in its bar) and the real
// display control with a display loaded: the zoom-factor tool's step, the display that forbids zoom and
// pan, the pending pan by click, zoom reset by view, the scroll bars, the note symbols without a view, the
// gesture messages and the zoom-area dialog.

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "controls/ActBarTool.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/WinApi.h"
#include "definitions/ZoomHandling.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "protocol/WindowMessages.h"
#include "substitutes/lists/ListControl.h"
#include "view/CorvaneView.h"

#include <QDir>

namespace {

using frametest::StartupTest;

class ViewCommandsTest : public StartupTest {
 protected:
  // The base SetUp comes first because `app` and `frame` are used below. The extent of 16000 by
  // 12000 world units has the same 4:3 shape as the 800 by 600 window, which makes 20 units per
  // pixel when the whole display fills it.
  void SetUp() override {
    StartupTest::SetUp();
    const CString path = u"C:\\kn\\apl\\DEMO\\PICT\\zoom.v";
    const QString native = platform::fs::ToNative(path);
    // QFile creates the file but not its missing parent folders.
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("CORVANE-DISPLAY 1\nname Zoom\nextent -8000 -6000 8000 6000\n");
    // Closing flushes the text, so the player finds the whole display when it loads the path next.
    file.close();
    Player().MoveWindow(0, 0, 800, 600, TRUE);
    Player().SetViewFile(path);
    Player().ResetZoom();
    app->m_currentView = 0;
    // The recorders are cleared last, so that calls caused by the set-up itself never count in a
    // test.
    frame->ClearStandInCalls();
    log.clear();
  }
  CDVPlayer& Player() { return app->m_dvPlayer; }
  double Factor() { return Player().GetCurrentScaleFactor(); }
  // The wrapper is made anew on each call, but it works on the bar's own tool: a text set through
  // one wrapper is read back through the next.
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  // The rectangle is returned as text, so one comparison covers all four edges and a failure
  // prints both rectangles.
  CString Visible() {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.GetVisibleWorldRect(x1, y1, x2, y2, 119);
    return CString::Formatted(u"%ld,%ld,%ld,%ld", x1, y1, x2, y2);
  }
  bool Called(const char16_t* name) {
    for (const CString& call : frame->StandInCalls()) {
      if (call == CString(name)) return true;
    }
    return false;
  }
  // SendMessage returns only after the frame has handled the command, so a test can check the
  // effect on its next line without pumping messages.
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  LRESULT Gesture(UINT message, WPARAM wParam, LPARAM lParam) { return frame->SendMessage(message, wParam, lParam); }
};

TEST_F(ViewCommandsTest, TheZoomFactorToolsNumberIsTheStepOfZoomInAndOut) {
  Tool(cmd::kZoomFactorTool).SetText(u"2.0");
  Command(cmd::kViewZoomIn);
  EXPECT_DOUBLE_EQ(Factor(), 2.0);
  Command(cmd::kViewZoomOutTool);
  EXPECT_DOUBLE_EQ(Factor(), 1.0);
}

// The check has two results, the factor returned and the text left in the tool. A decimal comma is
// accepted and the text stays as typed, while a rejected text is replaced by 1.2. The last case
// would read as 1.5, so it is its length and not its value that gets it rejected.
TEST_F(ViewCommandsTest, AFactorTextThatIsNoPositiveNumberReadsAsTheDefaultAndIsPutBack) {
  struct Case {
    const char16_t* text;
    double factor;
    const char16_t* textAfter;
  };
  const Case cases[] = {
      {u"", 1.2, u"1.2"},          {u"2,5", 2.5, u"2,5"}, {u"0", 1.2, u"1.2"},
      {u"-3", 1.2, u"1.2"},        {u"zoom", 1.2, u"1.2"}, {u"1.50000000000000", 1.2, u"1.2"},  // 15 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Tool(cmd::kZoomFactorTool).SetText(c.text);
    EXPECT_DOUBLE_EQ(frame->CheckScaleFactorValue(), c.factor);
    EXPECT_EQ(Tool(cmd::kZoomFactorTool).GetText(), CString(c.textAfter));
  }
  // A zero factor used to stay and zoom to nothing: now the step is the default one.
  Tool(cmd::kZoomFactorTool).SetText(u"0");
  // The checks above only read the factor and never zoomed, so this step starts at 1.0 and must
  // end at 1.2.
  Command(cmd::kViewZoomIn);
  EXPECT_NEAR(Factor(), 1.2, 1e-9);
}

TEST_F(ViewCommandsTest, ADisplayThatForbidsZoomAndPanIgnoresAllButTheSelectionMode) {
  app->m_zoomPanAllowed = 0;
  const CString before = Visible();
  const UINT ignored[] = {cmd::kViewZoomIn,        cmd::kViewZoomOut,       cmd::kViewPan,
                          cmd::kViewStepLeft,      cmd::kViewStepRight,     cmd::kViewStepUp,
                          cmd::kViewStepDown,      cmd::kViewPreviousZoom,  cmd::kViewZoomToSelection,
                          cmd::kViewMousePanningTool};
  // The scale factor alone would miss a pan, so the rectangle is compared too; the pending flag
  // and the state call catch commands that only switch a mode.
  for (UINT id : ignored) {
    SCOPED_TRACE(id);
    Command(id);
    EXPECT_DOUBLE_EQ(Factor(), 1.0);
    EXPECT_EQ(Visible(), before);
    EXPECT_EQ(app->m_panByClickPending, 0);
    EXPECT_FALSE(Called(u"MakeZoomSelectPanStates"));
  }
  // This has to follow the loop: its recorded call is not cleared and would make the loop's check
  // for the same name fail.
  Command(cmd::kViewSelectSelection);
  EXPECT_TRUE(Called(u"MakeZoomSelectPanStates")) << "the selection mode still works";
  // The answer 0 marks a gesture refused by the display; with zoom and pan allowed the same
  // messages are answered with 1, even when there is nothing to do.
  EXPECT_EQ(Gesture(wm::kViewPanGesture, 0, MAKELPARAM(10, 10)), 0);
  EXPECT_EQ(Gesture(wm::kViewStoreZoomAreaGesture, 3, 0), 0);
  EXPECT_EQ(Gesture(wm::kViewZoomResetGesture, 0, 0), 0);
}

TEST_F(ViewCommandsTest, StepsPanBySixtyPixelsAndAZoomDropsThePendingPanByClick) {
  Command(cmd::kViewZoomIn);  // room to pan
  const CString zoomed = Visible();
  Command(cmd::kViewStepLeft);
  EXPECT_NE(Visible(), zoomed);
  Command(cmd::kViewStepRight);
  EXPECT_EQ(Visible(), zoomed) << "left and right undo each other";
  // The pan tool moves nothing yet; it sets a flag that waits for a click, and the zoom that
  // follows must clear it.
  Command(cmd::kViewPanTool);
  EXPECT_EQ(app->m_panByClickPending, 1);
  Command(cmd::kViewZoomIn);
  EXPECT_EQ(app->m_panByClickPending, 0) << "the next click does not centre the display";
}

TEST_F(ViewCommandsTest, ZoomResetActsByTheCurrentViewAndItsForm) {
  struct Case {
    const char* what;
    int view;
    int trendMode;
    int reportMode;
    bool displayReset;
    const char16_t* standIn;
  };
  const Case cases[] = {
      {"process display", 0, 0, 0, true, nullptr},
      {"alarm list", 1, 0, 0, false, nullptr},
      {"trends graphical", 4, 0, 0, false, nullptr},
      {"trends tabular", 4, 1, 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->m_currentView = c.view;
    app->m_trendsMode = c.trendMode;
    app->m_reportsMode = c.reportMode;
    // The flag starts at 1 in every case, so a reset that clears it can be told from one that
    // leaves it alone.
    app->m_panByClickPending = 1;
    log.clear();
    frame->ClearStandInCalls();
    Command(cmd::kViewZoomResetTool);
    EXPECT_EQ(!log.empty() && log.back() == CString(u"DoTheZoomReset()"), c.displayReset);
    EXPECT_EQ(app->m_panByClickPending, c.displayReset ? 0 : 1);
    EXPECT_EQ(frame->StandInCalls(), c.standIn ? std::vector<CString>{c.standIn} : std::vector<CString>{});
  }
  // The report view resets its control's zoom in the graphical presentation only.
  Login();
  // The cast gives null if slot 5 does not hold the recording substitute, and the assertion then
  // stops the test before the call counts are read.
  auto* reports = dynamic_cast<CListControl*>(app->GetViewControl(5));
  ASSERT_NE(reports, nullptr);
  app->m_currentView = 5;
  // Each pair is the report mode and the number of extra calls expected: mode 0 adds one call of
  // id 14, mode 1 adds none.
  for (const auto& [reportMode, resets] : {std::pair{0, 1}, std::pair{1, 0}}) {
    SCOPED_TRACE(reportMode);
    app->m_reportsMode = reportMode;
    app->m_panByClickPending = 1;
    log.clear();
    // Counting from here keeps earlier calls, such as those of the previous pass, out of the
    // comparison.
    const int before = reports->CallCount(14);
    Command(cmd::kViewZoomResetTool);
    EXPECT_EQ(reports->CallCount(14), before + resets);
    EXPECT_TRUE(log.empty() || log.back() != CString(u"DoTheZoomReset()"));
    EXPECT_EQ(app->m_panByClickPending, 1);
  }
}

// The starting state is read and not assumed, so the test holds whether the scroll bars begin on
// or off. View state, check mark and stored setting must agree after each toggle.
TEST_F(ViewCommandsTest, ScrollBarsTwiceRestoreStateCheckMarkAndSetting) {
  CActBarTool tool = Tool(cmd::kViewScrollBars);
  ASSERT_FALSE(tool.IsEmpty());
  const int state = view.m_scrollBarsOn;
  const BOOL checked = tool.GetChecked();
  Command(cmd::kViewScrollBars);
  EXPECT_EQ(view.m_scrollBarsOn, state ? 0 : 1);
  EXPECT_EQ(tool.GetChecked(), view.m_scrollBarsOn != 0);
  EXPECT_EQ(frame->m_GScrollBars.value, view.m_scrollBarsOn);
  Command(cmd::kViewScrollBars);
  EXPECT_EQ(view.m_scrollBarsOn, state);
  // A BOOL may hold any nonzero value for true, so the saved one is reduced to TRUE or FALSE
  // before comparing.
  EXPECT_EQ(tool.GetChecked(), checked == FALSE ? FALSE : TRUE);
  EXPECT_EQ(frame->m_GScrollBars.value, state);
}

TEST_F(ViewCommandsTest, NoteSymbolsBeforeTheViewExistsDoNothing) {
  // The app is cast to the test's own class to reach its view pointer, which is put back at the
  // end. The checks in between are EXPECTs, so a failure cannot skip the restoring.
  static_cast<apptest::ViewApp&>(*app).view = nullptr;
  for (UINT id : {cmd::kViewNoteMarkerSymbol1, cmd::kViewNoteMarkerSymbol5}) Command(id);
  EXPECT_TRUE(frame->StandInCalls().empty());
  static_cast<apptest::ViewApp&>(*app).view = &view;
}

TEST_F(ViewCommandsTest, GestureMessagesPanStoreAndResetOnlyWhereTheyApply) {
  Command(cmd::kViewZoomIn);
  const CString zoomed = Visible();
  EXPECT_EQ(Gesture(wm::kViewPanGesture, 0, 0), 1) << "no move";
  EXPECT_EQ(Visible(), zoomed);
  // LPARAM carries two 16-bit halves, so -30 travels as 0xFFE2.
  EXPECT_EQ(Gesture(wm::kViewPanGesture, 0, MAKELPARAM(static_cast<WORD>(-30), 20)), 1);
  EXPECT_NE(Visible(), zoomed);

  // With every value set to the unset mark, a stored area shows up as a changed first element. The
  // return value cannot show it, since it is 1 whether or not anything was stored.
  for (LONG& value : view.m_previousZoomArea) value = CCorvaneView::kUnset;
  app->m_touchZoomEnabled = 0;
  EXPECT_EQ(Gesture(wm::kViewStoreZoomAreaGesture, 3, 0), 1);
  EXPECT_EQ(view.m_previousZoomArea[0], CCorvaneView::kUnset) << "touch zoom is off";
  EXPECT_EQ(Gesture(wm::kViewStoreZoomAreaGesture, 5, 0), 1);
  EXPECT_EQ(view.m_previousZoomArea[0], CCorvaneView::kUnset) << "no such gesture";
  app->m_touchZoomEnabled = 1;
  EXPECT_EQ(Gesture(wm::kViewStoreZoomAreaGesture, 3, 0), 1);
  EXPECT_NE(view.m_previousZoomArea[0], CCorvaneView::kUnset);

  app->m_currentView = 2;
  EXPECT_EQ(Gesture(wm::kViewPanGesture, 0, MAKELPARAM(10, 10)), 1) << "a list view: nothing to do";
  log.clear();
  EXPECT_EQ(Gesture(wm::kViewZoomResetGesture, 0, 0), 1);
  EXPECT_TRUE(log.empty());
  app->m_currentView = 0;
  EXPECT_EQ(Gesture(wm::kViewZoomResetGesture, 0, 0), 1);
  // The whole log is compared, so a second reset or any other entry would fail as well.
  EXPECT_EQ(log, std::vector<CString>{u"DoTheZoomReset()"});
}

TEST_F(ViewCommandsTest, TheZoomAreaDialogIsMadeOnceAndShownWithTheDisplay) {
  Login();
  Command(cmd::kViewSaveResetZoomTool);
  CZoomHandling& dialog = frame->GetZoomDialog();
  ASSERT_NE(dialog.GetSafeHwnd(), nullptr);
  EXPECT_TRUE(dialog.IsWindowVisible());
  ASSERT_TRUE(dialog.GetWidget()->grab().save(QDir(testenv::OutputFolder()).filePath("dlg-188-savereset.png")));
  // The window handle is kept to tell hiding from closing: a hidden dialog keeps its handle, a
  // closed one has none.
  const HWND first = dialog.GetSafeHwnd();
  frame->HideZoomAreaDialog();
  EXPECT_FALSE(dialog.IsWindowVisible());
  Command(cmd::kViewSaveResetZoom);
  EXPECT_EQ(dialog.GetSafeHwnd(), first) << "shown again, not made anew";
  EXPECT_TRUE(dialog.IsWindowVisible());
  frame->CloseZoomAreaDialog();
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST_F(ViewCommandsTest, APinchZoomsByItsFactorAndKeepsTheWorldPointUnderTheFingers) {
  POINT fingers{100, 80};  // near the upper left corner
  ::ClientToScreen(Player().GetSafeHwnd(), &fingers);
  // The gesture's location is given in screen coordinates, hence the conversion above; the lambda
  // below asks for the same point in the player's client coordinates.
  const WPARAM location = MAKEWPARAM(static_cast<WORD>(fingers.x), static_cast<WORD>(fingers.y));
  auto underFingers = [&] {
    LONG x = 0, y = 0;
    Player().TransformPoint(100, 80, 100, &x, &y, 119);
    return std::pair<LONG, LONG>(x, y);
  };
  struct Case {
    double factor;
    LRESULT result;
    double zoom;
  };
  // Each case starts at factor 2.0. A pinch of 1.004 is too small and is answered with 0; 1.25
  // leads to 2.5; 0.8 is expected to divide by 1.2, giving about 1.67 and not 1.6.
  for (const Case& c : {Case{1.004, 0, 1.0}, Case{1.25, 1, 1.25}, Case{0.8, 1, 1.0 / 1.2}}) {
    SCOPED_TRACE(c.factor);
    Tool(cmd::kZoomFactorTool).SetText(u"2.0");  // a pinch has its own step
    Command(cmd::kViewZoomIn);
    const double start = Factor();
    const auto before = underFingers();
    frame->GetGesturesHandler().m_zoomFactor = c.factor;
    EXPECT_EQ(Gesture(c.factor > 1 ? wm::kViewZoomInGesture : wm::kViewZoomOutGesture, location, 0), c.result);
    EXPECT_NEAR(Factor(), start * c.zoom, 1e-6);
    const auto after = underFingers();
    // The tolerance is in world units; 40 of them are two pixels when the full extent fills the
    // window.
    EXPECT_NEAR(after.first, before.first, 40);
    EXPECT_NEAR(after.second, before.second, 40);
    Player().ResetZoom();
  }
  frame->GetGesturesHandler().m_zoomFactor = 1.25;
  app->m_currentView = 1;
  EXPECT_EQ(Gesture(wm::kViewZoomInGesture, location, 0), 1) << "a list view";
  EXPECT_DOUBLE_EQ(Factor(), 1.0);
  app->m_currentView = 0;
  app->m_zoomPanAllowed = 0;
  EXPECT_EQ(Gesture(wm::kViewZoomInGesture, location, 0), 0) << "zoom and pan forbidden";
  EXPECT_DOUBLE_EQ(Factor(), 1.0);
}

TEST_F(ViewCommandsTest, AGestureMessageFromTheWindowSystemReachesTheDisplayWhileLoggedIn) {
  platform::ui::SetDigitizerStatusForTest(NID_READY | NID_MULTI_INPUT);
  frame->GetGesturesHandler().SetGesturesConfig(TRUE, TRUE, TRUE);
  Login();
  app->m_currentView = 0;
  POINT centre{400, 300};
  ::ClientToScreen(Player().GetSafeHwnd(), &centre);
  // For a zoom gesture the argument is the distance between the fingers, so the factor comes from
  // comparing two messages: the first gives the base of 200, and 250 / 200 makes 1.25.
  auto send = [&](DWORD flags, std::uint64_t distance) {
    GESTUREINFO info;
    info.dwID = GID_ZOOM;
    info.dwFlags = flags;
    info.ptsLocation.x = static_cast<short>(centre.x);
    info.ptsLocation.y = static_cast<short>(centre.y);
    info.ullArguments = distance;
    return frame->SendMessage(WM_GESTURE, GID_ZOOM, reinterpret_cast<LPARAM>(platform::ui::NewGestureInfo(info)));
  };
  EXPECT_EQ(send(GF_BEGIN, 200), 1);
  EXPECT_EQ(send(0, 250), 1);
  EXPECT_NEAR(Factor(), 1.25, 1e-6) << "fingers from 200 to 250 apart";
  EXPECT_EQ(send(GF_END, 250), 1);
  // The status was set through a free function and not in the fixture, so the test has to replace
  // it itself; an assertion that returns early would skip this line.
  platform::ui::SetDigitizerStatusForTest(-1);
}

}  // namespace
