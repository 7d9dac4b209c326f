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

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

constexpr int kBoundMs = 60000;
constexpr int kNewWindows = 30;
// On a busy two-core machine (three busy loops a core) the thirty windows take about 200 s.
constexpr int kNewWindowsBoundMs = 480000;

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

// The process ids of the windows close_questions.py closed ("window 2 (1234): mapped and closed") and saw
// no question of ("window 2 (1234): asked ..."): lost, or not done when the run was stopped.
QStringList LostWindows(const QString& report) {
  static const QRegularExpression closed(R"(^window \d+ \((\d+)\): mapped and closed)",
                                         QRegularExpression::MultilineOption);
  static const QRegularExpression asked(R"(^window \d+ \((\d+)\): asked)", QRegularExpression::MultilineOption);
  QStringList pids;
  for (auto match = closed.globalMatch(report); match.hasNext();) pids << match.next().captured(1);
  for (auto match = asked.globalMatch(report); match.hasNext();) pids.removeAll(match.next().captured(1));
  return pids;
}

// What the trace file tells of the processes named: the lines they wrote (each trace line starts with its
// process id in brackets) and the lines of their starter about their end. Without a process named, its last
// lines.
QString WindowTrace(const QString& path, const QStringList& pids) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "\n(no trace: " + path + ")";
  const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
  QString shown = "\nThe windows' trace (" + path + "):\n";
  if (pids.isEmpty()) return shown + lines.mid(std::max<qsizetype>(0, lines.size() - 200)).join('\n');
  for (const QString& line : lines) {
    if (std::any_of(pids.begin(), pids.end(), [&](const QString& pid) {
          return line.startsWith("[" + pid + "] ") || line.contains("process " + pid + " ended");
        })) {
      shown += line + '\n';
    }
  }
  return shown;
}

TEST(WindowClose, EveryNewWindowClosedAsItMapsAsksAboveItself) {
  QString python;
  if (const QString missing = MissingTools(python); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  QProcessEnvironment env =
      testenv::ProgramEnvironmentOn(server.Display(), testenv::NewScratchFolder("machine"), runtime);
  // The windows' trace goes to a file, whose lines of a lost window the test shows: the first window inherits
  // the starter's standard error, every New Window the first one's.
  env.insert("CORVANE_TRACE", "1");
  const QString trace = testenv::NewScratchFolder("trace") + "/windows.txt";

  QProcess starter;
  starter.setProcessEnvironment(env);
  starter.setStandardErrorFile(trace);
  starter.start(CORVANE_PROGRAM, {"-login", "OPERATOR", "Operator-1", "DEMO"});
  ASSERT_TRUE(starter.waitForFinished(kBoundMs));
  ASSERT_EQ(starter.exitCode(), 0) << WindowTrace(trace, {}).toStdString();

  QProcess closes;
  closes.setProcessEnvironment(env);
  closes.setProcessChannelMode(QProcess::MergedChannels);
  closes.start(python, {CORVANE_CLOSE_QUESTIONS, "OPERATOR", "station", QString::number(kNewWindows)});
  // Each window is bounded inside the script; this bounds the whole, within the test's limit (a stopped run
  // still shows the windows it went through, with their trace).
  const bool finished = closes.waitForFinished(kNewWindowsBoundMs);
  if (!finished) closes.kill();
  const QString report = QString::fromLocal8Bit(closes.readAll());
  EXPECT_TRUE(finished);
  EXPECT_EQ(closes.exitCode(), 0) << report.toStdString() << WindowTrace(trace, LostWindows(report)).toStdString();
  EXPECT_EQ(report.count(": asked"), kNewWindows) << report.toStdString();

  testenv::EndWindowPrograms(runtime, kBoundMs);
}

// The process ids close_phases.py names in a phase it lost ("lost: the question of 1234 ...").
QStringList LostInPhases(const QString& report) {
  static const QRegularExpression lost(R"(lost: (?:the question of |no question of )?(\d+))");
  QStringList pids;
  for (auto match = lost.globalMatch(report); match.hasNext();) pids << match.next().captured(1);
  pids.removeDuplicates();
  return pids;
}

// Runs close_phases.py on `display` with the phases named (all when none is); its report, and whether it
// ended 0; where a phase was lost, `trace` tells the windows' trace of the processes its report names.
bool RunPhases(const QString& python, const QString& display, const QStringList& phases, QString& report,
               QString& trace) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  // The application's settings in the machine folder's copy of the demo, which the first phase's start makes.
  const QString settings = machine + "/demo/drive_c/kn/apl/DEMO/par/apl/Corvane.ini";
  const QString traceFile = testenv::NewScratchFolder("trace") + "/windows.txt";
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(display, machine, runtime);
  env.insert("CORVANE_TRACE", "1");
  env.insert("CLOSE_PHASES_TRACE", traceFile);

  QProcess closes;
  closes.setProcessEnvironment(env);
  closes.setProcessChannelMode(QProcess::MergedChannels);
  closes.start(python, QStringList{CORVANE_CLOSE_PHASES, CORVANE_PROGRAM, settings, "OPERATOR", "Operator-1", "DEMO"} +
                           phases);
  // Each phase is bounded inside the script; this bounds the whole.
  const bool finished = closes.waitForFinished(12 * kBoundMs);
  if (!finished) closes.kill();
  report = QString::fromLocal8Bit(closes.readAll());
  testenv::EndWindowPrograms(runtime, kBoundMs);
  const bool asked = finished && closes.exitStatus() == QProcess::NormalExit && closes.exitCode() == 0;
  if (!asked) trace = WindowTrace(traceFile, LostInPhases(report));
  return asked;
}

TEST(WindowClose, ACloseInEachPhaseOfAStartAndALoginAsks) {
  QString python;
  if (const QString missing = MissingTools(python); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  QString report, trace;
  EXPECT_TRUE(RunPhases(python, server.Display(), {}, report, trace)) << report.toStdString() << trace.toStdString();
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
  QString report, trace;
  // The script waits for the window manager before it starts a window.
  EXPECT_TRUE(RunPhases(python, server.Display(), {"--window-manager", "three new windows"}, report, trace))
      << report.toStdString() << trace.toStdString();
  EXPECT_EQ(report.count(": asked"), 1) << report.toStdString();
  manager.terminate();
  if (!manager.waitForFinished(10000)) manager.kill();
}

}  // namespace
