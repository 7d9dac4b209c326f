// The layout reset on a fixture installation with the layout sequence of the real frame: the reset to the
// installation layout brings a hidden toolbar back and keeps the toolbar sections of the settings, the reset
// to the saved layout takes the saved one and removes them, a reset whose files cannot be deleted says so
// and nothing else, and a damaged saved layout is not taken half-way. Each command that writes the user's
// layout files again, killed at each of its steps, leaves the user's layout or the new one.

#include "frame/FrameHost.h"

#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "frame/ResetLayout.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BarIds.h"
#include "support/StoppedSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

#include <sys/wait.h>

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
    ASSERT_TRUE(Create()) << host.boxes.Texts().join("|").toStdString();
    ASSERT_FALSE(frame.m_sLayoutFile.IsEmpty());
    settings = host.install.app.userFolder + u"Corvane.ini";
    host.boxes.Clear();
  }
  // The frame's creation with the user's layout. The logged-in menu state hands file deletions to the base
  // system, which this host does not have: the frame deletes the layout files itself.
  bool Create() {
    const int created = frame.OnCVCreate(1, 0, 1, 0, 1);
    frame.GetIniFileHandle()->GetFileSysUtils()->SetDelegateMode(nullptr, FALSE);
    return created == 1;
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
  // The files of the user's folder, to be put back as they were.
  std::map<QString, QByteArray> UserFiles() {
    std::map<QString, QByteArray> files;
    const QDir folder(QFileInfo(host.install.Native(frame.m_sLayoutFile)).path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
      QFile file(folder.filePath(name));
      if (file.open(QIODevice::ReadOnly)) files[file.fileName()] = file.readAll();
    }
    return files;
  }
  void PutBack(const std::map<QString, QByteArray>& files) {
    const QDir folder(QFileInfo(host.install.Native(frame.m_sLayoutFile)).path());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) QFile::remove(folder.filePath(name));
    for (const auto& [path, content] : files) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
      file.write(content);
    }
  }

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

// The reset's files cannot be deleted, or the saved layout cannot take their place: the failure is told and no
// success follows it.
TEST_F(MainFrameLayoutResetTest, ALayoutFileThatCannotBeDeletedIsToldWithoutASuccessNotice) {
  AddOwnToolbarAndSave();
  const QString layout = host.install.Native(frame.m_sLayoutFile);
  frame.m_sLayoutFile = frame.m_sLayoutFile + u"_dir";  // a folder in the place of the file
  QDir().mkpath(host.install.Native(frame.m_sLayoutFile));
  ASSERT_TRUE(QFile::copy(layout, host.install.Native(frame.GetBackupLayoutFileName(FALSE))));
  for (const BOOL savedLayout : {FALSE, TRUE}) {
    host.boxes.Clear();
    Choose(savedLayout);
    frame.OnToolsReset();
    EXPECT_EQ(host.boxes.Texts(), QStringList({"Could not update Skylet specific layout file, not enough user rights "
                                               "to overwrite the existing one."}));
    EXPECT_TRUE(OwnToolbarThere()) << "nothing else changed";
  }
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

// A command that writes the user's layout files again, killed before each of its steps (every change of a name
// on the disk): the next creation of the frame shows the user's layout as it was or as the command made it. The
// user hid the main toolbar in both; the installation's layout, which a creation takes where the user's is
// missing, shows it. The creation itself writes the files again where the layout was made for another icon size.
TEST_F(MainFrameLayoutResetTest, ACommandKilledAtAnyStepLeavesTheUsersLayoutOrTheNewOne) {
  AddOwnToolbarAndSave();
  ASSERT_TRUE(frame.MakeLayoutFileBackup());
  host.RemoveBand(u"Mine_1");
  ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
  ASSERT_TRUE(frame.SaveUserChanges(TRUE, TRUE));
  const std::map<QString, QByteArray> before = UserFiles();
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
  // Each with whether the saved layout's own toolbar shows once it has run.
  const struct {
    const char* command;
    std::function<void()> prepare;
    std::function<void()> run;
    bool ownToolbarAfter;
  } commands[] = {
      {"reset of the localizations", [] {}, [&] { frame.OnResetLocalizations(); }, false},
      {"reset to the saved layout", [&] { Choose(TRUE); }, [&] { frame.OnToolsReset(); }, true},
      {"creation for another icon size",
       [&] {
         ASSERT_TRUE(frame.SetIconSizeLayout(frame.m_sIconSize == u"32x32" ? u"16x16" : u"32x32"));
         ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
         ASSERT_TRUE(frame.SaveUserChanges(TRUE, TRUE));
       },
       [&] { Create(); }, false},
  };
  for (const auto& command : commands) {
    int step = 1;
    for (; step < 100; ++step) {
      SCOPED_TRACE(std::string(command.command) + ", killed before step " + std::to_string(step));
      PutBack(before);
      ASSERT_TRUE(frame.LoadUserChanges());
      command.prepare();
      const int status = stoppedsteps::KilledAt(step, [&] {
        command.run();
        return true;
      });
      ASSERT_TRUE(Create()) << host.boxes.Texts().join("|").toStdString();
      EXPECT_FALSE(MainToolbarShown());
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(OwnToolbarThere(), command.ownToolbarAfter);
        break;
      }
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    }
    EXPECT_GT(step, 2) << command.command << " was never stopped";
  }
}

}  // namespace
