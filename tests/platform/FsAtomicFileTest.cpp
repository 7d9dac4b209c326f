// Whole-file writes: the modes new and rewritten files get, links followed, the temporaries that killed
// writers left behind (and only they, in any pid namespace), and waiting for a file lock in the kernel with a
// deadline.

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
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

// --- the temporaries of killed writers --------------------------------------------------------------------

// Holds a temporary of the file argv[0] as a writer does in the middle of its write: writes "<own pid>
// <temporary>" on stdout and keeps it until its stdin ends.
TESTENV_CHILD_ROLE(holdTemporary) {
  if (argc < 1) return 2;
  QByteArray temp;
  const int fd = platform::fs::CreateTemporaryBeside(argv[0], &temp);
  if (fd < 0) return 1;
  std::printf("%d %s\n", static_cast<int>(::getpid()), temp.constData());
  std::fflush(stdout);
  char c;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  return 0;
}

// A start's clean-up of the folder argv[0], in a process of its own; writes its own pid on stdout.
TESTENV_CHILD_ROLE(clearTemporaries) {
  if (argc < 1) return 2;
  platform::fs::RemoveDeadWritersTemporaries(QString::fromLocal8Bit(argv[0]));
  std::printf("%d\n", static_cast<int>(::getpid()));
  return 0;
}

// A holder child started from this test program, in a pid namespace of its own when `prefix` (the
// unshare command) is given.
class Holder {
 public:
  Holder(const QString& target, const QStringList& prefix = {}) {
    const QStringList child{testenv::SelfPath(), "--child", "holdTemporary", target};
    const QStringList command = prefix + child;
    m_process.start(command.first(), command.mid(1));
    m_process.waitForStarted(testenv::kChildBoundMs);
    while (!m_process.canReadLine() && m_process.waitForReadyRead(60000)) {
    }
    const QList<QByteArray> line = m_process.readLine().trimmed().split(' ');
    if (line.size() == 2) {
      m_pid = line[0].toInt();
      m_temporary = QFile::decodeName(line[1]);
    }
  }
  ~Holder() { Kill(); }
  // Its pid as it sees it (1 in a pid namespace of its own) and its temporary; empty when it made none.
  int Pid() const { return m_pid; }
  QString Temporary() const { return m_temporary; }
  // Ends it by itself: its stdin ends.
  bool Exit() {
    m_process.closeWriteChannel();
    return m_process.waitForFinished(testenv::kChildBoundMs) && m_process.exitCode() == 0;
  }
  void Kill() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished(testenv::kChildBoundMs);
  }

 private:
  QProcess m_process;
  int m_pid = 0;
  QString m_temporary;
};

// A writer killed between writing its temporary and renaming it leaves a whole temporary file; the next
// write into the same folder, of whichever file, clears the temporaries nobody holds, and nothing else: not
// the user's files, even where their names look like a temporary, not a link of our name, nor the previous
// version's temporaries (their pattern is the one the user's files matched).
TEST(FsAtomicFileTest, AWriteRemovesOnlyTheTemporariesNobodyHolds) {
  const QString folder = testenv::NewScratchFolder("stale");
  const QString prefix = platform::fs::TemporaryPrefix("s.ini");
  QByteArray held;
  const int holder = platform::fs::CreateTemporaryBeside(QFile::encodeName(folder + "/other.ini"), &held);
  ASSERT_GE(holder, 0);
  struct Case {
    const char* what;
    QString name;
    bool removed;
  };
  const Case cases[] = {
      {"a dead writer's", prefix + "aZ09bY", true},
      {"another file's, dead writer", platform::fs::TemporaryPrefix("Corvane.ini_backup") + "Qq1234", true},
      {"a running writer's", QFileInfo(QFile::decodeName(held)).fileName(), false},
      {"the user's", ".notes.tmp.1-2.3", false},
      {"the user's", ".report.tmp.2024-05.1", false},
      {"the user's", ".backup.tmp.20240501-1200.1", false},
      {"the user's", ".a.tmp.01-02.03", false},
      {"the previous version's, writer gone", ".s.ini.tmp.4194303-1.0", false},
      {"random part too short", prefix + "abc12", false},
      {"random part not letters and digits", prefix + "abc-12", false},
      {"not hidden", "s.ini.corvane-tmp.abc123", false},
      {"no name before the mark", ".corvane-tmp.abc123", false},
  };
  for (const Case& c : cases)
    if (!QFileInfo::exists(folder + "/" + c.name)) Touch(folder + "/" + c.name);
  const QString link = prefix + "Link00";
  const QString folderOfOurName = prefix + "Dir000";
  ASSERT_TRUE(QFile::link(folder + "/.notes.tmp.1-2.3", folder + "/" + link));
  ASSERT_TRUE(QDir().mkpath(folder + "/" + folderOfOurName));

  ASSERT_TRUE(WriteFileAtomic(folder + "/s.ini", "content"));
  for (const Case& c : cases) EXPECT_EQ(QFile::exists(folder + "/" + c.name), !c.removed) << c.what << " " << c.name.toStdString();
  EXPECT_TRUE(QFileInfo(folder + "/" + link).isSymLink()) << "a link is never ours";
  EXPECT_TRUE(QFileInfo(folder + "/" + folderOfOurName).isDir());
  EXPECT_EQ(ReadBytes(folder + "/s.ini"), QByteArray("content"));
  ::close(holder);
}

// Whatever way the writer lets go of its temporary, it is the dead writer's from then on; until then it
// stays.
TEST(FsAtomicFileTest, ATemporaryStaysWhileItsWriterHoldsItAndGoesOnceItLetsGo) {
  const QString folder = testenv::NewScratchFolder("letgo");
  const auto clearedAfter = [&](const QString& temporary, const std::function<void()>& letGo) {
    platform::fs::RemoveDeadWritersTemporaries(folder);
    if (!QFileInfo::exists(temporary)) return false;
    letGo();
    platform::fs::RemoveDeadWritersTemporaries(folder);
    return !QFileInfo::exists(temporary);
  };
  QByteArray own;
  const int fd = platform::fs::CreateTemporaryBeside(QFile::encodeName(folder + "/closed.ini"), &own);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(clearedAfter(QFile::decodeName(own), [fd] { ::close(fd); })) << "closed";

  Holder exits(folder + "/exits.ini");
  ASSERT_FALSE(exits.Temporary().isEmpty());
  EXPECT_TRUE(clearedAfter(exits.Temporary(), [&] { EXPECT_TRUE(exits.Exit()); })) << "exited";

  Holder killed(folder + "/killed.ini");
  ASSERT_FALSE(killed.Temporary().isEmpty());
  EXPECT_TRUE(clearedAfter(killed.Temporary(), [&] { killed.Kill(); })) << "killed";
}

// Writers into one folder clear it of dead temporaries with every write: none of them ever takes another's
// temporary, also while a clean-up runs all the time beside them.
TEST(FsAtomicFileTest, WritersAndCleanUpsInOneFolderNeverFailEachOther) {
  const QString folder = testenv::NewScratchFolder("busy");
  std::atomic<bool> writing{true};
  std::thread cleaner([&] {
    while (writing) platform::fs::RemoveDeadWritersTemporaries(folder);
  });
  std::atomic<int> failed{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 150; ++i)
        if (!WriteFileAtomic(folder + QString("/w%1.ini").arg(w), QByteArray::number(i), platform::fs::Durability::Session))
          ++failed;
    });
  }
  for (std::thread& writer : writers) writer.join();
  writing = false;
  cleaner.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no temporary left";
}

// The unshare arguments that give a child a pid namespace of its own (and /proc of it) here: as root, or in
// a user namespace of its own; empty, with the system's reason, where neither is allowed.
QStringList OwnPidNamespace(QString* refused) {
  const QStringList tries[] = {{"-p", "-f", "--kill-child", "--mount-proc"}, {"-r", "-p", "-f", "--kill-child", "--mount-proc"}};
  for (const QStringList& args : tries) {
    QProcess probe;
    probe.start("unshare", args + QStringList{"true"});
    if (probe.waitForFinished(testenv::kChildBoundMs) && probe.exitStatus() == QProcess::NormalExit &&
        probe.exitCode() == 0) {
      return QStringList{"unshare"} + args;
    }
    *refused += QString::fromLocal8Bit(probe.readAllStandardError()).trimmed() + " " + probe.errorString() + "; ";
  }
  return {};
}

// The writer names no process: a writer in another pid namespace than the clean-up (which there has
// processes of the same ids, or none) keeps its temporary, both ways round, and its file goes once it ends.
TEST(FsAtomicFileTest, AHeldTemporarySurvivesACleanUpInAnotherPidNamespace) {
  QString refused;
  const QStringList unshare = OwnPidNamespace(&refused);
  if (unshare.isEmpty()) GTEST_SKIP() << "no pid namespace of its own for a child: " << refused.toStdString();
  const QString folder = testenv::NewScratchFolder("pidns");

  // The writer in a namespace of its own, the clean-ups (a start's, and a write's into the folder) here.
  Holder inside(folder + "/layout.tb2", unshare);
  ASSERT_FALSE(inside.Temporary().isEmpty());
  EXPECT_EQ(inside.Pid(), 1) << "the writer runs in a pid namespace of its own";
  platform::fs::RemoveDeadWritersTemporaries(folder);
  ASSERT_TRUE(WriteFileAtomic(folder + "/other.ini", "x"));
  EXPECT_TRUE(QFileInfo::exists(inside.Temporary()));
  ASSERT_TRUE(inside.Exit());
  platform::fs::RemoveDeadWritersTemporaries(folder);
  EXPECT_FALSE(QFileInfo::exists(inside.Temporary())) << "its writer has ended";

  // The writer here, the clean-up in a namespace of its own; a dead writer's file beside shows it ran.
  QByteArray held;
  const int fd = platform::fs::CreateTemporaryBeside(QFile::encodeName(folder + "/layout.chg"), &held);
  ASSERT_GE(fd, 0);
  const QString dead = folder + "/" + platform::fs::TemporaryPrefix("layout.chg") + "dead00";
  Touch(dead);
  QProcess cleanUp;
  cleanUp.start(unshare.first(), unshare.mid(1) + QStringList{testenv::SelfPath(), "--child", "clearTemporaries", folder});
  ASSERT_TRUE(cleanUp.waitForFinished(60000));
  EXPECT_EQ(cleanUp.exitCode(), 0) << cleanUp.readAllStandardError().toStdString();
  EXPECT_EQ(cleanUp.readAllStandardOutput().trimmed(), "1") << "the clean-up runs in a pid namespace of its own";
  EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(held)));
  EXPECT_FALSE(QFileInfo::exists(dead));
  ::close(fd);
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

// A wait that gave up leaves no request in the kernel, so nothing takes the lock afterwards for nobody, also
// while the waiter's descriptor stays open. Range and whole-file locks alike.
TEST(FsAtomicFileTest, AWaitThatGaveUpTakesNothingAfterwards) {
  const struct {
    const char* name;
    bool (*lock)(int, Clock::time_point);
    bool (*tryLock)(int);
  } kinds[] = {
      {"range", platform::fs::LockFileExclusive, TryLock},
      {"whole", platform::fs::LockWholeExclusive, [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QString file = testenv::NewScratchFolder("gaveup") + "/f";
    Touch(file);
    const int holder = OpenRw(file);
    ASSERT_TRUE(kind.tryLock(holder));
    const int quitter = OpenRw(file);
    EXPECT_FALSE(kind.lock(quitter, Clock::now() + std::chrono::milliseconds(50)));
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_EQ(testenv::QueuedInKernel(file), 0) << "a request of the wait that gave up is left in the kernel";
    ::close(holder);
    const int next = OpenRw(file);
    EXPECT_TRUE(kind.tryLock(next)) << "the wait that gave up took the lock";
    ::close(next);
    ::close(quitter);
  }
}

}  // namespace
