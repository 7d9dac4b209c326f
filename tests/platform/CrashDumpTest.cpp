// The fault handling: helper children that fail on purpose (null dereference, uncaught exception, stack
// overflow) end by their signal and leave exactly one readable dump; the companion program runs after the
// dump and is waited for; a second fault ends the process at once; dumps written from normal context; the
// time stamp of the dump names; and the window-procedure barrier of message dispatch.

#include "platform/crash/CrashHandler.h"
#include "platform/crash/DumpWriter.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// ---- children that fail on purpose ----

// argv: dump folder [companion output file [companion role]]
void InstallForChild(int argc, char** argv) {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // the dump is the record; no core file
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

// A companion that makes its parent fault again while the parent still handles the first fault.
TESTENV_CHILD_ROLE(faultParentAgain) {
  QFile out(QString::fromLocal8Bit(argv[0]));
  if (out.open(QIODevice::WriteOnly)) out.write("started\n");
  out.close();
  kill(getppid(), SIGBUS);
  sleep(5);  // the parent must not wait for this
  return 0;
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
        FaultCase{"crashStackOverflow", SIGSEGV, "11 SIGSEGV", "RecurseWithoutEnd", "code: "}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.role); });

QStringList CompanionArguments(const QString& file) {
  return ReadAll(file).split('\n', Qt::SkipEmptyParts);
}

TEST(CrashCompanion, RunsAfterTheDumpWithItsResultAndIsWaitedFor) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString record = testenv::NewScratchFolder("companion") + "/args.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record});
  child.Finish();
  EXPECT_EQ(SIGSEGV, child.TermSignal());
  const QStringList dumps = DumpsIn(folder);
  ASSERT_EQ(1, dumps.size());
  // The failing process ended only after the companion had written its record.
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

TEST(CrashCompanion, SecondFaultWhileHandlingEndsTheProcessAtOnce) {
  const QString folder = testenv::NewScratchFolder("dumps");
  const QString record = testenv::NewScratchFolder("companion") + "/started.txt";
  testenv::ChildProcess child({"crashNullDereference", folder, record, "faultParentAgain"});
  child.Finish();
  // The second signal ended it while it still waited for the companion.
  EXPECT_EQ(SIGBUS, child.TermSignal());
  EXPECT_EQ(1, DumpsIn(folder).size()) << "only the first fault writes a dump";
  EXPECT_EQ("started\n", ReadAll(record));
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
