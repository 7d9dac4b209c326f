// The real program's start and end outside the window: SIGTERM, SIGINT and SIGHUP end it in order (the
// workplace's own exit code 18 of every close, its endpoint and window list gone), and a runtime folder that is not the user's own is refused
// before anything starts.

#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace {

constexpr int kBoundMs = 60000;

QProcessEnvironment Environment(const QString& machine, const QString& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("CORVANE_DEMO_DIR");
  env.remove("CORVANE_BASESYSTEM_DIR");
  return env;
}

TEST(CorvaneStartAndEnd, TerminationSignalsEndTheProgramInOrder) {
  const QString machine = testenv::NewScratchFolder("machine");
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const QString runtime = testenv::NewScratchFolder("runtime");
    QProcess program;
    program.setProcessEnvironment(Environment(machine, runtime));
    program.start(CORVANE_PROGRAM, QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    const QString windows = runtime + QString("/windows/%1.txt").arg(program.processId());
    // The window is up once the program has published it.
    ASSERT_TRUE(testenv::WaitFor([&] { return QFileInfo::exists(windows); }, kBoundMs)) << signal;
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(kBoundMs)) << signal;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "signal " << signal << " killed the program";
    EXPECT_EQ(program.exitCode(), 18) << signal << ": " << program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(windows)) << signal << ": the window list is taken along";
    EXPECT_TRUE(QDir(runtime + "/endpoints").isEmpty()) << signal << ": the endpoint is taken along";
  }
}

TEST(CorvaneStartAndEnd, ARuntimeFolderOthersMayUseIsRefused) {
  const QString runtime = testenv::NewScratchFolder("runtime");
  ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                 QFile::ExeOther));
  QProcess program;
  program.setProcessEnvironment(Environment(testenv::NewScratchFolder("machine"), runtime));
  program.start(CORVANE_PROGRAM, {"--screenshot", testenv::NewScratchFolder("shot") + "/x.png"});
  ASSERT_TRUE(program.waitForFinished(kBoundMs));
  EXPECT_EQ(program.exitCode(), 1);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(errors.contains(runtime) && errors.contains("mode 755")) << errors.toStdString();
  EXPECT_TRUE(QDir(runtime).isEmpty()) << "nothing was made in the refused folder";
}

}  // namespace
