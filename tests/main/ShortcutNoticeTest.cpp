// The box that tells that the display shortcuts could not be written stays until the operator answers it, in
// the real program on a full disk: the machine folder on a small tmpfs of the test's own, filled to the last
// byte; three saves with a quick click on OK and one with OK held, each box still in front of its window once
// the dialog's window has gone and its last message has run, and answered by Return. The steps are
// shortcut_notice.py's (python3-xlib, xdotool) on an X server of the test's own. Mounting needs the right to
// (root, as CI runs): without it the test is skipped and says why.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// A tmpfs of `size` mounted on a new folder for as long as it lives; Folder() is empty when mounting failed
// (Why() says why).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const QString& size) {
    const QString folder = testenv::NewScratchFolder("smallfs");
    QProcess mount;
    mount.setProcessChannelMode(QProcess::MergedChannels);
    mount.start("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder});
    if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
      m_why = QString::fromLocal8Bit(mount.readAll()).trimmed().toStdString();
      if (m_why.empty()) m_why = "mount did not run";
      return;
    }
    m_folder = folder;
  }
  ~SmallFileSystem() {
    if (m_folder.isEmpty()) return;
    QProcess::execute("umount", {"-l", m_folder});
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  const QString& Folder() const { return m_folder; }
  const std::string& Why() const { return m_why; }

 private:
  QString m_folder;
  std::string m_why;
};

TEST(ShortcutNotice, TheNoticeOfAFailedSaveStaysUntilItIsAnswered) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  // The demo installation takes some 6 MB; the rest is filled by the steps once the window is up.
  SmallFileSystem disk("12m");
  if (disk.Folder().isEmpty()) GTEST_SKIP() << "a tmpfs for the full disk cannot be mounted here: " << disk.Why();
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString barMap = testenv::NewScratchFolder("barmap");
  const QString trace = testenv::NewScratchFolder("trace") + "/program.txt";
  const QString machine = disk.Folder() + "/machine";
  ASSERT_TRUE(QDir().mkpath(machine));
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);
  // The steps read the program's trace, which the program they start writes to `trace`.
  env.insert("CORVANE_TRACE", "1");

  std::string report;
  const bool held = testenv::RunWindowSteps(
      CORVANE_SHORTCUT_NOTICE, {"OPERATOR", "Operator-1", CORVANE_PROGRAM, barMap, machine, trace, "4"}, false, env,
      report);
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  EXPECT_TRUE(held) << report;
}

}  // namespace
