// The logout: the order of its steps in the plain, login-failure and exiting forms and while nobody is
// logged in, what it tells the other instances, the relogin modes, windows of other programs owned by the
// frame, a failing instance handler, the automatic logout's messages and the frame's windows that end with the
// session.

#include "LoginFixture.h"

#include "app/BBPropertySheet.h"
#include "frame/SelectWindow.h"
#include "login/MenuLoginDlg.h"
#include "view/SearchProcessGraphics.h"
#include "platform/ipc/Ipc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

using logintest::LoginTest;
using testing::ElementsAre;
using testing::IsEmpty;

// The outside calls that mark a step of the logout (the others are queries).
const char16_t* const kMarkedCalls[] = {u"comm.Logout",       u"login.Disconnect",      u"list.Disconnect",
                                        u"signal.Stop",       u"instance.RemoveInstance", u"instance.SetValue",
                                        u"instance.SessionUser", u"instance.SetSessionUser"};

class LogoutTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    // The instance handler's records outlive a test: start without a remembered session user.
    bstest::Call(COleDispatchDriver(app->m_instanceHandler, FALSE), basesys::instance::kSetSessionUser,
                 VTS_BSTR VTS_BSTR, u"", u"");
  }

  // Records the marked calls the outside objects receive, in their order: what the base system sees of the
  // logout.
  void RecordOutsideCalls() {
    const std::pair<IDispatch**, const char16_t*> servers[] = {
        {&app->m_communication, u"comm"},  {&app->m_loginManager, u"login"}, {&app->m_listComm, u"list"},
        {&app->m_signalConnector, u"signal"}, {&app->m_instanceHandler, u"instance"}};
    for (const auto& server : servers) {
      testenv::ScriptedServer* scripted = Script(*server.first);
      const CString prefix = server.second;
      scripted->onCall = [this, prefix](const CString& member) {
        const CString call = prefix + u"." + member;
        for (const char16_t* marked : kMarkedCalls) {
          if (call == CString(marked)) serverCalls.push_back(call);
        }
      };
      if (prefix == CString(u"instance")) instanceHandler = scripted;
    }
    serverCalls.clear();
  }
  std::vector<CString> Steps() const { return serverCalls; }

  testenv::ScriptedServer* instanceHandler = nullptr;
  std::vector<CString> serverCalls;
};

std::vector<CString> Texts(std::initializer_list<const char16_t*> texts) {
  return std::vector<CString>(texts.begin(), texts.end());
}

// The default bar layout the logged-out frame runs on.
constexpr const char16_t* kLoggedOutLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\default_SDIActiveBar.tb2";

TEST_F(LogoutTest, APlainLogoutSavesUnderTheMutexDisconnectsRebuildsTheBarAndTellsTheOthers) {
  handler->m_externalLogin = TRUE;  // logged in on behalf of another program
  MakeSettingsFile(kUserSettings);
  ASSERT_EQ(S_OK, Login());
  EXPECT_TRUE(app->IsSessionWithoutStartupSettings());
  Broadcasts();
  frame->received.clear();
  frame->m_iAppValidAnswer = 1;
  frame->m_iAppConfiguredAnswer = 1;
  frame->m_iAlarmAckPermission = 1;
  const CString placement = FramePlacement();
  ASSERT_TRUE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kListCallback)) << "the login's";
  RecordOutsideCalls();
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  // The user's worker channels are quiet; the update blocking was lifted again after the bar's rebuild.
  for (int channel : {CMessageWorkers::kBlinkingTool, CMessageWorkers::kListCallback,
                      CMessageWorkers::kAlarmIndicators, CMessageWorkers::kSessionTimeout}) {
    EXPECT_FALSE(frame->GetMessageWorkers().IsChannelEnabled(channel)) << channel;
  }
  EXPECT_FALSE(frame->m_bClockBlocked || frame->m_bToolsBlocked || frame->m_bEnablingBlocked);

  // The instance leaves the handler's list before the servers are let go; the base session ends last, then the
  // handler forgets the session user.
  EXPECT_EQ(Steps(), Texts({u"instance.RemoveInstance", u"signal.Stop", u"login.Disconnect", u"list.Disconnect",
                            u"comm.Logout", u"instance.SetValue", u"instance.SetValue", u"instance.SessionUser",
                            u"instance.SetSessionUser"}));
  EXPECT_THAT(Broadcasts(), ElementsAre(CString(u"CorvaneLogout"), CString(u"SkylAppWindowLogoutOnce"),
                                        CString(u"SkylUserLogsOut")));
  EXPECT_EQ(frame->received[2].lParam, 1) << "the application the user left";

  // Logged out, with the password gone and a fresh login manager.
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(handler->m_appNumber, -1);
  EXPECT_TRUE(handler->m_appName.IsEmpty());
  EXPECT_TRUE(handler->m_password.IsEmpty());
  EXPECT_FALSE(handler->m_logoutInProgress);
  EXPECT_FALSE(handler->m_externalLogin);
  EXPECT_FALSE(app->IsSessionWithoutStartupSettings());
  EXPECT_FALSE(BaseSessionLoggedIn());
  EXPECT_NE(app->m_loginManager, nullptr);
  // Logged out, the bar runs on the configuration folder's default layout files again.
  EXPECT_EQ(frame->m_sLayoutFile, CString(kLoggedOutLayout));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The user's window placement is kept for the next login; the answers cached for the user are forgotten.
  EXPECT_EQ(StoredPlacement(kUserSettings), placement);
  EXPECT_EQ(frame->m_iAppValidAnswer, -1001);
  EXPECT_EQ(frame->m_iAppConfiguredAnswer, -1001);
  EXPECT_EQ(frame->m_iAlarmAckPermission, -1);
}

TEST_F(LogoutTest, TheProgramsOwnExitLogsTheUserOutBeforeItEnds) {
  // The close the user confirmed (and the automatic logout's close) end through the frame's exit.
  MakeSettingsFile(kUserSettings);
  ASSERT_EQ(S_OK, Login());
  Broadcasts();
  frame->received.clear();
  const CString placement = FramePlacement();
  frame->MakeApplicationWindowExit(FALSE, TRUE);
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_FALSE(BaseSessionLoggedIn());
  EXPECT_EQ(StoredPlacement(kUserSettings), placement) << "the user's placement is saved";
  EXPECT_THAT(Broadcasts(), testing::Contains(CString(u"SkylUserLogsOut")));
  EXPECT_EQ(app->m_loginManager, nullptr) << "released for good";
  ASSERT_TRUE(CMessageQueue::ForCurrentThread()->IsQuitPosted());
  EXPECT_EQ(platform::ui::RunMessageLoop(), CMainFrame::kExitCode);
}

TEST_F(LogoutTest, TheLoginFailureFormSavesNothingButDisconnectsAndMakesTheObjectsAgain) {
  RecordOutsideCalls();
  Script(app->m_communication)->Answer(u"UserLogin", [](CDispArgs& a) {
    a.SetLong(3, 8052);
    return static_cast<HRESULT>(0x80040009u);
  });
  frame->ClearStandInCalls();
  ASSERT_EQ(E_FAIL, Login());
  // Nothing was saved or disconnected that the failed login never had: the value sources stop and the base
  // session ends.
  EXPECT_EQ(Steps(), Texts({u"signal.Stop", u"comm.Logout"}));
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_FALSE(BaseSessionLoggedIn());
  EXPECT_NE(app->m_loginManager, nullptr) << "made again for the next login";
  EXPECT_NE(app->m_signalConnector, nullptr) << "made again for the next login";
  EXPECT_THAT(Broadcasts(), IsEmpty());
}

TEST_F(LogoutTest, TheExitingFormReleasesTheObjectsForGoodAndAsksTheOthersToCloseOnce) {
  ASSERT_EQ(S_OK, Login());
  Broadcasts();
  frame->received.clear();
  RecordOutsideCalls();
  handler->LogoutCleaning(TRUE, FALSE, FALSE);
  EXPECT_TRUE(frame->m_bClockBlocked && frame->m_bToolsBlocked && frame->m_bEnablingBlocked) << "for good";
  EXPECT_EQ(Steps(), Texts({u"instance.RemoveInstance", u"signal.Stop", u"login.Disconnect", u"list.Disconnect",
                            u"signal.Stop", u"comm.Logout", u"instance.SetValue", u"instance.SetValue",
                            u"instance.SessionUser", u"instance.SetSessionUser"}));
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(app->m_loginManager, nullptr);
  EXPECT_EQ(app->m_signalConnector, nullptr);
  EXPECT_THAT(Broadcasts(), ElementsAre(CString(u"CorvaneLogout"), CString(u"SkylAppWindowCloseOnce"),
                                        CString(u"SkylUserLogsOut")));
}

TEST_F(LogoutTest, ALogoutWhileNobodyIsLoggedInStillMakesTheObjectsAgainAndRebuildsTheBar) {
  RecordOutsideCalls();
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_EQ(Steps(), Texts({u"signal.Stop", u"comm.Logout", u"instance.SetValue", u"instance.SetValue",
                            u"instance.SessionUser", u"instance.SetSessionUser"}));
  EXPECT_EQ(frame->m_sLayoutFile, CString(kLoggedOutLayout)) << "the logged-out bar runs on the default layout";
  EXPECT_NE(app->m_loginManager, nullptr);
  EXPECT_THAT(Broadcasts(), ElementsAre(CString(u"SkylAppWindowLogoutOnce")));
}

TEST_F(LogoutTest, AFailingInstanceHandlerIsTracedAndTheLogoutGoesOn) {
  ASSERT_EQ(S_OK, Login());
  Broadcasts();
  frame->received.clear();
  RecordOutsideCalls();
  instanceHandler->Fail(u"RemoveInstance", E_FAIL);
  instanceHandler->Fail(u"SetValue", static_cast<HRESULT>(0x800706BAu));
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  const std::vector<CString> steps = Steps();
  EXPECT_EQ(std::count(steps.begin(), steps.end(), CString(u"instance.SetValue")), 1) << "stops at the failure";
  EXPECT_EQ(steps.back(), CString(u"instance.SetValue"));
  EXPECT_THAT(Broadcasts(), ElementsAre(CString(u"CorvaneLogout"), CString(u"SkylAppWindowLogoutOnce"),
                                        CString(u"SkylUserLogsOut")));
  EXPECT_FALSE(handler->m_logoutInProgress);
  EXPECT_FALSE(app->IsUserLoggedIn());
}

struct ReloginCase {
  const char* name;
  int mode;  // of the login
  bool anonymousEnabled;
  int lastLogoutMode;
};

TEST_F(LogoutTest, TheLastLogoutModeTellsWhetherAnAnonymousSessionOrANamedUserLeft) {
  const ReloginCase cases[] = {
      {"named user, anonymous login enabled", CLoginHandler::kUserLogin, true, 2},
      {"anonymous session, anonymous login enabled", CLoginHandler::kAnonymousLogin, true, 1},
      {"named user, anonymous login disabled", CLoginHandler::kUserLogin, false, 0},
  };
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const ReloginCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.anonymousEnabled) comm->Answer(u"AnonymousLoginEnabled", [](CDispArgs& a) {
      a.SetBool(0, false);
      return S_OK;
    });
    ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", u"OPERATOR", c.mode));
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    EXPECT_EQ(handler->m_lastLogoutMode, c.lastLogoutMode);
    EXPECT_EQ(handler->WasUserLogoutWithAnonymousLogin(), c.lastLogoutMode == 2);
    EXPECT_EQ(handler->WasAnonymousSessionLogout(), c.lastLogoutMode == 1);
    EXPECT_EQ(handler->m_reloginMode, 0);
  }
}

// A window of this process that records the registered messages it gets.
class OwnedWindow : public CDialog {
 public:
  explicit OwnedWindow(CWnd* owner, const char16_t* title) : CDialog(288, owner) {
    Create(288, owner);
    SetWindowText(title);
    ShowWindow(SW_SHOW);
  }
  ~OwnedWindow() override {
    if (GetSafeHwnd()) DestroyWindow();
  }
  std::vector<UINT> registered;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 0xC000) registered.push_back(message);
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

TEST_F(LogoutTest, ProgramWindowsOwnedByTheFrameAreAskedToCloseOnlyWhenTheyCarryTheProductName) {
  ASSERT_EQ(S_OK, Login());
  OwnedWindow tool(frame.get(), u"Skylet Trend Tool");
  OwnedWindow notes(frame.get(), u"Notes");
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  platform::ui::PumpMessages();
  const UINT close = RegisterWindowMessage(u"CloseWindowWhenExited");
  EXPECT_THAT(tool.registered, testing::Contains(close));
  EXPECT_THAT(notes.registered, testing::Not(testing::Contains(close)));
  EXPECT_TRUE(notes.IsWindowVisible()) << "the session's logout leaves the user's own windows open";
}

// What acts for the user goes with the session, the plain logout's and the automatic one's alike: Find and the
// busbar colouring sheet (its unapplied change dropped); the Select Window dialog, which serves whoever is at
// the window, stays.
TEST_F(LogoutTest, ALogoutEndsTheWindowsThatActForTheUserAndKeepsTheOthers) {
  const std::pair<const char*, std::function<void()>> logouts[] = {
      {"the Logout", [this] { handler->LogoutCleaning(FALSE, FALSE, FALSE); }},
      {"the automatic logout", [this] { EXPECT_EQ(S_OK, handler->DoAutoLogout(TRUE)); }}};
  // Without an anonymous session to resume, nobody is logged in after either.
  testenv::ScriptedServer* comm = Script(app->m_communication);
  comm->Answer(u"AnonymousLoginEnabled", [](CDispArgs& a) {
    a.SetBool(0, FALSE);
    return S_OK;
  });
  CBusbarColoringSettings& busbar = app->m_busbarColoringSettings;
  for (const auto& [name, logOut] : logouts) {
    ASSERT_EQ(S_OK, Login());
    frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    frame->SendMessage(CMainFrame::kSelectWindowOpenMsg);
    busbar.ShowPropertySheet(frame.get());
    CBBPropertySheet* sheet = busbar.GetPropertySheet();
    ASSERT_TRUE(sheet && sheet->IsWindowVisible());
    const CBusbarColoringSettings::Values opened = busbar.GetValues();
    // Factory Defaults, not applied.
    sheet->GetModesPage().SendMessage(WM_COMMAND, MAKEWPARAM(CBBModesPage::kFactoryDefaults, BN_CLICKED), 0);
    ASSERT_NE(busbar.GetValues(), opened);
    ASSERT_TRUE(frame->GetFindDialog().IsWindowVisible());

    logOut();
    EXPECT_FALSE(app->IsUserLoggedIn()) << name;
    EXPECT_EQ(frame->GetFindDialog().GetSafeHwnd(), nullptr) << name;
    EXPECT_FALSE(sheet->IsWindowVisible()) << name;
    EXPECT_EQ(busbar.GetValues(), opened) << name;
    EXPECT_TRUE(frame->GetSelectWindowDialog().IsWindowVisible()) << name;
    frame->GetSelectWindowDialog().ShowWindow(SW_HIDE);
    platform::ui::ClearShownMessageBoxes();
  }
}

TEST_F(LogoutTest, TheAutomaticLogoutLogsOutShowsTheLoginDialogAndSaysWhy) {
  // Without an automatic login to fall back on, the user sees the login dialog and why it is shown.
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const char16_t* member : {u"AnonymousLoginEnabled", u"SingleSignOnEnabled"}) {
    comm->Answer(member, [](CDispArgs& a) {
      a.SetBool(0, FALSE);
      return S_OK;
    });
  }
  const std::pair<BOOL, const char16_t*> cases[] = {
      {TRUE, u"Your maximum logging time has elapsed according to session timeout, you are now logged out."},
      {FALSE, u"Your maximum logging time has elapsed according to session inactivity timeout, you are now "
              u"logged out."}};
  for (const auto& c : cases) {
    ASSERT_EQ(S_OK, Login());
    platform::ui::ClearShownMessageBoxes();
    frame->ClearStandInCalls();
    EXPECT_EQ(S_OK, handler->DoAutoLogout(c.first));
    EXPECT_FALSE(app->IsUserLoggedIn());
    EXPECT_THAT(Broadcasts(), testing::Contains(CString(u"CorvaneLogout"))) << "the logged-out reset is announced";
    EXPECT_TRUE(frame->GetLoginDialog().IsWindowVisible());
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(c.second)));
  }
  // Nobody logged in: nothing happens.
  frame->GetLoginDialog().ShowWindow(SW_HIDE);
  frame->ClearStandInCalls();
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(S_OK, handler->DoAutoLogout(TRUE));
  EXPECT_THAT(frame->StandInCalls(), IsEmpty());
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_FALSE(frame->GetLoginDialog().IsWindowVisible());
}

TEST_F(LogoutTest, TheAutomaticLogoutOfANamedUserResumesTheAnonymousSessionQuietly) {
  ASSERT_EQ(S_OK, Login());
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(S_OK, handler->DoAutoLogout(TRUE));
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_TRUE(handler->IsAnonymousSession());
  EXPECT_FALSE(frame->GetLoginDialog().IsWindowVisible());
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
