#pragma once
// The program's real frame (frametest::StartupTest) for the tests of the bar's commands and look: ENGINEER may
// customize menus and toolbars (OPERATOR may not), the bar as the frame holds it, and the frame stops hearing the
// bar's events before it goes.

#include "frame/StartupFixture.h"

#include "substitutes/bar/ActiveBarControl.h"

namespace frametest {

class EngineerFrameTest : public StartupTest {
 protected:
  void ExtendInstallation() override {
    AddUserLevels("GENERAL:2, TOOLS:2", "SKY_MENU_CUSTOMIZE:1, SKY_TOOLBAR_CUSTOMIZE:1");
  }
  void TearDown() override {
    frame->UnadviseBarEvents();
    StartupTest::TearDown();
  }
  // Logs ENGINEER in to DEMO through the login handler.
  void LoginEngineer() {
    int connected = -1;
    ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"ENGINEER", u"Eng-pass2", u"", &connected, FALSE, FALSE, TRUE,
                                           CLoginHandler::kUserLogin));
    platform::ui::ClearShownMessageBoxes();
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
};

}  // namespace frametest
