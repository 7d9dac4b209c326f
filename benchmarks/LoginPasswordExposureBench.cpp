// How long the password of a "-login <user> <password> <application>" start can be read in the program's
// argument vector (/proc/<pid>/cmdline, which every user of the machine may read), as a process that reads
// it over and over from outside sees it: from the first read that shows the new program's argument vector to
// the first read without the password. The program (the first stage users start) and this poller are held
// to two processor cores, idle and beside two busy loops on those cores. Each start is ended as soon as the
// password is gone; the program runs on a machine and runtime folder of its own meanwhile. Reported: the
// median and the maximum over the starts (a start whose password the poller never read counts as 0 ms), how
// many starts showed it to the poller, and the median over those.
//
// Run by hand for the figures (each case makes 100 starts); scripts/bench-smoke runs the cases of 3 starts.

#include "benchmarks/support/WorkplaceProcess.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartBound = std::chrono::seconds(20);

// The first two cores this process may run on; false when it may run on only one.
bool TwoCores(cpu_set_t* two) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  CPU_ZERO(two);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, two);
      ++taken;
    }
  }
  return taken == 2;
}

// This thread held to `cores` while it lives, and what it starts with it; the cores it had before come back.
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

// Processes that only spin, on the cores of the thread that makes them, until they are ended.
class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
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

// Starts the program with a -login whose password is `password` and polls its argument vector until the
// password is gone; the program (with anything it started) is ended then.
Exposure MeasureOneStart(const QByteArray& program, const QByteArray& password, char* const* environment) {
  const CStrings arguments({program, "-login", "OPERATOR", password, "DEMO"});
  const QByteArray newVectorStart = program + '\0' + "-login" + '\0';
  Exposure exposure;
  const pid_t pid = ::fork();
  if (pid < 0) return exposure;
  if (pid == 0) {
    ::setpgid(0, 0);  // a group of its own, so that whatever it started is ended with it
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
      if (!text.startsWith(newVectorStart)) continue;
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

void BM_LoginPasswordInTheArgumentVector(benchmark::State& state) {
  const int busyLoops = static_cast<int>(state.range(0));
  const int starts = static_cast<int>(state.range(1));
  cpu_set_t cores;
  if (!TwoCores(&cores)) return state.SkipWithError("this process may run on fewer than two cores");
  QTemporaryDir folder;
  const QString runtime = folder.path() + "/runtime";
  benchsupport::FreshRuntimeFolder(runtime);
  QList<QByteArray> environmentTexts;
  const QProcessEnvironment env =
      benchsupport::WorkplaceEnvironment(folder.path() + "/machine", runtime, "offscreen");
  for (const QString& entry : env.toStringList()) environmentTexts.push_back(entry.toLocal8Bit());
  const CStrings environment(environmentTexts);
  const QByteArray program(CORVANE_PROGRAM);

  std::vector<double> exposures;
  std::vector<double> seenExposures;
  for (auto _ : state) {
    const HeldToCores held(cores);
    if (!held.Held()) return state.SkipWithError("the poller could not be held to two cores");
    const BusyLoops busy(busyLoops);
    if (!busy.Running(busyLoops)) return state.SkipWithError("the busy loops did not start");
    for (int i = 0; i < starts; ++i) {
      // A password of its own for each start, found nowhere else in the vector.
      const QByteArray password = "Bench-pw-" + QByteArray::number(i) + "-" + QByteArray::number(::getpid());
      const Exposure exposure = MeasureOneStart(program, password, environment.Get());
      if (!exposure.measured) return state.SkipWithError("the password did not leave the argument vector");
      if (exposure.seen) seenExposures.push_back(exposure.milliseconds);
      exposures.push_back(exposure.milliseconds);
    }
    state.SetIterationTime(Median(exposures) / 1000.0);
  }
  state.counters["median_ms"] = Median(exposures);
  state.counters["max_ms"] = exposures.empty() ? 0 : *std::max_element(exposures.begin(), exposures.end());
  state.counters["median_seen_ms"] = Median(seenExposures);
  state.counters["seen"] = static_cast<double>(seenExposures.size());
  state.counters["starts"] = static_cast<double>(exposures.size());
}
BENCHMARK(BM_LoginPasswordInTheArgumentVector)
    ->ArgNames({"busy", "starts"})
    ->Args({0, 3})
    ->Args({2, 3})
    ->Args({0, 100})
    ->Args({2, 100})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
