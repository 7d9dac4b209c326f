// The main frame on the demo installation: saving the logged-in operator's layout and loading the changes
// again with the bar laid out anew and its tools cached again (what a band move does), goal under 300 ms.

#include "BenchDemoFrame.h"

#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

void BM_SaveAndReloadLayoutChanges(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  for (auto _ : state) {
    demo.Frame().SaveAndReloadLayout(1, TRUE);
    // The bar's window drops the widgets of the layout before once the event loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_SaveAndReloadLayoutChanges)->Unit(benchmark::kMillisecond);

}  // namespace
