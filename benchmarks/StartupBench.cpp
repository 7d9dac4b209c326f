// The workplace program's start and end on the demo installation (offscreen). Goals: a cold start (process
// start until the start-up message is posted, the start display shown) under 700 ms; the first start on a
// new machine folder, which copies the demo installation, within 100 ms of that; a full exit (the
// termination request until the process ended) under 300 ms.
//
// The demo is copied to the machine folder once before the measurements, so that each start finds it as a
// user's later starts do; the first start gets a new machine folder each time. The start-up message is
// recognised by its trace line (-debug).

#include "benchmarks/support/WorkplaceProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <csignal>
#include <memory>

namespace {

constexpr int kBoundMs = 60000;

class ProgramBench {
 public:
  ProgramBench() {
    m_machine = m_folder.path() + "/machine";
    QDir().mkpath(m_machine);
    // The first start copies the demo installation.
    auto first = Start();
    if (first && WaitForStartupMessage(*first)) m_ready = Stop(*first);
  }
  bool Ready() const { return m_ready; }

  std::unique_ptr<QProcess> Start() { return Start(m_machine); }
  std::unique_ptr<QProcess> Start(const QString& machine) {
    const QString runtime = m_folder.path() + "/runtime";
    benchsupport::FreshRuntimeFolder(runtime);
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(benchsupport::WorkplaceEnvironment(machine, runtime, "offscreen"));
    program->setStandardOutputFile(QProcess::nullDevice());
    program->setReadChannel(QProcess::StandardError);
    program->start(CORVANE_PROGRAM, {"-debug"});
    if (!program->waitForStarted(kBoundMs)) return nullptr;
    return program;
  }

  // A machine folder that holds nothing yet (removed with the benchmark's folder).
  QString NewMachineFolder() {
    const QString machine = m_folder.path() + "/first" + QString::number(++m_firstStarts);
    QDir().mkpath(machine);
    return machine;
  }

  static bool WaitForStartupMessage(QProcess& program) {
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kBoundMs) {
      if (!program.waitForReadyRead(100) && program.state() == QProcess::NotRunning) return false;
      seen += program.readAllStandardError();
      if (seen.contains("start-up message WM_USER")) return true;
      // Keep only the tail: the line may arrive in pieces.
      if (seen.size() > 4096) seen = seen.right(256);
    }
    return false;
  }

  static bool Stop(QProcess& program) {
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(kBoundMs);
    if (!ended) program.kill();
    return ended;
  }

 private:
  QTemporaryDir m_folder;
  QString m_machine;
  int m_firstStarts = 0;
  bool m_ready = false;
};

ProgramBench& Bench() {
  static ProgramBench bench;
  return bench;
}

void BM_ColdStartUntilTheStartupMessage(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("the program did not start on the demo");
  for (auto _ : state) {
    auto program = Bench().Start();
    if (!program || !ProgramBench::WaitForStartupMessage(*program)) return state.SkipWithError("no start-up message");
    state.PauseTiming();
    ProgramBench::Stop(*program);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ColdStartUntilTheStartupMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstStartUntilTheStartupMessage(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("the program did not start on the demo");
  for (auto _ : state) {
    state.PauseTiming();
    const QString machine = Bench().NewMachineFolder();
    state.ResumeTiming();
    auto program = Bench().Start(machine);
    if (!program || !ProgramBench::WaitForStartupMessage(*program)) return state.SkipWithError("no start-up message");
    state.PauseTiming();
    ProgramBench::Stop(*program);
    QDir(machine).removeRecursively();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstStartUntilTheStartupMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullExit(benchmark::State& state) {
  if (!Bench().Ready()) return state.SkipWithError("the program did not start on the demo");
  for (auto _ : state) {
    state.PauseTiming();
    auto program = Bench().Start();
    if (!program || !ProgramBench::WaitForStartupMessage(*program)) return state.SkipWithError("no start-up message");
    // The start-up message's handler finishes the start first.
    QThread::msleep(1500);
    state.ResumeTiming();
    if (!ProgramBench::Stop(*program)) return state.SkipWithError("the program did not end");
  }
}
BENCHMARK(BM_FullExit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
