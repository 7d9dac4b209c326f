// The list controls' parent: the list substitutes call the frame's parent object when their mode, filter,
// selection or preconfiguration changes and take their colours from it; the frame keeps the bar's list tools
// in step and hands the view information fields on.

#include "AlarmFrameFixture.h"

#include "foundation/NLSResourceLoader.h"
#include "protocol/ListIds.h"
#include "substitutes/lists/ListControl.h"

#include <gmock/gmock.h>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// Two list controls, one for alarms and one for events, are wired to the frame's parent object,
// and the tests then drive them through dispatch calls or a row selection. A call on a list goes
// on through the parent object to the frame, which enables or disables tools on the bar, so most
// results are read from the tools. Which tools follow depends on state outside the list (current
// view, layout type, the frozen switch), so the tool tests set that state before they call the
// list.
class MainFrameListParentTest : public frametest::AlarmFrameTest {
 protected:
  void SetUp() override {
    AlarmFrameTest::SetUp();
    for (ListKind kind : {ListKind::Alarms, ListKind::Events}) {
      CListControl* list = CListControl::Create(kind);
      // The driver is told not to release on destruction, so the reference from Create stays with
      // the fixture until TearDown.
      COleDispatchDriver(list, FALSE).InvokeHelper(kind == ListKind::Alarms ? 17 : 13, DISPATCH_METHOD, VT_EMPTY,
                                                    nullptr, VTS_DISPATCH, frame->GetListControlParent());
      (kind == ListKind::Alarms ? alarms : events) = list;
    }
  }
  void TearDown() override {
    // The lists were given the frame's parent object, so they go before the base class's own
    // teardown.
    alarms->Release();
    events->Release();
    AlarmFrameTest::TearDown();
  }
  void Call(CListControl* list, DISPID id, BOOL value) {
    COleDispatchDriver(list, FALSE).InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, value);
  }
  bool ToolEnabled(LONG id) { return BarTool(id)->Enabled(); }
  void SetTool(LONG id, bool enabled) { BarTool(id)->Set(barctl::kToolEnabled, COleVariant(enabled)); }

  CListControl* alarms = nullptr;
  CListControl* events = nullptr;
};

TEST_F(MainFrameListParentTest, TheListsTakeEightColoursWithTheirNamesFromTheFrame) {
  const CListControl::State& state = alarms->GetState();
  EXPECT_EQ(state.colourLowerBound, 1);
  // The values are COLORREFs with blue in the high byte: 0x0000FF is red, and the last one,
  // 0x004080, is red 0x80 with green 0x40, hence Brown.
  EXPECT_THAT(state.colourValues, ElementsAre(0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0x00C0C0, 0xFF00FF, 0xFFFFFF,
                                              0x004080));
  ASSERT_EQ(state.colourNames.size(), 8u);
  EXPECT_EQ(state.colourNames[0], CString(u"Black"));
  EXPECT_EQ(state.colourNames[7], CString(u"Brown"));
  // Either array missing: neither is touched.
  VARIANT values;
  values.vt = VT_I4;
  values.lVal = 7;
  frame->GetColorNamesAndValues(nullptr, &values);
  EXPECT_EQ(values.vt, VT_I4);
}

TEST_F(MainFrameListParentTest, AFilterResetReachesTheToolsOnlyOfTheCurrentList) {
  app->m_alarmListTemplate = 1000;
  app->m_currentView = 2;  // the event list is shown
  // Both start enabled, so a reset that gets through shows as a tool going off.
  SetTool(32968, true);
  SetTool(32965, true);
  frame->ClearStandInCalls();
  Call(alarms, 36, TRUE);
  EXPECT_TRUE(ToolEnabled(32968)) << "the alarm list is not the current view";
  Call(events, 34, TRUE);
  EXPECT_FALSE(ToolEnabled(32965));
  frame->FilterSelected(2, 1, 5);
  EXPECT_TRUE(ToolEnabled(32965)) << "filter on";
}

TEST_F(MainFrameListParentTest, ModeChangesSwitchTheListToolsUnlessTheListIsDeactivated) {
  app->m_alarmListTemplate = 1001;
  app->m_currentView = 1;
  frame->ClearStandInCalls();
  Call(alarms, 16, FALSE);  // frozen: only the updating item can be chosen
  EXPECT_TRUE(ToolEnabled(32860));
  EXPECT_FALSE(ToolEnabled(32766));
  Call(alarms, 16, TRUE);
  EXPECT_FALSE(ToolEnabled(32860));
  EXPECT_TRUE(ToolEnabled(32766));
  Call(events, 15, TRUE);
  EXPECT_TRUE(Calls().empty()) << "nothing of the routines is left to a stand-in";
  frame->ClearStandInCalls();
  frame->m_alarmListFrozenBySwitch = TRUE;
  // 32860 is off from the TRUE call above. This same FALSE call turned it on at the start, so its
  // staying off shows that the switch flag held the change back.
  Call(alarms, 16, FALSE);
  EXPECT_TRUE(Calls().empty()) << "tools stay";
  EXPECT_FALSE(ToolEnabled(32860));
}

TEST_F(MainFrameListParentTest, ASelectedAlarmIsTheNewLayoutsAcknowledgeToolsOnly) {
  app->m_alarmListTemplate = 1000;
  SetTool(62242, true);
  frame->m_newLayoutType = FALSE;
  // The row is the same both times, so only the layout type explains why 62242 stays on here and
  // goes off after the second call.
  alarms->UserSelectsRow(-1);
  EXPECT_TRUE(ToolEnabled(62242)) << "the old layout type has no such tools to follow";
  frame->m_newLayoutType = TRUE;
  alarms->UserSelectsRow(-1);
  EXPECT_FALSE(ToolEnabled(62242));
  EXPECT_FALSE(ToolEnabled(62243));
}

}  // namespace
