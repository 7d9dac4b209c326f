// The start-up messages: the common part's creation steps and their failure, the choice of the start
// display, the login dialog, the distribution-management start and the login with a handed-over session.

#include "StartupFixture.h"
#include "StderrCapture.h"
#include "WindowNameHandOver.h"

#include "app/InstanceHandOverDriver.h"
#include "platform/ipc/Ipc.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "substitutes/basesystem/VariantArrays.h"

using frametest::StartupTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr UINT kLoginDlgMsg = WM_USER + 0x42;
constexpr UINT kStartupIniMsg = WM_USER + 0x43;
constexpr UINT kLumenMsg = WM_USER + 0x44;
constexpr UINT kCmdListViewMsg = WM_USER + 0x45;
constexpr UINT kLoginOnceMsg = WM_USER + 0x46;
constexpr const char16_t* kGlobalSettings = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
constexpr const char16_t* kBay1 = u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v";
constexpr const char16_t* kBay2 = u"C:\\kn\\apl\\DEMO\\PICT\\bay2.v";
constexpr const char16_t* kStation = u"C:\\kn\\apl\\DEMO\\PICT\\station.v";
constexpr const char16_t* kDefaultStart = u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\startup.v";

}  // namespace

class StartupPathsTest : public StartupTest {
 protected:
  LRESULT Post(UINT message) { return ::SendMessage(frame->GetSafeHwnd(), message, 0, 0); }
  // A session mutex held as the start-up sequence holds it.
  void HoldSessionMutex() {
    app->m_sessionMutex = CreateMutex(nullptr, TRUE, u"Global\\CorvaneStartupTestSession");
    ASSERT_NE(app->m_sessionMutex, nullptr);
  }
  static void SetStartupPicture(const char16_t* value) {
    CIniFileHandle ini;
    ASSERT_TRUE(ini.WriteIniString(u"STARTUP", u"StartupPicture", value, kGlobalSettings, TRUE));
  }
  // The instance handler answers the login-once query with this session for the instance id it is asked
  // about; `askedId` gets that id.
  void Deposit(const char16_t* user, const char16_t* password, const char16_t* display = u"",
               const char16_t* argument = u"") {
    app->m_cmdLine.m_instanceIdGiven = TRUE;
    testenv::ScriptedServer* handlerObject = testenv::ScriptedServer::Wrap(app->m_instanceHandler);
    app->PublishOutsideObjects();
    const CString u(user);
    const CString p(password);
    const CString d(display);
    const CString g(argument);
    handlerObject->Answer(u"GetSessionInfoWithRole", [this, u, p, d, g](CDispArgs& a) {
      askedId = a.Long(0);
      const CString texts[6] = {u, p, u"DEMO", u"", d, g};
      for (UINT i = 0; i < 6; ++i) a.SetString(i + 1, texts[i]);
      return S_OK;
    });
  }
  LONG askedId = -2;
  void SetCommandLineStart(const char16_t* display) {
    app->m_cmdLine.m_startDisplay = display;
    app->m_cmdLine.m_startDisplayGiven = TRUE;
  }
  // Hands the texts to this window as a later start with its window name does: queued with the instance
  // handler, then the message that names this instance, and the start's wait until the window took them.
  void HandToThisWindow(const QStringList& texts) {
    const LONG ownId = CCorvaneApp::GetInstanceId();
    app->m_cmdLine.m_windowNameGiven = 1;
    app->m_cmdLine.m_windowName = u"North";
    CInstanceHandOverDriver handler(app->GetInstanceHandler());
    ASSERT_EQ(S_OK, handler.RegisterWindowName(u"North", ownId, COleVariant()));
    app->m_uSkylWindowNameMsg = RegisterWindowMessage(u"SkylWindowName");
    ASSERT_EQ(S_OK, testenv::HandOverAsLaterStart(app->GetInstanceHandler(), u"North", ownId, basesys::TextArray(texts), [&] {
      ::SendMessage(frame->GetSafeHwnd(), app->m_uSkylWindowNameMsg, static_cast<WPARAM>(ownId), 0);
    }));
    platform::ui::PumpMessages();
  }
  BOOL EventListShown() {
    CView* list = app->m_views.size() > 2 ? app->m_views[2] : nullptr;
    return app->m_currentView == 2 && list && list->IsWindowVisible();
  }
};

TEST_F(StartupPathsTest, TheFirstFailingCreationStepEndsTheStartWithMessage186) {
  for (UINT message : {kLoginDlgMsg, kStartupIniMsg, kLumenMsg, kCmdListViewMsg, kLoginOnceMsg}) {
    for (int failing = 1; failing <= 10; ++failing) {
      SCOPED_TRACE(testing::Message() << "message " << message - WM_USER << " step " << failing);
      std::vector<int> ran;
      frame->m_startupCreationStep = [&](int step) {
        ran.push_back(step);
        return step != failing;
      };
      HoldSessionMutex();
      platform::ui::ClearShownMessageBoxes();
      EXPECT_EQ(Post(message), 1);
      EXPECT_EQ(static_cast<int>(ran.size()), failing) << "no step after the failing one";
      EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Application initialization failed. Quitting...")));
      EXPECT_EQ(app->m_sessionMutex, nullptr) << "the session mutex is released";
      EXPECT_FALSE(LoginDialogShown());
      EXPECT_EQ(TakeQuit(), CMainFrame::kExitCode);
    }
  }
}

TEST_F(StartupPathsTest, TheStartDisplayDecidesTheConnectionCheckAndTheLoginDialog) {
  struct Case {
    const char* name;
    const char16_t* commandLine;  // null: none
    const char16_t* settings;     // "StartupPicture"; null: absent
    BOOL reachable;
    int checked;
    int available;
    BOOL dialog;
    const char16_t* pending;      // the pending start display
    int pendingKind;
    const char16_t* shown;        // the display the control shows afterwards; null: none
  };
  const Case cases[] = {
      {"nothing named", nullptr, nullptr, TRUE, 0, 0, TRUE, u"", -1, nullptr},
      {"NONE is none", nullptr, u"NONE", TRUE, 0, 0, TRUE, u"", -1, nullptr},
      {"the command line wins over the settings", kBay1, u"C:\\kn\\apl\\DEMO\\PICT\\other.v", TRUE, 1, 1, TRUE,
       kBay1, -1, nullptr},
      {"the settings' display opens at once", nullptr, kBay1, TRUE, 1, 1, TRUE, u"", -1, kBay1},
      {"a list keyword is the pending view", u"eventlist", nullptr, TRUE, 1, 1, TRUE, u"", 2, nullptr},
      {"base system down: the default start display, no login dialog", kBay1, nullptr, FALSE, 1, 0, FALSE, u"", -1,
       kDefaultStart},
      {"base system down with a list keyword", u"EVENTLIST", nullptr, FALSE, 1, 0, FALSE, u"", 2, kDefaultStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    WriteDisplay(kBay1);
    WriteDisplay(kDefaultStart);
    if (c.commandLine) SetCommandLineStart(c.commandLine);
    if (c.settings) SetStartupPicture(c.settings);
    SetBaseSystemReachable(c.reachable);
    int checked = -1;
    int available = -1;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(frame->m_sPendingStartDisplay, CString(c.pending));
    EXPECT_EQ(frame->m_iPendingStartViewKind, c.pendingKind);
    EXPECT_EQ(app->GetLoadedViewFile(), CString(c.shown ? c.shown : u""));
    frame->ShowLoginDialogAfterStartup(checked, available);
    EXPECT_EQ(LoginDialogShown(), c.dialog);
  }
}

TEST_F(StartupPathsTest, TheDefaultStartDisplayIsNotOpenedAgainWhenItIsShown) {
  Show(kDefaultStart);
  SetCommandLineStart(kBay1);
  SetBaseSystemReachable(FALSE);
  frame->GetViewHistory().m_bRecordInHistory = 7;
  int checked = 0;
  int available = 0;
  ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
  EXPECT_EQ(frame->GetViewHistory().m_bRecordInHistory, 7) << "no opening";
}

TEST_F(StartupPathsTest, TheOrdinaryStartShowsTheLoginDialogAndReleasesTheSessionMutex) {
  HoldSessionMutex();
  EXPECT_EQ(Post(kLoginDlgMsg), 1);
  EXPECT_TRUE(LoginDialogShown());
  EXPECT_EQ(app->m_sessionMutex, nullptr);
  EXPECT_THAT(log, testing::Contains(CString(u"NewFileLoadedNoteMarkerActions(1, 1, 1)")));
}

TEST_F(StartupPathsTest, TheDistributionManagementStartShowsNoLoginDialog) {
  HoldSessionMutex();
  EXPECT_EQ(Post(kLumenMsg), 1);
  EXPECT_FALSE(LoginDialogShown());
  EXPECT_EQ(app->m_sessionMutex, nullptr);
}

TEST_F(StartupPathsTest, LoginOnceWithoutAHandedOverUserShowsTheLoginDialog) {
  // A deposit exists, but the command line names no instance id: it is not this instance's to take.
  ASSERT_EQ(S_OK, app->SetSessionInfoForLoginOnce(u"OPERATOR", u"Op-pass1", u"DEMO", u"", u"", u""));
  HoldSessionMutex();
  EXPECT_EQ(Post(kLoginOnceMsg), 1);
  EXPECT_TRUE(LoginDialogShown());
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(app->m_sessionMutex, nullptr);
  EXPECT_FALSE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
}

TEST_F(StartupPathsTest, LoginOnceLogsInWithTheSessionDepositedForThisInstance) {
  Deposit(u"OPERATOR", u"Op-pass1");
  WriteDisplay(kBay1);
  SetCommandLineStart(kBay1);
  HoldSessionMutex();
  EXPECT_EQ(Post(kLoginOnceMsg), 1);
  EXPECT_EQ(askedId, CCorvaneApp::GetInstanceId()) << "only this instance's deposit";
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_FALSE(LoginDialogShown());
  EXPECT_TRUE(handler->m_startDisplayGiven);
  EXPECT_EQ(app->m_sessionMutex, nullptr);
  EXPECT_EQ(frame->m_sDelayedStartDisplay, CString(kBay1));
  // The start display waits for the delay with the window disabled.
  EXPECT_EQ(frame->m_iWindowBlocked, 1);
  EXPECT_FALSE(frame->IsWindowEnabled());
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
  frame->OnDelayedStartupDisplay(0, 0);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
}

TEST_F(StartupPathsTest, LoginOnceOfALoggedInUserLogsInNoSecondTime) {
  Login();
  const QStringList before = CallLog(app->m_communication);
  Deposit(u"ENGINEER", u"Eng-pass2");
  EXPECT_EQ(Post(kLoginOnceMsg), 1);
  EXPECT_TRUE(CallLog(app->m_communication).mid(before.size()).filter("UserLogin").isEmpty());
  EXPECT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId)) << "still scheduled";
}

TEST_F(StartupPathsTest, LoginOnceZoomsATargetThatIsShownInsteadOfReloadingIt) {
  Show(kBay1);
  Deposit(u"OPERATOR", u"Op-pass1");
  SetCommandLineStart(kBay1);
  app->m_cmdLine.m_ll = app->m_cmdLine.m_ur = TRUE;
  app->m_cmdLine.m_x1Given = app->m_cmdLine.m_y1Given = app->m_cmdLine.m_x2Given = app->m_cmdLine.m_y2Given = TRUE;
  app->m_cmdLine.m_x2 = 50;
  app->m_cmdLine.m_y2 = 40;
  EXPECT_EQ(Post(kLoginOnceMsg), 1);
  ASSERT_TRUE(app->IsUserLoggedIn());
  EXPECT_THAT(log, testing::Contains(CString(u"DoTheZooming(0, 0, 50, 40, 119, 1)")));
  EXPECT_TRUE(frame->m_sDelayedStartDisplay.IsEmpty()) << "nothing is opened when the delay ends";
}

// The login once's target is what the window shows when the start display's delay has ended: the start
// display that the login's settings remembered for the user (here the station) is not opened over a list.
// (Over a display shown already neither: LoginOnceZoomsATargetThatIsShownInsteadOfReloadingIt.)
TEST_F(StartupPathsTest, TheLoginOnceTargetIsShownWhenTheDelayEnds) {
  struct Case {
    const char16_t* start;
    const char16_t* shown;  // the display the control shows at the end
    BOOL list;
  };
  const Case cases[] = {{kBay1, kBay1, FALSE}, {u"EVENTLIST", u"", TRUE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.start).ToUtf8());
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    WriteDisplay(kStation);
    WriteDisplay(kBay1);
    Deposit(u"OPERATOR", u"Op-pass1");
    SetCommandLineStart(c.start);
    frame->m_sDelayedStartDisplay = kStation;
    EXPECT_EQ(Post(kLoginOnceMsg), 1);
    ASSERT_TRUE(app->IsUserLoggedIn());
    frame->OnDelayedStartupDisplay(0, 0);
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_EQ(app->GetLoadedViewFile(), CString(c.shown));
    EXPECT_EQ(EventListShown(), c.list);
  }
}

// A start display or list preconfiguration that stood in the start's login range is left off the new
// instance's command line and comes in the deposit alone: it is shown after the login as one on the command
// line is, and the trace hides it (and the user and application handed over with the password). A display
// file that is not found is dropped without a box, as one on the command line is.
TEST_F(StartupPathsTest, AStartDisplayOfTheLoginRangeComesInTheDepositAndIsHiddenInTheTrace) {
  struct Case {
    const char16_t* commandLine;  // the start display the new instance's command line names
    const char16_t* display;      // the deposit's
    const char16_t* argument;
    const char16_t* shown;  // the display the control shows at the end
    BOOL list;
    const char* traced;  // a line the trace holds
  };
  const Case cases[] = {
      {u"EVENTLIST", u"EVENTLIST", u"Sec3pw", u"", TRUE, "CMainFrame::HandleListPreconfs(<hidden>, 2)"},
      {u"", u"C:\\kn\\apl\\DEMO\\PICT\\Sec4pw.v", u"", u"", FALSE, "OnDelayedStartupDisplay"},
      {u"", kBay1, u"", kBay1, FALSE, "OnDelayedStartupDisplay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.display).ToUtf8());
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    WriteDisplay(kBay1);
    Deposit(u"OPERATOR", u"Op-pass1", c.display, c.argument);
    if (*c.commandLine) SetCommandLineStart(c.commandLine);
    platform::SetTraceOn(true);
    testenv::StderrCapture capture;
    EXPECT_EQ(Post(kLoginOnceMsg), 1);
    ASSERT_TRUE(app->IsUserLoggedIn());
    frame->OnDelayedStartupDisplay(0, 0);
    platform::ui::PumpMessages();
    const QString traced = capture.Text();
    platform::SetTraceOn(false);
    EXPECT_EQ(app->GetLoadedViewFile(), CString(c.shown));
    EXPECT_EQ(EventListShown(), c.list);
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_TRUE(traced.contains(c.traced)) << traced.toStdString();
    for (const char* value : {"Sec3pw", "Sec4pw", "OPERATOR", "DEMO,", "DEMO)"}) {
      EXPECT_FALSE(traced.contains(value)) << value << "\n" << traced.toStdString();
    }
  }
}

// While the start display waits for its delay (the window takes no input), a display handed over by a later
// start is shown at once; when the delay ends the start display is opened over it: the login's start display
// comes first.
TEST_F(StartupPathsTest, TheStartDisplayIsOpenedOverADisplayHandedOverDuringItsDelay) {
  WriteDisplay(kBay1);
  WriteDisplay(kBay2);
  Deposit(u"OPERATOR", u"Op-pass1");
  SetCommandLineStart(kBay1);
  EXPECT_EQ(Post(kLoginOnceMsg), 1);
  ASSERT_TRUE(app->IsUserLoggedIn());
  ASSERT_FALSE(frame->IsWindowEnabled());
  HandToThisWindow({QString::fromUtf16(kBay2)});
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay2));
  EXPECT_FALSE(frame->IsWindowEnabled());
  frame->OnDelayedStartupDisplay(0, 0);
  EXPECT_TRUE(frame->IsWindowEnabled());
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
}

// A window without a logged-in user shows no list data: a list handed to it is kept, with its
// preconfiguration, as the start display of the next login. Once a user is logged in, a list handed over is
// shown at once.
TEST_F(StartupPathsTest, AListHandedToAWindowWithoutUserWaitsForTheLogin) {
  int checked = 0;
  int available = 0;
  ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
  HandToThisWindow({QString("EVENTLIST"), QString("Night shift")});
  EXPECT_FALSE(EventListShown());
  EXPECT_EQ(app->m_currentView, 0);
  EXPECT_EQ(frame->m_sPendingStartDisplay, CString(u"EVENTLIST Night shift"));
  Login();
  HandToThisWindow({QString("EVENTLIST")});
  EXPECT_TRUE(EventListShown());
}
