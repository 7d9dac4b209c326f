// Every way the operator ends a window while a box of it waits takes one path, in the real program: a -lumen
// receiver with the keyboard is handed a display that is not there, its box comes up blocking nothing; a second
// hand-over's box waits behind it (not inside it) until it is answered; and Ctrl+Q (with a Return after it), Main > Exit, the Logout of its login dialog and a title bar's close each
// wait until the box is answered (the box in front, asking for attention); then the close asks its question
// and the Logout logs out, and nothing runs in a window that ended (the program traces it when a hand-over's
// box returns to a window that went); last, SIGTERM ends a window whose menu font dialog is open with 18. The steps are box_ends.py's (python3-xlib, xdotool) on an X server of
// the test's own, without a window manager.

#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "WindowManager.h"
#include "XServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace {

TEST(BoxEnds, EveryEndOfAWindowWaitsForItsBoxAndNothingRunsInAWindowThatEnded) {
  if (const std::string missing = testenv::MissingWindowTools(false); !missing.empty()) GTEST_SKIP() << missing;
  testenv::XServer server;
  ASSERT_FALSE(server.Display().isEmpty()) << "Xvfb did not start";
  const QString runtime = testenv::NewScratchFolder("runtime");
  const QString barMap = testenv::NewScratchFolder("barmap");
  const QString trace = testenv::NewScratchFolder("trace") + "/programs.txt";
  QProcessEnvironment env = testenv::ProgramEnvironmentOn(server.Display(), testenv::NewScratchFolder("machine"), runtime);
  env.insert("CORVANE_TEST_BAR_MAP", barMap);
  // The steps read the programs' trace; the programs they start write it to `trace`.
  env.insert("CORVANE_TRACE", "1");

  std::string report;
  const bool held = testenv::RunWindowSteps(CORVANE_BOX_ENDS, {"OPERATOR", "Operator-1", CORVANE_PROGRAM, barMap, trace},
                                            false, env, report);
  testenv::EndWindowPrograms(runtime, testenv::kProgramBoundMs);
  if (!held) {
    // What became of the boxes and the ends, from the trace.
    QFile file(trace);
    if (file.open(QIODevice::ReadOnly)) {
      report += "\nthe programs' trace of boxes and ends:\n";
      for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("MessageBox(") || line.contains(" waits") || line.contains("runs now") ||
            line.contains("changes nothing") || line.contains("ended while") || line.contains("A close of"))
          report += line.toStdString() + "\n";
      }
    }
  }
  EXPECT_TRUE(held) << report;
}

}  // namespace
