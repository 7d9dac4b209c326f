// Workplaces side by side on the demo installation (argument: how many; 1 gives the single start to compare
// with). Goals: every instance shows itself to the user (its login dialog over its start display); no wait
// for a named mutex runs into its timeout (the instances trace their long waits); the last one shown within
// 50 times a single start; CPU time per instance about the same for 10 and for 50 instances; resident
// memory per instance under 120 MB.
//
// Run it under a display server, e.g. `xvfb-run -a build/benchmarks/InstancesBench` (xdotool installed):
// the instances run on it (this program alone runs offscreen) and an instance counts as shown once the
// server shows its login dialog. Without one the instances run on the offscreen platform, and an instance
// counts as shown once the window list it publishes has its login dialog visible. The output's label names
// the instances' platform and how they were counted. Each iteration starts the instances at once on one machine folder, waits until all are
// shown, reads their resident memory and ends them with SIGTERM. With INSTANCES_BENCH_KEEP set the
// instances' traces stay in the temporary folder; INSTANCES_BENCH_PROGRAM names another workplace program
// to start than this build's (to compare builds with one way of measuring).

#include "benchmarks/support/WorkplaceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <csignal>
#include <unistd.h>

namespace {

constexpr qint64 kStartBoundMs = 240000;
constexpr unsigned long kWaitTimeout = 258;  // the result a wait that ran into its timeout traces
// The first window a start shows the user. The main window is made and published long before: it is drawn
// only once the start display and this dialog come.
const QString kLoginTitle = QStringLiteral("Skylet - Login");

QString Program() {
  const QString chosen = qEnvironmentVariable("INSTANCES_BENCH_PROGRAM");
  return chosen.isEmpty() ? QStringLiteral(CORVANE_PROGRAM) : chosen;
}

// The window system plugin the instances of `env` run on: the one it names, else the display server's.
QString InstancesPlatform(const QProcessEnvironment& env) {
  const QString chosen = env.value("QT_QPA_PLATFORM");
  if (!chosen.isEmpty()) return chosen;
  if (env.contains("WAYLAND_DISPLAY")) return QStringLiteral("wayland");
  return env.contains("DISPLAY") ? QStringLiteral("xcb") : QStringLiteral("offscreen");
}

// Whether the instances of `env` run on an X display server that xdotool can ask.
bool OnXServer(const QProcessEnvironment& env) {
  return InstancesPlatform(env).startsWith("xcb") && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// The environment this program was started with, before anything in it put its own values (the kernel
// keeps it as it was at the start).
QProcessEnvironment StartEnvironment() {
  QProcessEnvironment env;
  QFile file("/proc/self/environ");
  if (!file.open(QIODevice::ReadOnly)) return QProcessEnvironment::systemEnvironment();
  for (const QByteArray& entry : file.readAll().split('\0')) {
    const int equals = entry.indexOf('=');
    if (equals > 0) env.insert(QString::fromLocal8Bit(entry.left(equals)), QString::fromLocal8Bit(entry.mid(equals + 1)));
  }
  return env;
}

// The processes whose login dialog the X server shows (viewable), as the user sees them.
std::set<qint64> ShownOnXServer() {
  std::set<qint64> pids;
  QProcess tool;
  tool.start("xdotool", {"search", "--onlyvisible", "--name", "^" + kLoginTitle + "$", "getwindowpid", "%@"});
  if (!tool.waitForFinished(30000)) {
    tool.kill();
    tool.waitForFinished();
    return pids;
  }
  for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
    bool ok = false;
    const qint64 pid = line.trimmed().toLongLong(&ok);
    if (ok) pids.insert(pid);
  }
  return pids;
}

// Whether the process published its login dialog as visible ("<handle>\t<title>", a hidden window's line
// ending with "\thidden").
bool PublishedLoginShown(const QString& runtime, qint64 pid) {
  QFile file(runtime + QString("/windows/%1.txt").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const int tab = line.indexOf('\t');
    if (tab > 0 && QString::fromUtf8(line.mid(tab + 1)) == kLoginTitle) return true;
  }
  return false;
}

// CPU seconds (user and system) a process has used so far (0 when it is gone).
double CpuSeconds(qint64 pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The longest named-mutex wait an instance traced ("Named mutex <name>: waited <n> ms (result <r>)") and
// how many of its waits ran into their timeout.
void MutexWaits(const QString& traceFile, double* longest, int* timedOut) {
  QFile file(traceFile);
  if (!file.open(QIODevice::ReadOnly)) return;
  static const QRegularExpression wait("Named mutex .*: waited (\\d+) ms \\(result (\\d+)\\)");
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QRegularExpressionMatch match = wait.match(QString::fromUtf8(line));
    if (!match.hasMatch()) continue;
    *longest = std::max(*longest, match.captured(1).toDouble());
    if (match.captured(2).toULong() == kWaitTimeout) ++*timedOut;
  }
}

void BM_InstancesSideBySide(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  QTemporaryDir session;
  session.setAutoRemove(qEnvironmentVariableIsEmpty("INSTANCES_BENCH_KEEP"));
  const QString machine = session.path() + "/machine";
  QDir().mkpath(machine);
  double slowestMs = 0;
  double meanMb = 0;
  double maxMb = 0;
  double longestWaitMs = 0;
  int timedOut = 0;
  double cpuPerInstance = 0;
  for (auto _ : state) {
    const QString runtime = session.path() + "/runtime";
    benchsupport::FreshRuntimeFolder(runtime);
    const QProcessEnvironment env = benchsupport::WorkplaceEnvironment(machine, runtime, QString());
    const bool onX = OnXServer(env);
    state.SetLabel((InstancesPlatform(env) + (onX ? ", shown on the X server" : ", shown in the window lists"))
                       .toStdString());
    // Started on an X server, the instances run there: counted elsewhere, they would be windows nobody sees.
    if (!onX && OnXServer(StartEnvironment())) {
      state.SkipWithError("started on an X server, but the instances run on another platform");
      return;
    }
    std::vector<std::unique_ptr<QProcess>> programs;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < instances; ++i) {
      auto program = std::make_unique<QProcess>();
      program->setProcessEnvironment(env);
      program->setStandardOutputFile(QProcess::nullDevice());
      program->setStandardErrorFile(session.path() + QString("/trace-%1.txt").arg(i));
      program->start(Program(), {"-debug", QString("C:\\kn\\apl\\DEMO\\PICT\\bay%1.v").arg(i % 6 + 1)});
      programs.push_back(std::move(program));
    }
    std::vector<bool> shown(instances, false);
    int left = instances;
    while (left > 0 && clock.elapsed() < kStartBoundMs) {
      // What is seen now counts from the moment of looking.
      const double now = static_cast<double>(clock.elapsed());
      const std::set<qint64> onServer = onX ? ShownOnXServer() : std::set<qint64>();
      for (int i = 0; i < instances; ++i) {
        if (shown[i]) continue;
        const qint64 pid = programs[i]->processId();
        if (onX ? onServer.count(pid) == 0 : !PublishedLoginShown(runtime, pid)) continue;
        shown[i] = true;
        --left;
        slowestMs = std::max(slowestMs, now);
      }
      QThread::msleep(10);
    }
    // Let the displays settle before the memory is read.
    QThread::msleep(2000);
    double sum = 0;
    maxMb = 0;
    for (const auto& program : programs) {
      const double mb = benchsupport::ResidentMegabytes(program->processId());
      sum += mb;
      maxMb = std::max(maxMb, mb);
    }
    meanMb = sum / instances;
    double cpu = 0;
    for (const auto& program : programs) cpu += CpuSeconds(program->processId());
    cpuPerInstance = cpu / instances;
    for (const auto& program : programs) {
      if (program->state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    }
    for (const auto& program : programs) {
      if (!program->waitForFinished(30000)) program->kill();
    }
    longestWaitMs = 0;
    timedOut = 0;
    for (int i = 0; i < instances; ++i)
      MutexWaits(session.path() + QString("/trace-%1.txt").arg(i), &longestWaitMs, &timedOut);
    if (left > 0) {
      state.SkipWithError("not every instance showed its login dialog");
      return;
    }
  }
  state.counters["longest_mutex_wait_ms"] = longestWaitMs;
  state.counters["timed_out_waits"] = timedOut;
  state.counters["cpu_s_per_instance"] = cpuPerInstance;
  state.counters["slowest_start_ms"] = slowestMs;
  state.counters["resident_mb_mean"] = meanMb;
  state.counters["resident_mb_max"] = maxMb;
}
BENCHMARK(BM_InstancesSideBySide)->Arg(1)->Arg(10)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
