// The program's questions to the base system (common utilities, application services, the level and script
// drivers) answered by the simulated base system's own servers, called by member name as the workplace does.

#include "BaseSystemTestSupport.h"
#include "services/AppServices.h"
#include "foundation/CommonUtils.h"
#include "layout/LayoutHandling.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"

#include <gmock/gmock.h>

using namespace basesys;
using bstest::Call;

namespace {

// Application services holding the real servers, with a user of application DEMO (number 1) logged in.
class ServerApp : public CAppServices {
 public:
  // Tests end the session by clearing the flag; the servers themselves stay logged in.
  BOOL IsUserLoggedIn() const override { return loggedIn; }
  IDispatch* GetSecondCommObject() const override { return companion; }
  IDispatch* GetSignalConnector() const override { return connector; }
  // Follows the flag: 1 while logged in, -1 once a test clears it.
  LONG GetLoggedInApplicationNumber() const override { return loggedIn ? 1 : -1; }

  BOOL loggedIn = TRUE;
  // Borrowed from the fixture's drivers, with no reference taken here.
  IDispatch* companion = nullptr;
  IDispatch* connector = nullptr;
};

// Each test gets a fresh installation, a logged-in communication object and the servers tied to
// it; the code under test reaches them through the global application services pointer.
class BaseSystemCommonUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    bstest::MakeInstallation();
    ASSERT_TRUE(comm.CreateDispatch(CommunicationClsid()));
    LONG detail = 0;
    ASSERT_EQ(S_OK, Call(comm, comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1",
                         u"DEMO", &detail));
    // Comparing addresses picks the class id that belongs to each driver. The instance handler is
    // created apart because it is not given the communication object.
    for (auto* server : {&loginManager, &companion, &listComm, &connector}) {
      const CLSID clsid = server == &loginManager ? LoginManagerClsid()
                          : server == &companion  ? CompanionClsid()
                          : server == &listComm   ? ListCommClsid()
                                                  : SignalConnectorClsid();
      ASSERT_TRUE(server->CreateDispatch(clsid));
      // Member 1 of each of these servers takes the communication object, which has already logged
      // in by now.
      ASSERT_EQ(S_OK, Call(*server, 1, VTS_DISPATCH, static_cast<IDispatch*>(comm)));
    }
    ASSERT_TRUE(instanceHandler.CreateDispatch(InstanceHandlerClsid()));
    app.SetLoginManager(loginManager);
    app.SetListComm(listComm);
    app.SetInstanceHandler(instanceHandler);
    app.companion = companion;
    app.connector = connector;
    SetAppServices(&app);
    utils.SetLayoutHandling(&layout);
  }
  // The global pointer refers to a member of this fixture, so it is cleared before that member is
  // destroyed.
  void TearDown() override { SetAppServices(nullptr); }

  // Declared before app, so destroyed after it: the raw pointers app holds stay valid for its
  // whole life.
  COleDispatchDriver comm, loginManager, companion, listComm, connector, instanceHandler;
  ServerApp app;
  CLayoutHandling layout;
  CCommonUtils utils;
};

TEST_F(BaseSystemCommonUtilsTest, SessionQuestionsGetTheInstallationsAnswers) {
  EXPECT_EQ(utils.GetSysStartupPath(), CString(u"C:"));

  // Starting at -1 shows that the values below were really written by the call.
  int session = -1, inactivity = -1;
  EXPECT_EQ(S_OK, utils.GetLoginSessionInfo(session, inactivity));
  EXPECT_EQ(30, session);
  EXPECT_EQ(10, inactivity);

  int t[5] = {-1, -1, -1, -1, -1};
  EXPECT_EQ(S_OK, utils.GetTheLogoutNotifyAppTimes(t[0], t[1], t[2], t[3], t[4]));
  EXPECT_THAT(t, testing::ElementsAre(300, 60, 10, -1, -1));  // three notices configured, the rest untouched
  // The 1 matches the application number ServerApp reports while logged in.
  EXPECT_TRUE(bstest::CallLog(companion).contains("SelectApplication(1)"));

  // The base system's format is asked once and kept, even where only the day is wanted.
  EXPECT_EQ(utils.GetTheDayFormat(FALSE, FALSE, FALSE), CString(u"%Y-%m-%d %H:%M:%S"));
  // The cache lives in the layout object handed over in SetUp, not in utils.
  EXPECT_EQ(layout.m_sCachedDayFormat, CString(u"%Y-%m-%d %H:%M:%S"));

  // Reading the period back from the connector itself proves that the first value, 250, reached
  // the server.
  utils.SetUpdateValuesForDVPlayer(250, 500);
  LONG period = 0;
  EXPECT_EQ(S_OK, Call(connector, sigconn::kUpdatePeriod, VTS_PI4, &period));
  EXPECT_EQ(250, period);
}

TEST_F(BaseSystemCommonUtilsTest, LevelsScriptsAndNamedValuesComeFromTheServers) {
  const COleVariant running = app.GetInstanceHandlerNamedValue(u"SYSINFO_SYS_RUNNING");
  EXPECT_EQ(running.vt, VT_BOOL);
  // VARIANT_TRUE is -1, so a comparison with 1 would fail here.
  EXPECT_EQ(running.boolVal, VARIANT_TRUE);
  EXPECT_EQ(app.GetInstanceHandlerNamedValue(u"SITE_NAME").ToString(), CString(u"Test site"));
  EXPECT_EQ(app.GetInstanceHandlerNamedValue(u"NO_SUCH_VALUE").vt, VT_EMPTY);

  BOOL granted = FALSE;
  EXPECT_EQ(1, app.CheckAuthorizationLevelAccess(u"TOOLS", 1, granted));
  EXPECT_TRUE(granted);
  // Both calls return 1, so the verdict is only in granted. It is still TRUE from level 1, so the
  // call must write FALSE for level 2.
  EXPECT_EQ(1, app.CheckAuthorizationLevelAccess(u"TOOLS", 2, granted));
  EXPECT_FALSE(granted);

  LONG status = -1;
  COleVariant value;
  EXPECT_EQ(S_OK, app.EvaluateScript(u"#return ACK_SOUND:PIU1 == 1", status, value));
  EXPECT_EQ(0, status);
  // Any nonzero value counts as true, whether the comparison comes back as 1 or -1.
  EXPECT_NE(0, value.ToLong());
}

TEST_F(BaseSystemCommonUtilsTest, NoSessionOrNoMemberLeavesTheAnswersAlone) {
  // Only the application's answer changes; the login made in SetUp is not undone.
  app.loggedIn = FALSE;
  int session = 7, inactivity = 7;
  // S_FALSE is a success code, so a FAILED check would not notice it; hence the exact comparison.
  EXPECT_EQ(S_FALSE, utils.GetLoginSessionInfo(session, inactivity));
  EXPECT_EQ(0, session);
  // A member the object does not have fails by name like any other call.
  EXPECT_EQ(DISP_E_UNKNOWNNAME, platform::com::TryInvokeByName(loginManager, u"NoSuchMember", DISPATCH_METHOD,
                                                               VT_EMPTY, nullptr, VTS_NONE));
  // InvokeByName turns the failure into an exception, where TryInvokeByName returns it as a result
  // code.
  EXPECT_THROW(platform::com::InvokeByName(companion, u"NoSuchMember", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE),
               COleDispatchException);
}

}  // namespace
