// Recording a shown view in the history of the Navigate menu on the demo workplace, the operator logged in
// and the ten slots of the demo's settings template filled: the list in the settings file shifted and the
// menu's items rebuilt after their anchor. A view that is not the latest reorders the list (one replacement
// of the settings file, written through to the disk); the latest view again leaves the file alone.
// Goals: under 1 ms with the write, under 0.3 ms without.

#include "BenchDemoFrame.h"

#include "layout/ActbarUtils.h"

#include <benchmark/benchmark.h>

namespace {

CString Display(int number) { return CString::Formatted(u"C:\\kn\\apl\\DEMO\\PICT\\bay%d.v", number); }

void BM_RecordAShownView(benchmark::State& state, bool reorders) {
  bench::DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("no demo frame");
  CActbarUtils& utils = demo.Frame().GetActbarUtils();
  for (int i = 10; i >= 1; --i) utils.AddHistoryNavItem(Display(i));
  if (utils.CreateHistoryNavItems() != 1) return state.SkipWithError("no history items");
  int next = 2;
  for (auto _ : state) {
    // Bay 1 and bay 2 in turn each take the first slot; or bay 1, the latest, again.
    if (!utils.AddHistoryNavItem(Display(reorders ? next : 1))) return state.SkipWithError("not recorded");
    next = 3 - next;
  }
}
BENCHMARK_CAPTURE(BM_RecordAShownView, ReorderingTheList, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RecordAShownView, TheLatestAgain, false)->Unit(benchmark::kMicrosecond);

}  // namespace
