// Opening a display through the application: CCorvaneApp::OpenDocumentFile of a 5,000-object display with
// the document's load, the first render and the frame's updates (goal: under 80 ms); and one notification
// to the base system through its evaluator (goal: under 1 ms).

#include "FakeMainFrame.h"
#include "substitutes/BaseSystemTestSupport.h"

#include "BenchDisplay.h"

#include "app/CorvaneApp.h"
#include "app/CorvaneDoc.h"
#include "services/LoginHandlerState.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "support/LoginHandlerStub.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The application as the start-up leaves it: its outside objects, the frame, the document template and
// the display control; logged in when asked.
class Workplace {
 public:
  explicit Workplace(bool logIn) {
    // The steps are chained with &&, so the first that fails leaves the later ones uncalled and ok
    // false; the frame and the template are still made, but the display control is not.
    ok = SUCCEEDED(app.CreateSingleton()) && SUCCEEDED(app.CreateTORMANCommunication()) &&
         app.CreateCommObjects() && app.CreateEABListComm();
    frame = std::make_unique<testenv::FakeMainFrame>(app);
    app.AddDocTemplate(new CSingleDocTemplate(
        CCorvaneApp::kDocTemplateId, [] { return new CCorvaneDoc; }, [] { return new CFrameWnd; },
        [] { return new CView; }));
    ok = ok && app.CreateDVPlayerControl();
    if (!ok || !logIn) return;
    // FALSE turns off the automatic release: the driver only borrows the application's pointer,
    // and its destructor must not drop a reference that app still holds.
    COleDispatchDriver comm(app.m_communication, FALSE);
    LONG detail = 0;
    // From here ok stands for the login as well, so a benchmark that asked for one is skipped when
    // the call fails.
    ok = SUCCEEDED(bstest::Call(comm, basesys::comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR",
                                u"Op-pass1", u"DEMO", &detail));
    app.m_loginHandler = new testenv::LoginHandlerStub;
    app.m_loginHandler->m_connected = TRUE;
    app.m_loginHandler->m_appNumber = 1;
  }
  ~Workplace() { frame.reset(); }

  // Declared before frame, which is built on it: members are destroyed in reverse order, so app
  // outlives the frame.
  CCorvaneApp app{300};
  std::unique_ptr<testenv::FakeMainFrame> frame;
  bool ok = false;
};

// Writes to the mapped native path but returns the path as given, since the application is asked
// to open the Windows form. The folder must exist already; main makes it.
CString WriteDisplay(const char16_t* path, const QByteArray& text) {
  QFile file(platform::fs::ToNative(path));
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(text);
  return CString(path);
}

void BM_OpenDocumentFile5000(benchmark::State& state) {
  Workplace workplace(false);
  if (!workplace.ok) {
    state.SkipWithError("the workplace could not be set up");
    return;
  }
  // Two displays in turn, so that every open loads.
  const CString displays[2] = {WriteDisplay(u"C:\\kn\\apl\\DEMO\\PICT\\BenchA.v", BenchDisplay(5000)),
                               WriteDisplay(u"C:\\kn\\apl\\DEMO\\PICT\\BenchB.v", BenchDisplay(5000))};
  QWidget* control = workplace.app.m_dvPlayer.GetWidget();
  control->resize(1280, 800);
  int turn = 0;
  for (auto _ : state) {
    // turn runs on across iterations: 0 opens BenchA.v, 1 BenchB.v, 2 BenchA.v again, so no open
    // follows one of the same path.
    if (workplace.app.OpenDocumentFile(displays[turn++ % 2]) == nullptr) {
      state.SkipWithError("the display was not opened");
      break;
    }
    // repaint() draws at once, where update() would only queue a paint event, so the render falls
    // inside the timed part.
    control->repaint();
    state.PauseTiming();
    workplace.frame->Clear();
    platform::ui::PumpMessages();
    state.ResumeTiming();
  }
}

void BM_NotificationThroughTheEvaluator(benchmark::State& state) {
  Workplace workplace(true);
  if (!workplace.ok) {
    state.SkipWithError("the workplace could not be set up");
    return;
  }
  for (auto _ : state) {
    if (!workplace.app.PDObjectClicked(100, 200, u"Q1", u"BAY1_CB", u"breaker", u"P\\STATION1\\BAY1_CB\\3")) {
      state.SkipWithError("the notification was not raised");
      break;
    }
  }
}

}  // namespace

BENCHMARK(BM_OpenDocumentFile5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotificationThroughTheEvaluator)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  // Set before QApplication is built, because its constructor picks the platform plugin; a value
  // from the environment is overwritten.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QTemporaryDir machine;
  platform::SetMachineFolder(machine.path() + "/machine");
  platform::SetRuntimeFolder(machine.path() + "/runtime");
  bstest::MakeInstallationIn(machine.path() + "/install");
  QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\PICT\\"));
  RegisterDisplayEngineFactories();
  // Message boxes are answered with OK, as nobody is there to close one and a waiting box would
  // stall the run.
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  platform::ui::SetMessageBoxAnswerer({});
  return 0;
}
