#pragma once
// The program's frame after its creation steps, connected to the simulated base system's objects, for the
// list views' tests; LogIn logs the operator in and forgets what the login left behind (stand-in calls,
// message boxes).

#include "frame/StartupFixture.h"

#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/lists/ListControl.h"

#include <QFile>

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
  // Gives the operator further rights ("GROUP:level, ..."), before the installation is read.
  void GrantOperator(const QString& levels) {
    QFile file(installation + "/users.cfg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString users = QString::fromUtf8(file.readAll());
    file.close();
    const QString operatorLevels = "levels.DEMO = GENERAL:1, TOOLS:1\n";
    ASSERT_TRUE(users.contains(operatorLevels));
    bstest::WriteText(installation + "/users.cfg",
                      QString(users).replace(operatorLevels, "levels.DEMO = GENERAL:1, TOOLS:1, " + levels + "\n"));
  }
  void LogIn() {
    Login();
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
};

// Logged in, with the bar, the list controls (by view slot) and the frame's commands at hand.
class LoggedInFrameTest : public ConnectedFrameTest {
 protected:
  void SetUp() override {
    ConnectedFrameTest::SetUp();
    if (HasFatalFailure()) return;
    LogIn();
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CListControl* Control(int slot) { return dynamic_cast<CListControl*>(app->GetViewControl(slot)); }
  void Command(UINT id) { ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, id, 0); }
};

}  // namespace listtest
