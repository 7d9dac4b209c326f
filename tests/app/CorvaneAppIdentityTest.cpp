// The application object's identity answers: the -instanceid override, the status bar's session text, the
// login-once deposit (filled from the session only while logged in with user and application empty), and
// the command-line values the lower folders ask for.

#include "app/CorvaneApp.h"
#include "app/ProcessIdentity.h"
#include "platform/com/DispatchObject.h"
#include "platform/ui/CommandLineInfo.h"

#include <gmock/gmock.h>

#include <QStringList>

namespace {

// Checks the application object against two fake dispatch objects: one hands out the session
// descriptions, the other writes down each login deposit it receives. TestApp hangs its session
// answers on the one switch `loggedIn`, so a test logs in or out by setting it. The instance id is
// state of the whole process, so the fixture resets it before and after each test and starts from
// 4242.
class FakeCommunication : public CDispatchObject {
 public:
  FakeCommunication() {
    // The two texts go back through the arguments and are read at call time, so a test can change
    // them between calls.
    AddMethod(27, u"SessionDescription", [this](CDispArgs& args, COleVariant&) {
      args.SetString(0, first);
      args.SetString(1, second);
    });
  }
  CString first;
  CString second;
};

// Records each deposit as "id|user|password|application|role|display|argument".
class FakeDeposit : public CDispatchObject {
 public:
  FakeDeposit() {
    AddMethod(20, u"SetSessionInfoForLoginOnce", [this](CDispArgs& args, COleVariant&) {
      // Argument 0 is the instance id and 1 to 6 are texts. Empty texts keep their place between
      // the bars: six empty ones give "4242||||||".
      QStringList texts{QString::number(args.Long(0))};
      for (UINT i = 1; i <= 6; ++i) texts << args.String(i).qstr();
      deposits << texts.join('|');
    });
  }
  QStringList deposits;
};

class TestApp : public CCorvaneApp {
 public:
  BOOL IsUserLoggedIn() const override { return loggedIn; }
  HRESULT GetSessionUserName(CString& name) override {
    // Fails without touching `name` while logged out.
    if (!loggedIn) return E_FAIL;
    name = u"OPERATOR";
    return S_OK;
  }
  CString GetLoggedInApplicationName() const override { return loggedIn ? CString(u"DEMO") : CString(); }
  CString GetSessionRole() const override { return loggedIn ? CString(u"SHIFT") : CString(); }

  BOOL loggedIn = FALSE;
};

class CorvaneAppIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    CProcessIdentity::ResetForTests();
    // Must follow the reset, which would otherwise undo it.
    CProcessIdentity::SetInstanceId(4242);
    communication = new FakeCommunication();
    deposit = new FakeDeposit();
  }
  // The app is a member and outlives this method, so both fakes are taken from it before their
  // references are released.
  void TearDown() override {
    app.m_communication = nullptr;  // the test's, not the application's
    app.SetInstanceHandler(nullptr);
    communication->Release();
    deposit->Release();
    CProcessIdentity::ResetForTests();
  }
  TestApp app;
  FakeCommunication* communication = nullptr;
  FakeDeposit* deposit = nullptr;
};

// The 4242 from SetUp gives way to the option's value, seen alike through the class and the
// object.
TEST_F(CorvaneAppIdentityTest, InstanceIdFromTheCommandLine) {
  platform::ui::ParseCommandLine(app.m_cmdLine, {u"-instanceid:1234"});
  app.ApplyCommandLineInstanceId();
  EXPECT_EQ(1234, CCorvaneApp::GetInstanceId());
  EXPECT_EQ(1234, app.GetInstanceId());
}

TEST_F(CorvaneAppIdentityTest, SessionTextFromTheTwoSessionDescriptions) {
  struct Row {
    BOOL loggedIn;
    bool withObject;
    const char16_t* first;
    const char16_t* second;
    const char16_t* text;
  };
  // The form is "first (second)". An empty first text leaves the second alone without brackets, an
  // empty second one leaves "()", and without a login or a communication object the text is empty.
  const Row rows[] = {{TRUE, true, u"USER1", u"APPL1", u"USER1 (APPL1)"},
                      {TRUE, true, u"", u"APPL1", u"APPL1"},
                      {TRUE, true, u"USER1", u"", u"USER1 ()"},
                      {FALSE, true, u"USER1", u"APPL1", u""},
                      {TRUE, false, u"USER1", u"APPL1", u""}};
  for (const Row& row : rows) {
    app.loggedIn = row.loggedIn;
    app.m_communication = row.withObject ? communication : nullptr;
    communication->first = row.first;
    communication->second = row.second;
    // As the status bar asks it: through the services the lower floors see.
    CAppServices& services = app;
    EXPECT_EQ(CString(row.text), services.GetSessionInfoText()) << CString(row.text).ToUtf8();
  }
}

TEST_F(CorvaneAppIdentityTest, LoginOnceDepositFillsFromTheSessionOnlyWhenAsked) {
  // This failed call reaches no deposit object, which is why four deposits are expected from five
  // calls.
  EXPECT_EQ(E_FAIL, app.SetSessionInfoForLoginOnce(u"", u"", u"", u"", u"", u""));  // no instance handler
  app.SetInstanceHandler(deposit);
  EXPECT_EQ(S_OK, app.SetSessionInfoForLoginOnce(u"", u"", u"", u"", u"", u""));
  app.loggedIn = TRUE;
  // User and application are both empty, so user, application and role come from the session. The
  // given "pw" is dropped, as the second deposit shows; display and argument pass through.
  EXPECT_EQ(S_OK, app.SetSessionInfoForLoginOnce(u"", u"pw", u"", u"", u"bay.v", u"arg"));
  // A role that is given wins: ADMIN stays and the session's SHIFT is not used.
  EXPECT_EQ(S_OK, app.SetSessionInfoForLoginOnce(u"", u"", u"", u"ADMIN", u"", u""));
  // A given user stops the filling even while logged in: the password is kept, and application and
  // role stay empty.
  EXPECT_EQ(S_OK, app.SetSessionInfoForLoginOnce(u"SOMEONE", u"pw", u"", u"", u"", u""));
  EXPECT_THAT(deposit->deposits, testing::ElementsAre("4242||||||", "4242|OPERATOR||DEMO|SHIFT|bay.v|arg",
                                                      "4242|OPERATOR||DEMO|ADMIN||", "4242|SOMEONE|pw||||"));
}

TEST_F(CorvaneAppIdentityTest, CommandLineAnswersForTheLowerFolders) {
  // "Night" is taken as the value of -layout, which leaves "bay.v" as the first free word and so
  // the start display.
  platform::ui::ParseCommandLine(app.m_cmdLine,
                                 {u"-layout", u"Night", u"bay.v", u"-topmost", u"-pgview:blinkcheckperiod=300"});
  CAppServices& services = app;
  EXPECT_EQ(CString(u"Night"), services.GetLayoutName());
  EXPECT_EQ(CString(u"bay.v"), services.GetCommandLineStartDisplay());
  EXPECT_TRUE(services.IsTopmostRequested());
  int period = 0;
  // The blink check period is found only when asked for with TRUE; with FALSE the same command
  // line gives no period.
  EXPECT_FALSE(services.GetPgViewPeriod(FALSE, period));
  EXPECT_TRUE(services.GetPgViewPeriod(TRUE, period));
  EXPECT_EQ(300, period);
}

}  // namespace
