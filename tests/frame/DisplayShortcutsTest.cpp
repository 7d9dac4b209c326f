// CDisplayShortcuts: the shortcut files written from the visibility dialog's result, the refused folders
// (nothing deleted), blocked writes, and the frame's handling of the dialog's messages.

#include "frame/DisplayShortcuts.h"

#include "foundation/FileSysUtils.h"
#include "platform/fs/FileApi.h"
#include "platform/ui/MessageBox.h"

#include "definitions/DefsFixture.h"
#include "definitions/EnglishTexts.h"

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
