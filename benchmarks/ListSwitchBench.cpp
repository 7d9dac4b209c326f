// A switch from the process display to each list view on the demo installation: the frame with the default
// layout, the list controls in their view slots, the operator logged in. Each round returns to the display
// first (not timed) and then switches with the options of the Reports menu.
// Goal: every list view shown in under 150 ms.

#include "BenchDemoFrame.h"

#include <benchmark/benchmark.h>

namespace {

struct ListView {
  int kind;
  int variant;
};

class ListSwitchBench {
 public:
  ListSwitchBench() {
    CCorvaneApp* app = static_cast<CCorvaneApp*>(AfxGetApp());
    m_ok = m_demo.Ready() && app && app->CreateListsControls() && app->CreateTrendsControl() &&
           app->CreateMeasReportsControl();
    if (m_ok) m_demo.Frame().ShowWindow(SW_SHOW);
  }
  bool Ok() const { return m_ok; }
  CMainFrame& Frame() { return m_demo.Frame(); }

 private:
  bench::DemoFrame m_demo;
  bool m_ok = false;
};

ListSwitchBench& Bench() {
  static auto* bench = new ListSwitchBench();
  return *bench;
}

void BM_DisplayToList(benchmark::State& state, ListView view) {
  if (!Bench().Ok()) return state.SkipWithError("no demo frame with list controls");
  CMainFrame& frame = Bench().Frame();
  for (auto _ : state) {
    state.PauseTiming();
    frame.DoMainCurrent(1, 0, 1, 1, 0, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    frame.SwitchToListView(view.kind, view.variant, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK_CAPTURE(BM_DisplayToList, AlarmListTemplate1, ListView{1, 1000})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayToList, AlarmListTemplate2, ListView{1, 1001})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayToList, EventList, ListView{2, -1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayToList, BlockingList, ListView{3, -1})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DisplayToList, UserActivityLog, ListView{6, -1})->Unit(benchmark::kMillisecond);

}  // namespace
