// The dialogs and boxes of a workplace window come up in front of it without a window manager: the login
// dialog that Ctrl+L shows again after a login through it (also after the window was raised and clicked into,
// and over the full-screen window), the login dialog of the logged-out window, and the message box of a wrong
// password over that dialog, with the keyboard. And the keyboard stays where the operator types: the password
// typed again after a wrong one goes to the password field while another start comes up with a box, and digits
// typed into the zoom-factor box stay there while the base system's notice and a third start's login dialog
// come up, and a window of another program that the operator raises over a close's question keeps the front and
// the keyboard. The real program under an X server of the test's own; keys and clicks go through the X server,
// and the stacking order and the input focus are read there, by dialogs_in_front.py (python3-xlib, xdotool).
// The steps of the keyboard are taken under a window manager (openbox) too.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <optional>

namespace {

// Runs dialogs_in_front.py beside a window that shows its login dialog, on an X server of its own, under
// openbox when `windowManager`; its report, and whether every step held.
bool RunSteps(bool windowManager, std::string& report) {
  testenv::XServer server;
  if (server.Display().isEmpty()) {
    report = "Xvfb did not start";
    return false;
  }
  std::optional<testenv::WindowManager> manager;
  if (windowManager) manager.emplace(server.Display());
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString machine = testenv::NewScratchFolder("machine");
  const QString barMap = testenv::NewScratchFolder("barmap");
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), machine, runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);

  // A start without a login: the window shows its login dialog.
  testenv::ProgramRun program(CORVANE_PROGRAM, env);
  if (!program.Start({})) {
    report = "the program did not start";
    return false;
  }

  const bool held = testenv::RunWindowSteps(
      CORVANE_DIALOGS_IN_FRONT, {"OPERATOR", "Operator-1", CORVANE_PROGRAM, machine, barMap}, windowManager, env, report);

  program.Close();
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  return held;
}

TEST(DialogsInFront, LoginDialogAndBoxesLieAboveTheirWindow) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  std::string report;
  EXPECT_TRUE(RunSteps(false, report)) << report;
}

// Under a window manager, which gives a window the keyboard when the program asks it to: the keys still stay
// where the operator types.
TEST(DialogsInFront, KeysStayWhereTheOperatorTypesUnderAWindowManager) {
  if (const std::string missing = testenv::MissingWindowTools(true); !missing.empty()) GTEST_SKIP() << missing;
  std::string report;
  EXPECT_TRUE(RunSteps(true, report)) << report;
}

}  // namespace
