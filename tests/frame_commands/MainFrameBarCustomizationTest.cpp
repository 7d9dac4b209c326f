// The bar's customization mode on the real frame and the bar substitute: rights decide the begin, the bar
// window runs the customization's procedure until the end, the status bar names the selected tool, and only
// an end with changes saves the layout and shadows the shared files. (New toolbars, tools added and toolbars
// deleted in the customize dialog: BarCustomizeInputTest.)

#include "CommandHost.h"

#include "platform/com/DispArgs.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowSubclass.h"
#include "substitutes/bar/BarCustomization.h"

#include "TestEnv.h"

#include <QDialog>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr LONG kStatusCustomizeTool = 40009;

class MainFrameBarCustomizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    host.UseUserLayoutFiles();
    frame.GetActbarUtils().GetAllMainMenuBarNamesToVector();
    ASSERT_TRUE(frame.AdviseBarEvents());
  }
  void TearDown() override {
    if (host.Bar()->Customization().IsCustomizing()) host.Bar()->Customization().End();
    frame.UnadviseBarEvents();
  }
  void GrantToolbars(int level) { host.loginManager->levels["SKY_TOOLBAR_CUSTOMIZE"] = level; }
  LONG_PTR BarProc() { return GetWindowLongPtr(frame.GetActBarPtr()->GetSafeHwnd(), GWLP_WNDPROC); }
  CString StatusText() { return host.BarTool(kStatusCustomizeTool)->Caption(); }
  bool LayoutSaved() { return host.install.Exists(frame.m_sLayoutFile); }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
};

TEST_F(MainFrameBarCustomizationTest, WithoutTheRightsTheBeginIsUndoneAndTheCommandDoesNothing) {
  CBarCustomization& bar = host.Bar()->Customization();
  bar.Begin(true);
  EXPECT_FALSE(bar.IsCustomizing()) << "the bar's own begin is undone";
  EXPECT_EQ(bar.Dialog(), nullptr);
  frame.OnActiveBarCustomizationBeginHelper(1);
  EXPECT_FALSE(bar.IsCustomizing());
  EXPECT_FALSE(frame.IsBarInCustomizeMode());
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
  EXPECT_FALSE(LayoutSaved());
}

TEST_F(MainFrameBarCustomizationTest, TheCommandBeginsOnceAndAnEndWithoutChangesRestoresTheWindowAndSavesNothing) {
  host.loginManager->levels["SKY_MENU_CUSTOMIZE"] = 1;  // either right will do
  frame.OnActiveBarCustomizationBeginHelper(1);
  CBarCustomization& bar = host.Bar()->Customization();
  ASSERT_TRUE(bar.IsCustomizing());
  ASSERT_NE(bar.Dialog(), nullptr) << "the command opens the bar's dialog";
  EXPECT_TRUE(frame.IsBarInCustomizeMode());
  // The dialog's begin event came back to the frame: the procedure is still the customization's, once.
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&CMainFrame::EditSubclassProc));
  EXPECT_EQ(::SendMessage(frame.GetActBarPtr()->GetSafeHwnd(), WM_USER + 999, 0, 0), 0) << "messages go on";

  bar.Dialog()->reject();
  EXPECT_FALSE(bar.IsCustomizing());
  EXPECT_FALSE(frame.IsBarInCustomizeMode());
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
  EXPECT_FALSE(LayoutSaved()) << "nothing changed, nothing saved";
  EXPECT_EQ(frame.m_settingCustInfo.iCustToolId, -1001);
}

TEST_F(MainFrameBarCustomizationTest, AChangedCustomizationSavesTheLayoutAndSyncsTheStatusBarItem) {
  GrantToolbars(1);
  host.Bar()->Customization().Begin(true);
  ASSERT_TRUE(frame.IsBarInCustomizeMode());
  host.Band(u"sbStatusBar")->Set(barctl::kBandVisible, COleVariant(false));
  host.BarTool(32818)->Set(barctl::kToolChecked, COleVariant(true));
  frame.m_settingCustInfo.bSpecChanged = 1;  // a popup entry changed the bar
  host.Bar()->Customization().End();
  EXPECT_TRUE(LayoutSaved());
  // The end of the customization re-initialises the current view, whose toolbar steps show the status bar
  // again: its menu item follows what is shown.
  EXPECT_EQ(host.BarTool(32818)->Checked(), host.Band(u"sbStatusBar")->Visible());
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 0);
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
}

TEST_F(MainFrameBarCustomizationTest, TheSelectedToolIsNamedInTheStatusBarAndKeptByItsRunningIndex) {
  GrantToolbars(1);
  host.Bar()->Customization().Begin(true);
  struct Case {
    const char16_t* category;
    const char16_t* description;
    LONG controlType;
    const char16_t* shown;
  };
  const Case cases[] = {
      {u"", u"", barctl::kToolButton, u"tbMSave (62223)"},
      {u"Main", u"Saves it", barctl::kToolButton, u"Main / tbMSave (62223,Saves it)"},
      {u"Main", u"", barctl::kToolCombo, u"Main / tbMSave"},
      {u"", u"A box", barctl::kToolEdit, u"tbMSave (A box)"},
  };
  CBarTool* save = host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
  ASSERT_NE(save, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.shown).ToUtf8());
    save->Set(barctl::kToolCategory, COleVariant(CString(c.category)));
    save->Set(barctl::kToolDescription, COleVariant(CString(c.description)));
    save->Set(barctl::kToolControlType, COleVariant(c.controlType));
    host.Bar()->OnToolClicked(save);
    EXPECT_EQ(StatusText(), CString(c.shown));
  }
  frame.ShowWindow(SW_SHOW);
  ASSERT_NE(frame.GetWidget(), nullptr);
  EXPECT_TRUE(frame.GetWidget()->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-customize.png")));
  EXPECT_NE(frame.m_settingCustInfo.iCustToolId, -1001);
  CActBarTool chosen(frame.GetToolByRunningIndex(frame.m_settingCustInfo.iCustToolId));
  EXPECT_EQ(chosen.GetName(), CString(u"tbMSave"));
  EXPECT_TRUE(frame.commands.empty()) << "no command runs while customizing";

  // A tool that no band holds is not found: the status bar is emptied.
  CBarTool* loose = host.NewTool(45123, u"mCustomItem_loose");
  frame.OnActiveBarCustomizeToolClick(loose);
  EXPECT_EQ(frame.m_settingCustInfo.iCustToolId, -1001);
  EXPECT_TRUE(StatusText().IsEmpty());
  host.Bar()->Customization().End();
  EXPECT_TRUE(StatusText().IsEmpty()) << "the end empties it";
}

TEST_F(MainFrameBarCustomizationTest, TheLogoutEndsACustomization) {
  GrantToolbars(1);
  frame.OnActiveBarCustomizationBeginHelper(1);
  ASSERT_TRUE(host.Bar()->Customization().IsCustomizing());
  // The logout's dialog closing ends it through the bar's method 90 with 1.
  frame.m_actBar.InvokeHelper(barctl::kCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1L);
  EXPECT_FALSE(host.Bar()->Customization().IsCustomizing());
  EXPECT_FALSE(frame.IsBarInCustomizeMode());
  EXPECT_EQ(BarProc(), reinterpret_cast<LONG_PTR>(&platform::ui::OwnWindowProc));
}

}  // namespace
