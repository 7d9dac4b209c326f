// A lock held for its holder's life: seen by every other open file description while held, free once the
// holder lets go in any way (lets go, exits, is killed), and a cleanup that removes free regular files only,
// never a held one and never through a link.

#include "platform/fs/AtomicFile.h"
#include "platform/sync/LifeLock.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using platform::LifeLock;
using testenv::ChildProcess;

bool WaitForFile(const QString& path) { return testenv::WaitForFile(path, testenv::kChildBoundMs); }

}  // namespace

// Holds the lock on <path> and tells <ready>; then ends on its own once <go> exists ("exit"), or waits to be
// killed ("kill").
TESTENV_CHILD_ROLE(lifeLockHolder) {
  if (argc < 4) return 90;
  const QString path = QString::fromLocal8Bit(argv[0]);
  LifeLock lock;
  if (lock.TakeOn(path) != LifeLock::Take::Taken || !lock.WriteContents("child\n")) return 3;
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[1]), "ready")) return 4;
  const QString go = QString::fromLocal8Bit(argv[2]);
  const bool exits = QByteArray(argv[3]) == "exit";
  for (int waited = 0; waited < testenv::kChildBoundMs; waited += 10) {
    if (exits && QFileInfo::exists(go)) return 0;
    QThread::msleep(10);
  }
  return 5;
}

namespace {

TEST(SyncLifeLock, AHeldLockIsSeenUntilItsHolderLetsGoInAnyWay) {
  for (const char* how : {"release", "exit", "kill"}) {
    SCOPED_TRACE(how);
    const QString folder = testenv::NewScratchFolder("life");
    const QString path = folder + "/holder.lock";
    LifeLock own;
    std::unique_ptr<ChildProcess> child;
    if (QByteArray(how) == "release") {
      ASSERT_EQ(own.TakeOn(path), LifeLock::Take::Taken);
      ASSERT_TRUE(own.WriteContents("child\n"));
    } else {
      child.reset(new ChildProcess({"lifeLockHolder", path, folder + "/ready", folder + "/go", how}));
      ASSERT_TRUE(WaitForFile(folder + "/ready"));
    }
    QByteArray contents;
    EXPECT_EQ(LifeLock::StateOf(path, &contents), LifeLock::State::Held);
    EXPECT_EQ(contents, "child\n");
    LifeLock other;
    EXPECT_EQ(other.TakeOn(path), LifeLock::Take::Held);
    EXPECT_FALSE(LifeLock::RemoveIfFree(path));
    EXPECT_TRUE(QFileInfo::exists(path));

    if (child == nullptr) {
      own.Release();
    } else if (QByteArray(how) == "exit") {
      ASSERT_TRUE(platform::fs::WriteFileAtomic(folder + "/go", "go"));
      EXPECT_EQ(child->Finish(), 0);
    } else {
      child->Kill();
    }
    EXPECT_EQ(LifeLock::StateOf(path, &contents), LifeLock::State::Free);
    EXPECT_EQ(contents, "child\n") << "the file stays for whoever looks";
    EXPECT_EQ(other.TakeOn(path), LifeLock::Take::Taken);
    other.RemoveAndRelease();
    EXPECT_EQ(LifeLock::StateOf(path), LifeLock::State::Missing);
  }
}

TEST(SyncLifeLock, ACleanupRemovesOnlyFreeRegularFilesAndNeverThroughALink) {
  const QString folder = testenv::NewScratchFolder("cleanup");
  const QString free = folder + "/free.lock";
  const QString link = folder + "/link.lock";
  ASSERT_TRUE(platform::fs::WriteFileAtomic(free, "left\n"));
  ASSERT_TRUE(QFile::link(free, link));
  // A link is neither looked through nor taken nor removed, and its target stays.
  EXPECT_EQ(LifeLock::StateOf(link), LifeLock::State::Missing);
  LifeLock lock;
  EXPECT_EQ(lock.TakeOn(link), LifeLock::Take::Failed);
  EXPECT_FALSE(LifeLock::RemoveIfFree(link));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(free));
  // A folder is no lock file either.
  EXPECT_EQ(LifeLock::StateOf(folder), LifeLock::State::Missing);
  EXPECT_FALSE(LifeLock::RemoveIfFree(folder));

  EXPECT_EQ(LifeLock::StateOf(free), LifeLock::State::Free);
  EXPECT_TRUE(LifeLock::RemoveIfFree(free));
  EXPECT_FALSE(QFileInfo::exists(free));
  EXPECT_TRUE(LifeLock::RemoveIfFree(free)) << "gone already";
}

}  // namespace
