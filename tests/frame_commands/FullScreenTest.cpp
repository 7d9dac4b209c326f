// Full screen, the bars and the layout shadowing against the program's real frame with the built-in layout
// in its bar: entering and leaving full screen, the toggle's saving, the menu and status bars afterwards,
// "-noborder" and "-light", a frame without the full-screen item, and which files go to the base system's
// file shadowing.

#include "BarInput.h"

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "protocol/BarIds.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/CommandIds.h"
#include "commandbar/BarWalk.h"

#include <QDir>

namespace {

using frametest::StartupTest;

class FullScreenTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    app->m_cmdLine.m_noBorder = FALSE;
    app->m_cmdLine.m_light = FALSE;
  }
  void TearDown() override {
    // The frame must stop hearing the bar's events before both are taken down; it can be null when
    // setup stopped early.
    if (frame) frame->UnadviseBarEvents();
    app->m_cmdLine.m_noBorder = FALSE;
    app->m_cmdLine.m_light = FALSE;
    StartupTest::TearDown();
  }
  // A name the bar does not know gives an empty wrapper rather than an error, so tests check
  // IsEmpty before they use the band.
  CActBarBand Band(const char16_t* name) { return CActBarBand(frame->GetBand(name, frame->GetActBarPtr())); }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  static BOOL Visible(CActBarBand& band) { return barprops::GetBool(band.m_lpDispatch, barctl::kBandVisible); }
  static void SetVisible(CActBarBand& band, BOOL visible) {
    barprops::SetBool(band.m_lpDispatch, barctl::kBandVisible, visible);
  }
  int Count(const char16_t* name) {
    int n = 0;
    for (const CString& call : frame->StandInCalls()) n += call == CString(name) ? 1 : 0;
    return n;
  }
  BOOL Border() { return (frame->GetStyle() & WS_BORDER) != 0; }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  QWidget* Window() { return frame->GetWidget(); }
  // The toolbars the window shows, by name, once the bar has laid itself out.
  QStringList ShownToolbars() {
    // The bar is laid out again first, because a changed band property need not have reached the
    // widgets yet.
    return barinput::ShownToolbars(Window(), [this] { frame->GetActBarPtr()->RecalcLayout(); });
  }
  // A section of the user's settings file as its "key=value" lines.
  QStringList Section(const CString& file, const CString& section) {
    QStringList lines;
    // The lines keep the order of the key list, so comparing two results also notices keys that
    // changed places.
    for (const CString& key : frame->GetIniFileHandle()->GetIniSectionKeyList(file, section))
      lines << (key + u"=" + frame->GetIniFileHandle()->GetIniString(file, section, key)).qstr();
    return lines;
  }
};

TEST_F(FullScreenTest, TheToggleEntersOnceSavesTheNormalConfigurationAndLeavesWithTheMenuBarBack) {
  CActBarBand menuBar = Band(u"Menu Bar");
  CActBarBand fullScreenBar = Band(u"tbFullScreen");
  ASSERT_FALSE(menuBar.IsEmpty());
  ASSERT_FALSE(fullScreenBar.IsEmpty());
  // Hiding the menu bar beforehand shows that leaving full screen brings it back regardless,
  // instead of restoring its earlier state.
  SetVisible(menuBar, FALSE);  // hidden before full screen
  Command(cmd::kViewFullScreen);
  EXPECT_EQ(frame->m_bFullScreen, 1);
  EXPECT_FALSE(Border());
  EXPECT_TRUE(frame->IsZoomed());
  EXPECT_TRUE(Tool(cmd::kViewFullScreen).GetChecked());
  EXPECT_TRUE(Visible(fullScreenBar));
  EXPECT_FALSE(Visible(menuBar));
  EXPECT_EQ(Count(u"DoTheViewConfigSaving"), 1) << "the normal configuration";
  ASSERT_TRUE(frame->GetWidget()->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-fullscreen.png")));

  // Clearing the record lets the next check prove that a repeated entry does nothing, and makes
  // the later count of 1 belong to the leaving alone.
  frame->ClearStandInCalls();
  // The answer is 1 for a state already reached, so it means "is in full screen", not "has
  // switched".
  EXPECT_EQ(frame->SetFullScreen(1), 1) << "already in full screen";
  EXPECT_TRUE(frame->StandInCalls().empty()) << "nothing changes the second time";

  Command(cmd::kViewFullScreen);
  EXPECT_EQ(frame->m_bFullScreen, 0);
  EXPECT_TRUE(Border());
  EXPECT_FALSE(Tool(cmd::kViewFullScreen).GetChecked());
  EXPECT_TRUE(Visible(menuBar)) << "shown even though it was hidden before";
  EXPECT_FALSE(Visible(fullScreenBar));
  EXPECT_EQ(Count(u"DoTheViewConfigSaving"), 1) << "the full-screen configuration";
}

// In full screen, a visit to the alarm list and back with its Process Display tool: the display shows full
// screen's toolbars again and both stored arrangements, full screen's and the list's own, stay as they were;
// the first time in full screen, with nothing stored yet, and after full screen was left once, which stores
// its arrangement (before, the list's toolbars were saved as full screen's, on disk too, and the display
// showed them).
TEST_F(FullScreenTest, ReturningToTheDisplayInFullScreenKeepsBothArrangements) {
  StartAndLogIn();
  ASSERT_TRUE(barinput::Activate(Window()));
  const CString file = frame->CommonPartForFullScreenModeHandling(FALSE);
  // The order matters: the first round ends still in full screen, and the second begins by leaving
  // it, which is what stores the arrangement.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "an arrangement stored" : "nothing stored");
    if (stored) {
      // Full screen's own toolbar leaves it, storing its arrangement.
      QToolButton* close = barinput::Button(Window(), QStringLiteral("tbFullscreenClose"));
      // Click needs a real button, so a missing one has to end the test here.
      ASSERT_NE(close, nullptr);
      barinput::Click(close);
      ASSERT_TRUE(barinput::WaitFor([this] { return frame->m_bFullScreen == 0; }));
    }
    QTest::keyClick(Window(), Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(barinput::WaitFor([this] { return frame->m_bFullScreen == 1; }));
    const QStringList fullScreenShown = ShownToolbars();
    ASSERT_EQ(fullScreenShown, QStringList{"tbFullScreen"});
    const QStringList fullScreenStored = Section(file, u"FULLSCREEN_TOOLBARS");
    // This confirms each round's premise: the section is empty in the first round and filled in
    // the second.
    ASSERT_EQ(fullScreenStored.isEmpty(), !stored);

    // In full screen no tool leads to a list: a later start hands it over.
    frame->HandleListAndPicLLURArgs(u"ALARMLIST_TEMP1", 1);
    ASSERT_EQ(app->m_currentView, 1);
    const CString listPlace = frame->CommonPartForViewInis(FALSE);
    // The place has the form file|section. For "a|b" Find gives 1 and Mid(2) gives "b", the
    // section alone.
    const CString listSection = listPlace.Mid(listPlace.Find(u"|") + 1);
    // Read while the list is showing, so that the comparison after the return covers the switch
    // back to the display.
    const QStringList listStored = Section(file, listSection);
    // If the list showed the same toolbars, the check after the return would pass without anything
    // having been switched back.
    ASSERT_NE(ShownToolbars(), fullScreenShown) << "the list shows its own toolbars";

    QToolButton* current = barinput::Button(Window(), QStringLiteral("tbMCurrent"));
    ASSERT_NE(current, nullptr);
    barinput::Click(current);
    // View 0 is the process display and 1 the alarm list; the click may take effect later, hence
    // the wait.
    ASSERT_TRUE(barinput::WaitFor([this] { return app->m_currentView == 0; }));
    EXPECT_EQ(ShownToolbars(), fullScreenShown) << "the display shows full screen's toolbars";
    EXPECT_EQ(Section(file, u"FULLSCREEN_TOOLBARS"), fullScreenStored) << "full screen's arrangement is kept";
    EXPECT_EQ(Section(file, listSection), listStored) << "and the list's own";
  }
}

TEST_F(FullScreenTest, ThePresentationAloneSavesNeitherToolbarsNorPlacement) {
  const CString settings = frame->GetFilePathGen().GetIniFileFullPathFileName();
  // The placement counts as stored only if the left coordinate is neither empty nor the word NONE.
  auto placementStored = [&] {
    return !frame->GetIniFileHandle()->GetIniString(settings, u"WINDOW_POSITION", u"LeftCoord").IsEmpty() &&
           frame->GetIniFileHandle()->GetIniString(settings, u"WINDOW_POSITION", u"LeftCoord") != u"NONE";
  };
  ASSERT_FALSE(placementStored());
  // The separate on and off commands change only the presentation; the toggle further down is the
  // one that saves.
  Command(cmd::kViewFullScreenOn);
  EXPECT_EQ(frame->m_bFullScreen, 1);
  EXPECT_EQ(Count(u"DoTheViewConfigSaving"), 0);
  EXPECT_FALSE(placementStored());
  Command(cmd::kViewFullScreenOff);
  EXPECT_EQ(frame->m_bFullScreen, 0);
  Command(cmd::kViewFullScreen);
  // The count covers the whole test, so 1 also confirms that the on and off pair before it saved
  // nothing.
  EXPECT_EQ(Count(u"DoTheViewConfigSaving"), 1);
  EXPECT_TRUE(placementStored()) << "the toggle saves the placement it comes back to";
  Command(cmd::kViewFullScreen);
}

TEST_F(FullScreenTest, AfterFullScreenTheStatusBarFollowsItsSettingElseItsCheckMark) {
  CActBarBand statusBar = Band(u"sbStatusBar");
  frame->m_toolInitializations.StatusbarToolInit();
  // Taken by reference, so the check mark set below is on the very item that the frame consults,
  // not on another wrapper.
  CActBarTool& statusTool = frame->m_toolInitializations.m_miVStatusBar;  // the item the frame keeps
  ASSERT_FALSE(statusBar.IsEmpty());
  ASSERT_FALSE(statusTool.IsEmpty());
  struct Case {
    const char* what;
    BOOL defined;
    int value;
    BOOL checked;
    BOOL visible;
  };
  // In the first two cases the check mark contradicts the setting, so only the setting can give
  // the expected result. In the third the value 0 is marked as not given and must be ignored in
  // favour of the check mark.
  const Case cases[] = {
      {"setting off", TRUE, 0, TRUE, FALSE},
      {"setting on", TRUE, 1, FALSE, TRUE},
      {"no setting, checked", FALSE, 0, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame->m_GStatusBar = {c.value, c.defined};
    barprops::SetBool(statusTool.m_lpDispatch, barctl::kToolChecked, c.checked);
    // The pair has to be a real round trip, since the status bar is decided on the way out; the
    // answer 1 confirms both switches.
    ASSERT_EQ(frame->SetFullScreen(1), 1);
    ASSERT_EQ(frame->SetFullScreen(0), 1);
    EXPECT_EQ(Visible(statusBar), c.visible);
  }
}

TEST_F(FullScreenTest, NoBorderStaysBorderlessAndLightNeverBringsTheMenuBarBack) {
  app->m_cmdLine.m_noBorder = TRUE;
  // The frame already exists when the flag is set, so the border is removed by hand to give the
  // state that full screen must preserve.
  frame->ModifyStyle(WS_BORDER, 0);
  frame->SetFullScreen(1);
  frame->SetFullScreen(0);
  EXPECT_FALSE(Border());

  app->m_cmdLine.m_light = TRUE;
  CActBarBand menuBar = Band(u"Menu Bar");
  SetVisible(menuBar, TRUE);
  EXPECT_TRUE(frame->ShowHideMenuBar());
  EXPECT_FALSE(Visible(menuBar));
  // A plain toggle would show the menu bar again on this second call; with -light it stays hidden
  // and the answer is still true.
  EXPECT_TRUE(frame->ShowHideMenuBar());
  EXPECT_FALSE(Visible(menuBar)) << "-light keeps it hidden";

  CActBarBand viewInfo = Band(u"tbViewInfo");
  ASSERT_FALSE(viewInfo.IsEmpty());
  SetVisible(viewInfo, FALSE);
  frame->ShowHideViewInfoToolbar();
  EXPECT_TRUE(Visible(viewInfo));
  int shown = 0;
  // The count is needed besides the name check: if no tool were visible, the name would never be
  // compared and the test would pass on nothing.
  barwalk::BandTools(viewInfo, [&](CActBarTool& tool, LONG) {
    if (tool.GetVisible()) {
      ++shown;
      EXPECT_EQ(tool.GetName(), CString(u"tbViewInfoField"));
    }
    return false;
  });
  EXPECT_EQ(shown, 1);
}

TEST_F(FullScreenTest, WithoutTheBarNothingSwitchesAndTheFlagStays) {
  // The cached tools refer to items of the bar, so they are released before the bar is destroyed.
  frame->m_toolInitializations.RemoveActBarTools();
  frame->GetActBarPtr()->DestroyWindow();
  // Without a bar the answer is 0, and neither the flag nor the border may have changed, so the
  // frame does not claim a state it is not in.
  EXPECT_EQ(frame->SetFullScreen(1), 0);
  EXPECT_EQ(frame->m_bFullScreen, 0) << "the flag says what the window shows";
  EXPECT_TRUE(Border());
}

TEST_F(FullScreenTest, TheStatusBarAndLockCommandsToggleTheirBandsMarksAndSettings) {
  CActBarBand statusBar = Band(u"sbStatusBar");
  // The starting state is read rather than assumed, so the test holds whichever way the layout
  // begins.
  const BOOL shown = Visible(statusBar);
  Command(cmd::kViewStatusBar);
  EXPECT_EQ(Visible(statusBar), !shown);
  EXPECT_EQ(Tool(cmd::kViewStatusBar).GetChecked(), !shown);
  // The setting follows the band: from shown it becomes 0, from hidden 1.
  EXPECT_EQ(frame->m_GStatusBar.value, shown ? 0 : 1);
  Command(cmd::kViewStatusBar);
  EXPECT_EQ(Visible(statusBar), shown);

  const BOOL locked = Tool(cmd::kViewLockToolbars).GetChecked();
  Command(cmd::kViewLockToolbars);
  EXPECT_EQ(Tool(cmd::kViewLockToolbars).GetChecked(), !locked);
  EXPECT_EQ(frame->m_GLockToolbars.value, locked ? 0 : 1);
  // The second command puts the lock back as it was found.
  Command(cmd::kViewLockToolbars);
}

TEST_F(FullScreenTest, TheToolCacheAppliesTheBarSettingsThatAreGiven) {
  CActBarBand menuBar = Band(u"Menu Bar");
  CActBarTool scrollBars = Tool(cmd::kViewScrollBars);
  SetVisible(menuBar, TRUE);
  barprops::SetBool(scrollBars.m_lpDispatch, barctl::kToolChecked, FALSE);
  // The pair is the value and whether it was given. The values 0 and 1 are the opposite of the
  // bar's present state, so applying them by mistake would show.
  frame->m_GMenuBar = {0, FALSE};  // not given: left alone
  frame->m_GScrollBars = {1, FALSE};
  // The cached tools are dropped first so that InitializeActBarTools sets them up anew and meets
  // the settings again.
  frame->m_toolInitializations.RemoveActBarTools();
  ASSERT_TRUE(frame->InitializeActBarTools());
  EXPECT_TRUE(Visible(menuBar));
  EXPECT_FALSE(scrollBars.GetChecked());
  // The same values as before, now marked as given; only that mark differs, so it alone decides
  // whether the bar changes.
  frame->m_GMenuBar = {0, TRUE};
  frame->m_GScrollBars = {1, TRUE};
  frame->m_toolInitializations.RemoveActBarTools();
  ASSERT_TRUE(frame->InitializeActBarTools());
  EXPECT_FALSE(Visible(menuBar));
  EXPECT_TRUE(frame->m_toolInitializations.m_miVScrollBars.GetChecked());
  SetVisible(menuBar, TRUE);
}

// ---- layout shadowing ----

class ShadowLayoutFilesTest : public StartupTest {
 protected:
  QStringList Shadowed() {
    QStringList files;
    // The log is filtered afresh on each call and covers the whole session, so a caller interested
    // in one request skips the earlier entries.
    for (const QString& call : bstest::CallLog(COleDispatchDriver(app->m_communication, FALSE)).filter("ShadowFile(")) {
      files << call;
    }
    return files;
  }
  // Makes the simulated server refuse shadow requests for files matching the text, such as ".tb2"
  // for the layout file.
  void FailShadowingOf(const char16_t* text) {
    ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kSimulateShadowFailure,
                                 VTS_BSTR, CString(text)));
  }
  // Names three files but creates only the layout file, which lets the tests tell existing files
  // from missing ones.
  void UserFiles() {
    frame->m_sLayoutFile = u"C:\\kn\\temp\\shadow\\SDIActiveBar.tb2";
    frame->m_sChangesFile = u"C:\\kn\\temp\\shadow\\SDIActiveBar.chg";
    frame->m_sMenuUsageFile = u"C:\\kn\\temp\\shadow\\MenuUsage.mnu";
    WriteDisplay(frame->m_sLayoutFile);  // any content: only its existence counts
  }
};

TEST_F(ShadowLayoutFilesTest, LoggedOutNothingIsShadowedAndTheAnswerIsOne) {
  // With the layout file in place, the missing login is what keeps it from being sent.
  UserFiles();
  EXPECT_TRUE(frame->ShadowLayoutFiles(TRUE, TRUE, TRUE));
  EXPECT_TRUE(Shadowed().isEmpty());
}

TEST_F(ShadowLayoutFilesTest, OnlyExistingFilesAreSentAndOnlyLayoutFailuresCount) {
  Login();
  CString folder;
  app->GetCurrentUserDir(folder);
  WriteDisplay(folder + u"Corvane.ini");  // the user's settings file (any content will do)
  UserFiles();
  // The login may have shadowed files already, so only entries from here on are compared.
  const int before = static_cast<int>(Shadowed().size());
  EXPECT_TRUE(frame->ShadowLayoutFiles(TRUE, FALSE, FALSE));
  EXPECT_EQ(Shadowed().mid(before), QStringList{"ShadowFile(C:\\kn\\temp\\shadow\\SDIActiveBar.tb2)"})
      << "the changes and menu-usage files are missing";

  const CString settings = frame->GetFilePathGen().GetIniFileFullPathFileName();
  // An empty path would make the next line write a file named just "_backup", so the test stops
  // first.
  ASSERT_FALSE(settings.IsEmpty());
  WriteDisplay(settings + u"_backup");
  FailShadowingOf(u".ini");
  EXPECT_TRUE(frame->ShadowLayoutFiles(FALSE, TRUE, TRUE)) << "a failed settings request is only traced";
  // The same layout request succeeded above, so the false answer comes from the refused file
  // alone.
  FailShadowingOf(u".tb2");
  EXPECT_FALSE(frame->ShadowLayoutFiles(TRUE, FALSE, FALSE));
}

}  // namespace
