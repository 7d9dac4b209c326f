// The bar customization on the demo installation with the engineer logged in (he has the customize rights):
// - the end of a customization that changed the bar: new toolbars named, the layout saved and loaded again,
//   the view re-initialised (goal under 300 ms);
// - a file dropped on a toolbar of the user's own that becomes a new tool (goal under 50 ms);
// - a name typed into the customization popup's entry: from the Enter that ends the typing to the frame's
//   handler having renamed the tool (goal under 30 ms), also after 1,000 renames, with the memory flat.

#include "BenchDemoFrame.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "benchmarks/support/WorkplaceProcess.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

CActiveBarControl* Bar(CMainFrame& frame) {
  return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
}

void BM_CustomizationEndWithChanges(benchmark::State& state) {
  DemoFrame demo(u"ENGINEER", u"Engineer-2", u"ENGINEER");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  for (auto _ : state) {
    state.PauseTiming();
    frame.OnActiveBarCustomizationBeginHelper(0);
    frame.m_settingCustInfo.bSpecChanged = 1;
    state.ResumeTiming();
    frame.OnActiveBarCustomizationEnd(TRUE);
  }
}
BENCHMARK(BM_CustomizationEndWithChanges)->Unit(benchmark::kMillisecond);

void BM_FileDropMakingATool(benchmark::State& state) {
  DemoFrame demo(u"ENGINEER", u"Engineer-2", u"ENGINEER");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.ShowWindow(SW_SHOW);
  CActiveBarControl* bar = Bar(frame);
  CBarBand* band = CBarBand::Create(u"Drops_1");
  band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
  band->Set(barctl::kBandFlags, COleVariant(127L));
  band->Set(barctl::kBandVisible, COleVariant(true));
  bar->Bands()->Append(band);
  band->Release();
  frame.GetActbarUtils().SetToolbarOrMenuAsCustomCreated(band);
  CBarTool* first = CBarTool::Create(45001, u"mCustomItem_45001");
  band->Tools()->Append(first);
  first->Release();
  bar->Relayout();
  QToolBar* target = nullptr;
  for (QToolBar* toolBar : bar->Widget()->ToolBars()) {
    if (toolBar->objectName() == QStringLiteral("Drops_1")) target = toolBar;
  }
  if (!target) return state.SkipWithError("the user's toolbar is not shown");
  const QPoint at = target->mapToGlobal(QPoint(target->width() - 3, target->height() / 2));
  SetCursorPos(at.x(), at.y());
  for (auto _ : state) {
    frame.OnActiveBarFileDrop(CString(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
    state.PauseTiming();
    if (band->Tools()->Count() != 2) return state.SkipWithError("the drop made no tool");
    band->Tools()->RemoveAt(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FileDropMakingATool)->Unit(benchmark::kMillisecond);

QToolButton* ToolButton(CActiveBarControl* bar, const QString& tool) {
  for (QToolBar* toolBar : bar->Widget()->ToolBars()) {
    for (QAction* action : toolBar->actions()) {
      if (action->objectName() == tool) return qobject_cast<QToolButton*>(toolBar->widgetForAction(action));
    }
  }
  return nullptr;
}

// What the program's event loop does between two inputs: Qt's events (the closed popup deleted among them)
// and the program's posted messages.
void Settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::ui::PumpMessages();
}

double ResidentMegabytes() { return benchsupport::ResidentMegabytes(QCoreApplication::applicationPid()); }

// One rename of tbMSave as the user makes it, in three steps: Type (a right click on the tool opens the
// customization popup, a click into its name entry, the name typed), Enter, and Check (the tool carries the
// name; then the event loop runs). Type and Check return what went wrong, null when nothing did.
class Renamer {
 public:
  Renamer(CActiveBarControl* bar, CBarTool* tool) : m_bar(bar), m_tool(tool) {}
  const char* Type() {
    // Found again each time: the bar may have drawn its toolbars anew.
    QToolButton* button = ToolButton(m_bar, QStringLiteral("tbMSave"));
    if (!button) return "the main toolbar is not shown";
    QTest::mouseClick(button, Qt::RightButton, Qt::NoModifier, button->rect().center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    m_entry = menu ? menu->findChild<QLineEdit*>(QStringLiteral("popEditToolChangeName")) : nullptr;
    if (!m_entry) return "the popup has no name entry";
    m_name = QStringLiteral("Save %1").arg(++m_round);
    QTest::mouseClick(m_entry, Qt::LeftButton, Qt::NoModifier, m_entry->rect().center());
    QTest::keyClick(m_entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_entry, m_name);
    return nullptr;
  }
  void Enter() { QTest::keyClick(m_entry, Qt::Key_Return); }
  const char* Check() {
    if (m_tool->Caption() != CString(m_name)) return "the typed name did not reach the frame";
    Settle();
    return nullptr;
  }
  const char* Whole() {
    if (const char* error = Type()) return error;
    Enter();
    return Check();
  }

 private:
  CActiveBarControl* m_bar;
  CBarTool* m_tool;
  QLineEdit* m_entry = nullptr;
  QString m_name;
  int m_round = 0;
};

// The argument: renames made before the measured ones. Time and memory stay flat over a long customization
// session: the row after 1,000 renames shows the time of the first, and its resident memory (rss_MB) and the
// live widgets grow no further (rss_growth_MB, widgets_growth: from before the first rename to the end).
void BM_TypedNameToTheFramesHandler(benchmark::State& state) {
  DemoFrame demo(u"ENGINEER", u"Engineer-2", u"ENGINEER");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  frame.ShowWindow(SW_SHOW);
  frame.GetWidget()->activateWindow();
  if (!QTest::qWaitForWindowActive(frame.GetWidget())) return state.SkipWithError("the frame is not active");
  frame.AdviseBarEvents();
  CActiveBarControl* bar = Bar(frame);
  frame.OnActiveBarCustomizationBeginHelper(1);
  bar->Relayout();
  Settle();
  Renamer renamer(bar, bar->Bands()->FindByName(u"tbMain")->Tools()->FindByName(u"tbMSave"));
  const double rssBefore = ResidentMegabytes();
  const auto widgetsBefore = QApplication::allWidgets().size();
  for (int64_t i = 0; i < state.range(0); ++i) {
    if (const char* error = renamer.Whole()) return state.SkipWithError(error);
  }
  for (auto _ : state) {
    state.PauseTiming();
    const char* error = renamer.Type();
    if (error) return state.SkipWithError(error);
    state.ResumeTiming();
    renamer.Enter();
    state.PauseTiming();
    error = renamer.Check();
    if (error) return state.SkipWithError(error);
    state.ResumeTiming();
  }
  const double rss = ResidentMegabytes();
  state.counters["rss_MB"] = rss;
  state.counters["rss_growth_MB"] = rss - rssBefore;
  state.counters["widgets_growth"] = static_cast<double>(QApplication::allWidgets().size() - widgetsBefore);
  frame.UnadviseBarEvents();
}
BENCHMARK(BM_TypedNameToTheFramesHandler)->Arg(0)->Unit(benchmark::kMillisecond);
// A fixed count: the 1,000 renames before are made once (scripts/bench-smoke leaves this row out).
BENCHMARK(BM_TypedNameToTheFramesHandler)->Arg(1000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
