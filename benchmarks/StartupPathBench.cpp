// The start-up paths of the real program under a display server, driven from outside with xdotool. Goals:
// process start until the logged-out start display is up with the login dialog under 0.4 s, and the first
// start of a machine folder, which copies the demo installation into it, within 0.1 s of that; Login pressed
// until the user's start display is shown (its name in the window title) under 0.3 s on the demo; the
// resident memory of the logged-in program (read from /proc once the start display shows) under 55 MB; with
// 20,000 more signals in the installation the start within twice the plain start. Beside another program's
// gigabyte of written but unsynced data (a build beside it) the first start stays within 0.1 s of the start
// beside the same data: a first start makes only its own files durable.
//
// Run it under Xvfb: `xvfb-run -a build/benchmarks/StartupPathBench` (xdotool installed). The demo is copied
// to the machine folder by a first start before the measurements.

#include "benchmarks/support/WorkplaceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <memory>

extern char** environ;

namespace {

constexpr int kBoundMs = 60000;

QString XdoTool(const QStringList& arguments) {
  QProcess tool;
  tool.start("xdotool", arguments);
  if (!tool.waitForFinished(kBoundMs)) {
    tool.kill();
    return QString();
  }
  return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

// The first visible window whose name matches, waiting for it; empty when none came within the bound.
QString WaitForWindow(const QString& pattern) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kBoundMs) {
    const QString found = XdoTool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
    if (!found.isEmpty()) return found;
    QThread::msleep(10);
  }
  return QString();
}

// An X server started without -noreset (xvfb-run's) resets when its last client leaves, and a program that
// connects during the reset is refused ("could not connect to display") and ends. Between two measured starts
// the only clients are the short xdotool searches, so a start could meet a reset. A client of the benchmark's
// own stays connected while the benchmark runs: xdotool opens the display before it sleeps.
class DisplayHold {
 public:
  DisplayHold() {
    char* const arguments[] = {const_cast<char*>("xdotool"), const_cast<char*>("sleep"),
                               const_cast<char*>("86400"), nullptr};
    if (::posix_spawnp(&m_pid, "xdotool", nullptr, nullptr, arguments, environ) != 0) m_pid = 0;
  }
  ~DisplayHold() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  DisplayHold(const DisplayHold&) = delete;
  DisplayHold& operator=(const DisplayHold&) = delete;

 private:
  pid_t m_pid = 0;
};

class PathBench {
 public:
  // `extraSignals`: signals added to the demo installation after its copy (a big installation).
  static constexpr int kNoFirstStart = -1;
  // kNoFirstStart: the machine folder stays empty, for a first start to be measured.
  explicit PathBench(int extraSignals = 0) {
    static DisplayHold hold;
    m_machine = m_folder.path() + "/machine";
    QDir().mkpath(m_machine);
    if (extraSignals == kNoFirstStart) {
      m_ready = true;
      return;
    }
    auto first = Start();
    m_ready = first && !WaitForWindow("^Skylet - Login$").isEmpty();
    if (first) Stop(*first);
    if (m_ready && extraSignals > 0) m_ready = AddSignals(extraSignals);
  }
  bool Ready() const { return m_ready; }
  QString Folder() const { return m_folder.path(); }

  std::unique_ptr<QProcess> Start() {
    const QString runtime = m_folder.path() + "/runtime";
    benchsupport::FreshRuntimeFolder(runtime);
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(benchsupport::WorkplaceEnvironment(m_machine, runtime, "xcb"));
    program->setStandardOutputFile(QProcess::nullDevice());
    program->setStandardErrorFile(QProcess::nullDevice());
    program->start(CORVANE_PROGRAM, QStringList());
    if (!program->waitForStarted(kBoundMs)) return nullptr;
    return program;
  }

  bool AddSignals(int count) {
    QFile signalsFile(m_machine + "/demo/basesystem/signals.cfg");
    if (!signalsFile.open(QIODevice::Append)) return false;
    QByteArray text;
    for (int i = 0; i < count; ++i)
      text += "\n[signal EXTRA" + QByteArray::number(i) + ":U]\nkind = analog\nsource = sine:1,2,60000\n"
              "application = DEMO\n";
    return signalsFile.write(text) == text.size();
  }

  static void Stop(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    if (!program.waitForFinished(kBoundMs)) program.kill();
  }

 private:
  QTemporaryDir m_folder;
  QString m_machine;
  bool m_ready = false;
};

// Another program's written but unsynced data, in the file system of `folder`, while it lives: a child process
// writes `megabytes` into a file and ends without syncing; the file goes, with its unwritten pages, at the end.
class UnwrittenData {
 public:
  UnwrittenData(const QString& folder, int megabytes) : m_file(folder + "/unwritten-data.bin") {
    if (megabytes <= 0) return;
    QProcess writer;
    writer.start("dd", {"if=/dev/zero", "of=" + m_file, "bs=1M", QString("count=%1").arg(megabytes), "status=none"});
    m_ready = writer.waitForFinished(kBoundMs) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
  }
  ~UnwrittenData() { QFile::remove(m_file); }
  UnwrittenData(const UnwrittenData&) = delete;
  UnwrittenData& operator=(const UnwrittenData&) = delete;
  bool Ready() const { return m_ready; }

  // The data of the whole machine not yet written to the disk, in MB (the "Dirty" line of /proc/meminfo).
  static double DirtyMegabytes() {
    QFile meminfo("/proc/meminfo");
    if (!meminfo.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
      if (line.startsWith("Dirty:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
  }

 private:
  QString m_file;
  bool m_ready = true;
};

PathBench& Bench() {
  static PathBench bench;
  return bench;
}

// The demo with 20,000 more signals: a start reads the installation once, so it stays within twice the
// plain start.
PathBench& BigBench() {
  static PathBench bench(20000);
  return bench;
}

// The argument: another program's unsynced megabytes there while each start is measured.
void BM_StartToTheLoggedOutStartDisplay(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("no display server, no xdotool or the program did not start");
  double dirtyMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    UnwrittenData beside(Bench().Folder(), static_cast<int>(state.range(0)));
    if (!beside.Ready()) return state.SkipWithError("the unsynced data could not be written");
    dirtyMb += UnwrittenData::DirtyMegabytes();
    state.ResumeTiming();
    auto program = Bench().Start();
    if (!program || WaitForWindow("^Skylet - Login$").isEmpty()) return state.SkipWithError("no login dialog");
    state.PauseTiming();
    PathBench::Stop(*program);
    state.ResumeTiming();
  }
  state.counters["dirty_mb_at_start"] = benchmark::Counter(dirtyMb, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToTheLoggedOutStartDisplay)
    ->ArgName("unsynced_mb")->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first start on a machine folder of its own, each time a new one: the demo is copied into it, the
// registry entries are made and the default layout is prepared before the login dialog shows. The argument:
// another program's unsynced megabytes there while each start is measured (the copy must not wait for them).
void BM_FirstStartOfAFreshMachineFolder(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("no display server, no xdotool or the program did not start");
  double dirtyMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<PathBench>(PathBench::kNoFirstStart);
    auto beside = std::make_unique<UnwrittenData>(fresh->Folder(), static_cast<int>(state.range(0)));
    if (!beside->Ready()) return state.SkipWithError("the unsynced data could not be written");
    dirtyMb += UnwrittenData::DirtyMegabytes();
    state.ResumeTiming();
    auto program = fresh->Start();
    if (!program || WaitForWindow("^Skylet - Login$").isEmpty()) return state.SkipWithError("no login dialog");
    state.PauseTiming();
    PathBench::Stop(*program);
    beside.reset();
    fresh.reset();  // its folder goes outside the measured time
    state.ResumeTiming();
  }
  state.counters["dirty_mb_at_start"] = benchmark::Counter(dirtyMb, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstStartOfAFreshMachineFolder)
    ->ArgName("unsynced_mb")->Arg(0)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartWithTwentyThousandMoreSignals(benchmark::State& state) {
  if (!BigBench().Ready()) return state.SkipWithError("no display server, no xdotool or the program did not start");
  for (auto _ : state) {
    auto program = BigBench().Start();
    if (!program || WaitForWindow("^Skylet - Login$").isEmpty()) return state.SkipWithError("no login dialog");
    state.PauseTiming();
    PathBench::Stop(*program);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartWithTwentyThousandMoreSignals)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoginToTheUsersStartDisplay(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("no display server, no xdotool or the program did not start");
  double residentMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto program = Bench().Start();
    const QString dialog = program ? WaitForWindow("^Skylet - Login$") : QString();
    if (dialog.isEmpty()) return state.SkipWithError("no login dialog");
    QThread::msleep(500);
    XdoTool({"windowfocus", "--sync", dialog});
    XdoTool({"type", "OPERATOR"});
    XdoTool({"key", "Tab"});
    XdoTool({"type", "Operator-1"});
    state.ResumeTiming();
    XdoTool({"key", "Return"});
    if (WaitForWindow("Process Display \\(station\\).*\\[User : OPERATOR\\]").isEmpty())
      return state.SkipWithError("the user's start display did not show");
    state.PauseTiming();
    QThread::msleep(1000);  // the start display settles
    residentMb = std::max(residentMb, benchsupport::ResidentMegabytes(program->processId()));
    PathBench::Stop(*program);
    state.ResumeTiming();
  }
  state.counters["resident_mb_logged_in"] = residentMb;
}
BENCHMARK(BM_LoginToTheUsersStartDisplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
