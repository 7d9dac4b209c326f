// The main window's title: the -title text alone, else the view kind with its display or preconfiguration,
// the product, the window name and process ids asked for, and the logged-in application, user and role.

#include "AppFixture.h"

#include "platform/ui/CommandLineInfo.h"
#include "support/FakeMainFrame.h"

namespace {

// The application with the shown display file replaced.
class TitleApp : public CCorvaneApp {
 public:
  using CCorvaneApp::CCorvaneApp;
  // The title takes its display name from this path, so a case needs no loaded display:
  // C:\kn\apl\DEMO\PICT\station.v appears as "(station)", and an empty path leaves out the
  // parentheses as well.
  CString GetLoadedViewFile() const override { return loaded; }
  CString loaded;
};

class CorvaneAppTitleTest : public apptest::AppTest {
 protected:
  // The base fixture's application is destroyed before the TitleApp is made, so two application
  // objects never exist side by side.
  void SetUp() override {
    AppTest::SetUp();
    app.reset();
    app = std::make_unique<TitleApp>(apptest::kShortWait);
  }
  // The frame was built on *app and must go first. A null frame is fine here, which the case loop
  // relies on when it calls TearDown before any frame exists.
  void TearDown() override {
    frame.reset();
    AppTest::TearDown();
  }
  TitleApp& App() { return static_cast<TitleApp&>(*app); }
  CString Title() {
    CString title;
    frame->GetWindowText(title);
    return title;
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneAppTitleTest, TitleIsComposedFromViewProductOptionsAndLogin) {
  struct Case {
    const char* name;
    const char* commandLine;
    int view;
    int alarmTemplate;
    const char16_t* user;  // null: nobody logged in
    const char16_t* display;
    const char* expected;  // %PID% and %TSID% stand for this process's ids
  };
  // The options' order does not set the title's order: "-tsid -pid -windowname:North" gives window
  // name, pid, tsid, and North comes out as north.
  const Case cases[] = {
      {"before login", "", 0, -1, nullptr, u"C:\\kn\\apl\\DEMO\\PICT\\station.v", "Process Display (station) - Skylet"},
      {"no display name: no parentheses", "", 0, -1, nullptr, u"", "Process Display - Skylet"},
      {"-title wins over everything", "\"-title:Station A\" -pid -windowname:north", 1, 1000, u"OPERATOR",
       u"C:\\kn\\apl\\DEMO\\PICT\\station.v", "Station A"},
      {"window name, then pid, then tsid", "-tsid -pid -windowname:North", 0, -1, nullptr,
       u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v",
       "Process Display (bay1) - Skylet /  [windowname : north] / [pid : %PID%] / [tsid : %TSID%]"},
      {"logged in", "", 0, -1, u"OPERATOR", u"C:\\kn\\apl\\DEMO\\PICT\\station.v",
       "Process Display (station) - Skylet / 1 - DEMO [User : OPERATOR] [Role : OPERATOR]"},
      {"list view with its preconfiguration", "-pid", 1, 1000, u"OPERATOR", u"",
       "Alarm Display Template 1 (No Preconfiguration) - Skylet / [pid : %PID%] / 1 - DEMO [User : OPERATOR] "
       "[Role : OPERATOR]"},
      {"list view before login", "", 1, 1000, nullptr, u"", "Alarm Display Template 1 - Skylet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a fresh application, since options and login would otherwise carry over. The
    // first pass discards what gtest's own SetUp made, and gtest's final TearDown matches the last
    // SetUp here.
    TearDown();
    SetUp();
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(c.commandLine));
    if (c.user) {
      CreateOutsideObjects();
      LogIn(c.user);
    }
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    App().loaded = c.display;
    app->m_currentView = c.view;
    app->m_alarmListTemplate = c.alarmTemplate;
    app->SetCVWindowTitle();
    QString expected = QString::fromUtf8(c.expected);
    // The ids are known only at run time, so the placeholders are filled in from the same static
    // functions the application offers.
    expected.replace("%PID%", QString::number(CCorvaneApp::GetProcessId()));
    expected.replace("%TSID%", QString::number(CCorvaneApp::GetTerminalSessionId()));
    EXPECT_EQ(Title(), CString(expected));
  }
}

TEST_F(CorvaneAppTitleTest, LoginPartNeedsBothApplicationNameAndUserName) {
  CreateOutsideObjects();
  LogIn();
  frame = std::make_unique<testenv::FakeMainFrame>(*app);
  App().loaded = u"C:\\kn\\apl\\DEMO\\PICT\\station.v";
  app->m_currentView = 0;
  // The user is still logged in; only the application name is missing, and that alone must drop
  // the whole login part.
  app->m_loginHandler->m_appName.Empty();
  app->SetCVWindowTitle();
  EXPECT_EQ(Title(), CString(u"Process Display (station) - Skylet"));

  // The handler believes in a login the base system does not know: no user name.
  app->m_loginHandler->m_appName = u"DEMO";
  // Logs out behind the handler's back. FALSE keeps the temporary driver from releasing
  // m_communication, which the application still owns.
  COleDispatchDriver(app->m_communication, FALSE).InvokeHelper(basesys::comm::kLogout, DISPATCH_METHOD, VT_EMPTY,
                                                               nullptr, VTS_NONE);
  app->SetCVWindowTitle();
  EXPECT_EQ(Title(), CString(u"Process Display (station) - Skylet"));
}

TEST_F(CorvaneAppTitleTest, NothingWithoutAMainWindow) {
  app->SetCVWindowTitle();  // must not fail
  // A frame made afterwards still has its own title, so the earlier call left nothing behind to be
  // applied later.
  frame = std::make_unique<testenv::FakeMainFrame>(*app);
  EXPECT_EQ(Title(), CString(u"Skylet"));
}

}  // namespace
