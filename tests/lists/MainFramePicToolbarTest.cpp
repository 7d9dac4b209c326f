// The application pictures toolbar on a fixture installation: which list it offers (user shortcuts, else the
// application's, else the picture folder), the restricted mode that shortcuts switch on for good, the titles
// and the limit of 1999 entries, the combo-box form, the run-time items that leave the bar before a save, and
// a picture of the filled toolbar.

#include "frame/FrameHost.h"

#include "TestEnv.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"
#include "support/StringPrinting.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>

namespace {

using Names = std::vector<CString>;

const CString kPict = u"C:\\kn\\apl\\APL1\\PICT\\";

class PicToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.created);
    host.install.AddUser(u"APL1", u"USER1");
    host.install.app.LogIn(u"APL1", u"USER1");
    ASSERT_TRUE(host.LoadDefault());
    frame.m_iPDCombobox = 0;
    for (const char16_t* name : {u"bay1.v", u"bay2.v", u"bay3.v"}) host.install.Write(kPict + name, QByteArray());
    // bay1 has a configured title.
    host.install.WriteAnsi(kPict + u"bay1\\Title.ini", "[LOCALIZE____bay1.v]\r\n*.*=Bay one\r\n");
  }
  CFileSysUtils& Files() { return *frame.GetIniFileHandle()->GetFileSysUtils(); }
  CString UserShortcuts() { return frame.GetFilePathGen().GetUserSpecShortcutPics(FALSE, CString()); }
  CString AppShortcuts() { return frame.GetFilePathGen().GetCommonShortcutPics(FALSE); }
  void Shortcut(const CString& folder, const CString& display) {
    host.install.MakeFolder(folder);
    ASSERT_EQ(Files().CreateShortcutFile(kPict + display, folder + u"\\" + display + u".lnk", CString()), S_OK);
  }
  // The picture tools of the toolbar, in order.
  std::vector<CBarTool*> PictureTools() {
    std::vector<CBarTool*> tools;
    CBarBand* band = host.Band(u"tbPicFiles");
    if (!band) return tools;
    for (CBarTool* tool : band->Tools()->Items()) {
      if (tool->Id() >= 41000 && tool->Id() <= 42999) tools.push_back(tool);
    }
    return tools;
  }
  Names ToolNames() {
    Names names;
    for (CBarTool* tool : PictureTools()) names.push_back(tool->Name());
    return names;
  }

  frametest::FrameHost host{"pictoolbar"};
  testenv::StandInLog<CMainFrame>& frame = host.frame;
};

TEST_F(PicToolbarTest, UserShortcutsHideTheApplicationsWhichHideThePictureFolderAndRestrictForTheRestOfTheRun) {
  struct Step {
    const char* name;
    std::function<void()> change;
    Names offered;
    int restricted;
    size_t shadowed;  // shortcut files handed to the base system
  };
  const Step steps[] = {
      {"the picture folder only", [] {}, {u"bay1.v", u"bay2.v", u"bay3.v"}, 0, 0},
      {"an application shortcut", [&] { Shortcut(AppShortcuts(), u"bay2.v"); }, {u"bay2.v"}, 1, 1},
      {"and a user shortcut", [&] { Shortcut(UserShortcuts(), u"bay3.v"); }, {u"bay3.v"}, 1, 2},
      {"no shortcuts any more",
       [&] {
         QDir(host.install.Native(UserShortcuts())).removeRecursively();
         QDir(host.install.Native(AppShortcuts())).removeRecursively();
       },
       {u"bay1.v", u"bay2.v", u"bay3.v"}, 1, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    host.install.app.shadowedFiles.clear();
    frame.DoPicSpecFolderBrowsing(FALSE);
    Names offered = ToolNames();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, step.offered);
    EXPECT_EQ(frame.m_displayShortcutsDefined, step.restricted);
    // The shortcut files go to the base system later, through the posted message.
    EXPECT_TRUE(host.install.app.shadowedFiles.empty());
    platform::ui::PumpMessages();
    EXPECT_EQ(host.install.app.shadowedFiles.size(), step.shadowed);
  }
  ASSERT_EQ(frame.m_displayShortcutsDefined, 1);
  // Each picture tool: its display's title or its file name without extension, the common tip, enabled.
  frame.DoPicSpecFolderBrowsing(FALSE);
  const std::vector<CBarTool*> tools = PictureTools();
  ASSERT_EQ(tools.size(), 3u);
  for (size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(tools[i]->Caption(), CString(tools[i]->Name() == u"bay1.v" ? u"Bay one" : tools[i]->Name().Left(4)));
    EXPECT_EQ(tools[i]->Id(), static_cast<LONG>(41000 + i));
    EXPECT_EQ(tools[i]->ToolTip(), CString(u"Open Process Display"));
    EXPECT_TRUE(tools[i]->Enabled());
  }

  // Logged out the toolbar is only emptied.
  host.install.app.loggedIn = FALSE;
  frame.DoPicSpecFolderBrowsing(FALSE);
  EXPECT_TRUE(ToolNames().empty());
}

TEST_F(PicToolbarTest, AtMost1999DisplaysAreOffered) {
  for (int i = 0; i < 2100; ++i) host.install.Write(kPict + CString::Formatted(u"p%04d.v", i), QByteArray());
  frame.DoPicSpecFolderBrowsing(TRUE);
  const std::vector<CBarTool*> tools = PictureTools();
  ASSERT_EQ(tools.size(), 1999u);
  EXPECT_EQ(tools.front()->Id(), 41000);
  EXPECT_EQ(tools.back()->Id(), 42998);
}

TEST_F(PicToolbarTest, TheComboBoxFormListsTheEntriesInListOrderAndRemembersThem) {
  frame.m_iPDCombobox = 1;
  frame.DoPicSpecFolderBrowsing(FALSE);
  EXPECT_TRUE(PictureTools().empty());
  CBarTool* combo = host.BarTool(62085);
  ASSERT_NE(combo, nullptr);
  // The entries and the remembered lists in the order the scan gave the files.
  const Names files = frame.GetActbarUtils().m_picFiles;
  ASSERT_EQ(files.size(), 3u);
  Names titles;
  for (const CString& file : files) titles.push_back(file == u"bay1.v" ? CString(u"Bay one") : file.Left(4));
  EXPECT_EQ(combo->ComboItems(), titles);
  EXPECT_EQ(frame.GetActbarUtils().m_picCaptions, titles);
  EXPECT_TRUE(combo->Enabled());
  // A second fill replaces the entries rather than adding to them.
  frame.DoPicSpecFolderBrowsing(FALSE);
  EXPECT_EQ(combo->ComboItems().size(), 3u);
}

TEST_F(PicToolbarTest, ASavedLayoutHoldsNoRunTimeItem) {
  const CString folder = host.install.app.userFolder;
  frame.m_sLayoutFile = folder + u"SDIActiveBar.tb2";
  frame.m_sChangesFile = folder + u"SDIActiveBar.chg";
  frame.m_sMenuUsageFile = folder + u"MenuUsage.mnu";
  frame.DoPicSpecFolderBrowsing(FALSE);
  frame.GetActbarUtils().CreateBlockingListPreconfMenu({u"Night"}, {});
  frame.GetActbarUtils().CreateUalListPreconfMenu({u"Audit"}, {});
  ASSERT_EQ(PictureTools().size(), 3u);
  ASSERT_EQ(host.BarTool(32801)->SubBand(), CString(u"miRBlockingList"));
  ASSERT_EQ(host.BarTool(7525)->SubBand(), CString(u"miRUalList"));

  frame.OnToolsSaveLayoutHelper(FALSE, FALSE, FALSE, FALSE, FALSE, 1, TRUE);
  const QByteArray saved = host.install.Read(frame.m_sLayoutFile);
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_FALSE(saved.contains("bay1.v"));
  EXPECT_FALSE(saved.contains("Night"));
  EXPECT_FALSE(saved.contains("Audit"));
  // Each menu is unlinked from its own link tool.
  EXPECT_TRUE(host.BarTool(32801)->SubBand().IsEmpty());
  EXPECT_TRUE(host.BarTool(7525)->SubBand().IsEmpty());
}

TEST_F(PicToolbarTest, PictureOfTheToolbarFilledFromThePictureFolder) {
  frame.DoPicSpecFolderBrowsing(FALSE);
  CBarBand* band = host.Band(u"tbPicFiles");
  ASSERT_NE(band, nullptr);
  band->Set(barctl::kBandVisible, COleVariant(true));
  QWidget* window = frame.GetWidget();
  window->resize(1024, 600);
  window->show();
  frame.GetActBarPtr()->RecalcLayout();
  QApplication::processEvents();
  ASSERT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-pictoolbar.png")));
}

}  // namespace
