// A click on the alarm list's toolbar tool of the demo layout, raised by the bar, until the alarm list is
// shown: the rights check, the command, the switch with its list calls, menu state and display-change
// report (goal: under 150 ms). Between the clicks the process display is made current again, untimed.

#include "TestMainFrame.h"

#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "login/LoginHandler.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The demo installation, the application with its outside objects and list controls, the frame with the
// default layout and its bar events connected, the operator logged in.
class DemoWorkplace {
 public:
  DemoWorkplace() {
    platform::SetMachineFolder(m_folder.path() + "/machine");
    platform::SetRuntimeFolder(m_folder.path() + "/runtime");
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    CDemoInstall demo(CORVANE_DEMO_SOURCE, m_folder.path() + "/machine");
    QString error;
    m_ready = demo.Ensure(&error);
    basesys::SetInstallationFolder(demo.BaseSystemFolder());
    RegisterBaseSystemFactories();
    RegisterDisplayEngineFactories();
    RegisterListControlFactories();
    m_app = std::make_unique<CCorvaneApp>(300);
    m_ready = m_ready && SUCCEEDED(m_app->CreateSingleton()) && SUCCEEDED(m_app->CreateTORMANCommunication()) &&
              m_app->CreateCommObjects() && m_app->CreateEABListComm();
    m_frame = std::make_unique<testenv::TestMainFrame>(*m_app, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2");
    m_ready = m_ready && m_app->CreateViews(CCorvaneApp::kCreateListViews) && m_app->CreateListsControls() &&
              m_app->CreateTrendsControl() && m_app->CreateMeasReportsControl();
    m_handler = new CLoginHandler(*m_app);
    m_app->m_loginHandler = m_handler;
    m_ready = m_ready && m_handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Operator-1", u"OPERATOR", nullptr, FALSE,
                                                  FALSE, TRUE, CLoginHandler::kUserLogin) == S_OK;
    m_ready = m_ready && m_frame->AdviseBarEvents() && AlarmListTool();
  }
  ~DemoWorkplace() {
    if (m_ready) m_handler->LogoutCleaning(FALSE, FALSE, FALSE);
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::SetMessageBoxAnswerer({});
  }

  bool Ready() const { return m_ready; }
  CCorvaneApp& App() { return *m_app; }
  CMainFrame& Frame() { return *m_frame; }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(m_frame->GetActBarPtr()->GetControlDispatch()); }
  // The alarm list's tool as a toolbar shows it.
  CBarTool* AlarmListTool() {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(32902)) return tool;
    }
    return nullptr;
  }

 private:
  QTemporaryDir m_folder;
  bool m_ready = false;
  std::unique_ptr<CCorvaneApp> m_app;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
  CLoginHandler* m_handler = nullptr;
};

void BM_ToolClickToAlarmList(benchmark::State& state) {
  DemoWorkplace demo;
  if (!demo.Ready()) return state.SkipWithError("the demo workplace could not be set up");
  CBarTool* tool = demo.AlarmListTool();
  for (auto _ : state) {
    state.PauseTiming();
    demo.Frame().SwitchToNavigationPage(u"tbNavProcessDisplay");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
    demo.Bar()->OnToolClicked(tool);
    if (demo.App().m_currentView != 1) return state.SkipWithError("the alarm list was not shown");
  }
}
BENCHMARK(BM_ToolClickToAlarmList)->Unit(benchmark::kMillisecond);

}  // namespace
