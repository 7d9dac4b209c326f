// A click on the alarm list's toolbar tool of the demo layout, raised by the bar, until the alarm list is
// shown: the rights check, the command, the switch with its list calls, menu state and display-change
// report (goal: under 150 ms). Between the clicks the process display is made current again, untimed.

#include "support/DemoWorkplace.h"

#include "platform/ui/MessageBox.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <benchmark/benchmark.h>

namespace {

// The alarm list's tool as a toolbar of the demo layout shows it.
CBarTool* AlarmListTool(CActiveBarControl* bar) {
  for (CBarBand* band : bar->Bands()->Items()) {
    if (CBarTool* tool = band->Tools()->FindById(32902)) return tool;
  }
  return nullptr;
}

void BM_ToolClickToAlarmList(benchmark::State& state) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  benchsupport::DemoWorkplace demo;
  if (!demo.Ready() || !demo.Login() || !demo.Frame().AdviseBarEvents()) {
    return state.SkipWithError("the demo workplace could not be set up");
  }
  auto* bar = dynamic_cast<CActiveBarControl*>(demo.Frame().GetActBarPtr()->GetControlDispatch());
  CBarTool* tool = bar ? AlarmListTool(bar) : nullptr;
  if (!tool) return state.SkipWithError("the demo layout has no alarm list tool");
  for (auto _ : state) {
    state.PauseTiming();
    demo.Frame().SwitchToNavigationPage(u"tbNavProcessDisplay");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    bar->OnToolClicked(tool);
    if (demo.App().m_currentView != 1) return state.SkipWithError("the alarm list was not shown");
  }
  demo.Logout();
  platform::ui::SetMessageBoxAnswerer({});
}
BENCHMARK(BM_ToolClickToAlarmList)->Unit(benchmark::kMillisecond);

}  // namespace
