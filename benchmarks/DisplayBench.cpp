// Display engine: load a display of 5,000 objects and render it once, antialiased, at 1920x1080 (goal: both
// together under 20 ms); a display that embeds a drawing ten times, each embedding the next ten times, six
// levels deep, reaches the load budget and fails (goal: under 1 s, and far below the memory of a whole
// load).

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
QString g_nested;

// level0.v .. level6.sd: each level embeds the next ten times; the last holds one rectangle.
bool WriteNestedDisplays(const QString& folder) {
  for (int level = 0; level <= 6; ++level) {
    QByteArray text = "CORVANE-DISPLAY 1\n";
    if (level == 6) text += "object rectangle R\n rect 0 0 10 10\nend\n";
    for (int i = 0; level < 6 && i < 10; ++i) {
      text += "object subdrawing S" + QByteArray::number(i) + "\n at " + QByteArray::number(i * 20) + " 0\n file level" +
              QByteArray::number(level + 1) + ".sd\nend\n";
    }
    QFile f(folder + QStringLiteral("/level%1.%2").arg(level).arg(level == 0 ? "v" : "sd"));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return false;
  }
  return true;
}

void BM_LoadDisplay5000(benchmark::State& state) {
  for (auto _ : state) {
    CDisplayFileParser parser;
    benchmark::DoNotOptimize(parser.Load(g_file));
  }
}

void BM_NestedDisplayReachesTheBudget(benchmark::State& state) {
  for (auto _ : state) {
    CDisplayFileParser parser;
    try {
      parser.Load(g_nested);
      state.SkipWithError("the nested display loaded");
    } catch (const CDisplayFileParser::Error&) {
    }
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
BENCHMARK(BM_NestedDisplayReachesTheBudget)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir folder;
  g_file = folder.path() + QStringLiteral("/bench.v");
  QFile f(g_file);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(BenchDisplay(5000));
  f.close();
  if (!WriteNestedDisplays(folder.path())) return 1;
  g_nested = folder.path() + QStringLiteral("/level0.v");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
