// The window placement and the session: which stored rectangles are taken and which give the default place,
// where the placement and the session are saved (section, file, parent window, read-only file), the session
// read back, the command-line geometry and the rectangle handed to tools.

#include "FrameSettingsFixture.h"

#include "platform/fs/FileApi.h"
#include "platform/profile/IniFileStore.h"
#include "platform/ui/DC.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

using frametest::SettingsFrameTest;

// Most tests write a placement into the global or the user's settings file, let the frame place
// its window and compare the result, or save the placement and read the file back. Login state,
// session name and command line are set on the app beforehand, because they decide which file and
// section the frame uses.
class MainFramePlacementTest : public SettingsFrameTest {
 protected:
  // The default is 80 percent of the primary screen in each direction, cut to whole pixels and
  // centred. On a 1024 by 768 screen that is 819 by 614 around the point 512, 384. The size must
  // match exactly; only the centre has a tolerance.
  bool IsDefaultPlacement(const WINDOWPLACEMENT& p) const {
    const RECT& r = p.rcNormalPosition;
    const int width = static_cast<int>(GetSystemMetrics(SM_CXSCREEN) * 0.8);
    const int height = static_cast<int>(GetSystemMetrics(SM_CYSCREEN) * 0.8);
    const int centreX = (r.left + r.right) / 2;
    const int centreY = (r.top + r.bottom) / 2;
    // Centred up to the few pixels of the frame the window system adds when it first shows the window.
    return r.right - r.left == width && r.bottom - r.top == height &&
           std::abs(centreX - GetSystemMetrics(SM_CXSCREEN) / 2) <= 3 &&
           std::abs(centreY - GetSystemMetrics(SM_CYSCREEN) / 2) <= 3;
  }
};

TEST_F(MainFramePlacementTest, AStoredRectangleIsTakenOnlyWhenCompleteAndOnTheVirtualScreen) {
  const LONG w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const LONG h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The fixed rectangles below reach to x 400 and y 300, so on a smaller screen they would no
  // longer count as inside.
  ASSERT_GT(w, 400);
  ASSERT_GT(h, 300);
  struct Case {
    const char* name;
    QString keys;
    bool taken;    // else the default placement
    int showCmd;   // the result
  };
  // The rows test the limits from both sides. A rectangle exactly as wide as the virtual screen is
  // taken and one pixel more is refused. One from -300 to 0 only touches the left edge and is
  // refused, while one from -50 to 200 still shows a part and is taken. A refused row always ends
  // with show command 1.
  const Case cases[] = {
      {"inside", PlacementText(100, 50, 400, 300, 1), true, 1},
      {"the whole virtual screen", PlacementText(0, 0, w, h, 1), true, 1},
      {"all zero", PlacementText(0, 0, 0, 0, 1), false, 1},
      {"wider than the screen", PlacementText(0, 0, w + 1, 200, 1), false, 1},
      {"higher than the screen", PlacementText(0, 0, 200, h + 1, 1), false, 1},
      {"left of the screen", PlacementText(-300, 10, 0, 200, 1), false, 1},
      {"above the screen", PlacementText(10, -300, 200, 0, 1), false, 1},
      {"right of the screen", PlacementText(w, 10, w + 100, 200, 1), false, 1},
      {"below the screen", PlacementText(10, h, 200, h + 100, 1), false, 1},
      {"partly off the left edge", PlacementText(-50, 10, 200, 200, 1), true, 1},
      {"show command missing", "LeftCoord=100\nTopCoord=50\nRightCoord=400\nBottomCoord=300\n", false, 1},
      {"a coordinate NONE", "LeftCoord=NONE\nTopCoord=50\nRightCoord=400\nBottomCoord=300\nShowCmd=1\n", false, 1},
      {"show command 12 shows", PlacementText(100, 50, 400, 300, 12), true, SW_SHOW},
      {"maximized", PlacementText(100, 50, 400, 300, 3), true, SW_SHOWMAXIMIZED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset a row could pass on the placement that the row before it left.
    ResetWindow();
    WriteIni(kGlobal, "[WINDOW_POSITION]\n" + c.keys);
    EXPECT_EQ(frame->GetWindowPlacementsInfo(FALSE), c.showCmd);
    const WINDOWPLACEMENT p = Placement();
    if (c.taken) {
      CString stored;
      stored.Format(u"%d,%d,%d,%d", static_cast<int>(p.rcNormalPosition.left), static_cast<int>(p.rcNormalPosition.top),
                    static_cast<int>(p.rcNormalPosition.right), static_cast<int>(p.rcNormalPosition.bottom));
      CString expected = Stored(kGlobal, u"WINDOW_POSITION");
      // Stored gives the text as "100,50,400,300:12". The part from the colon on is cut off
      // because the show command can differ from the stored one: 12 comes back as SW_SHOW.
      expected = expected.Left(expected.Find(u':'));
      EXPECT_EQ(stored, expected);
    } else {
      EXPECT_TRUE(IsDefaultPlacement(p)) << p.rcNormalPosition.left << "," << p.rcNormalPosition.top << ","
                                          << p.rcNormalPosition.right << "," << p.rcNormalPosition.bottom << " screen "
                                          << GetSystemMetrics(SM_CXSCREEN) << "x" << GetSystemMetrics(SM_CYSCREEN);
      EXPECT_TRUE(frame->IsWindowVisible());
    }
    EXPECT_EQ(frame->IsZoomed() != FALSE, c.showCmd == SW_SHOWMAXIMIZED);
  }
}

TEST_F(MainFramePlacementTest, TheSessionPlacementWinsWhenCompleteAndGeometryOrAnAnonymousTakeOverLeaveTheWindow) {
  LogIn();
  SetSession(u"night");
  // Both placements are complete and stand in the same file. Their left edges, 100 and 120, tell
  // which one was used.
  WriteIni(kUser, "[WINDOW_POSITION]\n" + PlacementText(100, 100, 300, 300, 1) + "[SESSION__night]\n" +
                      PlacementText(120, 130, 520, 430, 1));
  EXPECT_TRUE(frame->CheckSessionInfoWindowPlacements(TRUE));
  frame->GetWindowPlacementsInfo(FALSE);
  EXPECT_EQ(Placement().rcNormalPosition.left, 120);

  // An incomplete session placement: the common one.
  ResetWindow();
  // Only ShowCmd is missing here. The session's rectangle is whole, yet the section counts as
  // incomplete and the common placement with left edge 100 is used.
  WriteIni(kUser, "[WINDOW_POSITION]\n" + PlacementText(100, 100, 300, 300, 1) +
                      "[SESSION__night]\nLeftCoord=120\nTopCoord=130\nRightCoord=520\nBottomCoord=430\n");
  EXPECT_FALSE(frame->CheckSessionInfoWindowPlacements(TRUE));
  frame->GetWindowPlacementsInfo(FALSE);
  EXPECT_EQ(Placement().rcNormalPosition.left, 100);

  // The command line's geometry is applied elsewhere, unless asked to be ignored.
  ResetWindow();
  // The left edge of 10 expected below is neither in the file nor in the geometry, so it shows
  // that the call moved nothing. With TRUE the geometry is disregarded and the stored 100 applies.
  SetGeometry(5, 5, 300, 200);
  EXPECT_EQ(frame->GetWindowPlacementsInfo(FALSE), 1);
  EXPECT_EQ(Placement().rcNormalPosition.left, 10);
  frame->GetWindowPlacementsInfo(TRUE);
  EXPECT_EQ(Placement().rcNormalPosition.left, 100);

  // An anonymous session takes over: its own start places the window.
  ResetWindow();
  // The call is made with TRUE, which applied the stored placement a moment ago. In this mode even
  // that leaves the window where it is.
  app->m_loginHandler->m_reloginMode = 2;
  EXPECT_EQ(frame->GetWindowPlacementsInfo(TRUE), 1);
  EXPECT_EQ(Placement().rcNormalPosition.left, 10);
}

TEST_F(MainFramePlacementTest, ThePlacementIsSavedIntoTheSectionAndFileOfTheLoginAndSession) {
  struct Case {
    const char* name;
    bool loggedIn;
    const char16_t* session;
    bool parent;
    const char16_t* file;     // null: nothing saved
    const char16_t* section;
  };
  const Case cases[] = {
      {"logged out", false, nullptr, false, kGlobal, u"WINDOW_POSITION"},
      {"logged out, a session named", false, u"night", false, kGlobal, u"WINDOW_POSITION"},
      {"logged in", true, nullptr, false, kUser, u"WINDOW_POSITION"},
      {"logged in with a session", true, u"night", false, kUser, u"SESSION__night"},
      {"inside a parent window", true, u"night", true, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written anew for each row, so a section saved by an earlier row cannot be
    // taken for the result of this one.
    WriteIni(kGlobal, "[GENERAL]\nx=1\n");
    WriteIni(kUser, "[GENERAL]\nx=1\n");
    // The real login runs once. After that the rows switch between logged out and logged in
    // through the application number alone, -1 or 1.
    if (c.loggedIn && !app->IsUserLoggedIn()) LogIn();
    if (!c.loggedIn && app->m_loginHandler) app->m_loginHandler->m_appNumber = -1;
    if (c.loggedIn && app->m_loginHandler) app->m_loginHandler->m_appNumber = 1;
    app->m_cmdLine.m_session = c.session != nullptr;
    app->m_cmdLine.m_sessionName = c.session ? CString(c.session) : CString();
    app->m_cmdLine.m_parentGiven = c.parent ? 1 : 0;
    const CString written = frame->SaveWindowPlacementsInfo(TRUE);
    // The return value names the file that holds the placement and is empty when nothing was
    // saved, as inside a parent window.
    EXPECT_EQ(written, c.file ? CString(c.file) : CString());
    if (!c.file) {
      EXPECT_TRUE(Stored(kUser, u"SESSION__night").IsEmpty());
      continue;
    }
    const WINDOWPLACEMENT p = Placement();
    const RECT& r = p.rcNormalPosition;
    // The expected text is built from the window's live placement, in the form
    // left,top,right,bottom:show command.
    EXPECT_EQ(Stored(c.file, c.section),
              CString::Formatted(u"%d,%d,%d,%d:%d", static_cast<int>(r.left), static_cast<int>(r.top),
                                 static_cast<int>(r.right), static_cast<int>(r.bottom), static_cast<int>(p.showCmd)));
    const CString other = CString(c.file) == CString(kUser) ? CString(kGlobal) : CString(kUser);
    EXPECT_TRUE(Stored(other, c.section).IsEmpty()) << "the other file stays as it was";
  }
}

// Logged out, the placement goes into the global settings file that every instance reads: one write of the
// file for its five keys, and none when it is stored as it stands.
TEST_F(MainFramePlacementTest, ThePlacementTakesOneWriteOfTheFileAndNoneWhenStoredAlready) {
  WriteIni(kGlobal, "[GENERAL]\nx=1\n");
  // The counter is read after the file has been prepared, so the differences below cover the two
  // saves alone.
  const long long before = platform::profile::IniFileStore::WriteCount();
  ASSERT_EQ(frame->SaveWindowPlacementsInfo(TRUE), CString(kGlobal));
  EXPECT_EQ(platform::profile::IniFileStore::WriteCount(), before + 1);
  EXPECT_FALSE(Stored(kGlobal, u"WINDOW_POSITION").IsEmpty());
  // The second save still returns the file name. The result says where the placement is stored,
  // not that the file was written.
  ASSERT_EQ(frame->SaveWindowPlacementsInfo(TRUE), CString(kGlobal));
  EXPECT_EQ(platform::profile::IniFileStore::WriteCount(), before + 1);
}

TEST_F(MainFramePlacementTest, AReadOnlySettingsFileIsMadeWritableAndAMissingOneIsNotMade) {
  // Without a global settings file the save returns an empty name and creates nothing.
  EXPECT_TRUE(frame->SaveWindowPlacementsInfo(TRUE).IsEmpty());
  EXPECT_FALSE(Exists(kGlobal));

  WriteIni(kGlobal, "[GENERAL]\nx=1\n");
  ASSERT_TRUE(SetFileAttributes(kGlobal, FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(frame->SaveWindowPlacementsInfo(FALSE), CString(kGlobal));
  EXPECT_FALSE(Stored(kGlobal, u"WINDOW_POSITION").IsEmpty());
  // The read-only attribute is not put back after the save.
  EXPECT_EQ(GetFileAttributes(kGlobal) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(MainFramePlacementTest, AProcessDisplaySessionIsStoredWithoutItsDriveAndComesBackAsTheTextThatOpensIt) {
  LogIn();
  SetSession(u"night");
  WriteIni(kUser, "[GENERAL]\nx=1\n");
  // The view supplies the visible world rectangle, which is saved with the session so that the
  // same part of the display can be shown again.
  frametest::WorldRectView view;
  view.hasRect = true;
  view.rect = RECT{10, 20, 300, 400};
  app->view = &view;
  app->m_currentView = 0;
  app->shownDisplay = u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v";
  // The session is saved on the frame's private message.
  ::SendMessage(frame->GetSafeHwnd(), CMainFrame::kSaveSessionMsg, 0, 0);
  EXPECT_EQ(Value(kUser, u"SESSION__night", u"Name"), CString(u"night"));
  EXPECT_EQ(Value(kUser, u"SESSION__night", u"Display"), CString(u"PROCESS_GRAPHICS"));
  // The drive letter and its colon are left out of the stored path; the rest stays unchanged.
  EXPECT_EQ(Value(kUser, u"SESSION__night", u"Preconfiguration"), CString(u"\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  EXPECT_EQ(Value(kUser, u"SESSION__night", u"AdditionalInfo1"), CString(u"10,20:300,400"));
  EXPECT_FALSE(Stored(kUser, u"SESSION__night").IsEmpty()) << "with its placement";

  CString display, argument;
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // With FALSE as the seventh argument, display and argument come back separately and the
  // rectangle in the four numbers.
  ASSERT_TRUE(frame->GetSessionInfo(display, argument, x1, y1, x2, y2, FALSE, TRUE));
  EXPECT_EQ(display, CString(u"PROCESS_GRAPHICS"));
  EXPECT_EQ(argument, CString(u"\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  EXPECT_EQ(std::vector<LONG>({x1, y1, x2, y2}), std::vector<LONG>({10, 20, 300, 400}));
  // Both texts are emptied so that the next call cannot pass on what this one left in them.
  display.Empty();
  argument.Empty();
  // With TRUE the path and the rectangle come back joined in display: the corner 10,20 becomes
  // -ll:10,20 and 300,400 becomes -ur:300,400.
  ASSERT_TRUE(frame->GetSessionInfo(display, argument, x1, y1, x2, y2, TRUE, TRUE));
  EXPECT_EQ(display, CString(u"\\kn\\apl\\DEMO\\PICT\\bay1.v -ll:10,20 -ur:300,400"));
}

TEST_F(MainFramePlacementTest, AListSessionKeepsItsPreconfigurationAndNoSessionAnswersFalse) {
  LogIn();
  WriteIni(kUser, "[GENERAL]\nx=1\n");
  // The preset texts show that a call answering FALSE leaves display untouched, while the
  // coordinates are still set to -1.
  CString display = u"kept", argument = u"kept";
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  EXPECT_FALSE(frame->GetSessionInfo(display, argument, x1, y1, x2, y2, TRUE, TRUE));
  EXPECT_EQ(display, CString(u"kept"));
  EXPECT_EQ(x1, -1);
  frame->SaveSessionInfo(TRUE);
  // SESSION__ without a name is the section that an unnamed session would go to.
  EXPECT_TRUE(Value(kUser, u"SESSION__", u"Display").IsEmpty()) << "nothing saved without a session";

  SetSession(u"day");
  app->m_currentView = 2;
  app->eventList = new frametest::PreconfiguredList(u"Night shift");
  frame->SaveSessionInfo(TRUE);
  EXPECT_EQ(Value(kUser, u"SESSION__day", u"Display"), CString(u"EVENTLIST"));
  EXPECT_EQ(Value(kUser, u"SESSION__day", u"Preconfiguration"), CString(u"Night shift"));
  // For a list, the joined text is the list's name, a space and the preconfiguration, and there is
  // no rectangle to return.
  ASSERT_TRUE(frame->GetSessionInfo(display, argument, x1, y1, x2, y2, TRUE, TRUE));
  EXPECT_EQ(display, CString(u"EVENTLIST Night shift"));
  EXPECT_EQ(x1, -1);
}

TEST_F(MainFramePlacementTest, TheCommandLineGeometryMaximizesWithinNinePixelsOfTheScreen) {
  const LONG w = GetSystemMetrics(SM_CXSCREEN);
  const LONG h = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_FALSE(frame->DoTheScreenSetting()) << "no geometry given";
  struct Case {
    LONG width;
    LONG height;
    bool maximized;
  };
  // Both sides must lie within nine pixels of the screen, above or below. A width of w - 9 with a
  // height of h + 9 maximizes; a width of w - 10 does not, even at full height.
  const Case cases[] = {{w, h, true},          {w - 9, h + 9, true}, {w + 9, h - 9, true},
                        {w - 10, h, false},    {w, h + 10, false},   {w / 2, h / 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The row before may have left the window maximized.
    ResetWindow();
    SetGeometry(0, 0, c.width, c.height);
    ASSERT_TRUE(frame->DoTheScreenSetting());
    EXPECT_EQ(frame->IsZoomed() != FALSE, c.maximized);
    EXPECT_TRUE(frame->IsWindowVisible());
    // The normal position holds the size that a maximized window returns to, so the given width
    // and height are found there in both cases.
    const RECT r = Placement().rcNormalPosition;
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
  }
}

TEST_F(MainFramePlacementTest, TheGeometryIsRelativeToTheParentWindowAndGivesWayToACompleteSessionPlacement) {
  CWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, u"Host", WS_OVERLAPPED, RECT{40, 60, 400, 300}, nullptr, 0));
  RECT parentRect{};
  // The parent's real rectangle is read back, since the window system may place it elsewhere than
  // asked.
  parent.GetWindowRect(&parentRect);
  app->m_cmdLine.m_parentGiven = 1;
  // The parent is named by its window handle written as a decimal number.
  app->m_cmdLine.m_parent = CString::Formatted(u"%u", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(parent.GetSafeHwnd())));
  SetGeometry(5, 7, 200, 100);
  ASSERT_TRUE(frame->DoTheScreenSetting());
  // The offsets count from the parent's outer top left corner: with the parent at 40, 60 the frame
  // goes to 45, 67.
  EXPECT_EQ(Placement().rcNormalPosition.left, parentRect.left + 5);
  EXPECT_EQ(Placement().rcNormalPosition.top, parentRect.top + 7);
  parent.DestroyWindow();

  LogIn();
  SetSession(u"night");
  WriteIni(kUser, "[SESSION__night]\n" + PlacementText(120, 130, 520, 430, 1));
  // The geometry is still set here. FALSE says that it was not applied, because the session
  // section now holds all five placement values.
  EXPECT_FALSE(frame->DoTheScreenSetting());
}

TEST_F(MainFramePlacementTest, ToolsGetTheWindowRectangleOrWhileMinimizedTheStoredOne) {
  RECT rect{};
  frame->GetSessionWindowRect(rect, TRUE);
  RECT window{};
  frame->GetWindowRect(&window);
  EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}),
            std::vector<LONG>({window.left, window.top, window.right, window.bottom}));

  LogIn();
  // A minimized frame has no useful rectangle of its own on the screen, so from here on the answer
  // comes from the settings.
  frame->ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(frame->IsIconic());
  frame->GetSessionWindowRect(rect, TRUE);
  EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<LONG>({100, 100, 200, 200}))
      << "nothing stored: the default rectangle";
  // The frame stays minimized and only the file changes. The next call already returns the new
  // rectangle, so the stored values are read at the time of the call.
  WriteIni(kUser, "[WINDOW_POSITION]\n" + PlacementText(30, 40, 330, 240, 1));
  frame->GetSessionWindowRect(rect, TRUE);
  EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<LONG>({30, 40, 330, 240}));
}

TEST_F(MainFramePlacementTest, TheColourDepthIsTheScreens) {
  // The depth depends on the screen the test runs on, so only a positive value can be asked for.
  EXPECT_GT(frame->GetScreenColorDepth(), 0);
}

}  // namespace
