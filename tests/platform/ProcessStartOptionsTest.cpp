// Programs started with a text on their standard input and tied to the starter's life: the program gets
// exactly its arguments, the text arrives on its standard input and never on its command line, and a
// program whose starter dies (killed or not) goes with it.

#include "platform/shell/ProcessObject.h"
#include "platform/shell/Shell.h"
#include "platform/sync/Sync.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WaitForFile(const QString& path, int boundMs = testenv::kChildBoundMs) {
  for (int waited = 0; waited < boundMs; waited += 10) {
    if (QFile::exists(path)) return true;
    QThread::msleep(10);
  }
  return false;
}

// Writes what it got on standard input and its own /proc command line (NUL-separated) to two files, then
// waits until its input closes.
TESTENV_CHILD_ROLE(recordInput) {
  if (argc < 2) return 2;
  QByteArray input;
  char buffer[256];
  ssize_t got;
  while ((got = ::read(0, buffer, sizeof buffer)) > 0) input.append(buffer, got);
  QSaveFile cmdline(QString::fromLocal8Bit(argv[1]));
  if (!cmdline.open(QIODevice::WriteOnly)) return 3;
  cmdline.write(ReadAll(QString("/proc/%1/cmdline").arg(::getpid())));
  if (!cmdline.commit()) return 3;
  QSaveFile out(QString::fromLocal8Bit(argv[0]));
  if (!out.open(QIODevice::WriteOnly)) return 3;
  out.write(input);
  return out.commit() ? 0 : 4;
}

// Starts a long sleeper that dies with it, writes the sleeper's pid, then sleeps itself until killed.
TESTENV_CHILD_ROLE(startSleeper) {
  if (argc < 1) return 2;
  platform::shell::StartOptions options;
  options.diesWithStarter = true;
  HANDLE process = nullptr;
  const int code = platform::shell::StartProgram(CString(testenv::SelfPath()), {u"--child", u"sleepForever"},
                                                 CString(), options, &process);
  if (code <= 32) return 3;
  QSaveFile out(QString::fromLocal8Bit(argv[0]));
  if (!out.open(QIODevice::WriteOnly)) return 4;
  out.write(QByteArray::number(static_cast<qulonglong>(GetProcessId(process))));
  if (!out.commit()) return 4;
  QThread::sleep(60);
  return 0;
}

TESTENV_CHILD_ROLE(sleepForever) {
  QThread::sleep(60);
  return 0;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

TEST(ProcessStartOptionsTest, TheTextArrivesOnStandardInputAndNeverOnTheCommandLine) {
  const QString folder = testenv::NewScratchFolder("stdin");
  const QString input = folder + "/input";
  const QString cmdline = folder + "/cmdline";
  platform::shell::StartOptions options;
  options.giveStandardInput = true;
  options.standardInput = "SESSION-secret-7\n";
  HANDLE process = nullptr;
  ASSERT_GT(platform::shell::StartProgram(CString(testenv::SelfPath()),
                                          {u"--child", u"recordInput", CString(input), CString(cmdline), u"a b",
                                           u"\"q\""},
                                          CString(), options, &process),
            32);
  ASSERT_EQ(WaitForSingleObject(process, testenv::kChildBoundMs), WAIT_OBJECT_0);
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, 0u);
  CloseHandle(process);
  EXPECT_EQ(ReadAll(input), QByteArray("SESSION-secret-7\n"));
  const QByteArray line = ReadAll(cmdline);
  EXPECT_FALSE(line.contains("SESSION-secret")) << line.toStdString();
  EXPECT_TRUE(line.contains(QByteArray("a b\0\"q\"\0", 8))) << "each argument as it was given";
}

TEST(ProcessStartOptionsTest, AProgramThatCannotStartReportsItsError) {
  platform::shell::StartOptions options;
  options.diesWithStarter = true;
  options.giveStandardInput = true;
  int error = 0;
  EXPECT_EQ(platform::shell::ProcessObject::Start("/nonexistent/program", {}, QString(), options, &error), nullptr);
  EXPECT_EQ(error, ENOENT);
}

TEST(ProcessStartOptionsTest, AProgramTiedToItsStarterEndsWhenTheStarterIsKilled) {
  const QString pidFile = testenv::NewScratchFolder("tied") + "/pid";
  testenv::ChildProcess starter({"startSleeper", pidFile});
  ASSERT_TRUE(WaitForFile(pidFile));
  const pid_t sleeper = static_cast<pid_t>(ReadAll(pidFile).toLongLong());
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(Alive(sleeper));
  EXPECT_EQ(::getpgid(sleeper), sleeper) << "a process group of its own";
  starter.Kill();
  bool gone = false;
  for (int waited = 0; waited < testenv::kChildBoundMs && !gone; waited += 10) {
    // A zombie whose parent is gone is reaped by init; either way it no longer runs.
    gone = !Alive(sleeper) || ReadAll(QString("/proc/%1/stat").arg(sleeper)).contains(") Z ");
    if (!gone) QThread::msleep(10);
  }
  EXPECT_TRUE(gone);
  if (!gone) ::kill(sleeper, SIGKILL);
}

}  // namespace
