// Twenty workplaces side by side on the demo installation. Goals: every instance shows its display (its
// window published); no wait for a named mutex above 1 s (the instances trace their long waits); resident
// memory per instance under 120 MB.
//
// Run it under a display server, e.g. `xvfb-run -a build/benchmarks/InstancesBench`; without one the
// instances run on the offscreen platform. Each iteration starts the instances at once on one machine
// folder, waits for all their windows, reads their resident memory and ends them with SIGTERM. With
// INSTANCES_BENCH_KEEP set the instances' traces stay in the temporary folder.

#include "benchmarks/support/WorkplaceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <csignal>

namespace {

constexpr int kInstances = 20;
constexpr qint64 kStartBoundMs = 120000;

// Resident memory of a process in megabytes (0 when it is gone).
double ResidentMegabytes(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

// The longest named-mutex wait an instance traced ("Named mutex <name>: waited <n> ms").
double LongestMutexWait(const QString& traceFile) {
  QFile file(traceFile);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  static const QRegularExpression wait("Named mutex .*: waited (\\d+) ms");
  double longest = 0;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QRegularExpressionMatch match = wait.match(QString::fromUtf8(line));
    if (match.hasMatch()) longest = std::max(longest, match.captured(1).toDouble());
  }
  return longest;
}

void BM_TwentyInstancesSideBySide(benchmark::State& state) {
  QTemporaryDir session;
  session.setAutoRemove(qEnvironmentVariableIsEmpty("INSTANCES_BENCH_KEEP"));
  const QString machine = session.path() + "/machine";
  QDir().mkpath(machine);
  double slowestMs = 0;
  double meanMb = 0;
  double maxMb = 0;
  double longestWaitMs = 0;
  for (auto _ : state) {
    const QString runtime = session.path() + "/runtime";
    benchsupport::FreshRuntimeFolder(runtime);
    const QProcessEnvironment env = benchsupport::WorkplaceEnvironment(machine, runtime, QString());
    std::vector<std::unique_ptr<QProcess>> programs;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kInstances; ++i) {
      auto program = std::make_unique<QProcess>();
      program->setProcessEnvironment(env);
      program->setStandardOutputFile(QProcess::nullDevice());
      program->setStandardErrorFile(session.path() + QString("/trace-%1.txt").arg(i));
      program->start(CORVANE_PROGRAM, {"-debug", QString("C:\\kn\\apl\\DEMO\\PICT\\bay%1.v").arg(i % 6 + 1)});
      programs.push_back(std::move(program));
    }
    std::vector<bool> shown(kInstances, false);
    int left = kInstances;
    while (left > 0 && clock.elapsed() < kStartBoundMs) {
      for (int i = 0; i < kInstances; ++i) {
        if (shown[i]) continue;
        const QString windows = runtime + QString("/windows/%1.txt").arg(programs[i]->processId());
        if (!QFileInfo::exists(windows)) continue;
        shown[i] = true;
        --left;
        slowestMs = std::max(slowestMs, static_cast<double>(clock.elapsed()));
      }
      QThread::msleep(20);
    }
    // Let the displays settle before the memory is read.
    QThread::msleep(2000);
    double sum = 0;
    maxMb = 0;
    for (const auto& program : programs) {
      const double mb = ResidentMegabytes(program->processId());
      sum += mb;
      maxMb = std::max(maxMb, mb);
    }
    meanMb = sum / kInstances;
    for (const auto& program : programs) {
      if (program->state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    }
    for (const auto& program : programs) {
      if (!program->waitForFinished(30000)) program->kill();
    }
    longestWaitMs = 0;
    for (int i = 0; i < kInstances; ++i) {
      const QString trace = session.path() + QString("/trace-%1.txt").arg(i);
      longestWaitMs = std::max(longestWaitMs, LongestMutexWait(trace));
    }
    if (left > 0) {
      state.SkipWithError("not every instance showed its window");
      return;
    }
  }
  state.counters["longest_mutex_wait_ms"] = longestWaitMs;
  state.counters["slowest_start_ms"] = slowestMs;
  state.counters["resident_mb_mean"] = meanMb;
  state.counters["resident_mb_max"] = maxMb;
}
BENCHMARK(BM_TwentyInstancesSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
