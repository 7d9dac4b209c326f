#pragma once
// Shared by the tests of the start-up paths, the display arguments and the frame's display opening: the
// application with every outside object of the simulated base system, the program's main frame with the
// list view slots and their controls, the display control in view slot 0, a process display view that
// records its zooms, the document template, a login handler with short connection checks, and display
// files on the simulated drive C:. Message boxes are answered with OK and recorded.

#include "app/DisplayFixture.h"

#include "ScriptedServer.h"
#include "TestMainFrame.h"

#include "app/CorvaneDoc.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/SingleDocTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/IniFileHandle.h"
#include "login/LoginHandler.h"
#include "login/MenuLoginDlg.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApi.h"

#include <gmock/gmock.h>

namespace frametest {

class ZoomRecordingView : public apptest::RecordingView {
 public:
  BOOL DoTheZoomReset() override {
    if (log) log->push_back(u"DoTheZoomReset()");
    return TRUE;
  }
};

class StartupTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.reset();  // one application object at a time
    // Without anonymous login the login dialog stays up instead of logging in by itself.
    {
      QFile file(installation + "/applications.cfg");
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(file.readAll()).replace("anonymous_login = yes", "anonymous_login = no");
      file.close();
      bstest::WriteText(installation + "/applications.cfg", text);
    }
    ExtendInstallation();
    app = std::make_unique<apptest::ViewApp>(apptest::kShortWait);
    QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc"));
    CreateOutsideObjects();
    frame = std::make_unique<testenv::TestMainFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2", NewProcessDisplayView());
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
    ASSERT_TRUE(app->CreateListsControls() && app->CreateTrendsControl() && app->CreateMeasReportsControl());
    app->AddDocTemplate(new CSingleDocTemplate(
        CCorvaneApp::kDocTemplateId, [] { return new CCorvaneDoc; }, [] { return new CFrameWnd; },
        [] { return new CView; }));
    ASSERT_TRUE(app->CreateDVPlayerControl());
    view.log = &log;
    static_cast<apptest::ViewApp&>(*app).view = &view;
    handler = new CLoginHandler(*app);
    app->m_loginHandler = handler;
    handler->m_connectionCheckIntervalMs = 1;
    handler->m_connectionCheckPolls = 3;
    // No modal dialog: the first role is taken, a password change is cancelled.
    handler->m_passwordDialog = [](CLoginHandler::PasswordRequest&) -> INT_PTR { return IDCANCEL; };
    handler->m_roleSelector = [](const std::vector<CString>&, CString&) -> INT_PTR { return IDOK; };
    // The creation steps ran above: the start-up's common part finds the objects made.
    frame->m_startupCreationStep = [](int) { return TRUE; };
    frame->m_iStartupDisplayDelay = 2000;
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
  void TearDown() override {
    frame.reset();
    platform::ui::PumpMessages();
    TakeQuit();
    AppTest::TearDown();
  }

  // Further files of the installation, written before the outside objects read it.
  virtual void ExtendInstallation() {}
  // Gives the users whose levels read `levels` in the installation the further `added` ones.
  void AddUserLevels(const QString& levels, const QString& added) {
    QFile file(installation + "/users.cfg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    text.replace("levels.DEMO = " + levels, "levels.DEMO = " + levels + ", " + added);
    bstest::WriteText(installation + "/users.cfg", text);
  }
  // What the frame makes as its view of slot 0, where the display control lives (none: a plain view).
  virtual std::function<CView*()> NewProcessDisplayView() const { return nullptr; }

  // The exit code of a quit posted on this thread (the loop is ended at once), -1 when none is posted.
  static int TakeQuit() {
    if (!CMessageQueue::ForCurrentThread()->IsQuitPosted()) return -1;
    return platform::ui::RunMessageLoop();
  }

  // Writes a display file and returns its program path.
  static CString WriteDisplay(const CString& path) {
    const QString native = platform::fs::ToNative(path);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("CORVANE-DISPLAY 1\nname Test\n");
    return path;
  }

  // Loads a display into the control as if it had been opened before.
  void Show(const CString& path) {
    WriteDisplay(path);
    app->m_dvPlayer.SetViewFile(path);
  }

  // Logs OPERATOR in to DEMO through the login handler.
  void Login() {
    int connected = -1;
    ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Op-pass1", u"", &connected, FALSE, FALSE, TRUE,
                                           CLoginHandler::kUserLogin));
    platform::ui::ClearShownMessageBoxes();
  }

  // The start-up's common part, OPERATOR logged in, and the frame hearing the bar's events.
  void StartAndLogIn() {
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    Login();
    ASSERT_TRUE(frame->AdviseBarEvents());
  }

  void SetBaseSystemReachable(BOOL reachable) {
    ASSERT_EQ(S_OK, bstest::Call(COleDispatchDriver(app->m_communication, FALSE),
                                 basesys::comm::kSimulateConnected, VTS_BOOL, reachable));
  }

  BOOL LoginDialogShown() {
    CMenuLoginDlg& dialog = frame->GetLoginDialog();
    return dialog.GetSafeHwnd() && dialog.IsWindowVisible();
  }

  std::unique_ptr<testenv::TestMainFrame> frame;
  ZoomRecordingView view;
  std::vector<CString> log;
  CLoginHandler* handler = nullptr;
};

}  // namespace frametest
