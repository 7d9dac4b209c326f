// Registered message names: one id per name (ignoring letter case) across the processes of a session.

#include "platform/core/PlatformConfig.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/SessionFiles.h"
#include "support/ChildRoles.h"
#include "support/MutexChild.h"
#include "support/StderrCapture.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using platform::ipc::MessageNameRegistry;

constexpr int kBoundMs = 20000;
const QStringList kNames = {"CorvaneClosed", "CorvaneActivated", "SkylUserLogsIn", "SkylUserLogsOut",
                            "OpcServerDown", "SkylClosed", "NoteMarkersChanged", "SkylUserInput"};

// Points the session at a private runtime folder for one test, so its name table starts empty.
class PrivateSession {
 public:
  PrivateSession() : m_saved(platform::RuntimeFolder()) {
    platform::SetRuntimeFolder(testenv::NewScratchFolder("session"));
  }
  ~PrivateSession() { platform::SetRuntimeFolder(m_saved); }

 private:
  QString m_saved;
};

TEST(IpcMessageNames, SameNameIgnoringCaseGivesSameIdFromC000) {
  PrivateSession session;
  const UINT first = RegisterWindowMessage(u"CorvaneClosed");
  EXPECT_EQ(first, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"corvaneCLOSED"), first);
  const UINT second = RegisterWindowMessage(u"CorvaneActivated");
  EXPECT_EQ(second, 0xC001u);
  EXPECT_EQ(RegisterWindowMessage(u"CorvaneClosed"), first);
}

TEST(IpcMessageNames, EmptyOrNullNameIsRefused) {
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(IpcMessageNames, NamesWithSeparatorsSurviveTheTable) {
  PrivateSession session;
  const std::vector<QString> names = {"tab\there", "line\nbreak", "back\\slash\\t", "cr\rname", "\\"};
  std::vector<UINT> ids;
  for (const QString& name : names) ids.push_back(MessageNameRegistry::Register(name));
  EXPECT_EQ(std::set<UINT>(ids.begin(), ids.end()).size(), names.size());
  for (const QString& name : names) {
    EXPECT_EQ(MessageNameRegistry::UnescapeName(MessageNameRegistry::EscapeName(name)), name);
  }
  // One line per name: no separator inside a name broke the table.
  QFile table(platform::ipc::SessionFiles::RegisteredNamesFile());
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_EQ(table.readAll().count('\n'), static_cast<int>(names.size()));
}

TEST(IpcMessageNames, TornLastLineDoesNotSpoilTheNextEntry) {
  PrivateSession session;
  const UINT a = RegisterWindowMessage(u"First");
  {
    QFile table(platform::ipc::SessionFiles::RegisteredNamesFile());
    ASSERT_TRUE(table.open(QIODevice::Append));
    table.write("49153\tHalfWrit");  // a writer that died in the middle of its line
  }
  const UINT b = RegisterWindowMessage(u"Second");
  EXPECT_NE(b, 0u);
  EXPECT_NE(b, a);
  QFile table(platform::ipc::SessionFiles::RegisteredNamesFile());
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  EXPECT_TRUE(table.readAll().contains(QByteArray("\n") + QByteArray::number(b) + "\tSecond\n"));
}

TEST(IpcMessageNames, NoIdLeftGivesZero) {
  PrivateSession session;
  QFile table(platform::ipc::SessionFiles::RegisteredNamesFile());
  ASSERT_TRUE(table.open(QIODevice::WriteOnly));
  table.write("65535\tLastOne\n");
  table.close();
  EXPECT_EQ(RegisterWindowMessage(u"LASTONE"), 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessage(u"OneTooMany"), 0u);
}

// One look at the table keeps every name it holds: names other processes registered need no further look
// (here the table cannot be locked any more), and a name's first line holds over a later one.
TEST(IpcMessageNames, NamesReadFromTheTableAreKept) {
  PrivateSession session;
  {
    QFile table(platform::ipc::SessionFiles::RegisteredNamesFile());
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("49152\tSkylClosed\n49153\tOpcServerDown\n49154\tSKYLCLOSED\n");
  }
  EXPECT_EQ(RegisterWindowMessage(u"OpcServerDown"), 0xC001u);
  const QString lock = platform::ipc::SessionFiles::RegisteredNamesLock();
  QFile::remove(lock);
  ASSERT_TRUE(QDir().mkdir(lock));  // a folder in the lock file's place: the table can no longer be used
  EXPECT_EQ(RegisterWindowMessage(u"skylclosed"), 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(u"NoteMarkersChanged"), 0u) << "a new name needs the table";
  QDir().rmdir(lock);
}

// The uses of a name new to the session wait while another process holds the table's lock, without holding up
// this thread, and run in the order they were asked for with the name's id once the lock is free; past the
// bound one more is refused and never runs, and standard error says each once.
TEST(IpcMessageNames, UsesOfANewNameWaitForTheTableInTheirOrderWithinABound) {
  using platform::ipc::NameUse;
  using platform::ipc::WhenNamed;
  constexpr std::size_t kBound = platform::ipc::kMaxUsesWaitingForNames;
  PrivateSession session;
  testenv::NameTableLockHolder holder(platform::RuntimeFolder());
  ASSERT_TRUE(holder.Holding());
  std::vector<std::pair<UINT, std::size_t>> ran;
  const auto use = [&ran](std::size_t n) { return [&ran, n](UINT id) { ran.emplace_back(id, n); }; };
  testenv::StderrCapture capture;
  for (std::size_t n = 0; n < kBound; ++n) {
    // The name in any letter case is the same name.
    ASSERT_EQ(WhenNamed(n % 2 ? "WAITING" : "Waiting", use(n)), NameUse::kWaits) << n;
  }
  EXPECT_EQ(WhenNamed("waiting", use(kBound)), NameUse::kRefused);
  EXPECT_EQ(WhenNamed("Other", use(kBound + 1)), NameUse::kRefused);
  const QString said = capture.Text();
  EXPECT_EQ(said.count("has no id yet and waits"), 1) << said.toStdString();
  EXPECT_EQ(said.count("is neither sent nor received"), 1) << said.toStdString();
  EXPECT_TRUE(ran.empty());

  ASSERT_TRUE(holder.Release());
  ASSERT_TRUE(testenv::WaitFor([&] { return ran.size() >= kBound; }, kBoundMs));
  const UINT id = RegisterWindowMessage(u"waiting");
  ASSERT_NE(id, 0u);
  std::vector<std::pair<UINT, std::size_t>> expected;
  for (std::size_t n = 0; n < kBound; ++n) expected.emplace_back(id, n);
  EXPECT_EQ(ran, expected);
  // Once the name has its id, a use runs at once.
  EXPECT_EQ(WhenNamed("Waiting", use(kBound + 2)), NameUse::kRun);
  EXPECT_EQ(ran.size(), kBound + 1);
}

// Asks for a use of a new name in the session folder given, and ends while it waits.
TESTENV_CHILD_ROLE(ipcEndWhileANameWaits) {
  if (argc < 1) return 2;
  platform::SetRuntimeFolder(QString::fromLocal8Bit(argv[0]));
  const bool waits = platform::ipc::WhenNamed("EndsWaiting", [](UINT) { std::puts("sent"); }) ==
                     platform::ipc::NameUse::kWaits;
  return waits ? 0 : 3;
}

// A use that still waits for its name's id when the program ends is not sent, and standard error says so.
TEST(IpcMessageNames, AUseStillWaitingAtTheEndIsSaid) {
  PrivateSession session;
  testenv::NameTableLockHolder holder(platform::RuntimeFolder());
  ASSERT_TRUE(holder.Holding());
  QProcess child;
  child.start(testenv::SelfPath(), {"--child", "ipcEndWhileANameWaits", platform::RuntimeFolder()});
  ASSERT_TRUE(child.waitForFinished(kBoundMs));
  EXPECT_EQ(child.exitCode(), 0);
  EXPECT_EQ(child.readAllStandardOutput(), QByteArray());
  const QString said = QString::fromLocal8Bit(child.readAllStandardError());
  EXPECT_TRUE(said.contains("the window ends with 1 message unsent: its name got no id in time (EndsWaiting)"))
      << said.toStdString();
}

// Registers the names (in the order given) and prints "name=id" lines.
TESTENV_CHILD_ROLE(ipcRegisterNames) {
  for (int i = 0; i < argc; ++i) {
    const QString name = QString::fromLocal8Bit(argv[i]);
    const UINT id = MessageNameRegistry::Register(name);
    printf("%s=%u\n", argv[i], id);
  }
  return 0;
}

TEST(IpcMessageNames, ProcessesRegisteringAtOnceAgreeOnEveryId) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < 6; ++i) {
    QStringList names = kNames;
    if (i % 2 == 1) std::reverse(names.begin(), names.end());
    auto child = std::make_unique<QProcess>();
    child->start(testenv::SelfPath(), QStringList{"--child", "ipcRegisterNames"} + names);
    children.push_back(std::move(child));
  }
  std::map<QString, UINT> agreed;
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(kBoundMs));
    ASSERT_EQ(child->exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(child->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kNames.size());
    for (const QString& line : lines) {
      const QString name = line.section('=', 0, 0);
      const UINT id = line.section('=', 1).toUInt();
      EXPECT_GE(id, 0xC000u);
      auto [it, inserted] = agreed.emplace(name, id);
      EXPECT_EQ(it->second, id) << name.toStdString();
    }
  }
  std::set<UINT> distinct;
  for (const auto& entry : agreed) distinct.insert(entry.second);
  EXPECT_EQ(distinct.size(), agreed.size());
  // And this process, registering afterwards, gets the same ids.
  for (const auto& entry : agreed) EXPECT_EQ(MessageNameRegistry::Register(entry.first), entry.second);
}

}  // namespace
