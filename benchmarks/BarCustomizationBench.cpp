// The bar customization on the demo installation with the engineer logged in (he has the customize rights):
// - the end of a customization that changed the bar: new toolbars named, the layout saved and loaded again,
//   the view re-initialised (goal under 300 ms);
// - a file dropped on a toolbar of the user's own that becomes a new tool (goal under 50 ms);
// - a name typed into the customization popup's entry: from the Enter that ends the typing to the frame's
//   handler having renamed the tool (goal under 30 ms).

#include "BenchDemoFrame.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "platform/ui/Input.h"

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
  QToolButton* button = ToolButton(bar, QStringLiteral("tbMSave"));
  if (!button) return state.SkipWithError("the main toolbar is not shown");
  CBarTool* tool = bar->Bands()->FindByName(u"tbMain")->Tools()->FindByName(u"tbMSave");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTest::mouseClick(button, Qt::RightButton, Qt::NoModifier, button->rect().center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* entry = menu ? menu->findChild<QLineEdit*>(QStringLiteral("popEditToolChangeName")) : nullptr;
    if (!entry) return state.SkipWithError("the popup has no name entry");
    const QString name = QStringLiteral("Save %1").arg(++round);
    QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(entry, name);
    state.ResumeTiming();
    QTest::keyClick(entry, Qt::Key_Return);
    state.PauseTiming();
    if (tool->Caption() != CString(name)) return state.SkipWithError("the typed name did not reach the frame");
    state.ResumeTiming();
  }
  frame.UnadviseBarEvents();
}
BENCHMARK(BM_TypedNameToTheFramesHandler)->Unit(benchmark::kMillisecond);

}  // namespace
