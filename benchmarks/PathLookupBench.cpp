// Program-path look-ups as the start and the login make them by the thousand (icon and settings files, most
// of them missing), in a folder of 60 names spelled in another letter case than asked, and the parse of the
// English string table. Goals: a look-up of a found name, of a missing name and of a name below a missing
// folder each under 15 µs once the folder has been looked at (a few stat calls, no folder listing); the
// string table under 0.5 ms.

#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/PathMap.h"
#include "platform/res/StringTable.h"
#include "platform/text/String.h"
#include "resources/strings/EnglishStringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNames = 60;

struct Drive {
  QTemporaryDir machine;
  std::vector<CString> found;
  std::vector<CString> missing;
  std::vector<CString> belowMissing;
  Drive() {
    platform::SetMachineFolder(machine.path());
    const QString icons = machine.path() + "/drive_c/Kn/Apl/Demo/Icons";
    QDir().mkpath(icons);
    platform::fs::ReloadDriveTable();
    for (int i = 0; i < kNames; ++i) {
      QFile(QString("%1/Tool%2.ico").arg(icons).arg(i)).open(QIODevice::WriteOnly);
      found.emplace_back(QString("C:\\kn\\apl\\demo\\icons\\TOOL%1.ICO").arg(i));
      missing.emplace_back(QString("C:\\kn\\apl\\demo\\icons\\tool%1_pressed.ico").arg(i));
      belowMissing.emplace_back(QString("C:\\kn\\apl\\demo\\icons\\states\\tool%1.ico").arg(i));
    }
    // File times older than the kernel's clock step, so that what is learnt about the folders is kept.
    QThread::msleep(100);
  }
};

Drive& TheDrive() {
  static Drive drive;
  return drive;
}

void Lookups(benchmark::State& state, const std::vector<CString>& paths, bool expected) {
  std::size_t i = 0;
  for (auto _ : state) {
    if ((PathFileExists(paths[i]) != FALSE) != expected) return state.SkipWithError("wrong answer");
    i = (i + 1) % paths.size();
  }
}

void BM_FoundNameInAnotherCase(benchmark::State& state) { Lookups(state, TheDrive().found, true); }
BENCHMARK(BM_FoundNameInAnotherCase)->Unit(benchmark::kMicrosecond);

void BM_MissingName(benchmark::State& state) { Lookups(state, TheDrive().missing, false); }
BENCHMARK(BM_MissingName)->Unit(benchmark::kMicrosecond);

void BM_NameBelowAMissingFolder(benchmark::State& state) { Lookups(state, TheDrive().belowMissing, false); }
BENCHMARK(BM_NameBelowAMissingFolder)->Unit(benchmark::kMicrosecond);

void BM_EnglishStringTable(benchmark::State& state) {
  const QByteArray text = QByteArray::fromRawData(resources::EnglishStringTableData(),
                                                  static_cast<qsizetype>(resources::EnglishStringTableSize()));
  for (auto _ : state) {
    platform::res::StringTable table;
    if (!platform::res::StringTable::Parse(text, table)) return state.SkipWithError("no string table");
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(BM_EnglishStringTable)->Unit(benchmark::kMicrosecond);

}  // namespace
