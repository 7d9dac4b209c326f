// Login and logout of the demo installation's operator in a main frame with its bar and list views: the
// login with its post-login actions (the user's layout files, the bar rebuilt on them), goal under 700 ms;
// the logout (saving steps, disconnects, objects made again, the logged-out bar), goal under 500 ms.

#include "benchmarks/support/DemoWorkplace.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::DemoWorkplace;

void BM_LoginWithPostLoginActions(benchmark::State& state) {
  DemoWorkplace workplace;
  if (!workplace.Ready()) state.SkipWithError("the demo workplace could not be set up");
  for (auto _ : state) {
    if (!workplace.Login()) state.SkipWithError("the login failed");
    state.PauseTiming();
    workplace.Logout();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoginWithPostLoginActions)->Unit(benchmark::kMillisecond);

void BM_Logout(benchmark::State& state) {
  DemoWorkplace workplace;
  if (!workplace.Ready()) state.SkipWithError("the demo workplace could not be set up");
  for (auto _ : state) {
    state.PauseTiming();
    if (!workplace.Login()) state.SkipWithError("the login failed");
    state.ResumeTiming();
    workplace.Logout();
  }
}
BENCHMARK(BM_Logout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  CNLSResourceLoader texts;
  texts.LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
