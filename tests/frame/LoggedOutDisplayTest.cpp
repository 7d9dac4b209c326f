// What the window shows once nobody is logged in, on the demo's displays with the program's real frame: the
// display engine's start display, which says that nobody is logged in and how to log in, and the key it names
// opens the login dialog.

#include "frame_commands/BarInput.h"

#include "DemoFrameFixture.h"

#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayWidget.h"

namespace {

class LoggedOutDisplayTest : public frametest::DemoFrameTest {
 protected:
  void SetUp() override {
    DemoFrameTest::SetUp();
    if (HasFatalFailure()) return;
    CopyDemoFolder(u"C:\\kn\\prog\\graphicsEngine\\lib\\views");
  }
  // The texts the shown display draws.
  QStringList ShownTexts() {
    QStringList texts;
    auto* display = dynamic_cast<CDisplayWidget*>(Player().GetWidget());
    if (display == nullptr || display->Control() == nullptr) return {"no display"};
    for (const auto& [object, box] : display->Control()->NamedObjects()) {
      if (object->type == CDisplayDocument::Text) texts << object->text;
    }
    return texts;
  }
};

TEST_F(LoggedOutDisplayTest, AfterALogoutTheWindowSaysNobodyIsLoggedInAndHowToLogIn) {
  Open(u"station.v");
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  ASSERT_FALSE(app->IsUserLoggedIn());
  platform::ui::PumpMessages();
  EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\startup.v"), 0)
      << app->GetLoadedViewFile().ToUtf8();
  const QString shown = ShownTexts().join('\n');
  EXPECT_TRUE(shown.contains("Nobody is logged in.")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Press Ctrl+L to log in.")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Starting")) << "nothing is starting: " << shown.toStdString();

  ASSERT_TRUE(barinput::Activate(frame->GetWidget()));
  QTest::keyClick(pdView->GetWidget(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(barinput::WaitFor([&] { return LoginDialogShown() == TRUE; })) << "Ctrl+L opens the login dialog";
}

}  // namespace
