// The profile functions on UTF-16LE files of 2 KB and 1 MB: reading one value (the usual case, a file that
// did not change since the last read; and a first read that must parse the file) and writing one value,
// also by several writers of the same file at once (they wait for the file's lock in turn).
// Goals: a read from the 2 KB file under 3 µs, a first read of the 1 MB file under 3 ms; with 8 writers of
// the 2 KB file the longest write under four times the mean write, none fails.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/IniFileStore.h"
#include "platform/profile/Profile.h"
#include "platform/text/String.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

// A UTF-16LE file of about `bytes` bytes: sections of 20 keys each; the wanted key is in the last section.
CString MakeFile(const QString& folder, const char* name, int bytes) {
  QString text;
  int section = 0;
  while (text.size() * 2 < bytes) {
    text += QString("[Section%1]\r\n").arg(section++);
    for (int k = 0; k < 20; ++k) text += QString("Key%1=Some value number %1\r\n").arg(k);
  }
  text += "[Wanted]\r\nKey=found\r\n";
  QByteArray data("\xFF\xFE", 2);
  data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  QFile f(folder + "/drive_c/" + name);
  f.open(QIODevice::WriteOnly);
  f.write(data);
  return CString(QString("C:\\") + name);
}

struct Files {
  QTemporaryDir machine;
  CString small;
  CString large;
  Files() {
    platform::SetMachineFolder(machine.path());
    QDir().mkpath(machine.path() + "/drive_c");
    platform::fs::ReloadDriveTable();
    small = MakeFile(machine.path(), "small.ini", 2 * 1024);
    large = MakeFile(machine.path(), "large.ini", 1024 * 1024);
  }
};

Files& TheFiles() {
  static Files files;
  return files;
}

const CString& FileOf(const benchmark::State& state) {
  return state.range(0) == 0 ? TheFiles().small : TheFiles().large;
}

void BM_ReadValue(benchmark::State& state) {
  const CString& file = FileOf(state);
  char16_t buffer[10241];
  for (auto _ : state) {
    const DWORD n = GetPrivateProfileString(u"Wanted", u"Key", u"NONE", buffer, 10241, file);
    benchmark::DoNotOptimize(n);
  }
}

void BM_ReadValueFirstTime(benchmark::State& state) {
  const CString& file = FileOf(state);
  char16_t buffer[10241];
  for (auto _ : state) {
    platform::profile::IniFileStore::Instance().Clear();
    const DWORD n = GetPrivateProfileString(u"Wanted", u"Key", u"NONE", buffer, 10241, file);
    benchmark::DoNotOptimize(n);
  }
}

void BM_WriteValue(benchmark::State& state) {
  const CString& file = FileOf(state);
  int i = 0;
  for (auto _ : state) {
    const BOOL ok = WritePrivateProfileString(u"Wanted", u"Counter", CString(QString::number(i++)), file);
    benchmark::DoNotOptimize(ok);
  }
}

// The waits of all writers of one run (the longest against the mean shows whether they are served fairly).
struct Waits {
  std::mutex lock;
  double longestUs = 0;
  double sumUs = 0;
  long count = 0;
  int threadsDone = 0;
};
Waits g_waits;

// Every thread writes keys of its own into the same file; a failed write is counted, not hidden.
void BM_ContendedWrites(benchmark::State& state) {
  const CString& file = TheFiles().small;
  const CString key = CString(QString("Writer%1").arg(state.thread_index()));
  if (state.thread_index() == 0) {
    std::lock_guard<std::mutex> guard(g_waits.lock);
    g_waits.longestUs = g_waits.sumUs = 0;
    g_waits.count = 0;
    g_waits.threadsDone = 0;
  }
  int i = 0;
  int failed = 0;
  double longestUs = 0;
  double sumUs = 0;
  long count = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    if (!WritePrivateProfileString(u"Contended", key, CString(QString::number(i++)), file)) ++failed;
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    longestUs = std::max(longestUs, us);
    sumUs += us;
    ++count;
  }
  state.counters["failed"] = benchmark::Counter(failed, benchmark::Counter::kAvgThreads);
  // The threads' counters are added up: only the last thread to finish reports the figures of all.
  std::lock_guard<std::mutex> guard(g_waits.lock);
  g_waits.longestUs = std::max(g_waits.longestUs, longestUs);
  g_waits.sumUs += sumUs;
  g_waits.count += count;
  if (++g_waits.threadsDone == state.threads()) {
    state.counters["longest_write_us"] = g_waits.longestUs;
    state.counters["mean_write_us"] = g_waits.count ? g_waits.sumUs / g_waits.count : 0;
  }
}

}  // namespace

// Argument 0: the 2 KB file; 1: the 1 MB file.
BENCHMARK(BM_ReadValue)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadValueFirstTime)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteValue)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContendedWrites)->Threads(1)->Threads(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
