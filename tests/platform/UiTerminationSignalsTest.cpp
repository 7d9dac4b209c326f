// SIGTERM, SIGINT and SIGHUP end a running program in order: its main window's session ends (it is told,
// nothing asks, its destroy handler runs), the loop ends, and the program returns from Run normally.

#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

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

}  // namespace

// argv: ready file, result file. Runs a main window until something ends the loop, then reports the steps.
TESTENV_CHILD_ROLE(mainWindowUntilSignal) {
  if (argc < 2) return 2;
  CWinApp app(u"signals");
  CRecordingFrame frame;
  RECT r{0, 0, 200, 100};
  if (!frame.Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, r, nullptr, 0)) return 3;
  app.m_pMainWnd = &frame;
  QTimer::singleShot(0, [&] { testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), "ready"); });
  const int code = app.Run();
  frame.steps << QString("run returned %1").arg(code);
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), frame.steps.join(','));
  return 0;
}

namespace {

TEST(UiTerminationSignals, EachSignalEndsTheMainWindowsSessionInOrder) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const QString folder = testenv::NewScratchFolder("signal");
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(testenv::SelfPath(), {"--child", "mainWindowUntilSignal", folder + "/ready", folder + "/result"});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", 10000)) << signal;
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), signal), 0);
    ASSERT_TRUE(child.waitForFinished(10000)) << signal;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "signal " << signal << " killed the program";
    EXPECT_EQ(child.exitCode(), 0) << signal;
    EXPECT_EQ(testenv::ReadTextFile(folder + "/result"), "end session 1,destroy,run returned 0") << signal;
  }
}

}  // namespace
