// Object clicks and middle-button panning on the 5,000-object display: a left click on an object that links
// to that display until it is shown (the click handling, the deferred opening, load and first paint; goal
// under 150 ms), and one middle-button panning step with its repaint (goal under 10 ms).

#include "app/CorvaneApp.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVView.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApi.h"
#include "services/LoginHandlerState.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "view/CorvaneView.h"
#include "view/ObjectClickHost.h"

#include "BenchDisplay.h"
#include "FakeMainFrame.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both paths are set by main before the benchmarks run; the click benchmark also compares the
// player's file with g_large at its end.
QString g_large;
QString g_start;

// A login state that reads as connected from its construction on. The two logout functions
// overridden here do nothing.
class LoggedIn : public CLoginHandlerState {
 public:
  LoggedIn() {
    m_connected = TRUE;
    m_appNumber = 1;
    m_appName = u"DEMO";
  }
  HRESULT DoAutoLogout(BOOL) override { return S_OK; }
  void LogoutCleaning(BOOL, BOOL, BOOL) override {}
};

// Declared ahead because the click host refers back to the Setup that makes it; ExecuteTextCmd is
// defined below Setup, where Open is known.
struct Setup;

// The frame's side of a click: a display command opens the display as the document does.
class OpeningHost : public CMainFrameClickHost {
 public:
  explicit OpeningHost(Setup& setup) : m_setup(setup) {}
  BOOL HasFrame() override { return TRUE; }
  void ReportObjectClicked(LONG, LONG, const CString&, const CString&, const CString&, const CString&) override {}
  void ExecuteTextCmd(int kind, const CString& text, const ObjectCommandContext&, BOOL) override;

 private:
  Setup& m_setup;
};

// The member order matters: app is declared before frame and so outlives it. The click host keeps
// a reference to this object, so a Setup must stay where it was built.
struct Setup {
  Setup() {
    frame = std::make_unique<testenv::FakeMainFrame>(app, [] { return new CCorvaneView; });
    frame->MoveWindow(0, 0, 1280, 800, TRUE);
    view = dynamic_cast<CCorvaneView*>(app.m_views.at(0));
    app.m_currentView = CCorvaneApp::kProcessDisplaySlot;
    app.m_loginHandler = new LoggedIn;
    view->SendMessage(WM_INITIALUPDATE);
    // The player gets the size of the view's client area, so the frame must have been sized before
    // this point.
    CRect client;
    view->GetClientRect(&client);
    app.m_dvPlayer.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible | WS_CHILD, client, view, 1001);
    frame->ShowWindow(SW_SHOW);
    view->SetClickHost(std::make_unique<OpeningHost>(*this));
  }
  // The frame goes first, while app still exists, and messages still queued are handled before app
  // is destroyed.
  ~Setup() {
    frame.reset();
    platform::ui::PumpMessages();
  }
  void Open(const QString& file) {
    app.GetDisplayInfoHelper().Attach(&app.m_dvPlayer);
    view->ResetInitialZoomArea();
    view->ResetStoredZoomArea();
    app.m_dvPlayer.SetViewFile(CString(file));
  }
  // grab() renders the widget at once instead of waiting for a paint event, so the whole paint
  // falls inside the measured time.
  QImage Paint() { return app.m_dvPlayer.GetWidget()->grab().toImage(); }
  CDVObject FirstObject() {
    CDVView shown = app.m_dvPlayer.GetView();
    CDVObjects objects(shown.GetDispatchProperty5());
    return objects.Item(COleVariant(1L));
  }

  CCorvaneApp app;
  std::unique_ptr<testenv::FakeMainFrame> frame;
  CCorvaneView* view = nullptr;
};

// The command's text is ignored: kind 1 opens g_large, the same file the link in start.v names,
// and other kinds do nothing.
void OpeningHost::ExecuteTextCmd(int kind, const CString&, const ObjectCommandContext&, BOOL) {
  if (kind == 1) m_setup.Open(g_large);
}

void BM_ObjectClickToLinkedDisplay5000(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    state.PauseTiming();
    // The previous iteration left the large display open, so the start display is loaded again and
    // its link object fetched anew, outside the measured time.
    setup.Open(g_start);
    CDVObject link = setup.FirstObject();
    setup.view->m_lastMousePosition = POINT{100, 100};
    POINT screen{100, 100};
    setup.view->ClientToScreen(&screen);
    // The press point is kept in screen coordinates, the click below is given in client
    // coordinates; both mean client point 100,100, so press and click coincide.
    setup.view->m_pressPoint = screen;
    state.ResumeTiming();
    setup.view->OnClickOnObjectDvPlayerCtrl(1, 100, 100, link, u"Link");
    // The click leaves the opening to a queued message; without this pump the paint below would
    // still show the start display.
    platform::ui::PumpMessages();
    benchmark::DoNotOptimize(setup.Paint());
  }
  if (setup.app.m_dvPlayer.GetViewFile() != CString(g_large)) state.SkipWithError("the click opened nothing");
}

POINT CentreOf(Setup& setup) {
  POINT centre{0, 0};
  setup.view->GetVisibleCenterPoint(centre.x, centre.y, TRUE);
  return centre;
}

void BM_MousePanningStep5000(benchmark::State& state) {
  Setup setup;
  setup.Open(g_large);
  setup.app.m_dvPlayer.ZoomToArea(-4000, -3000, 4000, 3000, 119);
  CRect client;
  setup.view->GetClientRect(&client);
  POINT centre{client.Width() / 2, client.Height() / 2};
  setup.view->ClientToScreen(&centre);
  // SetCursorPos takes screen coordinates, hence the conversion above. The cursor rests in the
  // middle of the view when the panning zones are set up.
  SetCursorPos(centre.x, centre.y);
  setup.view->SetupPanningZones();
  setup.view->m_mousePanningActive = 1;
  // Far right, then far left: the display goes to and fro.
  const POINT before = CentreOf(setup);
  // In a client area 1280 wide the offset is 640 - 5 = 635, which puts the cursor five pixels
  // inside the right edge.
  SetCursorPos(centre.x + client.Width() / 2 - 5, centre.y);
  setup.view->DoTheMousePanning();
  // One untimed step proves that the centre moves. After SkipWithError the loop below does not
  // run, so steps that pan nothing are not timed.
  if (CentreOf(setup).x == before.x) state.SkipWithError("the step did not pan");
  // Starts with false because the trial step went right: the first timed step goes left, the next
  // one right.
  bool right = false;
  for (auto _ : state) {
    SetCursorPos(centre.x + (right ? 1 : -1) * (client.Width() / 2 - 5), centre.y);
    right = !right;
    setup.view->DoTheMousePanning();
    benchmark::DoNotOptimize(setup.Paint());
  }
}

}  // namespace

BENCHMARK(BM_ObjectClickToLinkedDisplay5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MousePanningStep5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // The platform is chosen when QApplication is constructed, so the default must be set before it;
  // a value from the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterDisplayEngineFactories();
  // Deletes the folder with the displays when main returns, so it has to live until the benchmarks
  // have run.
  QTemporaryDir folder;
  g_large = folder.path() + QStringLiteral("/bench.v");
  g_start = folder.path() + QStringLiteral("/start.v");
  QFile display(g_large);
  QFile symbol(folder.path() + QStringLiteral("/symbol.sd"));
  QFile start(g_start);
  if (!display.open(QIODevice::WriteOnly) || !symbol.open(QIODevice::WriteOnly) || !start.open(QIODevice::WriteOnly)) {
    return 1;
  }
  display.write(BenchDisplay(5000, true));
  symbol.write(BenchSymbol());
  // One object covering the view's upper left, linked to the large display.
  start.write("CORVANE-DISPLAY 1\nextent -8000 -6000 8000 6000\nobject rectangle Link\n rect -16000 -16000 16000 16000\n"
              " attribute SAOpenDisplayOnClick \"bench.v\"\nend\n");
  // Closing writes out what QFile still buffers; the benchmarks read these files while the QFile
  // objects are still alive.
  display.close();
  symbol.close();
  start.close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
