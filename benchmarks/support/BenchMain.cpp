// The main function of the benchmark programs that need nothing before their benchmarks run but the
// application object on the offscreen platform. A program with a main function of its own does not take
// this one (the linker takes an archive member only for a symbol still missing).

#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
