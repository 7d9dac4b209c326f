// What a display or list text names: the split into first word and rest, the rectangle corners, and
// HandleListAndPicLLURArgs with list keywords, display files, zooms and refused paths.

#include "StartupFixture.h"

#include "substitutes/lists/ListControl.h"

using frametest::StartupTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The path ends with a backslash, so a file name is appended to it directly.
constexpr const char16_t* kPict = u"C:\\kn\\apl\\DEMO\\PICT\\";

}  // namespace

// A quoted part wins over the first blank: in open "C:\my displays\a.v" now, the word before the
// quotes is dropped. The rest then starts right after the closing quote and keeps its blank, while
// a split at a blank swallows that blank. Line breaks at either end go into neither part.
TEST(SplitProgramAndArgumentsTest, TheQuotedPartIsTheFirstWordWhereverItStands) {
  struct Case {
    const char16_t* text;
    const char16_t* first;
    const char16_t* rest;
  };
  const Case cases[] = {
      {u"C:\\a.v -ll:1,2 -ur:3,4", u"C:\\a.v", u"-ll:1,2 -ur:3,4"},
      {u"\"C:\\my displays\\a.v\" -ll:0,0 -ur:9,9", u"C:\\my displays\\a.v", u" -ll:0,0 -ur:9,9"},
      {u"open \"C:\\my displays\\a.v\" now", u"C:\\my displays\\a.v", u" now"},
      {u"EVENTLIST Night shift\n", u"EVENTLIST", u"Night shift"},
      {u"\nALARMLIST_TEMP1", u"ALARMLIST_TEMP1", u""},
      {u"single", u"single", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // Both outputs start with a marker text, so the cases with an empty rest prove that the
    // function cleared it.
    CString first(u"untouched");
    CString rest(u"untouched");
    CMainFrame::SplitProgramAndArguments(c.text, first, rest);
    EXPECT_EQ(first, CString(c.first));
    EXPECT_EQ(rest, CString(c.rest));
  }
  // An empty text writes to neither output, so a caller has to initialise both strings itself.
  CString first(u"kept");
  CString rest(u"kept");
  CMainFrame::SplitProgramAndArguments(CString(), first, rest);
  EXPECT_EQ(first, CString(u"kept"));
  EXPECT_EQ(rest, CString(u"kept"));
}

// Each corner text has its own prefix, and both must be present for TRUE: a second -ll: in place
// of -ur: refuses the pair.
TEST(CheckStrLLURDefinedTest, ParsesTheCornersAndRefusesMalformedOnes) {
  struct Case {
    const char16_t* ll;
    const char16_t* ur;
    BOOL ok;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {u"-ll:10,20", u"-ur:30,40", TRUE, 10, 20, 30, 40},
      {u"-ll:-5,-6", u"-ur:7,8", TRUE, -5, -6, 7, 8},
      {u"xll:1,2", u"-ur:3,4", TRUE, 0, 2, 3, 4},  // position 0 is not tested (nor trimmed away)
      {u"-ll:a,2", u"-ur:3,b", TRUE, 0, 2, 3, 0},   // not a number: 0
      {u"-ll:", u"-ur:3,4", FALSE, 0, 0, 0, 0},
      {u"-xx:1,2", u"-ur:3,4", FALSE, 0, 0, 0, 0},
      {u"-ll:1,2", u"-ll:3,4", FALSE, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.ll).ToUtf8() + " " + CString(c.ur).ToUtf8());
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(CMainFrame::CheckStrLLURDefined(c.ll, c.ur, x1, y1, x2, y2), c.ok);
    // For a refused pair the corners are not compared; the zeros in those rows only fill the
    // struct.
    if (!c.ok) continue;
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    EXPECT_EQ(x2, c.x2);
    EXPECT_EQ(y2, c.y2);
  }
}

// Each test starts from a frame whose common start-up part has run with no user logged in; tests
// that need a user call Login themselves.
class StartDisplayArgsTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0;
    int available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    // Cleared after the start-up part, not before it, so that the views and boxes it may have
    // produced do not count as results of the text under test.
    log.clear();
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
  // The view's zoom calls (a display load makes others too).
  std::vector<CString> Zooms() const {
    std::vector<CString> zooms;
    for (const CString& line : log) {
      // The nine characters match both DoTheZooming(...) and DoTheZoomReset(), so a zoom to
      // corners and a reset both appear, in call order.
      if (line.Left(9) == u"DoTheZoom") zooms.push_back(line);
    }
    return zooms;
  }
};

TEST_F(StartDisplayArgsTest, TextsSelectListsDisplaysAndZooms) {
  struct Case {
    const char* name;
    CString text;
    // A list text returns the number of its view, 1 or 2. A display path returns 0 even when the
    // file is missing, and a text that names neither returns -1.
    int result;
    int viewKind;                   // the application's current view afterwards
    const char16_t* shown;          // the display the control shows afterwards
    std::vector<CString> log;       // the view's zooms
    std::vector<CString> boxes;
  };
  // Nobody is logged in: a list view's set-up ends with the list-command guard, which says why; no
  // preconfiguration is opened.
  const CString notConnected = u"A connection to TORMAN base system could not be established.";
  const Case cases[] = {
      {"list keyword with a preconfiguration", u"ALARMLIST_TEMP2 Night", 1, 1, u"", {}, {notConnected}},
      {"list keyword in lower case", u"eventlist", 2, 2, u"", {}, {notConnected}},
      {"a quoted path with blanks stays whole and is zoomed",
       u"\"" + CString(kPict) + u"my bay.v\" -ll:0,0 -ur:100,100", 0, -1, u"my bay.v",
       {u"DoTheZooming(0, 0, 100, 100, 119, 0)"}, {}},
      {"0,0 / 0,0 opens without a zoom", CString(kPict) + u"bay1.v -ll:0,0 -ur:0,0", 0, -1, u"bay1.v", {}, {}},
      {"a zoom without a file zooms the shown display", u"-ll:10,20 -ur:30,40", -1, -1, u"",
       {u"DoTheZooming(10, 20, 30, 40, 119, 0)"}, {}},
      {"neither list nor display", u"nothing.txt", -1, -1, u"", {}, {u"nothing.txt was not found."}},
      {"a missing display", CString(kPict) + u"gone.v", 0, -1, u"", {},
       {CString(kPict) + u"gone.v was not found."}},
      {"empty", u"", -1, -1, u"", {}, {}},
      {"only a line break", u"\n", -1, -1, u"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test framework has already set up the first row; the others get a fresh fixture.
    // Otherwise the zoom of the quoted path would still be in the log when the 0,0 / 0,0 row
    // expects none. The address comparison needs the loop variable to be a reference.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    // Just these two displays are written, so gone.v is a well-formed path without a file.
    WriteDisplay(CString(kPict) + u"bay1.v");
    WriteDisplay(CString(kPict) + u"my bay.v");
    EXPECT_EQ(frame->HandleListAndPicLLURArgs(c.text, 1), c.result);
    // With -1 the value is compared with itself, which leaves the view unchecked for that row.
    EXPECT_EQ(app->m_currentView, c.viewKind == -1 ? app->m_currentView : c.viewKind);
    if (c.viewKind == 1) {
      EXPECT_EQ(app->m_alarmListTemplate, 1001);
    }
    const CString shown = app->GetLoadedViewFile();
    // Only the tail is compared, so a row gives the file name without its folder.
    EXPECT_EQ(shown.Right(CString(c.shown).GetLength()), CString(c.shown)) << shown.ToUtf8();
    EXPECT_EQ(Zooms(), c.log);
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
}

// One flag is recorded per opening, in order: FALSE for bay1 with corners, TRUE for bay2 without.
// The second opening shows that the switch-off lasts for one opening only.
TEST_F(StartDisplayArgsTest, AnOpeningWithItsOwnCornersGetsNoAutoZoom) {
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  const CString bay2 = WriteDisplay(CString(kPict) + u"bay2.v");
  frame->autoZoomAsked.clear();
  EXPECT_EQ(frame->HandleListAndPicLLURArgs(bay1 + u" -ll:0,0 -ur:100,100", 1), 0);
  EXPECT_EQ(frame->HandleListAndPicLLURArgs(bay2, 1), 0);
  EXPECT_EQ(frame->autoZoomAsked, (std::vector<BOOL>{FALSE, TRUE}));
  EXPECT_TRUE(frame->GetAutoZoomLoader().m_bApplyAutoZoom) << "on again after the opening";
}

TEST_F(StartDisplayArgsTest, TheShownDisplayIsNotReloadedButItsZoomResetWithAutoZoomOff) {
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  app->m_dvPlayer.SetViewFile(bay1);
  // The 7 is a marker: an opening would overwrite it, so finding it unchanged shows that none took
  // place.
  frame->GetViewHistory().m_bRecordInHistory = 7;
  EXPECT_EQ(frame->HandleListAndPicLLURArgs(bay1, 1), 0);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "not opened again";
  EXPECT_THAT(Zooms(), ElementsAre(CString(u"DoTheZoomReset()")));
}

TEST_F(StartDisplayArgsTest, ADisplayOfAnApplicationOpensOnlyFromItsPictureFolder) {
  Login();
  WriteDisplay(u"C:\\kn\\apl\\DEMO\\x.v");
  // Displays outside every application folder, reached from the picture folder by "..".
  WriteDisplay(u"C:\\x.v");
  WriteDisplay(u"C:\\kn\\x.v");
  // The folder is judged after ".." is resolved. From PICT, ..\..\DEMO\x.v leads to
  // C:\kn\apl\DEMO\x.v, four steps up to C:\x.v and three to C:\kn\x.v. These files exist, so the
  // refusal is about the folder and not a missing file. It still returns 0.
  for (const CString& text :
       {CString(u"C:\\kn\\apl\\DEMO\\x.v"), CString(kPict) + u"..\\x.v", CString(kPict) + u"..\\..\\DEMO\\x.v",
        CString(kPict) + u"..\\..\\..\\..\\x.v", CString(kPict) + u"..\\..\\..\\x.v"}) {
    SCOPED_TRACE(text.ToUtf8());
    platform::ui::ClearShownMessageBoxes();
    frame->GetViewHistory().m_bRecordInHistory = 7;
    EXPECT_EQ(frame->HandleListAndPicLLURArgs(text, 1), 0);
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Process Displays can be opened only from PICT folder.")));
    EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "nothing opened";
  }
  // Its own picture folder is fine, also when the path takes a detour.
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(frame->HandleListAndPicLLURArgs(CString(kPict) + u"..\\PICT\\bay1.v", 1), 0);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The loaded name equals the direct path apart from case, so the ..\PICT detour is no longer in
  // it.
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay1), 0) << app->GetLoadedViewFile().ToUtf8();
}

TEST_F(StartDisplayArgsTest, TheCoordinateOpeningRemembersTheDisplayShownBefore) {
  const CString bay1 = WriteDisplay(CString(kPict) + u"bay1.v");
  const CString bay2 = WriteDisplay(CString(kPict) + u"bay2.v");
  // Puts bay1 into the control directly, so that it is the display shown when bay2 is opened.
  app->m_dvPlayer.SetViewFile(bay1);
  frame->HandlePicAndZoomCoordsOpening(bay2, 1);
  EXPECT_EQ(frame->m_sDisplayBeforeCoordOpening, bay1);
  EXPECT_EQ(frame->m_iCoordinateOpening, 0);
}

TEST_F(StartDisplayArgsTest, AnEmptyPreconfigurationLeavesTheListAloneUnlessForced) {
  Login();
  app->m_currentView = 2;
  auto* events = dynamic_cast<CListControl*>(app->GetViewControl(2));
  ASSERT_NE(events, nullptr);
  // Earlier calls may have been counted already, so the checks compare with this starting count.
  const int before = events->CallCount(34);
  frame->HandleListPreconfs(CString(), 2, 1, 1, 1, 1, 0);
  EXPECT_EQ(events->CallCount(34), before);
  // Differs from the call above only in the last argument, 1 instead of 0, which forces the empty
  // name through.
  frame->HandleListPreconfs(CString(), 2, 1, 1, 1, 1, 1);
  EXPECT_EQ(events->CallCount(34), before + 1) << "forced: the empty name resets the event list's filter";
}
