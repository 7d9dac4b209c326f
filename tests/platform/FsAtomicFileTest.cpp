// Whole-file writes: the modes new and rewritten files get, links followed, the temporaries that killed
// writers left behind, and waiting for a file lock in the kernel with a deadline.

#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "UnreapedChild.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::fs::WriteFileAtomic;

mode_t ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
  ~UmaskScope() { ::umask(m_old); }

 private:
  mode_t m_old;
};

TEST(FsAtomicFileTest, NewFilesAreOwnerOnlyAndRewritesKeepTheMode) {
  const QString folder = testenv::NewScratchFolder("modes");
  UmaskScope mask(022);  // a umask that would leave new files world-readable
  const QString fresh = folder + "/new.ini";
  ASSERT_TRUE(WriteFileAtomic(fresh, "a"));
  EXPECT_EQ(ModeOf(fresh), 0600u);

  struct { mode_t mode; } cases[] = {{0644}, {0640}, {0600}, {0664}};
  for (const auto& c : cases) {
    const QString file = folder + QString("/kept%1").arg(c.mode, 0, 8);
    ASSERT_TRUE(WriteFileAtomic(file, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    ASSERT_TRUE(WriteFileAtomic(file, "new"));
    EXPECT_EQ(ModeOf(file), c.mode) << std::oct << c.mode;
    EXPECT_EQ(ReadBytes(file), QByteArray("new"));
  }
}

TEST(FsAtomicFileTest, ALinkIsFollowedAndKept) {
  const QString folder = testenv::NewScratchFolder("link");
  ASSERT_TRUE(WriteFileAtomic(folder + "/target", "old"));
  ASSERT_TRUE(QFile::link(folder + "/target", folder + "/link"));
  ASSERT_TRUE(WriteFileAtomic(folder + "/link", "new"));
  EXPECT_TRUE(QFileInfo(folder + "/link").isSymLink());
  EXPECT_EQ(ReadBytes(folder + "/target"), QByteArray("new"));
}

TEST(FsAtomicFileTest, AFailedWriteLeavesNothingBehind) {
  const QString folder = testenv::NewScratchFolder("fail");
  QDir().mkpath(folder + "/dir.ini");  // a folder where the file should be: the rename fails
  EXPECT_FALSE(WriteFileAtomic(folder + "/dir.ini", "x"));
  EXPECT_FALSE(WriteFileAtomic(folder + "/missing/file.ini", "x"));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"dir.ini"});
}

// A writer killed between writing its temporary and renaming it leaves a whole temporary file; the next
// write into the same folder, of whichever file, clears those of writers that no longer run, and nothing
// else.
TEST(FsAtomicFileTest, AWriteRemovesTheTemporariesOfWritersThatNoLongerRun) {
  const QString folder = testenv::NewScratchFolder("stale");
  QProcess ended;
  ended.start("/bin/true");
  ASSERT_TRUE(ended.waitForFinished(10000));
  const qint64 deadPid = ended.processId() ? ended.processId() : 0;
  const QString prefix = platform::fs::TemporaryPrefix("s.ini");
  const std::uint32_t parent = static_cast<std::uint32_t>(::getppid());
  const QString parentStart = QString::number(platform::ProcessStartTime(parent));
  struct Case {
    const char* what;
    QString name;
    bool removed;
  };
  // QProcess forgets the id of a finished child, so the ended writer is named by an id no process has.
  const QString noSuchPid = QString::number(deadPid ? deadPid : 4194303);
  const testenv::UnreapedChild zombie;
  ASSERT_NE(zombie.Pid(), 0u);
  const QString zombieWriter =
      QString::number(zombie.Pid()) + "-" + QString::number(platform::ProcessStartTime(zombie.Pid()));
  const Case cases[] = {
      {"writer that ended", prefix + noSuchPid + "-12345.0", true},
      {"id now used by another process (other start time)", prefix + QString::number(parent) + "-1.3", true},
      {"writer that still runs", prefix + QString::number(parent) + "-" + parentStart + ".0", false},
      {"writer that ended, not yet reaped", prefix + zombieWriter + ".4", true},
      {"this process's own", prefix + QString::number(::getpid()) + "-1.7", false},
      {"another file's, writer that ended", platform::fs::TemporaryPrefix("Corvane.ini_backup") + noSuchPid + "-1.0",
       true},
      {"another file's, writer that still runs",
       platform::fs::TemporaryPrefix("other.ini") + QString::number(parent) + "-" + parentStart + ".2", false},
      {"not one of ours", prefix + "junk", false},
      {"ours but for its end", prefix + noSuchPid + "-1.0x", false},
      {"no name before the mark", ".tmp." + noSuchPid + "-1.0", false},
      {"not hidden", "s.ini.tmp." + noSuchPid + "-1.0", false},
  };
  for (const Case& c : cases) Touch(folder + "/" + c.name);
  ASSERT_TRUE(WriteFileAtomic(folder + "/s.ini", "content"));
  for (const Case& c : cases) EXPECT_EQ(QFile::exists(folder + "/" + c.name), !c.removed) << c.what;
  EXPECT_EQ(ReadBytes(folder + "/s.ini"), QByteArray("content"));
}

// --- the file lock ---------------------------------------------------------------------------------------

int OpenRw(const QString& path) { return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC); }

bool TryLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

using Clock = std::chrono::steady_clock;

TEST(FsAtomicFileTest, LockWaitEndsAtTheDeadlineAndWhenTheHolderLetsGo) {
  const QString file = testenv::NewScratchFolder("lock") + "/f";
  Touch(file);
  const int holder = OpenRw(file);
  ASSERT_TRUE(TryLock(holder));

  const int late = OpenRw(file);
  EXPECT_FALSE(platform::fs::LockFileExclusive(late, Clock::now() + std::chrono::milliseconds(100)));
  EXPECT_EQ(errno, ETIMEDOUT);
  ::close(late);

  // A waiter that gave up closes its descriptor; the next one opens its own, as the settings writer does.
  const int waiter = OpenRw(file);
  // The holder lets go once the waiter waits for the lock.
  std::thread release([holder, file] {
    EXPECT_TRUE(testenv::WaitForLockWaiter(file, 60000));
    ::close(holder);
  });
  EXPECT_TRUE(platform::fs::LockFileExclusive(waiter, Clock::now() + std::chrono::seconds(60)));
  release.join();
  const int third = OpenRw(file);
  EXPECT_FALSE(TryLock(third)) << "the waiter holds the lock now";
  ::close(waiter);
  EXPECT_TRUE(platform::fs::LockFileExclusive(third, Clock::now() + std::chrono::seconds(60)))
      << "closing the waiter's descriptor lets it go";
  ::close(third);
}

// A waiter that gave up must not keep the lock once the holder lets go.
TEST(FsAtomicFileTest, AWaiterThatGaveUpNeverKeepsTheLock) {
  const QString file = testenv::NewScratchFolder("gaveup") + "/f";
  Touch(file);
  const int holder = OpenRw(file);
  ASSERT_TRUE(TryLock(holder));
  const int quitter = OpenRw(file);
  EXPECT_FALSE(platform::fs::LockFileExclusive(quitter, Clock::now() + std::chrono::milliseconds(50)));
  ::close(quitter);
  ::close(holder);
  const int next = OpenRw(file);
  EXPECT_TRUE(platform::fs::LockFileExclusive(next, Clock::now() + std::chrono::seconds(60)));
  ::close(next);
}

}  // namespace
