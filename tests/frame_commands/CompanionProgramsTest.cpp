// The web-interface applications started from the Tools menu, with real child processes (the stand-in
// "OstrelApp"): one per kind while its status mutex exists, the arguments and the session on standard
// input, the running test of the close question, and the close-down at logout.

#include "login/LoginFixture.h"

#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString StandInPath() { return QDir(QCoreApplication::applicationDirPath() + "/../..").absoluteFilePath("OstrelApp"); }

QStringList StandInCalls() {
  QFile f(QDir(platform::RuntimeFolder()).filePath("standin-calls.log"));
  // No log yet means that no child has written to it, which counts as no calls; the polling
  // callers simply try again.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& line : f.readAll().split('\n')) {
    // Splitting at line ends leaves an empty last piece, and this test drops it along with lines
    // that do not begin with the program's name.
    if (line.startsWith("OstrelApp.exe")) lines << QString::fromUtf8(line);
  }
  return lines;
}

template <typename Predicate>
bool WaitUntil(Predicate predicate) {
  // 1000 rounds of 10 ms give a limit of about 10 s; time spent inside the predicate is not
  // counted and comes on top.
  for (int waited = 0; waited < 10000; waited += 10) {
    if (predicate()) return true;
    QThread::msleep(10);
  }
  // One last try after the final sleep, so that a condition met during that sleep still counts.
  return predicate();
}

class CompanionProgramsTest : public logintest::LoginTest {
 protected:
  // The frame appends OstrelApp\OstrelApp.exe to this folder, so the value and the link target in
  // SetUp must change together.
  QString InstallationValues() const override { return "SKYLET_OSTREL_REG_PATH = C:\\ostrel\\\n"; }

  void SetUp() override {
    LoginTest::SetUp();
    // Skipping ends SetUp here and leaves out the test body, but TearDown still runs, with no
    // process started.
    if (!QFile::exists(StandInPath())) GTEST_SKIP() << "stand-in program not built";
    const QString target = platform::fs::ToNative(u"C:\\ostrel\\OstrelApp\\OstrelApp.exe");
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The folder has to exist first because link creates none, and it fails if something already
    // lies at the target.
    ASSERT_TRUE(QFile::link(StandInPath(), target));
    frame->m_companionExitPollMs = 50;
  }

  void TearDown() override {
    // Whatever a failed test left running goes.
    for (HANDLE& process : frame->m_startedAppProcess) {
      // A handle is null for a kind that was never started or that the logout has already
      // forgotten.
      if (process) TerminateProcess(process, 9);
    }
    LoginTest::TearDown();
  }

  bool Running(int kind) { return frame->IsStartedAppRunning(kind, FALSE); }
  // Whether the companion holds its status mutex yet, asked without the frame (whose running test forgets
  // a process that does not hold it).
  static bool HoldsMutex(const char16_t* name) {
    const HANDLE mutex = CreateMutex(nullptr, FALSE, name);
    // CreateMutex succeeds whether or not the name was taken; only the last error tells the two
    // apart, so it is read before another call can change it.
    const bool existed = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    // Keeping the handle would keep the name alive, and the next probe would then find this test's
    // own mutex and report a companion.
    if (mutex) CloseHandle(mutex);
    return existed;
  }
};

TEST_F(CompanionProgramsTest, NothingStartsWithoutALoggedInUser) {
  frame->LaunchOstrelApp(0);
  EXPECT_EQ(frame->m_startedAppProcess[0], nullptr);
  EXPECT_FALSE(Running(0));
}

TEST_F(CompanionProgramsTest, OnePerKindWithItsArgumentsAndTheSessionOnStandardInput) {
  ASSERT_EQ(S_OK, Login());
  frame->LaunchOstrelApp(0);
  ASSERT_NE(frame->m_startedAppProcess[0], nullptr);
  // A companion counts as running only once it holds its mutex, so the repeated launch below has
  // to wait for that to be a fair test.
  ASSERT_TRUE(WaitUntil([&] { return HoldsMutex(u"mtxOstrelAppStatus"); }));
  const DWORD pid = GetProcessId(frame->m_startedAppProcess[0]);
  frame->LaunchOstrelApp(0);  // runs already: nothing
  frame->LaunchOstrelApp(1);
  ASSERT_TRUE(WaitUntil([&] { return HoldsMutex(u"AorStatusMutex"); }));
  // Three launches but two log lines: the repeated launch of kind 0 must leave no trace.
  ASSERT_TRUE(WaitUntil([&] { return StandInCalls().size() == 2; })) << StandInCalls().join("\n").toStdString();
  const QStringList calls = StandInCalls();
  // The window handle differs from run to run, so the expected command line is put together with
  // the current one.
  const QString handle = QString::number(platform::HandleValue(frame->GetSafeHwnd()));
  EXPECT_EQ(calls[0], "OstrelApp.exe -auth_data=1 -corvane -handle=" + handle +
                          " -settings=C:\\kn\\apl\\DEMO\\par\\OPERATOR\\OstrelApp.ini -exitTitle=WEX Data Loader "
                          "-exitQuestion=Exit Application? -singleton [stdin SIM-SESSION-1]");
  EXPECT_TRUE(calls[1].contains(" -title=Area of Responsibility Display / 1 - DEMO [User: OPERATOR] "
                                "-mutexname=AorStatusMutex [stdin SIM-SESSION-1]"))
      << calls[1].toStdString();
  EXPECT_FALSE(calls[1].contains("-singleton"));
  // The session identifier is on no command line another user could read.
  QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
  // The kernel offers this file only while the process exists, so a failure to open it means that
  // the companion has already gone.
  ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly)) << pid << " running " << Running(0);
  EXPECT_FALSE(cmdline.readAll().contains("SIM-SESSION"));
}

TEST_F(CompanionProgramsTest, TheLogoutAsksEachToLogOutAndForgetsThem) {
  ASSERT_EQ(S_OK, Login());
  frame->LaunchOstrelApp(0);
  frame->LaunchOstrelApp(1);
  ASSERT_TRUE(WaitUntil([&] { return HoldsMutex(u"mtxOstrelAppStatus") && HoldsMutex(u"AorStatusMutex"); }));
  // The process ids are taken now because the logout clears the handles they come from.
  const pid_t pids[2] = {static_cast<pid_t>(GetProcessId(frame->m_startedAppProcess[0])),
                         static_cast<pid_t>(GetProcessId(frame->m_startedAppProcess[1]))};
  EXPECT_TRUE(frame->IsStartedAppRunning(1, TRUE)) << "the close question counts it";
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_EQ(frame->m_startedAppProcess[0], nullptr);
  EXPECT_EQ(frame->m_startedAppProcess[1], nullptr);
  // Signal 0 delivers nothing and only asks whether the process exists. An ended child that has
  // not been reaped still exists, so this passes only once it has been collected too.
  for (pid_t pid : pids) EXPECT_TRUE(WaitUntil([&] { return ::kill(pid, 0) != 0; })) << pid;
  const QStringList calls = StandInCalls();
  // The log tells the ways of ending apart: each kind must have closed on its own logout request,
  // which a forced termination would not show.
  EXPECT_TRUE(calls.contains("OstrelApp.exe ended by OstrelAppLogout")) << calls.join("\n").toStdString();
  EXPECT_TRUE(calls.contains("OstrelApp.exe ended by AorUIAppLogout")) << calls.join("\n").toStdString();
  EXPECT_FALSE(Running(0));
}

TEST_F(CompanionProgramsTest, ThePathComesFromTheNamedValue) {
  EXPECT_EQ(frame->OstrelAppPath(), CString(u"C:\\ostrel\\OstrelApp\\OstrelApp.exe"));
}

class CompanionPathTest : public logintest::LoginTest {};

TEST_F(CompanionPathTest, WithoutTheNamedValueThePathComesFromTheInstallRoot) {
  EXPECT_EQ(frame->OstrelAppPath(),
            CString(u"C:\\Program Files (x86)\\Norvik\\Kelvane Pro\\OstrelApp\\OstrelApp.exe"));
}

}  // namespace
