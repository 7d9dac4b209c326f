// A display handed over by the distribution-management product (WM_USER+0x47) on the receiver's real frame
// with the simulated base system: the session follows the handed-over credentials, which are taken once,
// then the display (with its zoom rectangle) or the list is shown.

#include "StartupFixture.h"

#include "app/InstanceHandOverDriver.h"
#include "platform/ui/MessageBox.h"
#include "ScriptedServer.h"

using frametest::StartupTest;
using testing::Contains;

namespace {

constexpr UINT kHandOverMsg = WM_USER + 0x47;
constexpr const char16_t* kBay1 = u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v";

}  // namespace

class LumenHandOverTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    WriteDisplay(kBay1);
    // This frame is the receiver, as the -lumen start made it, and the base system is reachable.
    ASSERT_EQ(S_OK, Driver().SetReceiverWindow(frame->GetSafeHwnd()));
    handler->m_connected = TRUE;
  }
  CInstanceHandOverDriver Driver() const { return CInstanceHandOverDriver(app->m_instanceHandler); }
  void HandOver(const CString& display) { ASSERT_EQ(S_OK, Driver().SetHandOverText(display)); }
  LRESULT Activate() { return ::SendMessage(frame->GetSafeHwnd(), kHandOverMsg, 0, 0); }
  // The instance handler answers the session query with these credentials (or fails).
  void HandedOverSession(const char16_t* user, const char16_t* password, HRESULT result = S_OK) {
    testenv::ScriptedServer* handlerObject = testenv::ScriptedServer::Wrap(app->m_instanceHandler);
    app->PublishOutsideObjects();
    const CString u(user);
    const CString p(password);
    handlerObject->Answer(u"GetSessionInfoWithRole", [this, u, p, result](CDispArgs& a) {
      askedId = a.Long(0);
      const CString texts[6] = {u, p, u.IsEmpty() ? CString() : CString(u"DEMO"), u"", u"", u""};
      for (UINT i = 0; i < 6; ++i) a.SetString(i + 1, texts[i]);
      return result;
    });
  }
  CString SessionUser() {
    CString user;
    app->GetSessionUserName(user);
    return user;
  }
  LONG askedId = -2;
};

TEST_F(LumenHandOverTest, ALoggedOutReceiverLogsInWithTheDepositedSessionOnceAndShowsTheDisplayZoomed) {
  // The session another workplace left with the instance handler (here: this process, as after a login).
  ASSERT_EQ(S_OK, app->SetSessionInfoForLoginOnce(u"OPERATOR", u"Op-pass1", u"DEMO", u"", u"", u""));
  HandOver(CString(kBay1) + u" -ll:10,20 -ur:50,40");
  EXPECT_EQ(Activate(), 1);
  ASSERT_TRUE(app->IsUserLoggedIn());
  EXPECT_EQ(SessionUser(), CString(u"OPERATOR"));
  EXPECT_TRUE(handler->m_externalLogin) << "logged in on behalf of the product";
  EXPECT_EQ(app->GetLoadedViewFile(), CString(kBay1));
  EXPECT_THAT(log, Contains(CString(u"DoTheZooming(10, 20, 50, 40, 119, 0)")));
  // The display was taken once (the session too; the instance handler's tests show that).
  CString left;
  EXPECT_EQ(S_OK, Driver().GetHandOverText(left));
  EXPECT_TRUE(left.IsEmpty());
}

TEST_F(LumenHandOverTest, TheHandedOverSessionDecidesTheLoginLogoutOrNothing) {
  struct Case {
    const char* name;
    bool loggedInBefore;
    const char16_t* user;
    const char16_t* password;
    HRESULT query;
    bool loggedInAfter;
    const char16_t* sessionUser;  // after, when logged in
    bool displayShown;
  };
  const Case cases[] = {
      {"same user: nothing changes", true, u"operator", u"", S_OK, true, u"OPERATOR", true},
      {"another user replaces the session", true, u"ENGINEER", u"Eng-pass2", S_OK, true, u"ENGINEER", true},
      {"an empty user logs out", true, u"", u"", S_OK, false, nullptr, true},
      {"nothing handed over keeps the session", true, u"ENGINEER", u"Eng-pass2", E_FAIL, true, u"OPERATOR", true},
      {"logged out, no user: only the display", false, u"", u"", S_OK, false, nullptr, true},
      {"a failed login ends the hand-over", false, u"OPERATOR", u"wrong", S_OK, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (app->IsUserLoggedIn()) handler->LogoutCleaning(FALSE, FALSE, FALSE);
    handler->m_connected = TRUE;
    if (c.loggedInBefore) Login();
    Show(u"C:\\kn\\apl\\DEMO\\PICT\\other.v");
    HandedOverSession(c.user, c.password, c.query);
    const QStringList before = CallLog(app->m_communication);
    HandOver(kBay1);
    platform::ui::ClearShownMessageBoxes();
    Activate();
    EXPECT_EQ(askedId, -1) << "the last deposit";
    EXPECT_EQ(app->IsUserLoggedIn() != FALSE, c.loggedInAfter);
    if (c.loggedInAfter) {
      EXPECT_EQ(SessionUser(), CString(c.sessionUser));
    }
    if (c.loggedInAfter && CString(c.sessionUser) == u"OPERATOR" && c.loggedInBefore) {
      EXPECT_TRUE(CallLog(app->m_communication).mid(before.size()).filter("UserLogin").isEmpty()) << "no new login";
    }
    EXPECT_EQ(app->GetLoadedViewFile() == CString(kBay1), c.displayShown);
    CString left;
    Driver().GetHandOverText(left);
  }
}

TEST_F(LumenHandOverTest, NothingHappensWithoutAConnectionAndAnUnreachableBaseSystemIsReported) {
  handler->m_connected = FALSE;
  HandedOverSession(u"OPERATOR", u"Op-pass1");
  HandOver(kBay1);
  Activate();
  EXPECT_EQ(askedId, -2) << "not even asked";
  EXPECT_FALSE(app->IsUserLoggedIn());

  handler->m_connected = TRUE;
  SetBaseSystemReachable(FALSE);
  platform::ui::ClearShownMessageBoxes();
  Activate();
  EXPECT_FALSE(app->IsUserLoggedIn());
  EXPECT_NE(app->GetLoadedViewFile(), CString(kBay1));
  const auto boxes = platform::ui::ShownMessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.front().text, CString(u"A connection to TORMAN base system could not be established."));
}

TEST_F(LumenHandOverTest, AMissingDisplayIsReportedAndAListKeywordSwitchesToTheList) {
  handler->m_connected = TRUE;
  Login();
  HandedOverSession(u"OPERATOR", u"");
  HandOver(u"C:\\kn\\apl\\DEMO\\PICT\\nowhere.v");
  platform::ui::ClearShownMessageBoxes();
  Activate();
  const auto boxes = platform::ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.qstr().startsWith("Can not open file ")) << boxes[0].text.ToUtf8();
  EXPECT_TRUE(boxes[0].text.qstr().endsWith("nowhere.v")) << boxes[0].text.ToUtf8();
  EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

  HandOver(u"EVENTLIST");
  Activate();
  EXPECT_EQ(app->m_currentView, 2) << "the event list's view slot";
}
