// Alarm indicators and the alarm row on the demo installation with the operator logged in:
// - one value event of the signal connector for 200 indicator tools, with the indicator channel's tick
//   that applies the states (goal under 5 ms);
// - a simulated alarm made visible in the alarm row: from the base system's call-back to the row holding it,
//   through the message worker (goal under 1 s).

#include "TestMainFrame.h"

#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "login/LoginHandler.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/WindowMessages.h"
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

class DemoFrame {
 public:
  DemoFrame() {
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
    m_ready = m_ready && m_app->CreateViews(CCorvaneApp::kCreateListViews);
    m_handler = new CLoginHandler(*m_app);
    m_app->m_loginHandler = m_handler;
    m_ready = m_ready && m_handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Operator-1", u"OPERATOR", nullptr, FALSE,
                                                  FALSE, TRUE, CLoginHandler::kUserLogin) == S_OK;
    m_ready = m_ready && m_frame->InitializeActBarTools();
  }
  ~DemoFrame() {
    m_frame->GetMessageWorkers().Stop();
    if (m_ready) m_handler->LogoutCleaning(FALSE, FALSE, FALSE);
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::SetMessageBoxAnswerer({});
  }

  bool Ready() const { return m_ready; }
  CMainFrame& Frame() { return *m_frame; }
  CActiveBarControl* Bar() {
    return dynamic_cast<CActiveBarControl*>(m_frame->GetActBarPtr()->GetControlDispatch());
  }

 private:
  QTemporaryDir m_folder;
  bool m_ready = false;
  std::unique_ptr<CCorvaneApp> m_app;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
  CLoginHandler* m_handler = nullptr;
};

void BM_ValueEventFor200Indicators(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CBarBand* band = demo.Bar()->Bands()->FindByName(u"tbMain");
  if (!band) return state.SkipWithError("no main toolbar");
  constexpr int kIndicators = 200;
  std::vector<LONG> handles;
  for (int i = 0; i < kIndicators; ++i) {
    CBarTool* tool = CBarTool::Create(45000 + i, CString::Formatted(u"indicator%d", i));
    tool->Set(barctl::kToolText, COleVariant(CString::Formatted(u"CMD:*PROG5_BAY%d:ALARM;", i)));
    band->Tools()->Append(tool);
    tool->Release();
    handles.push_back(i + 1);
  }
  int round = 0;
  for (auto _ : state) {
    // Every indicator changes: off, on and blinking in turn.
    std::vector<LONG> values(kIndicators, static_cast<LONG>(round++ % 3));
    demo.Frame().UpdateAlarmInds(handles, values);
    demo.Frame().OnEnableToolsFromStatesMsg(0, 0);
  }
}
BENCHMARK(BM_ValueEventFor200Indicators)->Unit(benchmark::kMillisecond);

void BM_SimulatedAlarmVisibleInTheAlarmRow(benchmark::State& state) {
  DemoFrame demo;
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.StartMessageWorker();
  CBarTool* row = demo.Bar()->Tools()->FindById(32905);
  if (!row) return state.SkipWithError("no alarm row");
  for (auto _ : state) {
    state.PauseTiming();
    row->SetComboItems({});
    state.ResumeTiming();
    // The base system's call-back: the list call-back channel posts within one round of the worker.
    ::PostMessage(frame.GetSafeHwnd(), wm::kEabCommunicationCallback, 0, 0);
    if (!platform::ui::ProcessEventsUntil([&] { return !row->ComboItems().empty(); }, 5000)) {
      return state.SkipWithError("the alarm did not show");
    }
  }
}
BENCHMARK(BM_SimulatedAlarmVisibleInTheAlarmRow)->Unit(benchmark::kMillisecond);

}  // namespace
