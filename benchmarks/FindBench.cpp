// Find: one search of the 5,000-object display (every sixth object a breaker symbol bound to a signal with
// an OPC item id) by object name, and by logical name and index (goal: under 100 ms each).

#include "controls/DVPlayer.h"
#include "platform/ui/WinApi.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "view/SearchProcessGraphics.h"

#include "BenchDisplay.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

// Filled by main before the benchmarks run, since a benchmark function gets nothing but its state;
// each Setup loads this display.
QString g_file;

struct Setup {
  Setup() {
    parent.resize(1280, 800);
    player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 1280, 800), &parent, 1001);
    player.SetViewFile(CString(g_file));
    find.Create(CSearchProcessGraphics::IDD, nullptr);
    find.SetDisplayControl(&player);
    find.InitLocateState();
  }
  // The body runs before the members go, so the dialog's window is closed while the player it was
  // given still exists.
  ~Setup() { find.DestroyWindow(); }
  // One press of Find with the texts typed.
  size_t Find(const char16_t* name, const char16_t* ln, const char16_t* ix) {
    // All three fields are set on each press, so an empty text also clears what an earlier search
    // typed.
    find.SetDlgItemText(1023, name);
    find.SetDlgItemText(1109, ln);
    find.SetDlgItemText(1115, ix);
    // SendMessage returns only after the message is handled, so the results can be read right
    // away. The low word carries the button's id 1108, the high word the click.
    find.SendMessage(WM_COMMAND, MAKEWPARAM(1108, BN_CLICKED), 0);
    return find.GetResults().size();
  }
  QWidget parent;
  CDVPlayer player;
  CSearchProcessGraphics find{nullptr};
};

void BM_FindByName5000(benchmark::State& state) {
  Setup setup;
  size_t hits = 0;
  for (auto _ : state) hits = setup.Find(u"*O12*", u"", u"");
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_FindByLogicalNameAndIndex5000(benchmark::State& state) {
  Setup setup;
  size_t hits = 0;
  for (auto _ : state) hits = setup.Find(u"", u"bay1", u"3");
  state.counters["hits"] = static_cast<double>(hits);
}

}  // namespace

BENCHMARK(BM_FindByName5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindByLogicalNameAndIndex5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // A platform already chosen in the environment is kept; offscreen is only the fallback.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterDisplayEngineFactories();
  QTemporaryDir folder;
  g_file = folder.path() + QStringLiteral("/bench.v");
  QFile display(g_file);
  QFile symbol(folder.path() + QStringLiteral("/symbol.sd"));
  if (!display.open(QIODevice::WriteOnly) || !symbol.open(QIODevice::WriteOnly)) return 1;
  display.write(BenchDisplay(5000, true));
  symbol.write(BenchSymbol());
  // Closed before the benchmarks start, so that no buffered text is missing when the player loads
  // the display.
  display.close();
  symbol.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
