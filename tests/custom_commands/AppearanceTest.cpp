// The bar appearance handlers on a frame over the built-in layout with temporary settings files: one
// tool's icon size, tool-size class and font step; the bar's icon size stored in "SKYLUI"; the display
// combo's state stored and shown.

#include "frame/BandEventsHost.h"

#include "IconFiles.h"

#include "foundation/FilePathGen.h"
#include "protocol/BarIds.h"
#include "protocol/WindowMessages.h"

namespace {

using frametest::BandEventsHost;

class AppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.install.AddUser(u"DEMO", u"ADMIN");
    m_host.install.app.LogIn(u"DEMO", u"ADMIN");
    m_host.install.WriteAnsi(u"C:\\kn\\apl\\DEMO\\par\\ADMIN\\Corvane.ini", "");
  }
  CMainFrame& Frame() { return m_host.frame; }
  void Choose(CBarTool* tool) {
    LONG index = -1001;
    ASSERT_TRUE(Frame().GetToolRunningIndex(tool, index, Frame().GetActBarPtr()));
    Frame().m_settingCustInfo.iCustToolId = static_cast<int>(index);
    Frame().m_settingCustInfo.bSpecChanged = 0;
  }
  // The user's settings file as text ("" when it does not exist).
  QString UserSettings() {
    const CString file = Frame().GetFilePathGen().GetIniFileFullPathFileName();
    return m_host.install.Exists(file) ? m_host.install.ReadText(file) : QString();
  }
  // The bar's own icon size (0 small, 1 medium, 2 large).
  void BarIconSize(LONG size) {
    COleDispatchDriver(Frame().GetActBarPtr()->GetControlDispatch(), FALSE).SetProperty(398, VT_I4, size);
  }
  BandEventsHost m_host;
};

TEST_F(AppearanceTest, ToolSizeClassFontStepAndIconSizeOfOneTool) {
  CBarTool* tool = m_host.AddTool(u"tbMain", 45040, u"mCustomItem_40", 0, u"CMD:*PROG4_T@11;");
  // Without a chosen tool nothing changes.
  Frame().m_settingCustInfo.iCustToolId = -1001;
  Frame().SemigraphicsToolSizeConfig(2, 0);
  EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), CString(u"CMD:*PROG4_T@11;"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);

  Choose(tool);
  struct Case {
    UINT message;
    WPARAM value;
    const char16_t* text;
  };
  const Case cases[] = {
      {wm::kSemigraphicsToolSizeConfig, 2, u"CMD:*PROG4_T@11;SGTS:2;"},
      {wm::kSemigraphicsToolSizeConfig, 1001, u"CMD:*PROG4_T@11;SGTS:-1;"},  // a caption naming no size
      {wm::kToolFontSizeConfig, 6, u"CMD:*PROG4_T@11;SGTS:-1;TFS:6;"},
  };
  for (const Case& c : cases) {
    Frame().m_settingCustInfo.bSpecChanged = 0;
    EXPECT_EQ(Frame().SendMessage(c.message, c.value, 0), 1);
    EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), CString(c.text));
    EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
  }

  // Icon size: a tool without pictures leaves the bar-changed flag alone; one with an icon takes 96 x 96.
  Frame().m_settingCustInfo.bSpecChanged = 0;
  Frame().ChangeIconSize(10, 0);
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);
  const CString icon = u"C:\\kn\\temp\\tool.ico";
  ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(icon), {16, 32}, Qt::blue));
  ASSERT_TRUE(Frame().GetActbarUtils().SetToolIconFromFileWithStates(tool, icon));
  Frame().ChangeIconSize(10, 0);
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
  EXPECT_EQ(tool->Picture(0).size(), QSize(96, 96));
}

// The bar's icon size: ignored logged out, stored when it changed, nothing when it did not.
TEST_F(AppearanceTest, TheBarsIconSizeIsStoredOnlyWhenItChanged) {
  BarIconSize(1);
  m_host.install.app.loggedIn = FALSE;
  Frame().IconSizeChanged(0, 0);
  EXPECT_EQ(UserSettings(), QString());
  EXPECT_EQ(Frame().m_sIconSize, CString(u"16x16"));

  m_host.install.app.loggedIn = TRUE;
  Frame().m_settingCustInfo.bSpecChanged = 0;
  Frame().IconSizeChanged(0, 0);
  EXPECT_EQ(Frame().m_sIconSize, CString(u"24x24"));
  EXPECT_TRUE(UserSettings().contains("[SKYLUI]\r\nIconSize=24x24")) << UserSettings().toStdString();
  EXPECT_EQ(Frame().GetIconSizeLayout(), CString(u"24x24"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);

  // The same size again: nothing written.
  const CString file = Frame().GetFilePathGen().GetIniFileFullPathFileName();
  m_host.install.WriteAnsi(file, "[Other]\r\nA=1\r\n");
  Frame().m_settingCustInfo.bSpecChanged = 0;
  Frame().IconSizeChanged(0, 0);
  EXPECT_EQ(UserSettings(), QString("[Other]\r\nA=1\r\n"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);

  // The layout name of the command line names the section.
  m_host.install.app.layoutName = u"Night";
  BarIconSize(2);
  Frame().IconSizeChanged(0, 0);
  EXPECT_TRUE(UserSettings().contains("[SKYLUINight]\r\nIconSize=32x32")) << UserSettings().toStdString();
}

// Opening the display combo stores "1" and shows the combo; closing stores "0"; the stored state decides
// what a plain update shows, and hiding empties the combo.
TEST_F(AppearanceTest, TheDisplayCombosStateIsStoredAndShown) {
  CBarTool* combo = m_host.Bar()->Tools()->FindByName(u"cmbProcessDisplays");
  ASSERT_NE(combo, nullptr);
  Frame().PicStateUpdate(1, 1);
  EXPECT_EQ(Frame().m_iPDCombobox, 1);
  EXPECT_TRUE(UserSettings().contains("PDCombobox=1")) << UserSettings().toStdString();
  Frame().PicStateUpdate(0, 1);
  EXPECT_EQ(Frame().m_iPDCombobox, 0);
  EXPECT_TRUE(UserSettings().contains("PDCombobox=0"));

  Frame().m_iPDCombobox = 1;
  Frame().PicStateUpdate(0, 0);
  EXPECT_TRUE(Frame().m_toolInitializations.m_cmbProcessDisplays.GetVisible());
  COleDispatchDriver(combo, FALSE).InvokeHelper(363, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT,
                                                 CString(u"Bay 1"), static_cast<const VARIANT&>(COleVariant(0L)));
  Frame().m_iPDCombobox = 0;
  Frame().PicStateUpdate(0, 0);
  EXPECT_FALSE(Frame().m_toolInitializations.m_cmbProcessDisplays.GetVisible());
  EXPECT_TRUE(combo->ComboItems().empty());
  EXPECT_TRUE(UserSettings().contains("PDCombobox=0")) << "a plain update stores nothing";
}

}  // namespace
