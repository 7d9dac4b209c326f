// How long the password of a "-login <user> <password> <application>" start can be read in the program's
// argument vector (/proc/<pid>/cmdline, which every user of the machine may read), as a process that reads
// it over and over from outside sees it: from the first read that shows the new program's argument vector to
// the first read without the password. The program (the first stage users start) is held to two processor
// cores, idle and beside two busy loops on those cores; the poller runs either on the same two cores, where
// it competes with the program and the loops, or on the cores other than the program's, as an attacker's
// poller would. Each start is ended as soon as the password is gone; the program runs on a machine and
// runtime folder of its own meanwhile. Reported: the median and the maximum over the starts in which the
// poller read the password at least once, how many starts it saw and how many it never saw (a start the
// poller never saw measures nothing, so it counts in neither figure), and the one-minute load average at the
// case's start.
//
// Run by hand for the figures (each case makes 100 starts); scripts/bench-smoke runs the cases of 3 starts.
// The poller needs a third core to run apart from the program: without one that case measures nothing and
// says so in its label.

#include "benchmarks/support/WorkplaceProcess.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartBound = std::chrono::seconds(20);

// The cores this process may run on, split into the program's (the first two) and the rest. False when it
// may run on fewer than two.
bool SplitCores(cpu_set_t* program, cpu_set_t* rest) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  CPU_ZERO(program);
  CPU_ZERO(rest);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, taken < 2 ? program : rest);
    ++taken;
  }
  return taken >= 2;
}

// This thread held to `cores` while it lives; the cores it had before come back.
class HeldToCores {
 public:
  explicit HeldToCores(const cpu_set_t& cores) {
    CPU_ZERO(&m_before);
    m_held = ::sched_getaffinity(0, sizeof m_before, &m_before) == 0 &&
             ::sched_setaffinity(0, sizeof cores, &cores) == 0;
  }
  ~HeldToCores() {
    if (m_held) ::sched_setaffinity(0, sizeof m_before, &m_before);
  }
  HeldToCores(const HeldToCores&) = delete;
  HeldToCores& operator=(const HeldToCores&) = delete;
  bool Held() const { return m_held; }

 private:
  cpu_set_t m_before;
  bool m_held = false;
};

// Processes that only spin on `cores` until they are ended.
class BusyLoops {
 public:
  BusyLoops(int count, const cpu_set_t& cores) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (::sched_setaffinity(0, sizeof cores, &cores) != 0) ::_exit(1);
        for (;;) asm volatile("");
      }
      if (pid > 0) m_pids.push_back(pid);
    }
  }
  ~BusyLoops() {
    for (const pid_t pid : m_pids) ::kill(pid, SIGKILL);
    for (const pid_t pid : m_pids) ::waitpid(pid, nullptr, 0);
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;
  bool Running(int count) const { return static_cast<int>(m_pids.size()) == count; }

 private:
  std::vector<pid_t> m_pids;
};

// A NUL-terminated array of C strings that outlives a fork.
class CStrings {
 public:
  explicit CStrings(const QList<QByteArray>& texts) : m_texts(texts) {
    for (QByteArray& text : m_texts) m_pointers.push_back(text.data());
    m_pointers.push_back(nullptr);
  }
  char* const* Get() const { return m_pointers.data(); }

 private:
  QList<QByteArray> m_texts;
  std::vector<char*> m_pointers;
};

// The argument vector at `path` (/proc/<pid>/cmdline) as another process reads it: false once it can no
// longer be read.
bool ReadCommandLine(const char* path, QByteArray* text) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  ssize_t got;
  do {
    got = ::read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < 0) return false;
  *text = QByteArray(buffer, static_cast<int>(got));
  return true;
}

struct Exposure {
  bool measured = false;  // the start showed its argument vector and then lost the password
  bool seen = false;      // the poller read the password at least once
  double milliseconds = 0;
};

// Starts the program on `programCores` with a -login whose password is `password` and polls its argument
// vector from this thread until the password is gone; the program (with anything it started) is ended
// then. `before` is the vector the child shows until it has started the program (this process's own).
Exposure MeasureOneStart(const QByteArray& program, const QByteArray& password, char* const* environment,
                         const cpu_set_t& programCores, const QByteArray& before) {
  const CStrings arguments({program, "-login", "OPERATOR", password, "DEMO"});
  Exposure exposure;
  const pid_t pid = ::fork();
  if (pid < 0) return exposure;
  if (pid == 0) {
    ::setpgid(0, 0);  // a group of its own, so that whatever it started is ended with it
    if (::sched_setaffinity(0, sizeof programCores, &programCores) != 0) ::_exit(126);
    ::execve(program.constData(), arguments.Get(), environment);
    ::_exit(127);
  }
  const QByteArray path = "/proc/" + QByteArray::number(pid) + "/cmdline";
  const Clock::time_point bound = Clock::now() + kStartBound;
  Clock::time_point shown{};
  bool newVector = false;
  QByteArray text;
  while (Clock::now() < bound && ReadCommandLine(path.constData(), &text)) {
    const Clock::time_point read = Clock::now();
    if (!newVector) {
      // Whatever the program leaves of its vector once it has run, it is no longer this process's.
      if (text.isEmpty() || text == before) continue;
      newVector = true;
      shown = read;
    }
    if (text.contains(password)) {
      exposure.seen = true;
      continue;
    }
    exposure.measured = true;
    exposure.milliseconds = std::chrono::duration<double, std::milli>(read - shown).count();
    break;
  }
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return exposure;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double LoadAverage() {
  double load = 0;
  return ::getloadavg(&load, 1) == 1 ? load : -1;
}

void BM_LoginPasswordInTheArgumentVector(benchmark::State& state) {
  const bool apart = state.range(0) != 0;
  const int busyLoops = static_cast<int>(state.range(1));
  const int starts = static_cast<int>(state.range(2));
  cpu_set_t programCores;
  cpu_set_t otherCores;
  if (!SplitCores(&programCores, &otherCores)) {
    return state.SkipWithError("this process may run on fewer than two cores");
  }
  if (apart && CPU_COUNT(&otherCores) == 0) {
    // Not an error: a machine of two cores has no room for a poller apart (CI may be one).
    for (auto _ : state) state.SetIterationTime(0);
    state.SetLabel("not measured: no core besides the program's two");
    return;
  }
  const cpu_set_t& pollerCores = apart ? otherCores : programCores;
  QTemporaryDir folder;
  const QString runtime = folder.path() + "/runtime";
  benchsupport::FreshRuntimeFolder(runtime);
  QList<QByteArray> environmentTexts;
  const QProcessEnvironment env =
      benchsupport::WorkplaceEnvironment(folder.path() + "/machine", runtime, "offscreen");
  for (const QString& entry : env.toStringList()) environmentTexts.push_back(entry.toLocal8Bit());
  const CStrings environment(environmentTexts);
  const QByteArray program(CORVANE_PROGRAM);
  QFile self("/proc/self/cmdline");
  if (!self.open(QIODevice::ReadOnly)) return state.SkipWithError("this process's argument vector cannot be read");
  const QByteArray before = self.readAll();

  const double load = LoadAverage();
  std::vector<double> seenExposures;
  int unseen = 0;
  for (auto _ : state) {
    const HeldToCores held(pollerCores);
    if (!held.Held()) return state.SkipWithError("the poller could not be held to its cores");
    const BusyLoops busy(busyLoops, programCores);
    if (!busy.Running(busyLoops)) return state.SkipWithError("the busy loops did not start");
    for (int i = 0; i < starts; ++i) {
      // A password of its own for each start, found nowhere else in the vector.
      const QByteArray password = "Bench-pw-" + QByteArray::number(i) + "-" + QByteArray::number(::getpid());
      const Exposure exposure = MeasureOneStart(program, password, environment.Get(), programCores, before);
      if (!exposure.measured) return state.SkipWithError("the password did not leave the argument vector");
      // A start whose password the poller never read tells nothing of how long it stayed readable.
      if (exposure.seen) {
        seenExposures.push_back(exposure.milliseconds);
      } else {
        ++unseen;
      }
    }
    state.SetIterationTime(Median(seenExposures) / 1000.0);
  }
  state.counters["median_ms"] = Median(seenExposures);
  state.counters["max_ms"] =
      seenExposures.empty() ? 0 : *std::max_element(seenExposures.begin(), seenExposures.end());
  state.counters["seen"] = static_cast<double>(seenExposures.size());
  state.counters["unseen"] = static_cast<double>(unseen);
  state.counters["load"] = load;
}
BENCHMARK(BM_LoginPasswordInTheArgumentVector)
    ->ArgNames({"apart", "busy", "starts"})
    ->ArgsProduct({{0, 1}, {0, 2}, {3, 100}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
