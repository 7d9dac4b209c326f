// The frame's command table on a real main frame with the built-in layout: both ids of a command reach its
// one handler, update requests and the bar's enabling of a command's tool follow the row's predicates, each
// id belongs to one row only, and enabling a command's tool with the rights check asks the rights the row
// names (the general group unless it names another).

#include "frame/FrameHost.h"

#include "controls/ActBarTool.h"
#include "layout/AuthGroupHandle.h"
#include "protocol/CommandIds.h"
#include "frame/FrameCommandTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WinApi.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using frametest::FrameHost;

CString Display(const char* name) { return CString(u"C:\\kn\\temp\\commands\\") + CString(name); }

class FrameCommandTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    ASSERT_TRUE(m_host.LoadDefault());
    m_host.frame.m_newLayoutType = TRUE;
  }
  CMainFrame& Frame() { return m_host.frame; }
  // Three displays A, B and C shown in turn: the history stands on C.
  void ShowThreeDisplays() {
    for (const char* name : {"A.v", "B.v", "C.v"}) {
      m_host.install.Write(Display(name), "CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
      Frame().GetViewHistory().m_bRecordInHistory = TRUE;
      Frame().SetNewDVPlayerFilePath(Display(name), CString(name).Left(1));
    }
    ASSERT_EQ(Frame().GetViewHistory().GetCount(), 3);
    ASSERT_EQ(Frame().GetViewHistory().GetCurrentPosition(), 2);
  }
  void Command(UINT id) { ::SendMessage(Frame().GetSafeHwnd(), WM_COMMAND, id, 0); }
  BOOL Enabled(LONG id) { return CActBarTool(Frame().GetToolById(id)).GetEnabled(); }
  void SetEnabled(LONG id, BOOL enabled) { CActBarTool(Frame().GetToolById(id)).SetEnabled(enabled); }

  FrameHost m_host{"commandtable"};
};

TEST_F(FrameCommandTableTest, EveryIdBelongsToOneRowAndReachesTheFrame) {
  std::set<UINT> seen;
  for (const CommandRow& row : CFrameCommandTable::Rows()) {
    for (const UINT id : {row.id, row.twinId}) {
      if (id == 0) continue;
      EXPECT_TRUE(seen.insert(id).second) << id << " is in two rows";
      EXPECT_EQ(Frame().GetCommandTable().FindCommand(id), CFrameCommandTable::FindRow(row.id)) << id;
      AFX_CMDHANDLERINFO info;
      EXPECT_TRUE(Frame().OnCmdMsg(id, CN_COMMAND, nullptr, &info)) << id;
      EXPECT_EQ(info.pTarget, &Frame()) << id;
    }
  }
  EXPECT_EQ(Frame().GetCommandTable().FindCommand(4711), nullptr);
  AFX_CMDHANDLERINFO info;
  EXPECT_FALSE(Frame().OnCmdMsg(4711, CN_COMMAND, nullptr, &info)) << "no command of the frame";
}

TEST_F(FrameCommandTableTest, TheMenuIdAndTheToolbarTwinRunTheSameHistoryStep) {
  ShowThreeDisplays();
  struct Case {
    UINT id;
    int position;
  };
  const Case cases[] = {
      {cmd::kBackToolbarTool, 1}, {cmd::kBackMenuItem, 0},       {cmd::kBackMenuItem, 0},
      {cmd::kForwardMenuItem, 1},     {cmd::kForwardToolbarTool, 2}, {cmd::kForwardToolbarTool, 2},
  };
  for (const Case& c : cases) {
    Command(c.id);
    EXPECT_EQ(Frame().GetViewHistory().GetCurrentPosition(), c.position) << c.id;
  }
  // The tools the step left behind: nothing ahead, so both Forward tools are greyed and both Back tools not.
  EXPECT_TRUE(Enabled(cmd::kBackMenuItem));
  EXPECT_TRUE(Enabled(cmd::kBackToolbarTool));
  EXPECT_FALSE(Enabled(cmd::kForwardMenuItem));
  EXPECT_FALSE(Enabled(cmd::kForwardToolbarTool));
}

TEST_F(FrameCommandTableTest, UpdateRequestsFollowTheRowsPredicates) {
  ShowThreeDisplays();
  Command(cmd::kBackMenuItem);
  Command(cmd::kBackMenuItem);  // at the first display now
  struct Case {
    UINT id;
    BOOL enabled;
  };
  const Case cases[] = {
      {cmd::kBackMenuItem, FALSE},   {cmd::kBackToolbarTool, FALSE}, {cmd::kForwardMenuItem, TRUE},
      {cmd::kForwardToolbarTool, TRUE}, {cmd::kLogin, TRUE},
  };
  for (const Case& c : cases) {
    CCmdUI update;
    update.m_nID = c.id;
    update.m_bEnabled = !c.enabled;
    EXPECT_TRUE(update.DoUpdate(&Frame(), TRUE)) << c.id;
    EXPECT_EQ(update.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(update.m_nCheck, 0) << c.id;
    EXPECT_EQ(Frame().GetCommandTable().IsCommandEnabled(c.id), c.enabled) << c.id;
  }
  CCmdUI unknown;
  unknown.m_nID = 4711;
  EXPECT_FALSE(unknown.DoUpdate(&Frame(), TRUE));
  EXPECT_FALSE(unknown.m_bEnabled) << "an id without a handler is disabled";
}

TEST_F(FrameCommandTableTest, EnablingACommandsToolOnTheBarFollowsTheRowsPredicate) {
  ShowThreeDisplays();
  Command(cmd::kBackMenuItem);
  Command(cmd::kBackMenuItem);  // at the first display: nothing behind, two ahead
  struct Case {
    LONG id;
    BOOL enabled;
  };
  const Case cases[] = {
      {cmd::kBackMenuItem, FALSE},   {cmd::kBackToolbarTool, FALSE}, {cmd::kForwardMenuItem, TRUE},
      {cmd::kForwardToolbarTool, TRUE}, {cmd::kLogin, TRUE},          {cmd::kManualTool, TRUE},  // no command
  };
  for (const Case& c : cases) {
    const CActBarTool tool(Frame().GetToolById(c.id));
    ASSERT_FALSE(tool.IsEmpty()) << c.id;
    SetEnabled(c.id, !c.enabled);
    Frame().EnableActbarItem(c.id, TRUE, FALSE);
    EXPECT_EQ(Enabled(c.id), c.enabled) << "EnableActbarItem " << c.id;
    SetEnabled(c.id, !c.enabled);
    Frame().m_toolInitializations.UpdateToolState(tool.m_lpDispatch, 1, -1);
    EXPECT_EQ(Enabled(c.id), c.enabled) << "UpdateToolState " << c.id;
    // Disabling is the caller's to decide, whatever the predicate says.
    Frame().EnableActbarItem(c.id, FALSE, FALSE);
    EXPECT_FALSE(Enabled(c.id)) << c.id;
  }
}

// A table whose Back row names a rights group of its own.
class OwnRightsTable : public CCommandTable {
 public:
  const CommandRow* FindCommand(UINT id) const override { return m_back.Has(id) ? &m_back : nullptr; }
  BOOL IsCommandEnabled(UINT) const override { return TRUE; }
  int GetCommandCheck(UINT) const override { return 0; }

 private:
  CommandRow m_back{cmd::kBackMenuItem, cmd::kBackToolbarTool, u"OnMainBack", u"TOOLS", 2};
};

TEST_F(FrameCommandTableTest, EnablingWithTheRightsCheckAsksTheRightsOfTheCommandsRow) {
  ShowThreeDisplays();  // Back can run: only the rights decide
  struct Case {
    const char* what;
    BOOL loggedIn;
    std::map<QString, int> levels;
    bool ownRights;
    BOOL enabled;
  };
  const Case cases[] = {
      {"general level 0", TRUE, {{"GENERAL", 0}}, false, TRUE},
      {"no level in the general group", TRUE, {{"TOOLS", 5}}, false, FALSE},
      {"nobody logged in", FALSE, {{"GENERAL", 5}}, false, FALSE},
      {"row's group, level too low", TRUE, {{"GENERAL", 5}, {"TOOLS", 1}}, true, FALSE},
      {"row's group, level reached", TRUE, {{"GENERAL", 0}, {"TOOLS", 2}}, true, TRUE},
  };
  const OwnRightsTable ownRights;
  CAuthGroupHandle& rights = Frame().GetAuthGroupHandle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_host.install.app.loggedIn = c.loggedIn;
    m_host.loginManager->levels = c.levels;
    rights.SetCommandTable(c.ownRights ? static_cast<const CCommandTable*>(&ownRights) : &Frame().GetCommandTable());
    for (const LONG id : {cmd::kBackMenuItem, cmd::kBackToolbarTool}) {
      SetEnabled(id, FALSE);
      Frame().EnableActbarItem(id, TRUE, TRUE);
      EXPECT_EQ(Enabled(id), c.enabled) << id;
      Frame().EnableActbarItem(id, FALSE, TRUE);
      EXPECT_FALSE(Enabled(id)) << "disabling never asks";
    }
  }
  rights.SetCommandTable(&Frame().GetCommandTable());
}

}  // namespace
