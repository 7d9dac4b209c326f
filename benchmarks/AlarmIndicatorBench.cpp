// Alarm indicators and the alarm row on the demo installation with the operator logged in:
// - one value event of the signal connector for 200 indicator tools, with the indicator channel's tick
//   that applies the states (goal under 5 ms);
// - a simulated alarm made visible in the alarm row: from the base system's call-back to the row holding it,
//   through the message worker (goal under 1 s).

#include "BenchDemoFrame.h"

#include "protocol/BarIds.h"
#include "protocol/WindowMessages.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

CActiveBarControl* Bar(CMainFrame& frame) {
  return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
}

void BM_ValueEventFor200Indicators(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CBarBand* band = Bar(demo.Frame())->Bands()->FindByName(u"tbMain");
  if (!band) return state.SkipWithError("no main toolbar");
  constexpr int kIndicators = 200;
  std::vector<LONG> handles;
  for (int i = 0; i < kIndicators; ++i) {
    CBarTool* tool = CBarTool::Create(45000 + i, CString::Formatted(u"indicator%d", i));
    tool->Set(barctl::kToolText, COleVariant(CString::Formatted(u"CMD:*PROG5_BAY%d:ALARM;", i)));
    band->Tools()->Append(tool);
    tool->Release();
    handles.push_back(i + 1);
  }
  int round = 0;
  for (auto _ : state) {
    // Every indicator changes: off, on and blinking in turn.
    std::vector<LONG> values(kIndicators, static_cast<LONG>(round++ % 3));
    demo.Frame().UpdateAlarmInds(handles, values);
    demo.Frame().OnEnableToolsFromStatesMsg(0, 0);
  }
}
BENCHMARK(BM_ValueEventFor200Indicators)->Unit(benchmark::kMillisecond);

void BM_SimulatedAlarmVisibleInTheAlarmRow(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.StartMessageWorker();
  CBarTool* row = Bar(demo.Frame())->Tools()->FindById(32905);
  if (!row) return state.SkipWithError("no alarm row");
  for (auto _ : state) {
    state.PauseTiming();
    row->SetComboItems({});
    state.ResumeTiming();
    // The base system's call-back: the list call-back channel posts within one round of the worker.
    ::PostMessage(frame.GetSafeHwnd(), wm::kEabCommunicationCallback, 0, 0);
    if (!platform::ui::ProcessEventsUntil([&] { return !row->ComboItems().empty(); }, 5000)) {
      return state.SkipWithError("the alarm did not show");
    }
  }
}
BENCHMARK(BM_SimulatedAlarmVisibleInTheAlarmRow)->Unit(benchmark::kMillisecond);

}  // namespace
