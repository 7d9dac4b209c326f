#pragma once
// The program's frame after its creation steps, connected to the simulated base system's objects, for the
// list views' tests; LogIn logs the operator in and forgets what the login left behind (stand-in calls,
// message boxes).

#include "frame/StartupFixture.h"

#include "substitutes/basesystem/SubstituteWiring.h"

namespace listtest {

class ConnectedFrameTest : public frametest::StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    basesys::ConnectSubstitutes();
  }
  void TearDown() override {
    basesys::DisconnectSubstitutes();
    StartupTest::TearDown();
  }
  void LogIn() {
    Login();
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
};

}  // namespace listtest
