// Drives of the machine's drive table whose folders are missing, with the real program: a -login start tells
// each once, by its letter and folder (its new window, which runs the same steps, says nothing more), and a start
// that then fails to read the installation names the missing drive in its failure line; one refused for its
// options names no drive.

#include "ProgramRun.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/types.h>

namespace {

void WriteTable(const QString& machine, const QString& text) {
  QFile file(machine + "/drives");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(QFile::encodeName(text));
}

// Ends the windows the session's starts left running and waits until they have gone.
void CloseWindows(const QString& runtime) {
  for (QDirIterator it(runtime + "/windows", {"*.txt"}, QDir::Files); it.hasNext();) {
    const QString published = it.next();
    ::kill(static_cast<pid_t>(QFileInfo(published).baseName().toInt()), SIGTERM);
    EXPECT_TRUE(testenv::WaitFor([&] { return !QFileInfo::exists(published); }, testenv::kProgramBoundMs));
  }
}

TEST(MissingDrive, ALoginStartTellsEachMissingDriveOnceAndAFailedOneNamesItAsTheCause) {
  const QString scratch = testenv::NewScratchFolder("drives");
  const QString machine = scratch + "/machine";
  ASSERT_TRUE(QDir().mkpath(machine));
  const QString runtime = testenv::NewScratchFolder("runtime");
  QProcessEnvironment env = testenv::ProgramEnvironment(machine, runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("CORVANE_TEST_DIALOGS", "1");
  const QString table = machine + "/drives";

  // C: on a site's drive not mounted: nothing of the installation can be read, and the start fails.
  const QString site = scratch + "/site/drive_c";
  WriteTable(machine, "C: " + site + "\n");
  {
    testenv::ProgramRun start(CORVANE_PROGRAM, env);
    ASSERT_TRUE(start.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
    EXPECT_EQ(start.Finish(), 1);
    const QString said = start.ErrorsRead();
    EXPECT_EQ(said.count(QString("corvane: the drive table \"%1\" names for C: the folder \"%2\", which is missing: "
                                 "nothing on C: can be read")
                             .arg(table, site)),
              1)
        << said.toStdString();
    // The new window could not load its layout, and its starter then had no window to hand the login to.
    const QStringList failures = said.split('\n').filter("corvane: the start failed: ");
    EXPECT_EQ(failures.filter("the main window could not be made").size(), 1) << said.toStdString();
    EXPECT_EQ(failures.size(), 2) << said.toStdString();
    for (const QString& failure : failures) {
      EXPECT_TRUE(failure.endsWith(QString("drive C: names the folder \"%1\", which is missing").arg(site)))
          << failure.toStdString();
    }
    CloseWindows(runtime);
  }
  // Starts refused for their options, before anything of the installation is read: a refused process id,
  // contradictory options, a mistyped login option, a process id at which no window runs.
  for (const QStringList& args : {QStringList{"-debug:abc"}, QStringList{"-noclose", "-light"},
                                  QStringList{"\u2014login", "OPERATOR", "Operator-1", "DEMO"},
                                  QStringList{"-notify:4194303"}}) {
    SCOPED_TRACE(args.join(' ').toStdString());
    testenv::ProgramRun start(CORVANE_PROGRAM, env);
    ASSERT_TRUE(start.Start(args));
    EXPECT_EQ(start.Finish(), 1);
    const QString said = start.ErrorsRead();
    EXPECT_EQ(said.split('\n').filter("corvane: the start failed: ").size(), 1) << said.toStdString();
    EXPECT_FALSE(said.contains("drive C: names the folder")) << said.toStdString();
  }

  // The copy's line of a home that moved (C: is read from this machine folder's own copy) and D: on a drive not
  // mounted: the start logs in, and each drive is told once.
  const QString moved = scratch + "/moved/machine/demo/drive_c";
  const QString data = scratch + "/data";
  WriteTable(machine, "C: " + moved + "\nD: " + data + "\n");
  {
    testenv::ProgramRun start(CORVANE_PROGRAM, env);
    ASSERT_TRUE(start.Start({"-login", "OPERATOR", "Operator-1", "DEMO"}));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    const QString said = start.ErrorsRead();
    EXPECT_EQ(said.count(QString("corvane: the drive table \"%1\" names for C: the folder \"%2\", which is missing: "
                                 "this start uses the machine folder's own copy \"%3/demo/drive_c\"")
                             .arg(table, moved, machine)),
              1)
        << said.toStdString();
    EXPECT_EQ(said.count(QString("corvane: the drive table \"%1\" names for D: the folder \"%2\", which is missing: "
                                 "nothing on D: can be read")
                             .arg(table, data)),
              1)
        << said.toStdString();
    EXPECT_FALSE(said.contains("the start failed")) << said.toStdString();
    CloseWindows(runtime);
  }
  EXPECT_EQ(QFile(table).size(), ("C: " + moved + "\nD: " + data + "\n").toUtf8().size()) << "the lines stay";
}

}  // namespace
