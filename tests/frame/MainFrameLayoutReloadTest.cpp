// Saving and reloading the user's layout: what each reload kind loads, the handlers held off meanwhile and
// the worker channels given back as they were, the whole layout-saving step of the layout commands, and the
// question about the restructured layout.

#include "FrameHost.h"

#include "platform/fs/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "support/StringPrinting.h"

#include <QFile>

#include <gmock/gmock.h>

#include <ostream>

namespace {

using testing::Contains;
using testing::Not;

class MainFrameLayoutReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.created);
    const CString folder = host.install.AddUser(u"APL1", u"USER1");
    frame.m_sLayoutFile = folder + u"SDIActiveBar.tb2";
    frame.m_sChangesFile = folder + u"SDIActiveBar.chg";
    frame.m_sMenuUsageFile = folder + u"MenuUsage.mnu";
    ASSERT_TRUE(host.LoadDefault());
    ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
    host.boxes.Clear();
  }
  void Answer(int answer) {
    platform::ui::SetMessageBoxAnswerer([answer](const platform::ui::MessageBoxRequest&) { return answer; });
  }
  std::vector<CString> LoginCalls() const { return frame.StandInCalls(); }
  QByteArray Contents(const CString& file) {
    QFile f(host.install.Native(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  frametest::FrameHost host{"reload"};
  testenv::StandInLog<CMainFrame>& frame = host.frame;
};

TEST_F(MainFrameLayoutReloadTest, EveryKindSavesAndCachesTheToolsAgainAndOnlyKindsOneToThreeLoad) {
  for (int kind = 0; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    QFile::remove(host.install.Native(frame.m_sChangesFile));
    frame.m_sPicMenuLayoutFile = u"built for the layout before";  // every load forgets it
    frame.SaveAndReloadLayout(kind, TRUE);
    EXPECT_EQ(frame.m_sPicMenuLayoutFile.IsEmpty(), kind >= 1 && kind <= 3) << "loaded";
    EXPECT_TRUE(host.install.Exists(frame.m_sChangesFile)) << "saved";
    EXPECT_FALSE(frame.m_toolInitializations.m_miVFullScreen.IsEmpty()) << "the tool cache is filled again";
    EXPECT_TRUE(host.boxes.Texts().isEmpty());
  }
}

TEST_F(MainFrameLayoutReloadTest, TheReloadHoldsOffTheWorkerHandlersAndGivesTheChannelsBackAsTheyWere) {
  CMessageWorkers& workers = frame.GetMessageWorkers();
  workers.EnableChannel(CMessageWorkers::kBlinkingTool, true);
  workers.ForceChannel(CMessageWorkers::kBlinkingTool);
  workers.DisableChannel(CMessageWorkers::kAlarmIndicators);
  frame.m_bToolsBlocked = TRUE;  // already held off by someone else
  // A changes file that cannot be written: its message shows the state in the middle of the reload.
  frame.m_sChangesFile = u"C:\\kn\\apl\\APL1\\par\\USER1\\missing\\SDIActiveBar.chg";
  QStringList during;
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest&) {
    during << QString("clock %1 tools %2 enabling %3 blinking %4 indicators %5")
                  .arg(frame.m_bClockBlocked).arg(frame.m_bToolsBlocked).arg(frame.m_bEnablingBlocked)
                  .arg(workers.IsChannelEnabled(CMessageWorkers::kBlinkingTool))
                  .arg(workers.IsChannelEnabled(CMessageWorkers::kAlarmIndicators));
    return IDOK;
  });
  frame.SaveAndReloadLayout(1, FALSE);
  ASSERT_FALSE(during.isEmpty());
  EXPECT_EQ(during[0], "clock 1 tools 1 enabling 1 blinking 0 indicators 0");
  EXPECT_FALSE(frame.m_bClockBlocked);
  EXPECT_TRUE(frame.m_bToolsBlocked);
  EXPECT_FALSE(frame.m_bEnablingBlocked);
  EXPECT_TRUE(workers.IsChannelEnabled(CMessageWorkers::kBlinkingTool));
  EXPECT_FALSE(workers.IsChannelForced(CMessageWorkers::kBlinkingTool)) << "its pending tick went with the reload";
  EXPECT_FALSE(workers.IsChannelEnabled(CMessageWorkers::kAlarmIndicators)) << "disabled before, disabled after";
}

TEST_F(MainFrameLayoutReloadTest, TheAlarmIndicatorToolsAreAlignedAgainOnlyForALoggedInUser) {
  // The indicators start over after the reload: what was known of them is dropped.
  frame.m_AlarmIndsInfo.AlarmInds = {u"OLD"};
  frame.SaveAndReloadLayout(1, FALSE);
  EXPECT_EQ(frame.m_AlarmIndsInfo.AlarmInds.size(), 1u);
  host.install.app.LogIn(u"APL1", u"USER1");
  frame.SaveAndReloadLayout(1, FALSE);
  EXPECT_TRUE(frame.m_AlarmIndsInfo.AlarmInds.empty());
}

TEST_F(MainFrameLayoutReloadTest, TheLayoutSavingStepDoesWhatItsCallerAsksFor) {
  struct Case {
    const char* name;
    BOOL all;
  };
  for (const Case& c : {Case{"everything", TRUE}, Case{"nothing but the save", FALSE}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(host.install.Native(frame.m_sLayoutFile + u"_backup"));
    host.boxes.Clear();
    frame.ClearStandInCalls();
    frame.m_sPicMenuDisplayFile = u"built before the save";
    frame.m_toolInitializations.m_miPictureSpecific.SetVisible(TRUE);  // a build without a display hides it
    frame.OnToolsSaveLayoutHelper(c.all, c.all, c.all, c.all, c.all, 1, c.all);
    EXPECT_EQ(host.boxes.Texts(),
              c.all ? QStringList{"Layout has been successfully saved (can be restored with 'Reset Layout')."}
                    : QStringList());
    EXPECT_EQ(host.install.Exists(frame.m_sLayoutFile + u"_backup"), c.all != FALSE);
    // The picture-specific menu is rebuilt whenever it shows (without a display it is emptied, which
    // forgets the display it was built for); the rest as asked: the display combo's state shown again
    // browses the picture folder.
    const std::vector<CString> expected = {u"RebuildReportsMenu", u"DoTheViewConfigSaving",
                                           u"DoPicSpecFolderBrowsing", u"ShadowLayoutFiles"};
    EXPECT_EQ(LoginCalls(), c.all ? expected : std::vector<CString>{});
    EXPECT_TRUE(frame.m_sPicMenuDisplayFile.IsEmpty());
    EXPECT_TRUE(host.install.Exists(frame.m_sChangesFile));
  }
}

TEST_F(MainFrameLayoutReloadTest, TouchingTheLayoutFilesReplacesThemAndLeavesThemWhenTheSaveFails) {
  ASSERT_TRUE(frame.SaveUserChanges(TRUE, TRUE));
  const CString files[] = {frame.m_sLayoutFile, frame.m_sChangesFile, frame.m_sMenuUsageFile};
  EXPECT_EQ(frame.TouchLayoutFiles(), 0) << "-touch ends the creation";
  std::vector<QByteArray> before;
  for (const CString& file : files) {
    EXPECT_TRUE(host.install.Exists(file)) << file.ToUtf8();
    before.push_back(Contents(file));
  }
  // Without the bar nothing can be written: the user's files stay as they were.
  frame.GetActBarPtr()->DestroyWindow();
  EXPECT_EQ(frame.TouchLayoutFiles(), 0);
  for (size_t i = 0; i < std::size(files); ++i) {
    EXPECT_TRUE(host.install.Exists(files[i])) << files[i].ToUtf8();
    EXPECT_EQ(Contents(files[i]), before[i]) << files[i].ToUtf8();
  }
}

TEST_F(MainFrameLayoutReloadTest, TheRestructuredLayoutQuestionIsAskedOnceAndYesResetsTheLayout) {
  Answer(IDNO);
  EXPECT_FALSE(frame.AskLayoutUpdateQuestion(TRUE)) << "nobody logged in";
  host.install.app.LogIn(u"APL1", u"USER1");
  EXPECT_FALSE(frame.AskLayoutUpdateQuestion(FALSE)) << "no layout loaded";
  EXPECT_TRUE(platform::ui::ShownMessageBoxes().empty());

  EXPECT_FALSE(frame.AskLayoutUpdateQuestion(TRUE));
  EXPECT_FALSE(frame.AskLayoutUpdateQuestion(TRUE));
  ASSERT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ui::ShownMessageBoxes()[0].text,
            CString(u"Do you want to update to new layout where menus and toolbars have been restructured?\n"
                    u"Update can be done also later by selecting Reset Layout from the menu."));
  EXPECT_TRUE(frame.GetLayoutUpdateMsgDone()) << "the answer goes with the layout";

  ASSERT_TRUE(frame.LoadDefaultLayout());
  host.boxes.Clear();
  // The reset to the saved layout takes the toolbar sections of the user's settings away.
  host.install.WriteUtf16(host.install.app.userFolder + u"Corvane.ini", "[Main_TOOLBARS]\r\nRow=1\r\n");
  Answer(IDYES);
  EXPECT_TRUE(frame.AskLayoutUpdateQuestion(TRUE));
  EXPECT_FALSE(host.install.ReadText(host.install.app.userFolder + u"Corvane.ini").contains("_TOOLBARS"));
  EXPECT_EQ(platform::ui::ShownMessageBoxes().size(), 1u);
}

}  // namespace
