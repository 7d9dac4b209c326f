// A -windowname or -lumen start of the real program to a window that runs already. It hands its display
// over without the start-up lock, which another start may hold for the whole of its own start (here a
// process that keeps it); where the instance records stay locked it goes on with a window of its own and
// says why on standard error.

#include "MutexChild.h"
#include "ProgramRun.h"
#include "ProgramWindows.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

constexpr int kBoundMs = 60000;

QString Display(const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); }

struct TracedRun : testenv::ProgramRun {
  TracedRun(const QString& machine, const QString& runtime)
      : testenv::ProgramRun(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime)) {}
};

using testenv::WindowTitle;

// A window named North that is also the -lumen receiver, showing bay1.
struct RunningWindow {
  RunningWindow()
      : machine(testenv::NewScratchFolder("machine")), runtime(testenv::NewScratchFolder("runtime")),
        run(machine, runtime) {
    started = run.Start({"-lumen", "-windowname:North", Display("bay1")}) && Shows("(bay1)");
  }
  ~RunningWindow() { testenv::EndWindowPrograms(runtime, kBoundMs); }
  bool Shows(const QString& display) {
    return testenv::WaitFor([&] { return WindowTitle(runtime, run.Pid()).contains(display); }, kBoundMs);
  }
  QString machine;
  QString runtime;
  TracedRun run;
  bool started = false;
};

TEST(HandOverStart, ARunningWindowTakesTheDisplayWhileAnotherStartHoldsTheStartUpLock) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  const testenv::MutexHolder startUp("mtxHandleStartUp", window.runtime);
  ASSERT_TRUE(startUp.Holding());
  const struct {
    QStringList args;
    const char* shown;
  } cases[] = {
      {{"-windowname:North", Display("bay2")}, "(bay2)"},
      {{"-lumen", Display("bay3")}, "(bay3)"},
  };
  for (const auto& c : cases) {
    TracedRun start(window.machine, window.runtime);
    ASSERT_TRUE(start.Start(c.args));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
    // It did not wait for the lock the other start holds (which would end only when that wait ran out).
    EXPECT_FALSE(start.ErrorsRead().contains("CheckStartUpMutexUnLocked")) << start.ErrorsRead().toStdString();
    EXPECT_TRUE(window.Shows(c.shown)) << WindowTitle(window.runtime, window.run.Pid()).toStdString();
  }
}

TEST(HandOverStart, AStartWhoseRecordsStayLockedSaysWhyAndOpensItsOwnWindow) {
  RunningWindow window;
  ASSERT_TRUE(window.started) << window.run.Errors().toStdString();
  testenv::MutexHolder records("CorvaneInstanceRecords", window.runtime);
  ASSERT_TRUE(records.Holding());
  TracedRun start(window.machine, window.runtime);
  ASSERT_TRUE(start.Start({"-windowname:North", Display("bay4")}));
  EXPECT_TRUE(start.WaitForErrors(
      "corvane: -windowname:north: the instance records stayed locked; the start goes on with a window of its own"))
      << start.ErrorsRead().toStdString();
  ASSERT_TRUE(records.Command("release"));
  // A window of its own, which asks for the login before it shows the display.
  EXPECT_TRUE(start.WaitForErrors("window shown: Skylet - Login")) << start.ErrorsRead().toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return testenv::WindowPrograms(window.runtime).contains(start.Pid()); }, kBoundMs));
  EXPECT_FALSE(WindowTitle(window.runtime, window.run.Pid()).contains("(bay4)"));
  EXPECT_EQ(start.Close(), 18);
}

}  // namespace
