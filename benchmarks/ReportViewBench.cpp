// The report view's run-time bar work on the demo installation with the operator logged in:
// - a page change of the daily quick report: the control moves a page, the period tools follow the first and
//   last page, the frozen state is read again and the page combo refilled (goal under 150 ms);
// - the application pictures toolbar filled from a picture folder of 1999 displays: the folder scanned, the
//   old tools removed, 1999 tools added with their titles, the bar laid out again (goal under 200 ms).

#include "BenchDemoFrame.h"

#include "platform/fs/PathMap.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

void BM_PicturesToolbarWith1999Displays(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.ShowWindow(SW_SHOW);
  const CString folder = frame.GetFilePathGen().GetPicSpecFolderPath(TRUE);
  if (folder.IsEmpty()) return state.SkipWithError("the demo has no picture folder");
  for (int i = 0; i < 1999; ++i) {
    QFile file(platform::fs::ToNative(folder + CString::Formatted(u"\\bench%04d.v", i)));
    if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("the displays could not be written");
  }
  frame.m_iPDCombobox = 0;
  for (auto _ : state) frame.DoPicSpecFolderBrowsing(FALSE);
}
BENCHMARK(BM_PicturesToolbarWith1999Displays)->Unit(benchmark::kMillisecond);

void BM_ReportPageChange(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.ShowWindow(SW_SHOW);
  if (!demo.App().CreateMeasReportsControl()) return state.SkipWithError("no report control");
  frame.OnReportsReportsImpl({1, 1, 0, 1, 1, 1, 1, 1, 0, 1});
  frame.OnMeasReportQuickDaily15();
  bool forward = false;
  for (auto _ : state) {
    forward ? frame.OnMeasReportsGotoNextPeriod() : frame.OnMeasReportsGotoPrevPeriod();
    forward = !forward;
  }
}
BENCHMARK(BM_ReportPageChange)->Unit(benchmark::kMillisecond);

}  // namespace
