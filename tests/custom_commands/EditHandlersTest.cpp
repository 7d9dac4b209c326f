// The editing handlers that need no dialog, on a frame over the built-in layout: removing a tool's command
// (asked only when the tool has a text; its own authorization and captions go with it) and copying the
// tool as a new user tool (first free id, user name in the name, a popup band of its own for a built-in
// menu or a tool that opens one).

#include "frame/BandEventsHost.h"

#include "layout/AuthGroupHandle.h"

namespace {

using frametest::BandEventsHost;

class EditHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.install.AddUser(u"DEMO", u"ADMIN");
    m_host.install.app.LogIn(u"DEMO", u"ADMIN");
    m_host.install.app.sessionUser = u"ADMIN";
    m_host.Rights(BandEventsHost::AllRights());
  }
  CMainFrame& Frame() { return m_host.frame; }
  void Choose(CBarTool* tool) {
    LONG index = -1001;
    ASSERT_TRUE(Frame().GetToolRunningIndex(tool, index, Frame().GetActBarPtr()));
    Frame().m_settingCustInfo.iCustToolId = static_cast<int>(index);
    Frame().m_settingCustInfo.bSpecChanged = 0;
  }
  void Answer(int answer) {
    platform::ui::SetMessageBoxAnswerer([answer](const platform::ui::MessageBoxRequest&) { return answer; });
  }
  BandEventsHost m_host;
};

TEST_F(EditHandlersTest, RemovingACommandAsksOnlyForAToolWithAText) {
  const QString question = "Command definitions will be lost, do you want to continue?";
  CBarTool* bare = m_host.AddTool(u"tbMain", 45080, u"mCustomItem_80");
  Choose(bare);
  Frame().CustCmdRemove(0, 0);
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty()) << "an empty text: nothing to ask";
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0);

  CBarTool* other = m_host.AddTool(u"tbMain", 45081, u"mCustomItem_81", 0, u"TFS:2;");
  Choose(other);
  Answer(IDNO);
  Frame().CustCmdRemove(0, 0);
  EXPECT_EQ(m_host.boxes.Texts(), QStringList({question})) << "other entries but no command still ask";

  CBarTool* tool = m_host.AddTool(u"tbMain", 45082, u"mCustomItem_82", 0, u"TFS:2;CMD:*PROG2_notepad@1@20;");
  CActBarTool driver(tool);
  tool->AddRef();
  ASSERT_TRUE(Frame().GetAuthGroupHandle().SetAppSpecificMenuItemAccess(&driver, u"TOOLS", u"1", 2));
  Choose(tool);
  Frame().CustCmdRemove(0, 0);
  EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), CString(u"TFS:2;CMD:*PROG2_notepad@1@20;")) << "No";
  Answer(IDYES);
  m_host.boxes.Clear();
  Frame().CustCmdRemove(0, 0);
  EXPECT_EQ(tool->Get(barctl::kToolText).ToString(), CString(u"TFS:2;"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
  EXPECT_EQ(m_host.boxes.Texts(),
            QStringList({question, "Authorization level definitions removed due to changes in current item."}));
  CString group, level;
  EXPECT_FALSE(Frame().GetAuthGroupHandle().GetAppSpecificMenuItemAccess(45082, u"mCustomItem_82", group, level, 2));
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
}

TEST_F(EditHandlersTest, ANewToolIsACopyWithTheFirstFreeIdAndAPopupOfItsOwnWhereNeeded) {
  CBarTool* taken = m_host.AddTool(u"tbMain", 45000, u"mCustomItem_taken");
  CBarTool* source = m_host.AddTool(u"tbMain", 45001, u"mCustomItem_1", 0, u"ICO:Open;CMD:*PROG3_a.kepl;");
  source->Set(barctl::kToolTip, COleVariant(CString(u"Runs a")));
  source->Set(barctl::kToolChecked, COleVariant(true));
  ASSERT_NE(taken, nullptr);
  Choose(source);
  const LONG before = m_host.Band(u"tbMain")->Tools()->Count();
  Frame().CustCmdCreateNew(0, 0);
  CBarTool* made = m_host.Band(u"tbMain")->Tools()->Items().back();
  ASSERT_EQ(m_host.Band(u"tbMain")->Tools()->Count(), before + 1);
  EXPECT_EQ(made->Id(), 45002) << "the first id no tool uses";
  EXPECT_TRUE(made->Name().qstr().startsWith("mCustomItem_45002_")) << made->Name().ToUtf8();
  EXPECT_TRUE(made->Name().qstr().endsWith("_ADMIN")) << made->Name().ToUtf8();
  EXPECT_EQ(made->Get(barctl::kToolText).ToString(), CString(u"ICO:PASTED_ICON;"));
  EXPECT_EQ(made->ToolTip(), CString());
  EXPECT_FALSE(made->Checked());
  EXPECT_EQ(made->SubBand(), CString()) << "a plain tool opens nothing";
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);

  // A built-in menu's copy opens a popup of its own, named like it and recorded for the tool-added event.
  CBarTool* menu = m_host.AddTool(u"tbMain", 45003, u"mCustomItem_3");
  menu->Set(barctl::kToolCategory, COleVariant(CString(u"Built-in Menus")));
  Choose(menu);
  Frame().CustCmdCreateNew(0, 0);
  made = m_host.Band(u"tbMain")->Tools()->Items().back();
  ASSERT_NE(made->SubBand(), CString());
  EXPECT_EQ(made->SubBand(), made->Name());
  CBarBand* popup = m_host.Band(made->Name());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Get(barctl::kBandType).ToLong(), 2);
  const auto& recorded = Frame().m_settingCustInfo.m_prevBandsInfo;
  EXPECT_NE(std::find(recorded.begin(), recorded.end(), made->Name()), recorded.end());
}

}  // namespace
