// The menus the frame fills while a band opens, in the main bar of a shown offscreen main frame on the
// built-in default layout, with a logged-in user who has every right:
// - opening the navigate menu whose event list has 200 preconfigurations (150 of the application, 50 of
//   the user): the band-open handler rebuilds that popup;
// - building a directory-tree menu from 500 files in 50 folders (the walk starts no folder once the
//   counter passed 36100, so the first folders are listed and the others become empty sub-menus), and from
//   500 files in one folder (499 are listed: no number above 36999);
// - opening the customization popup "popEditTool" for a toolbar button: the bar makes the popup, the frame
//   fills it, the bar shows it, and it closes.
// Goals: the preconfiguration menu under 30 ms, the directory-tree menu under 50 ms, the popup under 20 ms.

#include "services/AppServices.h"
#include "foundation/IniFileHandle.h"
#include "frame/MainFrame.h"
#include "support/StandInLog.h"
#include "platform/com/EventSink.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/bar/BarCustomization.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

// A logged-in user with every level.
class Services : public CAppServices {
 public:
  BOOL IsUserLoggedIn() const override { return TRUE; }
  int CheckAuthorizationLevelAccess(const CString&, int, BOOL& granted) override {
    granted = TRUE;
    return 5;
  }
};

class BandMenusBench {
 public:
  BandMenusBench() {
    platform::SetMachineFolder(m_machine.path());
    m_drive = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', m_drive);
    QDir().mkpath(m_drive + "/kn/sa_pax/defaults/misc");
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    SetAppServices(&m_services);
    m_services.m_viewKind = 0;
    RegisterBarControlFactories();
    RECT rect{0, 0, 1280, 800};
    m_ok = m_frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
           m_frame.CreateActBarControl(&m_frame, nullptr, TRUE);
    m_app.m_pMainWnd = &m_frame;
    m_frame.m_pActiveBar = m_frame.GetActBarPtr();
    m_frame.m_toolInitializations.m_pActiveBar = m_frame.GetActBarPtr();
    m_frame.m_sDefaultLayoutFile = kDefaultLayout;
    m_frame.ShowWindow(SW_SHOW);
    m_ok = m_ok && m_frame.LoadDefaultLayout();
    if (!m_ok) return;
    m_frame.GetActbarUtils().GetAllMainMenuBarNamesToVector();
    m_frame.GetFSMenu().SetBarWindow(m_frame.GetActBarPtr(), &m_ini);
    for (int i = 0; i < 150; ++i) m_frame.m_standInPreconfs[u"EVENT"].app.push_back(CString::Formatted(u"Events %d", i));
    for (int i = 0; i < 50; ++i) m_frame.m_standInPreconfs[u"EVENT"].user.push_back(CString::Formatted(u"Mine %d", i));
    MakeFolders();
    // The frame's event-sink map for the events measured here, and the customize-tool click.
    m_sink->On(barctl::kEventBandOpen, [this](CDispArgs& a) { m_frame.OnActiveBarBandOpen(a.Dispatch(0), nullptr); });
    m_sink->On(barctl::kEventBandClose, [this](CDispArgs& a) { m_frame.OnActiveBarBandClose(a.Dispatch(0)); });
    m_sink->On(barctl::kEventCustomizeToolClick, [this](CDispArgs& a) {
      LONG index = -1001;
      m_frame.GetToolRunningIndex(a.Dispatch(0), index, m_frame.GetActBarPtr());
      m_frame.m_settingCustInfo.iCustToolId = static_cast<int>(index);
      m_frame.IsBarToolIdInCustomRange(-1);
    });
    m_ok = m_sink->Advise(static_cast<IDispatch*>(Bar()), IID_IDispatch) != FALSE;
  }
  ~BandMenusBench() {
    m_sink->Unadvise();
    m_sink->Release();
    m_frame.GetFSMenu().Destroy(true);
    m_app.m_pMainWnd = nullptr;
    m_frame.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    SetAppServices(nullptr);
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }
  CMainFrame& Frame() { return m_frame; }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(m_frame.GetActBarPtr()->GetControlDispatch()); }
  CBarBand* Band(const char16_t* name) { return Bar()->Bands()->FindByName(name); }

  void OpenNavigateMenu() {
    Bar()->OnBandOpened(Band(u"miNavigate"));
    Bar()->OnBandClosed(Band(u"miNavigate"));
    Drop();
  }
  // Items in the root band after building the menu from the folder.
  int BuildDirectoryTreeMenu(const CString& folder) {
    CFSMenu& menu = m_frame.GetFSMenu();
    menu.Clear(true);
    menu.InsertMenuItemsFromDirectory(folder, 5);
    Drop();
    CBarBand* root = Band(u"36000BAND");
    return root ? root->Tools()->Count() : 0;
  }
  bool OpenEditToolPopup() {
    CBarCustomization& customization = Bar()->Customization();
    customization.Begin();
    CBarBand* popup = customization.OpenEditToolPopup(Band(u"tbMain")->Tools()->FindByName(u"tbMPrint"), QPoint(20, 20));
    if (QMenu* menu = Bar()->Widget()->ShownPopup()) menu->close();
    Drop();
    return popup != nullptr;
  }

 private:
  void MakeFolders() {
    for (int f = 0; f < 50; ++f) {
      const QString folder = m_drive + QString("/tree/Folder %1").arg(f);
      QDir().mkpath(folder);
      for (int i = 0; i < 10; ++i) QFile(folder + QString("/Tool %1.bat").arg(i)).open(QIODevice::WriteOnly);
    }
    QDir().mkpath(m_drive + "/flat");
    for (int i = 0; i < 500; ++i) QFile(m_drive + QString("/flat/Tool %1.bat").arg(i)).open(QIODevice::WriteOnly);
  }
  // Widgets of the previous rendering and closed menus go at once.
  static void Drop() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QTemporaryDir m_machine;
  QString m_drive;
  Services m_services;
  CWinApp m_app;
  testenv::StandInLog<CMainFrame> m_frame;
  CIniFileHandle m_ini;
  CEventSink* m_sink = CEventSink::Create();
  bool m_ok = false;
};

BandMenusBench& Bench() {
  static auto* bench = new BandMenusBench();
  return *bench;
}

void BM_OpenPreconfigurationMenuOf200(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) Bench().OpenNavigateMenu();
  state.counters["entries"] = Bench().Band(u"miREventList")->Tools()->Count();
}
BENCHMARK(BM_OpenPreconfigurationMenuOf200)->Unit(benchmark::kMillisecond);

void BM_BuildDirectoryTreeMenu500FilesIn50Folders(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  int items = 0;
  for (auto _ : state) items = Bench().BuildDirectoryTreeMenu(u"C:\\tree");
  state.counters["rootItems"] = items;
}
BENCHMARK(BM_BuildDirectoryTreeMenu500FilesIn50Folders)->Unit(benchmark::kMillisecond);

void BM_BuildDirectoryTreeMenu500FilesInOneFolder(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  int items = 0;
  for (auto _ : state) items = Bench().BuildDirectoryTreeMenu(u"C:\\flat");
  state.counters["rootItems"] = items;
}
BENCHMARK(BM_BuildDirectoryTreeMenu500FilesInOneFolder)->Unit(benchmark::kMillisecond);

void BM_OpenCustomizationPopup(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    if (!Bench().OpenEditToolPopup()) return state.SkipWithError("popup not shown");
  }
}
BENCHMARK(BM_OpenCustomizationPopup)->Unit(benchmark::kMillisecond);

}  // namespace
