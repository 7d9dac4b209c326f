// The real program on a fresh machine: it copies the demo installation, shows the start window with the
// bar and the start display, and saves a screenshot. Runs under Xvfb when xvfb-run is installed, else with
// the offscreen platform.

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr int kRunTimeoutMs = 120000;
constexpr int kXvfbAttempts = 3;

struct RunResult {
  int exitCode = -1;
  QString errors;
};

RunResult RunOnce(const QStringList& args, const QString& machine) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", testenv::NewScratchFolder("runtime"));
  env.remove("CORVANE_DEMO_DIR");  // the program's own default: the source tree's demo
  env.remove("CORVANE_BASESYSTEM_DIR");
  QString program = CORVANE_PROGRAM;
  QStringList arguments = args;
  const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
  if (!xvfb.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", "xcb");
    arguments = QStringList{"-a", "--server-args=-screen 0 1600x1000x24", program} + args;
    program = xvfb;
  } else {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  RunResult result;
  if (!process.waitForStarted(10000)) return result;
  if (!process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished(5000);
    result.errors = "timed out";
    return result;
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}

// xvfb-run -a can lose the race for a display number against a test running at the same time.
RunResult RunProgram(const QStringList& args, const QString& machine) {
  RunResult result;
  for (int attempt = 0; attempt < kXvfbAttempts; ++attempt) {
    result = RunOnce(args, machine);
    if (!result.errors.contains("Xvfb failed to start")) break;
  }
  return result;
}

int DistinctColours(const QImage& image, const QRect& area) {
  QSet<QRgb> colours;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    for (int x = r.left(); x <= r.right(); x += 2) colours.insert(image.pixel(x, y));
  }
  return colours.size();
}

// A picture of the whole window: a menu and toolbar strip at the top and a display with objects below.
void ExpectWorkplacePicture(const QString& file) {
  QImage image;
  ASSERT_TRUE(image.load(file)) << file.toStdString();
  ASSERT_GE(image.width(), 640);
  ASSERT_GE(image.height(), 400);
  EXPECT_GE(DistinctColours(image, image.rect()), 16) << "blank picture";
  EXPECT_GE(DistinctColours(image, QRect(0, 0, image.width(), 60)), 3) << "no menu bar or toolbars";
  const QRect middle(image.width() / 8, image.height() / 4, image.width() * 3 / 4, image.height() / 2);
  EXPECT_GE(DistinctColours(image, middle), 4) << "no display objects";
}

QString Picture(const char* name) {
  const QString file = testenv::OutputFolder() + "/" + name;
  QFile::remove(file);
  return file;
}

TEST(Smoke, FirstStartCopiesTheDemoAndShowsTheStationOverviewWithMenusToolbarsAndStatusBar) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString file = Picture("corvane-start.png");
  const RunResult run = RunProgram({"--screenshot", file}, machine);
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  ExpectWorkplacePicture(file);
  EXPECT_TRUE(QFileInfo(machine + "/demo/drive_c/kn/apl/DEMO/PICT/station.v").isFile());
  EXPECT_TRUE(QFileInfo(machine + "/demo/basesystem/users.cfg").isFile());

  // The second start finds the copy and keeps it.
  QFile marker(machine + "/demo/drive_c/kn/temp/user-file.txt");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  const RunResult again = RunProgram({"--screenshot", Picture("corvane-second-start.png")}, machine);
  ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
  EXPECT_TRUE(marker.exists());
}

TEST(Smoke, DisplayNamedOnTheCommandLineIsShownByProgramPathOrNativePath) {
  const QString machine = testenv::NewScratchFolder("machine");
  const struct {
    QString display;
    const char* picture;
  } cases[] = {
      {"C:\\kn\\apl\\DEMO\\PICT\\bay1.v", "corvane-bay1.png"},
      {QString(CORVANE_DEMO_SOURCE) + "/drive_c/kn/apl/DEMO/PICT/busbar.v", "corvane-busbar.png"},
  };
  for (const auto& c : cases) {
    const QString file = Picture(c.picture);
    const RunResult run = RunProgram({c.display, "--screenshot", file}, machine);
    ASSERT_EQ(run.exitCode, 0) << c.display.toStdString() << ": " << run.errors.toStdString();
    ExpectWorkplacePicture(file);
  }
}

TEST(Smoke, DisplayThatCannotBeLoadedFailsTheScreenshotRunWithItsName) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString file = Picture("corvane-missing-display.png");
  const RunResult run = RunProgram({"C:\\kn\\apl\\DEMO\\PICT\\missing.v", "--screenshot", file}, machine);
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.errors.contains("missing.v")) << run.errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(Smoke, DamagedInstallationIsReportedWithFileAndLineAndFailsTheRun) {
  const QString machine = testenv::NewScratchFolder("machine");
  ASSERT_EQ(RunProgram({"--screenshot", Picture("corvane-before-damage.png")}, machine).exitCode, 0);
  QFile signalsFile(machine + "/demo/basesystem/signals.cfg");
  ASSERT_TRUE(signalsFile.open(QIODevice::Append));
  signalsFile.write("\n[signal BAY9:U]\nkind = analog\nsource = noise:3\n");
  signalsFile.close();

  const QString file = Picture("corvane-damaged-installation.png");
  const RunResult run = RunProgram({"--screenshot", file}, machine);
  EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("signals.cfg:")) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("unknown source")) << run.errors.toStdString();
  EXPECT_TRUE(QFileInfo::exists(file));  // the workplace still comes up, its values shown as not available
}

TEST(Smoke, BadCommandLineIsRefusedWithTheUsage) {
  const RunResult run = RunProgram({"--screenshot"}, testenv::NewScratchFolder("machine"));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_TRUE(run.errors.contains("usage")) << run.errors.toStdString();
}

}  // namespace
