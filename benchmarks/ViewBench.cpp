// The process display view on the 5,000-object display: opening it in the view's display control (load, the
// view-loaded handling with the preparation of its objects, first paint; goal under 80 ms), a signal change
// to the repainted value (goal under 200 ms), and one zoom step through the view's routines with its repaint
// (goal under 16 ms).

#include "app/CorvaneApp.h"
#include "controls/DVPlayer.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApi.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/display/SimulatedValueSource.h"
#include "view/CorvaneView.h"

#include "BenchDisplay.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString g_file;

// A frame whose one view is the process display view, with the display control in it as the application
// creates it.
struct Setup {
  Setup() {
    CCreateContext context;
    context.m_newView = [] { return new CCorvaneView; };
    frame.Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 800), nullptr, 0, &context);
    app.m_pMainWnd = &frame;
    view = dynamic_cast<CCorvaneView*>(frame.GetActiveView());
    app.m_views.push_back(view);
    view->SendMessage(WM_INITIALUPDATE);
    CRect client;
    view->GetClientRect(&client);
    app.m_dvPlayer.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible | WS_CHILD, client, view, 1001);
    frame.ShowWindow(SW_SHOW);
    Open();
  }
  ~Setup() {
    app.m_pMainWnd = nullptr;
    frame.DestroyWindow();
    app.m_views.clear();
  }
  void Open() {
    app.GetDisplayInfoHelper().Attach(&app.m_dvPlayer);
    view->ResetInitialZoomArea();
    view->ResetStoredZoomArea();
    app.m_dvPlayer.SetViewFile(CString(g_file));
  }
  // What the window shows now.
  QImage Paint() { return app.m_dvPlayer.GetWidget()->grab().toImage(); }
  CDisplayControl* Control() { return dynamic_cast<CDisplayControl*>(app.m_dvPlayer.GetControlDispatch()); }

  CCorvaneApp app;
  CFrameWnd frame;
  CCorvaneView* view = nullptr;
};

void BM_OpenDisplayInView5000(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    setup.Open();
    benchmark::DoNotOptimize(setup.Paint());
  }
}

void BM_SignalChangeToRepaint5000(benchmark::State& state) {
  auto source = std::make_shared<CSimulatedValueSource>();
  CDisplayValueSources::SetCurrent(source);
  Setup setup;
  setup.app.m_dvPlayer.SetAutoUpdate(FALSE);  // the update cycle runs here, once per change
  double value = 0;
  for (auto _ : state) {
    value += 1.0;
    source->Set(QStringLiteral("S4"), value);
    setup.Control()->UpdateValues();
    benchmark::DoNotOptimize(setup.Paint());
  }
  CDisplayValueSources::SetCurrent(nullptr);
}

void BM_ZoomStep5000(benchmark::State& state) {
  Setup setup;
  bool in = true;
  for (auto _ : state) {
    const double factor = setup.app.m_dvPlayer.GetCurrentScaleFactor();
    setup.view->DoTheScaleZooming(in ? factor * 1.25 : factor / 1.25, CCorvaneView::kWheelSeries, 0);
    in = !in;
    benchmark::DoNotOptimize(setup.Paint());
  }
}

}  // namespace

BENCHMARK(BM_OpenDisplayInView5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignalChangeToRepaint5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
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
  display.close();
  symbol.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
