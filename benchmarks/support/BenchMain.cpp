// The main function of the benchmark programs that need nothing before their benchmarks run but the
// application object on the offscreen platform. A program with a main function of its own does not take
// this one (the linker takes an archive member only for a symbol still missing).
//
// The offscreen platform is this program's own, chosen by its arguments: its environment stays as it was
// started, so a workplace program it starts runs on the display server it was started on, if any.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <vector>

int main(int argc, char** argv) {
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  std::vector<char*> arguments(argv, argv + argc);
  arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), {platformOption, offscreen});
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;
  QApplication qapp(count, arguments.data());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
