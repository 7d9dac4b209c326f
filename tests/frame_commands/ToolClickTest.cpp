// A click on a bar tool, over the bar substitute with the built-in layout: rights first, then the id range
// or the custom command decides, and what is left becomes WM_COMMAND with the id's low word.

#include "frame_commands/CommandHost.h"

#include "MutexChild.h"

#include "foundation/IniFileHandle.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "protocol/WindowMessages.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

namespace {

using frametest::CommandHost;
using ::testing::Contains;
using ::testing::Not;
using Ids = std::vector<UINT>;

class ToolClickTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.loaded); }
  testenv::StandInLog<frametest::CommandRecordingFrame>& Frame() { return m_host.frame; }
  void Click(LPDISPATCH tool) {
    Frame().commands.clear();
    m_host.boxes.Clear();
    Frame().OnActiveBarToolClick(tool);
  }
  CommandHost m_host;
};

struct RoutingCase {
  const char* what;
  LONG id;
  const char16_t* text;
  BOOL executorAnswer;
  Ids commands;
  int executorCalls;
  QString box;  // the start of the one box shown; empty: none
};

// The routing over ids and texts while the user has every right.
TEST_F(ToolClickTest, RoutingByIdAndText) {
  const RoutingCase cases[] = {
      {"built-in tool", 40123, u"", FALSE, {40123}, 0, {}},
      {"id beyond 16 bits: its low word", 0x10BB8, u"", FALSE, {0x0BB8}, 0, {}},
      {"id 0 without custom command", 0, u"", FALSE, {}, 0, {}},
      {"id 0 whose command fails", 0, u"CMD:*PROG1_@1PROCESS_GRAPHICS@2bay.v;", FALSE, {}, 1, {}},
      {"text without custom command", 40124, u"SGTS:1;", FALSE, {40124}, 0, {}},
      {"custom command that ran", 45010, u"CMD:*PROG2_@1ls;", TRUE, {}, 1, {}},
      {"custom command that failed", 45011, u"CMD:*PROG3_@1x.kepl;", FALSE, {45011}, 1, {}},
      {"user tool without text", 45012, u"", FALSE, {45012}, 0, "No event handler specified"},
      {"unknown popup entry", 44300, u"", FALSE, {}, 0, {}},
      {"truncated reports notice", 54500, u"", FALSE, {}, 0, "All Measurement Reports are not shown"},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.what);
    Frame().executed.clear();
    Frame().executeAnswer = c.executorAnswer;
    Click(m_host.NewTool(c.id, u"tool", c.text));
    EXPECT_EQ(Frame().commands, c.commands);
    EXPECT_EQ(static_cast<int>(Frame().executed.size()), c.executorCalls);
    const QStringList boxes = m_host.Boxes();
    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    } else {
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_TRUE(boxes[0].startsWith(c.box)) << boxes[0].toStdString();
    }
  }
  // The executor gets the rights the tool check found, defaults without one.
  Frame().executed.clear();
  Click(m_host.NewTool(45013, u"tool", u"CMD:*PROG4_@1x;"));
  ASSERT_EQ(Frame().executed.size(), 1u);
  EXPECT_TRUE(Frame().executed[0].Left(10) == u"4|GENERAL|") << Frame().executed[0].ToUtf8();
}

// A refusal names the levels and the group and ends the click: no command, no custom command.
TEST_F(ToolClickTest, RefusedRightsShowTheLevelsAndSendNothing) {
  ASSERT_TRUE(Frame().GetAuthGroupHandle().SaveAppSpecificMenuItemAccessDefs(40200, u"", u"guarded", u"", u"0",
                                                                             u"SKY_TEST", u"3", 0));
  m_host.loginManager->levels = {{"SKY_TEST", 1}, {"GENERAL", 5}};
  Click(m_host.NewTool(40200, u"guarded", u"CMD:*PROG2_@1ls;"));
  EXPECT_TRUE(Frame().commands.empty());
  EXPECT_TRUE(Frame().executed.empty());
  EXPECT_EQ(m_host.Boxes(), QStringList({"Not authorized to perform selected action (current authorization level: 1, "
                                         "required authorization level: 3 in authorization group SKY_TEST)."}));
  // At the required level the same tool goes through.
  m_host.loginManager->levels["SKY_TEST"] = 3;
  Frame().executeAnswer = TRUE;
  Click(m_host.NewTool(40200, u"guarded", u"CMD:*PROG2_@1ls;"));
  EXPECT_TRUE(m_host.Boxes().isEmpty());
  EXPECT_EQ(Frame().executed.size(), 1u);
}

// The popup entries that hand their work to the frame's own messages (posted with their parameters, not
// run at once), and those that only say something.
TEST_F(ToolClickTest, PopupEntriesPostTheirFrameMessages) {
  struct Posted {
    LONG id;
    UINT message;
    LPARAM lParam;
  };
  const Posted posted[] = {
      {44032, wm::kCustCmdEdit, 0},          {44033, wm::kCustCmdRemove, 0},
      {44041, wm::kCustCmdCreateNew, 0},     {44052, wm::kCustCmdRemoveMenuAccess, 0},
      {44082, wm::kCustCmdRemovePgListViewAccess, 0}, {44101, wm::kCustCmdConfigMenuAccessGroupLevel, 0},
      {44121, wm::kCustCmdConfigMenuAccessGroupLevel, 1}, {44092, wm::kCustCmdRemoveMenuAccessGroupLevel, 0},
      {44131, wm::kCustCmdView, 0},
  };
  for (const Posted& p : posted) {
    Click(m_host.NewTool(p.id, u"entry"));
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, Frame().GetSafeHwnd(), p.message, p.message, PM_REMOVE)) << p.id;
    EXPECT_EQ(msg.wParam, 0u) << p.id;
    EXPECT_EQ(msg.lParam, p.lParam) << p.id;
    EXPECT_TRUE(Frame().commands.empty()) << p.id;
  }
  Click(m_host.NewTool(44141, u"entry"));
  EXPECT_EQ(m_host.Boxes(), QStringList({"Please, select some action."}));
}

// The style entries act on the tool the popup was opened on; without one they do nothing.
TEST_F(ToolClickTest, StyleEntriesSetTheSelectedToolsStyle) {
  CBarTool* tool = m_host.Bar()->Bands()->FindByName(u"tbMain")->Tools()->Items().front();
  ASSERT_NE(tool, nullptr);
  Click(m_host.NewTool(44195, u"popEditToolImageOnlyStyle"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 0) << "no tool chosen";
  LONG index = -1001;
  ASSERT_TRUE(Frame().GetToolRunningIndex(tool, index, Frame().GetActBarPtr()));
  Frame().m_settingCustInfo.iCustToolId = static_cast<int>(index);
  for (const auto& [id, style] : {std::pair<LONG, LONG>{44195, 2}, {44193, 1}, {44197, 3}, {44191, 0}}) {
    Click(m_host.NewTool(id, u"style"));
    EXPECT_EQ(tool->Get(barctl::kToolStyle).lVal, style) << id;
  }
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
}

// The toolbars menu: a check item shows or hides its band; the menu-bar item brings the menu bar back.
TEST_F(ToolClickTest, ToolbarMenuItemsShowAndHideTheirBands) {
  CBarBand* band = m_host.Bar()->Bands()->FindByName(u"tbMain");
  ASSERT_NE(band, nullptr);
  CBarTool* item = m_host.NewTool(54001, u"tbMain_MenuToolbarItem");
  item->Set(barctl::kToolChecked, COleVariant(true));
  Click(item);
  EXPECT_FALSE(band->Visible());
  EXPECT_FALSE(item->Checked());
  Click(item);
  EXPECT_TRUE(band->Visible());
  CBarBand* menuBar = m_host.Bar()->Bands()->FindByName(u"Menu Bar");
  Click(m_host.NewTool(54098, u"MenuBarItem"));
  EXPECT_FALSE(menuBar->Visible());
  Click(m_host.NewTool(54098, u"MenuBarItem"));
  EXPECT_TRUE(menuBar->Visible());
  EXPECT_TRUE(Frame().commands.empty());
}

// The new-window-login entry writes its setting only while the settings lock is held; a lock held by
// another process leaves the setting, the flag and the check mark as they were.
TEST_F(ToolClickTest, NewWindowLoginIsWrittenOnlyUnderTheSettingsLock) {
  m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  m_host.install.WriteUtf16(m_host.install.app.userFolder + u"Corvane.ini", "[LOGIN]\r\n");
  const CString file = Frame().GetFilePathGen().GetIniFileFullPathFileName();
  ASSERT_FALSE(file.IsEmpty());
  CIniFileHandle ini;
  CBarTool* entry = m_host.NewTool(44284, u"popEditToolConfigNewWindow");
  Frame().m_iNewWindowLogin = 0;
  Click(entry);
  EXPECT_EQ(ini.GetIniString(file, u"LOGIN", u"NewWindowLogin"), CString(u"1"));
  EXPECT_EQ(Frame().m_iNewWindowLogin, 1);
  EXPECT_TRUE(entry->Checked());
  {
    testenv::MutexHolder holder("mtxWriteIniFile");
    ASSERT_TRUE(holder.Holding());
    // The entry itself (the click's rights check would wait for the settings lock as well).
    EXPECT_FALSE(Frame().ToggleNewWindowLogin(entry));
    holder.Command("release");
  }
  EXPECT_EQ(ini.GetIniString(file, u"LOGIN", u"NewWindowLogin"), CString(u"1"));
  EXPECT_EQ(Frame().m_iNewWindowLogin, 1);
  EXPECT_TRUE(entry->Checked());
  Click(entry);
  EXPECT_EQ(ini.GetIniString(file, u"LOGIN", u"NewWindowLogin"), CString(u"0"));
  EXPECT_EQ(Frame().m_iNewWindowLogin, 0);
}

// Logged out, a preconfiguration click only switches the view; logged in, the fixed first entries and the
// names go to the list's opener (which, without the list's control here, opens nothing); nothing is posted.
TEST_F(ToolClickTest, PreconfigurationClicksFollowTheLogin) {
  m_host.install.app.loggedIn = FALSE;
  Click(m_host.NewTool(51005, u"Shift A"));
  EXPECT_TRUE(Frame().commands.empty());
  m_host.install.app.loggedIn = TRUE;
  for (LONG id : {51000L, 51001L, 51005L}) {
    Frame().ClearStandInCalls();
    Click(m_host.NewTool(id, id == 51005 ? u"Shift A" : u"first"));
    EXPECT_THAT(Frame().StandInCalls(), Not(Contains(CString(u"EventListPreconfOpening")))) << id;
  }
  Click(m_host.NewTool(51010, u"miSeparator"));
  EXPECT_TRUE(Frame().commands.empty());
}

// A picture tool whose display file is gone posts its command (for the frame's picture command) and the
// picture folders are read again; logged out, the picture menu is emptied and nothing is opened or sent.
TEST_F(ToolClickTest, APictureToolWithoutItsFilePostsItsCommand) {
  m_host.install.AddUser(u"APL1", u"USER1");
  m_host.install.app.LogIn(u"APL1", u"USER1");
  ASSERT_FALSE(Frame().GetFilePathGen().GetPicSpecFolderPath(FALSE).IsEmpty());
  Frame().ClearStandInCalls();
  Click(m_host.NewTool(41005, u"gone.v"));
  EXPECT_TRUE(Frame().commands.empty()) << "posted, not sent";
  EXPECT_THAT(Frame().StandInCalls(), Contains(CString(u"DoPicSpecFolderBrowsing")));
  platform::ui::PumpMessages();
  EXPECT_EQ(Frame().commands, Ids({41005}));
  m_host.install.app.loggedIn = FALSE;
  Frame().ClearStandInCalls();
  Click(m_host.NewTool(41006, u"gone.v"));
  platform::ui::PumpMessages();
  EXPECT_TRUE(Frame().commands.empty());
  EXPECT_THAT(Frame().StandInCalls(), Not(Contains(CString(u"DoPicSpecFolderBrowsing"))));
}

}  // namespace
