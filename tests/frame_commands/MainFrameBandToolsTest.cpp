// Files dropped on the bar (a drop delivered to the bar's window), tool icons, band and tool maintenance and
// the layout resets, on the real frame with the bar substitute and the built-in layout, the user's layout
// files in a scratch user folder.

#include "CommandHost.h"

#include "BarInput.h"
#include "IconFiles.h"
#include "foundation/IniFileHandle.h"
#include "frame/ResetLayout.h"
#include "platform/com/OlePicture.h"
#include "platform/fs/ShellLink.h"
#include "platform/ui/Input.h"
#include "substitutes/bar/BarCustomization.h"

#include <QFile>
#include <QImage>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The frame under test with two overrides steered by the tests. The icon chooser opens no dialog:
// it records the folder and filter it was asked with and hands back `chosen`, where an empty path
// counts as a cancelled choice.
class IconFrame : public frametest::CommandRecordingFrame {
 public:
  BOOL ChooseIconFile(const CString& folder, const CString& filter, CString& path) override {
    chooserFolder = folder;
    chooserFilter = filter;
    path = chosen;
    return !chosen.IsEmpty();
  }
  // Passes `modeTool` off as the tool whose icon is to change. It answers null while no mode tool
  // is set, for a null tool and for the mode tool itself, which therefore never refers to itself.
  // The reference added here belongs to the caller, as COM has it for a returned interface.
  LPDISPATCH GetDisplayModeToolIconState(LPDISPATCH tool) override {
    if (!modeTool || !tool || tool == modeTool) return nullptr;
    modeTool->AddRef();
    return modeTool;
  }
  CString chosen;
  CString chooserFolder;
  CString chooserFilter;
  // Borrowed without a reference of its own, so the tool set here must outlive its use by the
  // frame.
  IDispatch* modeTool = nullptr;
};

// Runs the frame with the message boxes answered by the test: each text is appended to `asked` and
// `answer` is returned, Yes unless a test changes it. The answerer is set before the layout loads,
// so a box shown during the load is answered as well.
class Host : public frametest::BasicFrameHost<IconFrame> {
 public:
  Host() : BasicFrameHost(QStringLiteral("bandtools")) {
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& box) {
      asked.push_back(box.text.qstr());
      return answer;
    });
    // The layout is loaded only into a frame that was created. SetUp asserts the result, so a
    // failed load ends the test before its body runs.
    loaded = created && LoadDefault();
    install.app.loggedIn = TRUE;
    install.app.m_viewKind = 0;
  }
  QStringList asked;
  int answer = IDYES;
  bool loaded = false;
};

class MainFrameBandToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    ASSERT_TRUE(frame.AdviseBarEvents());
    // Drops are aimed at screen coordinates, so the toolbars have to be on the screen.
    frame.ShowWindow(SW_SHOW);
    host.UseUserLayoutFiles();
  }
  void TearDown() override { frame.UnadviseBarEvents(); }
  // A toolbar of the user's own (shown, so that a drop can land on it).
  CBarBand* UserToolbar(const CString& name, bool userMark = true) {
    CBarBand* band = CBarBand::Create(name);
    band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
    band->Set(barctl::kBandFlags, COleVariant(127L));
    band->Set(barctl::kBandVisible, COleVariant(true));
    host.Bar()->Bands()->Append(band);
    // The band collection holds its own reference from here on; the pointer returned to the test
    // is borrowed from it. The same goes for the tool below.
    band->Release();
    // Without this mark the toolbar is built the same way but does not count as the user's own,
    // which the refusal test relies on.
    if (userMark) frame.GetActbarUtils().SetToolbarOrMenuAsCustomCreated(band);
    CBarTool* first = CBarTool::Create(45001, u"mCustomItem_45001");
    first->Set(barctl::kToolCaption, COleVariant(CString(u"first")));
    band->Tools()->Append(first);
    first->Release();
    host.Bar()->Relayout();
    return band;
  }
  // The drop point: the free end of the toolbar (in the band, on no tool).
  void PointAt(const CString& toolbar) {
    for (QToolBar* bar : host.Bar()->Widget()->ToolBars()) {
      if (bar->objectName() != toolbar.qstr()) continue;
      // For a toolbar 200 wide and 30 high this is the point (197, 15), past the single tool at
      // its start, turned into screen coordinates.
      m_point = bar->mapToGlobal(QPoint(bar->width() - 3, bar->height() / 2));
      return;
    }
    ADD_FAILURE() << "no toolbar " << toolbar.ToUtf8();
  }
  // A place of the toolbars' row beside every toolbar.
  void PointBesideTheToolbars() {
    QWidget* row = host.Bar()->Widget()->ToolBars().front()->parentWidget();
    // Searches from the lower right corner in steps of 4 pixels; with a row 40 high, y runs 37, 33
    // and so on down to 1. A point counts only if the row itself is the topmost widget there, not
    // a toolbar or a button on it.
    for (int y = row->height() - 3; y > 0; y -= 4) {
      for (int x = row->width() - 3; x > 0; x -= 4) {
        m_point = row->mapToGlobal(QPoint(x, y));
        if (QApplication::widgetAt(m_point) == row) return;
      }
    }
    ADD_FAILURE() << "the toolbars fill their row";
  }
  // The file dropped at the drop point; the bar takes only files of the machine's drives.
  void Drop(const CString& path) {
    // Cleared for each drop, so `asked` afterwards holds only the boxes of this one.
    host.asked.clear();
    QMimeData files;
    barinput::SetFiles(files, {host.install.Native(path)});
    ASSERT_TRUE(barinput::Drop(m_point, files));
    barinput::Settle();
  }
  QPoint m_point;

  Host host;
  IconFrame& frame = host.frame;
};

// --- File drop ---

TEST_F(MainFrameBandToolsTest, ADroppedFileBecomesAToolOfItsKindOnAUserToolbar) {
  host.loginManager->levels = {{"SKY_CONFIG_COMMANDS", 2}, {"SKY_TOOLBAR_CUSTOMIZE", 1}};
  CBarBand* band = UserToolbar(u"Mine_1");
  // A shortcut to a display is taken by its target.
  const CString target = host.install.AddDisplay(u"APL1", u"feeder.sd");
  const CString link = u"C:\\kn\\temp\\feeder.lnk";
  platform::fs::ShellLink shortcut;
  ASSERT_EQ(shortcut.SetPath(target), S_OK);
  ASSERT_EQ(shortcut.Save(link), S_OK);
  struct Case {
    CString path;
    const char16_t* tag;  // the custom command's kind tag in the new tool's text
    CString field;        // what the command names
  };
  // The shortcut must end up with the same tag as the picture file, and with the display's path
  // instead of its own. Upper-case extensions such as .V and .VSO are recognised too.
  const Case cases[] = {
      {u"C:\\kn\\apl\\APL1\\PICT\\BAY.V", u"*PROG1_", u"C:\\kn\\apl\\APL1\\PICT\\BAY.V"},
      {link, u"*PROG1_", target},
      {u"C:\\scripts\\run.kepl", u"*PROG3_", u"C:\\scripts\\run.kepl"},
      {u"C:\\tools\\panel.VSO", u"*PROG6_", u"C:\\tools\\panel.VSO"},
      {u"C:\\tools\\start.bat", u"*PROG2_", u"C:\\tools\\start.bat"},
  };
  PointAt(u"Mine_1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.ToUtf8());
    // The tools pile up over the cases: the toolbar starts with one, so the first drop takes it
    // from 1 to 2 and the last from 5 to 6.
    const int before = band->Tools()->Count();
    Drop(c.path);
    ASSERT_EQ(band->Tools()->Count(), before + 1);
    const CString text = band->Tools()->Items().back()->Get(barctl::kToolText).ToString();
    EXPECT_GE(text.Find(c.tag), 0) << text.ToUtf8();
    EXPECT_GE(text.Find(c.field), 0) << text.ToUtf8();
    EXPECT_TRUE(host.asked.isEmpty());
  }
}

TEST_F(MainFrameBandToolsTest, DropsOnBuiltInBandsWithoutRightsOrOutsideTheBandsMakeNothing) {
  CBarBand* mine = UserToolbar(u"Mine_2");
  UserToolbar(u"Builtin", false);
  const int tools = mine->Tools()->Count();
  // Menu and command rights are given but the toolbar right is left out, so the first refusal can
  // come only from that one.
  host.loginManager->levels = {{"SKY_CONFIG_COMMANDS", 2}, {"SKY_MENU_CUSTOMIZE", 1}};
  PointAt(u"Mine_2");
  Drop(u"C:\\tools\\start.bat");
  EXPECT_EQ(host.asked, QStringList({"Not authorized to perform selected action."})) << "no toolbar right";
  host.loginManager->levels["SKY_TOOLBAR_CUSTOMIZE"] = 1;
  PointAt(u"Builtin");
  Drop(u"C:\\tools\\start.bat");
  EXPECT_EQ(host.asked, QStringList({"Target item is not customizable."}));
  PointBesideTheToolbars();
  Drop(u"C:\\notes.txt");
  EXPECT_TRUE(host.asked.isEmpty());
  // The rights stay granted, so the login is the only thing that now stands against the drop.
  host.install.app.loggedIn = FALSE;
  PointAt(u"Mine_2");
  Drop(u"C:\\tools\\start.bat");
  // Covers both the first and the last drop on this toolbar: the count must still be the one taken
  // before either.
  EXPECT_EQ(mine->Tools()->Count(), tools);
}

// --- Tool icons ---

TEST_F(MainFrameBandToolsTest, AChosenIconGoesToTheModeToolOfAToggleAndAFailedReadChangesNothing) {
  CBarTool* save = host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
  CBarTool* reference = host.BarTool(33000);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(reference, nullptr);
  LONG index = -1001;
  ASSERT_TRUE(frame.GetToolRunningIndex(save, index));
  // The icon calls below pass only -1; the running index stored here ties them to the save tool.
  frame.m_settingCustInfo.iCustToolId = index;
  // The application's icon folder is missing: the default one, without its closing backslash.
  frame.ChangeIconForTool(-1);
  const CString defaults = frame.GetFilePathGen().GetDefaultIconFolderFullPath();
  EXPECT_EQ(frame.chooserFolder, defaults.Left(defaults.GetLength() - 1));
  EXPECT_EQ(frame.chooserFilter, CString(u"Icons (*.ico)|*.ico|All Files (*.*)|*.*||"));

  frame.chosen = u"C:\\kn\\temp\\missing.ico";
  frame.ChangeIconForTool(-1);
  // The list was not cleared since the cancelled round, so a single entry also shows that
  // cancelling brought up no box.
  EXPECT_EQ(host.asked, QStringList({"Could not retrieve the file's icon."}));
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 0);

  frame.chosen = u"C:\\kn\\temp\\mine.ico";
  // Every size in the file is plain green, so the pixel checked below is green whichever size the
  // frame picks.
  ASSERT_TRUE(testenv::WriteIconFile(host.install.Native(frame.chosen), {16, 24, 32}, Qt::green));
  frame.modeTool = reference;
  frame.ChangeIconForTool(-1);
  EXPECT_EQ(reference->Picture(0).pixelColor(4, 4), QColor(Qt::green));
  EXPECT_GE(reference->Get(barctl::kToolText).ToString().Find(u"ICO:"), 0);
  EXPECT_LT(save->Get(barctl::kToolText).ToString().Find(u"mine.ico"), 0) << "the toggle itself is left";
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 1);
}

TEST_F(MainFrameBandToolsTest, APastedIconLeavesOnlyTheNormalPicture) {
  CBarTool* save = host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // Fills picture states 0 to 3, so that the paste has three extra ones to remove.
  for (LONG state = 0; state <= 3; ++state) save->SetPicture(state, PICTYPE_ICON, picture);
  frame.OnActiveBarCustomizeIconPaste(save);
  EXPECT_EQ(save->PictureStates(), std::vector<LONG>({0}));
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 0) << "the bar saves what was pasted";
}

// --- Band and tool maintenance ---

TEST_F(MainFrameBandToolsTest, RestoringAToolTakesTheBackupWhenAskedAndPresentElseTheDefault) {
  CBarTool* save = host.Band(u"tbMain")->Tools()->FindByName(u"tbMSave");
  const CString builtIn = save->Caption();
  // The saved layout has its own caption for the tool.
  save->Set(barctl::kToolCaption, COleVariant(CString(u"Saved caption")));
  // The backup is made from the saved layout file, so the save has to come first for the backup to
  // carry the saved caption.
  ASSERT_TRUE(frame.SaveLocalizedVersion(TRUE, TRUE));
  ASSERT_TRUE(frame.MakeLayoutFileBackup());
  save->Set(barctl::kToolCaption, COleVariant(CString(u"Changed")));
  EXPECT_TRUE(frame.RestoreToolDefs(save, FALSE, TRUE));
  EXPECT_EQ(save->Caption(), CString(u"Saved caption"));
  save->Set(barctl::kToolCaption, COleVariant(CString(u"Changed")));
  // The backup still exists here; the last argument alone makes the restore take the built-in
  // caption.
  EXPECT_TRUE(frame.RestoreToolDefs(save, FALSE, FALSE));
  EXPECT_EQ(save->Caption(), builtIn);
  CBarTool* loose = CBarTool::Create(45999, u"mCustomItem_nowhere");
  EXPECT_FALSE(frame.RestoreToolDefs(loose, FALSE, TRUE)) << "no band holds it";
  loose->Release();
}

TEST_F(MainFrameBandToolsTest, RestoringTheManualToolWritesTheDefaultManualFirst) {
  host.install.app.LogIn(u"APL1", u"USER1");
  host.install.WriteUtf16(host.install.app.userFolder + u"Corvane.ini", "[MANUAL]\r\nManualFullPathFileName=x.pdf\r\n");
  // The path is held both in the settings file and in memory. Both start with the same foreign
  // value, so the checks show that each was replaced.
  frame.GetCommonUtils().m_sManualFullPath = u"x.pdf";
  CBarTool* manual = host.BarTool(32802);
  ASSERT_NE(manual, nullptr);
  frame.RestoreToolDefs(manual, FALSE, TRUE);
  CIniFileHandle ini;
  const CString stored =
      ini.GetIniString(frame.GetFilePathGen().GetIniFileFullPathFileName(), u"MANUAL", u"ManualFullPathFileName");
  EXPECT_EQ(stored, CIniFileHandling::GetDefaultManualFullPath());
  EXPECT_EQ(frame.GetCommonUtils().m_sManualFullPath, stored);
}

TEST_F(MainFrameBandToolsTest, ADeletedToolLeavesItsBandAndKeepsAnEmptyCategory) {
  CBarBand* band = UserToolbar(u"Mine_4");
  CBarTool* mine = band->Tools()->FindByName(u"mCustomItem_45001");
  // Gives the tool a category first; otherwise the empty category at the end would prove nothing.
  frame.GetActbarUtils().MakeCategoryUpdate(TRUE, u"Mine", mine, 2);
  ASSERT_NE(host.BarTool(45001), nullptr);
  host.answer = IDNO;
  EXPECT_FALSE(frame.ToolDelete(mine));
  EXPECT_EQ(band->Tools()->Count(), 1);
  host.answer = IDYES;
  EXPECT_TRUE(frame.ToolDelete(mine));
  EXPECT_EQ(band->Tools()->Count(), 0);
  // Looked up afresh by its id, because `mine` may have gone together with its place in the band.
  ASSERT_NE(host.BarTool(45001), nullptr) << "still in the bar's tool list";
  EXPECT_TRUE(host.BarTool(45001)->Get(barctl::kToolCategory).ToString().IsEmpty());
}

TEST_F(MainFrameBandToolsTest, RestoringABandAsksAndReportsByItsType) {
  struct Case {
    const char16_t* band;
    const char* question;
    const char* done;
  };
  const Case cases[] = {
      {u"sbStatusBar", "Status Bar will be reset, do you want to continue?", "Status Bar has been successfully reset."},
      {u"tbMain", "Selected toolbar will be reset, do yout want to continue?", "Toolbar has been successfully reset."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.band).ToUtf8());
    host.asked.clear();
    frame.RestoreBand(host.Band(c.band));
    // The question is answered with Yes by the host, so the report must follow it, in this order
    // and with nothing else.
    EXPECT_EQ(host.asked, QStringList({c.question, c.done}));
  }
  host.asked.clear();
  // In full screen the refusal replaces the question, so nothing is there to confirm.
  frame.m_bFullScreen = 1;
  frame.RestoreBand(host.Band(u"tbMain"));
  EXPECT_EQ(host.asked, QStringList({"Action is not allowed in full screen mode."}));
}

TEST_F(MainFrameBandToolsTest, TheSettingsToolsFollowAKnownSettingsBandOnly) {
  if (!frame.GetNewLayoutType()) GTEST_SKIP() << "the built-in layout is not of the new type";
  // These names come before the known one, while the tool still has no sub-band that could be left
  // over.
  for (const char16_t* name : {u"", u"NoSuchBand"}) {
    frame.SetCFLSettingsSubBand(name);
    EXPECT_TRUE(host.BarTool(62071)->SubBand().IsEmpty());
  }
  frame.SetCFLSettingsSubBand(u"tbMain");
  EXPECT_EQ(host.BarTool(62071)->SubBand(), CString(u"tbMain"));
  EXPECT_EQ(host.BarTool(62227)->SubBand(), CString(u"tbMain"));
}

// --- Resets ---

TEST_F(MainFrameBandToolsTest, UnderCustomizationTheResetsDoNothingAndShowNothing) {
  // Only the flag is set, with no customization begun, so the resets have to stop at the flag
  // itself.
  frame.m_bBarCustomizing = 1;
  frame.OnToolsReset();
  frame.OnResetSetToolbarsFromDefaultLayout();
  EXPECT_TRUE(host.asked.isEmpty());
}

TEST_F(MainFrameBandToolsTest, ToolbarPositionsComeFromTheDefaultLayoutByName) {
  host.loginManager->levels = {{"SKY_TOOLBAR_CUSTOMIZE", 1}};
  CBarBand* main = host.Band(u"tbMain");
  const LONG row = main->Get(2).ToLong();
  main->Set(2, COleVariant(row + 7));
  // The default's value is not spelled out here; the check below only asks that -1 is gone.
  main->Set(18, COleVariant(-1L));
  // The default layout has no band of this name, so the reset finds no position to copy and 42
  // must survive.
  CBarBand* mine = UserToolbar(u"Mine_3");
  mine->Set(2, COleVariant(42L));
  frame.OnResetSetToolbarsFromDefaultLayout();
  // The two boxes are the question, answered with Yes, and the report; only the report's text is
  // compared.
  ASSERT_EQ(host.asked.size(), 2) << host.asked.join("|").toStdString();
  EXPECT_EQ(host.asked.back(), QString("Toolbar positions have been successfully reset."));
  EXPECT_EQ(main->Get(2).ToLong(), row);
  EXPECT_NE(main->Get(18).ToLong(), -1);
  EXPECT_EQ(mine->Get(2).ToLong(), 42) << "the user's own toolbar keeps its place";
}

TEST_F(MainFrameBandToolsTest, AnIconSizeTextOnlyOfTheThreeExactTextsReachesTheBar) {
  const struct {
    const char16_t* text;
    // The order matters: 32x32 leaves the bar at 2, and the two unknown texts after it must keep
    // that 2. If 24X24 were matched regardless of case, the value would be 1, which the exact
    // 24x24 sets last.
    LONG sizeClass;
  } cases[] = {{u"16x16", 0}, {u"32x32", 2}, {u"24X24", 2}, {u"big", 2}, {u"24x24", 1}};
  for (const auto& c : cases) {
    frame.UpdateIconSizeToActBar(c.text);
    // Starts at a value that no case expects, so a read that leaves it untouched fails the check.
    LONG value = -1;
    frame.GetActBarPtr()->InvokeHelper(398, DISPATCH_PROPERTYGET, VT_I4, &value, nullptr);
    EXPECT_EQ(value, c.sizeClass) << CString(c.text).ToUtf8();
  }
}

}  // namespace
