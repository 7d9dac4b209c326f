// The menu-item enabling on the built-in default layout in the main bar of a shown offscreen main frame: the
// product check, the connection and login passes and the process display's tools, as a login runs them; and
// the build of a display's own menu from a folder of twenty entries with a sub-folder.
// Goals: the enabling passes under 50 ms; the display menu's build under 30 ms.

#include "frame/MainFrame.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "services/AppServices.h"
#include "substitutes/bar/BarControlFactory.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";
constexpr const char16_t* kDisplay = u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v";

class MenuEnablingBench {
 public:
  MenuEnablingBench() {
    platform::SetMachineFolder(m_machine.path());
    const QString c = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', c);
    QDir().mkpath(c + "/kn/sa_pax/defaults/misc");
    const QString menu = c + "/kn/apl/DEMO/PICT/bay1/MENU";
    QDir().mkpath(menu + "/Maintenance");
    for (int i = 0; i < 20; ++i) Write(menu + QString("/Entry %1.txt").arg(i, 2, 10, QChar('0')));
    Write(menu + "/Maintenance/Checklist.txt");
    Write(c + "/kn/apl/DEMO/PICT/bay1.v");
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
    m_winApp.m_pMainWnd = &m_frame;  // the folder menu fills only under the application's main window
    m_ok = m_ok && m_frame.LoadDefaultLayout() && m_frame.InitializeActBarTools();
  }
  ~MenuEnablingBench() {
    m_winApp.m_pMainWnd = nullptr;
    m_frame.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    SetAppServices(nullptr);
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }

  // What a login and a logout run, alternately, so that every pass has states to write.
  void EnablingPasses(bool loggedIn) {
    m_frame.DoMenuItemsCheck();
    m_frame.CommonPartCommunicationCheckMIInit(loggedIn);
    m_frame.CommonPartForMenuItemLoginLogout(loggedIn);
    m_frame.DVplayerSpecificMIsPass(loggedIn, TRUE, FALSE);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void BuildDisplayMenu() {
    m_frame.BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kDisplay);
    if (m_frame.GetFSMenu().GetNextId() < 36020) m_ok = false;  // the entries were made
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private:
  static void Write(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("x");
  }

  QTemporaryDir m_machine;
  CWinApp m_winApp;
  CAppServices m_app;
  CMainFrame m_frame;
  bool m_ok = false;
};

MenuEnablingBench& Bench() {
  static auto* bench = new MenuEnablingBench();
  return *bench;
}

void BM_EnablingPasses(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  bool loggedIn = false;
  for (auto _ : state) {
    Bench().EnablingPasses(loggedIn);
    loggedIn = !loggedIn;
  }
}
BENCHMARK(BM_EnablingPasses)->Unit(benchmark::kMillisecond);

void BM_BuildDisplayMenu(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) Bench().BuildDisplayMenu();
  if (!Bench().Ok()) state.SkipWithError("no menu after the build");
}
BENCHMARK(BM_BuildDisplayMenu)->Unit(benchmark::kMillisecond);

}  // namespace
