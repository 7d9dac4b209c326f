// Every way the operator ends a window while a box of it waits takes one path, in the real program: a -lumen receiver
// with the keyboard is handed a display that is not there, its box comes up blocking nothing; two -windowname
// hand-overs to another window while its box waits, and two -lumen hand-overs with a login while the receiver's box
// waits, each end 0 and are shown in order once the box is answered; a second hand-over's box waits behind it (not
// inside it) until it is answered; and Ctrl+Q (with a Return after it), Main > Exit, the Logout of its login dialog and
// a title bar's close each wait until the box is answered (the box in front, asking for attention); then the close asks
// its question and the Logout logs out, and nothing runs in a window that ended (the program traces it when a
// hand-over's box returns to a window that went); an engineer's busbar colouring sheet goes at the automatic logout
// and at a Logout; then SIGTERM ends a window whose menu font dialog is open with 18.
// The steps are box_ends.py's (python3-xlib, xdotool) on an X server of the test's own, without a window manager. Last,
// the X server ends (as a desktop log-out ends it) under two logged-in windows, A with a box up and B without one: each
// ends with the close's code 18, the layout is written and their records are gone.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace {

// The last lines the process `pid` traced.
std::string TraceEnd(const QString& trace, const QString& pid) {
  QStringList lines;
  for (const QString& line : testenv::ReadTextFile(trace).split('\n')) {
    if (line.startsWith("[" + pid + "]") || !line.startsWith("[")) lines << line;
  }
  return lines.mid(std::max<qsizetype>(0, lines.size() - 40)).join('\n').toStdString();
}

TEST(BoxEnds, EveryEndOfAWindowWaitsForItsBoxAndNothingRunsInAWindowThatEnded) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString barMap = testenv::NewScratchFolder("barmap");
  const QString trace = testenv::NewScratchFolder("trace") + "/programs.txt";
  const QString machine = testenv::NewScratchFolder("machine");
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);
  // The steps read the programs' trace; the programs they start write it to `trace`.
  env.insert("CORVANE_TRACE", "1");

  // The windows the steps leave for the display's end are started by -login starts that end at once: they
  // come to this process then, which tells how they ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::string report;
  const bool held = testenv::RunWindowSteps(CORVANE_BOX_ENDS, {"OPERATOR", "Operator-1", CORVANE_PROGRAM, barMap, trace, machine},
                                            false, env, report);
  const QRegularExpressionMatch left =
      QRegularExpression("display end: A with a box (\\d+), B without one (\\d+)").match(QString::fromStdString(report));
  if (left.hasMatch()) {
    const QString user = machine + "/demo/drive_c/kn/apl/DEMO/par/OPERATOR/";
    const QDateTime ended = QDateTime::currentDateTime().addSecs(-1);  // file times are whole seconds here
    server.End();
    for (const QString& pid : {left.captured(1), left.captured(2)}) {
      int status = -1;
      const bool gone = testenv::WaitFor([&] { return ::waitpid(pid.toInt(), &status, WNOHANG) == pid.toInt(); }, 10000);
      EXPECT_TRUE(gone) << pid.toStdString() << " still runs after its X server ended";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 18)
          << pid.toStdString() << ": status " << status << ", its trace's end:\n" << TraceEnd(trace, pid);
      EXPECT_FALSE(QFileInfo::exists(runtime + "/windows/" + pid + ".txt")) << pid.toStdString();
      EXPECT_FALSE(QFileInfo::exists(runtime + "/numbers/" + pid + ".lock")) << pid.toStdString();
    }
    const QJsonObject records = QJsonDocument::fromJson(testenv::ReadTextFile(runtime + "/instance-records.json").toUtf8()).object();
    EXPECT_TRUE(records.value("windowNames").toObject().isEmpty()) << "the window names stay taken";
    EXPECT_TRUE(records.value("mainWindows").toObject().isEmpty()) << "the main windows stay recorded";
    EXPECT_GE(QFileInfo(user + "SDIActiveBar.chg").lastModified(), ended) << "the layout was not written at the end";
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  if (!held) {
    // What became of the boxes and the ends, from the trace.
    QFile file(trace);
    if (file.open(QIODevice::ReadOnly)) {
      report += "\nthe programs' trace of boxes and ends:\n";
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("MessageBox(") || line.contains("X server") || line.contains(" waits") || line.contains("runs now") ||
            line.contains("changes nothing") || line.contains("ended while") || line.contains("A close of"))
          report += line.toStdString() + "\n";
      }
    }
  }
  EXPECT_TRUE(held) << report;
}

}  // namespace
