// The automatic logout on the window system's virtual clock: the inactivity and session countdowns, their
// notices and status-bar text, input while a notice is up, the delay buttons, one raise per calendar
// minute, what happens when a limit runs out, and a picture of the notice.

#include "app/AppFixture.h"

#include "TestEnv.h"
#include "TestMainFrame.h"

#include "foundation/HookedMessageBox.h"
#include "frame/NotifyMsgDlg2.h"
#include "platform/crash/CrashHandler.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFontDialog>
#include <QTimer>

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

// A logged-in user whose automatic logouts are counted.
class RecordingLoginHandler : public CLoginHandlerState {
 public:
  HRESULT DoAutoLogout(BOOL sessionTimeout) override {
    autoLogouts.push_back(sessionTimeout);
    return S_OK;
  }
  void LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) override {
    logouts.push_back(CString::Formatted(u"LogoutCleaning(%d, %d, %d)", exiting, loginFailure, loggedOutReset));
  }
  std::vector<BOOL> autoLogouts;
  std::vector<CString> logouts;
};

class AutoLogoutTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(S_OK, app->CreateSingleton());
    ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
    handler = new RecordingLoginHandler;
    handler->m_connected = TRUE;
    handler->m_appNumber = 1;
    handler->m_appName = u"DEMO";
    app->m_loginHandler = handler;
    frame = std::make_unique<testenv::TestMainFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    ASSERT_FALSE(frame->m_toolInitializations.m_sbStatusBarSessionExpiration.IsEmpty());
    frame->m_iSessionTimeout = 0;
    frame->m_iInactivityTimeout = 0;
    frame->m_iEnableLogoutNotify = 1;
    platform::ui::SetVirtualClock(true);
    // Start 10 s into a minute, and long after the last input.
    const QDateTime now = platform::time::FromOleDate(CMainFrame::GetAutoLogoutCurrentTime());
    Advance((70 - now.time().second()) * 1000 - now.time().msec());
  }
  void TearDown() override {
    frame.reset();
    platform::ui::SetVirtualClock(false);
    AppTest::TearDown();
  }

  void SetNoticeTimes(std::initializer_list<int> minutes) {
    int k = 0;
    for (int& t : frame->m_iLogoutNotifyTimes) t = -1;
    for (int m : minutes) frame->m_iLogoutNotifyTimes[k++] = m;
  }
  void Advance(std::int64_t ms) {
    platform::ui::AdvanceVirtualTime(ms);
    platform::ui::PumpMessages();
  }
  // Seconds of the inactivity tick, one at a time (a timer's due ticks arrive as one message, as on the
  // other platform).
  void Seconds(int count) {
    for (int i = 0; i < count; ++i) Advance(1000);
  }
  // The user stops working: two idle messages start the inactivity tick. (Timer messages the set-up pumped
  // may have counted already, so only the second one here is sure to find the user idle.)
  void GoIdle() {
    frame->CheckUserIdle(WM_TIMER);
    ASSERT_TRUE(frame->CheckUserIdle(WM_PAINT));
    frame->StartStopAutoLogoutTimers(TRUE, TRUE);
  }
  CNotifyMsgDlg2* Notice() { return frame->GetAutoLogoutNotifyDlg(); }
  bool NoticeVisible() { return Notice() && Notice()->GetSafeHwnd() && Notice()->IsWindowVisible(); }
  CString NoticeText() {
    CString text;
    if (Notice() && Notice()->GetSafeHwnd()) Notice()->GetDlgItemText(CNotifyMsgDlg2::kMessageField, text);
    // The multi-line field gives its line breaks back as it keeps them.
    text.Replace(u"\r\n", u"\n");
    return text;
  }
  void Click(int id) {
    auto* button = qobject_cast<QAbstractButton*>(Notice()->GetDlgItem(id)->GetWidget());
    ASSERT_NE(button, nullptr);
    button->click();
    platform::ui::PumpMessages();
  }
  CString Countdown() { return frame->GetAutoLogoutCountdownText(); }

  std::unique_ptr<testenv::TestMainFrame> frame;
  RecordingLoginHandler* handler = nullptr;
};

TEST_F(AutoLogoutTest, TheInactivityCountdownShowsItsNoticesAndLogsOutWhenItRunsOut) {
  frame->m_iInactivityTimeout = 5;
  SetNoticeTimes({5, 3, 1});
  GoIdle();
  Advance(1000);
  EXPECT_EQ(Countdown(), CString()) << "the first tick only stamps the start";

  std::vector<CString> notices;
  std::vector<CString> countdowns;
  CString lastText;
  for (int second = 0; second < 6 * 60 && handler->autoLogouts.empty(); ++second) {
    Advance(1000);
    const CString text = NoticeText();
    if (text != lastText && NoticeVisible()) notices.push_back(text);
    lastText = text;
    if (countdowns.empty() || countdowns.back() != Countdown()) countdowns.push_back(Countdown());
  }
  EXPECT_THAT(handler->autoLogouts, ElementsAre(FALSE));
  // Raised at 5 minutes and kept up to date every minute after (the notices of 3 and 1 minutes find it up).
  ASSERT_EQ(notices.size(), 5u);
  const char16_t* const left[] = {u"(5 minutes left).", u"(4 minutes left).", u"(3 minutes left).",
                                  u"(2 minutes left).", u"(1 minute left)."};
  for (std::size_t i = 0; i < notices.size(); ++i) {
    EXPECT_TRUE(notices[i].Find(left[i]) > 0) << notices[i].qstr().toStdString();
  }
  // Every notice names the same moment: when inactivity ends the session.
  const CString head = u"Your login session will end due to inactivity at:\n";
  for (const CString& notice : notices) {
    EXPECT_EQ(notice.Left(head.GetLength()), head);
    EXPECT_EQ(notice.Left(notice.Find(u" (")), notices[0].Left(notices[0].Find(u" (")));
  }
  EXPECT_THAT(countdowns, ElementsAre(CString(u"Logout in 5 minutes"), CString(u"Logout in 4 minutes"),
                                      CString(u"Logout in 3 minutes"), CString(u"Logout in 2 minutes"),
                                      CString(u"Logout in 1 minute"), CString()));
  EXPECT_FALSE(NoticeVisible()) << "the logout ends the notice";
  // Without a session limit the delay buttons cannot be used.
  EXPECT_FALSE(Notice()->GetDlgItem(CNotifyMsgDlg2::kOneHourButton)->IsWindowEnabled());
  EXPECT_FALSE(Notice()->GetDlgItem(CNotifyMsgDlg2::kEightHoursButton)->IsWindowEnabled());
  Seconds(60);
  EXPECT_EQ(handler->autoLogouts.size(), 1u) << "the countdown does not go on after the logout";
}

TEST_F(AutoLogoutTest, InputWhileTheNoticeIsUpDoesNotPushTheLogoutBack) {
  frame->m_iInactivityTimeout = 3;
  SetNoticeTimes({3});
  GoIdle();
  Seconds(2);
  ASSERT_TRUE(NoticeVisible());
  EXPECT_EQ(Countdown(), CString(u"Logout in 3 minutes"));

  frame->StartStopAutoLogoutTimers(FALSE, TRUE);
  Seconds(60);
  EXPECT_EQ(Countdown(), CString(u"Logout in 2 minutes")) << "still counting down";

  // Once the user closed the notice, input resets the countdown and clears the status bar.
  Click(IDCANCEL);
  EXPECT_FALSE(NoticeVisible());
  frame->StartStopAutoLogoutTimers(FALSE, TRUE);
  EXPECT_EQ(Countdown(), CString());
  Seconds(5 * 60);
  EXPECT_TRUE(handler->autoLogouts.empty());
  EXPECT_EQ(Countdown(), CString());
}

TEST_F(AutoLogoutTest, TheNearerLimitDrivesTheCountdown) {
  frame->m_iSessionTimeout = 10;
  frame->m_iInactivityTimeout = 3;
  frame->OnSessionTimeoutTickMsg();
  EXPECT_EQ(Countdown(), CString(u"Logout in 10 minutes"));
  GoIdle();
  Seconds(2);
  frame->OnSessionTimeoutTickMsg();
  EXPECT_EQ(Countdown(), CString(u"Logout in 3 minutes")) << "the session tick leaves it to the inactivity tick";
  // Input ends the inactivity countdown; the session countdown takes the status bar back at its next tick.
  frame->StartStopAutoLogoutTimers(FALSE, TRUE);
  EXPECT_EQ(Countdown(), CString());
  frame->OnSessionTimeoutTickMsg();
  EXPECT_EQ(Countdown(), CString(u"Logout in 10 minutes"));
}

TEST_F(AutoLogoutTest, ASessionNoticeShowsOncePerRunDownAndADelayArmsThemAgain) {
  frame->m_iSessionTimeout = 2;
  SetNoticeTimes({2, 1});
  const auto tick = [this] { frame->OnSessionTimeoutTickMsg(); };
  tick();
  ASSERT_TRUE(NoticeVisible());
  EXPECT_TRUE(NoticeText().Find(u"(2 minutes left).") > 0);
  EXPECT_EQ(NoticeText().Find(u"Your login session will reach the maximum logging time at:\n"), 0)
      << NoticeText().qstr().toStdString();
  EXPECT_TRUE(Notice()->GetDlgItem(CNotifyMsgDlg2::kEightHoursButton)->IsWindowEnabled());
  Click(IDCANCEL);
  for (int i = 0; i < 30; ++i) {
    Advance(1000);
    tick();
  }
  EXPECT_FALSE(NoticeVisible()) << "level 1 was given in this run-down";
  Advance(30000);
  tick();
  ASSERT_TRUE(NoticeVisible());
  EXPECT_TRUE(NoticeText().Find(u"(1 minute left).") > 0);

  platform::ui::ClearShownMessageBoxes();
  Click(CNotifyMsgDlg2::kEightHoursButton);
  EXPECT_EQ(frame->m_iSessionTimeout, 480);
  EXPECT_FALSE(NoticeVisible());
  EXPECT_EQ(Countdown(), CString(u"Logout in 8 hours "));
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Logout will happen latest in 8 hours.")));
  tick();
  EXPECT_EQ(Countdown(), CString(u"Logout in 8 hours "));

  // One hour: minute by minute down to two minutes before the new limit, where level 1 comes again.
  platform::ui::ClearShownMessageBoxes();
  frame->DelayAutoLogoutFunctionality(1);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Logout will happen latest in 1 hour.")));
  EXPECT_EQ(Countdown(), CString(u"Logout in 1 hour "));
  tick();
  for (int minute = 0; minute < 58; ++minute) {
    Advance(60000);
    tick();
  }
  ASSERT_TRUE(NoticeVisible());
  EXPECT_TRUE(NoticeText().Find(u"(2 minutes left).") > 0);
  EXPECT_TRUE(Notice()->GetDlgItem(CNotifyMsgDlg2::kOneHourButton)->IsWindowEnabled());
  Advance(120000);
  tick();
  EXPECT_THAT(handler->autoLogouts, ElementsAre(TRUE));
}

TEST_F(AutoLogoutTest, ANoticeDueInTheMinuteTheUserDismissedTheLastOneOnlyUpdatesItsText) {
  frame->m_iSessionTimeout = 30;
  SetNoticeTimes({20, 10, 5});
  frame->ShowAutoLogoutNotice(1, TRUE, u"12:00", 20);
  ASSERT_TRUE(NoticeVisible());
  Click(IDCANCEL);
  Advance(20000);
  frame->ShowAutoLogoutNotice(2, TRUE, u"12:00", 10);
  EXPECT_FALSE(NoticeVisible()) << "same calendar minute as the dismissal";
  EXPECT_TRUE(NoticeText().Find(u"(10 minutes left).") > 0);
  Advance(40000);
  frame->ShowAutoLogoutNotice(3, TRUE, u"12:00", 5);
  EXPECT_TRUE(NoticeVisible());
  EXPECT_TRUE(NoticeText().Find(u"(5 minutes left).") > 0);
  // A level already shown is not shown again; nobody logged in, no notice.
  Click(IDCANCEL);
  Advance(60000);
  frame->ShowAutoLogoutNotice(3, TRUE, u"12:00", 5);
  EXPECT_FALSE(NoticeVisible());
  frame->ShowAutoLogoutNotice(1, FALSE, u"12:00", 20);
  EXPECT_FALSE(NoticeVisible());
}

TEST_F(AutoLogoutTest, TheCountdownTextNamesTheDaysHoursAndMinutesThatAreThere) {
  const std::pair<int, const char16_t*> cases[] = {
      {1500, u"Logout in 1 day 1 hour "},
      {61, u"Logout in 1 hour 1 minute"},
      {1, u"Logout in 1 minute"},
      {2 * 1440 + 2 * 60 + 2, u"Logout in 2 days 2 hours 2 minutes"},
      {2880, u"Logout in 2 days "},
      {0, u""},
  };
  for (const auto& c : cases) {
    frame->SetAutoLogoutCountdownText(c.first / 1440, c.first % 1440 / 60, c.first % 60);
    EXPECT_EQ(Countdown(), CString(c.second)) << c.first;
  }
  frame->SetAutoLogoutCountdownText(0, 0, 5);
  frame->ClearAutoLogoutCountdownText();
  EXPECT_EQ(Countdown(), CString());
}

struct RunOutCase {
  const char* name;
  int action;
  const char16_t* logoutDuration;  // null: option not given
  BOOL session;
  bool closes;
};

TEST_F(AutoLogoutTest, ARunOutLimitLogsOutOrClosesTheProgramWithoutACrashDump) {
  const RunOutCase cases[] = {
      {"log out, session", 0, nullptr, TRUE, false},
      {"log out, inactivity", 0, nullptr, FALSE, false},
      {"action 1", 1, nullptr, TRUE, true},
      {"action 1, inactivity", 1, nullptr, FALSE, true},
      {"option, close the program", 0, u"closeskylet", FALSE, true},
      {"option, close the terminal session", 0, u"closetssession", TRUE, true},
  };
  for (const RunOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!frame->GetSafeHwnd()) {  // the case before closed the program
      TearDown();
      SetUp();
    }
    platform::crash::SetDumpsEnabled(true);
    handler->autoLogouts.clear();
    app->m_exitMsgSessionTimeout = app->m_exitMsgInactivityTimeout = app->m_logoffTsSessionAtExit = 0;
    frame->m_iAutoLogoutAction = c.action;
    app->m_cmdLine.m_logoutDuration = c.logoutDuration != nullptr;
    app->m_cmdLine.m_logoutDurationAction = c.logoutDuration ? CString(c.logoutDuration) : CString();
    frame->CommonPartForDoTheAutoLogout(c.session);
    if (c.closes) {
      EXPECT_TRUE(handler->autoLogouts.empty());
      // The program ends logged out: the exit logs out, the window goes and the quit is posted.
      EXPECT_THAT(handler->logouts, ElementsAre(CString(u"LogoutCleaning(1, 0, 0)")));
      EXPECT_EQ(frame->GetSafeHwnd(), nullptr);
      ASSERT_TRUE(CMessageQueue::ForCurrentThread()->IsQuitPosted());
      EXPECT_EQ(platform::ui::RunMessageLoop(), CMainFrame::kExitCode);
      EXPECT_FALSE(platform::crash::DumpsEnabled());
      EXPECT_EQ(app->m_exitMsgSessionTimeout, c.session ? 1 : 0);
      EXPECT_EQ(app->m_exitMsgInactivityTimeout, c.session ? 0 : 1);
    } else {
      EXPECT_THAT(handler->autoLogouts, ElementsAre(c.session));
      EXPECT_TRUE(platform::crash::DumpsEnabled());
    }
    EXPECT_EQ(app->m_logoffTsSessionAtExit, CString(c.name).Find(u"terminal") >= 0 ? 1 : 0);
  }
  platform::crash::SetDumpsEnabled(true);
}

// The menu font dialog (the toolkit's own) open when the limit runs out: it is closed first as cancelled, and
// the logout runs once it has returned, never under it (nobody may be there to close it).
TEST_F(AutoLogoutTest, TheMenuFontDialogOpenIsClosedFirstAndTheLogoutRunsOnceItReturned) {
  bool loggedOutUnderIt = true;
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFontDialog*>(w);
      if (!dialog || !dialog->isVisible() || seen) continue;
      seen = true;
      frame->CommonPartForDoTheAutoLogout(TRUE);
      loggedOutUnderIt = !handler->autoLogouts.empty();
      // Should it stay open, the test goes on as if the operator had chosen a font.
      QTimer::singleShot(5000, dialog, [dialog] { dialog->accept(); });
    }
  });
  poll.start();
  LOGFONT font{};
  CHOOSEFONT choose{};
  choose.hwndOwner = frame->GetSafeHwnd();
  choose.lpLogFont = &font;
  EXPECT_FALSE(CHookedMessageBox().HookedChooseFont(&choose)) << "the dialog was not closed as cancelled";
  poll.stop();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(loggedOutUnderIt);
  EXPECT_TRUE(platform::ui::ProcessEventsUntil([&] { return !handler->autoLogouts.empty(); }, 5000));
}

// A layout reload reads the session limits again: a user who delayed the logout keeps the countdown that runs.
TEST_F(AutoLogoutTest, ALayoutReloadKeepsTheCountdownOfADelayedLogout) {
  frame->HandleSessionTimeouts();
  const int configured = frame->m_iSessionTimeout;
  for (const BOOL delayed : {TRUE, FALSE}) {
    SCOPED_TRACE(delayed ? "delayed" : "not delayed");
    if (delayed) {
      frame->DelayAutoLogoutFunctionality(1);  // 60 minutes from now
    } else {
      frame->ResetSessionTimeoutState();
      frame->m_iSessionTimeout = 75;
    }
    const int running = frame->m_iSessionTimeout;
    ASSERT_NE(running, configured);
    BOOL connected = FALSE, loggedIn = FALSE;
    frame->DoTheGenericLoadingOfLayoutFiles(1, TRUE, connected, loggedIn);
    EXPECT_TRUE(connected);
    EXPECT_TRUE(loggedIn);
    EXPECT_EQ(frame->m_iSessionTimeout, delayed ? running : configured);
    EXPECT_FALSE(frame->m_keepSessionTimeoutsOnReload);
  }
}

TEST_F(AutoLogoutTest, TheNoticeIsLocalizedAndPictured) {
  frame->m_iSessionTimeout = 60;
  SetNoticeTimes({60});
  frame->OnSessionTimeoutTickMsg();
  ASSERT_TRUE(NoticeVisible());
  CString caption;
  Notice()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"Skylet - Autologout"));
  const std::pair<int, const char16_t*> buttons[] = {{CNotifyMsgDlg2::kOneHourButton, u"Set to One Hour"},
                                                     {CNotifyMsgDlg2::kEightHoursButton, u"Set to Eight Hours"},
                                                     {IDCANCEL, u"Cancel"},
                                                     {CNotifyMsgDlg2::kHelpButton, u"Help"}};
  for (const auto& b : buttons) {
    CString text;
    Notice()->GetDlgItemText(b.first, text);
    EXPECT_EQ(text, CString(b.second));
  }
  EXPECT_TRUE(NoticeText().Find(u"(60 minutes left).") > 0);
  EXPECT_TRUE(Notice()->GetWidget()->grab().save(testenv::OutputFolder() + "/dlg-185-autologout.png", "PNG"));
}

}  // namespace
