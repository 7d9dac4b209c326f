// The demo application's displays: each loads with all its symbols within the display engine's load goal
// (under 50 ms) and renders once at 1920x1080 within its render goal (under 30 ms).

#include "benchmarks/support/PropertyPut.h"
#include "platform/com/OleVariant.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayFileParser.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QString PictFolder() { return QStringLiteral(CORVANE_DEMO_SOURCE "/drive_c/kn/apl/DEMO/PICT"); }

// The parser is constructed inside the timed loop, so its set-up and teardown count and no load
// reuses the state of an earlier parser.
void LoadDisplay(benchmark::State& state, const QString& file) {
  for (auto _ : state) {
    CDisplayFileParser parser;
    benchmark::DoNotOptimize(parser.Load(file));
  }
}

void RenderDisplay(benchmark::State& state, const QString& file) {
  auto* control = new CDisplayControl(nullptr);
  control->OnResize(QSize(1920, 1080));
  // The file is put before the timed loop, so loading it is not counted as rendering. After a
  // failed put the loop runs no iteration, and control still reaches the Release below.
  if (!benchsupport::PutProperty(control, 9, COleVariant(CString(file)))) state.SkipWithError("load failed");
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter ends with each iteration, which frees the shared image for the next one.
    QPainter painter(&image);
    control->Paint(painter);
  }
  control->Release();
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed; a value
  // already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList displays = QDir(PictFolder()).entryList({"*.v"}, QDir::Files, QDir::Name);
  for (const QString& display : displays) {
    const QString file = PictFolder() + "/" + display;
    // A display a.v gives the rows BM_LoadDemo/a.v and BM_RenderDemo/a.v; both must be registered
    // before the run below.
    benchmark::RegisterBenchmark(("BM_LoadDemo/" + display).toStdString().c_str(), LoadDisplay, file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_RenderDemo/" + display).toStdString().c_str(), RenderDisplay, file)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
