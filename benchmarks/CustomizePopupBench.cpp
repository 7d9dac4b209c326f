// The bar's customization popup on the demo installation with the administrator logged in (every right of
// the popup): the whole popup built for a user tool with a command in the demo's main toolbar, from the
// bar's band-open event to the last entry (goal under 100 ms).

#include "BenchDemoFrame.h"

#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QMenu>

#include <benchmark/benchmark.h>

namespace {

using bench::DemoFrame;

void BM_CustomizePopupOnAUserTool(benchmark::State& state) {
  DemoFrame demo(u"ADMIN", u"Admin-5", u"ADMINISTRATOR");
  if (!demo.Ready()) return state.SkipWithError("the demo frame could not be set up");
  CMainFrame& frame = demo.Frame();
  auto* bar = dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
  CBarBand* main = bar ? bar->Bands()->FindByName(u"tbMain") : nullptr;
  if (!main) return state.SkipWithError("the demo layout has no main toolbar");
  CBarTool* tool = CBarTool::Create(45001, u"mCustomItem_45001");
  tool->Set(barctl::kToolText, COleVariant(CString(u"CMD:*PROG1_PROCESS_GRAPHICS@1bay6.v@20@30@4@5;")));
  CBarTool* placed = main->Tools()->Append(tool);
  tool->Release();
  LONG index = -1001;
  if (!frame.GetToolRunningIndex(placed, index, frame.GetActBarPtr())) return state.SkipWithError("no index");
  frame.m_settingCustInfo.iCustToolId = static_cast<int>(index);
  frame.IsBarToolIdInCustomRange(45001);
  // The bar makes its popup band when it first opens it in customization mode.
  bar->Customization().Begin();
  bar->Customization().OpenEditToolPopup(placed, QPoint(10, 10));
  if (QMenu* shown = bar->Widget()->ShownPopup()) shown->close();
  CBarBand* popup = bar->Customization().FindPopup(u"popEditTool");
  if (!popup) return state.SkipWithError("the bar made no customization popup");
  for (auto _ : state) frame.OnActiveBarBandOpen(popup, nullptr);
  if (!popup->Tools()->FindByName(u"popEditToolEditCommand")) state.SkipWithError("the popup lacks its entries");
  bar->Customization().End();
}
BENCHMARK(BM_CustomizePopupOnAUserTool)->Unit(benchmark::kMillisecond);

}  // namespace
