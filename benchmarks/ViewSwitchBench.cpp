// The bar work of a view switch on the built-in default layout in the main bar of a shown offscreen main
// frame: the frame's view configuration (DoViewConfigTheHiding) followed by the view's menu and toolbar
// steps, as the list, trend and report code runs them when a view becomes current.
// Goals: a switch to another view under 10 ms; the same view switched to again under 3 ms.

#include "services/AppServices.h"
#include "frame/MainFrame.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/BarControlFactory.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

struct View {
  int kind;
  int variant;  // alarm list template, trend or report mode
};

// Every view kind and mode the bar distinguishes.
const View kViews[] = {{0, 0}, {1, 1000}, {1, 1001}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}, {8, 0}};

class ViewSwitchBench {
 public:
  ViewSwitchBench() {
    platform::SetMachineFolder(m_machine.path());
    const QString c = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', c);
    QDir().mkpath(c + "/kn/sa_pax/defaults/misc");
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    SetAppServices(&m_app);
    RegisterBarControlFactories();
    RECT rect{0, 0, 1280, 800};
    m_ok = m_frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
           m_frame.CreateActBarControl(&m_frame, nullptr, TRUE);
    m_frame.m_pActiveBar = m_frame.GetActBarPtr();
    m_frame.m_toolInitializations.m_pActiveBar = m_frame.GetActBarPtr();
    m_frame.m_sDefaultLayoutFile = kDefaultLayout;
    m_frame.ShowWindow(SW_SHOW);
    m_ok = m_ok && m_frame.LoadDefaultLayout() && FillCache();
  }
  ~ViewSwitchBench() {
    m_frame.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    SetAppServices(nullptr);
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }

  void SwitchTo(const View& view) {
    m_app.m_viewKind = view.kind;
    if (view.kind == 1) m_app.m_alarmListTemplate = view.variant;
    if (view.kind == 4) m_app.m_trendMode = view.variant;
    if (view.kind == 5) m_app.m_reportMode = view.variant;
    m_frame.DoViewConfigTheHiding();
    CtoolInitializations& c = m_frame.m_toolInitializations;
    switch (view.kind) {
      case 1:
        if (view.variant == 1000) c.InitAlarmListTemp1MenuItems(), c.InitAlarmListTemp1ToolbarIssues();
        if (view.variant == 1001) c.InitAlarmListTemp2MenuItems(), c.InitAlarmListTemp2ToolbarIssues();
        break;
      case 2: c.InitEventListMenuItems(), c.InitEventListToolbarIssues(); break;
      case 3: c.InitBlockingListMenuItems(), c.InitBlockingListToolbarIssues(); break;
      case 4: c.InitTrendsListMenuItems(), c.InitTrendsListToolbarIssues(); break;
      case 5: c.InitMeasReportsListMenuItems(), c.InitMeasReportsListToolbarIssues(); break;
      case 6: c.InitUalListMenuItems(), c.InitUalListToolbarIssues(); break;
      default: c.DisableAllListMenuItems(), c.DisableAllListToolbarItems(); break;
    }
    // The bar's window drops the widgets of its previous rendering once the event loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  bool FillCache() {
    CtoolInitializations& c = m_frame.m_toolInitializations;
    const std::function<BOOL()> steps[] = {
        [&] { return c.InitBlinkingTool(); },   [&] { return c.InitPicFilesToolbar(); },
        [&] { return c.InitViewInfo(); },       [&] { c.InitMainToolbar(); return TRUE; },
        [&] { return c.InitListsToolMenus(); }, [&] { return c.InitListsBandMenus(); },
        [&] { return c.InitBandMenuBar(); },    [&] { return c.StatusbarToolInit(); },
        [&] { return c.AlarmRowToolInit(); },   [&] { return c.InitZoomControl(); },
        [&] { return c.InitBusbarColoring(); }, [&] { return c.InitListsToolbars(); },
    };
    for (const auto& step : steps) {
      if (!step()) return false;
    }
    return true;
  }

  QTemporaryDir m_machine;
  CAppServices m_app;
  CMainFrame m_frame;
  bool m_ok = false;
};

ViewSwitchBench& Bench() {
  static auto* bench = new ViewSwitchBench();
  return *bench;
}

void BM_SwitchToAnotherView(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  size_t next = 0;
  for (auto _ : state) {
    Bench().SwitchTo(kViews[next]);
    next = (next + 1) % std::size(kViews);
  }
}
BENCHMARK(BM_SwitchToAnotherView)->Unit(benchmark::kMillisecond);

void BM_SwitchToTheSameViewAgain(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  const View events{2, 0};
  Bench().SwitchTo(events);
  for (auto _ : state) Bench().SwitchTo(events);
}
BENCHMARK(BM_SwitchToTheSameViewAgain)->Unit(benchmark::kMillisecond);

}  // namespace
