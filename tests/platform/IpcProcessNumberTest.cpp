// A process's number in the session: its id where that is free, a free number of its own where a process of
// another pid namespace holds its id; either way the session's processes list its windows and reach it by
// that number, it holds the number while it lives (told apart from another holder by its mark, which its lock
// tells whatever its file says), it is known as one that answers asks while it says so, and a clean end takes
// the number's file along.

#include "platform/core/Handles.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/sync/LifeLock.h"
#include "platform/ui/WinApi.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::LifeLock;
using platform::ipc::ProcessNumber;
using platform::ipc::SessionFiles;

const char kOtherMark[] = "0123456789abcdef0123456789abcdef";

}  // namespace

// A workplace process ("taken": while a process of another pid namespace holds its id as a number) that
// answers asks, publishes window 7, reports "<number> <mark> <GetCurrentProcessId>" to <report>, and ends once
// it has written the first message it receives to <out>.
TESTENV_CHILD_ROLE(numberedReceiver) {
  if (argc < 3) return 90;
  LifeLock other;
  if (QByteArray(argv[0]) == "taken") {
    if (other.TakeOn(SessionFiles::NumberFile(static_cast<std::uint32_t>(::getpid()))) != LifeLock::Take::Taken ||
        !other.WriteContents(QByteArray(kOtherMark) + '\n')) {
      return 3;
    }
  }
  const std::uint32_t number = ProcessNumber::Own();
  ProcessNumber::SetAnswering(true);
  QEventLoop loop;
  bool received = false;
  platform::ipc::SetDeliveryHandler([&](HWND target, UINT msg, WPARAM wParam, LPARAM) {
    const QString line = QString("%1 %2 %3").arg(platform::HandleValue(target)).arg(msg).arg(wParam);
    received = platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[2]), line.toUtf8());
    loop.quit();
  });
  platform::ipc::PublishTopLevelWindows({{platform::MakeHandle(number, 7), CString("Skylet numbered")}});
  const QString report = QString("%1 %2 %3").arg(number).arg(ProcessNumber::OwnMark()).arg(GetCurrentProcessId());
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), report.toUtf8())) return 4;
  QTimer::singleShot(testenv::kChildBoundMs, &loop, &QEventLoop::quit);
  loop.exec();
  return received ? 0 : 5;
}

namespace {

TEST(IpcProcessNumber, TheNumberIsTheIdUnlessAnotherNamespaceHoldsItAndReachesTheProcessEitherWay) {
  const UINT message = RegisterWindowMessage(u"ProcessNumberProbe");
  for (const char* id : {"free", "taken"}) {
    SCOPED_TRACE(id);
    const bool taken = QByteArray(id) == "taken";
    const QString folder = testenv::NewScratchFolder("number");
    testenv::ChildProcess child({"numberedReceiver", id, folder + "/report", folder + "/out"});
    ASSERT_TRUE(testenv::WaitForFile(folder + "/report", testenv::kChildBoundMs));
    const QStringList report = testenv::ReadTextFile(folder + "/report").split(' ');
    ASSERT_EQ(report.size(), 3);
    const std::uint32_t number = report[0].toUInt();
    const QString mark = report[1];
    if (taken) {
      EXPECT_NE(number, child.Pid());
      EXPECT_GE(number, ProcessNumber::kFirstOwnNumber);
      EXPECT_LT(number, ProcessNumber::kEndOfNumbers);
    } else {
      EXPECT_EQ(number, child.Pid());
    }
    EXPECT_EQ(report[2].toUInt(), number) << "the process id its windows carry";
    EXPECT_TRUE(ProcessNumber::IsMark(mark)) << mark.toStdString();
    EXPECT_TRUE(ProcessNumber::Lives(number, mark));
    EXPECT_FALSE(ProcessNumber::Lives(number, kOtherMark));
    {
      // Its number file emptied from outside: the holder still lives for what names it.
      QFile numberFile(SessionFiles::NumberFile(number));
      ASSERT_TRUE(numberFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    EXPECT_TRUE(ProcessNumber::Lives(number, mark));
    {
      // Written over in place with another mark, as a script or a restored backup may: the holder tells its
      // own mark by its lock, so it still lives for what names it, and the other mark names nobody.
      QFile numberFile(SessionFiles::NumberFile(number));
      ASSERT_TRUE(numberFile.open(QIODevice::ReadWrite));
      ASSERT_EQ(numberFile.write(QByteArray(kOtherMark) + '\n'), 33);
    }
    EXPECT_TRUE(ProcessNumber::Lives(number, mark));
    EXPECT_FALSE(ProcessNumber::Lives(number, kOtherMark));
    EXPECT_TRUE(ProcessNumber::Answers(number));
    const std::vector<std::uint32_t> answering = ProcessNumber::Answering();
    EXPECT_NE(std::find(answering.begin(), answering.end(), number), answering.end());
    {
      // What another process does to its number file moves nothing: a read lock on the byte of its mark, on
      // byte 0, on both, and at last the file removed (the child makes it again only at a records step).
      const qint64 markByte = 1 + mark.left(12).toLongLong(nullptr, 16);
      const struct {
        const char* form;
        std::vector<qint64> bytes;
        bool removed;
      } cases[] = {
          {"its mark's byte locked", {markByte}, false},
          {"byte 0 locked", {0}, false},
          {"both locked", {0, markByte}, false},
          {"the file removed", {}, true},
      };
      for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        std::vector<int> held;
        for (const qint64 at : c.bytes) {
          const int fd = ::open(QFile::encodeName(SessionFiles::NumberFile(number)).constData(), O_RDONLY | O_CLOEXEC);
          struct flock lock {};
          lock.l_type = F_RDLCK;
          lock.l_whence = SEEK_SET;
          lock.l_start = at;
          lock.l_len = 1;
          ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0) << errno;
          held.push_back(fd);
        }
        if (c.removed) {
          ASSERT_TRUE(QFile::remove(SessionFiles::NumberFile(number)));
        }
        EXPECT_TRUE(ProcessNumber::Lives(number, mark));
        EXPECT_FALSE(ProcessNumber::Lives(number, kOtherMark));
        EXPECT_TRUE(ProcessNumber::Answers(number));
        const std::vector<std::uint32_t> still = ProcessNumber::Answering();
        EXPECT_NE(std::find(still.begin(), still.end(), number), still.end());
        for (const int fd : held) ::close(fd);
      }
    }

    const HWND window = platform::MakeHandle(number, 7);
    bool listed = false;
    for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows())
      listed = listed || (w.hwnd == window && w.pid == number && w.title == "Skylet numbered");
    EXPECT_TRUE(listed);
    ASSERT_TRUE(platform::ipc::PostToProcess(number, window, message, 42, 0));
    ASSERT_TRUE(testenv::WaitForFile(folder + "/out", testenv::kChildBoundMs));
    EXPECT_EQ(testenv::ReadTextFile(folder + "/out"),
              QString("%1 %2 42").arg(platform::HandleValue(window)).arg(message));
    EXPECT_EQ(child.Finish(), 0);

    EXPECT_FALSE(ProcessNumber::Lives(number, mark));
    EXPECT_FALSE(ProcessNumber::Answers(number));
    EXPECT_EQ(ProcessNumber::StateOf(number), LifeLock::State::Missing) << "a clean end takes its number along";
    EXPECT_FALSE(QFileInfo::exists(SessionFiles::EndpointPath(number)));
  }
}

// What a number's process left (its endpoint and window list) goes once it has ended, and only while the
// remover holds the number's lock: also where nobody ever held the number, so that a process taking the number
// at that moment keeps what it makes; while another holds the lock, everything stays.
TEST(IpcProcessNumber, AnEndedNumbersFilesGoOnlyUnderItsLock) {
  // A number no process of this namespace has as its id.
  std::uint32_t number = ProcessNumber::kEndOfNumbers - 1;
  while (::kill(static_cast<pid_t>(number), 0) == 0 || errno != ESRCH) --number;
  const QString endpoint = SessionFiles::EndpointPath(number);
  const QString windows = SessionFiles::WindowsFile(number);
  const QString lockFile = SessionFiles::NumberFile(number);
  enum class Lock { Missing, Free, HeldByAnother };
  const struct {
    const char* name;
    Lock lock;
    bool removed;
  } cases[] = {
      {"nobody ever held the number", Lock::Missing, true},
      {"its holder ended", Lock::Free, true},
      {"a process holds it", Lock::HeldByAnother, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString& path : {endpoint, windows}) {
      ASSERT_TRUE(platform::fs::WriteFileAtomic(path, "left"));
    }
    LifeLock other;
    if (c.lock != Lock::Missing) {
      ASSERT_EQ(other.TakeOn(lockFile), LifeLock::Take::Taken);
    }
    if (c.lock == Lock::Free) other.Release();
    EXPECT_EQ(SessionFiles::RemoveIfEnded(number), c.removed);
    EXPECT_EQ(QFileInfo::exists(endpoint), !c.removed);
    EXPECT_EQ(QFileInfo::exists(windows), !c.removed);
    EXPECT_EQ(ProcessNumber::StateOf(number), c.removed ? LifeLock::State::Missing : LifeLock::State::Held)
        << "the lock file goes with the removal";
    other.RemoveAndRelease();
  }
}

}  // namespace
