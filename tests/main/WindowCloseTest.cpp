// A close sent to a window the way a title bar's close button sends it (WM_DELETE_WINDOW), without a window
// manager, always asks: thirty New Windows, each closed as soon as it maps, each show the question above the
// window once their start is over (a start that raises the window does not bury it), and each ends on Yes.
// The real program under an X server of the test's own; the closes and the stacking are checked from outside
// by close_questions.py (python3-xlib).

#include "TestEnv.h"
#include "TestFiles.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>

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

QList<qint64> WindowPrograms(const QString& runtime) {
  QList<qint64> pids;
  for (const QString& file : QDir(runtime + "/windows").entryList({"*.txt"})) {
    const qint64 pid = file.section('.', 0, 0).toLongLong();
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) pids << pid;
  }
  return pids;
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
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", testenv::NewScratchFolder("machine"));
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", server.Display());
  env.remove("CORVANE_DEMO_DIR");
  env.remove("CORVANE_BASESYSTEM_DIR");
  env.remove("CORVANE_TRACE");

  QProcess starter;
  starter.setProcessEnvironment(env);
  starter.start(CORVANE_PROGRAM, {"-login", "OPERATOR", "Operator-1", "DEMO"});
  ASSERT_TRUE(starter.waitForFinished(kBoundMs));
  ASSERT_EQ(starter.exitCode(), 0) << starter.readAllStandardError().toStdString();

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

  for (const qint64 pid : WindowPrograms(runtime)) ::kill(static_cast<pid_t>(pid), SIGTERM);
  testenv::WaitFor([&] { return WindowPrograms(runtime).isEmpty(); }, kBoundMs);
  for (const qint64 pid : WindowPrograms(runtime)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
