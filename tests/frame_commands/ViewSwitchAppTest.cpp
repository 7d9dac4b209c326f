// The view switches against the real objects: the application with its list controls (substitutes that
// record every call), the program's frame with the built-in layout and its event sink, a logged-in user.
// A click on the alarm list's toolbar tool shows the alarm list; the list calls of the switch sequences;
// leaving the process display stops its updating and the way back starts it again.

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"
#include "platform/ipc/Ipc.h"
#include "view/CorvaneView.h"

#include <QDir>
#include <QWidget>

namespace {

using frametest::StartupTest;
using ::testing::Contains;

class ViewSwitchAppTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    app->m_uCorvaneLogoutMsg = RegisterWindowMessage(u"CorvaneLogout");
    Login();
    ASSERT_TRUE(frame->AdviseBarEvents());
    frame->ClearStandInCalls();
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // The first instance of the tool in a band (what the user clicks).
  CBarTool* BandTool(LONG id) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  CListControl* Control(int slot) { return dynamic_cast<CListControl*>(app->GetViewControl(slot)); }
  // The calls of the control since `from`, as dispatch ids (SetActive with its value: "38+" / "38-"),
  // without the display-change report's reading of the display arguments.
  static std::vector<CString> CallsFrom(CListControl* control, size_t from, DISPID setActive = 38,
                                        DISPID displayArguments = 26) {
    std::vector<CString> ids;
    const auto& calls = control->Calls();
    for (size_t i = from; i < calls.size(); ++i) {
      if (calls[i].id == displayArguments) continue;
      CString text = CString::Formatted(u"%d", static_cast<int>(calls[i].id));
      if (calls[i].id == setActive && !calls[i].args.empty()) text += calls[i].args[0].boolVal ? u"+" : u"-";
      ids.push_back(text);
    }
    return ids;
  }
};

TEST_F(ViewSwitchAppTest, AClickOnTheAlarmListToolShowsTheAlarmList) {
  CBarTool* tool = BandTool(32902);
  ASSERT_NE(tool, nullptr);
  CListControl* alarms = Control(1);
  ASSERT_NE(alarms, nullptr);
  const size_t before = alarms->Calls().size();
  view.m_displayWatchdog.SetLastUpdate(45000.5);
  Bar()->OnToolClicked(tool);
  EXPECT_EQ(app->m_currentView, 1);
  EXPECT_EQ(app->m_alarmListTemplate, 1000);
  EXPECT_TRUE(alarms->GetState().active);
  // Inactive while switched, the parent handed over (17, first switch after the login), template 1 selected
  // (2), active again for the set-up, which shows the information fields (12) and headers (11), filter reset
  // (36), activated (32), active after the command.
  EXPECT_EQ(CallsFrom(alarms, before),
            std::vector<CString>({u"38-", u"17", u"10", u"38+", u"12", u"11", u"36", u"32", u"38+"}));
  platform::ui::PumpMessages();
  EXPECT_THAT(frame->ReceivedNames(), Contains(CString(u"CorvaneLogout"))) << "leaving the process display";
  EXPECT_FALSE(app->m_dvPlayer.GetAutoUpdate()) << "the display stops updating";
  EXPECT_EQ(app->m_dvPlayer.GetUpdatePeriod(), 0);
  EXPECT_EQ(app->m_dvPlayer.GetBlinkCheckPeriod(), 0);
  EXPECT_EQ(view.m_displayWatchdog.GetLastUpdate(), 0.0) << "the watchdog stays quiet";
  QWidget* window = frame->GetWidget();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-alarmlist.png")));
  // The second showing tells the control before the template is selected (33 before 10).
  const size_t second = alarms->Calls().size();
  frame->OnRalarmlistAlarmlisttemplate2();
  EXPECT_EQ(app->m_alarmListTemplate, 1001);
  EXPECT_EQ(CallsFrom(alarms, second),
            std::vector<CString>({u"38-", u"33", u"10", u"38+", u"12", u"11", u"36", u"32", u"38+"}));
  // The way back to the process display starts its updating again.
  frame->SwitchToNavigationPage(u"tbNavProcessDisplay");
  EXPECT_EQ(app->m_currentView, 0);
  EXPECT_TRUE(app->m_dvPlayer.GetAutoUpdate());
  EXPECT_NE(app->m_dvPlayer.GetUpdatePeriod(), 0) << "the configured period again";
}

// The event list is told it was opened again only from its second showing on; a refused switch stops the
// routine after the menu state, and the command's bracket still sets the list active again.
TEST_F(ViewSwitchAppTest, EventListSwitchesAndARefusedSwitch) {
  CListControl* events = Control(2);
  ASSERT_NE(events, nullptr);
  size_t mark = events->Calls().size();
  frame->OnReportsEventlist();
  EXPECT_EQ(app->m_currentView, 2);
  EXPECT_EQ(CallsFrom(events, mark, 36, 27),
            std::vector<CString>({u"36-", u"13", u"36+", u"18", u"9", u"34", u"30", u"36+"}));
  mark = events->Calls().size();
  frame->OnReportsEventlist();
  EXPECT_EQ(CallsFrom(events, mark, 36, 27),
            std::vector<CString>({u"36-", u"31", u"36+", u"18", u"9", u"34", u"30", u"36+"}));
  // A custom display beyond the view slots is refused: only the menu state is set.
  frame->ClearStandInCalls();
  frame->OnCustomDisplayImpl(42, {1, 1, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(app->m_currentView, 2);
  EXPECT_THAT(frame->StandInCalls(), testing::Not(Contains(CString(u"InitCustomDisplaySpecificIssues"))));
}

// The blocking list's command leaves the list active only when the selective-blocking step can run: with a
// user logged in, not after the logout. The logout makes the list controls anew, so the list after it is
// the new control.
TEST_F(ViewSwitchAppTest, TheBlockingListStaysInactiveWhenSelectiveBlockingCannotRun) {
  ASSERT_NE(Control(3), nullptr);
  frame->OnReportsBlockinglist();
  EXPECT_EQ(app->m_currentView, 3);
  EXPECT_TRUE(Control(3)->GetState().active);
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  ASSERT_FALSE(app->IsUserLoggedIn());
  CListControl* blockings = Control(3);
  ASSERT_NE(blockings, nullptr);
  const size_t mark = blockings->Calls().size();
  frame->OnReportsBlockinglist();
  EXPECT_FALSE(blockings->GetState().active);
  const std::vector<CString> calls = CallsFrom(blockings, mark, 31);
  EXPECT_THAT(calls, Contains(CString(u"31-")));
  EXPECT_THAT(calls, testing::Not(Contains(CString(u"31+"))));
}

}  // namespace
