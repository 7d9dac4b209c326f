// Every window of the program carries the name users know it by, "corvane", also those the workplace
// program starts itself: the window a -login start opens and the one Main > New Window (Ctrl+N) opens from
// it. Each is found by its window class (both parts, as xdotool searches them), and its process by its name
// and by the program name of its argument vector, which pidof reads; the new window still takes the login
// handed to it at its start. The program runs under an X server of the test's own (Xvfb), driven with
// xdotool.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr int kBoundMs = 60000;

class ProgramNameTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (QStandardPaths::findExecutable(tool).isEmpty()) {
        GTEST_SKIP() << tool << " is needed (scripts/setup installs it)";
      }
    }
    server = std::make_unique<testenv::XServer>();
    ASSERT_FALSE(server->Display().isEmpty()) << "Xvfb did not start";
    runtime = testenv::NewScratchFolder("runtime");
    env = testenv::ProgramEnvironmentOn(server->Display(), testenv::NewScratchFolder("machine"), runtime);
  }
  void TearDown() override {
    // The windows' programs, each of which published its window in the runtime folder.
    if (!runtime.isEmpty()) testenv::EndWindowPrograms(runtime, kBoundMs);
    server.reset();
  }

  // A tool's output lines, run on the test's display.
  QStringList Run(const QString& tool, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(tool, arguments);
    if (!process.waitForFinished(kBoundMs)) {
      process.kill();
      process.waitForFinished();
      return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  QSet<QString> Search(const QStringList& how) const {
    const QStringList found = Run("xdotool", QStringList{"search", "--onlyvisible"} + how);
    return QSet<QString>(found.begin(), found.end());
  }
  qint64 PidOf(const QString& window) const { return Run("xdotool", {"getwindowpid", window}).value(0).toLongLong(); }
  QString Title(const QString& window) const { return Run("xdotool", {"getwindowname", window}).value(0); }

  std::unique_ptr<testenv::XServer> server;
  QString runtime;
  QProcessEnvironment env;
};

QByteArray ReadProc(qint64 pid, const char* entry) {
  QFile file(QString("/proc/%1/%2").arg(pid).arg(entry));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ProgramNameTest, WindowsTheWorkplaceStartsCarryTheProgramsName) {
  testenv::ProgramRun starter(CORVANE_PROGRAM, env);
  ASSERT_TRUE(starter.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
  ASSERT_EQ(starter.Finish(), 0) << starter.ErrorsRead().toStdString();

  // The -login start's window, logged in, its start display shown (it takes no keys before).
  QString loggedIn;
  ASSERT_TRUE(testenv::WaitFor([&] {
    for (const QString& window : Search({"--name", "\\[User : OPERATOR\\]"})) {
      if (Title(window).startsWith("Process Display (")) loggedIn = window;
    }
    return !loggedIn.isEmpty();
  }, kBoundMs)) << "the -login start's window did not show its start display";
  const qint64 first = PidOf(loggedIn);
  ASSERT_GT(first, 0);

  // Main > New Window in it: Ctrl+N, pressed again while no window of another program shows.
  const auto others = [&] {
    QSet<qint64> pids;
    for (const QString& window : Search({"--name", "."})) {
      if (const qint64 pid = PidOf(window); pid > 0 && pid != first) pids << pid;
    }
    return pids;
  };
  ASSERT_TRUE(testenv::WaitFor([&] {
    Run("xdotool", {"windowfocus", "--sync", loggedIn, "key", "ctrl+n"});
    return testenv::WaitFor([&] { return !others().isEmpty(); }, 10000);
  }, kBoundMs)) << "Ctrl+N opened no new window";
  // The new window logs in with the login handed to it at its start, through the first stage.
  EXPECT_TRUE(testenv::WaitFor([&] {
    for (const QString& window : Search({"--name", "\\[User : OPERATOR\\]"})) {
      if (PidOf(window) != first) return true;
    }
    return false;
  }, kBoundMs)) << "the new window did not log in";

  const QSet<QString> byClass = Search({"--class", "^corvane$"});
  const QSet<QString> byInstance = Search({"--classname", "^corvane$"});
  const QStringList pidof = Run("pidof", {"corvane"}).value(0).split(' ');
  QSet<qint64> programs;
  for (const QString& window : Search({"--name", "."})) {
    const qint64 pid = PidOf(window);
    SCOPED_TRACE(QString("window %1 of process %2: %3").arg(window).arg(pid).arg(Title(window)).toStdString());
    EXPECT_TRUE(byClass.contains(window)) << "the class part of its window class";
    EXPECT_TRUE(byInstance.contains(window)) << "the instance part of its window class";
    EXPECT_EQ(ReadProc(pid, "comm").toStdString(), "corvane\n");
    const QString program = QString::fromLocal8Bit(ReadProc(pid, "cmdline").split('\0').value(0));
    EXPECT_EQ(QFileInfo(program).fileName().toStdString(), "corvane") << "the program name of its argument vector";
    if (!QStandardPaths::findExecutable("pidof").isEmpty()) {
      EXPECT_TRUE(pidof.contains(QString::number(pid))) << "pidof corvane";
    }
    programs << pid;
  }
  EXPECT_TRUE(programs.contains(first));
  EXPECT_GE(programs.size(), 2) << "the new window's program";
}

}  // namespace
