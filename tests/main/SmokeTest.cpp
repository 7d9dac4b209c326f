// The real program on a fresh machine: it copies the demo installation and shows the main window with the
// bar and the start display. Under Xvfb (when xvfb-run is installed) the picture is taken from outside, with
// ImageMagick's "import -window root", once the window is up; then the program is closed with SIGTERM and
// ends with its own exit code 18. Without Xvfb the program runs offscreen and no picture is taken.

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
// Time for the bar's layout and the display's first value update once the window is published.
constexpr int kSettleSeconds = 3;

struct RunResult {
  int exitCode = -1;
  QString errors;
  bool pictured = false;
};

bool HaveXvfb() {
  return !QStandardPaths::findExecutable("xvfb-run").isEmpty() && !QStandardPaths::findExecutable("import").isEmpty();
}

// Starts the program, waits until its window is published, takes the picture (under Xvfb), then closes the
// program with SIGTERM and reports how it ended.
RunResult RunOnce(const QStringList& args, const QString& machine, const QString& picture) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const QString runtime = testenv::NewScratchFolder("runtime");
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  env.insert("CORVANE_TEST_DIALOGS", "1");
  env.remove("CORVANE_DEMO_DIR");  // the program's own default: the source tree's demo
  env.remove("CORVANE_BASESYSTEM_DIR");
  env.insert("CORVANE_PROGRAM", CORVANE_PROGRAM);
  env.insert("CORVANE_PICTURE", picture);
  env.insert("CORVANE_WINDOWS", runtime + "/windows");
  // The program runs in the background of a small script that waits for its window list, takes the
  // picture, and ends it; the script's exit code is the program's.
  const QString script = QString(
      "\"$CORVANE_PROGRAM\" \"$@\" & pid=$!\n"
      "i=0; while [ $i -lt 600 ] && ! ls \"$CORVANE_WINDOWS\"/*.txt >/dev/null 2>&1; do\n"
      "  kill -0 $pid 2>/dev/null || break; sleep 0.1; i=$((i+1)); done\n"
      // On a loaded machine the window may be mapped well after the list is written: wait until it shows.
      "if [ -n \"$CORVANE_SHOT\" ] && command -v xdotool >/dev/null; then\n"
      "  timeout 60 xdotool search --sync --onlyvisible --name '^Skylet' >/dev/null 2>&1; fi\n"
      "sleep %1\n"
      "if [ -n \"$CORVANE_SHOT\" ]; then import -window root \"$CORVANE_PICTURE\"; fi\n"
      "kill -TERM $pid 2>/dev/null; wait $pid\n").arg(kSettleSeconds);
  QString program = "sh";
  QStringList arguments = QStringList{"-c", script, "corvane"} + args;
  if (HaveXvfb()) {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("CORVANE_SHOT", "1");
    arguments = QStringList{"-a", "--server-args=-screen 0 1600x1000x24", "sh"} + arguments.mid(0);
    program = QStandardPaths::findExecutable("xvfb-run");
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
  result.pictured = QFileInfo::exists(picture);
  return result;
}

// xvfb-run -a can lose the race for a display number against a test running at the same time.
RunResult RunProgram(const QStringList& args, const QString& machine, const QString& picture) {
  RunResult result;
  for (int attempt = 0; attempt < kXvfbAttempts; ++attempt) {
    result = RunOnce(args, machine, picture);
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

// The window's place on the screen: what differs from the screen's empty background (its corner).
QRect WindowArea(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  QRect area;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      if (image.pixel(x, y) != background) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

// A picture of the screen with the workplace on it: a menu and toolbar strip at the top of the window, the
// display area below it (and the login dialog over it). The logged-out start shows the display engine's
// start-up display, which is nearly empty.
void ExpectWorkplacePicture(const QString& file) {
  QImage image;
  ASSERT_TRUE(image.load(file)) << file.toStdString();
  const QRect window = WindowArea(image);
  ASSERT_GE(window.width(), 640) << "no window on the screen";
  ASSERT_GE(window.height(), 400) << "no window on the screen";
  EXPECT_GE(DistinctColours(image, window), 16) << "blank window";
  EXPECT_GE(DistinctColours(image, QRect(window.left(), window.top(), window.width(), 30)), 3)
      << "no menu bar or toolbars";
  EXPECT_GE(DistinctColours(image, QRect(window.left(), window.top() + 60, 640, 400)), 2) << "no display area";
}

QString Picture(const char* name) {
  const QString file = testenv::OutputFolder() + "/" + name;
  QFile::remove(file);
  return file;
}

TEST(Smoke, FirstStartCopiesTheDemoAndShowsTheStartDisplayWithMenusToolbarsAndStatusBar) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString file = Picture("corvane-start.png");
  const RunResult run = RunProgram({}, machine, file);
  ASSERT_EQ(run.exitCode, 18) << run.errors.toStdString();
  if (HaveXvfb()) {
    ASSERT_TRUE(run.pictured);
    ExpectWorkplacePicture(file);
  }
  EXPECT_TRUE(QFileInfo(machine + "/demo/drive_c/kn/apl/DEMO/PICT/station.v").isFile());
  EXPECT_TRUE(QFileInfo(machine + "/demo/basesystem/users.cfg").isFile());

  // The second start finds the copy and keeps it.
  QFile marker(machine + "/demo/drive_c/kn/temp/user-file.txt");
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  const RunResult again = RunProgram({}, machine, Picture("corvane-second-start.png"));
  ASSERT_EQ(again.exitCode, 18) << again.errors.toStdString();
  EXPECT_TRUE(marker.exists());
}

TEST(Smoke, DamagedInstallationIsReportedWithFileAndLineAndFailsTheRun) {
  const QString machine = testenv::NewScratchFolder("machine");
  ASSERT_EQ(RunProgram({}, machine, Picture("corvane-before-damage.png")).exitCode, 18);
  QFile signalsFile(machine + "/demo/basesystem/signals.cfg");
  ASSERT_TRUE(signalsFile.open(QIODevice::Append));
  signalsFile.write("\n[signal BAY9:U]\nkind = analog\nsource = noise:3\n");
  signalsFile.close();

  const RunResult run = RunProgram({}, machine, Picture("corvane-damaged-installation.png"));
  EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("signals.cfg:")) << run.errors.toStdString();
  EXPECT_TRUE(run.errors.contains("unknown source")) << run.errors.toStdString();
}

}  // namespace
