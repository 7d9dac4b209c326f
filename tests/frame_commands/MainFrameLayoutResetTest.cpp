// The layout reset on a fixture installation with the layout sequence of the real frame: the reset to the
// installation layout brings a hidden toolbar back and keeps the toolbar sections of the settings, the reset
// to the saved layout takes the saved one and removes them, a reset whose files cannot be deleted says so
// and nothing else, and a damaged saved layout is not taken half-way.

#include "frame/FrameHost.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "frame/ResetLayout.h"
#include "protocol/BarIds.h"

#include <QDir>
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

class MainFrameLayoutResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.created);
    host.install.AddApplication(u"APL1");
    const CString folder = host.install.AddUser(u"APL1", u"USER1");
    host.install.app.LogIn(u"APL1", u"USER1");
    // The user's files as the login names them.
    frame.m_sLayoutFile = folder + u"SDIActiveBar.tb2";
    frame.m_sChangesFile = folder + u"SDIActiveBar.chg";
    frame.m_sMenuUsageFile = folder + u"MenuUsage.mnu";
    host.loginManager->levels = {{"GENERAL", 5}, {"SKY_TOOLBAR_CUSTOMIZE", 1}, {"SKY_MENU_CUSTOMIZE", 1}};
    ASSERT_EQ(frame.OnCVCreate(1, 0, 1, 0, 1), 1) << host.boxes.Texts().join("|").toStdString();
    // The logged-in menu state hands file deletions to the base system, which this host does not have:
    // the frame deletes the layout files itself.
    frame.GetIniFileHandle()->GetFileSysUtils()->SetDelegateMode(nullptr, FALSE);
    ASSERT_FALSE(frame.m_sLayoutFile.IsEmpty());
    settings = host.install.app.userFolder + u"Corvane.ini";
    host.boxes.Clear();
  }
  // The reset dialog answered with OK and the given choice.
  void Choose(BOOL savedLayout) {
    frame.m_runNoticeDialog = [savedLayout](CDialog& dialog) -> INT_PTR {
      if (auto* reset = dynamic_cast<CResetLayout*>(&dialog)) reset->m_bResetToSavedLayout = savedLayout;
      return IDOK;
    };
  }
  // The user's layout gets a toolbar of the user's own (and a hidden main toolbar) and is saved.
  void AddOwnToolbarAndSave() {
    CBarBand* band = CBarBand::Create(u"Mine_1");
    band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
    host.Bar()->Bands()->Append(band);
    band->Release();
    host.Band(u"tbMain")->Set(barctl::kBandVisible, COleVariant(false));
    ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
    ASSERT_TRUE(frame.SaveUserChanges(TRUE, TRUE));
  }
  void WriteToolbarSection() {
    QString text = host.install.ReadText(settings);
    if (text.isEmpty() || text == "<missing>") text.clear();
    host.install.WriteUtf16(settings, text + "\r\n[Main_TOOLBARS]\r\nRow=1\r\n");
  }
  bool MainToolbarShown() { return host.Band(u"tbMain") && host.Band(u"tbMain")->Visible(); }
  bool OwnToolbarThere() { return host.Band(u"Mine_1") != nullptr; }

  frametest::FrameHost host{"layoutreset"};
  testenv::StandInLog<CMainFrame>& frame = host.frame;
  CString settings;
};

TEST_F(MainFrameLayoutResetTest, TheInstallationLayoutBringsAHiddenToolbarBackAndKeepsTheToolbarSections) {
  AddOwnToolbarAndSave();
  WriteToolbarSection();
  Choose(FALSE);
  frame.OnToolsReset();
  EXPECT_FALSE(OwnToolbarThere()) << "the installation layout has no toolbar of the user's";
  EXPECT_TRUE(MainToolbarShown());
  EXPECT_TRUE(host.install.ReadText(settings).contains("[Main_TOOLBARS]"));
  EXPECT_EQ(host.boxes.Texts().back(), QString("Layout has been successfully reset."));
  EXPECT_THAT(frame.StandInCalls(), ::testing::Contains(CString(u"DoTheViewConfigSaving")));
}

TEST_F(MainFrameLayoutResetTest, TheSavedLayoutIsTakenAndTheToolbarSectionsGo) {
  AddOwnToolbarAndSave();
  ASSERT_TRUE(frame.MakeLayoutFileBackup());
  host.Bar()->Bands()->Remove(host.Band(u"Mine_1"));
  ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
  WriteToolbarSection();
  Choose(TRUE);
  frame.OnToolsReset();
  EXPECT_TRUE(OwnToolbarThere()) << "as the saved layout has it";
  EXPECT_FALSE(host.install.ReadText(settings).contains("_TOOLBARS"));
  EXPECT_EQ(host.boxes.Texts().back(), QString("Layout has been successfully reset."));
}

// The reset's files cannot be deleted: the failure is told and no success follows it.
TEST_F(MainFrameLayoutResetTest, ALayoutFileThatCannotBeDeletedIsToldWithoutASuccessNotice) {
  AddOwnToolbarAndSave();
  QDir().mkpath(host.install.Native(frame.m_sLayoutFile + u"_dir"));
  frame.m_sLayoutFile = frame.m_sLayoutFile + u"_dir";  // a folder in the place of the file
  Choose(FALSE);
  frame.OnToolsReset();
  EXPECT_EQ(host.boxes.Texts(), QStringList({"Could not update Skylet specific layout file, not enough user rights "
                                             "to overwrite the existing one."}));
  EXPECT_TRUE(OwnToolbarThere()) << "nothing else changed";
}

TEST_F(MainFrameLayoutResetTest, ADamagedSavedLayoutIsReportedAndNotHalfLoaded) {
  AddOwnToolbarAndSave();
  ASSERT_TRUE(frame.MakeLayoutFileBackup());
  const QString backup = host.install.Native(frame.GetBackupLayoutFileName(TRUE));
  QFile file(backup);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray whole = file.readAll();
  file.resize(whole.size() / 2);  // cut in the middle of a record
  file.close();
  Choose(TRUE);
  frame.OnToolsReset();
  EXPECT_FALSE(host.boxes.Texts().isEmpty());
  ASSERT_NE(host.Band(u"Menu Bar"), nullptr) << "a whole layout, not the half of the damaged one";
  EXPECT_NE(host.Band(u"sbStatusBar"), nullptr);
  EXPECT_NE(host.Bar()->Tools()->FindById(40009), nullptr);
}

}  // namespace
