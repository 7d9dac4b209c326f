// The dialogs and boxes of a workplace window come up in front of it without a window manager: the login
// dialog that Ctrl+L shows again after a login through it (also after the window was raised and clicked into,
// and over the full-screen window), the login dialog of the logged-out window, and the message box of a wrong
// password over that dialog, with the keyboard. And the keyboard stays where the operator types: the password
// typed again after a wrong one goes to the password field while another start comes up with a box, and digits
// typed into the zoom-factor box stay there while the base system's notice and a third start's login dialog
// come up. The real program under an X server of the test's own; keys and clicks go through the X server, and
// the stacking order and the input focus are read there, by dialogs_in_front.py (python3-xlib, xdotool).

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

TEST(DialogsInFront, LoginDialogAndBoxesLieAboveTheirWindow) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/setup installs them)";
  }
  const QString python = testenv::PythonWithXlib();
  if (python.isEmpty()) GTEST_SKIP() << "python3-xlib is needed (scripts/setup installs it)";
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString machine = testenv::NewScratchFolder("machine");
  const QString barMap = testenv::NewScratchFolder("barmap");
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);

  // A start without a login: the window shows its login dialog.
  testenv::ProgramRun program(CORVANE_PROGRAM, env);
  ASSERT_TRUE(program.Start({}));

  QProcess steps;
  steps.setProcessEnvironment(env);
  steps.setProcessChannelMode(QProcess::MergedChannels);
  steps.start(python, {CORVANE_DIALOGS_IN_FRONT, "OPERATOR", "Operator-1", CORVANE_PROGRAM, machine, barMap});
  // Each wait is bounded inside the script; this bounds the whole.
  const bool finished = steps.waitForFinished(10 * testenv::kProgramBoundMs);
  if (!finished) steps.kill();
  const std::string report = QString::fromLocal8Bit(steps.readAll()).toStdString();
  EXPECT_TRUE(finished) << report;
  EXPECT_EQ(steps.exitCode(), 0) << report;

  program.Close();
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
}

}  // namespace
