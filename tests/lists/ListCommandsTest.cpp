// The list commands against the real objects: the application with its list controls (substitutes that
// record every call), the program's frame with the built-in layout and its command routing, a logged-in
// user on the simulated base system's alarms. Every command id reaches its control member; the guard, the
// missing window, the display options' Yes, No and Toggle, the update mode, selective blocking and
// acknowledging.

#include "lists/ConnectedFrameFixture.h"

#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"

namespace {

class ListCommandsTest : public listtest::LoggedInFrameTest {
 protected:
  // A tool of the bar's own collection (added when the layout lacks it).
  CBarTool* Tool(LONG id) {
    if (CBarTool* tool = Bar()->Tools()->FindById(id)) return tool;
    CBarTool* tool = CBarTool::Create(id, CString::Formatted(u"tool%ld", static_cast<long>(id)));
    Bar()->Tools()->Append(tool);
    tool->Release();
    return tool;
  }
  static void Check(CBarTool* tool, bool on) { tool->Set(barctl::kToolChecked, COleVariant(on)); }
  const CListControl::RecordedCall* LastCall(CListControl* control, DISPID id) {
    const auto& calls = control->Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->id == id) return &*it;
    }
    return nullptr;
  }
};

enum Kind { Plain, Filters, Reset };

// Every command id of a plain call: the view slot of its control, the member it calls, and what follows.
TEST_F(ListCommandsTest, EveryCommandIdReachesItsControlMember) {
  struct Row {
    UINT id;
    int slot;
    DISPID dispid;
    Kind kind;
  } rows[] = {
      {62242, 1, 28, Plain}, {62243, 1, 28, Plain}, {62246, 1, 28, Plain}, {62247, 1, 28, Plain},
      {32850, 1, 6, Plain}, {62201, 1, 6, Plain}, {32867, 1, 6, Plain}, {62207, 1, 6, Plain}, {32851, 1, 7, Plain},
      {62202, 1, 7, Plain}, {32868, 1, 7, Plain}, {62208, 1, 7, Plain}, {32848, 1, 3, Plain}, {62204, 1, 3, Plain},
      {32862, 1, 3, Plain}, {62210, 1, 3, Plain}, {32847, 1, 2, Plain}, {32861, 1, 2, Plain}, {33016, 1, 18, Plain},
      {33019, 1, 18, Plain}, {35700, 1, 25, Plain}, {35703, 1, 25, Plain}, {32845, 1, 1, Filters},
      {62200, 1, 1, Filters}, {32859, 1, 1, Filters}, {62205, 1, 1, Filters}, {32712, 1, 21, Plain},
      {32713, 1, 21, Plain}, {33007, 1, 22, Plain}, {33008, 1, 22, Plain}, {32856, 1, 9, Plain},
      {32872, 1, 9, Plain}, {61774, 1, 31, Plain}, {61777, 1, 31, Plain}, {64021, 1, 39, Plain},
      {64024, 1, 39, Plain}, {33004, 1, 19, Plain}, {33005, 1, 19, Plain}, {32968, 1, 36, Reset},
      {62203, 1, 36, Reset}, {32971, 1, 36, Reset}, {62209, 1, 36, Reset}, {32869, 1, 8, Plain},
      {62206, 1, 8, Plain}, {32820, 2, 1, Plain}, {32821, 2, 2, Plain}, {32819, 2, 3, Filters},
      {62215, 2, 3, Filters}, {32822, 2, 4, Plain}, {33006, 2, 6, Plain}, {32827, 2, 7, Plain}, {62220, 2, 7, Plain},
      {32841, 2, 8, Plain}, {32830, 2, 10, Plain}, {62217, 2, 10, Plain}, {32829, 2, 11, Plain},
      {62218, 2, 11, Plain}, {32831, 2, 12, Plain}, {62219, 2, 12, Plain}, {32714, 2, 20, Plain},
      {33009, 2, 21, Plain}, {35580, 2, 26, Plain}, {61780, 2, 29, Plain}, {32965, 2, 34, Reset},
      {62216, 2, 34, Reset}, {64027, 2, 37, Plain}, {32878, 3, 1, Plain}, {32879, 3, 3, Plain}, {32880, 3, 4, Plain},
      {62212, 3, 4, Plain}, {32885, 3, 7, Plain}, {62213, 3, 7, Plain}, {32886, 3, 8, Plain}, {62214, 3, 8, Plain},
      {32893, 3, 9, Plain}, {32715, 3, 14, Plain}, {30981, 3, 15, Plain}, {35706, 3, 17, Plain},
      {61783, 3, 18, Plain}, {62300, 3, 21, Plain}, {7513, 3, 22, Filters}, {7514, 3, 22, Filters},
      {64030, 3, 30, Plain}, {7573, 6, 1, Plain}, {7548, 6, 3, Plain}, {7549, 6, 3, Plain}, {7552, 6, 4, Plain},
      {7553, 6, 4, Plain}, {7556, 6, 5, Plain}, {7557, 6, 5, Plain}, {7579, 6, 12, Plain}, {7576, 6, 16, Plain},
      {7528, 6, 17, Filters}, {7529, 6, 17, Filters}, {7566, 6, 24, Plain}, {7569, 6, 26, Plain},
      {7570, 6, 26, Plain},

  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    CListControl* control = Control(r.slot);
    ASSERT_NE(control, nullptr);
    const int before = control->CallCount(r.dispid);
    Command(r.id);
    EXPECT_EQ(control->CallCount(r.dispid), before + 1);
    const CListControl::RecordedCall* call = LastCall(control, r.dispid);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->flags, DISPATCH_METHOD);
    if (r.kind == Reset) {
      ASSERT_EQ(call->args.size(), 1u);
      EXPECT_EQ(call->args[0].vt, VT_BOOL);
      EXPECT_TRUE(call->args[0].boolVal);
    } else {
      EXPECT_TRUE(call->args.empty());
    }
  }
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

// Without a login the guard refuses with one box and no control hears of the command; the update-mode
// toggle has no guard.
TEST_F(ListCommandsTest, ARefusedGuardShowsOneBoxAndMakesNoCall) {
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  platform::ui::ClearShownMessageBoxes();
  CListControl* alarms = Control(1);
  const int acknowledged = alarms->CallCount(6);
  Command(32850);
  EXPECT_EQ(alarms->CallCount(6), acknowledged);
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  platform::ui::ClearShownMessageBoxes();
  const int modes = alarms->CallCount(16);
  Command(32767);  // Stop Updating
  EXPECT_EQ(alarms->CallCount(16), modes + 1);
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

TEST_F(ListCommandsTest, DisplayOptionsYesNoAndToggle) {
  CListControl* alarms = Control(1);
  CBarTool* yes = Tool(32701);
  CBarTool* no = Tool(32702);
  Check(yes, false);
  Check(no, true);
  frame->m_ALT1ShowHeaders.value = FALSE;
  Command(32701);
  EXPECT_TRUE(yes->Checked());
  EXPECT_FALSE(no->Checked());
  EXPECT_TRUE(frame->m_ALT1ShowHeaders.value);
  EXPECT_TRUE(alarms->GetState().headersShown);
  const int calls = alarms->CallCount(11);
  Command(32701);
  EXPECT_EQ(alarms->CallCount(11), calls) << "Yes while Yes is checked does nothing";
  Command(32702);
  EXPECT_FALSE(alarms->GetState().headersShown);
  EXPECT_FALSE(frame->m_ALT1ShowHeaders.value);
  EXPECT_TRUE(no->Checked());

  // The event list's information fields are a property of the control; the toggle flips it.
  CListControl* events = Control(2);
  CBarTool* toggle = Tool(32838);
  Check(toggle, true);
  Command(32838);
  EXPECT_FALSE(toggle->Checked());
  EXPECT_FALSE(events->GetState().infoFieldsShown);
  EXPECT_EQ(LastCall(events, 18)->flags, DISPATCH_PROPERTYPUT);
  // A toggle that opens a sub-band leaves the option to the items there.
  toggle->Set(barctl::kToolSubBand, COleVariant(CString(u"miELShowInfoFieldsBand")));
  const int puts = events->CallCount(18);
  Command(32838);
  EXPECT_EQ(events->CallCount(18), puts);
  EXPECT_FALSE(toggle->Checked());
}

// With the control's window gone the check marks still move, but neither the remembered value nor the
// control changes.
TEST_F(ListCommandsTest, AMissingWindowMovesOnlyTheCheckMarks) {
  CBarTool* yes = Tool(32710);
  CBarTool* no = Tool(32711);
  CBarTool* toggle = Tool(7563);
  Check(yes, false);
  Check(no, true);
  Check(toggle, false);
  frame->m_BLShowHeaders.value = FALSE;
  frame->m_UALShowHeaders.value = FALSE;
  CListControl* blockings = Control(3);
  CListControl* ual = Control(6);
  const int blockingCalls = blockings->CallCount(10);
  const int ualCalls = ual->CallCount(6);
  app->m_blockingListCtl.DestroyWindow();
  app->m_ualListCtl.DestroyWindow();
  Command(32710);
  Command(7563);
  EXPECT_TRUE(yes->Checked());
  EXPECT_FALSE(no->Checked());
  EXPECT_TRUE(toggle->Checked());
  EXPECT_FALSE(frame->m_BLShowHeaders.value);
  EXPECT_FALSE(frame->m_UALShowHeaders.value);
  EXPECT_EQ(blockings->CallCount(10), blockingCalls);
  EXPECT_EQ(ual->CallCount(6), ualCalls);
}

// The list counts as updating when the updating item is checked or its "TMS:" says so; the tools follow
// only the control's report of the new mode.
TEST_F(ListCommandsTest, TheUpdateModeToggleAndTheToolsFollowingTheControl) {
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  CListControl* alarms = Control(1);
  CBarTool* updating = Bar()->Tools()->FindById(32846);
  CBarTool* frozen = Bar()->Tools()->FindById(32767);
  ASSERT_NE(updating, nullptr);
  ASSERT_NE(frozen, nullptr);
  frame->SetSelectedToolMode(updating, TRUE);
  Check(updating, false);
  Command(33000);  // Change Presentation
  ASSERT_NE(LastCall(alarms, 16), nullptr);
  EXPECT_FALSE(LastCall(alarms, 16)->args[0].boolVal) << "updating by its mode entry: it freezes";
  EXPECT_TRUE(alarms->GetState().presentationMode);
  // The control told the frame: the frozen item is the mode in force now.
  EXPECT_TRUE(frame->GetSelectedToolMode(frozen));
  EXPECT_FALSE(frame->GetSelectedToolMode(updating));
  EXPECT_FALSE(CActBarTool(frame->GetToolById(32767, frame->GetActBarPtr())).GetEnabled());
  EXPECT_TRUE(CActBarTool(frame->GetToolById(32846, frame->GetActBarPtr())).GetEnabled());
  Command(32846);  // Keep Updating
  EXPECT_TRUE(LastCall(alarms, 16)->args[0].boolVal);
  EXPECT_TRUE(frame->GetSelectedToolMode(updating));
  // The guarded routine refuses without a login.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_FALSE(frame->OnAlarmlisttemplate1FrozenmodeHelper(TRUE));
  EXPECT_TRUE(frame->OnAlarmlisttemplate1FrozenmodeHelper(FALSE));
}

TEST_F(ListCommandsTest, SelectiveBlockingFollowsTheMenuItem) {
  CListControl* blockings = Control(3);
  CBarTool* item = Tool(32877);
  CBarTool* button = Tool(62211);
  Check(item, false);
  Command(62211);
  EXPECT_EQ(blockings->GetState().selectiveBlocking, 1);
  EXPECT_TRUE(item->Checked());
  EXPECT_TRUE(button->Checked());
  frame->OnBlockinglistSetSelectiveblocking();
  EXPECT_EQ(LastCall(blockings, 23)->args[0].lVal, 1);
  EXPECT_TRUE(blockings->GetState().active);
  // Without the menu item nothing changes, even with the button there.
  Bar()->Tools()->Remove(item);
  const int calls = blockings->CallCount(23);
  Command(62211);
  EXPECT_EQ(blockings->CallCount(23), calls);
}

// Acknowledging acts on the base system's alarms: the blinking alarm turns steady and the frame hears the
// new counts.
TEST_F(ListCommandsTest, AcknowledgeAllReachesTheBaseSystemAndTheCounts) {
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  CListControl* alarms = Control(1);
  ASSERT_NE(alarms->Parent(), nullptr);
  Command(32850);
  const auto rows = GetListDataSource()->Rows(ListKind::Alarms, QString());
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) EXPECT_NE(row[4], QString("BLINKING"));
  CActBarTool unacknowledged(frame->GetToolById(61007, frame->GetActBarPtr()));
  EXPECT_EQ(unacknowledged.GetCaptionProperty(), CString(u"Unack. Alarms: 0"));
}

// A control error is caught at the call: no box, and the handler's further steps (the filter report, which
// reads the shown list's display arguments) still run.
TEST_F(ListCommandsTest, AControlErrorIsCaughtAtTheCall) {
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  CListControl* alarms = Control(1);
  alarms->FailMember(1, CString(QString(400, QChar('x'))));
  const int reads = alarms->CallCount(26);
  Command(32845);  // Filters...
  EXPECT_GT(alarms->CallCount(26), reads) << "the filter report ran";
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());
}

}  // namespace
