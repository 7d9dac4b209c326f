// A display handed to the receiver of the distribution-management product's hand-overs, on the receiver's
// real frame with the simulated base system: a later start delivers its display (and the login it was
// given) to the receiver, whose frame follows the login, then shows the display (with its zoom rectangle)
// or the list. A hand-over never ends the receiver's session: a login without its password (another
// window's last deposit) is offered in the login dialog, whose confirmed login shows the display handed with
// it, and a session is replaced only by a login that holds.

#include "StartupFixture.h"

#include "ChildRoles.h"
#include "app/InstanceHandOverDriver.h"
#include "platform/ipc/Ipc.h"
#include "login/MenuLoginDlg.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "ScriptedServer.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

using frametest::StartupTest;
using testing::Contains;

namespace {

constexpr const char16_t* kBay1 = u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v";
constexpr const char16_t* kStation = u"C:\\kn\\apl\\DEMO\\PICT\\station.v";
constexpr const char16_t* kSettingsTemplate = u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini";
constexpr int kBoundMs = 15000;

// Child: a later -lumen start, given a login (user, password, application, or three empty texts) and its
// display: it hands both to the receiver. Ends with 0 when the receiver took them.
TESTENV_CHILD_ROLE(lumenStart) {
  if (argc < 4) return 2;
  RegisterBaseSystemFactories();
  COleDispatchDriver handler;
  if (!handler.CreateDispatch(basesys::InstanceHandlerClsid())) return 4;
  CInstanceHandOverDriver start(handler.m_lpDispatch);
  const CString user = CString(QString::fromLocal8Bit(argv[0]));
  if (!user.IsEmpty() && FAILED(start.SetSessionInfoForLoginOnce(
                             4300, user, CString(QString::fromLocal8Bit(argv[1])),
                             CString(QString::fromLocal8Bit(argv[2])), CString(), CString(), CString()))) {
    return 5;
  }
  if (FAILED(start.SetHandOverText(CString(QString::fromLocal8Bit(argv[3]))))) return 5;
  return SUCCEEDED(start.NotifyReceiver()) ? 0 : 3;
}

}  // namespace

class LumenHandOverTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    WriteDisplay(kBay1);
    // This frame is the receiver, as the -lumen start made it, and the base system is reachable.
    app->m_lumenMsg = RegisterWindowMessage(u"MessageFromLumenCommandlineUsing");
    app->m_isLumenReceiver = 1;
    ASSERT_EQ(S_OK, Driver().SetHandOverMessage(app->m_lumenMsg));
    ASSERT_EQ(S_OK, Driver().SetReceiverWindow(frame->GetSafeHwnd()));
    handler->m_connected = TRUE;
    ASSERT_TRUE(CInstanceRecords::Update([](QJsonObject& r) {
      r.remove("loginOnce");
      r.remove("lastLoginOnce");
    }));
  }
  CInstanceHandOverDriver Driver() const { return CInstanceHandOverDriver(app->m_instanceHandler); }
  // The display handed to this receiver by this process itself (its own start display); the frame takes it
  // when the notice arrives.
  void HandOver(const CString& display) {
    ASSERT_EQ(S_OK, Driver().SetHandOverText(display));
    ASSERT_EQ(S_OK, Driver().NotifyReceiver());
    platform::ui::PumpMessages();
  }
  // A later start in a process of its own hands over its display and the login it was given; TRUE once the
  // receiver took them and the frame has followed.
  BOOL HandOverFromAStart(const char* user, const char* password, const CString& display) {
    QProcess start;
    start.start(testenv::SelfPath(), {"--child", "lumenStart", user, password, user[0] ? "DEMO" : "", display.qstr()});
    if (!start.waitForStarted(5000)) return FALSE;
    const BOOL ended = platform::ui::ProcessEventsUntil([&] { return start.state() == QProcess::NotRunning; }, kBoundMs);
    platform::ui::PumpMessages();
    return ended && start.exitCode() == 0;
  }
  // The last login another window deposited, without its password, as every window deposits after its login.
  void AnotherWindowDeposited(const char16_t* user, const char16_t* role = u"") {
    COleDispatchDriver otherWindow;
    ASSERT_TRUE(otherWindow.CreateDispatch(basesys::InstanceHandlerClsid()));
    ASSERT_EQ(S_OK, CInstanceHandOverDriver(otherWindow.m_lpDispatch)
                        .SetSessionInfoForLoginOnce(4301, user, u"", u"DEMO", role, u"", u""));
  }
  CString SessionUser() {
    CString user;
    if (!app->IsUserLoggedIn()) return user;
    app->GetSessionUserName(user);
    return user;
  }
  CMenuLoginDlg& Dialog() { return frame->GetLoginDialog(); }
  CString DialogText(int id) {
    CString text;
    Dialog().GetDlgItemText(id, text);
    return text;
  }
  void Click(int id) {
    QTest::mouseClick(Dialog().GetDlgItem(id)->GetWidget(), Qt::LeftButton);
    platform::ui::PumpMessages();
  }
  void TypePassword(const char* password) {
    QWidget* box = Dialog().GetDlgItem(CMenuLoginDlg::kPasswordBox)->GetWidget();
    box->setFocus();
    QTest::keyClicks(box, password);
  }
};

TEST_F(LumenHandOverTest, ALoggedOutReceiverLogsInWithTheLoginALaterStartHandsItAndShowsTheDisplayZoomed) {
  ASSERT_TRUE(HandOverFromAStart("OPERATOR", "Op-pass1", CString(kBay1) + u" -ll:10,20 -ur:50,40"));
  ASSERT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
  EXPECT_TRUE(handler->m_externalLogin) << "logged in on behalf of the product";
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
  EXPECT_THAT(log, Contains(CString(u"DoTheZooming(10, 20, 50, 40, 119, 0)")));
  // Taken once: the display and the login.
  CString left;
  EXPECT_EQ(S_OK, Driver().GetHandOverText(left));
  EXPECT_TRUE(left.IsEmpty());
  CString texts[6];
  Driver().GetSessionInfoWithRole(-1, texts);
  EXPECT_TRUE(texts[1].IsEmpty()) << "the password is gone with the login";
}

// Another user's login with its password replaces the session only once the base system confirms it: a wrong
// password is told, and the session and its display stay as they were.
TEST_F(LumenHandOverTest, ALoginHandedOverWithItsPasswordReplacesTheSessionOnlyWhenItHolds) {
  Login();
  Show(u"C:\\kn\\apl\\DEMO\\PICT\\other.v");
  platform::ui::ClearShownMessageBoxes();
  ASSERT_TRUE(HandOverFromAStart("ENGINEER", "wrong", kBay1));
  EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
  EXPECT_NE(app->GetLoadedViewFile(), CString(kBay1)) << "a failed login ends the hand-over";
  const auto boxes = platform::ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, CString(u"Invalid user name or password."));

  ASSERT_TRUE(HandOverFromAStart("ENGINEER", "Eng-pass2", kBay1));
  EXPECT_EQ(SessionUser(), CString(u"ENGINEER"));
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
}

// A hand-over without a password (another window's last deposit, or none) never ends the session: the same
// user changes nothing, another user is offered in the login dialog, no user changes nothing.
TEST_F(LumenHandOverTest, AHandOverWithoutAPasswordNeverEndsTheSession) {
  struct Case {
    const char* name;
    bool loggedInBefore;
    const char16_t* deposited;  // null: nothing deposited
    const char16_t* sessionUser;  // after; empty: logged out
    const char16_t* offered;      // the user the login dialog offers; null: no dialog
  };
  const Case cases[] = {
      {"same user: nothing changes", true, u"operator", u"OPERATOR", nullptr},
      {"another user is offered, the session stays", true, u"ENGINEER", u"OPERATOR", u"ENGINEER"},
      {"a logged-out window's empty deposit keeps the session", true, u"", u"OPERATOR", nullptr},
      {"nothing handed over keeps the session", true, nullptr, u"OPERATOR", nullptr},
      {"logged out: the dialog offers the user", false, u"OPERATOR", u"", u"OPERATOR"},
      {"logged out, nothing: only the display", false, nullptr, u"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (app->IsUserLoggedIn()) handler->LogoutCleaning(FALSE, FALSE, FALSE);
    if (Dialog().GetSafeHwnd()) Dialog().DestroyWindow();
    handler->m_connected = TRUE;
    if (c.loggedInBefore) Login();
    Show(u"C:\\kn\\apl\\DEMO\\PICT\\other.v");
    if (c.deposited) AnotherWindowDeposited(c.deposited);
    const QStringList before = CallLog(app->m_communication);
    HandOver(kBay1);
    EXPECT_EQ(SessionUser(), CString(c.sessionUser));
    EXPECT_TRUE(CallLog(app->m_communication).mid(before.size()).filter("UserLogin").isEmpty()) << "no login";
    EXPECT_EQ(LoginDialogShown() != FALSE, c.offered != nullptr);
    if (c.offered) {
      EXPECT_EQ(DialogText(CMenuLoginDlg::kUserNameBox), CString(c.offered));
      EXPECT_EQ(DialogText(CMenuLoginDlg::kApplicationBox), CString(u"DEMO"));
      EXPECT_TRUE(Dialog().GetDlgItem(CMenuLoginDlg::kLoginButton)->IsWindowEnabled());
    }
    EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
  }
}

// The login dialog offers another user's handed-over login over this session: closing it, or a wrong
// password, leaves the session and the handed display; the right password replaces it.
TEST_F(LumenHandOverTest, TheOfferedLoginReplacesTheSessionOnlyWithItsRightPassword) {
  Login();
  AnotherWindowDeposited(u"ENGINEER");
  HandOver(kBay1);
  ASSERT_TRUE(LoginDialogShown());
  Click(CMenuLoginDlg::kCloseButton);
  EXPECT_FALSE(LoginDialogShown());
  EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));

  AnotherWindowDeposited(u"ENGINEER");
  HandOver(kBay1);
  ASSERT_TRUE(LoginDialogShown());
  platform::ui::ClearShownMessageBoxes();
  TypePassword("wrong");
  Click(CMenuLoginDlg::kLoginButton);
  EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
  ASSERT_FALSE(platform::ui::ShownMessageBoxes().empty());
  EXPECT_EQ(platform::ui::ShownMessageBoxes().front().text, CString(u"Invalid user name or password."));
  EXPECT_TRUE(LoginDialogShown());
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));

  TypePassword("Eng-pass2");
  Click(CMenuLoginDlg::kLoginButton);
  EXPECT_EQ(SessionUser(), CString(u"ENGINEER"));
}

// The login the dialog offers completes the hand-over: once the operator types the password and confirms,
// the receiver is the offered user and, when the start display's delay has ended, shows the display it was
// handed with its zoom rectangle, not the user's start display (the station), whether it was logged in as
// another user or logged out. The dialog shows the offered user's application and role, not the roles of
// the session it may replace.
TEST_F(LumenHandOverTest, TheConfirmedOfferedLoginShowsTheHandedDisplay) {
  // The users' settings are made from the installation's template (its first three lines are its own),
  // which names the station as their start display.
  WriteDisplay(kStation);
  bstest::WriteText(platform::fs::ToNative(kSettingsTemplate),
                    "; template\r\n;\r\n;\r\n[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n[STARTUP]\r\n"
                    "StartupPicture=" + QString::fromUtf16(kStation) + "\r\n");
  for (const bool loggedInBefore : {true, false}) {
    SCOPED_TRACE(loggedInBefore ? "over ENGINEER's session" : "logged out");
    if (app->IsUserLoggedIn()) handler->LogoutCleaning(FALSE, FALSE, FALSE);
    if (Dialog().GetSafeHwnd()) Dialog().DestroyWindow();
    handler->m_connected = TRUE;
    if (loggedInBefore) {
      int connected = -1;
      ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"ENGINEER", u"Eng-pass2", u"ENGINEER", &connected, FALSE,
                                             FALSE, TRUE, CLoginHandler::kUserLogin));
    }
    Show(u"C:\\kn\\apl\\DEMO\\PICT\\other.v");
    AnotherWindowDeposited(u"OPERATOR", u"OPERATOR");
    HandOver(CString(kBay1) + u" -ll:10,20 -ur:50,40");
    ASSERT_TRUE(LoginDialogShown());
    EXPECT_EQ(DialogText(CMenuLoginDlg::kUserNameBox), CString(u"OPERATOR"));
    EXPECT_EQ(DialogText(CMenuLoginDlg::kApplicationBox), CString(u"DEMO"));
    EXPECT_EQ(DialogText(CMenuLoginDlg::kRoleBox), CString(u"OPERATOR"));
    EXPECT_EQ(Dialog().m_roleBox.GetCount(), 1) << "none of the receiver's roles";

    TypePassword("Op-pass1");
    log.clear();
    Click(CMenuLoginDlg::kLoginButton);
    EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
    // OPERATOR has two roles: the dialog asks for one, with OPERATOR's roles only.
    ASSERT_TRUE(LoginDialogShown());
    EXPECT_EQ(Dialog().m_roleBox.GetCount(), 2);
    EXPECT_EQ(Dialog().m_roleBox.FindStringExact(-1, u"ENGINEER"), CB_ERR);
    Click(CMenuLoginDlg::kLoginButton);
    EXPECT_FALSE(LoginDialogShown());
    // What the window shows once the start display's delay has ended and it takes input again.
    ASSERT_TRUE(frame->IsFrameTimerRunning(CActBarHelper::kDelayedStartDisplayTimerId));
    frame->CMainFrame::OnTimer(CActBarHelper::kDelayedStartDisplayTimerId);
    platform::ui::PumpMessages();
    EXPECT_TRUE(frame->IsWindowEnabled());
    EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
    EXPECT_THAT(log, Contains(CString(u"DoTheZooming(10, 20, 50, 40, 119, 0)")));
  }
}

TEST_F(LumenHandOverTest, NothingHappensWithoutAConnectionAndAnUnreachableBaseSystemIsReported) {
  handler->m_connected = FALSE;
  ASSERT_TRUE(HandOverFromAStart("OPERATOR", "Op-pass1", kBay1));
  EXPECT_FALSE(app->IsUserLoggedIn());
  CString texts[6];
  EXPECT_EQ(S_OK, Driver().GetSessionInfoWithRole(-1, texts)) << "not even asked";

  handler->m_connected = TRUE;
  SetBaseSystemReachable(FALSE);
  platform::ui::ClearShownMessageBoxes();
  ASSERT_TRUE(HandOverFromAStart("OPERATOR", "Op-pass1", kBay1));
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_NE(app->GetLoadedViewFile(), CString(kBay1));
  const auto boxes = platform::ui::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.front().text, CString(u"A connection to TORMAN base system could not be established."));
}

TEST_F(LumenHandOverTest, AMissingDisplayIsReportedAndAListKeywordSwitchesToTheList) {
  handler->m_connected = TRUE;
  Login();
  platform::ui::ClearShownMessageBoxes();
  HandOver(u"C:\\kn\\apl\\DEMO\\PICT\\nowhere.v");
  const auto boxes = platform::ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.qstr().startsWith("Can not open file ")) << boxes[0].text.ToUtf8();
  EXPECT_TRUE(boxes[0].text.qstr().endsWith("nowhere.v")) << boxes[0].text.ToUtf8();
  EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  HandOver(u"EVENTLIST");
  EXPECT_EQ(app->m_currentView, 2) << "the event list's view slot";
}
