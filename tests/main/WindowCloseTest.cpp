// A close sent to a window the way a title bar's close button sends it (WM_DELETE_WINDOW), without a window
// manager, always asks: thirty New Windows, each closed as soon as it maps, each show the question above the
// window once their start is over (a start that raises the window does not bury it), and each ends on Yes.
// The real program under an X server of the test's own; the closes and the stacking are checked from outside
// by close_questions.py (python3-xlib).

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kBoundMs = 60000;
constexpr int kNewWindows = 30;

// A python with python3-xlib (Debian's own first: another python3 may come first on the path).
QString PythonWithXlib() {
  for (const QString& python : {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
    if (python.isEmpty()) continue;
    QProcess probe;
    probe.start(python, {"-c", "import Xlib.display"});
    if (probe.waitForFinished(kBoundMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
      return python;
    }
  }
  return {};
}

TEST(WindowClose, EveryNewWindowClosedAsItMapsAsksAboveItself) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup installs them)";
  }
  const QString python = PythonWithXlib();
  if (python.isEmpty()) GTEST_SKIP() << "python3-xlib is needed (scripts/setup installs it)";
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QProcessEnvironment env =
      testenv::ProgramEnvironmentOn(server.Display(), testenv::NewScratchFolder("machine"), runtime);

  testenv::ProgramRun starter(CORVANE_PROGRAM, env);
  ASSERT_TRUE(starter.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
  ASSERT_EQ(starter.Finish(), 0) << starter.ErrorsRead().toStdString();

  QProcess closes;
  closes.setProcessEnvironment(env);
  closes.setProcessChannelMode(QProcess::MergedChannels);
  closes.start(python, {CORVANE_CLOSE_QUESTIONS, "OPERATOR", "station", QString::number(kNewWindows)});
  // Each window is bounded inside the script; this bounds the whole.
  const bool finished = closes.waitForFinished(kNewWindows * kBoundMs);
  if (!finished) closes.kill();
  const QString report = QString::fromLocal8Bit(closes.readAll());
  EXPECT_TRUE(finished);
  EXPECT_EQ(closes.exitCode(), 0) << report.toStdString();
  EXPECT_EQ(report.count(": asked"), kNewWindows) << report.toStdString();

  testenv::EndWindowPrograms(runtime, kBoundMs);
}

}  // namespace
