// CDisplayShortcuts: the shortcut files written from the visibility dialog's result, the refused folders
// (nothing deleted), blocked writes, a save killed at each of its steps, and the frame's handling of the
// dialog's messages.

#include "frame/DisplayShortcuts.h"

#include "foundation/FileSysUtils.h"
#include "platform/fs/FileApi.h"
#include "platform/ui/MessageBox.h"

#include "definitions/DefsFixture.h"
#include "definitions/EnglishTexts.h"
#include "support/StoppedSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>

#include <sys/wait.h>

using defs_test::DefsFixture;

namespace {

const char16_t kAppShortcuts[] = u"C:\\kn\\apl\\APL1\\par\\apl\\Process\\TOOLBAR_SHORTCUTS";
const char16_t kUserShortcuts[] = u"C:\\kn\\apl\\APL1\\par\\op1\\Process\\TOOLBAR_SHORTCUTS";

class DisplayShortcutsTest : public DefsFixture {
 protected:
  void SetUp() override {
    DefsFixture::SetUp();
    defs_test::LoadEnglishTexts();
    LogIn();
    m_shortcuts.refreshApplicationPicturesToolbar = [this] { m_calls.push_back("refresh"); };
    m_shortcuts.synchronizeAppToolbarWithHistory = [this] { m_calls.push_back("sync"); };
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& r) {
      m_messages.push_back(r.text);
      return IDOK;
    });
  }
  void TearDown() override {
    platform::ui::SetMessageBoxAnswerer({});
    DefsFixture::TearDown();
  }
  void Result(BOOL appScope, const char16_t* user, std::vector<CString> displays) {
    CPGDisplayVisibility& dlg = m_shortcuts.GetDialog();
    dlg.m_resultAppScope = appScope;
    dlg.m_resultUser = user;
    dlg.m_resultDisplays = std::move(displays);
    dlg.m_users = {CString(u"op1"), CString(u"op2")};
  }
  // The dialog's result saved with the n-th step failing, or dying there (in a child of this process, with the
  // fixture's objects: the child's wait status). True when the step was reached.
  bool SaveFailingAt(int step, bool noExchange, BOOL* saved) {
    return stoppedsteps::FailingAt(step, [&] { *saved = m_shortcuts.UpdateShortCutFiles(); }, {noExchange});
  }
  int SaveKilledAt(int step, bool noExchange) {
    return stoppedsteps::KilledAt(step, [&] { return m_shortcuts.UpdateShortCutFiles() != FALSE; }, {noExchange});
  }
  // What the dialog and the toolbar read: the displays of the application's shortcuts, sorted.
  std::vector<CString> Shown() {
    std::vector<CString> user, application, pictures;
    CFileSysUtils files;
    files.CollectShortcutAndDisplayFiles(CString(), m_layout.GetFilePathGen().GetCommonShortcutPics(FALSE),
                                         u"C:\\kn\\apl\\APL1\\PICT", user, application, pictures);
    std::sort(application.begin(), application.end());
    return application;
  }
  // The displays of the two sets; the first one saved, and nothing beside it that an earlier save left.
  void SaveFirstSet() {
    for (const CString& display : m_before) Write(u"C:\\kn\\apl\\APL1\\PICT\\" + display, u"S", u"K", u"V");
    for (const CString& display : m_after) Write(u"C:\\kn\\apl\\APL1\\PICT\\" + display, u"S", u"K", u"V");
    Result(TRUE, u"", m_before);
    ASSERT_TRUE(m_shortcuts.UpdateShortCutFiles());
    ASSERT_EQ(Shown(), m_before);
    const QDir process(Native(u"C:\\kn\\apl\\APL1\\par\\apl\\Process"));
    EXPECT_EQ(process.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"TOOLBAR_SHORTCUTS"})
        << "what a stopped save left is gone after the next save";
    Result(TRUE, u"", m_after);
    m_messages.clear();
  }
  const std::vector<CString> m_before{u"bay1.v", u"bay2.v", u"bay3.v", u"bay4.v"};
  const std::vector<CString> m_after{u"bay5.v", u"bay6.v", u"bay7.v"};

  CString LinkTarget(const CString& link) {
    CString target, name;
    m_ini.GetFileSysUtils()->ResolveShortcut(link, target, name);
    return target;
  }

  CDisplayShortcuts m_shortcuts{nullptr, &m_layout};
  std::vector<std::string> m_calls;
  std::vector<CString> m_messages;
};

TEST_F(DisplayShortcutsTest, WritesNumberedShortcutsIntoTheEmptiedFolder) {
  Write(CString(kAppShortcuts) + u"\\old.lnk", u"S", u"K", u"V");
  Result(TRUE, u"", {u"Main.sd", u"Area 2.v"});
  EXPECT_TRUE(m_shortcuts.UpdateShortCutFiles());
  EXPECT_FALSE(PathFileExists(CString(kAppShortcuts) + u"\\old.lnk"));
  EXPECT_EQ(LinkTarget(CString(kAppShortcuts) + u"\\0000__-Main.sd.lnk"), CString(u"C:\\kn\\apl\\APL1\\PICT\\Main.sd"));
  EXPECT_EQ(LinkTarget(CString(kAppShortcuts) + u"\\0001__-Area 2.v.lnk"),
            CString(u"C:\\kn\\apl\\APL1\\PICT\\Area 2.v"));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"refresh"}));

  Result(FALSE, u"OP1", {u"Main.sd"});  // user names compare ignoring case
  EXPECT_TRUE(m_shortcuts.UpdateShortCutFiles());
  EXPECT_TRUE(PathFileExists(CString(kUserShortcuts) + u"\\0000__-Main.sd.lnk"));
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(DisplayShortcutsTest, RefusesFoldersOfUnknownUsersAndDeletesNothing) {
  const CString keep = CString(u"C:\\kn\\apl\\APL1\\par\\apl\\Process\\TOOLBAR_SHORTCUTS\\keep.lnk");
  Write(keep, u"S", u"K", u"V");
  for (const char16_t* user : {u"intruder", u"apl", u"..", u"..\\..\\x", u""}) {
    m_messages.clear();
    Result(FALSE, user, {u"Main.sd"});
    EXPECT_FALSE(m_shortcuts.UpdateShortCutFiles()) << CString(user).ToUtf8();
    EXPECT_EQ(m_messages.size(), 1u) << CString(user).ToUtf8();
    EXPECT_TRUE(PathFileExists(keep));
  }
  EXPECT_EQ(m_messages[0],
            CString(u"The display shortcuts cannot be written: the folder does not belong to a user of this application."));
  EXPECT_TRUE(m_calls.empty());
}

TEST_F(DisplayShortcutsTest, DisplayNamesThatAreNoPlainNamesGetNoShortcut) {
  Result(TRUE, u"", {u"..\\..\\evil.v", u"Main.sd"});
  EXPECT_TRUE(m_shortcuts.UpdateShortCutFiles());
  EXPECT_FALSE(PathFileExists(CString(kAppShortcuts) + u"\\0000__-..\\..\\evil.v.lnk"));
  EXPECT_TRUE(PathFileExists(CString(kAppShortcuts) + u"\\0001__-Main.sd.lnk"));
}

TEST_F(DisplayShortcutsTest, BlockedWritesWriteNothing) {
  m_ini.SetWritesBlocked(TRUE);
  Result(TRUE, u"", {u"Main.sd"});
  EXPECT_FALSE(m_shortcuts.UpdateShortCutFiles());
  EXPECT_FALSE(PathFileExists(kAppShortcuts));
  m_ini.SetWritesBlocked(FALSE);
}

// The save killed before each of its steps (every change of a name on the disk), on a file system that exchanges
// two folders and on one that cannot: the shortcuts read next are the old set or the new one, whole, and the
// next save leaves nothing of the killed one beside the folder.
TEST_F(DisplayShortcutsTest, ASaveKilledAtAnyStepLeavesTheOldSetOrTheNewOne) {
  for (const bool noExchange : {false, true}) {
    int step = 1;
    for (; step < 100; ++step) {
      SCOPED_TRACE(std::string(noExchange ? "no exchange" : "exchange") + ", killed before step " + std::to_string(step));
      SaveFirstSet();
      const int status = SaveKilledAt(step, noExchange);
      const std::vector<CString> shown = Shown();
      EXPECT_TRUE(shown == m_before || shown == m_after) << shown.size() << " displays";
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(shown, m_after);
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
    EXPECT_GT(step, 1) << "the save was never stopped";
  }
}

// A save whose step fails, at each step: a save that says it failed has kept the old set and told the user, one
// that says it saved shows the new set.
TEST_F(DisplayShortcutsTest, ASaveThatFailsAtAnyStepKeepsTheOldSetAndSaysSo) {
  for (const bool noExchange : {false, true}) {
    for (int step = 1; step < 100; ++step) {
      SCOPED_TRACE(std::string(noExchange ? "no exchange" : "exchange") + ", step " + std::to_string(step) + " fails");
      SaveFirstSet();
      BOOL saved = FALSE;
      const bool reached = SaveFailingAt(step, noExchange, &saved);
      EXPECT_EQ(Shown(), saved ? m_after : m_before);
      EXPECT_EQ(m_messages, saved ? std::vector<CString>{}
                                  : std::vector<CString>{u"The display shortcuts could not be written. The shortcuts "
                                                         u"saved before are kept."});
      if (!reached) {
        EXPECT_TRUE(saved);
        break;
      }
    }
  }
}

// A save clears what killed saves left beside the shortcut folder without following a link: links that have
// the names of their folders (a new set, a set moved aside while the folder is missing), to a folder of the
// user's, go as links, and the new set takes the folder's place.
TEST_F(DisplayShortcutsTest, ASaveTakesLinksNamedLikeAKilledSavesFoldersAsLinks) {
  for (const CString& display : m_before) Write(u"C:\\kn\\apl\\APL1\\PICT\\" + display, u"S", u"K", u"V");
  const QString process = Native(u"C:\\kn\\apl\\APL1\\par\\apl\\Process");
  const QString important = testenv::NewScratchFolder("important");
  ASSERT_TRUE(QDir().mkpath(process));
  ASSERT_TRUE(QDir().mkpath(important + "/sub"));
  for (const QString& file : {important + "/report.txt", important + "/sub/notes.txt"}) {
    QFile put(file);
    ASSERT_TRUE(put.open(QIODevice::WriteOnly) && put.write("the user's") == 10);
  }
  const QString prefix = process + "/.TOOLBAR_SHORTCUTS.corvane-tmp.";
  ASSERT_TRUE(QFile::link(important, prefix + "abcdef.set"));
  ASSERT_TRUE(QFile::link(important, prefix + "ghijkl.aside"));
  Result(TRUE, u"", m_before);
  ASSERT_TRUE(m_shortcuts.UpdateShortCutFiles());
  EXPECT_EQ(Shown(), m_before);
  EXPECT_EQ(QDir(process).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"TOOLBAR_SHORTCUTS"});
  EXPECT_FALSE(QFileInfo(process + "/TOOLBAR_SHORTCUTS").isSymLink());
  EXPECT_EQ(QDir(important).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"report.txt", "sub"}));
  EXPECT_EQ(QDir(important + "/sub").entryList(QDir::Files), QStringList{"notes.txt"});
}

TEST_F(DisplayShortcutsTest, StoreMessageWritesThenSynchronizesOkMessageOnlySynchronizes) {
  Result(TRUE, u"", {u"Main.sd"});
  EXPECT_TRUE(m_shortcuts.HandleMessage(CDisplayShortcuts::kStoreMessage, 0, 0));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"refresh", "sync"}));
  m_calls.clear();
  EXPECT_TRUE(m_shortcuts.HandleMessage(CDisplayShortcuts::kOkMessage, 0, 0));
  EXPECT_EQ(m_calls, (std::vector<std::string>{"sync"}));
  EXPECT_FALSE(m_shortcuts.HandleMessage(WM_USER + 31, 0, 0));
}

TEST_F(DisplayShortcutsTest, NothingWhileLoggedOut) {
  m_app.loggedIn = FALSE;
  m_shortcuts.ShowThePGVisibilityDialog();
  EXPECT_EQ(m_shortcuts.GetDialog().GetSafeHwnd(), nullptr);
}

}  // namespace
