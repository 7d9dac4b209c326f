// The application's start-up rules that need no running program (the choice of the start-up message, the
// wait for the view's ready flag on a fake clock) and its shut-down: exit messages by precedence, -silentexit,
// an instance handler that fails every clean-exit call, and every outside object released.

#include "AppFixture.h"

#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "support/StderrCapture.h"

#include <QRegularExpression>

namespace {

using Case = CCorvaneApp::StartupMessageCase;

// Most rows meet more than one condition, so the table fixes the order of the rules and not only
// their results. A new rule needs rows that set it against its neighbours.
TEST(StartupMessage, FirstRuleThatAppliesWins) {
  struct Row {
    Case c;
    UINT expected;
    const char* what;
  };
  // The arguments are six BOOLs in the order of the assignments below. The compiler cannot notice
  // two that are swapped, so rows have to be read against this order.
  auto make = [](BOOL empty, BOOL loginOnce, BOOL startView, BOOL anyOption, BOOL list, BOOL lumen) {
    Case c;
    c.startDisplayEmpty = empty;
    c.loginOnce = loginOnce;
    c.startViewNamed = startView;
    c.anyOption = anyOption;
    c.listGiven = list;
    c.lumen = lumen;
    return c;
  };
  // The second and sixth rows both lack a display, and the login-once flag alone moves the result
  // from 0x42 to 0x46. A named start view counts only without a display: the third and last rows
  // set it too, yet get 0x45 and 0x42.
  const Row rows[] = {
      {make(TRUE, FALSE, TRUE, TRUE, FALSE, FALSE), WM_USER + 0x43, "no display, settings name a start view"},
      {make(TRUE, FALSE, FALSE, TRUE, FALSE, TRUE), WM_USER + 0x42, "no display wins over -lumen"},
      {make(FALSE, FALSE, TRUE, FALSE, TRUE, FALSE), WM_USER + 0x45, "a lower-case list keyword alone"},
      {make(FALSE, FALSE, FALSE, FALSE, FALSE, FALSE), WM_USER + 0x42, "a display file alone"},
      {make(FALSE, TRUE, FALSE, TRUE, TRUE, TRUE), WM_USER + 0x44, "-lumen before -loginonce and a list"},
      {make(TRUE, TRUE, FALSE, TRUE, FALSE, FALSE), WM_USER + 0x46, "-loginonce without a display"},
      {make(FALSE, FALSE, FALSE, TRUE, TRUE, FALSE), WM_USER + 0x45, "a list with options"},
      {make(FALSE, FALSE, TRUE, TRUE, FALSE, FALSE), WM_USER + 0x42, "a display with options"},
  };
  for (const Row& row : rows) EXPECT_EQ(CCorvaneApp::ChooseStartupMessage(row.c), row.expected) << row.what;
}

// The wait on a fake clock: each wait advances the clock by what it waited.
struct FakeClock {
  // Not zero, so that a wait comparing the clock itself with its limit, instead of the time since
  // its start, would end 1000 ms too early and fail the lower bound below.
  std::int64_t now = 1000;
  std::vector<DWORD> waits;
  std::function<std::int64_t()> Now() {
    // Both functions hold a pointer to this clock, so it must stay in place and outlive the wait
    // that uses them.
    return [this] { return now; };
  }
  std::function<void(DWORD)> Wait() {
    return [this](DWORD ms) {
      waits.push_back(ms);
      now += ms;
    };
  }
};

TEST(ViewWait, WaitsAtLeastOnceAndAtMostAboutTwentySeconds) {
  {
    FakeClock clock;
    CCorvaneApp::WaitForViewReady([] { return TRUE; }, clock.Now(), clock.Wait());
    EXPECT_EQ(clock.waits, std::vector<DWORD>{250}) << "a ready view is still waited for once";
  }
  {
    FakeClock clock;
    int asked = 0;
    // Says TRUE from the fourth question on. The flag is asked before each wait: three waits
    // follow a FALSE, the fourth follows the TRUE and ends the loop, which makes 4.
    CCorvaneApp::WaitForViewReady([&] { return ++asked > 3 ? TRUE : FALSE; }, clock.Now(), clock.Wait());
    EXPECT_EQ(clock.waits.size(), 4u) << "the wait that began with the flag set is the last";
  }
  {
    FakeClock clock;
    CCorvaneApp::WaitForViewReady([] { return FALSE; }, clock.Now(), clock.Wait());
    const std::int64_t waited = clock.now - 1000;
    // In steps of 250 ms, 80 waits make exactly 20000, which is not yet past the limit. One more
    // wait brings 20250, the highest value allowed here.
    EXPECT_GT(waited, 20000);
    EXPECT_LE(waited, 20250);
  }
}

// An instance handler whose every clean-exit call fails; it records what it was asked.
class FailingInstanceHandler : public CDispatchObject {
 public:
  FailingInstanceHandler() {
    int id = 1;
    for (const char16_t* name : {u"RemoveWindowName", u"RemoveInstance", u"RemoveMainWindow", u"CleanExit",
                                 u"LogoffCurrentTSSession"}) {
      // The lambda keeps a copy of the pointer to a string literal, which stays valid after the
      // loop.
      AddMethod(id++, name, [this, name](CDispArgs&, COleVariant&) {
        // Recorded before the throw, so a call shows up in the list although it fails.
        calls.push_back(CString(name));
        AfxThrowOleException(E_FAIL);
      });
    }
  }
  std::vector<CString> calls;
};

class ShutdownTest : public apptest::AppTest {};

TEST_F(ShutdownTest, ExitMessageByPrecedenceWithTheLogoutReason) {
  const CString prefix(u"2026-12-12 10:00:00: ");
  const CString reason(u"Session closed by operator");
  EXPECT_TRUE(app->BuildExitMessage(prefix, reason).IsEmpty()) << "no flag, no message";
  // The flags are set one after another and not cleared, from the weakest to the strongest. Each
  // new message must therefore win over those of all flags already set.
  app->m_exitMsgUserLoggedOut = 1;
  // An empty reason keeps its brackets, so the text has the same shape with and without one.
  EXPECT_EQ(app->BuildExitMessage(prefix, CString()), prefix + CString(u"User logged out (reason=)."));
  EXPECT_EQ(app->BuildExitMessage(prefix, reason), prefix + CString(u"User logged out (reason=Session closed by operator)."));
  app->m_exitMsgInactivityTimeout = 1;
  EXPECT_EQ(app->BuildExitMessage(prefix, reason),
            prefix + CString(u"Skylet has been exited due to session inactivity timeout."));
  app->m_exitMsgSessionTimeout = 1;
  EXPECT_EQ(app->BuildExitMessage(prefix, reason), prefix + CString(u"Skylet has been exited due to session timeout."));
  app->m_exitMsgBaseSystemLost = 1;
  EXPECT_EQ(app->BuildExitMessage(prefix, reason), prefix + CString(u"A connection to TORMAN base system lost. Quitting..."));
}

TEST_F(ShutdownTest, ExitShowsTheTimedMessageUnlessSilentAndReleasesEveryOutsideObject) {
  for (BOOL silent : {FALSE, TRUE}) {
    app.reset();
    app = std::make_unique<CCorvaneApp>(apptest::kShortWait);
    platform::ui::ClearShownMessageBoxes();
    CreateOutsideObjects();
    app->m_cmdLine.m_silentExit = silent;
    // Two flags are set, and only the message for the lost base system may appear, in a single
    // box.
    app->m_exitMsgBaseSystemLost = 1;
    app->m_exitMsgUserLoggedOut = 1;
    app->m_exitCode = 18;
    EXPECT_EQ(app->ExitInstance(), 18);
    // The list copies the pointers when the loop starts, after ExitInstance, so it sees the
    // members as the exit left them.
    for (IDispatch* object : {app->m_instanceHandler, app->m_communication, app->m_loginManager, app->m_commCompanion,
                              app->m_listComm, app->m_commonPrint, app->m_colorSettingTool, app->m_optionsDialog}) {
      EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(app->GetLoginManagerCookie(), CCorvaneApp::kUnadvisedCookie);
    EXPECT_EQ(app->GetCommunicationCookie(), CCorvaneApp::kUnadvisedCookie);
    EXPECT_EQ(app->m_loginHandler, nullptr);
    const auto boxes = BoxTexts();
    if (silent) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    const QString text = boxes[0].qstr();
    // The time stamp differs from run to run, so only its form is checked, while the message after
    // it must match to the end.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: A connection to TORMAN base system "
                                   "lost\\. Quitting\\.\\.\\.$")
                    .match(text)
                    .hasMatch())
        << text.toStdString();
  }
}

TEST_F(ShutdownTest, AFailingInstanceHandlerIsTracedAndTheExitCompletes) {
  auto* handler = new FailingInstanceHandler;
  // ExitInstance gives up the application's reference. This extra one keeps the handler alive so
  // its calls can be read afterwards, and it is returned at the end of the test.
  handler->AddRef();
  app->m_instanceHandler = handler;
  // The flags, the window name and the logoff setting are filled in so that all five clean-exit
  // calls are due. The test can then show that a failure in one does not keep the next from being
  // tried.
  app->m_instanceRegistered = 1;
  app->m_windowNameRegistered = 1;
  app->m_cmdLine.m_windowNameGiven = 1;
  app->m_cmdLine.m_windowName = u"north";
  app->m_logoffTsSessionAtExit = 1;
  platform::SetTraceOn(true);
  testenv::StderrCapture trace;
  EXPECT_EQ(app->ExitInstance(), 0);
  const std::vector<CString> expected{u"RemoveWindowName", u"RemoveInstance", u"RemoveMainWindow", u"CleanExit",
                                      u"LogoffCurrentTSSession"};
  // Compares the order as well as the names: CleanExit comes after the three removals, and the
  // session logoff is last.
  EXPECT_EQ(handler->calls, expected);
  EXPECT_EQ(app->m_instanceHandler, nullptr);
  // Read while tracing is still on, and only then switched off so that later tests run without it.
  const QString traced = trace.Text();
  platform::SetTraceOn(false);
  EXPECT_TRUE(traced.contains("HandleCleanExit, removing main window failed")) << traced.toStdString();
  EXPECT_TRUE(traced.contains("HandleCleanExit, LogoffCurrentTSSession failed")) << traced.toStdString();
  handler->Release();
}

TEST_F(ShutdownTest, AnExitWithoutInstanceHandlerSkipsTheCleanExitNotice) {
  // The flag says there is something to remove, but there is no object to ask, so the exit must
  // get by without a call through the null pointer.
  app->m_instanceRegistered = 1;
  EXPECT_EQ(app->ExitInstance(), 0);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ShutdownTest, LogoutMakesTheLoginManagerObjectsAndListControlsAnew) {
  CreateOutsideObjects();
  IDispatch* oldLoginManager = app->m_loginManager;
  // The extra reference keeps the old object in memory. Without it the new login manager could be
  // placed at the same address, and the comparison below would mean nothing.
  oldLoginManager->AddRef();
  app->ReleaseAndCreateCommObjects();
  EXPECT_NE(app->m_loginManager, nullptr);
  EXPECT_NE(app->m_loginManager, oldLoginManager);
  EXPECT_NE(app->m_commCompanion, nullptr);
  // The new login manager needs its own event connection, since the old cookie belonged to the
  // object that was replaced.
  EXPECT_NE(app->GetLoginManagerCookie(), CCorvaneApp::kUnadvisedCookie);
  oldLoginManager->Release();
  // Unlike ReleaseAndCreateCommObjects, this leaves both members null and the cookie unadvised.
  app->FinalReleaseCommObjects();
  EXPECT_EQ(app->m_loginManager, nullptr);
  EXPECT_EQ(app->m_commCompanion, nullptr);
  EXPECT_EQ(app->GetLoginManagerCookie(), CCorvaneApp::kUnadvisedCookie);
}

}  // namespace
