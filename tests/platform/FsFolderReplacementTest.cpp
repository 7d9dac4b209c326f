// Folders replaced as a whole: what the new set keeps of the old folder (mode, a link to it), what killed
// replacements left (removed, or moved back when it is the only copy of the set, by the next replacement, a reader
// or the start's cleanup) while a running writer's folders stay, and whole-folder moves, also across file systems.
// A save killed at each step is in tests/frame/DisplayShortcutsTest.cpp.

#include "TestEnv.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FolderReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Named: the test files of a folder are compiled together.
namespace folderreplacement {

using platform::fs::FolderReplacement;

void Put(const QString& path, const QByteArray& content = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A killed writer's: its temporary file, which nobody holds, and its folder with a set in it.
QString DeadWritersFolder(const QString& parent, const char* suffix, const char* random = "dead01") {
  const QString mark = parent + "/" + platform::fs::TemporaryPrefix("shortcuts") + random;
  Put(mark);
  EXPECT_TRUE(QDir().mkdir(mark + suffix));
  Put(mark + suffix + "/dead.lnk");
  return mark + suffix;
}

TEST(FsFolderReplacementTest, TheNewSetTakesTheOldOnesPlaceWithItsModeAndTheLinkToIt) {
  const QString parent = testenv::NewScratchFolder("replace");
  const QString target = parent + "/shortcuts";
  ASSERT_TRUE(QDir().mkdir(target));
  Put(target + "/old.lnk");
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0750), 0);
  ASSERT_TRUE(QFile::link(target, parent + "/link"));
  {
    FolderReplacement replacement(parent + "/link");
    ASSERT_TRUE(replacement.Begun());
    Put(replacement.Folder() + "/new.lnk");
    EXPECT_EQ(Entries(target), QStringList{"old.lnk"}) << "nothing shows before the commit";
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(Entries(target), QStringList{"new.lnk"});
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_TRUE(QFileInfo(parent + "/link").isSymLink());
  EXPECT_EQ(Entries(parent), (QStringList{"link", "shortcuts"}));

  // A replacement that is not committed shows nothing and leaves nothing.
  {
    FolderReplacement abandoned(target);
    Put(abandoned.Folder() + "/abandoned.lnk");
  }
  EXPECT_EQ(Entries(target), QStringList{"new.lnk"});
  EXPECT_EQ(Entries(parent), (QStringList{"link", "shortcuts"}));
}

// A replacement clears a killed writer's folder but leaves a running writer's, which then commits all the same.
TEST(FsFolderReplacementTest, AKilledWritersFolderGoesARunningWritersStays) {
  const QString parent = testenv::NewScratchFolder("leftovers");
  const QString target = parent + "/shortcuts";
  ASSERT_TRUE(QDir().mkdir(target));
  const QString dead = DeadWritersFolder(parent, ".set");
  FolderReplacement running(target);
  ASSERT_TRUE(running.Begun());
  Put(running.Folder() + "/running.lnk");
  {
    FolderReplacement next(target);
    ASSERT_TRUE(next.Begun());
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(running.Folder() + "/running.lnk"));
    Put(next.Folder() + "/next.lnk");
    ASSERT_TRUE(next.Commit());
  }
  EXPECT_EQ(Entries(target), QStringList{"next.lnk"});
  ASSERT_TRUE(running.Commit());
  EXPECT_EQ(Entries(target), QStringList{"running.lnk"});
}

// A set moved aside by a writer killed between its two renames is the only copy of a set when the folder is
// missing: RestoreFolder moves it back once nobody holds its writer's file, and not before.
TEST(FsFolderReplacementTest, ASetMovedAsideComesBackOnlyFromAKilledWriter) {
  const QString parent = testenv::NewScratchFolder("aside");
  const QString target = parent + "/shortcuts";
  const QString aside = DeadWritersFolder(parent, ".aside");
  const QString mark = aside.chopped(6);
  QByteArray heldName;
  const int held = platform::fs::CreateTemporaryBeside(QFile::encodeName(target), &heldName);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(QFile::remove(mark));
  ASSERT_TRUE(QFile::rename(QFile::decodeName(heldName), mark)) << "the running writer's file";
  platform::fs::RestoreFolder(target);
  EXPECT_FALSE(QFileInfo::exists(target)) << "a running writer's set stays aside";
  ::close(held);
  platform::fs::RestoreFolder(target);
  EXPECT_EQ(Entries(target), QStringList{"dead.lnk"});
  EXPECT_EQ(Entries(parent), QStringList{"shortcuts"});
}

// The start's cleanup of a folder nobody replaces again: what killed replacements left beside it goes (a new set
// never shown, an old set not yet removed), a set moved aside comes back where the folder is missing, and a
// running replacement's folder stays.
TEST(FsFolderReplacementTest, TheCleanupTakesWhatKilledWritersLeftAndBringsBackASetMovedAside) {
  const QString parent = testenv::NewScratchFolder("cleanup");
  const QString target = parent + "/shortcuts";
  ASSERT_TRUE(QDir().mkdir(target));
  Put(target + "/shown.lnk");
  DeadWritersFolder(parent, ".set", "dead01");
  DeadWritersFolder(parent, ".aside", "dead02");
  {
    FolderReplacement running(target);
    ASSERT_TRUE(running.Begun());
    Put(running.Folder() + "/running.lnk");
    const QString runningFolder = QFileInfo(running.Folder()).fileName();
    platform::fs::RemoveDeadReplacements(target);
    EXPECT_EQ(Entries(parent), (QStringList{runningFolder.chopped(4), runningFolder, "shortcuts"}));
    EXPECT_EQ(Entries(target), QStringList{"shown.lnk"});
    ASSERT_TRUE(running.Commit());
  }
  EXPECT_EQ(Entries(target), QStringList{"running.lnk"});

  ASSERT_TRUE(QDir(target).removeRecursively());
  DeadWritersFolder(parent, ".aside", "dead03");
  platform::fs::RemoveDeadReplacements(target);
  EXPECT_EQ(Entries(parent), QStringList{"shortcuts"});
  EXPECT_EQ(Entries(target), QStringList{"dead.lnk"});
}

// A whole-folder move: one rename on one file system, a copy made whole across two; never onto a folder there.
TEST(FsFolderReplacementTest, AFolderMovesWholeAlsoAcrossFileSystems) {
  const QString scratch = testenv::NewScratchFolder("move");
  const QString other = QDir("/dev/shm").exists() && QFileInfo("/dev/shm").isWritable()
                            ? QDir("/dev/shm").filePath(QString("corvane-move-%1").arg(::getpid()))
                            : QString();
  QStringList targets{scratch + "/to/shortcuts"};
  if (!other.isEmpty()) targets << other + "/shortcuts";
  for (const QString& to : targets) {
    SCOPED_TRACE(to.toStdString());
    const QString from = scratch + "/from";
    ASSERT_TRUE(QDir().mkpath(from + "/sub"));
    Put(from + "/a.lnk", "a");
    Put(from + "/sub/b.lnk", "b");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(to).path()));
    ASSERT_TRUE(platform::fs::MoveFolderWhole(from, to));
    EXPECT_FALSE(QFileInfo::exists(from));
    EXPECT_EQ(Entries(to), (QStringList{"a.lnk", "sub"}));
    EXPECT_EQ(Entries(to + "/sub"), QStringList{"b.lnk"});
    EXPECT_EQ(Entries(QFileInfo(to).path()), QStringList{"shortcuts"});

    ASSERT_TRUE(QDir().mkdir(from));
    EXPECT_FALSE(platform::fs::MoveFolderWhole(from, to)) << "the target is there";
    EXPECT_TRUE(QFileInfo(from).isDir());
    QDir(from).removeRecursively();
  }
  if (!other.isEmpty()) QDir(other).removeRecursively();
}

}  // namespace folderreplacement
