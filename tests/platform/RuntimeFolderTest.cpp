// The session's runtime folder: every level the program owns is created 0700 and used only when it is a
// folder of this user (one with other modes is made 0700, without what other users put into it meanwhile);
// one that another user made first, or a link, is refused with a message. Each case runs in a child with its
// own environment (as an unprivileged user when run as root).

#include "ChildRoles.h"
#include "OtherUser.h"
#include "StderrCapture.h"
#include "TestEnv.h"
#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/sync/LiveInstances.h"
#include "platform/sync/NamedMutex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// Looks the runtime folder up as a start of the program would: 0 accepted, 1 refused (message on stderr).
TESTENV_CHILD_ROLE(runtimeFolder) {
  const QString folder = platform::RuntimeFolder();
  if (!folder.isEmpty()) return 0;
  std::fprintf(stderr, "refused: %s\n", platform::RuntimeFolderProblem().toLocal8Bit().constData());
  return platform::RuntimeFolderProblem().isEmpty() ? 2 : 1;
}

// Under the umask argv[0] (octal), makes what a session keeps below its runtime folder: an instance
// registration, the folders of the message endpoints, the window list and the process numbers, and a mutex.
TESTENV_CHILD_ROLE(sessionFolders) {
  if (argc < 1) return 2;
  ::umask(static_cast<mode_t>(std::strtoul(argv[0], nullptr, 8)));
  const platform::InstanceRegistration registration("group");
  using platform::ipc::SessionFiles;
  const bool folders = !SessionFiles::EndpointFolder().isEmpty() && !SessionFiles::WindowsFolder().isEmpty() &&
                       !SessionFiles::NumbersFolder().isEmpty();
  DWORD error = 0;
  const auto mutex = platform::NamedMutex::Create("Local\\sessionFolders", false, &error);
  if (!registration.IsRegistered()) return 3;
  return folders && mutex ? 0 : 4;
}

// Makes a folder (argv[1] octal mode, umask cleared) or, with a third argument, a link to argv[2].
TESTENV_CHILD_ROLE(precreate) {
  if (argc < 2) return 2;
  const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
  if (argc >= 3) return ::symlink(argv[2], path.constData()) == 0 ? 0 : 3;
  ::umask(0);
  return ::mkdir(path.constData(), static_cast<mode_t>(std::strtoul(argv[1], nullptr, 8))) == 0 ? 0 : 3;
}

namespace {

struct Level {
  bool exists = false;
  bool link = false;
  uid_t owner = 0;
  mode_t mode = 0;
};

Level Inspect(const QString& path) {
  struct stat st {};
  Level level;
  level.exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
  level.link = level.exists && S_ISLNK(st.st_mode);
  level.owner = st.st_uid;
  level.mode = st.st_mode & 07777;
  return level;
}

// The user the cases run as: an unprivileged one when this test runs as root.
uid_t TheUser() { return testenv::CanActAsOtherUsers() ? testenv::kUserA : ::getuid(); }

QString SessionLevel() {
  const QString session = platform::LogonSessionId();
  return "session-" + (session.isEmpty() ? QString("user") : session);
}

// An environment without the test's own runtime folder: the default location is computed.
QProcessEnvironment BaseEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("CORVANE_RUNTIME_DIR");
  env.remove("XDG_RUNTIME_DIR");
  return env;
}

void MakeFolderOf(const QString& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), owner, owner), 0);
  }
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

TEST(RuntimeFolderTest, LevelsAreCreatedPrivateAndCheckedWhenThere) {
  const uid_t user = TheUser();
  const QString top = QString("corvane-%1").arg(user);
  enum Setup {
    kNothing,
    kOwnOpenFolder,
    kLinkToOwnFolder,
    kFileInPlace,
    kOwnPrivateFolder,
    kOwnReadOnlyFolder,
    kOwnUnreadableFolder
  };
  struct Case {
    const char* what;
    Setup setup;
    bool accepted;
  };
  const Case cases[] = {
      {"nothing there: both levels created 0700", kNothing, true},
      {"the user's own folder, mode 0700", kOwnPrivateFolder, true},
      {"the user's own folder, mode 0755 (made with the umask by an earlier version): made 0700", kOwnOpenFolder, true},
      {"the user's own folder, mode 0500 (a umask took the owner's rights): made 0700", kOwnReadOnlyFolder, true},
      {"the user's own folder, mode 0300 (a umask took the owner's read right): made 0700", kOwnUnreadableFolder,
       true},
      {"a link to a private folder of the user", kLinkToOwnFolder, false},
      {"a file in place of the folder", kFileInPlace, false},
  };
  for (const Case& c : cases) {
    testenv::UserFolder tmp(user);
    const QString level = tmp.Path() + "/" + top;
    switch (c.setup) {
      case kNothing: break;
      case kOwnPrivateFolder: MakeFolderOf(level, user, 0700); break;
      case kOwnOpenFolder: MakeFolderOf(level, user, 0755); break;
      case kOwnReadOnlyFolder: MakeFolderOf(level, user, 0500); break;
      case kOwnUnreadableFolder: MakeFolderOf(level, user, 0300); break;
      case kLinkToOwnFolder:
        MakeFolderOf(tmp.Path() + "/elsewhere", user, 0700);
        ASSERT_TRUE(QFile::link(tmp.Path() + "/elsewhere", level));
        if (::geteuid() == 0) {
          ASSERT_EQ(::lchown(QFile::encodeName(level).constData(), user, user), 0);
        }
        break;
      case kFileInPlace: {
        QFile file(level);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        break;
      }
    }
    QProcessEnvironment env = BaseEnvironment();
    env.insert("TMPDIR", tmp.Path());
    EXPECT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), c.accepted ? 0 : 1) << c.what;
    if (!c.accepted) {
      EXPECT_FALSE(Inspect(level + "/" + SessionLevel()).exists) << c.what << ": nothing made in a refused folder";
      continue;
    }
    for (const QString& path : {level, level + "/" + SessionLevel()}) {
      const Level made = Inspect(path);
      EXPECT_TRUE(made.exists && !made.link) << c.what;
      EXPECT_EQ(made.owner, user) << c.what;
      EXPECT_EQ(made.mode, 0700u) << c.what;
    }
  }
}

TEST(RuntimeFolderTest, LevelsBelowTheUsersRuntimeDirectoryAreCheckedToo) {
  const uid_t user = TheUser();
  testenv::UserFolder xdg(user);
  QProcessEnvironment env = BaseEnvironment();
  env.insert("XDG_RUNTIME_DIR", xdg.Path());
  ASSERT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), 0);
  EXPECT_EQ(Inspect(xdg.Path() + "/corvane").mode, 0700u);
  EXPECT_EQ(Inspect(xdg.Path() + "/corvane/" + SessionLevel()).mode, 0700u);

  testenv::UserFolder open(user);
  MakeFolderOf(open.Path() + "/corvane", user, 0775);
  env.insert("XDG_RUNTIME_DIR", open.Path());
  EXPECT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), 0);
  EXPECT_EQ(Inspect(open.Path() + "/corvane").mode, 0700u);
}

// Every folder a session makes below its runtime folder is the user's alone from its creation, whatever the
// umask (one that opens folders to everyone, the usual one, a strict one), and a later start takes the runtime
// folder the session made.
TEST(RuntimeFolderTest, EveryFolderASessionMakesIsPrivateWhateverTheUmask) {
  const uid_t user = TheUser();
  for (const char* umask : {"000", "022", "077"}) {
    SCOPED_TRACE(umask);
    testenv::UserFolder scratch(user);
    const QString runtime = scratch.Path() + "/runtime";
    QProcessEnvironment env = BaseEnvironment();
    env.insert("CORVANE_RUNTIME_DIR", runtime);
    ASSERT_EQ(testenv::RunChildAs(user, {"sessionFolders", umask}, env), 0);
    QStringList folders{runtime};
    QDirIterator below(runtime, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (below.hasNext()) folders << below.next();
    EXPECT_GE(folders.size(), 7) << folders.join(' ').toStdString();
    for (const QString& folder : folders) EXPECT_EQ(Inspect(folder).mode, 0700u) << folder.toStdString();
    EXPECT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), 0) << "the session's own folder is taken";
  }
}

// A folder of the user's own that others could write into is taken back: what another user put there goes
// with the change of its mode (a file, a link, an empty folder); a folder of theirs with something in it
// cannot go, and the level is refused and left as it was, so that the next start refuses it too.
TEST(RuntimeFolderTest, AnOpenFolderOfTheUsersOwnIsTakenBackWithoutWhatOthersPutIntoIt) {
  if (!testenv::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to act as two users";
  const uid_t user = testenv::kUserA;
  const uid_t other = testenv::kUserB;
  const auto put = [](const QString& path, uid_t owner) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && ::chown(QFile::encodeName(path).constData(), owner, owner) == 0;
  };
  testenv::UserFolder tmp(user);
  const QString level = tmp.Path() + QString("/corvane-%1").arg(user);
  MakeFolderOf(level, user, 0777);
  ASSERT_TRUE(put(level + "/own", user));
  ASSERT_TRUE(put(level + "/registered-messages.txt", other));
  ASSERT_TRUE(QFile::link("/tmp", level + "/link"));
  ASSERT_EQ(::lchown(QFile::encodeName(level + "/link").constData(), other, other), 0);
  MakeFolderOf(level + "/" + SessionLevel(), other, 0700);
  QProcessEnvironment env = BaseEnvironment();
  env.insert("TMPDIR", tmp.Path());
  ASSERT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), 0);
  EXPECT_EQ(Inspect(level).mode, 0700u);
  EXPECT_TRUE(Inspect(level + "/own").exists) << "the user's own file stays";
  for (const char* gone : {"/registered-messages.txt", "/link"}) EXPECT_FALSE(Inspect(level + gone).exists) << gone;
  const Level session = Inspect(level + "/" + SessionLevel());
  EXPECT_TRUE(session.owner == user && session.mode == 0700u) << "made anew by the user";

  testenv::UserFolder full(user);
  const QString fullLevel = full.Path() + QString("/corvane-%1").arg(user);
  MakeFolderOf(fullLevel, user, 0777);
  MakeFolderOf(fullLevel + "/" + SessionLevel(), other, 0777);
  ASSERT_TRUE(put(fullLevel + "/" + SessionLevel() + "/registered-messages.txt", other));
  env.insert("TMPDIR", full.Path());
  for (int start = 0; start < 2; ++start) EXPECT_EQ(testenv::RunChildAs(user, {"runtimeFolder"}, env), 1) << start;
  EXPECT_EQ(Inspect(fullLevel).mode, 0777u);
}

// While a program runs, a folder below the runtime folder that has gone bad is checked at each use as at the
// start: the user's own with other modes is made 0700 and used; a link is refused, the reason written to
// stderr once however often the folder is asked for, and no mutex is made where the mutexes' folder is refused.
TESTENV_CHILD_ROLE(subFolderGoesBad) {
  const QString runtime = platform::RuntimeFolder();
  if (runtime.isEmpty()) return 2;
  using platform::ipc::SessionFiles;
  const QByteArray windows = QFile::encodeName(runtime + "/windows");
  if (::chmod(windows.constData(), 0755) != 0 || SessionFiles::WindowsFolder().isEmpty() ||
      Inspect(runtime + "/windows").mode != 0700)
    return 3;
  for (const char* folder : {"/windows", "/mutexes"}) {
    const QString path = runtime + folder;
    if (!QDir().rename(path, path + "-before") || !QFile::link(path + "-before", path)) return 4;
  }
  testenv::StderrCapture capture;
  const bool refused = SessionFiles::WindowsFolder().isEmpty() && SessionFiles::WindowsFile(7).isEmpty();
  DWORD error = 0;
  const bool noMutex = !platform::NamedMutex::Create("Local\\goneBad", false, &error);
  const QString problem = platform::NamedMutex::SessionFolderProblem();
  const QString told = capture.Text();
  std::fprintf(stderr, "told:\n%s\nmutexes: %s\n", told.toLocal8Bit().constData(), problem.toLocal8Bit().constData());
  if (!refused || !noMutex) return 5;
  const QString windowsProblem =
      QString("The folder \"%1/windows\" cannot be used: it is a symbolic link.").arg(runtime);
  if (told.count(windowsProblem) != 1) return 6;
  return problem.startsWith(QString("The folder \"%1/mutexes\" cannot be used: it is a symbolic link.").arg(runtime))
             ? 0
             : 7;
}

TEST(RuntimeFolderTest, AFolderThatGoesBadWhileTheProgramRunsIsCheckedAtEachUse) {
  testenv::UserFolder scratch(TheUser());
  QProcessEnvironment env = BaseEnvironment();
  env.insert("CORVANE_RUNTIME_DIR", scratch.Path() + "/runtime");
  EXPECT_EQ(testenv::RunChildAs(TheUser(), {"subFolderGoesBad"}, env), 0);
}

// Another local user creates the folder (or a link) in the shared temporary folder before the first start.
TEST(RuntimeFolderTest, AFolderAnotherUserCreatedFirstIsRefused) {
  if (!testenv::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to act as two users";
  const QString top = QString("corvane-%1").arg(testenv::kUserA);
  struct Case {
    const char* what;
    QStringList precreate;  // arguments after the path
  };
  const Case cases[] = {
      {"a folder open to everyone", {"777"}},
      {"a private folder of the other user", {"700"}},
      {"a link to the other user's folder", {"0", "/tmp"}},
  };
  for (const Case& c : cases) {
    testenv::UserFolder shared(0, 01777);
    QProcessEnvironment env = BaseEnvironment();
    env.insert("TMPDIR", shared.Path());
    ASSERT_EQ(testenv::RunChildAs(testenv::kUserB, QStringList{"precreate", shared.Path() + "/" + top} + c.precreate, env),
              0)
        << c.what;
    EXPECT_EQ(testenv::RunChildAs(testenv::kUserA, {"runtimeFolder"}, env), 1) << c.what;
  }
}

}  // namespace
