// The bar customization against the real objects: the application, the program's frame with the built-in
// layout and its event sink, and the login handler: the logout ends a customization and gives the bar window
// its procedure back.

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "platform/ui/WindowSubclass.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"


namespace {

using frametest::StartupTest;

class BarCustomizationAppTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    StartAndLogIn();
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  LONG_PTR BarProc() { return GetWindowLongPtr(frame->GetActBarPtr()->GetSafeHwnd(), GWLP_WNDPROC); }
};

// The user customizes the bar (begun as the frame admits it; the rights themselves are the frame tests'),
// then logs out: the logout's dialog closing ends the customization through the bar, the bar's end event
// reaches the frame, and the bar window runs its own procedure again.
TEST_F(BarCustomizationAppTest, TheLogoutEndsACustomization) {
  frame->UnadviseBarEvents();
  Bar()->Customization().Begin(true);
  ASSERT_TRUE(frame->AdviseBarEvents());
  frame->m_bBarCustomizing = 1;
  frame->m_settingCustInfo.bCustomizing = 1;
  frame->SubclassBarWindow();
  CBarCustomization& customization = Bar()->Customization();
  ASSERT_TRUE(customization.IsCustomizing());
  ASSERT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&CMainFrame::EditSubclassProc));

  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_FALSE(customization.IsCustomizing());
  EXPECT_EQ(customization.Dialog(), nullptr);
  EXPECT_FALSE(frame->IsBarInCustomizeMode());
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
}

}  // namespace
