// Messages posted to the frame: message boxes on request, text commands of the login manager, the status-bar
// clock, the logout event of the base system and the lost connection.

#include "AlarmFrameFixture.h"

#include "foundation/NLSResourceLoader.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "support/LoginHandlerStub.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The tests send the frame its private messages and check the answer, the message boxes, the calls
// recorded by the login handler stub and the state of the bars and the display. A lost connection
// and an ended session are simulated by setting the handler's members, and several tests use that
// to bring a login back between rows.
class MainFramePostedMessagesTest : public frametest::AlarmFrameTest {
 protected:
  // The cast is unchecked, so a test that puts in its own handler must derive it from the stub.
  testenv::LoginHandlerStub& Handler() { return *static_cast<testenv::LoginHandlerStub*>(app->m_loginHandler); }
  // The message is sent, not queued: the handler has finished and its result is known when this
  // returns.
  LRESULT Post(UINT message, WPARAM wParam, LPARAM lParam) { return ::SendMessage(Frame(), message, wParam, lParam); }
  // The text travels as a newly allocated BSTR in wParam, and ownership goes along with the
  // message.
  LRESULT Command(const CString& text) {
    return Post(wm::kDialogCommand, reinterpret_cast<WPARAM>(SysAllocString(text)), 0);
  }
  // The display queries of locations the list communication object evaluated since the login.
  QStringList Evaluations() {
    // The log keeps growing during a test, so callers remember its length and look only at the
    // entries added since.
    return bstest::CallLog(COleDispatchDriver(app->m_listComm, FALSE)).filter(":PPV");
  }
  std::vector<UINT> icons;
};

TEST_F(MainFramePostedMessagesTest, AMessageBoxOnRequestByKind) {
  // This answerer takes the place of the usual one because the style of each box is needed as well
  // as its text.
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& request) {
    boxes.push_back(request.text);
    icons.push_back(request.style);
    return boxAnswer;
  });
  const CString text = CNLSResourceLoader::LoadLocalizedString(165);
  struct Case {
    LPARAM kind;
    int answer;
    LRESULT result;
    UINT style;  // 0: nothing shown
  } const cases[] = {
      {0, IDOK, 1, MB_ICONINFORMATION},           {1, IDOK, 1, MB_ICONEXCLAMATION},
      {2, IDOK, 1, MB_ICONERROR},                 {3, IDYES, IDYES, MB_YESNO | MB_ICONEXCLAMATION},
      {3, IDNO, IDNO, MB_YESNO | MB_ICONEXCLAMATION}, {4, IDOK, 1, 0},
      {-1, IDOK, 1, 0},
  };
  // Kinds 0 to 2 return 1 after the box is closed, and kind 3 returns the button that was pressed.
  // The values on either side of that range, -1 and 4, show nothing and also return 1.
  for (const Case& c : cases) {
    boxes.clear();
    icons.clear();
    boxAnswer = c.answer;
    EXPECT_EQ(Post(wm::kShowMessageBox, 165, c.kind), c.result) << c.kind;
    if (c.style == 0) {
      EXPECT_THAT(boxes, IsEmpty()) << c.kind;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.kind;
      EXPECT_EQ(boxes[0], text);
      // The other style bits are masked out, so the frame may add some without breaking the test.
      EXPECT_EQ(icons[0] & (MB_YESNO | MB_ICONMASK), c.style) << c.kind;
    }
  }
}

TEST_F(MainFramePostedMessagesTest, TextCommandsLocateBlockOrOpen) {
  // The location command is recognized in any case, and LN=Bay1 is evaluated as bay1:PPV. A
  // missing oi, an empty index or a quotation mark in the name ends it without a query or a box.
  // The blocking commands must be in capitals: set_frame_blocked is taken for something to open,
  // which ends in a message.
  struct Case {
    const char16_t* text;
    const char* evaluated;  // the display query of a location, empty for none
    bool blocked;
    bool told;  // a location without a display, or a name opened as a display or list that is not there
  } const cases[] = {
      {u"LOCATE_Object:oi=Feeder;LN=Bay1;ix=10", "#return bay1:PPV", false, true},
      {u"x locate_object:ln=BAY1;ix=10", "", false, false},
      {u"locate_object:oi=F;ln=BAY1;ix=", "", false, false},
      {u"locate_object:oi=F;ln=BAY1\" + x;ix=1", "", false, false},
      {u"SET_FRAME_BLOCKED", "", true, false},
      {u"SET_FRAME_UNBLOCKED", "", false, false},
      {u"set_frame_blocked", "", false, true},
  };
  boxAnswer = IDCANCEL;
  for (const Case& c : cases) {
    boxes.clear();
    const int before = static_cast<int>(Evaluations().size());
    EXPECT_EQ(Command(c.text), 1);
    const QStringList evaluated = Evaluations().mid(before);
    if (*c.evaluated) {
      ASSERT_EQ(evaluated.size(), 1) << CString(c.text).ToUtf8();
      EXPECT_TRUE(evaluated[0].contains(c.evaluated)) << evaluated[0].toStdString();
    } else {
      EXPECT_THAT(evaluated, IsEmpty()) << CString(c.text).ToUtf8();
    }
    // Blocking has to show in two places, the frame's own marker and the disabled window.
    EXPECT_EQ(frame->m_iWindowBlocked == 1, c.blocked) << CString(c.text).ToUtf8();
    EXPECT_EQ(::IsWindowEnabled(Frame()) == FALSE, c.blocked) << CString(c.text).ToUtf8();
    EXPECT_EQ(!boxes.empty(), c.told) << CString(c.text).ToUtf8();
  }
}

TEST_F(MainFramePostedMessagesTest, TheClockShowsTheBaseSystemsTimeUnlessTheStatusBarCarriesTheUpdateNotice) {
  CBarTool* clock = BarTool(35599);
  ASSERT_NE(clock, nullptr);
  // The caption is emptied first, so any text found afterwards comes from the message.
  clock->Set(DISPID_CAPTION, COleVariant(u""));
  EXPECT_EQ(Post(wm::kClock, 0, 0), 1);
  const QString shown = clock->Caption().qstr();
  EXPECT_FALSE(shown.isEmpty());
  // Only the hour is compared. The hour of a minute ago is accepted too, because it can change
  // between the message and this check: 13:59 sent, 14:00 compared.
  EXPECT_TRUE(shown.contains(QDateTime::currentDateTime().toString("HH:")) ||
              shown.contains(QDateTime::currentDateTime().addSecs(-60).toString("HH:")))
      << shown.toStdString();
  clock->Set(DISPID_CAPTION, COleVariant(u"old"));
  AddTool(u"sbStatusBar", 45100, u"miUpdate", u"");
  Post(wm::kClock, 0, 0);
  EXPECT_EQ(clock->Caption(), CString(u"old"));
  // The notice is removed after the flag is set, so the flag alone now keeps the caption as it
  // was.
  frame->m_bClockBlocked = TRUE;
  Band(u"sbStatusBar")->Tools()->Remove(BandTool(u"sbStatusBar", 45100));
  Post(wm::kClock, 0, 0);
  EXPECT_EQ(clock->Caption(), CString(u"old")) << "blocked while the layout reloads";
}

TEST_F(MainFramePostedMessagesTest, TheLogoutEventLogsOutAndTellsTheUserUnlessAnAnonymousLoginFollows) {
  // A wParam of 1 keeps the logout silent. Reason 8 is silent only when an anonymous login is
  // enabled; otherwise the user is told.
  struct Case {
    WPARAM wParam;
    LPARAM reason;
    BOOL anonymous;
    bool told;
  } const cases[] = {
      {0, 2, FALSE, true},
      {1, 2, FALSE, false},
      {0, 8, FALSE, true},
      {0, 8, TRUE, false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    Handler().calls.clear();
    // The row before ended the session, so each row puts the logged-in state back.
    Handler().m_connected = TRUE;
    Handler().m_appNumber = 1;
    Handler().anonymousLoginEnabled = c.anonymous;
    frame->ClearStandInCalls();
    EXPECT_EQ(Post(wm::kLogoutEvent, c.wParam, c.reason), 1);
    EXPECT_THAT(Handler().calls, ElementsAre(CString(u"LogoutCleaning(0, 0, 0)"))) << c.reason;
    EXPECT_EQ(boxes.size(), c.told ? 1u : 0u) << c.reason << " " << c.wParam;
    if (c.told) {
      EXPECT_TRUE(boxes[0].qstr().startsWith(CNLSResourceLoader::LoadLocalizedString(322).qstr()));
    }
    EXPECT_EQ(frame->m_iLogoutEventHandling, 0);
  }
  // Without a session nothing happens.
  Handler().calls.clear();
  boxes.clear();
  // The last row has logged out, so the event that informed the user in the first row now finds no
  // session to end.
  EXPECT_EQ(Post(wm::kLogoutEvent, 0, 2), 1);
  EXPECT_THAT(Handler().calls, IsEmpty());
  EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(MainFramePostedMessagesTest, TheUpdateCycleKickRestartsTheProcessDisplaysCycleOfAtLeastASecond) {
  RegisterDisplayEngineFactories();
  const RECT rect{0, 0, 400, 300};
  ASSERT_TRUE(app->m_dvPlayer.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible | WS_CHILD, rect, frame.get(),
                                     1001));
  // On the process display a period of 500 is raised to 1000 and one of 2000 is kept. With a list
  // view shown, 500 stays 500.
  struct Case {
    int view;
    LONG before;
    LONG after;
  } const cases[] = {{0, 500, 1000}, {0, 2000, 2000}, {2, 500, 500}};
  for (const Case& c : cases) {
    app->m_currentView = c.view;
    app->m_dvPlayer.SetUpdatePeriod(c.before);
    // Automatic update is switched off first, so finding it on afterwards proves the restart.
    app->m_dvPlayer.SetAutoUpdate(FALSE);
    EXPECT_EQ(Post(wm::kProcessDisplayRefresh, 0, 0), 1);
    EXPECT_EQ(app->m_dvPlayer.GetUpdatePeriod(), c.after) << c.view << " " << c.before;
    EXPECT_EQ(app->m_dvPlayer.GetAutoUpdate() != FALSE, c.view == 0) << "a list view leaves the display alone";
  }
  app->m_dvPlayer.DestroyWindow();
}

// The logout saves the session into the user's files: the user is still the logged-in one while it runs.
TEST_F(MainFramePostedMessagesTest, TheLogoutEventSavesWhileTheUserIsStillLoggedIn) {
  // Notes whether the user still counts as logged in when the cleaning begins, then lets the stub
  // do its part. Reading it after the stub's call would be too late.
  struct Watching : testenv::LoginHandlerStub {
    void LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) override {
      userFolderDuring = app->IsUserLoggedIn();
      LoginHandlerStub::LogoutCleaning(exiting, loginFailure, loggedOutReset);
    }
    CCorvaneApp* app = nullptr;
    bool userFolderDuring = false;
  };
  auto* handler = new Watching;
  handler->app = app.get();
  handler->m_connected = TRUE;
  handler->m_appNumber = 1;
  // The app holds its handler by plain pointer, so the old one is deleted by hand before the new
  // one takes its place.
  delete app->m_loginHandler;
  app->m_loginHandler = handler;
  Post(wm::kLogoutEvent, 0, 8);
  // The two checks together fix the order: logged in during the cleaning, logged out once the
  // event has been handled.
  EXPECT_TRUE(handler->userFolderDuring);
  EXPECT_FALSE(app->IsUserLoggedIn());
}

TEST_F(MainFramePostedMessagesTest, ALostConnectionEndsTheSessionAndSaysSo) {
  // The helper is called directly, without a message. It runs the same cleaning as a logout event,
  // marks the handler as disconnected and shows one box.
  frame->CommunicationNotAvailableHelper();
  EXPECT_THAT(Handler().calls, ElementsAre(CString(u"LogoutCleaning(0, 0, 0)")));
  EXPECT_FALSE(Handler().m_connected);
  EXPECT_THAT(boxes, ElementsAre(CNLSResourceLoader::LoadLocalizedString(163)));
}

}  // namespace
