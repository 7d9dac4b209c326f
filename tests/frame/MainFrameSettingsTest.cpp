// The settings pass with the start view it decides (first creation, after login with a saved session, a
// pending command-line display or view, a layout reset, a login once that brought its display), the clock
// rate it reads, the session limits of the login, the -updateicons and -refreshcat actions and the version
// dialog.

#include "FrameSettingsFixture.h"

#include "app/SplashDlg.h"
#include "frame/NotifyMsgDlg2.h"
#include "platform/ui/View.h"

#include <QRegularExpression>
#include <QTimer>
#include <gmock/gmock.h>

namespace {

using frametest::SettingsFrameTest;

// The running index 114 also stands in the files that AfterFirstCreation and WriteUserSettings
// write; the three are kept equal.
constexpr const char* kTemplateText =
    "; header 1\r\n; header 2\r\n; header 3\r\n"
    "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n"
    "[STARTUP]\r\nStartupPicture=bay1.v\r\n";

// Every test begins with a settings template in the configuration folder. A test that stops there
// sees the frame's first creation; one that calls AfterFirstCreation sees a later settings pass,
// in which a saved session may count. WriteUserSettings then supplies the stored settings, and
// Apply runs the pass and collects the start display and start view it decides.
class MainFrameSettingsTest : public SettingsFrameTest {
 protected:
  void SetUp() override {
    SettingsFrameTest::SetUp();
    QDir().mkpath(platform::fs::ToNative(kConfigFolder));
    QFile out(platform::fs::ToNative(kTemplate));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(kTemplateText);
  }
  void TearDown() override {
    // The list holds the address of the fixture's own m_view, so it is emptied before the base
    // class takes the app down.
    if (app) app->m_views.clear();
    SettingsFrameTest::TearDown();
  }

  // The frame after its first creation: view slots, the user's layout file name and the global default
  // settings file that the first creation made.
  void AfterFirstCreation() {
    WriteIni(kGlobal, "[INI_INDEX]\nCorvaneIniFileRunningIndex=114\n");
    app->m_views.assign(1, &m_view);
    frame->m_sLayoutFile = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\SDIActiveBar.tb2";
  }
  // The user's current settings file with the given sections.
  void WriteUserSettings(const QString& sections) {
    WriteIni(kUser, "[INI_INDEX]\nCorvaneIniFileRunningIndex=114\n" + sections);
  }

  struct StartView {
    BOOL read;
    CString display;
    CString view;
  };
  StartView Apply() {
    // The result starts as FALSE with two empty texts, so whatever the pass does not set reads as
    // not decided.
    StartView result{FALSE, CString(), CString()};
    result.read = frame->DoIniStuff(TRUE, result.display, result.view);
    return result;
  }

  CView m_view;
};

TEST_F(MainFrameSettingsTest, AtTheFirstCreationTheConfiguredStartDisplayIsTakenAndNoSessionIsRead) {
  LogIn();
  SetSession(u"night");
  // The user's file holds both a configured display and a session with a list. AfterFirstCreation
  // has not been called, so the session must be passed over.
  WriteUserSettings("[STARTUP]\nStartupPicture=bay1.v\n[SESSION__night]\nDisplay=EVENTLIST\nPreconfiguration=Night shift\n");
  const StartView start = Apply();
  EXPECT_TRUE(start.read);
  EXPECT_TRUE(start.display.IsEmpty());
  EXPECT_TRUE(start.view.IsEmpty());
  // Had the session been read, its event list would have set the current view to 2.
  EXPECT_EQ(app->m_currentView, -1);
  EXPECT_EQ(frame->GetIniFileHandling().GetStartingPictureFullPathOfCorvane(),
            CString(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  EXPECT_TRUE(Exists(kGlobal)) << "the global default file made from the template";
  EXPECT_FALSE(app->m_busbarColoringSettings.GetCurrentFile().IsEmpty()) << "the busbar colouring settings were read";
}

TEST_F(MainFrameSettingsTest, AfterLoginTheSavedSessionThenThePendingStartDisplayOrViewDecideTheStartView) {
  LogIn();
  AfterFirstCreation();
  // At most one of display and view is expected in a row. A display leaves the current view at -1,
  // while a list sets it to its own number, such as 2 for EVENTLIST or 3 for BLOCKINGLIST.
  struct Case {
    const char* name;
    QString session;
    const char16_t* pendingDisplay;
    int pendingViewKind;
    const char16_t* display;  // expected start display
    const char16_t* view;     // expected start view
    int currentView;
  };
  // A pending display comes before anything the session holds. Without one the session decides,
  // and without a session a pending list or at last the configured display. The session's path is
  // stored without a drive and comes back with C: in front.
  const Case cases[] = {
      {"a list session", "Display=EVENTLIST\nPreconfiguration=Night shift\n", nullptr, -1, nullptr,
       u"EVENTLIST Night shift", 2},
      {"a display session", "Display=PROCESS_GRAPHICS\nPreconfiguration=\\kn\\apl\\DEMO\\PICT\\bay2.v\n", nullptr, -1,
       u"C:\\kn\\apl\\DEMO\\PICT\\bay2.v", nullptr, -1},
      {"the command line's display wins over the session's",
       "Display=PROCESS_GRAPHICS\nPreconfiguration=\\kn\\apl\\DEMO\\PICT\\bay2.v\n",
       u"C:\\kn\\apl\\DEMO\\PICT\\bay3.v", -1, u"C:\\kn\\apl\\DEMO\\PICT\\bay3.v", nullptr, -1},
      {"the command line's display wins over the session's list", "Display=EVENTLIST\nPreconfiguration=Night\n",
       u"C:\\kn\\apl\\DEMO\\PICT\\bay3.v", -1, u"C:\\kn\\apl\\DEMO\\PICT\\bay3.v", nullptr, -1},
      {"a pending list view", "", nullptr, 3, nullptr, u"BLOCKINGLIST", 3},
      {"a list handed over before the login", "", u"EVENTLIST Night shift", -1, nullptr, u"EVENTLIST Night shift",
       2},
      {"no session: the configured display", "", nullptr, -1, u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSession(u"night");
    WriteUserSettings("[STARTUP]\nStartupPicture=bay1.v\n[SESSION__night]\n" + c.session);
    // The pass writes the number of a list into the current view, so the value from the row before
    // must not remain.
    app->m_currentView = -1;
    frame->m_sPendingStartDisplay = c.pendingDisplay ? CString(c.pendingDisplay) : CString();
    frame->m_iPendingStartViewKind = c.pendingViewKind;
    // The command line names bay3.v in every row, yet the list session still wins in the first
    // one. Only the pending display decides; this value is here to show that the pass clears it.
    app->m_cmdLine.m_startDisplay = u"bay3.v";
    const StartView start = Apply();
    EXPECT_TRUE(start.read);
    EXPECT_EQ(start.display, c.display ? CString(c.display) : CString());
    EXPECT_EQ(start.view, c.view ? CString(c.view) : CString());
    EXPECT_EQ(app->m_currentView, c.currentView);
    // Used once: the next settings pass after a login starts from the settings again.
    EXPECT_TRUE(frame->m_sPendingStartDisplay.IsEmpty());
    EXPECT_EQ(frame->m_iPendingStartViewKind, -1);
    EXPECT_TRUE(app->m_cmdLine.GetStartDisplay().IsEmpty());
  }
}

TEST_F(MainFrameSettingsTest, ALayoutResetOrALoginOnceWithItsOwnDisplayLeavesTheSessionAlone) {
  LogIn();
  AfterFirstCreation();
  SetSession(u"night");
  // Each turn sets both conditions, one active and the other not, so either one alone must be
  // enough to leave the session unread.
  for (const bool reset : {true, false}) {
    SCOPED_TRACE(reset ? "layout reset" : "login once with a display");
    // The session names a list. If it were read, the start view would be filled and the current
    // view would no longer be -1.
    WriteUserSettings("[STARTUP]\nStartupPicture=bay1.v\n[SESSION__night]\nDisplay=EVENTLIST\nPreconfiguration=x\n");
    frame->m_bUseStartingPicture = reset ? FALSE : TRUE;
    app->m_loginHandler->m_startDisplayGiven = reset ? FALSE : TRUE;
    app->m_currentView = -1;
    const StartView start = Apply();
    EXPECT_TRUE(start.read);
    EXPECT_TRUE(start.view.IsEmpty());
    EXPECT_EQ(app->m_currentView, -1);
  }
}

TEST_F(MainFrameSettingsTest, TheClockRunsEverySecondUnlessAUsableRateIsConfigured) {
  LogIn();
  AfterFirstCreation();
  struct Case {
    const char* value;
    int threshold;
  };
  // Zero, NONE, an empty value and the ten-digit number all fall back to 1000 milliseconds. Only
  // 500 is used as it stands.
  const Case cases[] = {{"0", 1000}, {"NONE", 1000}, {"", 1000}, {"1234567890", 1000}, {"500", 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteUserSettings(QString("[DAYFORMAT]\nStatusbarUpdateRate=%1\n").arg(c.value));
    ASSERT_TRUE(Apply().read);
    // The configured rate is checked on the clock channel after the worker has started. The worker
    // is stopped again at the end of the row, so the next row starts it with its own rate.
    frame->StartMessageWorker();
    EXPECT_EQ(frame->GetMessageWorkers().GetChannelThreshold(CMessageWorkers::kClock), c.threshold);
    frame->GetMessageWorkers().Stop();
  }
}

TEST_F(MainFrameSettingsTest, WithoutASettingsFileTheFullPassReadsNothing) {
  LogIn();
  AfterFirstCreation();
  // With the template gone there is nothing to make the user's file from, although the global file
  // exists. The pass answers FALSE and leaves no user file behind.
  QFile::remove(platform::fs::ToNative(kTemplate));
  const StartView start = Apply();
  EXPECT_FALSE(start.read);
  EXPECT_FALSE(Exists(kUser));
}

TEST_F(MainFrameSettingsTest, TheSessionLimitsOfTheLoginRunTheSessionTick) {
  // Before a login there are no limits: the value stays 0 and the channel stays off.
  frame->HandleSessionTimeouts();
  EXPECT_EQ(frame->m_iSessionTimeout, 0);
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kSessionTimeout));

  LogIn();  // the installation's limits: 30 and 10 minutes
  frame->HandleSessionTimeouts();
  EXPECT_EQ(frame->m_iSessionTimeout, 30);
  EXPECT_EQ(frame->m_iInactivityTimeout, 10);
  EXPECT_TRUE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kSessionTimeout));
}

TEST_F(MainFrameSettingsTest, NoSessionLimitsStopTheTickAndEndTheNotice) {
  // The limits come with the login, so the base system's file is changed before LogIn. The
  // replacement relies on the exact spelling "session_timeout = 30"; written differently, the old
  // limits would stay and the checks for 0 below would fail.
  QFile config(root + "/basesystem/system.cfg");
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(config.readAll());
  config.close();
  text.replace("session_timeout = 30", "session_timeout = 0").replace("inactivity_timeout = 10", "inactivity_timeout = 0");
  bstest::WriteText(root + "/basesystem/system.cfg", text);
  LogIn();
  frame->ShowAutoLogoutNotice(1, TRUE, u"12:00", 5);
  ASSERT_NE(frame->GetAutoLogoutNotifyDlg(), nullptr);
  ASSERT_TRUE(frame->GetAutoLogoutNotifyDlg()->IsWindowVisible());
  // The state of a running session tick is set by hand. Without it the checks below would pass
  // even if the call cleared nothing.
  frame->m_iSessionTimeout = 30;
  frame->GetMessageWorkers().EnableChannel(CMessageWorkers::kSessionTimeout, true);
  frame->GetMessageWorkers().ForceChannel(CMessageWorkers::kSessionTimeout);
  frame->HandleSessionTimeouts();
  EXPECT_EQ(frame->m_iSessionTimeout, 0);
  EXPECT_EQ(frame->m_iInactivityTimeout, 0);
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kSessionTimeout));
  EXPECT_FALSE(frame->GetMessageWorkers().IsChannelForced(CMessageWorkers::kSessionTimeout));
  // The handle is asked for first because the notice may have been destroyed or only hidden; both
  // count as ended.
  EXPECT_FALSE(frame->GetAutoLogoutNotifyDlg()->GetSafeHwnd() && frame->GetAutoLogoutNotifyDlg()->IsWindowVisible());
}

TEST_F(MainFrameSettingsTest, UpdateIconsAndRefreshCategoriesWriteOneTimeStampedLayoutAndSaySo) {
  struct Case {
    const char* name;
    bool icons;
    bool categories;
    const char* message;  // null: nothing done
  };
  // With both actions asked for, one layout is written and one message shown, and its text is the
  // one for the categories.
  const Case cases[] = {
      {"neither", false, false, nullptr},
      {"icons", true, false, "Layout with updated icons saved to "},
      {"categories", false, true, "Layout with updated categories saved to "},
      {"both", true, true, "Layout with updated categories saved to "},
  };
  // The frame's bar exists at this step of its creation; the layout is saved from a second one.
  ASSERT_TRUE(frame->CreateActBarControl(frame.get(), nullptr, TRUE));
  const QString folder = platform::fs::ToNative(kConfigFolder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Layouts of earlier rows are deleted, since the test counts the files and expects exactly
    // one.
    for (const QString& old : QDir(folder).entryList({"*_SDIActiveBar.tb2"})) QFile::remove(folder + "/" + old);
    boxes.clear();
    frame->ClearStandInCalls();
    app->m_cmdLine.m_updateIcons = c.icons;
    app->m_cmdLine.m_refreshCat = c.categories;
    // The answer is TRUE as soon as one of the two actions was asked for.
    EXPECT_EQ(frame->CheckStartupActions() != FALSE, c.message != nullptr);
    const QStringList written = QDir(folder).entryList({"*_SDIActiveBar.tb2"});
    if (!c.message) {
      EXPECT_TRUE(written.isEmpty());
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{14}_SDIActiveBar\\.tb2$").match(written[0]).hasMatch()) << written[0].toStdString();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(c.message) + kConfigFolder + CString(written[0]) + u".");
    // The icons of every tool are updated by the bar utilities themselves: nothing is left to a stand-in.
    EXPECT_TRUE(frame->StandInCalls().empty());
  }
}

TEST_F(MainFrameSettingsTest, ALayoutThatCouldNotBeWrittenIsNotReportedAsSaved) {
  ASSERT_TRUE(frame->CreateActBarControl(frame.get(), nullptr, TRUE));
  frame->m_sDefaultLayoutFile = u"C:\\kn\\temp\\SDIActiveBar.tb2";
  // A file where the configuration folder should be.
  const QString folder = platform::fs::ToNative(kConfigFolder);
  ASSERT_TRUE(QDir(folder).removeRecursively());
  // A name ending in a slash would stand for a folder, so the slash is cut off. With a plain file
  // of that name in the way, the folder cannot be made and no layout can be written into it.
  QFile blocker(folder.endsWith('/') ? folder.chopped(1) : folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  app->m_cmdLine.m_refreshCat = TRUE;
  // The answer is still TRUE after a failed save: the action was carried out, and only the message
  // tells that nothing was stored.
  EXPECT_TRUE(frame->CheckStartupActions());
  EXPECT_EQ(boxes, std::vector<CString>{CString(u"Failed to save layout changes.")});
}

TEST_F(MainFrameSettingsTest, WithVersionTheFilledSplashIsShownAndTheProgramIsToEnd) {
  EXPECT_FALSE(frame->ShowStartupSplashDlg());
  CSplashDlg& splash = app->GetSplashDlg();
  // The logo path is already filled in by the call that showed nothing.
  EXPECT_EQ(splash.m_defaultLogoFile, CString(u"C:\\kn\\sa_pax\\defaults\\misc\\DialogLogo.bmp"));

  app->m_cmdLine.m_version = TRUE;
  bool shown = false;
  // The call below does not return while the splash is open. The timer fires as soon as events are
  // handled, notes that the splash is visible and closes it; without it the test would wait for a
  // user.
  QTimer::singleShot(0, [&] {
    shown = splash.GetSafeHwnd() && splash.IsWindowVisible();
    if (splash.GetSafeHwnd()) splash.EndDialog(CSplashDlg::kClosedByUser);
  });
  // TRUE tells the caller to end the program.
  EXPECT_TRUE(frame->ShowStartupSplashDlg());
  EXPECT_TRUE(shown);
}

}  // namespace
