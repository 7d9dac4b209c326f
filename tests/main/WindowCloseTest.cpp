// A close sent to a window the way a title bar's close button sends it (WM_DELETE_WINDOW), without a window
// manager, always asks: thirty New Windows, each closed as soon as it maps, each show the question above the
// window once their start is over (a start that raises the window does not bury it), and each ends on Yes.
// So does a close in each phase of a start and a login: before the login, while the start display waits
// (the window disabled) after a handed-over login and after a login in the login dialog, right after a
// New Window maps, while a New Window waits for another one's start (its waiting dialog: the close is kept
// until the wait is over), and three New Windows opened 0.15 s apart, each closed the moment it first maps
// (their starts wait for each other): each question comes up in front with the keyboard. The last phase runs
// under a window manager (openbox) too. The real program under an X server of the test's own; the closes and
// the stacking are checked from outside by close_questions.py and close_phases.py (python3-xlib).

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

// Why the real program's closes cannot be tried here; empty when they can.
QString MissingTools(QString& python) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    return "Xvfb and xdotool are needed (scripts/setup installs them)";
  }
  python = PythonWithXlib();
  if (python.isEmpty()) return "python3-xlib is needed (scripts/setup installs it)";
  return {};
}

TEST(WindowClose, EveryNewWindowClosedAsItMapsAsksAboveItself) {
  QString python;
  if (const QString missing = MissingTools(python); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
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

// Runs close_phases.py on `display` with the phases named (all when none is); its report, and whether it
// ended 0.
bool RunPhases(const QString& python, const QString& display, const QStringList& phases, QString& report) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  // The application's settings in the machine folder's copy of the demo, which the first phase's start makes.
  const QString settings = machine + "/demo/drive_c/kn/apl/DEMO/par/apl/Corvane.ini";

  QProcess closes;
  closes.setProcessEnvironment(testenv::ProgramEnvironmentOn(display, machine, runtime));
  closes.setProcessChannelMode(QProcess::MergedChannels);
  closes.start(python, QStringList{CORVANE_CLOSE_PHASES, CORVANE_PROGRAM, settings, "OPERATOR", "Operator-1", "DEMO"} +
                           phases);
  // Each phase is bounded inside the script; this bounds the whole.
  const bool finished = closes.waitForFinished(12 * kBoundMs);
  if (!finished) closes.kill();
  report = QString::fromLocal8Bit(closes.readAll());
  testenv::EndWindowPrograms(runtime, kBoundMs);
  return finished && closes.exitStatus() == QProcess::NormalExit && closes.exitCode() == 0;
}

TEST(WindowClose, ACloseInEachPhaseOfAStartAndALoginAsks) {
  QString python;
  if (const QString missing = MissingTools(python); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QString report;
  EXPECT_TRUE(RunPhases(python, server.Display(), {}, report)) << report.toStdString();
  EXPECT_EQ(report.count(": asked"), 6) << report.toStdString();
}

TEST(WindowClose, ThreeNewWindowsClosedAsTheyMapAskInFrontUnderAWindowManager) {
  QString python;
  if (const QString missing = MissingTools(python); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  const QString openbox = QStandardPaths::findExecutable("openbox");
  if (openbox.isEmpty()) GTEST_SKIP() << "openbox is needed (scripts/setup installs it)";
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QProcess manager;
  QProcessEnvironment managerEnv = QProcessEnvironment::systemEnvironment();
  managerEnv.insert("DISPLAY", server.Display());
  manager.setProcessEnvironment(managerEnv);
  manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  manager.start(openbox, {"--sm-disable"});
  ASSERT_TRUE(manager.waitForStarted(kBoundMs)) << "openbox did not start";
  QString report;
  // The script waits for the window manager before it starts a window.
  EXPECT_TRUE(RunPhases(python, server.Display(), {"--window-manager", "three new windows"}, report))
      << report.toStdString();
  EXPECT_EQ(report.count(": asked"), 1) << report.toStdString();
  manager.terminate();
  if (!manager.waitForFinished(10000)) manager.kill();
}

}  // namespace
