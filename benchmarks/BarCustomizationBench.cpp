// The bar customization on the demo installation with the engineer logged in (he has the customize rights):
// - the end of a customization that changed the bar: new toolbars named, the layout saved and loaded again,
//   the view re-initialised (goal under 300 ms);
// - a file dropped on a toolbar of the user's own that becomes a new tool (goal under 50 ms).

#include "BenchDemoFrame.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "platform/ui/Input.h"

#include <QToolBar>
#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

CActiveBarControl* Bar(CMainFrame& frame) {
  return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
}

void BM_CustomizationEndWithChanges(benchmark::State& state) {
  DemoFrame demo(u"ENGINEER", u"Engineer-2", u"ENGINEER");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    frame.OnActiveBarCustomizationBeginHelper(0);
    frame.m_settingCustInfo.bSpecChanged = 1;
    state.ResumeTiming();
    frame.OnActiveBarCustomizationEnd(TRUE);
  }
}
BENCHMARK(BM_CustomizationEndWithChanges)->Unit(benchmark::kMillisecond);

void BM_FileDropMakingATool(benchmark::State& state) {
  DemoFrame demo(u"ENGINEER", u"Engineer-2", u"ENGINEER");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.ShowWindow(SW_SHOW);
  CActiveBarControl* bar = Bar(frame);
  CBarBand* band = CBarBand::Create(u"Drops_1");
  band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
  band->Set(barctl::kBandFlags, COleVariant(127L));
  band->Set(barctl::kBandVisible, COleVariant(true));
  bar->Bands()->Append(band);
  band->Release();
  frame.GetActbarUtils().SetToolbarOrMenuAsCustomCreated(band);
  CBarTool* first = CBarTool::Create(45001, u"mCustomItem_45001");
  band->Tools()->Append(first);
  first->Release();
  bar->Relayout();
  QToolBar* target = nullptr;
  for (QToolBar* toolBar : bar->Widget()->ToolBars()) {
    if (toolBar->objectName() == QStringLiteral("Drops_1")) target = toolBar;
  }
  if (!target) return state.SkipWithError("the user's toolbar is not shown");
  const QPoint at = target->mapToGlobal(QPoint(target->width() - 3, target->height() / 2));
  SetCursorPos(at.x(), at.y());
  for (auto _ : state) {
    frame.OnActiveBarFileDrop(CString(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
    state.PauseTiming();
    if (band->Tools()->Count() != 2) return state.SkipWithError("the drop made no tool");
    band->Tools()->RemoveAt(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FileDropMakingATool)->Unit(benchmark::kMillisecond);

}  // namespace
