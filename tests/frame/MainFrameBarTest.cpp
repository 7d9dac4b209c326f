// The main frame with its bar: the mouse's back and forward buttons reach the Back and Forward commands only
// while their tools are enabled, and the bar's events reach the frame's event-sink map.

#include "FrameFixture.h"

#include "controls/ActBarTool.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarWidget.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QRect>

using testing::ElementsAre;

namespace {

class MainFrameBarTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterBarControlFactories();
    ASSERT_TRUE(frame->m_actBar.Create(u"", COleControlWnd::kStyleVisible, QRect(), frame->ClientArea(),
                                       CActBarHelper::kMainBarId));
    frame->m_pActiveBar = &frame->m_actBar;  // as the frame's creation points its finders at the main bar
    QDir().mkpath(root + "/drive_c/kn/sa_pax/defaults/misc");
    frame->m_sDefaultLayoutFile = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";
    ASSERT_TRUE(frame->LoadDefaultLayout());
  }
  void TearDown() override {
    if (frame && frame->m_actBar.GetSafeHwnd()) frame->m_actBar.DestroyWindow();
    FrameTest::TearDown();
  }
  CActiveBarControl& Bar() { return *dynamic_cast<CActiveBarControl*>(frame->m_actBar.GetControlDispatch()); }
  // The command the frame posted to itself, 0 when none.
  UINT PostedCommand() {
    MSG msg;
    return ::PeekMessage(&msg, Frame(), WM_COMMAND, WM_COMMAND, PM_REMOVE) ? static_cast<UINT>(msg.wParam) : 0;
  }
  void AppCommand(int command) {
    ::SendMessage(Frame(), WM_APPCOMMAND, reinterpret_cast<WPARAM>(Frame()), MAKELPARAM(0, command | FAPPCOMMAND_MOUSE));
  }
  void EnableTool(LONG id, BOOL enabled) {
    CActBarTool tool(frame->GetToolById(id));
    tool.SetEnabled(enabled);
  }
};

TEST_F(MainFrameBarTest, MouseBackAndForwardButtonsPostTheirCommandsWhileTheToolsAreEnabled) {
  EnableTool(32773, TRUE);
  EnableTool(32774, TRUE);
  AppCommand(APPCOMMAND_BROWSER_BACKWARD);
  EXPECT_EQ(PostedCommand(), 32773u);
  AppCommand(APPCOMMAND_BROWSER_FORWARD);
  EXPECT_EQ(PostedCommand(), 32774u);
  AppCommand(7);
  EXPECT_EQ(PostedCommand(), 0u) << "another application command";
  EnableTool(32773, FALSE);
  AppCommand(APPCOMMAND_BROWSER_BACKWARD);
  EXPECT_EQ(PostedCommand(), 0u) << "Back is disabled";
  app->m_mouseWheelZoomEnabled = 0;
  app->m_mouseMiddlePanEnabled = 0;
  AppCommand(APPCOMMAND_BROWSER_FORWARD);
  EXPECT_EQ(PostedCommand(), 0u) << "mouse commands are off";
}

TEST_F(MainFrameBarTest, TheBarsEventsReachTheFramesEventSinkMap) {
  ASSERT_TRUE(frame->AdviseBarEvents());
  CBarTool* tool = Bar().Tools()->FindById(32773);
  ASSERT_NE(tool, nullptr);
  Bar().OnMenuItemEnter(tool);
  EXPECT_EQ(frame->m_sMenuItemEntered, tool->Name());
  frame->m_sMenuItemEntered = u"kept";
  frame->UnadviseBarEvents();
  Bar().OnMenuItemEnter(Bar().Tools()->FindById(32772));  // the pointer leaves the item for another
  EXPECT_EQ(frame->m_sMenuItemEntered, CString(u"kept")) << "no longer connected";
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
