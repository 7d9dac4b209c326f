// The bar customization against the real objects: the application, the program's frame with the built-in
// layout and its event sink, and the login handler logging a user with the toolbar customize right in and
// out. The customize command begins the customization with the bar's dialog, a click on a tool names it in
// the status bar, and the logout ends the customization and gives the bar window its procedure back.

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "platform/ui/WindowSubclass.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarCustomization.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

using frametest::StartupTest;

class BarCustomizationAppTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    GrantToolbarCustomizing();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    Login();
    ASSERT_TRUE(frame->AdviseBarEvents());
  }
  // The operator of the test installation gets the toolbar customize right.
  void GrantToolbarCustomizing() {
    QFile file(installation + "/users.cfg");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll())
                             .replace("levels.DEMO = GENERAL:1, TOOLS:1",
                                      "levels.DEMO = GENERAL:1, TOOLS:1, SKY_TOOLBAR_CUSTOMIZE:1");
    file.close();
    ASSERT_TRUE(text.contains("SKY_TOOLBAR_CUSTOMIZE"));
    bstest::WriteText(installation + "/users.cfg", text);
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CBarTool* BandTool(LONG id) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  LONG_PTR BarProc() { return GetWindowLongPtr(frame->GetActBarPtr()->GetSafeHwnd(), GWLP_WNDPROC); }
};

TEST_F(BarCustomizationAppTest, TheCommandCustomizesAClickIsNamedAndTheLogoutEndsIt) {
  frame->OnActiveBarCustomizationBeginHelper(1);
  CBarCustomization& customization = Bar()->Customization();
  ASSERT_TRUE(customization.IsCustomizing());
  ASSERT_NE(customization.Dialog(), nullptr);
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&CMainFrame::EditSubclassProc));

  CBarTool* save = BandTool(62223);
  ASSERT_NE(save, nullptr);
  Bar()->OnToolClicked(save);
  const CString shown = Bar()->Tools()->FindById(40009)->Caption();
  EXPECT_GE(shown.Find(u"tbMSave"), 0) << shown.ToUtf8();
  EXPECT_GE(shown.Find(u"(62223"), 0) << shown.ToUtf8();
  QWidget* window = frame->GetWidget();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-customize.png")));

  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_FALSE(customization.IsCustomizing());
  EXPECT_EQ(customization.Dialog(), nullptr);
  EXPECT_FALSE(frame->IsBarInCustomizeMode());
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
}

}  // namespace
