// Memory over a shift of display switches: the program's frame on the demo installation, with the layout
// its creation loads (the user's layout with the product's icons), the operator logged in or nobody, the
// process display view and the display control shown, opening the demo's displays one after the other,
// and the event loop run after each. A display opens as the operator's commands open it, or as a later
// start with the window's -windowname hands it over: deposited with the instance handler, then the
// message that names this instance, which the frame's window procedure takes as it takes it from another
// process. Reports, from the end of a warm-up round to the end of the measured switches, the growth per
// switch of the resident memory (rss_growth_KB_per_switch), of the heap in use (heap_growth_KB_per_switch,
// mallinfo2) and of the live objects (objects_growth: QObjects below the application's top-level widgets
// and the application).
// Goal: memory flat, under 1 KB per switch over 1,000 switches.

#include "TestMainFrame.h"
#include "support/DemoWorkplace.h"
#include "support/WorkplaceProcess.h"

#include "app/CorvaneDoc.h"
#include "app/InstanceHandOverDriver.h"
#include "platform/fs/PathMap.h"
#include "platform/ipc/Ipc.h"
#include "platform/ui/SingleDocTemplate.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/ServerObject.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Every QObject the application holds: its top-level widgets and their children, and the application's own.
long LiveObjects() {
  long count = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) count += 1 + window->findChildren<QObject*>().size();
  return count + qApp->findChildren<QObject*>().size();
}

double HeapKilobytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

class Shift {
 public:
  Shift(bool loggedIn, bool handedOver) : m_handedOver(handedOver) {
    // As the program runs its servers: without a record of their calls.
    CServerObject::SetCallRecording(false);
    m_ready = benchsupport::PrepareDemoMachine(m_folder.path(), CORVANE_DEMO_OVERLAY);
    m_app = std::make_unique<CCorvaneApp>(300);
    m_ready = m_ready && SUCCEEDED(m_app->CreateSingleton()) && SUCCEEDED(m_app->CreateTORMANCommunication()) &&
              m_app->CreateCommObjects() && m_app->CreateEABListComm() && SUCCEEDED(m_app->CreateOPCHandler());
    m_frame = std::make_unique<testenv::TestMainFrame>(*m_app, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2",
                                                       [] { return new CCorvaneView; });
    m_ready = m_ready && m_app->CreateViews(CCorvaneApp::kCreateListViews) && m_app->CreateListsControls() &&
              m_app->CreateTrendsControl() && m_app->CreateMeasReportsControl();
    m_app->AddDocTemplate(new CSingleDocTemplate(
        CCorvaneApp::kDocTemplateId, [] { return new CCorvaneDoc; }, [] { return new CFrameWnd; },
        [] { return new CView; }));
    m_ready = m_ready && m_app->CreateDVPlayerControl();
    // The layout sequence of the frame's creation: the user's layout, with the product's icons.
    m_ready = m_ready && m_frame->OnCVCreate(1, 0, 1, 0, 1) == 1;
    m_handler = new CLoginHandler(*m_app);
    m_app->m_loginHandler = m_handler;
    CCorvaneView* view = m_app->GetCorvaneView();
    m_ready = m_ready && view != nullptr;
    if (!m_ready) return;
    view->SendMessage(WM_INITIALUPDATE);
    m_app->m_dvPlayer.ShowWindow(SW_SHOW);
    // The creation steps ran above: the start-up's common part finds the objects made.
    m_frame->m_startupCreationStep = [](int) { return TRUE; };
    int checked = 0, available = 0;
    m_ready = m_frame->CommonPartForStartup(checked, available) == 1;
    basesys::ConnectSubstitutes();
    if (loggedIn) {
      m_ready = m_ready && m_handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Operator-1", u"OPERATOR", nullptr, FALSE,
                                                    FALSE, TRUE, CLoginHandler::kUserLogin) == S_OK;
    }
    m_ready = m_ready && m_frame->AdviseBarEvents();
    m_app->m_currentView = 0;
    m_frame->MoveWindow(0, 0, 1280, 800, TRUE);
    const QString pict = platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\PICT\\");
    for (const QString& name : QDir(pict).entryList({"*.v"}, QDir::Files, QDir::Name))
      m_displays.push_back(CString(u"C:\\kn\\apl\\DEMO\\PICT\\") + CString(name));
    m_ready = m_ready && m_displays.size() > 1;
    if (m_ready && m_handedOver) {
      // The window holds its name, as a start with -windowname makes it.
      m_app->m_cmdLine.m_windowNameGiven = 1;
      m_app->m_cmdLine.m_windowName = u"shift";
      m_app->m_uSkylWindowNameMsg = RegisterWindowMessage(u"SkylWindowName");
      m_ready = CInstanceHandOverDriver(m_app->GetInstanceHandler())
                    .RegisterWindowName(u"shift", CCorvaneApp::GetInstanceId(), COleVariant()) == S_OK;
    }
  }
  ~Shift() {
    if (m_frame) {
      m_frame->UnadviseBarEvents();
      m_frame->GetMessageWorkers().Stop();
    }
    basesys::DisconnectSubstitutes();
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Shift(const Shift&) = delete;
  Shift& operator=(const Shift&) = delete;

  bool Ready() const { return m_ready; }
  // Opens the next display; false when it did not become the shown one.
  bool Switch() {
    // The test frame's own records of what it received are no part of the program.
    m_frame->received.clear();
    m_frame->autoZoomAsked.clear();
    m_frame->ClearStandInCalls();
    const CString& display = m_displays[m_next++ % m_displays.size()];
    if (m_handedOver) {
      // What a later start "-windowname:shift <display>" queues in the records (it waits in its own process for
      // the window to take it), and the message its hand-over sends.
      const LONG own = CCorvaneApp::GetInstanceId();
      const bool queued = CInstanceRecords::Update([&](QJsonObject& r) {
        QJsonObject names = r.value("windowNames").toObject();
        QJsonObject entry = names.value("SHIFT").toObject();
        QJsonArray queue = entry.value("handOvers").toArray();
        queue.append(QJsonObject{{"from", "bench"}, {"texts", QJsonArray{display.qstr(), QString()}}});
        entry["handOvers"] = queue;
        names["SHIFT"] = entry;
        r["windowNames"] = names;
      });
      if (!queued) return false;
      ::SendMessage(m_frame->GetSafeHwnd(), m_app->m_uSkylWindowNameMsg, static_cast<WPARAM>(own), 0);
    } else {
      m_frame->OpenDocumentFileHelper(display, 1, 1, 0, 1);
    }
    // What the event loop does before the next input: the program's posted messages, Qt's events, the
    // widgets deleted later, the display painted.
    platform::ui::PumpMessages();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_app->GetLoadedViewFile().CompareNoCase(display) == 0;
  }
  size_t Displays() const { return m_displays.size(); }

 private:
  QTemporaryDir m_folder;
  bool m_handedOver;
  bool m_ready = false;
  std::unique_ptr<CCorvaneApp> m_app;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
  CLoginHandler* m_handler = nullptr;
  std::vector<CString> m_displays;
  size_t m_next = 0;
};

// The arguments: the switches measured, after a warm-up round through every display twice; whether the
// operator is logged in (1) or the window shows its displays logged out (0); whether the operator's
// commands open the displays (0) or later starts hand them over (1).
void BM_DisplaySwitchMemory(benchmark::State& state) {
  Shift shift(state.range(1) != 0, state.range(2) != 0);
  if (!shift.Ready()) return state.SkipWithError("the demo frame could not be set up");
  for (size_t i = 0; i < 2 * shift.Displays(); ++i) {
    if (!shift.Switch()) return state.SkipWithError("a display was not opened");
  }
  malloc_trim(0);
  const double rssBefore = benchsupport::ResidentMegabytes(QCoreApplication::applicationPid()) * 1024.0;
  const double heapBefore = HeapKilobytes();
  const long objectsBefore = LiveObjects();
  const int64_t switches = state.range(0);
  for (auto _ : state) {
    for (int64_t i = 0; i < switches; ++i) {
      if (!shift.Switch()) return state.SkipWithError("a display was not opened");
    }
  }
  malloc_trim(0);
  const double count = static_cast<double>(switches) * static_cast<double>(state.iterations());
  const double rss = benchsupport::ResidentMegabytes(QCoreApplication::applicationPid()) * 1024.0;
  state.counters["switches"] = count;
  state.counters["rss_growth_KB_per_switch"] = (rss - rssBefore) / count;
  state.counters["heap_growth_KB_per_switch"] = (HeapKilobytes() - heapBefore) / count;
  state.counters["objects_growth"] = static_cast<double>(LiveObjects() - objectsBefore);
}
BENCHMARK(BM_DisplaySwitchMemory)->ArgsProduct({{1000}, {1, 0}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);
// A few switches (scripts/bench-smoke runs these rows alone).
BENCHMARK(BM_DisplaySwitchMemory)->ArgsProduct({{10}, {1, 0}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
