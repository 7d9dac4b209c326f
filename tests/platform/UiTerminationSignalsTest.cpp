// SIGTERM, SIGINT and SIGHUP end a running program in order: its main window's session ends (it is told,
// nothing asks, its destroy handler runs), the loop ends, and the program returns from Run normally. A
// message box open at the time answers as cancelled and returns first (it belongs to the main window, which
// must not go under it); a box opened after that answers at once; a box open before any main window exists
// ends, and with it the program.

#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminationSignals.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <csignal>

namespace {

class CRecordingFrame : public CFrameWnd {
 public:
  QStringList steps;
  void OnClose() {
    steps << "close";
    Default();
  }
  void OnDestroy() { steps << "destroy"; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENDSESSION) steps << QString("end session %1").arg(wParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingFrame, CFrameWnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// Runs a main window until something ends the loop, then reports the steps into argv[1]; argv[0] is written
// once the loop runs. With `box` a message box of the window is open by then, and its answer and a later
// box's are among the steps.
int RunMainWindowUntilSignal(char** argv, bool box) {
  CWinApp app(u"signals");
  CRecordingFrame frame;
  RECT r{0, 0, 200, 100};
  if (!frame.Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, r, nullptr, 0)) return 3;
  app.m_pMainWnd = &frame;
  const auto ready = [&] { testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), "ready"); };
  QTimer::singleShot(0, [&] {
    if (!box) return ready();
    QTimer::singleShot(0, ready);  // runs inside the box's loop: the box is up
    const int answer = ::MessageBox(frame.m_hWnd, u"Close?", u"Skylet", MB_YESNO | MB_ICONQUESTION);
    frame.steps << QString("box %1").arg(answer);
    frame.steps << QString("later box %1").arg(::MessageBox(frame.m_hWnd, u"Sure?", u"Skylet", MB_OK));
  });
  const int code = app.Run();
  frame.steps << QString("run returned %1").arg(code);
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), frame.steps.join(','));
  return 0;
}

}  // namespace

// argv: ready file, result file.
TESTENV_CHILD_ROLE(mainWindowUntilSignal) { return argc < 2 ? 2 : RunMainWindowUntilSignal(argv, false); }
TESTENV_CHILD_ROLE(messageBoxUntilSignal) { return argc < 2 ? 2 : RunMainWindowUntilSignal(argv, true); }

// argv: ready file, result file. A box before any main window exists (a refusal at start-up).
TESTENV_CHILD_ROLE(messageBoxBeforeMainWindow) {
  if (argc < 2) return 2;
  CTerminationSignals closeOnSignals;
  QStringList steps;
  QTimer::singleShot(0, [&] { testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), "ready"); });
  steps << QString("box %1").arg(::MessageBox(nullptr, u"Refused", u"Skylet", MB_OK | MB_ICONERROR));
  steps << QString("loop returned %1").arg(platform::ui::RunMessageLoop());
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), steps.join(','));
  return 0;
}

namespace {

// A signal to a child of one of the roles above; a box that is open answers as cancelled (2) and returns
// before the window goes; a box before any main window ends, and the program with it.
TEST(UiTerminationSignals, EachSignalEndsTheMainWindowsSessionInOrder) {
  struct Case {
    const char* role;
    int signal;
    const char* steps;
  };
  const Case cases[] = {
      {"mainWindowUntilSignal", SIGTERM, "end session 1,destroy,run returned 0"},
      {"mainWindowUntilSignal", SIGINT, "end session 1,destroy,run returned 0"},
      {"mainWindowUntilSignal", SIGHUP, "end session 1,destroy,run returned 0"},
      {"messageBoxUntilSignal", SIGTERM, "box 2,later box 2,end session 1,destroy,run returned 0"},
      {"messageBoxBeforeMainWindow", SIGTERM, "box 2,loop returned 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + std::to_string(c.signal));
    const QString folder = testenv::NewScratchFolder("signal");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(testenv::SelfPath(), {"--child", c.role, folder + "/ready", folder + "/result"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", 10000));
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), c.signal), 0);
    const bool ended = child.waitForFinished(10000);
    if (!ended) child.kill();
    ASSERT_TRUE(ended) << "a box stayed open";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the signal killed the program";
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(testenv::ReadTextFile(folder + "/result"), c.steps);
  }
}

}  // namespace
