// The command bar with the built-in default layout (58 bands, 401 tools) in the main bar of an offscreen
// frame: writing the default layout file from the built-in layout, loading it into the main bar, saving
// it, a tool lookup by id and a walk of every band tool for an id that is absent.
// Goals: load under 40 ms, save under 20 ms, GetToolById under 20 us, the absent-id walk under 1 ms.

#include "commandbar/ActBarHelper.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/BarControlFactory.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";
constexpr const char16_t* kUserLayout = u"C:\\kn\\apl\\APL1\\par\\USER1\\SDIActiveBar.tb2";

// A frame with its main bar holding the default layout, on a drive C: of its own.
class BarBench {
 public:
  BarBench() {
    platform::SetMachineFolder(m_machine.path());
    const QString c = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', c);
    QDir().mkpath(c + "/kn/sa_pax/defaults/misc");
    QDir().mkpath(c + "/kn/apl/APL1/par/USER1");
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    RegisterBarControlFactories();
    RECT rect{0, 0, 1280, 800};
    m_ok = m_frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
           m_helper.CreateActBarControl(&m_frame, nullptr, TRUE);
    m_helper.m_pActiveBar = m_helper.GetActBarPtr();
    m_helper.m_sDefaultLayoutFile = kDefaultLayout;
    m_helper.m_sLayoutFile = kUserLayout;
    m_ok = m_ok && m_helper.SaveDefaultLayoutFromResource(CString()) &&
           m_helper.LoadLayoutFile(kDefaultLayout, FALSE);
  }
  ~BarBench() {
    m_helper.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }
  CActBarHelper& Helper() { return m_helper; }

 private:
  QTemporaryDir m_machine;
  CFrameWnd m_frame;
  CActBarHelper m_helper;
  bool m_ok = false;
};

BarBench& Bench() {
  static auto* bench = new BarBench();
  return *bench;
}

void BM_WriteDefaultLayoutFromResource(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    if (!Bench().Helper().SaveDefaultLayoutFromResource(CString())) state.SkipWithError("not written");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_WriteDefaultLayoutFromResource)->Unit(benchmark::kMillisecond);

void BM_LoadLayoutIntoMainBar(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    if (!Bench().Helper().LoadLayoutFile(kDefaultLayout, FALSE)) state.SkipWithError("not loaded");
    // The bar's window drops the widgets of the previous layout once the event loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
BENCHMARK(BM_LoadLayoutIntoMainBar)->Unit(benchmark::kMillisecond);

void BM_SaveLayout(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    if (!Bench().Helper().SaveLocalizedVersion(TRUE, TRUE)) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_SaveLayout)->Unit(benchmark::kMillisecond);

void BM_GetToolById(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    // The last tool of the bar's collection.
    COleDispatchDriver tool(Bench().Helper().GetToolById(7579));
    if (tool.IsEmpty()) state.SkipWithError("not found");
  }
}
BENCHMARK(BM_GetToolById)->Unit(benchmark::kMicrosecond);

void BM_FindBandToolByIdAbsent(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    COleDispatchDriver tool(Bench().Helper().FindBandToolById(99999, -1));
    if (!tool.IsEmpty()) state.SkipWithError("found an absent id");
  }
}
BENCHMARK(BM_FindBandToolByIdAbsent)->Unit(benchmark::kMicrosecond);

}  // namespace
