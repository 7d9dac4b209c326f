// Folders replaced as a whole: what the new set keeps of the old folder (mode, a link to it), what killed
// replacements left (removed, or moved back when it is the only copy of the set, by the next replacement, a reader
// or the start's cleanup) while a running writer's folders stay, a link with such a folder's name, or in such a
// folder, removed as a link (never what it names), and whole-folder moves, also across file systems.
// A save killed at each step is in tests/frame/DisplayShortcutsTest.cpp.

#include "TestEnv.h"
#include "TestFiles.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FolderReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

// The user's own files, in a folder outside the one replaced, that a link named like a killed writer's folder
// points at.
QString UsersFolder(const QString& scratch) {
  const QString folder = scratch + "/Documents/important";
  EXPECT_TRUE(QDir().mkpath(folder + "/sub"));
  Put(folder + "/report.txt", "the user's");
  Put(folder + "/sub/notes.txt", "the user's");
  return folder;
}

// No cleanup follows a link: a link that has the name of a killed writer's folder (a new set or a set moved
// aside), to a folder, to a file or to nothing, goes as a link, and is never moved into the folder's place,
// where the next save would follow it; a link in a killed writer's folder goes with it, as a link.
TEST(FsFolderReplacementTest, ALinkNamedLikeALeftoverGoesAsALinkAndWhatItNamesStays) {
  const QString scratch = testenv::NewScratchFolder("links");
  const QString users = UsersFolder(scratch);
  const QString parent = scratch + "/Process";
  const QString target = parent + "/shortcuts";
  ASSERT_TRUE(QDir().mkdir(parent));
  const QString prefix = parent + "/" + platform::fs::TemporaryPrefix("shortcuts");
  const QStringList links{prefix + "link01.set", prefix + "link02.set", prefix + "link03.set", prefix + "link04.aside"};
  ASSERT_TRUE(QFile::link(users, links[0]));
  ASSERT_TRUE(QFile::link(users + "/report.txt", links[1]));
  ASSERT_TRUE(QFile::link(scratch + "/gone", links[2]));
  ASSERT_TRUE(QFile::link(users, links[3]));
  // A killed writer's folder with a link to the user's folder in it.
  const QString dead = DeadWritersFolder(parent, ".set", "dead04");
  ASSERT_TRUE(QFile::link(users, dead + "/inside"));
  ASSERT_TRUE(QFile::link(users + "/report.txt", dead + "/file"));

  // The start's cleanup with the folder missing (the aside form's case), a reader, then a save.
  platform::fs::RemoveDeadReplacements(target);
  EXPECT_FALSE(QFileInfo::exists(target)) << "a link was moved into the folder's place";
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(Entries(parent), QStringList{}) << "every leftover goes";
  EXPECT_EQ(Entries(users), (QStringList{"report.txt", "sub"}));
  EXPECT_EQ(Entries(users + "/sub"), QStringList{"notes.txt"});
  EXPECT_EQ(testenv::ReadTextFile(users + "/report.txt"), "the user's");

  for (const QString& link : links) ASSERT_TRUE(QFile::link(users, link));
  platform::fs::RestoreFolder(target);
  EXPECT_FALSE(QFileInfo(target).isSymLink()) << "a reader moved a link into the folder's place";
  {
    FolderReplacement save(target);
    ASSERT_TRUE(save.Begun());
    Put(save.Folder() + "/new.lnk");
    ASSERT_TRUE(save.Commit());
  }
  EXPECT_TRUE(QFileInfo(target).isDir() && !QFileInfo(target).isSymLink());
  EXPECT_EQ(Entries(target), QStringList{"new.lnk"});
  EXPECT_EQ(Entries(parent), QStringList{"shortcuts"});
  EXPECT_EQ(Entries(users), (QStringList{"report.txt", "sub"}));
  EXPECT_EQ(Entries(users + "/sub"), QStringList{"notes.txt"});
}

// The remover of the program's own leftovers removes a path as it is: a folder with what is in it (a link in it
// as a link, however deep), a link to a folder, a link to a file and a link to nothing by their names.
TEST(FsFolderReplacementTest, TheRemoverTakesLinksAsLinks) {
  const QString scratch = testenv::NewScratchFolder("remover");
  const QString users = UsersFolder(scratch);
  const QString tree = scratch + "/tree";
  ASSERT_TRUE(QDir().mkpath(tree + "/a/b"));
  Put(tree + "/a/b/file");
  ASSERT_TRUE(QFile::link(users, tree + "/to-folder"));
  ASSERT_TRUE(QFile::link(users, tree + "/a/b/to-folder"));
  ASSERT_TRUE(QFile::link(users + "/report.txt", tree + "/a/to-file"));
  ASSERT_TRUE(QFile::link(scratch + "/gone", tree + "/dangling"));
  const QString links[] = {scratch + "/to-folder", scratch + "/to-file", scratch + "/dangling"};
  ASSERT_TRUE(QFile::link(users, links[0]));
  ASSERT_TRUE(QFile::link(users + "/report.txt", links[1]));
  ASSERT_TRUE(QFile::link(scratch + "/gone", links[2]));

  for (const QString& path : {tree, links[0], links[1], links[2]}) {
    EXPECT_TRUE(platform::fs::RemoveWithoutFollowing(path)) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path) || QFileInfo(path).isSymLink()) << path.toStdString();
  }
  EXPECT_TRUE(platform::fs::RemoveWithoutFollowing(tree)) << "nothing there";
  EXPECT_EQ(Entries(scratch), (QStringList{"Documents"}));
  EXPECT_EQ(Entries(users), (QStringList{"report.txt", "sub"}));
  EXPECT_EQ(Entries(users + "/sub"), QStringList{"notes.txt"});
  EXPECT_EQ(testenv::ReadTextFile(users + "/report.txt"), "the user's");
}

// In a mount namespace of its own (the test's mounts stay there): a folder and a file bind-mounted into a killed
// writer's set and into a tree the remover takes (a killed first start's partial copy) keep what is theirs, and
// their mount points stay; what lies beside them goes. Where mounting is refused the test says why and skips.
std::string RemoveAroundBindMounts(const QString& scratch, const QString& users) {
  if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return std::string("skip: no mount namespace: ") + std::strerror(errno);
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("skip: mount --make-rprivate /: ") + std::strerror(errno);
  const QString parent = scratch + "/replace";
  const QString set = DeadWritersFolder(parent, ".set");
  const QString tree = scratch + "/partial";
  QDir().mkpath(tree + "/deep");
  Put(tree + "/deep/beside");
  Put(set + "/file-mount");
  Put(tree + "/deep/file-mount");
  const QString folderMounts[] = {set + "/mounted", tree + "/deep/mounted"};
  for (const QString& at : folderMounts) {
    QDir().mkdir(at);
    if (::mount(QFile::encodeName(users).constData(), QFile::encodeName(at).constData(), nullptr, MS_BIND, nullptr) != 0)
      return std::string("skip: mount --bind: ") + std::strerror(errno);
  }
  for (const QString& at : {set + "/file-mount", tree + "/deep/file-mount"}) {
    if (::mount(QFile::encodeName(users + "/report.txt").constData(), QFile::encodeName(at).constData(), nullptr,
                MS_BIND, nullptr) != 0)
      return std::string("skip: mount --bind of a file: ") + std::strerror(errno);
  }
  platform::fs::RemoveDeadReplacements(parent + "/shortcuts");
  if (platform::fs::RemoveWithoutFollowing(tree)) return "the remover says all went";
  std::string fault;
  for (const QString& at : folderMounts) {
    if (Entries(at) != QStringList{"report.txt", "sub"}) fault += "a mounted folder was emptied: " + at.toStdString() + "\n";
  }
  if (Entries(users) != QStringList{"report.txt", "sub"} || Entries(users + "/sub") != QStringList{"notes.txt"} ||
      testenv::ReadTextFile(users + "/report.txt") != "the user's")
    fault += "the mounted folder lost files\n";
  if (Entries(set) != (QStringList{"file-mount", "mounted"})) fault += "the set keeps more than its mounts\n";
  if (Entries(tree) != QStringList{"deep"} || Entries(tree + "/deep") != (QStringList{"file-mount", "mounted"}))
    fault += "the tree keeps more than its mounts\n";
  return fault;
}

TEST(FsFolderReplacementTest, NoRemovalCrossesAMount) {
  const QString scratch = testenv::NewScratchFolder("mounts");
  const QString users = UsersFolder(scratch);
  ASSERT_TRUE(QDir().mkdir(scratch + "/replace"));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    const std::string said = RemoveAroundBindMounts(scratch, users);
    if (::write(pipeFds[1], said.data(), said.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  if (said.rfind("skip: ", 0) == 0) GTEST_SKIP() << said;
  EXPECT_EQ(said, "");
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
