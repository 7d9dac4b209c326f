// The View menu's commands on the demo installation: full screen on and off on the real frame with the
// default layout (goal under 150 ms each), and one zoom command on a 5,000-object display with its repaint
// (goal under 30 ms).

#include "BenchDisplay.h"
#include "support/DemoWorkplace.h"

#include "platform/fs/PathMap.h"
#include "view/CorvaneView.h"

#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

class BenchApp : public CCorvaneApp {
 public:
  using CCorvaneApp::CCorvaneApp;
  CCorvaneView* GetCorvaneView() const override { return view; }
  CCorvaneView* view = nullptr;
};

// The frame and the display control of the demo workplace, with a process display view of its own.
class Workplace {
 public:
  Workplace() {
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    m_ok = benchsupport::PrepareDemoMachine(m_folder.path());
    m_app = std::make_unique<BenchApp>(300);
    m_ok = m_ok && SUCCEEDED(m_app->CreateSingleton()) && SUCCEEDED(m_app->CreateTORMANCommunication()) &&
           m_app->CreateCommObjects();
    m_frame = std::make_unique<testenv::TestMainFrame>(*m_app, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2");
    m_app->view = &m_view;
    m_ok = m_ok && m_app->CreateDVPlayerControl();
  }
  ~Workplace() {
    m_frame->GetMessageWorkers().Stop();
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }
  CMainFrame& Frame() { return *m_frame; }
  CCorvaneApp& App() { return *m_app; }

 private:
  QTemporaryDir m_folder;
  bool m_ok = false;
  std::unique_ptr<BenchApp> m_app;
  CCorvaneView m_view;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
};

void BM_FullScreenOnAndOff(benchmark::State& state) {
  Workplace workplace;
  if (!workplace.Ok()) return state.SkipWithError("the workplace could not be set up");
  const int on = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    if (workplace.Frame().SetFullScreen(on ? 0 : 1) != 1) return state.SkipWithError("could not prepare");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    if (workplace.Frame().SetFullScreen(on) != 1) return state.SkipWithError("full screen did not switch");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_FullScreenOnAndOff)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_ZoomCommandOn5000Objects(benchmark::State& state) {
  Workplace workplace;
  if (!workplace.Ok()) return state.SkipWithError("the workplace could not be set up");
  const CString path = u"C:\\kn\\apl\\DEMO\\PICT\\Bench.v";
  QFile file(platform::fs::ToNative(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return state.SkipWithError("no display file");
  file.write(BenchDisplay(5000));
  file.close();
  CDVPlayer& player = workplace.App().m_dvPlayer;
  player.ShowWindow(SW_SHOW);
  player.MoveWindow(0, 0, 1280, 800, TRUE);
  player.SetViewFile(path);
  QWidget* control = player.GetWidget();
  const double start = player.GetCurrentScaleFactor();
  workplace.Frame().OnViewZoomIn();
  if (player.GetCurrentScaleFactor() == start) return state.SkipWithError("the zoom command did not zoom");
  workplace.Frame().OnViewZoomOut();
  if (!control->isVisible()) return state.SkipWithError("the display control is not shown");
  int turn = 0;
  for (auto _ : state) {
    // In and out in turn, so that the factor stays in range.
    if (turn++ % 2 == 0) workplace.Frame().OnViewZoomIn();
    else workplace.Frame().OnViewZoomOut();
    benchmark::DoNotOptimize(control->grab());  // the display drawn at its new zoom
  }
}
BENCHMARK(BM_ZoomCommandOn5000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
