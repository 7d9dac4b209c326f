// Windows of one session in different pid namespaces (one started with `unshare -p -f --mount-proc`, where
// process ids start again at 1): a -windowname start in one namespace finds the window of that name in the
// other, hands it its list and ends with 0 without a window of its own, and neither start removes the other
// window's records or its message endpoint. A -lumen start hands its display to the receiver in the other
// namespace, either way round. Two windows that have the same id in namespaces of their own show different
// numbers in their titles, and -debug with one of them reaches that window alone. Skipped where the system
// refuses a pid namespace.

#include "ProgramRun.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kBoundMs = 60000;

// The command that runs a program in a pid namespace of its own (with its own /proc), or empty with the reason
// the system gave. Another user than root needs a user namespace for it.
QStringList PidNamespaceCommand(QString* refusal) {
  // --kill-child: a program left running by a failed test ends with unshare, when the test kills it.
  const QStringList commands[] = {
      {"unshare", "--pid", "--fork", "--mount-proc", "--kill-child"},
      {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "--kill-child"}};
  for (const QStringList& command : commands) {
    QProcess probe;
    probe.start(command.first(), command.mid(1) + QStringList{"true"});
    if (!probe.waitForFinished(kBoundMs)) continue;
    if (probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) return command;
    *refusal = QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
  }
  if (refusal->isEmpty()) *refusal = "unshare could not be run";
  return {};
}

// One start of the program, in this pid namespace or (with a command) in one of its own; its trace and answered
// dialogs go to stderr.
struct ProgramStart : testenv::ProgramRun {
  ProgramStart(const QString& machine, const QString& runtime, const QStringList& inNamespace = {})
      : testenv::ProgramRun(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime), inNamespace) {}
};

QJsonObject WindowNames(const QString& runtime) {
  QFile file(runtime + "/instance-records.json");
  if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(file.readAll()).object().value("windowNames").toObject();
}

TEST(PidNamespaceStart, AWindowNameIsFoundFromAnotherPidNamespaceAndBothWindowsKeepTheirRecords) {
  QString refusal;
  const QStringList inNamespace = PidNamespaceCommand(&refusal);
  if (inNamespace.isEmpty()) GTEST_SKIP() << "no pid namespace of its own: " << refusal.toStdString();
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString ready = "CMainFrame::CreateControlsWithLoginDlg()";
  const QString handedOver = "(GetWindowNameMsgID), InstanceID from InstanceHandler";

  // The window here starts first: the one in the namespace, which sees none of this namespace's processes,
  // opens its endpoint and tidies the records after it.
  ProgramStart south(machine, runtime);
  ASSERT_TRUE(south.Start({"-windowname:South"}));
  ASSERT_TRUE(south.WaitForErrors(ready)) << south.Errors().toStdString();
  ProgramStart north(machine, runtime, inNamespace);
  ASSERT_TRUE(north.Start({"-windowname:North"}));
  ASSERT_TRUE(north.WaitForErrors(ready)) << north.Errors().toStdString();
  EXPECT_TRUE(north.Errors().contains("[1] ")) << "the window in the namespace is its first process";

  ProgramStart toNorth(machine, runtime);
  ASSERT_TRUE(toNorth.Start({"-windowname:North", "EVENTLIST"}));
  EXPECT_EQ(toNorth.Finish(), 0) << toNorth.ErrorsRead().toStdString();
  EXPECT_FALSE(toNorth.ErrorsRead().contains("before ProcessShellCommand")) << "the start made a window of its own";
  EXPECT_TRUE(north.WaitForErrors(handedOver)) << north.Errors().toStdString();

  ProgramStart toSouth(machine, runtime, inNamespace);
  ASSERT_TRUE(toSouth.Start({"-windowname:South", "EVENTLIST"}));
  EXPECT_EQ(toSouth.Finish(), 0) << toSouth.ErrorsRead().toStdString();
  EXPECT_FALSE(toSouth.ErrorsRead().contains("before ProcessShellCommand")) << "the start made a window of its own";
  EXPECT_TRUE(south.WaitForErrors(handedOver)) << south.Errors().toStdString();

  const QJsonObject names = WindowNames(runtime);
  EXPECT_TRUE(names.contains("NORTH") && names.contains("SOUTH")) << QJsonDocument(names).toJson().toStdString();
  EXPECT_EQ(QDir(runtime + "/endpoints").entryList(QDir::Files | QDir::System).size(), 2)
      << "both windows can be reached";
  EXPECT_EQ(north.Close(), 18) << north.ErrorsRead().toStdString();
  EXPECT_EQ(south.Close(), 18) << south.ErrorsRead().toStdString();
}

// The titles of the windows the session's programs publish, one a line.
QString WindowTitles(const QString& runtime) {
  QString titles;
  for (QDirIterator it(runtime + "/windows", {"*.txt"}, QDir::Files); it.hasNext();) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) titles += QString::fromUtf8(file.readAll()) + '\n';
  }
  return titles;
}

TEST(PidNamespaceStart, ALumenStartHandsItsDisplayToTheReceiverInAnotherPidNamespace) {
  QString refusal;
  const QStringList inNamespace = PidNamespaceCommand(&refusal);
  if (inNamespace.isEmpty()) GTEST_SKIP() << "no pid namespace of its own: " << refusal.toStdString();
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const auto display = [](const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); };
  const auto shown = [&](const char* name) {
    return testenv::WaitFor([&] { return WindowTitles(runtime).contains(QString("(%1)").arg(name)); }, kBoundMs);
  };
  // The receiver in one namespace, the start in the other, then the other way round.
  const QStringList receiverIn[] = {{}, inNamespace};
  const char* const handed[] = {"bay2", "bay3"};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "receiver here, start in the namespace" : "receiver in the namespace, start here");
    ProgramStart receiver(machine, runtime, receiverIn[round]);
    ASSERT_TRUE(receiver.Start({"-lumen", display("bay1")}));
    ASSERT_TRUE(shown("bay1")) << receiver.Errors().toStdString();
    ProgramStart start(machine, runtime, receiverIn[round].isEmpty() ? inNamespace : QStringList());
    ASSERT_TRUE(start.Start({"-lumen", display(handed[round])}));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    EXPECT_FALSE(start.ErrorsRead().contains("before ProcessShellCommand")) << "the start made a window of its own";
    EXPECT_TRUE(shown(handed[round])) << WindowTitles(runtime).toStdString() << receiver.Errors().toStdString();
    EXPECT_EQ(receiver.Close(), 18) << receiver.ErrorsRead().toStdString();
  }
}

// The number in a window's title ("[pid : n]") by the number its window list is published under, for the
// windows whose title shows one.
std::map<std::uint32_t, std::uint32_t> TitleNumbers(const QString& runtime) {
  std::map<std::uint32_t, std::uint32_t> numbers;
  static const QRegularExpression shown(R"(\[pid : (\d+)\])");
  for (QDirIterator it(runtime + "/windows", {"*.txt"}, QDir::Files); it.hasNext();) {
    QFile file(it.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QRegularExpressionMatch match = shown.match(QString::fromUtf8(file.readAll()));
    if (match.hasMatch()) numbers[it.fileInfo().baseName().toUInt()] = match.captured(1).toUInt();
  }
  return numbers;
}

// Two windows, each the first process of a pid namespace of its own (both have the id 1 there), on one runtime
// folder: each title shows the number the session knows its process by, and -debug with one of the numbers
// switches tracing on in that window alone. Neither window traces before; a switch that reached both would
// have switched the other one off again at its own -debug, so each traces its own exit only if no switch
// but its own reached it.
TEST(PidNamespaceStart, DebugWithANumberReachesOnlyTheWindowWhoseTitleShowsIt) {
  QString refusal;
  const QStringList inNamespace = PidNamespaceCommand(&refusal);
  if (inNamespace.isEmpty()) GTEST_SKIP() << "no pid namespace of its own: " << refusal.toStdString();
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  QProcessEnvironment quiet = testenv::TracedProgramEnvironment(machine, runtime);
  quiet.remove("CORVANE_TRACE");
  const QString switchedOn = "CMainFrame::OnTraceSwitch(...), tracing switched on";

  std::vector<std::unique_ptr<testenv::ProgramRun>> windows;
  std::vector<std::uint32_t> numbers;
  for (int i = 0; i < 2; ++i) {
    windows.push_back(std::make_unique<testenv::ProgramRun>(CORVANE_PROGRAM, quiet, inNamespace));
    ASSERT_TRUE(windows.back()->Start({"-pid"}));
    std::map<std::uint32_t, std::uint32_t> shown;
    ASSERT_TRUE(testenv::WaitFor([&] { return (shown = TitleNumbers(runtime)).size() == numbers.size() + 1; },
                                 kBoundMs))
        << windows.back()->Errors().toStdString();
    for (const auto& [published, title] : shown) {
      EXPECT_EQ(title, published) << "the title shows the number the window is known by";
      if (std::find(numbers.begin(), numbers.end(), title) == numbers.end()) numbers.push_back(title);
    }
  }
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(numbers[0], 1u) << "the first window has its id";
  EXPECT_NE(numbers[1], 1u) << "the second, whose id the first holds, has a number of its own";

  for (int i : {1, 0}) {
    SCOPED_TRACE(i);
    testenv::ProgramRun start(CORVANE_PROGRAM, quiet);
    ASSERT_TRUE(start.Start({QString("-debug:%1").arg(numbers[i])}));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(windows[i]->WaitForErrors(switchedOn)) << windows[i]->Errors().toStdString();
  }
  for (auto& window : windows) {
    EXPECT_EQ(window->Close(), 18) << window->ErrorsRead().toStdString();
    EXPECT_EQ(window->ErrorsRead().count(switchedOn), 1) << window->ErrorsRead().toStdString();
    EXPECT_TRUE(window->ErrorsRead().contains("CCorvaneApp::ExitInstance(...)"))
        << "a second switch reached it and switched it off:\n" << window->ErrorsRead().toStdString();
  }
}

}  // namespace
