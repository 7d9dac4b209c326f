// The trend view on the demo installation with the operator logged in: switching to the trends with a
// preconfiguration from another view (goal under 200 ms), and one save and load of the trend view's
// toolbar arrangement after a toolbar was shown or hidden (goal under 30 ms).

#include "support/DemoWorkplace.h"

#include "commandbar/BarProps.h"

#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTrends = 4;

void BM_SwitchToTrendsWithPreconfiguration(benchmark::State& state) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  benchsupport::DemoWorkplace workplace;
  if (!workplace.Ready() || !workplace.Login()) return state.SkipWithError("the workplace could not be set up");
  CMainFrame& frame = workplace.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    // Another view is current: the opening switches first.
    workplace.App().m_currentView = 0;
    state.ResumeTiming();
    frame.TrendsPreconfOpening(u"Busbar voltage", TRUE, TRUE, FALSE, TRUE, TRUE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (workplace.App().m_currentView != kTrends) state.SkipWithError("the trends did not become current");
  platform::ui::SetMessageBoxAnswerer({});
}
BENCHMARK(BM_SwitchToTrendsWithPreconfiguration)->Unit(benchmark::kMillisecond);

void BM_ToolbarConfigurationSaveAndLoad(benchmark::State& state) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  benchsupport::DemoWorkplace workplace;
  if (!workplace.Ready() || !workplace.Login()) return state.SkipWithError("the workplace could not be set up");
  CMainFrame& frame = workplace.Frame();
  frame.TrendsPreconfOpening(u"Busbar voltage", TRUE, TRUE, FALSE, TRUE, TRUE);
  LPDISPATCH band = frame.FindBand(u"tbTrendsToolbarGraphMode");
  if (band == nullptr) return state.SkipWithError("no trend toolbar");
  BOOL visible = barprops::BandVisible(band);
  for (auto _ : state) {
    state.PauseTiming();
    visible = !visible;
    barprops::SetBool(band, barctl::kBandVisible, visible);
    state.ResumeTiming();
    frame.DoTheViewConfigSaving(FALSE, FALSE, TRUE);
    frame.DoTheViewConfigLoading(FALSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  band->Release();
  platform::ui::SetMessageBoxAnswerer({});
}
BENCHMARK(BM_ToolbarConfigurationSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace
