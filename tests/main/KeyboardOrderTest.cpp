// The keyboard goes by the order of the operator's input, in the real program, without a window manager and under one
// (openbox; metacity or xfwm4 by hand): right after a start with no other window on the display the window has the
// keyboard, also under the window manager, and passes its own keys on (Ctrl+L, Ctrl+H and Escape), also after a click
// into the display; the area-of-responsibility request of the demo's messaging service comes up in front without the
// keyboard, asking for attention, stays so through full screen on and off, and once a click on Accept answered it the
// keyboard is back on the window; a login dialog opened by Ctrl+L whose set-up is held 4 s takes the keyboard when
// nothing was clicked elsewhere meanwhile and comes up without it when something was, and keeps the keyboard the
// operator gives it the moment it maps, while the program is about to set the focus again where it was; a password
// typed slowly into the login dialog of a logged-out window stays whole while another start hands it a display that is
// not there and its box comes up (answered then by a click and Return), and while a start nobody launched from here,
// made a pause after the last key, comes up in front (under a window manager below the dialog being typed into) asking
// for attention, after which the window has the keyboard and passes keys on; without a window manager, keys typed into
// another program's window under PointerRoot stay there while a start whose launch tells a time ahead of the X server's
// clock comes up; the window of a -login start whose launch tells a later time (DESKTOP_STARTUP_ID) and (under the
// window manager) a New Window from a key take the keyboard; digits typed into a window, a pause, and more digits after
// another start's window came up stay whole while that start becomes the -lumen receiver, while a -lumen start hands
// the receiver a display, and while another client's close (no time) makes the receiver ask; without a window manager,
// such a close's question while nobody has the keyboard gets none, a dialog gives the keyboard back while the root
// window still names the check window of a window manager that ended, and a window that a restart brings back in full
// screen after a login in its dialog leaves it on Escape, the first key, and once a session ended by itself (an
// installation whose sessions end after a minute) the login dialog or its box has the keyboard, so that the
// password typed then logs in; and, under the window manager, a close's
// question that has the keyboard keeps none of what the operator types into the window beside after a click there. The
// operator pauses and presses no key while a window comes up. The steps are keyboard_order.py's (python3-xlib, xdotool)
// on an X server of the test's own.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <optional>

namespace {

// Runs keyboard_order.py beside a logged-in window, on an X server of its own, under openbox when
// `windowManager`; its report, and whether every step held.
bool RunSteps(bool windowManager, std::string& report, const QString& managerProgram = QStringLiteral("openbox")) {
  testenv::XServer server;
  if (server.Display().isEmpty()) {
    report = "Xvfb did not start";
    return false;
  }
  std::optional<testenv::WindowManager> manager;
  if (windowManager) manager.emplace(server.Display(), managerProgram);
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString barMap = testenv::NewScratchFolder("barmap");
  const QString hold = testenv::NewScratchFolder("hold") + "/dialog";
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), testenv::NewScratchFolder("machine"), runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);
  env.insert("CORVANE_TEST_HOLD_DIALOG", hold);

  testenv::ProgramRun starter(CORVANE_PROGRAM, env);
  if (!starter.Start({"-windowname:A", "-login", "OPERATOR", "Operator-1", "DEMO"}) || starter.Finish() != 0) {
    report = "the -login start failed: " + starter.ErrorsRead().toStdString();
    return false;
  }
  const QString service = testenv::SourceFolder() + "/scripts/demo-messaging";
  const bool held = testenv::RunWindowSteps(CORVANE_KEYBOARD_ORDER,
                                            {"OPERATOR", "Operator-1", CORVANE_PROGRAM, hold, barMap, service},
                                            windowManager, env, report);
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  return held;
}

TEST(KeyboardOrder, TheKeyboardFollowsTheOrderOfTheOperatorsInput) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  std::string report;
  EXPECT_TRUE(RunSteps(false, report)) << report;
}

TEST(KeyboardOrder, TheKeyboardFollowsTheOrderOfTheOperatorsInputUnderAWindowManager) {
  if (const std::string missing = testenv::MissingWindowTools(true); !missing.empty()) GTEST_SKIP() << missing;
  std::string report;
  EXPECT_TRUE(RunSteps(true, report)) << report;
}

// A window manager with focus-stealing prevention, which places a window that comes up without the keyboard by
// rules of its own: metacity or xfwm4, named by CORVANE_TEST_WINDOW_MANAGER. Taken by hand, as CI does not install
// either for its cost.
TEST(KeyboardOrder, TheKeyboardFollowsTheOrderOfTheOperatorsInputUnderAnotherWindowManager) {
  const QString manager = qEnvironmentVariable("CORVANE_TEST_WINDOW_MANAGER");
  if (manager.isEmpty()) {
    GTEST_SKIP() << "taken by hand: CORVANE_TEST_WINDOW_MANAGER=metacity (or xfwm4) with it installed";
  }
  if (const std::string missing = testenv::MissingWindowTools(true, manager); !missing.empty()) GTEST_SKIP() << missing;
  std::string report;
  EXPECT_TRUE(RunSteps(true, report, manager)) << report;
}

}  // namespace
