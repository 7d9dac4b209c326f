// Display engine: load a display of 5,000 objects (goal: under 50 ms) and render it once at 1920x1080
// (goal: under 30 ms).

#include "platform/com/OleVariant.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayFileParser.h"

#include "BenchDisplay.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString g_file;

void BM_LoadDisplay5000(benchmark::State& state) {
  for (auto _ : state) {
    CDisplayFileParser parser;
    benchmark::DoNotOptimize(parser.Load(g_file));
  }
}

void BM_RenderDisplay5000(benchmark::State& state) {
  auto* control = new CDisplayControl(nullptr);
  control->OnResize(QSize(1920, 1080));
  DISPPARAMS params;
  COleVariant name{CString(g_file)};
  DISPID put = DISPID_PROPERTYPUT;
  params.rgvarg = &name;
  params.rgdispidNamedArgs = &put;
  params.cArgs = 1;
  params.cNamedArgs = 1;
  if (FAILED(control->Invoke(9, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr))) state.SkipWithError("load failed");
  QImage image(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    control->Paint(painter);
  }
  control->Release();
}

}  // namespace

BENCHMARK(BM_LoadDisplay5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderDisplay5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  g_file = folder.path() + QStringLiteral("/bench.v");
  QFile f(g_file);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(BenchDisplay(5000));
  f.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
