// The busbar colouring property sheet on settings files of a scratch drive (no main frame): the enabling of
// both pages by level and visibility, the priority list and its arrows, Apply, OK with a failed save,
// Factory Defaults then Cancel, and the pictures of both pages.

#include "ScratchDrive.h"
#include "TestEnv.h"
#include "frame/FrameInstance.h"

#include "platform/ui/Button.h"
#include "platform/ui/MessageBox.h"
#include "app/BBPropertySheet.h"
#include "app/BusbarColoringSettings.h"

#include <QDir>
#include <QTabWidget>
#include <QWidget>

namespace {

// Drives the property sheet through its own controls and checks what reaches the pages, the
// settings object and the files. The fixture writes both files and creates the settings; Open sets
// the level, loads and shows the sheet, and the tests then change controls, send click commands
// and read the result back. The sheet is reached through the settings object, so its reference has
// to be fetched again after that object is replaced.
constexpr const char16_t* kUser = u"C:\\user\\Skylet.ini";
constexpr const char16_t* kApplication = u"C:\\apl\\Skylet.ini";

class BBPropertySheetTest : public testenv::ScratchDriveTest {
 protected:
  BBPropertySheetTest() : ScratchDriveTest("bbsheet") {}
  void SetUp() override {
    ScratchDriveTest::SetUp();
    frametest::LoadStringTable();
    // The answerer captures the fixture, so TearDown has to remove it before the fixture is gone.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& request) {
      boxes << request.text.qstr();
      return IDOK;
    });
    Write("apl/Skylet.ini", "[BUSBARCOLORING]\r\nBusbarColoringMode=1\r\n");
    // With visibility 1 a sheet opened at level 1 works on the user's file, whose feeding point 2
    // differs from the 1 that a save stores.
    Write("user/Skylet.ini", "[BUSBARCOLORING]\r\nVisibility=1\r\nColoringModeFeedingPoint=2\r\n");
    settings = std::make_unique<CBusbarColoringSettings>();
    settings->SetIniFiles(kUser, kApplication);
  }
  void TearDown() override {
    settings.reset();
    platform::ui::SetMessageBoxAnswerer({});
  }
  // Opens the sheet as the toolbar's settings command does, at the given level.
  CBBPropertySheet& Open(int level) {
    // The level takes part in choosing the file, so it is set before the load.
    settings->SetAuthorizationLevel(level);
    settings->LoadFromIni(TRUE);
    settings->ShowPropertySheet(nullptr);
    return *settings->GetPropertySheet();
  }
  // The id has to belong to a control of the given page, since the returned pointer is followed
  // directly.
  static BOOL Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static void Click(CWnd& parent, UINT id) {
    // Only the notification is sent, and its handler has run on return. It does not change a check
    // mark, so tests that need one set it first with CheckDlgButton.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static CString Item(CBBColorsPage& page, int index) {
    CString text;
    page.GetList().GetText(index, text);
    return text;
  }

  std::unique_ptr<CBusbarColoringSettings> settings;
  QStringList boxes;
};

TEST_F(BBPropertySheetTest, TheModesPageEnablesByLevelVisibilityAndTheEnableSwitch) {
  using P = CBBModesPage;
  const UINT dependent[] = {P::kLoops, P::kStatusColors, P::kOneColor, P::kVoltageLevel, P::kVoltageSource,
                            P::kAdjacentColor, P::kExternalColor, P::kFactoryDefaults};
  struct Case {
    const char* what;
    int level;
    BYTE visibility;
    BOOL editable;
    BOOL visibilityChoice;
  };
  // Level 1 may edit only the user's file, level 2 the application file too, while the choice
  // between the files is open from level 1 on. With level 1 and visibility 0, for example, the
  // colouring controls are disabled but both file choices stay enabled.
  const Case cases[] = {
      {"level 0", 0, 1, FALSE, FALSE},
      {"level 1, application file", 1, 0, FALSE, TRUE},
      {"level 1, user's file", 1, 1, TRUE, TRUE},
      {"level 2, application file", 2, 0, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("user/Skylet.ini", c.visibility ? "[BUSBARCOLORING]\r\nVisibility=1\r\n" : "[BUSBARCOLORING]\r\nVisibility=0\r\n");
    settings = std::make_unique<CBusbarColoringSettings>();  // a sheet of its own
    // A new settings object has no file names, and loading without one fails.
    settings->SetIniFiles(kUser, kApplication);
    CBBPropertySheet& sheet = Open(c.level);
    CBBModesPage& page = sheet.GetModesPage();
    EXPECT_EQ(Enabled(page, P::kEnable), c.editable);
    for (UINT id : dependent) EXPECT_EQ(Enabled(page, id), c.editable) << id;
    EXPECT_EQ(Enabled(page, P::kApplicationFile), c.visibilityChoice);
    EXPECT_EQ(Enabled(page, P::kUserFile), c.visibilityChoice);
    EXPECT_EQ(Enabled(sheet.GetColorsPage(), CBBColorsPage::kList), c.editable);
  }
  // Unchecking the enable switch disables its seven dependents at once.
  Write("user/Skylet.ini", "[BUSBARCOLORING]\r\nVisibility=1\r\n");
  settings = std::make_unique<CBusbarColoringSettings>();
  settings->SetIniFiles(kUser, kApplication);
  CBBModesPage& page = Open(1).GetModesPage();
  page.CheckDlgButton(P::kEnable, BST_UNCHECKED);
  Click(page, P::kEnable);
  for (UINT id : {P::kLoops, P::kStatusColors, P::kOneColor, P::kVoltageLevel, P::kVoltageSource, P::kAdjacentColor,
                  P::kExternalColor}) {
    EXPECT_FALSE(Enabled(page, id)) << id;
  }
  EXPECT_TRUE(page.IsModified());
  ASSERT_TRUE(page.GetWidget()->window()->grab().save(QDir(testenv::OutputFolder()).filePath("dlg-262-modes.png")));
}

TEST_F(BBPropertySheetTest, TheListShowsThePrioritiesAndTheArrowsKeepTheSelectionInside) {
  CBBPropertySheet& sheet = Open(1);
  CBBColorsPage& page = sheet.GetColorsPage();
  ASSERT_EQ(page.GetList().GetCount(), 6);
  // The user's file has no priority keys, so these are the defaults in their order; the suffix
  // belongs to the first place, not to the kind.
  const std::vector<CString> expected = {u"Transformer Tertiary Winding (Highest Priority)",
                                         u"Transformer Secondary Winding", u"Generator", u"Feeding line",
                                         u"Transformer Primary Winding aka reverse Feed",
                                         u"Transformer Quaternary Winding"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Item(page, i), expected[static_cast<size_t>(i)]);
  struct Case {
    int selection;
    BOOL up;
    BOOL down;
  };
  // Without a selection (-1) neither arrow may work; index 0 has nothing above it and index 5
  // nothing below.
  for (const Case& c : {Case{-1, FALSE, FALSE}, Case{0, FALSE, TRUE}, Case{5, TRUE, FALSE}, Case{3, TRUE, TRUE}}) {
    page.GetList().SetCurSel(c.selection);
    // Setting the selection from code sends no change notification, so the handler is called
    // directly.
    page.OnPriorityListChanged();
    EXPECT_EQ(Enabled(page, CBBColorsPage::kUp), c.up) << c.selection;
    EXPECT_EQ(Enabled(page, CBBColorsPage::kDown), c.down) << c.selection;
  }
  sheet.SetActivePage(1);
  ASSERT_TRUE(page.GetWidget()->window()->grab().save(QDir(testenv::OutputFolder()).filePath("dlg-263-colors.png")));
  // The fourth moves up: third, still selected, the page modified; OK saves the new order.
  page.GetList().SetCurSel(3);
  Click(page, CBBColorsPage::kUp);
  EXPECT_EQ(Item(page, 2), CString(u"Feeding line"));
  EXPECT_EQ(page.GetList().GetCurSel(), 2);
  EXPECT_TRUE(page.IsModified());
  Click(sheet, IDOK);
  EXPECT_FALSE(sheet.IsWindowVisible());
  // The getter counts from 0 and the file keys from 1: the feeding line, kind 512, is now at index
  // 2 and is stored as VoltageSourceColorPriority3.
  EXPECT_EQ(settings->GetVoltageSourcePriority(2), 512);
  EXPECT_TRUE(Read("user/Skylet.ini").contains("VoltageSourceColorPriority3=512"));
}

TEST_F(BBPropertySheetTest, FeedingPointTwoShowsTheExternalChoiceAndApplyStoresOne) {
  CBBPropertySheet& sheet = Open(1);
  // The 2 written by SetUp appears as a checked external colour, and Apply turns it into 1 in the
  // object and in the file.
  EXPECT_EQ(sheet.GetModesPage().IsDlgButtonChecked(CBBModesPage::kExternalColor), static_cast<UINT>(BST_CHECKED));
  Click(sheet, ID_APPLY_NOW);
  EXPECT_EQ(settings->GetColoringModeFeedingPoint(), 1);
  EXPECT_TRUE(Read("user/Skylet.ini").contains("ColoringModeFeedingPoint=1"));
  EXPECT_TRUE(sheet.IsWindowVisible()) << "Apply keeps the sheet";
}

TEST_F(BBPropertySheetTest, AFailedSaveIsShownAndOkKeepsTheSheetWithItsEdits) {
  CBBPropertySheet& sheet = Open(1);
  // Removed only after the load: saving does not create a missing file, so OK must fail here.
  QFile::remove(Native("user/Skylet.ini"));
  sheet.GetModesPage().CheckDlgButton(CBBModesPage::kVoltageSource, BST_CHECKED);
  sheet.GetModesPage().CheckDlgButton(CBBModesPage::kOneColor, BST_UNCHECKED);
  Click(sheet, IDOK);
  EXPECT_EQ(boxes, QStringList{"Failed to save settings."});
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_EQ(sheet.GetModesPage().IsDlgButtonChecked(CBBModesPage::kVoltageSource), static_cast<UINT>(BST_CHECKED));
}

TEST_F(BBPropertySheetTest, FactoryDefaultsThenCancelKeepsTheValuesFromBefore) {
  // Mode 2 differs from the factory mode 0, so a restored value can be told from one left at the
  // factory setting.
  Write("user/Skylet.ini",
        "[BUSBARCOLORING]\r\nVisibility=1\r\nBusbarColoringMode=2\r\nEnableLoopIndication=1\r\n");
  CBBPropertySheet& sheet = Open(1);
  Click(sheet.GetModesPage(), CBBModesPage::kFactoryDefaults);
  EXPECT_EQ(settings->GetBusbarColoringMode(), 0) << "factory values while the sheet is open";
  Click(sheet, IDCANCEL);
  EXPECT_FALSE(sheet.IsWindowVisible());
  EXPECT_EQ(settings->GetBusbarColoringMode(), 2);
  EXPECT_TRUE(settings->IsLoopIndicationEnabled());
  EXPECT_TRUE(Read("user/Skylet.ini").contains("BusbarColoringMode=2")) << "nothing was saved";
}

TEST_F(BBPropertySheetTest, SwitchingToTheUsersFileShowsItsValuesAtOnce) {
  Write("user/Skylet.ini", "[BUSBARCOLORING]\r\nVisibility=0\r\nBusbarColoringMode=2\r\n");
  CBBPropertySheet& sheet = Open(1);
  CBBModesPage& page = sheet.GetModesPage();
  // Visibility 0 sends level 1 to the application file, whose mode 1 is the voltage level choice;
  // the user's mode 2 must not show yet.
  EXPECT_EQ(page.IsDlgButtonChecked(CBBModesPage::kVoltageLevel), static_cast<UINT>(BST_CHECKED)) << "application";
  page.CheckDlgButton(CBBModesPage::kApplicationFile, BST_UNCHECKED);
  page.CheckDlgButton(CBBModesPage::kUserFile, BST_CHECKED);
  // The click makes the page show the user's file, where mode 2 checks the voltage source.
  Click(page, CBBModesPage::kUserFile);
  EXPECT_EQ(page.IsDlgButtonChecked(CBBModesPage::kVoltageSource), static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(Read("user/Skylet.ini").contains("Visibility=0")) << "written only by Apply or OK";
}

}  // namespace
