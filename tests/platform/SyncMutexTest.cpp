// Mutexes: existence, ownership and abandonment between processes (helper children of this executable)
// and between threads of one process.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/LockHolders.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/sync/NamedMutex.h"
#include "platform/sync/Sync.h"

#include "support/ChildRoles.h"
#include "support/ChildProcess.h"
#include "support/MutexChild.h"
#include "support/StderrCapture.h"
#include "support/StoppedProgram.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

using testenv::ChildProcess;

// Exercises the Win32-style mutex calls by setting rivals against each other: child processes that
// hold, queue for or open a mutex, and threads of this process. A typical test makes a fresh name,
// lets a child take the mutex, confirms that it holds it, and then checks the wait result and last
// error seen here. Later tests look beneath the calls, at lock file paths, the kernel's queue, the
// naming of lock holders and the early end of a wait. The last error has to be read right after
// the call it belongs to.
constexpr int kBound = 10000;  // every wait for another process ends after this many milliseconds

// Another process tries the mutex for waitMs: 0 obtained, 1 timed out, 2 abandoned, 3 failed.
constexpr auto& TryInOtherProcess = testenv::TryMutexInOtherProcess;
// A child holding `name` for the test's life.
using Holder = testenv::MutexHolder;

// The result points into the QString's own storage and is valid only as long as that string lives.
// A temporary passed inside a call lasts until the call returns, which is enough for
// U(UniqueName(...)).
LPCTSTR U(const QString& text) { return reinterpret_cast<LPCTSTR>(text.utf16()); }

// Builds hint-pid-counter, for example "queue-4711-0" and then "queue-4711-1". The process id
// keeps test programs running side by side apart, and the counter keeps repeated uses within one
// program apart.
QString UniqueName(const char* hint) {
  static std::atomic<int> counter{0};
  return QString("%1-%2-%3").arg(hint).arg(QCoreApplication::applicationPid()).arg(counter++);
}

}  // namespace

// Waits for the mutex, then appends its mark to <log> and lets the mutex go; 0 when it went so.
TESTENV_CHILD_ROLE(queueForMutex) {
  if (argc < 3) return 90;
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(QString::fromLocal8Bit(argv[0])));
  if (!mutex) return 3;
  // An abandoned mutex counts as a failure here too, since only a clean handover gives
  // WAIT_OBJECT_0.
  if (WaitForSingleObject(mutex, kBound) != WAIT_OBJECT_0) return 1;
  QFile log(QString::fromLocal8Bit(argv[1]));
  if (!log.open(QIODevice::Append)) return 4;
  log.write(argv[2]);
  // Closing flushes the mark to the file while the mutex is still owned. If it were released
  // first, the next waiter could write its mark ahead of this one.
  log.close();
  return ReleaseMutex(mutex) ? 0 : 5;
}

TESTENV_CHILD_ROLE(openMutex) {
  if (argc < 1) return 90;
  HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, U(QString::fromLocal8Bit(argv[0])));
  if (mutex) return 0;
  // Exit code 1 means that no such mutex exists, and 3 stands for every other failure, so a test
  // expecting absence does not pass on an unrelated error.
  return GetLastError() == ERROR_FILE_NOT_FOUND ? 1 : 3;
}

TEST(SyncMutexTest, ExistsExactlyWhileSomeProcessHoldsAHandle) {
  const QString name = UniqueName("exist");
  SetLastError(0);
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, U(name)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  HANDLE first = CreateMutex(nullptr, FALSE, U(name));
  ASSERT_NE(first, nullptr);
  // The failed open left ERROR_FILE_NOT_FOUND behind, so this also shows that a successful create
  // resets the last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE second = CreateMutex(nullptr, FALSE, U(name));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(TryInOtherProcess(name, 0), 0);
  {
    ChildProcess open({"openMutex", name});
    EXPECT_EQ(open.Finish(), 0);
  }
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
  // Both handles here are closed and the earlier children have ended, so no process keeps the name
  // alive and the child reports 1.
  ChildProcess open({"openMutex", name});
  EXPECT_EQ(open.Finish(), 1);
}

TEST(SyncMutexTest, CreatingAnExistingMutexGrantsNoOwnership) {
  const QString name = UniqueName("exists");
  Holder holder(name);
  ASSERT_TRUE(holder.Holding());
  // Asks for initial ownership, which is ignored because the mutex already exists. The two waits
  // and the refused release below show that nothing was granted.
  HANDLE mutex = CreateMutex(nullptr, TRUE, U(name));
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(mutex);
}

// One way for the holder to let go. The text in how serves as the command sent to the child, the
// hint for the mutex name and the suffix of the test name; expected is what the next waiter's wait
// returns.
struct ReleaseWay {
  const char* how;
  DWORD expected;
};
// GoogleTest finds this by argument type and prints the way's name instead of the raw bytes of the
// struct.
void PrintTo(const ReleaseWay& way, std::ostream* os) { *os << way.how; }

class SyncMutexReleaseTest : public ::testing::TestWithParam<ReleaseWay> {};

// Whatever way the holder lets go, a waiter in another process obtains the mutex; only a proper release
// obtains it cleanly. Once the new owner releases it, it is clean again for everybody.
TEST_P(SyncMutexReleaseTest, WaiterObtainsTheMutex) {
  const ReleaseWay way = GetParam();
  const QString name = UniqueName(way.how);
  Holder holder(name);
  ASSERT_TRUE(holder.Holding());
  // This handle must be open before the holder goes. It keeps the mutex in existence, so the
  // waiter can learn of the abandonment; without it the mutex would vanish with its last holder,
  // as in KilledLastHolderTakesTheMutexWithIt.
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(name));
  ASSERT_NE(mutex, nullptr);
  ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);

  // A kill comes from outside, while the other ways are commands the child carries out itself.
  if (std::string(way.how) == "kill")
    holder.Kill();
  else
    ASSERT_TRUE(holder.Command(way.how));

  EXPECT_EQ(WaitForSingleObject(mutex, kBound), way.expected);
  EXPECT_EQ(TryInOtherProcess(name, 0), 1) << "the new owner holds it";
  EXPECT_TRUE(ReleaseMutex(mutex));
  // The result is 0 and not 2 even after an abandonment: the first new owner was told of it, and
  // its proper release cleared the state.
  EXPECT_EQ(TryInOtherProcess(name, kBound), 0);
  CloseHandle(mutex);
}

INSTANTIATE_TEST_SUITE_P(Ways, SyncMutexReleaseTest,
                         ::testing::Values(ReleaseWay{"release", WAIT_OBJECT_0}, ReleaseWay{"close", WAIT_ABANDONED},
                                           ReleaseWay{"exit", WAIT_ABANDONED}, ReleaseWay{"kill", WAIT_ABANDONED}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST(SyncMutexTest, KilledLastHolderTakesTheMutexWithIt) {
  const QString name = UniqueName("gone");
  Holder holder(name);
  ASSERT_TRUE(holder.Holding());
  holder.Kill();
  // The killed child had the only handle, and this process has opened none so far, so the name is
  // gone and not merely abandoned.
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, U(name)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(name));
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "a new mutex is not abandoned";
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// Processes that wait for a mutex another holds get it in the order they came, none left to time out.
TEST(SyncMutexTest, WaitingProcessesAreServedInTheOrderTheyCame) {
  const QString name = UniqueName("queue");
  // Owning the mutex from the start makes every child queue, so none can get through before all
  // four are in line.
  HANDLE mutex = CreateMutex(nullptr, TRUE, U(name));
  ASSERT_NE(mutex, nullptr);
  const QString lockFile = platform::NamedMutex::LockFilePath(name);
  const QString log = testenv::NewScratchFolder("queue") + "/order";
  std::vector<std::unique_ptr<ChildProcess>> waiters;
  for (int i = 0; i < 4; ++i) {
    waiters.push_back(std::make_unique<ChildProcess>(
        QStringList{"queueForMutex", name, log, QString::number(i)}));
    // The next one comes only once this one waits in the kernel.
    bool queued = false;
    for (int waited = 0; waited < kBound && !queued; waited += 5) {
      // Counts the waiters on the lock file: after child 0 starts the count must reach 1, after
      // child 3 it must reach 4. Starting the next child earlier would leave the arrival order to
      // chance.
      queued = testenv::QueuedInKernel(lockFile) == i + 1;
      if (!queued) QThread::msleep(5);
    }
    ASSERT_TRUE(queued) << "waiter " << i << " is not queued in the kernel";
  }
  // This one release sets off the chain, as each child passes the mutex on after writing its mark.
  ASSERT_TRUE(ReleaseMutex(mutex));
  for (auto& waiter : waiters) EXPECT_EQ(waiter->Finish(), 0);
  // The marks are appended under the mutex, so the text is the order of service; had child 2
  // overtaken child 1, it would read "0213".
  EXPECT_EQ(testenv::ReadTextFile(log).toStdString(), "0123");
  CloseHandle(mutex);
}

TEST(SyncMutexTest, PlainNamesBelongToTheSessionGlobalNamesToTheMachine) {
  const QString otherSession = testenv::NewScratchFolder("session");
  const QString local = UniqueName("scope");
  const QString global = "Global\\" + UniqueName("scope");
  // Both children run with a session folder that differs from this process's. The plain name
  // therefore means a separate mutex here, while the "Global\" name reaches the one the child
  // holds.
  Holder localHolder(local, otherSession);
  Holder globalHolder(global, otherSession);
  ASSERT_TRUE(localHolder.Holding());
  ASSERT_TRUE(globalHolder.Holding());

  HANDLE mine = CreateMutex(nullptr, FALSE, U(local));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
  HANDLE shared = CreateMutex(nullptr, FALSE, U(global));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(shared, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mine));
  CloseHandle(mine);
  CloseHandle(shared);
}

TEST(SyncMutexTest, LockFileNamesStayInTheirFolderAndApart) {
  const QString session = QDir(platform::RuntimeFolder()).absolutePath();
  // The names are picked to collide or escape if mapped carelessly: path separators, a name that
  // already looks escaped, two that differ only in case, and two long ones that would become equal
  // if simply cut to length.
  const QStringList names = {"mtxWriteIniFile", "../../escape", "a/b", "a\\b", "a%002Fb", "a b", "A B",
                             "Local\\x",        "x",            QString(300, 'n'), QString(301, 'n')};
  QSet<QString> seen;
  for (const QString& name : names) {
    const QString path = platform::NamedMutex::LockFilePath(name);
    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), session + "/mutexes") << name.toStdString();
    EXPECT_LT(info.fileName().size(), 255) << name.toStdString();
    seen.insert(path);
  }
  // "Local\x" and "x" are one name; every other pair differs.
  EXPECT_EQ(seen.size(), names.size() - 1);
  const QString global = platform::NamedMutex::LockFilePath("Global\\x");
  // Global locks go into a folder beside the machine folder, named after it with "-mutexes" added,
  // and not into the session's folder.
  EXPECT_EQ(QFileInfo(global).absolutePath(), QDir::cleanPath(platform::MachineFolder()) + "-mutexes");
}

TEST(SyncMutexTest, OwnerThreadRecursesOtherThreadsWait) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(UniqueName("recursive")));
  ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);

  // Tries the mutex from a fresh thread and returns the wait's result. It releases what it
  // obtained before the thread ends, because a thread that ends as owner would leave the mutex
  // abandoned for the next check.
  auto fromOtherThread = [mutex](DWORD waitMs) {
    DWORD result = 0;
    std::thread([&] {
      result = WaitForSingleObject(mutex, waitMs);
      if (result == WAIT_OBJECT_0) {
        EXPECT_TRUE(ReleaseMutex(mutex));
      }
    }).join();
    return result;
  };
  DWORD notOwner = 0;
  std::thread([&] {
    EXPECT_FALSE(ReleaseMutex(mutex));
    // The last error belongs to the thread that made the call, so it is read there and carried out
    // in a variable.
    notOwner = GetLastError();
  }).join();
  EXPECT_EQ(notOwner, static_cast<DWORD>(ERROR_NOT_OWNER));

  // Two waits succeeded on this thread, so the mutex is owned two levels deep. The first release
  // leaves one level and others still time out; the second frees it, and a third release is
  // refused.
  EXPECT_EQ(fromOtherThread(20), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(fromOtherThread(20), WAIT_TIMEOUT) << "one level is still owned";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(fromOtherThread(kBound), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

class SyncMutexThreadsTest : public ::testing::TestWithParam<bool> {
 protected:
  // With the parameter true the mutex has a unique name, otherwise an empty one, so each test
  // below runs against both kinds.
  QString Name() const { return GetParam() ? UniqueName("threads") : QString(); }
};

TEST_P(SyncMutexThreadsTest, ThreadsExcludeEachOther) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(Name()));
  ASSERT_NE(mutex, nullptr);
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  // A plain int, protected by the mutex alone. If two threads were ever inside together, an
  // increment could be lost and the sum would fall short of 4 x 200 = 800.
  int total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (WaitForSingleObject(mutex, kBound) != WAIT_OBJECT_0) return;
        // fetch_add returns the value before the addition, so anything but 0 means another thread
        // was already inside.
        if (inside.fetch_add(1) != 0) ++overlaps;
        ++total;
        inside.fetch_sub(1);
        EXPECT_TRUE(ReleaseMutex(mutex));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(total, 800);
  CloseHandle(mutex);
}

TEST_P(SyncMutexThreadsTest, ThreadEndingWhileOwningAbandonsIt) {
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(Name()));
  ASSERT_NE(mutex, nullptr);
  // The thread takes the mutex and ends without releasing it. The join makes sure it has ended
  // before this thread waits.
  std::thread([mutex] { WaitForSingleObject(mutex, 0); }).join();
  EXPECT_EQ(WaitForSingleObject(mutex, kBound), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  std::thread([mutex] {
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "released cleanly after the abandonment";
    EXPECT_TRUE(ReleaseMutex(mutex));
  }).join();
  CloseHandle(mutex);
}

INSTANTIATE_TEST_SUITE_P(NamedAndUnnamed, SyncMutexThreadsTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Named" : "Unnamed"); });

TEST(SyncMutexTest, InitialOwnerOfANewMutexOwnsIt) {
  const QString name = UniqueName("initial");
  HANDLE mutex = CreateMutex(nullptr, TRUE, U(name));
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // A result of 1 is a timeout, which shows that the creator owns the mutex without ever having
  // waited for it.
  EXPECT_EQ(TryInOtherProcess(name, 0), 1);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(TryInOtherProcess(name, kBound), 0);
  CloseHandle(mutex);
}

TEST(SyncMutexTest, BadHandlesFailCleanly) {
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7ffffff0));
  EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(nullptr));
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // The handle is live but of the wrong kind, and is refused with the same error as an unknown
  // handle.
  EXPECT_FALSE(ReleaseMutex(event)) << "not a mutex";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(event));
  // The handle's value is stale after the first close, so a second close has to fail.
  EXPECT_FALSE(CloseHandle(event));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

namespace {

// Reads the state letter from /proc/<pid>/stat, where it follows the command name in parentheses.
// That name may itself contain ")", so the search runs from the end: "4711 (a) b) T 1" leaves "T
// 1". A process that is gone has no such file and counts as not stopped.
bool ProcessStopped(pid_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 1).trimmed().startsWith('T');
}

}  // namespace

// The tests' helper stops a process only outside the session's locks: while the process holds a mutex's
// ownership or the message-name table's lock, it refuses and lets it go on; once the lock is given back it stops
// it. Who holds such a lock is named, and said to be stopped.
TEST(SyncMutexTest, AProcessIsStoppedOnlyOutsideTheSessionsLocks) {
  const QString machine = platform::MachineFolder();
  const QString runtime = platform::RuntimeFolder();
  const QString name = UniqueName("stop");
  Holder mutexHolder(name);
  testenv::NameTableLockHolder tableHolder;
  ASSERT_TRUE(mutexHolder.Holding());
  ASSERT_TRUE(tableHolder.Holding());
  // One lock to test with: the process holding it, the lock file, the flag that LockHolders takes
  // with it, and the action that makes the process give the lock back.
  struct Case {
    const char* what;
    pid_t pid;
    QString file;
    bool whole;
    std::function<bool()> letGo;
  };
  const Case cases[] = {
      {"a mutex", static_cast<pid_t>(mutexHolder.Pid()), platform::NamedMutex::LockFilePath(name), false,
       [&] { return mutexHolder.Command("release"); }},
      {"the name table", static_cast<pid_t>(tableHolder.Pid()), platform::ipc::SessionFiles::RegisteredNamesLock(),
       true, [&] { return tableHolder.Release(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lock stays held throughout the 500 ms, so the helper has to give up, and must leave the
    // process running.
    EXPECT_FALSE(testenv::StopOutsideMutexes(machine, runtime, c.pid, 500));
    EXPECT_TRUE(testenv::WaitFor([&] { return !ProcessStopped(c.pid); }, kBound)) << "left stopped";

    const int fd = ::open(QFile::encodeName(c.file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const QString holder = QString("process %1 (").arg(c.pid);
    EXPECT_TRUE(platform::fs::LockHolders(fd, c.whole, 0, 1).startsWith(holder))
        << platform::fs::LockHolders(fd, c.whole, 0, 1).toStdString();
    // Stops the holder directly, past the helper's refusal, to see the holder described as
    // stopped.
    ASSERT_EQ(::kill(c.pid, SIGSTOP), 0);
    // The signal call can return before the stop shows in /proc, so the state is waited for.
    ASSERT_TRUE(testenv::WaitFor([&] { return ProcessStopped(c.pid); }, kBound));
    EXPECT_TRUE(platform::fs::LockHolders(fd, c.whole, 0, 1).endsWith(", stopped)"))
        << platform::fs::LockHolders(fd, c.whole, 0, 1).toStdString();
    // The process must run again before letGo, since a stopped child could not act on the request.
    ASSERT_EQ(::kill(c.pid, SIGCONT), 0);

    ASSERT_TRUE(c.letGo());
    EXPECT_EQ(platform::fs::LockHolders(fd, c.whole, 0, 1), QString());
    ::close(fd);
    EXPECT_TRUE(testenv::StopOutsideMutexes(machine, runtime, c.pid, kBound));
    EXPECT_TRUE(ProcessStopped(c.pid));
    ::kill(c.pid, SIGCONT);
  }
}

// A wait for a mutex that another process holds says on standard error, once, which file it waits for and who
// holds it. The program's end (a termination signal, the display's end) ends such a wait at once; from then on
// a free lock is still taken, and a held one is not waited for.
TEST(SyncMutexTest, AWaitSaysWhoHoldsTheLockAndEndsWhenTheProgramEnds) {
  const QString name = UniqueName("held");
  Holder holder(name);
  ASSERT_TRUE(holder.Holding());
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(name));
  ASSERT_NE(mutex, nullptr);
  {
    testenv::StderrCapture capture;
    EXPECT_EQ(WaitForSingleObject(mutex, 3000), static_cast<DWORD>(WAIT_TIMEOUT));
    const QString said = capture.Text();
    const QString line = QString("corvane: waiting for the lock of %1, held by process %2 (")
                             .arg(platform::NamedMutex::LockFilePath(name))
                             .arg(holder.Pid());
    // The wait lasts three seconds, yet the line may appear only once.
    EXPECT_EQ(said.count(line), 1) << said.toStdString();
    EXPECT_TRUE(said.contains("waits at most ")) << said.toStdString();
  }

  // Static, so that the lambda passed to SetLockWaitEnd can read it without capturing anything.
  static std::atomic<bool> endAsked{false};
  // Runs one way of ending through the same steps: a long wait is cut short, a second wait on the
  // held mutex also times out, and a free mutex can still be taken.
  const auto endsAtOnce = [&](const char* how, const std::function<void()>& end) {
    SCOPED_TRACE(how);
    std::thread ender([&] {
      // The delay lets the wait below get under way first, so that the end interrupts a wait in
      // progress.
      QThread::msleep(300);
      end();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(mutex, 60000), static_cast<DWORD>(WAIT_TIMEOUT));
    // Far below the wait's own minute: the wait ended because the end was asked for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    ender.join();
    EXPECT_EQ(WaitForSingleObject(mutex, 60000), static_cast<DWORD>(WAIT_TIMEOUT)) << "waited again";
    const QString free = UniqueName("free");
    HANDLE other = CreateMutex(nullptr, FALSE, U(free));
    EXPECT_EQ(WaitForSingleObject(other, 60000), static_cast<DWORD>(WAIT_OBJECT_0)) << "a free lock is taken";
    EXPECT_TRUE(ReleaseMutex(other));
    CloseHandle(other);
    // Undoes both ways of ending. Otherwise the second run would begin with waits already given up
    // and would pass without its own trigger.
    platform::fs::SetLockWaitEnd(nullptr, nullptr);
    platform::fs::ResumeLockWaits();
  };
  endsAtOnce("a termination signal", [] { platform::fs::GiveUpLockWaits(); });
  endsAtOnce("the display's end", [] {
    endAsked = true;
    platform::fs::SetLockWaitEnd([] { return endAsked.load(); }, nullptr);
  });
  EXPECT_EQ(TryInOtherProcess(name, 0), 1) << "the holder still holds it";
  CloseHandle(mutex);
}
