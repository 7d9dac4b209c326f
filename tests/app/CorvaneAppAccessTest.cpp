// Authorization levels from the base system, the list-command guard and the file shadowing requests with
// their locks, also while another process holds the settings mutex.

#include "AppFixture.h"
#include "MutexChild.h"
#include "FakeMainFrame.h"
#include "StderrCapture.h"
#include "TestFiles.h"

#include "services/MtxHandle.h"
#include "platform/trace/Trace.h"

#include <gmock/gmock.h>

#include <QThread>

#include <unistd.h>

using testing::ElementsAre;

namespace {

// Every test starts with the outside objects created but nobody logged in, so a test that needs a
// session calls LogIn or SetLoginState itself. What the application asked is then read back from
// the call logs that the communication object and the login manager keep, and what it traced is
// read from standard error through Traced.
class CorvaneAppAccessTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CreateOutsideObjects();
  }
 public:
  QStringList CommCalls() const { return CallLog(app->m_communication); }
  // FALSE keeps the temporary driver from releasing the interface when it goes away; the reference
  // in m_communication still belongs to the application.
  void ClearCommCalls() { bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::kClearCallLog, VTS_NONE); }
  void ClearLoginManagerCalls() {
    bstest::Call(COleDispatchDriver(app->m_loginManager, FALSE), basesys::kClearCallLog, VTS_NONE);
  }

  // Runs the work with tracing on and gives back what was traced, without the process-id prefixes.
  template <typename Work>
  QString Traced(Work work) {
    // Tracing is on before the capture starts and goes off after its text is taken, so other tests
    // stay quiet. Removing the "[pid] " prefix, which differs from run to run, lets callers
    // compare whole traces exactly.
    platform::SetTraceOn(true);
    testenv::StderrCapture capture;
    work();
    QString text = capture.Text();
    platform::SetTraceOn(false);
    return text.remove(QString("[%1] ").arg(::getpid()));
  }
};

TEST_F(CorvaneAppAccessTest, LevelIsAskedOnlyWhenItCanBeAnswered) {
  struct Case {
    const char* name;
    std::function<void(CorvaneAppAccessTest&)> arrange;
    const char16_t* group;
    int required;
    // -1 stands for "no level known" and is also expected where the required level is 0, so a
    // failed question cannot pass as level 0.
    int level;
    BOOL granted;
    bool asked;
  };
  const Case cases[] = {
      {"not logged in", [](CorvaneAppAccessTest&) {}, u"TOOLS", 1, -1, FALSE, false},
      {"level reaches", [](CorvaneAppAccessTest& t) { t.LogIn(); }, u"TOOLS", 1, 1, TRUE, true},
      {"level short", [](CorvaneAppAccessTest& t) { t.LogIn(); }, u"TOOLS", 2, 1, FALSE, true},
      {"zero reaches zero", [](CorvaneAppAccessTest& t) { t.LogIn(); }, u"ALARM_HANDLING", 0, 0, TRUE, true},
      {"empty group", [](CorvaneAppAccessTest& t) { t.LogIn(); }, u"", 0, -1, FALSE, false},
      {"no application", [](CorvaneAppAccessTest& t) { t.LogIn(); t.app->m_loginHandler->m_appNumber = -1; },
       u"TOOLS", 0, -1, FALSE, false},
      {"password group of an anonymous session",
       [](CorvaneAppAccessTest& t) {
         LONG detail = 0;
         bstest::Call(COleDispatchDriver(t.app->m_communication, FALSE), basesys::comm::kAnonymousLogin,
                      VTS_I4 VTS_PI4, 1L, &detail);
         // The anonymous login above happens at the communication object alone. The login handler
         // is then given the matching user folder, and a password group has to be refused before
         // the login manager is asked.
         t.SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\ANONYMOUS\\");
       },
       u"password_handling", 0, -1, FALSE, false},
      {"base system lost the session", [](CorvaneAppAccessTest& t) { t.SetLoginState(u"C:\\x\\"); }, u"TOOLS",
       0, -1, FALSE, true},
      {"no login manager",
       [](CorvaneAppAccessTest& t) {
         t.LogIn();
         // The order matters: the event connection is cut while the login manager is still held,
         // then the reference is given up and the pointer cleared, and the change is published
         // last so that nobody is handed a released object.
         t.app->UnadviseLoginManagerEvents();
         t.app->m_loginManager->Release();
         t.app->m_loginManager = nullptr;
         t.app->PublishOutsideObjects();
       },
       u"TOOLS", 0, -1, FALSE, false},
  };
  for (const Case& c : cases) {
    // Destroying the old application first keeps two of them from existing side by side, which a
    // plain assignment would cause because make_unique builds the new one before the old one goes.
    app.reset();
    app = std::make_unique<CCorvaneApp>(apptest::kShortWait);
    CreateOutsideObjects();
    c.arrange(*this);
    // Logging in may itself leave entries in the logs, so they are emptied after the arrangement
    // and what is found later comes from the check alone.
    ClearCommCalls();
    if (app->m_loginManager) ClearLoginManagerCalls();
    // -7 is neither TRUE nor FALSE, so the comparison below also proves that the method writes its
    // answer when it refuses.
    BOOL granted = -7;
    EXPECT_EQ(app->CheckAuthorizationLevelAccess(c.group, c.required, granted), c.level) << c.name;
    EXPECT_EQ(granted, c.granted) << c.name;
    // Without a login manager there is no log to read; the level and the refusal have already been
    // compared.
    if (!app->m_loginManager) continue;
    // The login manager answers the check; the communication object is not asked for levels.
    const bool asked = CallLog(app->m_loginManager).filter("AuthorizationLevel(").size() == 1;
    EXPECT_EQ(asked, c.asked) << c.name;
    EXPECT_TRUE(CommCalls().filter("AuthorizationLevel(").isEmpty()) << c.name;
  }
}

TEST_F(CorvaneAppAccessTest, TracesTheAnswerAndTheFailure) {
  LogIn();
  BOOL granted = FALSE;
  // An empty group counts as an ordinary refusal: level -1 and OK=0, but without the word FAILED,
  // which the trace keeps for a question that was put to the base system and not answered.
  EXPECT_EQ(Traced([&] { app->CheckAuthorizationLevelAccess(u"", 4, granted); }),
            "CCorvaneApp::CheckAuthorizationLevelAccess(...)\n"
            "CCorvaneApp::CheckAuthorizationLevelAccess(...), Group=, Required Level=4, Current Level=-1, OK=0\n");
  EXPECT_EQ(Traced([&] { app->CheckAuthorizationLevelAccess(u"TOOLS", 1, granted); }),
            "CCorvaneApp::CheckAuthorizationLevelAccess(...)\n"
            "CCorvaneApp::CheckAuthorizationLevelAccess(...), Group=TOOLS, Required Level=1, Current Level=1, OK=1\n");
  // The base system ended the session, the login handler does not know yet.
  ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE), basesys::comm::kLogout, VTS_NONE));
  // Same group and level as the granted request before, but the session is gone at the
  // communication object. The login handler still reports a login, so the question is asked and
  // its failure is traced as FAILED.
  EXPECT_EQ(Traced([&] { app->CheckAuthorizationLevelAccess(u"TOOLS", 1, granted); }),
            "CCorvaneApp::CheckAuthorizationLevelAccess(...)\n"
            "CCorvaneApp::CheckAuthorizationLevelAccess(...) FAILED, Group=TOOLS, Required Level=1, Current "
            "Level=-1, OK=0\n");
}

TEST_F(CorvaneAppAccessTest, ListCommandGuardTellsWhyNothingHappens) {
  struct Case {
    const char* name;
    bool handler;
    BOOL connected;
    LONG appNumber;
    HRESULT result;
    BOOL canExecute;
    const char* text;  // null: no box
  };
  const Case cases[] = {
      {"no login handler", false, FALSE, -1, E_FAIL, FALSE, "Not connected to TORMAN application."},
      {"logged in", true, TRUE, 1, S_OK, TRUE, nullptr},
      {"no application", true, TRUE, -1, E_FAIL, FALSE, "Not connected to TORMAN application."},
      {"not connected", true, FALSE, 1, E_FAIL, FALSE,
       "A connection to TORMAN base system could not be established."},
  };
  for (const Case& c : cases) {
    // Each row begins without a handler, and the first row stays that way, so the guard also has
    // to cope with a null pointer. Clearing the pointer after the delete keeps SetLoginState from
    // meeting a dead object.
    delete app->m_loginHandler;
    app->m_loginHandler = nullptr;
    if (c.handler) SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\", c.connected, c.appNumber);
    platform::ui::ClearShownMessageBoxes();
    BOOL canExecute = -7;
    EXPECT_EQ(app->CheckCanExecuteListCommand(canExecute), c.result) << c.name;
    EXPECT_EQ(canExecute, c.canExecute) << c.name;
    if (c.text == nullptr) {
      EXPECT_TRUE(BoxTexts().empty()) << c.name;
      continue;
    }
    EXPECT_THAT(BoxTexts(), ElementsAre(c.text)) << c.name;
    // The mask leaves just the icon bits of the style, so the choice of buttons does not influence
    // the comparison.
    EXPECT_EQ(platform::ui::ShownMessageBoxes().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  }
}

TEST_F(CorvaneAppAccessTest, ShadowingIsRequestedOnlyWhileLoggedInButTheLockIsAlwaysTaken) {
  const CString file(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini");
  // With nobody logged in the result is E_FAIL, yet the trace shows the mutex count going to 1 and
  // back to 0: the lock surrounds the login test and is given back on the failing path too.
  const QString traced = Traced([&] { EXPECT_EQ(app->DoTheFileShadowingForIniFile(file, TRUE), E_FAIL); });
  EXPECT_EQ(traced,
            "CCorvaneApp::DoTheFileShadowingForIniFile(...)\n"
            "CMtxHandle::CheckIniFileWriteUnlocked(), iCounthIniFileMutex=1\n"
            "CMtxHandle::ReleaseIniFileWrite, iCounthIniFileMutex=0\n");
  EXPECT_TRUE(CommCalls().filter("ShadowFile(").isEmpty()) << "not asked without a login";

  LogIn();
  EXPECT_EQ(app->DoTheFileShadowingForIniFile(file, FALSE), S_OK);
  EXPECT_EQ(app->DoTheFileShadowing(file), S_OK);
  // The log was not cleared, so the two entries are the request made with FALSE and the plain one;
  // the refused request before the login left none.
  EXPECT_EQ(CommCalls().filter("ShadowFile(C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini)").size(), 2);
}

TEST_F(CorvaneAppAccessTest, EachFileKindTakesItsOwnLock) {
  LogIn();
  struct Case {
    const char* name;
    std::function<HRESULT(CCorvaneApp&)> request;
    const char* lockLine;  // the lock's trace line, or null for none
  };
  const CString file(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\file");
  const Case cases[] = {
      {"note markers", [&](CCorvaneApp& a) { return a.DoTheFileShadowingForNoteMarkerIniFile(file, TRUE); },
       "CMtxHandle::CheckNoteMarkerIniFileWriteUnLocked(), iCounthNoteMarkerIniFileWriteMutex=1\n"},
      {"script file, under the settings mutex",
       [&](CCorvaneApp& a) { return a.DoTheFileShadowingForKeplFile(file, TRUE); },
       "CMtxHandle::CheckIniFileWriteUnlocked(), iCounthIniFileMutex=1\n"},
      {"layout file without main window", [&](CCorvaneApp& a) { return a.DoTheFileShadowingForLayoutFiles(file, TRUE); },
       nullptr},
      {"any file", [&](CCorvaneApp& a) { return a.DoTheFileShadowing(file); }, nullptr},
  };
  for (const Case& c : cases) {
    // Starting from E_UNEXPECTED means that S_OK can come only from the request itself.
    HRESULT hr = E_UNEXPECTED;
    const QString traced = Traced([&] { hr = c.request(*app); });
    EXPECT_EQ(hr, S_OK) << c.name;
    // Rows without a lock line must not trace any CMtxHandle call at all, while the others must
    // also name their own mutex, which the next check looks for.
    EXPECT_EQ(traced.contains("CMtxHandle::"), c.lockLine != nullptr) << c.name << "\n" << traced.toStdString();
    if (c.lockLine) {
      EXPECT_TRUE(traced.contains(c.lockLine)) << c.name << "\n" << traced.toStdString();
    }
  }
  EXPECT_EQ(CommCalls().filter("ShadowFile(").size(), 4);

  // With a main window the layout request is bracketed by the frame's layout mutex.
  testenv::FakeMainFrame frame(*app);
  EXPECT_EQ(app->DoTheFileShadowingForLayoutFiles(file, TRUE), S_OK);
  EXPECT_EQ(app->DoTheFileShadowingForLayoutFiles(file, FALSE), S_OK);
  app->m_loginHandler->m_connected = FALSE;  // nobody logged in: the lock is still taken and given back
  EXPECT_EQ(app->DoTheFileShadowingForLayoutFiles(file, TRUE), E_FAIL);
  // Three requests give two pairs. The one made with FALSE leaves the layout mutex alone, and the
  // last, refused with E_FAIL, still releases what it took.
  EXPECT_THAT(frame.layoutMutexCalls, ElementsAre("check", "release", "check", "release"));
}

TEST_F(CorvaneAppAccessTest, RequestGoesAheadWhileAnotherProcessHoldsTheSettingsMutex) {
  LogIn();
  testenv::MutexHolder holder("mtxWriteIniFile");
  // If the other process did not hold the mutex, the requests below would succeed at once and show
  // nothing about a wait that runs out.
  ASSERT_TRUE(holder.Holding());
  const CString file(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini");
  EXPECT_EQ(app->DoTheFileShadowingForIniFile(file, TRUE), S_OK) << "made after the wait ran out";
  EXPECT_EQ(app->DoTheFileShadowingForKeplFile(file, TRUE), S_OK);
  EXPECT_EQ(CommCalls().filter("ShadowFile(").size(), 2);
  // The count has to return to 0 although the mutex was not obtained either time; a count left
  // standing would make a later request look as if the lock were still in use.
  EXPECT_EQ(app->GetMtxHandle().iCounthIniFileMutex, 0) << "every wait was given back";
}

}  // namespace
