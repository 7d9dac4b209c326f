// The process display view's clicks against the program's real main frame: a click while nobody is logged
// in brings up the frame's login dialog, a display object's command goes to the frame's custom-command
// executor, the tool dialogs get the time-out and offsets of the settings
// pass, and an object's context menu has the frame rebuild the display's own menu afterwards.

#include "StartupFixture.h"

#include "view/CorvaneView.h"
#include "view/ObjectClickHost.h"
#include "platform/ui/MessageBox.h"

namespace {

using frametest::StartupTest;

class ObjectClickFrameTest : public StartupTest {};

TEST_F(ObjectClickFrameTest, AClickWhileLoggedOutShowsTheFramesLoginDialog) {
  CCorvaneView view;
  ASSERT_FALSE(LoginDialogShown());
  view.m_clickInProgress = 1;
  EXPECT_EQ(view.OnShowLoginForClick(0, 0), 1);
  EXPECT_TRUE(LoginDialogShown());
  EXPECT_EQ(view.m_clickInProgress, 0);
}

TEST_F(ObjectClickFrameTest, ObjectCommandsReachTheFramesExecutorAndToolDialogsItsSettings) {
  CCorvaneView view;
  frame->ClearStandInCalls();
  platform::ui::ClearShownMessageBoxes();
  view.ClickHost().ExecuteTextCmd(1, u"PROCESS_GRAPHICS@1bay1.v@20@30@4@5", ObjectCommandContext(), TRUE);
  EXPECT_TRUE(frame->StandInCalls().empty());
  // No base-system connection in this frame: the executor refuses to open the display.
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].text,
            CString(u"A connection to TORMAN base system could not be established."));
  EXPECT_FALSE(frame->m_openingFromObjectClick);

  frame->m_iControlDlgTimeOut = 250;
  frame->m_iControlDlgOffsetX = 7;
  frame->m_iControlDlgOffsetY = -3;
  CString startDisplay, startView;
  frame->DoIniStuff(FALSE, startDisplay, startView);
  int timeOut = 0, x = 0, y = 0;
  view.ClickHost().GetControlDialogValues(timeOut, x, y);
  // Whatever the pass read (or kept), the tool dialogs get the frame's settings of section CONTROL.
  EXPECT_EQ(std::vector<int>({timeOut, x, y}),
            std::vector<int>({frame->m_iControlDlgTimeOut, frame->m_iControlDlgOffsetX, frame->m_iControlDlgOffsetY}));
  EXPECT_EQ(frame->m_controlDlgTimeOut, frame->m_iControlDlgTimeOut);
}

// An object's context menu fills the menu object the display's own menu uses: the frame rebuilds its menu
// at the next chance and then no longer treats the items as an object's.
TEST_F(ObjectClickFrameTest, AfterAnObjectMenuTheFrameRebuildsTheDisplaysMenu) {
  CCorvaneView view;
  frame->m_iPicSpecificMenuChanged = 0;
  view.ClickHost().SetMenuHoldsObjectItems(TRUE);
  EXPECT_TRUE(frame->m_menuHoldsObjectItems);
  EXPECT_EQ(frame->m_iPicSpecificMenuChanged, 1);
  frame->UpdatePictureSpecificMenu(0);
  EXPECT_FALSE(frame->m_menuHoldsObjectItems);
  EXPECT_EQ(frame->m_iPicSpecificMenuChanged, 0);
}

}  // namespace
