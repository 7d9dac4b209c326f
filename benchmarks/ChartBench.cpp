// Charts as the operator sees them, on the demo installation with the operator logged in and the frame shown:
// - TrendOpen: the graphical trend "Busbar voltage" opened from another view, its window painted;
// - TrendRedraw: the graphical trend's window painted again, nothing changed;
// - ReportOpen: the hourly quick report opened from another view, its chart painted;
// - ReportRedraw: the graphical report's window painted again, nothing changed.
// Each paint is a synchronous repaint of the control's window, as the window system asks for one after an
// opening or when the window is uncovered.

#include "BenchDemoFrame.h"

#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

constexpr int kTrends = 4;
constexpr int kReports = 5;

// Counts the paints of a window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The demo frame with the base system's lists and values connected, as the program has them, the frame
// shown at a common size and the trend and report controls made.
class ChartFrame : public DemoFrame {
 public:
  ChartFrame() {
    basesys::ConnectSubstitutes();
    m_ready = Ready() && App().CreateTrendsControl() && App().CreateMeasReportsControl();
    Frame().ShowWindow(SW_SHOW);
    if (QWidget* window = Frame().GetWidget()) window->resize(1280, 720);
    // The window exposed: only an exposed window paints.
    QCoreApplication::processEvents();
  }
  ~ChartFrame() { basesys::DisconnectSubstitutes(); }
  bool ChartsReady() const { return m_ready; }

 private:
  bool m_ready = false;
};

void OpenTrend(ChartFrame& demo) {
  demo.Frame().TrendsPreconfOpening(u"Busbar voltage", TRUE, TRUE, FALSE, TRUE, TRUE);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void OpenReport(ChartFrame& demo) {
  demo.Frame().OnMeasReportQuickHourly();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The chart of a view (the trends or reports) once `open` opened it; null when the view did not open or
// shows no chart.
QWidget* OpenedChart(ChartFrame& demo, int view, void (*open)(ChartFrame&), QWidget* (*window)(CCorvaneApp&)) {
  open(demo);
  auto* chart = dynamic_cast<CListControlWidget*>(window(demo.App()));
  return chart != nullptr && chart->ShowsChart() && demo.App().m_currentView == view ? chart : nullptr;
}

// Opens the view from another view and paints its chart.
void Open(benchmark::State& state, int view, void (*open)(ChartFrame&), QWidget* (*window)(CCorvaneApp&)) {
  ChartFrame demo;
  if (!demo.ChartsReady()) return state.SkipWithError("the demo frame could not be set up");
  QWidget* chart = OpenedChart(demo, view, open, window);
  if (chart == nullptr) return state.SkipWithError("the view did not open with its chart");
  PaintCounter counter(chart);
  for (auto _ : state) {
    state.PauseTiming();
    demo.App().m_currentView = 0;
    state.ResumeTiming();
    open(demo);
    chart->repaint();
  }
  if (counter.paints < static_cast<int>(state.iterations())) state.SkipWithError("the chart was not painted");
}

void Redraw(benchmark::State& state, int view, void (*open)(ChartFrame&), QWidget* (*window)(CCorvaneApp&)) {
  ChartFrame demo;
  if (!demo.ChartsReady()) return state.SkipWithError("the demo frame could not be set up");
  QWidget* chart = OpenedChart(demo, view, open, window);
  if (chart == nullptr) return state.SkipWithError("the view did not open with its chart");
  chart->repaint();
  PaintCounter counter(chart);
  for (auto _ : state) chart->repaint();
  if (counter.paints < static_cast<int>(state.iterations())) state.SkipWithError("the chart was not painted");
}

QWidget* TrendWindow(CCorvaneApp& app) { return app.m_trendControl.GetWidget(); }
QWidget* ReportWindow(CCorvaneApp& app) { return app.m_measControl.GetWidget(); }

void BM_TrendOpen(benchmark::State& state) { Open(state, kTrends, OpenTrend, TrendWindow); }
void BM_TrendRedraw(benchmark::State& state) { Redraw(state, kTrends, OpenTrend, TrendWindow); }
void BM_ReportOpen(benchmark::State& state) { Open(state, kReports, OpenReport, ReportWindow); }
void BM_ReportRedraw(benchmark::State& state) { Redraw(state, kReports, OpenReport, ReportWindow); }

BENCHMARK(BM_TrendOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrendRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
