// The fault handling: helper children that fail on purpose (null dereference, uncaught exception, stack
// overflow) end by their signal and leave exactly one readable dump; the companion program runs after the
// dump and the failed process does not wait for it; what others planted in the dump folder is never opened;
// no core file; dumps written from normal context; the time stamp of the dump names; and the
// window-procedure barrier of message dispatch.

#include "platform/crash/CrashHandler.h"
#include "platform/crash/DumpWriter.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>

namespace {

// ---- children that fail on purpose ----

// argv: dump folder [companion output file [companion role]]
void InstallForChild(int argc, char** argv) {
  platform::crash::Install("Corvane");
  platform::crash::SetDumpFolder(QString::fromLocal8Bit(argv[0]));
  if (argc >= 2) {
    const QString role = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString("recordCompanion");
    platform::crash::SetCompanion(testenv::SelfPath(), {"--child", role, QString::fromLocal8Bit(argv[1])});
  }
}

__attribute__((noinline)) void CrashByNullDereference() {
  // Volatile both ways: the compiler can neither see the null (and trap) nor drop the store.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 42;
}

__attribute__((noinline)) void ThrowNobodyCatches() { throw std::runtime_error("display failed"); }

__attribute__((noinline)) int RecurseWithoutEnd(int depth) {
  if (depth < 0) return 0;  // never: the stack ends long before the count wraps
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return RecurseWithoutEnd(depth + 1) + frame[0];
}

TESTENV_CHILD_ROLE(crashNullDereference) {
  InstallForChild(argc, argv);
  CrashByNullDereference();
  return 0;
}

TESTENV_CHILD_ROLE(crashUncaughtException) {
  InstallForChild(argc, argv);
  ThrowNobodyCatches();
  return 0;
}

TESTENV_CHILD_ROLE(crashStackOverflow) {
  InstallForChild(argc, argv);
  return RecurseWithoutEnd(0);
}

// A fault inside the allocator while it holds its lock: a freed chunk's list links are overwritten, and the
// next allocation of that size follows them. (While a second thread runs, the allocator locks.)
// The optimizer must neither drop an allocation nor the writes into freed memory.
void* Kept(void* pointer) {
  asm volatile("" : "+r"(pointer) : : "memory");
  return pointer;
}

TESTENV_CHILD_ROLE(crashInsideAllocator) {
  InstallForChild(argc, argv);
  std::thread([] { std::this_thread::sleep_for(std::chrono::seconds(30)); }).detach();
  void* before = Kept(std::malloc(4000));
  void* chunk = Kept(std::malloc(4000));
  void* after = Kept(std::malloc(4000));
  volatile std::uintptr_t address = reinterpret_cast<std::uintptr_t>(chunk);
  std::free(chunk);
  auto* links = reinterpret_cast<std::uintptr_t*>(address);
  links[0] = 0x10;
  links[1] = 0x10;
  std::free(Kept(std::malloc(4000)));
  std::free(after);
  std::free(before);
  return 0;
}

TESTENV_CHILD_ROLE(crashWithDumpsOff) {
  InstallForChild(argc, argv);
  platform::crash::SetDumpsEnabled(false);
  CrashByNullDereference();
  return 0;
}

// The companion: writes its arguments, one a line, and the parent's state into the output file.
TESTENV_CHILD_ROLE(recordCompanion) {
  QFile out(QString::fromLocal8Bit(argv[0]));
  if (!out.open(QIODevice::WriteOnly)) return 1;
  for (int i = 1; i < argc; ++i) out.write(QByteArray(argv[i]) + "\n");
  return 0;
}

// A companion that waits like the crash box does for its click: it notes "started", waits for the file
// "<output>.click" and then notes "clicked".
TESTENV_CHILD_ROLE(waitForClick) {
  const QString output = QString::fromLocal8Bit(argv[0]);
  QFile out(output);
  if (!out.open(QIODevice::WriteOnly)) return 1;
  out.write("started\n");
  out.flush();
  for (int i = 0; i < 1000 && !QFile::exists(output + ".click"); ++i) usleep(10000);
  out.write("clicked\n");
  return 0;
}

// Writes the soft core-file limit in force after the handling was installed.
TESTENV_CHILD_ROLE(coreLimit) {
  platform::crash::Install("Corvane");
  rlimit core{};
  getrlimit(RLIMIT_CORE, &core);
  QFile out(QString::fromLocal8Bit(argv[0]));
  return out.open(QIODevice::WriteOnly) && out.write(QByteArray::number(qulonglong(core.rlim_cur))) > 0 ? 0 : 1;
}

// ---- the parent's side ----

QStringList DumpsIn(const QString& folder, const QString& pattern = "Corvane_*.dmp") {
  return QDir(folder).entryList({pattern}, QDir::Files);
}

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The lines of a dump section, without their indentation.
QStringList Section(const QString& dump, const QString& name) {
  QStringList lines;
  bool inside = false;
  for (const QString& line : dump.split('\n')) {
    if (line == name + ":") {
      inside = true;
    } else if (inside && line.startsWith("  ")) {
      lines << line.mid(2);
    } else if (inside) {
      break;
    }
  }
  return lines;
}

struct FaultCase {
  const char* role;
  int signal;
  const char* signalLine;
  const char* function;  // the failing function the backtrace must name
  const char* expectedLine;  // one more line the dump must hold
};

class CrashDump : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrashDump, ChildEndsByItsSignalAndLeavesOneReadableDump) {
  const FaultCase& c = GetParam();
  const QString folder = testenv::NewScratchFolder("dumps");
  testenv::ChildProcess child({c.role, folder});
  child.Finish();
  EXPECT_EQ(c.signal, child.TermSignal());

  const QStringList dumps = DumpsIn(folder);
  ASSERT_EQ(1, dumps.size()) << dumps.join(", ").toStdString();
  EXPECT_TRUE(QRegularExpression("^Corvane_\\d{8}_\\d{6}\\.dmp$").match(dumps[0]).hasMatch()) << dumps[0].toStdString();
  const QString dump = ReadAll(folder + "/" + dumps[0]);
  EXPECT_TRUE(dump.startsWith("corvane dump 1\nkind: signal\n")) << dump.toStdString();
  EXPECT_TRUE(dump.endsWith("\nend\n")) << "the dump was cut short";
  EXPECT_TRUE(dump.contains(QString("\nsignal: ") + c.signalLine + "\n"));
  EXPECT_TRUE(dump.contains(QString("\n") + c.expectedLine)) << dump.toStdString();
  EXPECT_TRUE(dump.contains(QRegularExpression("\nthread: [1-9]\\d*\n")));

  const QStringList registers = Section(dump, "registers");
  EXPECT_GE(registers.size(), 17);
#if defined(__x86_64__)
  EXPECT_TRUE(registers.filter(QRegularExpression("^rip 0x[0-9a-f]{16}$")).size() == 1) << registers.join("|").toStdString();
#endif

  const QStringList frames = Section(dump, "backtrace");
  ASSERT_FALSE(frames.isEmpty());
  EXPECT_FALSE(frames.filter(c.function).isEmpty()) << frames.join("\n").toStdString();

  const QString self = QFileInfo(testenv::SelfPath()).canonicalFilePath();
  EXPECT_FALSE(Section(dump, "modules").filter(self).isEmpty()) << "the test executable is a module";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashDump,
    ::testing::Values(
        FaultCase{"crashNullDereference", SIGSEGV, "11 SIGSEGV", "CrashByNullDereference",
                  "address: 0x0000000000000000\n"},
        FaultCase{"crashUncaughtException", SIGABRT, "6 SIGABRT", "ThrowNobodyCatches",
                  "note: uncaught exception std::runtime_error: display failed\n"},
        FaultCase{"crashStackOverflow", SIGSEGV, "11 SIGSEGV", "RecurseWithoutEnd", "code: "},
        // The names of the frames cannot be looked up (that allocates): the dump still ends, with addresses.
        FaultCase{"crashInsideAllocator", SIGSEGV, "11 SIGSEGV", "#0 0x", "code: "}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.role); });

// The companion's record once it has written it (it may still run after the failed process ended).
QStringList CompanionArguments(const QString& file) {
  testenv::WaitFor([&] { return !ReadAll(file).isEmpty(); }, testenv::kChildBoundMs);
  return ReadAll(file).split('\n', Qt::SkipEmptyParts);
}

TEST(CrashCompanion, RunsAfterTheDumpWithItsResult) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString record = testenv::NewScratchFolder("companion") + "/args.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  const QStringList dumps = DumpsIn(folder);
  ASSERT_EQ(1, dumps.size());
  EXPECT_EQ((QStringList{"1", "0", dumps[0], "11"}), CompanionArguments(record));
}

TEST(CrashCompanion, DumpsOffWritesNoFileButStillRunsTheCompanion) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString record = testenv::NewScratchFolder("companion") + "/args.txt";
  testenv::ChildProcess child({"crashWithDumpsOff", folder, record});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  // An empty file name is an empty line, which the record drops.
  EXPECT_EQ((QStringList{"0", "0", "11"}), CompanionArguments(record));
}

TEST(CrashCompanion, MissingDumpFolderReportsTheCreationError) {
  const QString folder = testenv::NewScratchFolder("dumps") + "/missing";
  const QString record = testenv::NewScratchFolder("companion") + "/args.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  const QStringList args = CompanionArguments(record);
  ASSERT_EQ(4, args.size());
  EXPECT_EQ("1", args[0]);
  EXPECT_EQ(QString::number(ENOENT), args[1]);
}

// The companion shows the crash box and waits for the user; the failed process must not hold its mutexes
// and records that long.
TEST(CrashCompanion, TheFailedProcessEndsWhileItsCompanionStillWaits) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString record = testenv::NewScratchFolder("companion") + "/box.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record, "waitForClick"});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  ASSERT_TRUE(testenv::WaitFor([&] { return ReadAll(record) == "started\n"; }, testenv::kChildBoundMs));
  EXPECT_EQ("started\n", ReadAll(record)) << "the companion still waits for its click";
  QFile click(record + ".click");
  ASSERT_TRUE(click.open(QIODevice::WriteOnly));
  click.close();
  EXPECT_TRUE(testenv::WaitFor([&] { return ReadAll(record) == "started\nclicked\n"; }, testenv::kChildBoundMs));
}

// A dump folder others may write to: a pipe, a file of theirs and a link under the dump's name are left
// alone (a pipe would block the writer for good, the others would receive the dump); the next free name
// is taken.
TEST(CrashCompanion, WhatOthersPlantedUnderTheDumpNameIsNeverOpened) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString outside = testenv::NewScratchFolder("outside") + "/target";
  QFile(outside).open(QIODevice::WriteOnly);
  // The child's fault falls into one of the next few seconds: each gets its planted names.
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 5; ++second) {
    const QString base = folder + "/Corvane_" + now.addSecs(second).toString("yyyyMMdd_HHmmss");
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(base + ".dmp").constData(), 0666));
    QFile planted(base + "_2.dmp");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.setPermissions(QFileDevice::Permissions(0x6666));
    ASSERT_TRUE(QFile::link(outside, base + "_3.dmp"));
  }
  const QString record = testenv::NewScratchFolder("companion") + "/args.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record});
  ASSERT_NE(-1, child.Finish()) << "the writer was blocked";
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  const QStringList args = CompanionArguments(record);
  ASSERT_EQ(4, args.size());
  EXPECT_EQ("0", args[1]);
  EXPECT_TRUE(QRegularExpression("^Corvane_\\d{8}_\\d{6}_4\\.dmp$").match(args[2]).hasMatch()) << args[2].toStdString();
  EXPECT_TRUE(ReadAll(folder + "/" + args[2]).endsWith("\nend\n"));
  EXPECT_TRUE(ReadAll(outside).isEmpty());
  for (const QString& name : DumpsIn(folder, "*_2.dmp"))
    EXPECT_TRUE(ReadAll(folder + "/" + name).isEmpty()) << name.toStdString();
}

TEST(CrashCompanion, NoCoreFileIsWritten) {
  const QString record = testenv::NewScratchFolder("core") + "/limit.txt";
  testenv::ChildProcess child({"coreLimit", record});
  EXPECT_EQ(0, child.Finish());
  EXPECT_EQ("0", ReadAll(record));
}

// ---- dumps from normal context ----

__attribute__((noinline)) int WriteDumpFromHere(const QString& note, QString* name) {
  return platform::crash::WriteExceptionDump("Corvane_Exception", note, name);
}

TEST(ExceptionDump, HasNoSignalPartAndNamesItsCaller) {
  const QString folder = testenv::NewScratchFolder("dumps");
  platform::crash::SetDumpFolder(folder);
  QString name;
  ASSERT_EQ(0, WriteDumpFromHere("bad\nvalue", &name));
  EXPECT_EQ((QStringList{name}), DumpsIn(folder, "*.dmp"));
  EXPECT_TRUE(QRegularExpression("^Corvane_Exception_\\d{8}_\\d{6}\\.dmp$").match(name).hasMatch());
  const QString dump = ReadAll(folder + "/" + name);
  EXPECT_TRUE(dump.startsWith("corvane dump 1\nkind: exception\n"));
  EXPECT_TRUE(dump.contains("\nnote: bad value\n")) << "a line break in the note stays on its line";
  EXPECT_FALSE(dump.contains("\nsignal: "));
  EXPECT_FALSE(dump.contains("\nregisters:"));
  EXPECT_FALSE(Section(dump, "backtrace").filter("WriteDumpFromHere").isEmpty());
  EXPECT_TRUE(dump.endsWith("\nend\n"));
  platform::crash::SetDumpFolder(QString());
}

TEST(ExceptionDump, ReportsTheErrnoOfTheFailedStep) {
  platform::crash::SetDumpFolder(testenv::NewScratchFolder("dumps") + "/missing");
  EXPECT_EQ(ENOENT, platform::crash::WriteExceptionDump("Corvane_Exception", QString()));
  // A folder name the handler's buffer cannot hold.
  platform::crash::SetDumpFolder("/" + QString(5000, 'x'));
  EXPECT_EQ(ENAMETOOLONG, platform::crash::WriteExceptionDump("Corvane_Exception", QString()));
  platform::crash::SetDumpFolder(QString());
}

TEST(DumpStamp, LocalTimeFromClockAndOffset) {
  struct Case {
    long long seconds;
    long offset;
    const char* stamp;
  } cases[] = {
      {0, 0, "19700101_000000"},
      {951782400, 0, "20000229_000000"},           // a leap day of a century year
      {1704067199, 0, "20231231_235959"},          // the last second of a year
      {1704067199, 3600, "20240101_005959"},       // an offset moves it into the next year
      {1709251200, -1, "20240229_235959"},         // a negative offset moves it back over a leap day
      {-1, 0, "19691231_235959"},
  };
  for (const Case& c : cases) {
    char stamp[16];
    platform::crash::FormatStamp(c.seconds, c.offset, stamp);
    EXPECT_STREQ(c.stamp, stamp) << c.seconds << " " << c.offset;
  }
}

TEST(DumpStamp, PathNeedsRoom) {
  char path[33];
  EXPECT_TRUE(platform::crash::BuildDumpPath("/tmp/", "Corvane", "20240101_000000", path, sizeof path));
  EXPECT_STREQ("/tmp/Corvane_20240101_000000.dmp", path);
  EXPECT_FALSE(platform::crash::BuildDumpPath("/tmp/x/", "Corvane", "20240101_000000", path, sizeof path))
      << "one character more than the buffer holds";
}

// ---- the window-procedure barrier ----

constexpr UINT kThrow = WM_USER + 7;
constexpr UINT kAfter = WM_USER + 8;

class CThrowingWnd : public CWnd {
 public:
  BOOL CreateTop() {
    RECT r;
    r.right = 50;
    r.bottom = 40;
    return Create(nullptr, u"thrower", WS_OVERLAPPED, r, nullptr, 0);
  }
  LRESULT OnThrow(WPARAM, LPARAM) { throw std::logic_error("handler failed"); }
  LRESULT OnAfter(WPARAM, LPARAM) {
    ++after;
    return 5;
  }
  int after = 0;

 protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
  ON_MESSAGE(kThrow, &CThrowingWnd::OnThrow)
  ON_MESSAGE(kAfter, &CThrowingWnd::OnAfter)
END_MESSAGE_MAP()

class CRecordingApp : public CWinApp {
 public:
  LRESULT ProcessWndProcException(std::exception_ptr exception, const MSG* msg) override {
    messages.push_back(msg->message);
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& e) {
      texts.push_back(e.what());
    }
    return 77;
  }
  std::vector<UINT> messages;
  std::vector<std::string> texts;
};

TEST(WndProcException, ReachesTheApplicationAndTheLoopGoesOn) {
  CRecordingApp app;
  CThrowingWnd wnd;
  ASSERT_TRUE(wnd.CreateTop());
  EXPECT_EQ(77, SendMessage(wnd.m_hWnd, kThrow, 0, 0)) << "the application's result is the message's";
  ASSERT_TRUE(PostMessage(wnd.m_hWnd, kThrow, 0, 0));
  ASSERT_TRUE(PostMessage(wnd.m_hWnd, kAfter, 0, 0));
  ASSERT_TRUE(platform::ui::ProcessEventsUntil([&] { return wnd.after == 1; }, 5000));
  EXPECT_EQ((std::vector<UINT>{kThrow, kThrow}), app.messages);
  EXPECT_EQ("handler failed", app.texts.at(1));
  EXPECT_EQ(5, SendMessage(wnd.m_hWnd, kAfter, 0, 0)) << "the window still answers";
  wnd.DestroyWindow();
}

}  // namespace
