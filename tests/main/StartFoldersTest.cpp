// The folders a start is given, with the real program: a drive C: the user set in the machine's drive table to
// a folder named like the program's own copy (a checked-out demo installation elsewhere) is the drive the
// window reads, and the table keeps it; a runtime folder too long for the session's sockets ends the start with
// 1 and the reason, on stderr and in a box, before anything is copied.

#include "ProgramRun.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

#include <sys/types.h>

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

}  // namespace
