// A signal's change reaching the screen through the real wiring: the base system's signal connector looks
// for changed values at the demo's rate (every 250 ms), the display value source takes them and tells the
// displays, the display control of the demo's station overview updates at the demo's display update rate
// (250 ms) and its window repaints. Measured from each tick of the connector that changed a signal the
// display shows to the paint of the display's window that follows. Goal: under 300 ms in the worst case.
// The display's blinking is off, so that every paint comes from an update.

#include "benchmarks/support/PropertyPut.h"
#include "platform/com/OleVariant.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayValueSources.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

constexpr long kDisplayUpdatePeriodMs = 250;
constexpr int kTicks = 40;  // about ten seconds of changes

QString DemoSource() { return QStringLiteral(CORVANE_DEMO_SOURCE); }

// Notes the time of every paint of a window.
class PaintWatch : public QObject {
 public:
  std::function<void()> painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool result = QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Paint && painted) painted();
    return result;
  }
};

void BM_SignalChangeToPaint(benchmark::State& state) {
  QTemporaryDir machine;
  const QString installation = machine.path() + "/basesystem";
  QDir().mkpath(installation);
  for (const QString& name : QDir(DemoSource() + "/basesystem").entryList(QDir::Files))
    QFile::copy(DemoSource() + "/basesystem/" + name, installation + "/" + name);
  basesys::SetInstallationFolder(installation);
  RegisterBaseSystemFactories();
  basesys::ConnectSubstitutes();

  QWidget window;
  window.resize(1280, 800);
  auto* control = new CDisplayControl(&window);
  control->Widget()->resize(1280, 800);
  window.show();
  benchsupport::PutProperty(control, 33, COleVariant(0L));  // blinking off
  benchsupport::PutProperty(control, 8, COleVariant(kDisplayUpdatePeriodMs));
  if (!benchsupport::PutProperty(control, 9, COleVariant(CString(DemoSource() + "/drive_c/kn/apl/DEMO/PICT/station.v")))) {
    state.SkipWithError("the station overview did not load");
    control->Release();
    return;
  }
  std::vector<CDisplayDocument::VariablePtr> bound;
  control->Scene().document->CollectSignalVariables(&bound);

  // The values the display's signals had at the last tick; a tick that changes one waits for its paint.
  QElapsedTimer clock;
  clock.start();
  std::vector<QVariant> last(bound.size());
  std::deque<qint64> waiting;
  std::vector<double> latencies;
  int ticks = 0;
  const int listener = CDisplayValueSources::AddListener([&] {
    bool changed = false;
    for (size_t i = 0; i < bound.size(); ++i) {
      QVariant value;
      CDisplayValueSources::Current()->Read(bound[i]->signal, &value);
      if (value != last[i]) changed = true;
      last[i] = value;
    }
    ++ticks;
    if (changed) waiting.push_back(clock.elapsed());
  });
  PaintWatch watch;
  watch.painted = [&] {
    if (waiting.empty()) return;
    latencies.push_back(static_cast<double>(clock.elapsed() - waiting.front()));
    waiting.clear();
  };
  control->Widget()->installEventFilter(&watch);

  for (auto _ : state) {
    while (ticks < kTicks && clock.elapsed() < 60000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  CDisplayValueSources::RemoveListener(listener);
  control->Widget()->removeEventFilter(&watch);
  if (latencies.empty()) {
    state.SkipWithError("no change of the display's signals reached the screen");
  } else {
    double sum = 0;
    for (double l : latencies) sum += l;
    state.counters["worst_ms"] = *std::max_element(latencies.begin(), latencies.end());
    state.counters["mean_ms"] = sum / static_cast<double>(latencies.size());
    state.counters["changes"] = static_cast<double>(latencies.size());
  }
  control->Release();
  CDisplayValueSources::SetCurrent(nullptr);
}
BENCHMARK(BM_SignalChangeToPaint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
