// The folders a start is given, with the real program: a drive C: the user set in the machine's drive table to
// a folder named like the program's own copy (a checked-out demo installation elsewhere) is the drive the
// window reads, and the table keeps it; a runtime folder too long for the session's sockets ends the start with
// 1 and the reason, on stderr and in a box, before anything is copied; each folder the session keeps below the
// runtime folder is made the user's alone when it is the user's, and ends the start with the reason when it is
// another user's or a link.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"
#include "platform/sync/LiveInstances.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The titles of the windows the session's programs publish, one a line.
QString PublishedTitles(const QString& runtime) {
  QString titles;
  for (QDirIterator it(runtime + "/windows", {"*.txt"}, QDir::Files); it.hasNext();) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) titles += QString::fromUtf8(file.readAll()) + '\n';
  }
  return titles;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StartFolders, ADriveCTheUserSetToADemoInstallationElsewhereIsReadAndKept) {
  const QString site = testenv::NewScratchFolder("site");
  ASSERT_EQ(QProcess::execute("cp", {"-a", CORVANE_DEMO_SOURCE, site + "/demo"}), 0);
  // A display only the user's drive has: shown only when C: is read where the table says.
  const QString pictures = site + "/demo/drive_c/kn/apl/DEMO/PICT/";
  ASSERT_TRUE(QFile::copy(pictures + "bay1.v", pictures + "onlyhere.v"));
  const QString machine = testenv::NewScratchFolder("machine");
  const QByteArray table = "C: " + QFile::encodeName(site) + "/demo/drive_c\n";
  {
    QFile file(machine + "/drives");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(table), table.size());
  }
  // The display is shown after a login: a -login start hands both to the window it starts.
  const QString runtime = testenv::NewScratchFolder("runtime");
  testenv::ProgramRun start(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime));
  ASSERT_TRUE(start.Start({"-login", "OPERATOR", "Operator-1", "DEMO", R"(C:\kn\apl\DEMO\PICT\onlyhere.v)"}));
  EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
  QString shown;
  const auto showing = [&] {
    for (QDirIterator it(runtime + "/windows", {"*.txt"}, QDir::Files); it.hasNext();) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()).contains("(onlyhere)"))
        shown = it.filePath();
    }
    return !shown.isEmpty();
  };
  EXPECT_TRUE(testenv::WaitFor(showing, testenv::kProgramBoundMs))
      << PublishedTitles(runtime).toStdString() << start.ErrorsRead().toStdString();
  if (!shown.isEmpty()) {
    // The window's list is named by its process (this namespace's id); it goes when the window ends.
    ::kill(static_cast<pid_t>(QFileInfo(shown).baseName().toInt()), SIGTERM);
    EXPECT_TRUE(testenv::WaitFor([&] { return !QFileInfo::exists(shown); }, testenv::kProgramBoundMs));
  }
  EXPECT_EQ(FileBytes(machine + "/drives"), table) << "the user's line stays as written";
}

TEST(StartFolders, ARuntimeFolderTooLongForTheSessionsSocketsEndsTheStartWithTheReason) {
  const QString machine = testenv::NewScratchFolder("machine");
  QString runtime = testenv::NewScratchFolder("runtime") + "/";
  ASSERT_LT(runtime.size(), 120);
  runtime += QString(120 - runtime.size(), 'r');
  testenv::ProgramRun run(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime));
  ASSERT_TRUE(run.Start({}));
  EXPECT_EQ(run.Finish(), 1) << run.ErrorsRead().toStdString();
  const QString reason = QString("The runtime folder \"%1\" cannot be used: its path is 120 bytes long, and the "
                                 "sockets of the session below it need a path of at most 70 bytes.")
                             .arg(runtime);
  const QString& errors = run.ErrorsRead();
  EXPECT_TRUE(errors.contains("\n" + reason) || errors.startsWith(reason)) << "a line of its own on stderr:\n"
                                                                           << errors.toStdString();
  EXPECT_TRUE(errors.contains("corvane: message box: " + reason)) << errors.toStdString();
  EXPECT_FALSE(errors.contains("before ProcessShellCommand")) << "no window was made";
  EXPECT_FALSE(QFileInfo::exists(machine + "/demo")) << "a refused start copies nothing";
}

// The folders below the runtime folder, as a start of the real program makes them: the program's own instance
// group is named by a digest of the workplace program's path.
QStringList SessionFolders() {
  const QString group = platform::InstanceRegistration::GroupOf(QFileInfo(CORVANE_WORKPLACE).canonicalFilePath());
  return {"mutexes", "instances", "instances/" + group, "endpoints", "windows", "numbers", "claims"};
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Left open by an earlier version (made with the umask), each folder is made the user's alone and used: one
// logged-in start with all of them 0755 registers its instance, takes the note markers' mutex when its display
// loads (the mutex every note write takes), publishes its window and endpoint, and leaves each folder 0700.
TEST(StartFolders, FoldersBelowTheRuntimeFolderLeftOpenByTheUserAreMadePrivateAndUsed) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  for (const QString& folder : SessionFolders()) {
    ASSERT_TRUE(QDir().mkpath(runtime + "/" + folder));
    ASSERT_EQ(::chmod(QFile::encodeName(runtime + "/" + folder).constData(), 0755), 0);
  }
  testenv::ProgramRun start(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime));
  ASSERT_TRUE(start.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
  EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
  qint64 window = 0;
  const bool loggedIn = testenv::WaitFor(
      [&] {
        for (const qint64 pid : testenv::WindowPrograms(runtime))
          if (testenv::WindowTitle(runtime, pid).contains("[User : OPERATOR]")) window = pid;
        return window != 0;
      },
      testenv::kProgramBoundMs);
  EXPECT_TRUE(loggedIn) << "no window published its login:\n" << start.ErrorsRead().toStdString();
  for (const QString& folder : SessionFolders())
    EXPECT_EQ(ModeOf(runtime + "/" + folder), 0700u) << folder.toStdString();
  const QString group = runtime + "/" + SessionFolders()[2];
  EXPECT_FALSE(QDir(group).entryList({"*.lock"}, QDir::Files).isEmpty()) << "the window's instance registers";
  // Taken once the start display has loaded, which may be after the title showed the login.
  EXPECT_TRUE(testenv::WaitFor([&] { return QFileInfo::exists(runtime + "/mutexes/mtxNoteMarkerWrite.mutex"); },
                               testenv::kProgramBoundMs))
      << "the note markers' mutex";
  if (loggedIn) {
    for (const QString& file : {QString("/endpoints/%1.sock"), QString("/numbers/%1.lock")})
      EXPECT_TRUE(QFileInfo::exists(runtime + file.arg(window))) << file.arg(window).toStdString();
  }
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
}

// Another user's folder (made by root for that user) or a link in place of a folder below the runtime folder ends
// the start with 1 and the reason, on stderr and in a box, before any window shows.
TEST(StartFolders, AFolderBelowTheRuntimeFolderThatIsAnotherUsersOrALinkEndsTheStartWithTheReason) {
  const bool root = ::geteuid() == 0;
  if (!root) std::fprintf(stderr, "the rows of another user's folders are skipped: they need root to make them\n");
  const QString machine = testenv::NewScratchFolder("machine");
  const QString elsewhere = testenv::NewScratchFolder("elsewhere");
  for (const bool link : {true, false}) {
    if (!link && !root) continue;
    for (const QString& folder : SessionFolders()) {
      const QString what = folder + (link ? ": a link" : ": another user's");
      const QString runtime = testenv::NewScratchFolder("runtime");
      const QString path = runtime + "/" + folder;
      ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
      if (link) {
        ASSERT_TRUE(QFile::link(elsewhere, path));
      } else {
        ASSERT_TRUE(QDir().mkdir(path));
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
      }
      const QString reason = QString("The folder \"%1\" cannot be used: %2")
                                 .arg(path, link ? "it is a symbolic link." : "it belongs to user id 65534, not to");
      testenv::ProgramRun run(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime));
      ASSERT_TRUE(run.Start({}));
      // A start that passed the check would show its window and wait for a login: it is ended then.
      testenv::WaitFor(
          [&] { return run.Errors().contains("message box: ") || run.ErrorsRead().contains("window shown"); },
          testenv::kProgramBoundMs);
      if (run.ErrorsRead().contains("window shown")) {
        ADD_FAILURE() << what.toStdString() << ": the start went on\n" << run.ErrorsRead().toStdString();
        run.Close();
        continue;
      }
      EXPECT_EQ(run.Finish(), 1) << what.toStdString() << "\n" << run.ErrorsRead().toStdString();
      const QString& errors = run.ErrorsRead();
      EXPECT_TRUE(errors.startsWith(reason) || errors.contains("\n" + reason)) << what.toStdString() << "\n"
                                                                               << errors.toStdString();
      EXPECT_TRUE(errors.contains("corvane: message box: " + reason)) << what.toStdString();
    }
  }
}

}  // namespace
