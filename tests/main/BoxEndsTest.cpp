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
// the X server ends (as a desktop log-out ends it) under two logged-in windows, A with a box up and B without one, and
// under the display's end table: windows of machines of their own in each state that must end with the display as a
// SIGTERM ends them (a close question asked by Ctrl+Q or by another client, Ctrl+Q kept behind a box, full screen, the
// font dialog, a property sheet, the login dialog, two windows, the toolkit's warnings switched off by
// QT_LOGGING_RULES or the user's qtlogging.ini). Each process ends with the close's code 18 within 10 s, its
// records are gone, it left no crash dump and made no window request once it was told its connection broke; A's
// layout is written, and each table state's files, and what stays in its session's runtime folder, are those the
// same state's SIGTERM end wrote and left.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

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

constexpr int kEndBoundMs = 10000;

// A layout less what tells the moment it was written: the times it tells, its check, and the enabled state of
// the alarm notification tool, which follows the alarms of that moment.
QByteArray Settled(const QByteArray& layout) {
  static const QRegularExpression stamp("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d");
  QByteArrayList kept;
  QByteArray tool;
  for (const QByteArray& line : layout.split('\n')) {
    if (line.startsWith("tool\t")) tool.clear();
    if (line.startsWith("tp\t20\tstr\t")) tool = line.mid(10);
    if (line.startsWith("end\t") || (tool == "tbBlinkingInfo" && line.startsWith("tp\t-514\t"))) continue;
    kept << QString::fromLatin1(line).replace(stamp, "-").toLatin1();
  }
  return kept.join('\n');
}

// The files below `root`, by name: with their content (the layouts and the layout's backup settled), or without.
std::map<QString, QByteArray> FilesBelow(const QString& root, bool content) {
  std::map<QString, QByteArray> files;
  for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    QFile file(path);
    if (!content || !file.open(QIODevice::ReadOnly)) {
      files[path.mid(root.size())];
      continue;
    }
    const QByteArray read = file.readAll();
    const bool layout = path.endsWith(".chg") || path.endsWith(".tb2") || path.endsWith(".tb2_backup");
    files[path.mid(root.size())] = layout ? Settled(read) : read;
  }
  return files;
}

// The first line where two texts differ, as each has it.
std::string FirstDifference(const QByteArray& expected, const QByteArray& written) {
  const QList<QByteArray> a = expected.split('\n');
  const QList<QByteArray> b = written.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray x = a.value(i);
    const QByteArray y = b.value(i);
    if (x != y)
      return "line " + std::to_string(i + 1) + ": " + x.left(160).toStdString() + " | " + y.left(160).toStdString();
  }
  return "";
}

// How the files a display's end wrote (or left) differ from those a SIGTERM end wrote; empty when they do not.
std::string FilesDiffer(const std::map<QString, QByteArray>& expected, const std::map<QString, QByteArray>& written) {
  std::string why;
  for (const auto& [name, content] : expected) {
    const auto found = written.find(name);
    if (found == written.end())
      why += " missing " + name.toStdString();
    else if (found->second != content)
      why += " differs " + name.toStdString() + " (" + FirstDifference(content, found->second) + ")";
  }
  for (const auto& [name, content] : written) {
    if (!expected.count(name)) why += " extra " + name.toStdString();
  }
  return why;
}

// Processes `pids` (children of this process, with their records in `runtime`) ended with their display as the
// close ends them, within 10 s of its end: 18, their records gone once they all ended, no dump in `machine` and
// no window request made once they were told that their connection broke.
void ExpectEndedWithDisplay(const QStringList& pids, const QString& runtime, const QString& machine,
                            const QString& trace, const QElapsedTimer& sinceEnd) {
  for (const QString& pid : pids) {
    int status = -1;
    const bool gone = testenv::WaitFor([&] { return ::waitpid(pid.toInt(), &status, WNOHANG) == pid.toInt(); },
                                       static_cast<int>(std::max<qint64>(0, kEndBoundMs - sinceEnd.elapsed())));
    EXPECT_TRUE(gone) << pid.toStdString() << " still runs 10 s after its X server ended";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 18)
        << pid.toStdString() << ": status " << status << ", its trace's end:\n"
        << TraceEnd(trace, pid);
  }
  const std::string who = pids.join(',').toStdString();
  const QByteArray recorded = testenv::ReadTextFile(runtime + "/instance-records.json").toUtf8();
  const QJsonObject records = QJsonDocument::fromJson(recorded).object();
  EXPECT_TRUE(records.value("windowNames").toObject().isEmpty())
      << who << ": the window names stay taken: " << recorded.toStdString();
  EXPECT_TRUE(records.value("mainWindows").toObject().isEmpty())
      << who << ": the main windows stay recorded: " << recorded.toStdString();
  EXPECT_FALSE(QDirIterator(machine, {"*.dmp"}, QDir::Files, QDirIterator::Subdirectories).hasNext())
      << who << " left a crash dump";
  const QString said = testenv::ReadTextFile(trace);
  for (const QString& pid : pids) {
    EXPECT_FALSE(QFileInfo::exists(runtime + "/windows/" + pid + ".txt")) << pid.toStdString();
    EXPECT_FALSE(QFileInfo::exists(runtime + "/numbers/" + pid + ".lock")) << pid.toStdString();
    const QString request = "[" + pid + "] X request after the connection broke: ";
    EXPECT_FALSE(said.contains(request)) << said.mid(said.indexOf(request), 200).toStdString();
  }
}

TEST(BoxEnds, EveryEndOfAWindowWaitsForItsBoxAndNothingRunsInAWindowThatEnded) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString barMap = testenv::NewScratchFolder("barmap");
  const QString trace = testenv::NewScratchFolder("trace") + "/programs.txt";
  const QString machine = testenv::NewScratchFolder("machine");
  const QString table = testenv::NewScratchFolder("table");
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);
  // The steps read the programs' trace; the programs they start write it to `trace`.
  env.insert("CORVANE_TRACE", "1");

  // The windows the steps leave for the display's end are started by -login starts that end at once: they
  // come to this process then, which tells how they ended.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  std::string report;
  const bool held = testenv::RunWindowSteps(
      CORVANE_BOX_ENDS,
      {"OPERATOR", "Operator-1", CORVANE_PROGRAM, barMap, trace, machine, table, CORVANE_X_REQUESTS_AFTER_LOSS}, false,
      env, report);
  const QString said = QString::fromStdString(report);
  const QRegularExpressionMatch left =
      QRegularExpression("display end: A with a box (\\d+), B without one (\\d+)").match(said);
  if (left.hasMatch()) {
    const QString user = machine + "/demo/drive_c/kn/apl/DEMO/par/OPERATOR/";
    const QDateTime ended = QDateTime::currentDateTime().addSecs(-1);  // file times are whole seconds here
    QElapsedTimer sinceEnd;
    sinceEnd.start();
    server.End();
    ExpectEndedWithDisplay({left.captured(1), left.captured(2)}, runtime, machine, trace, sinceEnd);
    EXPECT_GE(QFileInfo(user + "SDIActiveBar.chg").lastModified(), ended) << "the layout was not written at the end";
    // The table: "display end row N SIGTERM-FOLDER DISPLAY-FOLDER PIDS: STATE".
    int rows = 0;
    for (auto it = QRegularExpression("display end row \\d+ (\\S+) (\\S+) ([\\d,]+): ([^\n]*)").globalMatch(said);
         it.hasNext(); ++rows) {
      const QRegularExpressionMatch row = it.next();
      SCOPED_TRACE(row.captured(4).toStdString());
      const QString display = row.captured(2);
      ExpectEndedWithDisplay(row.captured(3).split(','), display + "/runtime", display + "/machine", trace, sinceEnd);
      const QString settings = "/machine/demo/drive_c/kn/apl/DEMO/par";
      const std::string differ =
          FilesDiffer(FilesBelow(row.captured(1) + settings, true), FilesBelow(display + settings, true));
      EXPECT_TRUE(differ.empty()) << "the files differ from those SIGTERM's end wrote:" << differ;
      // Also what stays in the session's runtime folder (records, registrations, locks).
      const std::string left =
          FilesDiffer(FilesBelow(row.captured(1) + "/runtime", false), FilesBelow(display + "/runtime", false));
      EXPECT_TRUE(left.empty()) << "the session's runtime files differ from those SIGTERM's end left:" << left;
    }
    EXPECT_TRUE(rows > 0 || !held) << "the steps said no state of the display's end table";
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  if (!held) {
    // What became of the boxes and the ends, from the trace.
    QFile file(trace);
    if (file.open(QIODevice::ReadOnly)) {
      report += "\nthe programs' trace of boxes and ends:\n";
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("MessageBox(") || line.contains("X server") || line.contains(" waits") ||
            line.contains("runs now") || line.contains("changes nothing") || line.contains("ended while") ||
            line.contains("A close of"))
          report += line.toStdString() + "\n";
      }
    }
  }
  EXPECT_TRUE(held) << report;
}

// A -login start whose X server ends while it starts: at moments from 0.35 s to 0.95 s after it started, and as it
// starts its new window. The start ends by itself, 0 where its new window took the login first, else with the
// failed start's 1 and standard error saying why; its failure box is not shown on the display that went. Neither
// the start nor its new window is ended by a signal, leaves a crash dump or makes a window request once it was told
// that its connection broke.
// Whether a process of `said` made an X request after its connection broke once it watched that connection.
bool RequestAfterTheBreak(const QString& said) {
  QSet<QString> watching;
  static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\] (.*)$"));
  for (const QString& text : said.split('\n')) {
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch()) continue;
    if (m.captured(2).startsWith(QLatin1String("The program watches its connection to the X server")))
      watching.insert(m.captured(1));
    else if (m.captured(2).startsWith(QLatin1String("X request after the connection broke")) &&
             watching.contains(m.captured(1)))
      return true;
  }
  return false;
}

TEST(BoxEnds, ALoginStartWhoseDisplayEndsWhileItStartsEndsWithItsCodeAndSaysWhy) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  const QString machine = testenv::NewScratchFolder("machine");
  // The new windows, whose starts end before them, come to this process, which tells how they ended (what other
  // tests left to it goes first).
  while (::waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  constexpr int kAsItStartsItsWindow = 0;
  for (const int moment : {350, 650, 950, kAsItStartsItsWindow}) {
    SCOPED_TRACE(moment == kAsItStartsItsWindow ? std::string("as it starts its window") : std::to_string(moment) + " ms");
    testenv::XServer server;
    ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
    QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, testenv::NewScratchFolder("runtime"));
    env.insert("LD_PRELOAD", CORVANE_X_REQUESTS_AFTER_LOSS);
    env.insert("CORVANE_TRACE", "1");
    testenv::ProgramRun start(CORVANE_PROGRAM, env);
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(start.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
    if (moment == kAsItStartsItsWindow)
      ASSERT_TRUE(start.WaitForErrors("CCorvaneApp::CreateNewCVProcess()")) << start.ErrorsRead().toStdString();
    else
      testenv::WaitFor([&] { return started.elapsed() >= moment; }, moment + 1000);
    server.End();
    const int code = start.Finish();
    const QString said = start.ErrorsRead();
    EXPECT_TRUE(code == 0 || code == 1) << "ended " << code << " (-1: by a signal or not at all):\n"
                                        << said.right(3000).toStdString();
    if (code == 1) {
      EXPECT_TRUE(said.contains("corvane: the start failed: ") ||
                  said.contains("corvane: the connection to the X server was lost"))
          << "standard error does not say why:\n" << said.right(3000).toStdString();
    }
    // The toolkit's own start, before the program has its connection, is the toolkit's: a request counts from
    // the moment the program watches its connection (the same process's trace line before it).
    EXPECT_FALSE(RequestAfterTheBreak(said)) << said.toStdString();
    // Its new window, if it came up: ended by itself as well.
    for (;;) {
      int status = 0;
      pid_t window = 0;
      if (!testenv::WaitFor([&] { return (window = ::waitpid(-1, &status, WNOHANG)) != 0; }, kEndBoundMs)) {
        ADD_FAILURE() << "the new window still runs 10 s after its X server ended";
        break;
      }
      if (window < 0) break;
      EXPECT_TRUE(WIFEXITED(status)) << "the new window " << window << " ended with status " << status;
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_FALSE(QDirIterator(machine, {"*.dmp"}, QDir::Files, QDirIterator::Subdirectories).hasNext())
      << "a crash dump was left";
}

}  // namespace
