// Creating every outside object and hosted control of the application as the start-up does: the instance
// handler, the process display control, the list view slots, the communication object, the list, trend and
// report controls, list communication, common print, the login manager with its companion, the signal
// connector and the colour setting tool; then releasing them with the application. Goal: under 100 ms.

#include "FakeMainFrame.h"
#include "substitutes/BaseSystemTestSupport.h"

#include "app/CorvaneApp.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

bool CreateAsStartUpDoes(CCorvaneApp& app) {
  testenv::FakeMainFrame frame(app);
  const bool created = SUCCEEDED(app.CreateSingleton()) && app.CreateDVPlayerControl() &&
                       app.CreateViews(CCorvaneApp::kCreateListViews) &&
                       SUCCEEDED(app.CreateTORMANCommunication()) && app.CreateListsControls() &&
                       app.CreateTrendsControl() && app.CreateMeasReportsControl() && app.CreateEABListComm() &&
                       app.CreateCommonPrint() && app.CreateCommObjects() && SUCCEEDED(app.CreateOPCHandler()) &&
                       SUCCEEDED(app.CreateColorSettingTool());
  return created;
}

void BM_CreateOutsideObjectsAndControls(benchmark::State& state) {
  QTemporaryDir machine;
  platform::SetMachineFolder(machine.path() + "/machine");
  platform::SetRuntimeFolder(machine.path() + "/runtime");
  bstest::MakeInstallationIn(machine.path() + "/install");
  RegisterDisplayEngineFactories();
  RegisterListControlFactories();
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  for (auto _ : state) {
    {
      CCorvaneApp app(300);
      if (!CreateAsStartUpDoes(app)) state.SkipWithError("an object or control was not created");
    }
    // The windows' widgets go on the next turn of the event loop; there is none here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  platform::ui::SetMessageBoxAnswerer({});
}
BENCHMARK(BM_CreateOutsideObjectsAndControls)->Unit(benchmark::kMillisecond);

}  // namespace
