// The login: a whole login and what it leaves behind; the outcomes by the base system's detail code, the
// login manager's result and the application's state; the session already logged in; logins without a
// login call; the password change at login; the role rules.

#include "LoginFixture.h"

#include "app/InstanceHandOverDriver.h"
#include "controls/ActBarTool.h"
#include "platform/fs/FileApi.h"

#include <gmock/gmock.h>

namespace {

using logintest::LoginTest;
using testing::ElementsAre;
using testing::IsEmpty;

// The code is written as an unsigned literal because its top bit is set: in a signed 32-bit
// HRESULT it is negative, which is what makes FAILED() true for it. The explicit cast makes the
// change of sign deliberate.
constexpr HRESULT kLoginFailed = static_cast<HRESULT>(0x80040009u);
// Does the same cast for the codes in the tables below. They stand in braced initialisers, where
// an unsigned constant too large for the signed HRESULT would be rejected as a narrowing
// conversion.
constexpr HRESULT Hr(std::uint32_t code) { return static_cast<HRESULT>(code); }

// Compared as a whole with the message box of detail 8017, so each line break and each requirement
// line counts. The 8, 1 and 1 have to agree with the password policy the base system in the test
// reports.
const CString kPolicyText =
    u"Your password must be according to password policy defined by system manager. You must change your "
    u"password now according to following requirements.\n\nIf the user name is at least three characters long, "
    u"the password may not contain the entire user name. The check is not case sensitive.\n\n"
    u"Minimum password length is 8\nMinimum count of upper case letters is 1\n"
    u"Minimum count of numeric characters is 1\n";

// Reads one named session value from the login manager as a number. A VT_I4 is returned as it is
// and a VT_BSTR is parsed, which gives 0 for text that is not a number. A value of another type
// gives -99, so an unset value does not pass for a real 0.
LONG LoginManagerLong(IDispatch* loginManager, const char16_t* name) {
  COleVariant value;
  // FALSE turns automatic release off: the pointer stays the caller's, and the driver's destructor
  // must not give up a reference it never took.
  COleDispatchDriver driver(loginManager, FALSE);
  bstest::Call(driver, basesys::login::kSessionValue, VTS_BSTR VTS_PVARIANT, name, static_cast<VARIANT*>(&value));
  return value.vt == VT_I4 ? value.lVal : (value.vt == VT_BSTR ? CString(value.bstrVal).qstr().toLong() : -99);
}

TEST_F(LoginTest, ALoginRegistersTheWindowSwitchesToTheUsersLayoutAndTellsTheOtherInstances) {
  // The application is given in lower case on purpose, for the check of the stored name below. The
  // role is named because OPERATOR has two roles, OPERATOR and SHIFT; without it the role selector
  // would open in the middle of this test.
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"demo", u"OPERATOR"));

  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(handler->m_appName, CString(u"DEMO")) << "stored upper-cased";
  EXPECT_EQ(handler->m_appNumber, 1);
  EXPECT_FALSE(handler->m_loginInProgress);
  EXPECT_FALSE(frame->m_bLoginBusy);
  EXPECT_THAT(BoxTexts(), IsEmpty());

  CString user;
  EXPECT_EQ(S_OK, app->GetSessionUserName(user));
  EXPECT_EQ(user, CString(u"OPERATOR"));
  CString folder;
  EXPECT_EQ(S_OK, app->GetCurrentUserDir(folder));
  EXPECT_EQ(folder, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\"));
  EXPECT_EQ(S_OK, app->GetApplicationHomeDir(folder));
  EXPECT_EQ(folder, CString(u"C:\\kn\\apl\\DEMO\\"));

  // The login manager knows the window, instance and process; the list communication is connected.
  EXPECT_EQ(LoginManagerLong(app->m_loginManager, u"PROCESS_ID"), static_cast<LONG>(CCorvaneApp::GetProcessId()));
  EXPECT_EQ(LoginManagerLong(app->m_loginManager, u"INSTANCE_ID"), CCorvaneApp::GetInstanceId());
  EXPECT_EQ(LoginManagerLong(app->m_loginManager, u"WINDOW_HANDLE"),
            static_cast<LONG>(platform::HandleValue(frame->GetSafeHwnd())));
  // An automation boolean is 16 bits wide and is -1 when true, so the out variable is a short and
  // is tested for being non-zero, not for being equal to TRUE.
  short listConnected = 0;
  bstest::Call(COleDispatchDriver(app->m_listComm, FALSE), basesys::listcomm::kIsConnected, VTS_PBOOL,
               &listConnected);
  EXPECT_TRUE(listConnected);
  for (const BOOL parent : frame->m_listControlParenting) EXPECT_TRUE(parent) << "every control gets its parent again";

  // The bar runs on the user's own layout files, made from the default layout.
  EXPECT_EQ(frame->m_sLayoutFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\SDIActiveBar.tb2"));
  EXPECT_EQ(frame->m_sChangesFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\SDIActiveBar.chg"));
  EXPECT_EQ(frame->m_sMenuUsageFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\MenuUsage.mnu"));
  // The name alone proves little: GetFileAttributes gives INVALID_FILE_ATTRIBUTES for a path that
  // does not exist, so this shows that the login really put the layout file on the disk.
  EXPECT_NE(GetFileAttributes(frame->m_sLayoutFile), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kListCallback))
      << "the post-login actions start the list call-backs";

  // The login-once deposit waits at the instance handler, without the password: whoever takes it later (the
  // receiver of hand-overs, another process of the user) learns the session, never the password; the others
  // hear of the login.
  LONG deposited = 0;
  bstest::Call(COleDispatchDriver(app->m_instanceHandler, FALSE), basesys::instance::kLoginOnceState, VTS_PI4,
               &deposited);
  EXPECT_EQ(deposited, 1);
  CString texts[6];
  ASSERT_EQ(S_OK, CInstanceHandOverDriver(app->m_instanceHandler).GetSessionInfoWithRole(-1, texts));
  EXPECT_EQ(texts[0], CString(u"OPERATOR"));
  EXPECT_TRUE(texts[1].IsEmpty()) << "the password left for later takers";
  const auto messages = Broadcasts();
  // An ASSERT, because the lines after it index received[0]; with no message received they would
  // read past the end.
  ASSERT_THAT(messages, ElementsAre(CString(u"SkylUserLogsIn")));
  // The message carries the application's number in lParam, the same 1 as in m_appNumber above,
  // and the window that logged in in wParam, so a receiver can tell whose login it was.
  EXPECT_EQ(frame->received[0].lParam, 1);
  EXPECT_EQ(frame->received[0].wParam, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()));
}

TEST_F(LoginTest, ThePostLoginActionsReportTheWorkplaceToTheBaseSystem) {
  ASSERT_EQ(S_OK, Login());
  // The log holds each call as text, name first. Matching "RaiseEvent(ZOOM_CHANGED," with its
  // comma pins the complete event name, so a longer name with the same beginning does not count.
  // The order of the events and how often they are raised stay open.
  const QStringList raised = bstest::CallLog(COleDispatchDriver(app->m_loginManager, FALSE)).filter("RaiseEvent(");
  for (const char* event : {"BG_COLOR_CHANGED", "DISPLAY_CHANGED", "ZOOM_CHANGED", "WINDOW_CHANGED"}) {
    EXPECT_FALSE(raised.filter(QString("RaiseEvent(%1,").arg(event)).isEmpty()) << event;
  }
  // The base system's dialogs get the bar's font as its font object, beside its colour.
  COleDispatchDriver lists(app->m_listComm, FALSE);
  for (const char16_t* name : {u"APPWND_FONT", u"APPWND_FONT_COLOR"}) {
    COleVariant value;
    ASSERT_EQ(S_OK, bstest::Call(lists, basesys::listcomm::kNamedValue, VTS_BSTR VTS_PVARIANT, name,
                                 static_cast<VARIANT*>(&value)))
        << CString(name).qstr().toStdString();
    if (CString(name) == u"APPWND_FONT") {
      ASSERT_EQ(value.vt, VT_DISPATCH);
      EXPECT_NE(value.pdispVal, nullptr);
    } else {
      EXPECT_EQ(value.vt, VT_I4);
    }
  }
}

TEST_F(LoginTest, TheLayoutOptionPrefixesTheUsersLayoutFiles) {
  // Has to be set before the login, which is when the bar moves to the user's files. The option is
  // put directly in front of each file name, so the underscore belongs to the option: "Shift1_"
  // and "MenuUsage.mnu" give "Shift1_MenuUsage.mnu".
  app->m_cmdLine.m_layoutFile = u"Shift1_";
  ASSERT_EQ(S_OK, Login());
  EXPECT_EQ(frame->m_sLayoutFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Shift1_SDIActiveBar.tb2"));
  EXPECT_EQ(frame->m_sChangesFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Shift1_SDIActiveBar.chg"));
  EXPECT_EQ(frame->m_sMenuUsageFile, CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Shift1_MenuUsage.mnu"));
}

// One refused login: the detail code the base system hands out, the login mode (0 with a user
// name, 1 anonymous, 2 single sign-on) and the message boxes expected, in their order. Empty boxes
// mean that the refusal is silent.
struct DetailCase {
  const char* name;
  LONG detail;
  int mode;
  std::vector<CString> boxes;
};

// The rows share one handler and one frame, so each row after the first also shows that the
// failure before it left the handler ready for another login. The mode matters as well as the
// code: 8054 shows a message in mode 0 and none in mode 2, where the automatic login still has the
// anonymous login to try.
TEST_F(LoginTest, AFailedBaseSystemLoginShowsItsDetailCodesMessageAndLeavesTheProgramLoggedOut) {
  const DetailCase cases[] = {
      {"policy", 8017, 0, {kPolicyText}},
      {"disabled", 8051, 0, {u"User account disabled."}},
      {"locked", 8052, 0, {u"User account locked."}},
      {"disabled 2", 8053, 0, {u"User account disabled."}},
      {"no roles", 8054, 0, {u"Physical Access Point restriction:\nUser account has no roles."}},
      {"no roles, single sign-on", 8054, 2, {}},
      {"no roles 2", 8085, 0, {u"Physical Access Point restriction:\nUser account has no roles."}},
      {"no user management", 8055, 0, {u"No connection to centralized user management."}},
      {"single login session", 8056, 0, {u"User already logged in.\nSingle Login Session is in use."}},
      {"silent", 8059, 0, {}},
      {"exclusive", 8075, 0, {u"Login allowed from only one location.\nExclusive Access Rights enabled."}},
      {"other", 8010, 0, {u"Invalid user name or password."}},
      {"other, anonymous", 8010, 1, {u"Invalid user name or password."}},
  };
  testenv::ScriptedServer* comm = Script(app->m_communication);
  // Made before the logins so that a placement saved by mistake would have a file to land in; the
  // empty StoredPlacement below then speaks for nothing having been saved.
  MakeSettingsFile(kGlobalSettings);
  for (const DetailCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All three login calls get the refusal, so the row's mode alone decides which of them the
    // handler runs into.
    for (const char16_t* member : {u"UserLogin", u"AnonymousLogin", u"SingleSignOnLogin"}) {
      const bool byNumber = CString(member) != CString(u"UserLogin");
      // The detail code goes back through the last argument, whose position differs. UserLogin
      // takes user, password, application and detail, so it is index 3; the other two take an
      // application number and the detail, so it is index 1. The row is captured by value, which
      // keeps the answer valid however long the script holds it.
      comm->Answer(member, [c, byNumber](CDispArgs& a) {
        a.SetLong(byNumber ? 1 : 3, c.detail);
        return kLoginFailed;
      });
    }
    platform::ui::ClearShownMessageBoxes();
    frame->ClearStandInCalls();
    // The caller gets a plain E_FAIL, not the 0x80040009 the base system returned: the detail code
    // has already been turned into the message, and the result says no more than that the login
    // failed.
    EXPECT_EQ(E_FAIL, Login(u"OPERATOR", u"Op-pass1", u"DEMO", u"", c.mode));
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_FALSE(app->IsUserLoggedIn());
    EXPECT_FALSE(handler->m_loginInProgress);
    EXPECT_TRUE(handler->m_password.IsEmpty());
    // The login-failure form of the logout ran: objects made again, nothing saved, the bar left alone.
    EXPECT_NE(app->m_loginManager, nullptr) << "the objects are made again";
    EXPECT_TRUE(StoredPlacement(kGlobalSettings).IsEmpty());
    EXPECT_EQ(frame->m_sLayoutFile.Find(u"\\OPERATOR\\"), -1) << "the bar stays on the logged-out files";
  }
  EXPECT_THAT(Broadcasts(), IsEmpty()) << "a failed login tells no other instance";
}

// One failing call of the login manager: the member that fails, the result it gives, the result
// Login() must then return, and the boxes. Where result and expected differ, the failure is
// reported to the user but does not stop the login.
struct ResultCase {
  const char* name;
  const char16_t* member;
  HRESULT result;
  HRESULT expected;
  std::vector<CString> boxes;
};

// Login() passes the failing code on unchanged except for 0x80040013 and 0x80040015 from the Login
// member. Those two show a message and the login still ends in S_OK. A failed Connect shows two
// boxes, its own message first and the general connection message after it.
TEST_F(LoginTest, TheLoginManagersResultsDecideWhetherTheLoginGoesOn) {
  const ResultCase cases[] = {
      {"tool services", u"Login", Hr(0x80040012u), Hr(0x80040012u),
       {u"Tool Services could not establish connection to TORMAN base system."}},
      {"language missing", u"Login", Hr(0x80040013u), S_OK,
       {u"Language defined for the user could not be found in the system."}},
      {"silent", u"Login", Hr(0x80040014u), Hr(0x80040014u), {}},
      {"workplace manager", u"Login", Hr(0x80040015u), S_OK,
       {u"Workplace Manager creation failed.\nOpening Visual KEPL dialogs will not work."}},
      {"login failed", u"Login", kLoginFailed, kLoginFailed, {u"Login failed."}},
      {"other", u"Login", E_ACCESSDENIED, E_ACCESSDENIED,
       {u"TORMAN Manager could not establish connection to TORMAN base system."}},
      {"application number", u"ApplicationNumber", Hr(0x80040002u), Hr(0x80040002u), {u"User not logged in."}},
      {"set session value", u"SetSessionValue", E_FAIL, E_FAIL,
       {u"TORMAN Manager could not establish connection to TORMAN base system."}},
      {"connect", u"Connect", Hr(0x80040006u), Hr(0x80040006u),
       {u"Connection to TORMAN OPC Server failed error code.",
        u"TORMAN Manager could not establish connection to TORMAN base system."}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is fetched anew for each row, because the logout that ends the row before
    // replaces the login manager. An object kept from outside the loop would be the old one, and
    // the failure would never reach the login under test.
    Script(app->m_loginManager)->FailAfter(c.member, c.result);
    platform::ui::ClearShownMessageBoxes();
    EXPECT_EQ(c.expected, Login());
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(app->IsUserLoggedIn(), c.expected == S_OK);
    EXPECT_EQ(BaseSessionLoggedIn(), c.expected == S_OK) << "a failed login logs the base system out again";
    EXPECT_FALSE(handler->m_loginInProgress);
    // The two rows that go on end with a user logged in. The plain logout brings the handler back
    // to the logged-out state the next row starts from.
    if (app->IsUserLoggedIn()) handler->LogoutCleaning(FALSE, FALSE, FALSE);
  }
}

// One answer to the question for the application's state and the message it must lead to.
struct StateCase {
  const char* name;
  const char16_t* state;  // null: the query fails
  std::vector<CString> boxes;
};

// Each row has to stop before any user name or password is sent. WARM and COLD are recognised as
// not running; an unknown text, a different case or a failed query falls to the general "please
// try again" message.
TEST_F(LoginTest, OnlyARunningApplicationCanBeLoggedInto) {
  const StateCase cases[] = {
      {"warm", u"WARM", {u"Application not running."}},
      {"cold", u"COLD", {u"Application not running."}},
      {"lower case is another state", u"hot", {u"Could not login, please try again."}},
      {"unknown", u"UNDEFINED", {u"Could not login, please try again."}},
      {"query fails", nullptr, {u"Could not login, please try again."}},
  };
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The state goes back through argument 1. For the row without a state the query fails and the
    // argument is left untouched, so the handler must go by the result and not by the text.
    comm->Answer(u"ApplicationState", [c](CDispArgs& a) {
      if (!c.state) return E_FAIL;
      a.SetString(1, c.state);
      return S_OK;
    });
    // Emptied for each row, so that the check for UserLogin below speaks of this row's login
    // alone.
    comm->calls.clear();
    platform::ui::ClearShownMessageBoxes();
    EXPECT_EQ(E_FAIL, Login());
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_THAT(comm->calls, testing::Not(testing::Contains(CString(u"UserLogin"))));
    EXPECT_FALSE(handler->m_loginInProgress);
  }
  // The installation's standby application is WARM.
  comm->Clear(u"ApplicationState");
  platform::ui::ClearShownMessageBoxes();
  // With the scripted answer cleared, the state comes from the base system's own data for STANDBY,
  // so the refusal is also shown without a script.
  EXPECT_EQ(E_FAIL, Login(u"OPERATOR", u"Op-pass1", u"STANDBY"));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Application not running.")));
}

TEST_F(LoginTest, ASessionAlreadyLoggedInAtTheBaseSystemIsTakenWithoutLoggingInAgain) {
  LONG detail = 0;
  // Logs in at the base system directly, past the handler. The base system then has a session
  // while the handler's own fields still say that nobody is logged in.
  ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kUserLogin,
                               VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  // Taken after the direct call above, so that calls holds what the handler does. Recorded
  // earlier, the test's own UserLogin would be found by the check below.
  testenv::ScriptedServer* comm = Script(app->m_communication);
  int connected = -1;
  // S_OK here does not mean that the handler carried out a login: it found the session and
  // returned, and m_appNumber keeps its logged-out value of -1.
  EXPECT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Op-pass1", u"", &connected, FALSE, TRUE, FALSE, 0));
  EXPECT_FALSE(handler->m_loginInProgress);
  EXPECT_THAT(comm->calls, testing::Not(testing::Contains(CString(u"UserLogin"))));
  EXPECT_EQ(handler->m_appNumber, -1) << "nothing was done";
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(LoginTest, ALoginWithoutABaseSystemLoginCallNeedsASessionTheBaseSystemReportsLoggedIn) {
  // Anonymous login with an application the base system does not number: no login call is made.
  testenv::ScriptedServer* comm = Script(app->m_communication);
  // Number 0 stands for an application the base system does not know. The anonymous login is made
  // by number, so there is nothing to call it with, and the user gets the same message as for a
  // wrong password.
  comm->Answer(u"ApplicationNumber", [](CDispArgs& a) {
    a.SetLong(1, 0);
    return S_OK;
  });
  EXPECT_EQ(E_FAIL, Login(u"", u"", u"DEMO", u"", CLoginHandler::kAnonymousLogin));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Invalid user name or password.")));
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_THAT(comm->calls, testing::Not(testing::Contains(CString(u"AnonymousLogin"))));

  // The login-once start skips the connection check; a session the base system has logged in goes on.
  LONG detail = 0;
  // The session is opened directly with application number 1. The scripted ApplicationNumber still
  // answers 0, so the handler cannot make the login call itself this time either; what lets it go
  // on is that the base system reports a session.
  ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kAnonymousLogin,
                               VTS_I4 VTS_PI4, 1L, &detail));
  platform::ui::ClearShownMessageBoxes();
  EXPECT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"", u"", u"", nullptr, TRUE, FALSE, TRUE,
                                         CLoginHandler::kAnonymousLogin));
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_TRUE(handler->IsAnonymousSession());
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(LoginTest, TheAutomaticLoginTriesSingleSignOnThenAnonymousLogin) {
  testenv::ScriptedServer* comm = Script(app->m_communication);
  comm->Answer(u"SingleSignOnEnabled", [](CDispArgs& a) {
    a.SetBool(0, true);
    return S_OK;
  });
  // The user has no roles for single sign-on: no message, the anonymous login takes over.
  comm->Answer(u"SingleSignOnLogin", [](CDispArgs& a) {
    a.SetLong(1, 8054);
    return kLoginFailed;
  });
  // The result is a flag and not an HRESULT: 1 when one of the automatic logins succeeded, 0 when
  // none did. Read as an HRESULT, the 0 of a failure would look like S_OK.
  EXPECT_EQ(1, handler->DoAutomaticLogin(FALSE));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_TRUE(handler->IsAnonymousSession());
  EXPECT_EQ(handler->m_appName, CString(u"DEMO")) << "the base system's default application";
  EXPECT_TRUE(handler->m_loginInProgress) << "the caller picks the role and runs the post-login actions";
  // Ends the login that DoAutomaticLogin left in progress, so that the logout after it starts from
  // a completed session.
  ASSERT_EQ(S_OK, handler->MakePostLoginActions(TRUE, CString()));
  handler->LogoutCleaning(FALSE, FALSE, FALSE);

  comm->calls.clear();
  // TRUE leaves single sign-on out. It is still scripted as enabled, so its absence from the calls
  // comes from the argument and not from the base system's setting.
  EXPECT_EQ(1, handler->DoAutomaticLogin(TRUE));
  EXPECT_THAT(comm->calls, testing::Not(testing::Contains(CString(u"SingleSignOnLogin"))));
  ASSERT_EQ(S_OK, handler->MakePostLoginActions(TRUE, CString()));
  handler->LogoutCleaning(FALSE, FALSE, FALSE);

  comm->Answer(u"AnonymousLoginEnabled", [](CDispArgs& a) {
    a.SetBool(0, false);
    return S_OK;
  });
  comm->calls.clear();
  // Single sign-on is left out by the argument and anonymous login is switched off at the base
  // system, so no way in remains: the result is 0 and no login call is made.
  EXPECT_EQ(0, handler->DoAutomaticLogin(TRUE));
  EXPECT_THAT(comm->calls, testing::Not(testing::Contains(CString(u"AnonymousLogin"))));
}

TEST_F(LoginTest, WithoutTheRoleAndPostLoginStepTheLoginStaysInProgressForTheCaller) {
  MakeSettingsFile(kGlobalSettings);
  int connected = 0;
  // The user already counts as logged in when this returns, but the handler's and the frame's busy
  // flags stay set. A caller using this form must go on to MakePostLoginActions, which clears both
  // and moves the bar to the user's files.
  ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"", u"", u"", &connected, FALSE, TRUE, FALSE,
                                         CLoginHandler::kAnonymousLogin));
  EXPECT_TRUE(app->IsUserLoggedIn());
  EXPECT_TRUE(handler->m_loginInProgress);
  EXPECT_TRUE(frame->m_bLoginBusy);
  // The placement was saved while the user did not count as logged in yet: as the logged-out placement.
  EXPECT_EQ(StoredPlacement(kGlobalSettings), FramePlacement());
  EXPECT_EQ(frame->m_sLayoutFile.Find(u"\\OPERATOR\\"), -1) << "the bar waits for the post-login actions";
  ASSERT_EQ(S_OK, handler->MakePostLoginActions(TRUE, CString()));
  EXPECT_FALSE(handler->m_loginInProgress);
  EXPECT_FALSE(frame->m_bLoginBusy);
}

TEST_F(LoginTest, APasswordTheBaseSystemWantsChangedIsReplacedAtLoginOrTheLoginIsAbandoned) {
  // Reset by the administrator (detail 8046): the message, then the dialog with the typed password.
  newPasswords = {u"Fresh-pass7"};
  ASSERT_EQ(S_OK, Login(u"RESETUSER", u"Old-pass1"));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Password has been reset and needs to be changed.")));
  // The number of requests is asserted before the first one is read, since an empty list must not
  // be indexed.
  ASSERT_EQ(passwordRequests.size(), 1u);
  EXPECT_EQ(passwordRequests[0].mode, CString(u"RESET"));
  EXPECT_EQ(passwordRequests[0].userName, CString(u"RESETUSER"));
  EXPECT_EQ(passwordRequests[0].oldPassword, CString(u"Old-pass1"));
  EXPECT_EQ(handler->m_password, CString(u"Fresh-pass7")) << "the login holds the new password";
  handler->LogoutCleaning(FALSE, FALSE, FALSE);

  // Expired (8047) and the user cancels: the login is abandoned and the base system logged out again.
  platform::ui::ClearShownMessageBoxes();
  passwordRequests.clear();
  // newPasswords is not filled again after the first login, so this request goes without a new
  // password and counts as cancelled. Unlike the reset, the expiry shows no message box before the
  // dialog.
  EXPECT_EQ(E_FAIL, Login(u"EXPIREDUSER", u"Old-pass1"));
  ASSERT_EQ(passwordRequests.size(), 1u);
  EXPECT_EQ(passwordRequests[0].mode, CString(u"POLICY_REQ"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_FALSE(app->IsUserLoggedIn());
  // The base system had already accepted the old password, so giving up in the handler alone would
  // leave a session open there.
  EXPECT_FALSE(BaseSessionLoggedIn());
  EXPECT_FALSE(handler->m_loginInProgress);
}

// One login with a requested role: what the selector answers if it opens, whether it must open,
// the role it starts on and the role the session ends up with.
struct RoleCase {
  const char* name;
  const char16_t* user;
  const char16_t* password;
  const char16_t* role;
  const char16_t* chosen;  // the selector's answer
  bool selector;
  const char16_t* preselected;
  const char16_t* sessionRole;
};

// A user with one role gets it whatever was requested: ENGINEER asks for OPERATOR and is logged in
// as ENGINEER. With two roles a valid request is taken without asking, in any case of letters, as
// "shift" shows. An unknown request such as PILOT opens the selector on OPERATOR, and an empty
// answer keeps that preselected role.
TEST_F(LoginTest, TheRoleSelectorOpensOnlyForAChoiceTheCallerDidNotMake) {
  const RoleCase cases[] = {
      {"one role, another requested", u"ENGINEER", u"Eng-pass2", u"OPERATOR", u"", false, u"", u"ENGINEER"},
      {"two roles, none requested", u"OPERATOR", u"Op-pass1", u"", u"SHIFT", true, u"OPERATOR", u"SHIFT"},
      {"two roles, one of them requested", u"OPERATOR", u"Op-pass1", u"shift", u"", false, u"", u"SHIFT"},
      {"two roles, an unknown one requested", u"OPERATOR", u"Op-pass1", u"PILOT", u"", true, u"OPERATOR",
       u"OPERATOR"},
  };
  for (const RoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    selectorShown = 0;
    chosenRole = c.chosen;
    ASSERT_EQ(S_OK, Login(c.user, c.password, u"DEMO", c.role));
    EXPECT_EQ(selectorShown, c.selector ? 1 : 0);
    if (c.selector) {
      EXPECT_EQ(selectorPreselected, CString(c.preselected));
      EXPECT_THAT(selectorRoles, ElementsAre(CString(u"OPERATOR"), CString(u"SHIFT")));
    }
    CString role;
    EXPECT_EQ(S_OK, handler->GetSessionRole(role));
    // Compared without regard to case because one row asks for "shift"; the session may hold the
    // role in the caller's spelling or in the base system's.
    EXPECT_EQ(role.CompareNoCase(c.sessionRole), 0) << role.qstr().toStdString();
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
  }
}

TEST_F(LoginTest, ALostConnectionLogsTheHandlerOutAndMakesTheObjectsAgain) {
  ASSERT_EQ(S_OK, Login());
  IDispatch* oldLoginManager = app->m_loginManager;
  // The extra reference keeps the old login manager alive through the check. Were it freed, the
  // new one could be created at the same address, and the comparison of the pointers below would
  // fail by chance.
  oldLoginManager->AddRef();
  handler->m_connectionCheckPolls = 3;
  ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kSimulateConnected,
                               VTS_BOOL, FALSE));
  int connected = -1;
  int loggedIn = -1;
  // The last argument is FALSE, so the lost connection is reported in a message box. connected
  // starts at -1, so the 0 checked next must have been written by the call.
  EXPECT_EQ(0, handler->CheckConnectionExists(&connected, &loggedIn, FALSE));
  EXPECT_EQ(connected, 0);
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_TRUE(handler->m_appName.IsEmpty());
  EXPECT_TRUE(handler->m_password.IsEmpty());
  EXPECT_NE(app->m_loginManager, oldLoginManager) << "a new login manager";
  oldLoginManager->Release();
  // The menus are logged out: the login tool takes the logged-out caption.
  EXPECT_EQ(CActBarTool(frame->GetToolById(32771, frame->GetActBarPtr())).GetCaptionProperty(), CString(u"Login..."));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"A connection to TORMAN base system could not be established.")));

  platform::ui::ClearShownMessageBoxes();
  // The connection is still down. The boxes were cleared just before, so the single message found
  // at the end is this login's, and the silent check after it added none.
  EXPECT_EQ(E_FAIL, Login()) << "the login stops at the connection check";
  EXPECT_EQ(0, handler->CheckConnectionExists(&connected, &loggedIn, TRUE));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"A connection to TORMAN base system could not be established.")))
      << "the silent check shows nothing";
}

}  // namespace
