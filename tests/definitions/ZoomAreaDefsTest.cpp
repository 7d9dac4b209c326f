// CZoomAreaDefs on real zoom-area files of a fixture installation: rectangle parsing, save, read, delete,
// rename, folders, the listing filter and the registry of temporary files.

#include "definitions/ZoomAreaDefs.h"

#include "platform/fs/FileApi.h"
#include "platform/ui/MessageBox.h"

#include "DefsFixture.h"
#include "EnglishTexts.h"

using defs_test::DefsFixture;

namespace {

// The section name joins the display's file name with the application name in the application
// file, and with the user name op1 in the user and temporary files. The display therefore selects
// the section and the scope selects its ending; a check against the wrong constant would read
// "<missing>".
const char16_t kAppSection[] = u"ZOOMAREA____Main.sd__APL1";
const char16_t kUserSection[] = u"ZOOMAREA____Main.sd__op1";

class ZoomAreaDefsTest : public DefsFixture {
 protected:
  // Each test starts logged in with the main display shown. Tests about a missing display or login
  // take that state away themselves.
  void SetUp() override {
    DefsFixture::SetUp();
    defs_test::LoadEnglishTexts();
    m_app.loadedView = MainDisplay();
    LogIn();
  }
  // The answerer one test installs refers to local variables of its body, which are gone by now,
  // so it is replaced with an empty one before the base class cleans up.
  void TearDown() override {
    platform::ui::SetMessageBoxAnswerer({});
    DefsFixture::TearDown();
  }
  CZoomAreaDefs& Defs() { return m_layout.GetZoomAreaDefs(); }
  CString AppFile() const { return MainFolderFile(u"ZoomArea_Appl.ini"); }
  CString UserFile() const { return MainFolderFile(u"ZoomArea_User.ini"); }
  CString TempFile() const { return MainFolderFile(u"_op1_ZoomArea_Temp.ini"); }
  // The two lists run in parallel: folders[i] is the folder of names[i], with an empty text for an
  // area at the top level. An empty name beside a folder stands for a folder that has its own
  // entry.
  struct Listing {
    std::vector<CString> names;
    std::vector<CString> folders;
  };
  // With allDisplays FALSE the listing keeps to the section of the shown display and current
  // application; TRUE takes in the sections of other displays and applications as well.
  Listing ListApp(BOOL allDisplays = FALSE) {
    Listing l;
    Defs().GetAppSpecificZoomAreaNames(l.names, l.folders, allDisplays);
    return l;
  }
  Listing ListUser() {
    Listing l;
    Defs().GetUserSpecificZoomAreaNames(l.names, l.folders, FALSE);
    return l;
  }
};

std::vector<CString> V(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

// The parser is static and needs no installation, so this is a plain test without the fixture.
TEST(ZoomAreaParse, RectangleTexts) {
  struct Case {
    const char16_t* text;
    int result;
    LONG x1, y1, x2, y2;
  };
  // A comma separates the coordinates and a colon the two points. In " 7,x:9,10" the blank is
  // skipped and the x reads as 0, while an empty number, as in "-5,+6:,8", fails the whole text.
  // In "10,20:30,40:50" everything after the 40 is ignored. A failure sets all four outputs to -1,
  // even those that could have been read.
  const Case cases[] = {
      {u"1,2:3,4", TRUE, 1, 2, 3, 4},
      {u"1,2;3,4", FALSE, -1, -1, -1, -1},
      {u"1,2:3", FALSE, -1, -1, -1, -1},
      {u" 7,x:9,10", TRUE, 7, 0, 9, 10},
      {u"10,20:30,40:50", TRUE, 10, 20, 30, 40},
      {u"-5,+6:,8", FALSE, -1, -1, -1, -1},
      {u"-5,+6:7,8", TRUE, -5, 6, 7, 8},
  };
  for (const Case& c : cases) {
    // No case expects 99, so an output that the parser left unwritten would fail its check.
    LONG x1 = 99, y1 = 99, x2 = 99, y2 = 99;
    EXPECT_EQ(CZoomAreaDefs::ParseZoomAreaDefs(c.text, x1, y1, x2, y2), c.result) << CString(c.text).ToUtf8();
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    EXPECT_EQ(x2, c.x2);
    EXPECT_EQ(y2, c.y2);
  }
}

TEST_F(ZoomAreaDefsTest, SaveWritesEachFileUnderItsOwnSectionAndReadsBack) {
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Defs().SaveUserSpecificZoomAreaDefs(u"South", u"", kZoomAreaItemArea, -10, 20, 30, -40);
  Defs().SaveTempZoomAreaDefs(u"Scratch", u"", kZoomAreaItemArea, 5, 6, 7, 8);

  // The area name is part of the key, and the rectangle is stored as x1,y1:x2,y2, the form that
  // ParseZoomAreaDefs accepts.
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"1,2:3,4"));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomAreaName_North"), CString(u"North"));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"Path"), MainDisplay());
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_South"), CString(u"-10,20:30,-40"));
  EXPECT_EQ(Read(TempFile(), kUserSection, u"ZoomArea_Scratch"), CString(u"5,6:7,8"));

  // The same array serves all three reads, so each check looks at a coordinate that must change:
  // r[3] from 0 to 4, r[0] from 1 to -10, r[2] from 30 to 7. A read that returned TRUE without
  // filling the outputs would be noticed.
  LONG r[4] = {0, 0, 0, 0};
  EXPECT_TRUE(Defs().GetAppSpecificZoomAreaDefs(u"North", r[0], r[1], r[2], r[3]));
  EXPECT_EQ(r[3], 4);
  EXPECT_TRUE(Defs().GetUserSpecificZoomAreaDefs(u"South", r[0], r[1], r[2], r[3]));
  EXPECT_EQ(r[0], -10);
  EXPECT_TRUE(Defs().GetTempZoomAreaDefs(u"Scratch", r[0], r[1], r[2], r[3]));
  EXPECT_EQ(r[2], 7);
  // A name of another file is not there; the outputs keep the caller's values.
  r[0] = 77;
  EXPECT_FALSE(Defs().GetUserSpecificZoomAreaDefs(u"North", r[0], r[1], r[2], r[3]));
  EXPECT_EQ(r[0], 77);
  // Each changed file is handed on for shadowing while logged in.
  EXPECT_EQ(m_app.shadowed, (std::vector<CString>{AppFile(), UserFile(), TempFile()}));
}

TEST_F(ZoomAreaDefsTest, SaveKindDecidesWhetherTheFolderChanges) {
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"Lines", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  // The empty folder passed here is ignored because the kind is the plain area: the rectangle is
  // replaced and "Lines" stays.
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemArea, 5, 6, 7, 8);
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomAreaFolder_North"), CString(u"Lines"));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"5,6:7,8"));
  // With the kind that includes the folder, the same empty text is written. The key then exists
  // with an empty value, which Read tells apart from "<missing>".
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemWithFolder, 5, 6, 7, 8);
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomAreaFolder_North"), CString(u""));
}

TEST_F(ZoomAreaDefsTest, DeleteRemovesTheKindsKeysButKeepsPath) {
  Defs().SaveUserSpecificZoomAreaDefs(u"North", u"Lines", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  EXPECT_TRUE(Defs().DeleteUserSpecificZoomAreaName(u"North", kZoomAreaItemWithFolder));
  for (const char16_t* key : {u"ZoomArea_North", u"ZoomAreaName_North", u"ZoomAreaFolder_North"})
    EXPECT_EQ(Read(UserFile(), kUserSection, key), CString(u"<missing>")) << CString(key).ToUtf8();
  // Path belongs to the section as a whole and not to one area, so it outlives the deletion of the
  // last area.
  EXPECT_EQ(Read(UserFile(), kUserSection, u"Path"), MainDisplay());
  // The keys went with the first call, so a second deletion finds nothing and reports FALSE.
  EXPECT_FALSE(Defs().DeleteUserSpecificZoomAreaName(u"North", kZoomAreaItemWithFolder));
  EXPECT_FALSE(Defs().DeleteTempZoomAreaName(u"North", kZoomAreaItemWithFolder));  // no file at all
}

TEST_F(ZoomAreaDefsTest, ApplicationDeleteAsksFirstWhenTold) {
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  int answer = IDNO;
  CString asked;
  // The lambda holds answer and asked by reference. Changing answer later in the test changes the
  // reply without installing a new answerer.
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& r) {
    asked = r.text;
    EXPECT_EQ(r.style, static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION));
    return answer;
  });
  // The last argument asks for the question. A No returns FALSE, just as a failed deletion would,
  // and leaves the stored rectangle untouched.
  EXPECT_FALSE(Defs().DeleteAppSpecificZoomAreaName(u"North", kZoomAreaItemArea, TRUE));
  EXPECT_EQ(asked, CString(u"Configuration data for zoom area exists, remove (affects other users)?"));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"1,2:3,4"));
  answer = IDYES;
  EXPECT_TRUE(Defs().DeleteAppSpecificZoomAreaName(u"North", kZoomAreaItemArea, TRUE));
  EXPECT_EQ(Read(AppFile(), kAppSection, u"ZoomArea_North"), CString(u"<missing>"));
}

TEST_F(ZoomAreaDefsTest, ListingGivesNamesWithFoldersAndFolderOnlyEntries) {
  // The keys are written directly and no rectangle is among them, which shows that the listing is
  // built from the name and folder keys alone.
  Write(AppFile(), kAppSection, u"ZoomAreaName_North", u"North");
  Write(AppFile(), kAppSection, u"ZoomAreaFolder_North", u"Lines");
  // The marker *FOLDERS_ in place of an area name makes this a folder-only entry. It is listed
  // with an empty name, and the folder comes from the value.
  Write(AppFile(), kAppSection, u"ZoomAreaFolder_*FOLDERS_Empty", u"Empty");
  const Listing l = ListApp();
  EXPECT_EQ(l.names, V({u"North", u""}));
  EXPECT_EQ(l.folders, V({u"Lines", u"Empty"}));
}

TEST_F(ZoomAreaDefsTest, ListingTakesOnlyTheShownDisplaysOwnSection) {
  // Sections of displays whose file names contain the shown one's stay out, and so do other applications.
  Write(AppFile(), u"ZOOMAREA____Main.sd__APL1", u"ZoomAreaName_A", u"A");
  // Ignoring case, "Domain.sd" contains "main.sd", and the next section's APL12 begins with APL1.
  // A filter that merely searched for the display or application text would wrongly list B and C.
  Write(AppFile(), u"ZOOMAREA____Domain.sd__APL1", u"ZoomAreaName_B", u"B");
  Write(AppFile(), u"ZOOMAREA____Main.sd__APL12", u"ZoomAreaName_C", u"C");
  Write(AppFile(), u"ZOOMAREA____Main.sd__APL2", u"ZoomAreaName_D", u"D");
  m_app.application = u"apl1";  // compared ignoring case
  EXPECT_EQ(ListApp().names, V({u"A"}));
  EXPECT_EQ(ListApp(TRUE).names, V({u"A", u"B", u"C", u"D"}));

  // "ain.sd" is the tail of "Main.sd" but has no section of its own, so nothing may be listed for
  // it.
  m_app.loadedView = u"C:\\kn\\apl\\APL1\\PICT\\ain.sd";
  EXPECT_TRUE(ListApp().names.empty());
  m_app.loadedView = MainDisplay();
  // Without a login the listing for the shown display is empty even though its section exists. The
  // listing of all displays does not depend on the login and still gives the four areas.
  m_app.loggedIn = FALSE;
  EXPECT_TRUE(ListApp().names.empty());
  EXPECT_EQ(ListApp(TRUE).names.size(), 4u);
}

TEST_F(ZoomAreaDefsTest, AppAndUserListingAppendsApplicationFirst) {
  Defs().SaveUserSpecificZoomAreaDefs(u"Mine", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Defs().SaveAppSpecificZoomAreaDefs(u"Shared", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  // The lists start with an entry of their own to show that the method appends and does not clear
  // what the caller passes in.
  std::vector<CString> names{u"kept"}, folders{u"kept"};
  Defs().GetAppAndUserSpecificZoomAreaNameDefs(names, folders, FALSE);
  // The user's area was saved first yet comes last, so the order follows the scope and not the
  // time of saving. Mine has no folder and still gets an empty text, which keeps both lists the
  // same length.
  EXPECT_EQ(names, V({u"kept", u"Shared", u"Mine"}));
  EXPECT_EQ(folders, V({u"kept", u"F", u""}));
}

TEST_F(ZoomAreaDefsTest, RenameAreaKeepsRectangleAndFolder) {
  Defs().SaveUserSpecificZoomAreaDefs(u"North", u"Lines", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  // The whole file is kept as bytes, so the comparison after the failed rename would catch any
  // rewriting, even one that left the values alone. The file object lives inside the lambda and is
  // closed before the rename runs.
  const QByteArray before = [&] {
    QFile f(Native(UserFile()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  EXPECT_FALSE(Defs().RenameZoomAreaItem(kZoomAreaScopeUser, u"Nowhere", u"X", kZoomAreaItemArea));
  QFile f(Native(UserFile()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);

  // A rename moves every key of the area to the new name, blanks included, and carries the values
  // over unchanged.
  EXPECT_TRUE(Defs().RenameZoomAreaItem(kZoomAreaScopeUser, u"North", u"Upper North", kZoomAreaItemArea));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_North"), CString(u"<missing>"));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomArea_Upper North"), CString(u"1,2:3,4"));
  EXPECT_EQ(Read(UserFile(), kUserSection, u"ZoomAreaFolder_Upper North"), CString(u"Lines"));
  EXPECT_EQ(ListUser().names, V({u"Upper North"}));
}

TEST_F(ZoomAreaDefsTest, FolderRenameMoveAndClear) {
  Defs().SaveAppSpecificZoomAreaDefs(u"A", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  Defs().SaveAppSpecificZoomAreaDefs(u"B", u"F", kZoomAreaItemWithFolder, 1, 2, 3, 4);
  // A folder without areas is saved with an empty name and the folder kind; the -1 values only
  // fill the rectangle arguments.
  Defs().SaveAppSpecificZoomAreaDefs(u"", u"Empty", kZoomAreaItemFolder, -1, -1, -1, -1);

  // Renaming a folder renames it in every area and in its folder-only entry.
  EXPECT_TRUE(Defs().RenameZoomAreaItem(kZoomAreaScopeApp, u"F", u"G", kZoomAreaItemFolder));
  EXPECT_TRUE(Defs().RenameZoomAreaItem(kZoomAreaScopeApp, u"Empty", u"Void", kZoomAreaItemFolder));
  Listing l = ListApp();
  EXPECT_EQ(l.names, V({u"A", u"B", u""}));
  EXPECT_EQ(l.folders, V({u"G", u"G", u"Void"}));

  // Moving an area into an empty folder drops that folder's folder-only entry.
  EXPECT_TRUE(Defs().MoveZoomAreaToFolder(kZoomAreaScopeApp, u"A", u"Void"));
  l = ListApp();
  EXPECT_EQ(l.folders, V({u"Void", u"G"}));

  // Clearing a folder puts its areas at the top level and keeps the folder as an empty one.
  EXPECT_TRUE(Defs().ClearZoomAreaFolder(kZoomAreaScopeApp, u"G"));
  l = ListApp();
  EXPECT_EQ(l.names, V({u"A", u"B", u""}));
  EXPECT_EQ(l.folders, V({u"Void", u"", u"G"}));
  // G is still listed, but no area is left in it to move out, so clearing it again reports FALSE.
  EXPECT_FALSE(Defs().ClearZoomAreaFolder(kZoomAreaScopeApp, u"G"));
}

TEST_F(ZoomAreaDefsTest, OtherScopesTouchNoFile) {
  // Numbers that are no valid scope must be refused before a file is chosen. The checks after the
  // loop make sure that no file came into being on the way.
  for (int scope : {100, 0, 104, -1}) {
    EXPECT_FALSE(Defs().MoveZoomAreaToFolder(scope, u"A", u"F"));
    EXPECT_FALSE(Defs().RenameZoomAreaItem(scope, u"A", u"B", kZoomAreaItemArea));
    EXPECT_FALSE(Defs().ClearZoomAreaFolder(scope, u"F"));
  }
  EXPECT_FALSE(PathFileExists(AppFile()));
  EXPECT_FALSE(PathFileExists(UserFile()));
}

TEST_F(ZoomAreaDefsTest, NothingWithoutDisplayOrIniObject) {
  // The file's folder and the section name both depend on the shown display, so without one there
  // is nowhere to save and the call leaves no file behind.
  m_app.loadedView.Empty();
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  EXPECT_FALSE(PathFileExists(AppFile()));
  m_app.loadedView = MainDisplay();
  // Reading and writing go through this object. Without it a save does nothing and a read returns
  // FALSE.
  m_layout.m_pIniFileHandle = nullptr;
  Defs().SaveAppSpecificZoomAreaDefs(u"North", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  EXPECT_FALSE(PathFileExists(AppFile()));
  LONG r[4];
  EXPECT_FALSE(Defs().GetAppSpecificZoomAreaDefs(u"North", r[0], r[1], r[2], r[3]));
  // The pointer is put back because the layout object is still in use after the test body, when
  // the fixture cleans up.
  m_layout.m_pIniFileHandle = &m_ini;
}

TEST_F(ZoomAreaDefsTest, TemporaryFilesAreRegisteredOnceAndDeletedAtTheEnd) {
  Defs().SaveTempZoomAreaDefs(u"A", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  Defs().SaveTempZoomAreaDefs(u"B", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  // Both saves went to the same file, so the registry holds its path once, with the value 1 at the
  // same index in the second list.
  EXPECT_EQ(Defs().GetTempFileRegistry().names, (std::vector<CString>{TempFile()}));
  EXPECT_EQ(Defs().GetTempFileRegistry().values, (std::vector<int>{1}));

  // A registered file stays; the shown display's file is the default.
  EXPECT_EQ(Defs().RemoveTempZoomAreaFile(CString(), TRUE), 1);
  EXPECT_TRUE(PathFileExists(TempFile()));

  // A file left by an earlier run (not registered) is removed.
  const CString stale = u"C:\\kn\\apl\\APL1\\PICT\\Other\\_op1_ZoomArea_Temp.ini";
  Write(stale, u"S", u"K", u"V");
  EXPECT_EQ(Defs().RemoveTempZoomAreaFile(stale, TRUE), 0);
  EXPECT_FALSE(PathFileExists(stale));
  // A path that is neither registered nor present on disk is no error and also gives 0.
  EXPECT_EQ(Defs().RemoveTempZoomAreaFile(u"C:\\nowhere.ini", FALSE), 0);

  // The final cleanup deletes the registered files and empties both registry lists together, so
  // that names and values stay in step.
  Defs().DeleteTempZoomAreaFiles();
  EXPECT_FALSE(PathFileExists(TempFile()));
  EXPECT_TRUE(Defs().GetTempFileRegistry().names.empty());
  EXPECT_TRUE(Defs().GetTempFileRegistry().values.empty());
}

TEST_F(ZoomAreaDefsTest, RegistryValueOfAKnownPathIsReplaced) {
  Defs().SaveTempZoomAreaDefs(u"A", u"", kZoomAreaItemArea, 1, 2, 3, 4);
  // The save registered the file with 1. Setting 0 for the same path overwrites that value instead
  // of adding a second entry, and the file loses its protection: the removals below return 0, and
  // afterwards both the file and its entry are gone.
  Defs().SetTempZoomAreaFileValue(TempFile(), 0);
  EXPECT_EQ(Defs().RemoveTempZoomAreaFile(TempFile(), FALSE), 0);
  EXPECT_EQ(Defs().RemoveTempZoomAreaFile(TempFile(), TRUE), 0);
  EXPECT_FALSE(PathFileExists(TempFile()));
  EXPECT_TRUE(Defs().GetTempFileRegistry().names.empty());
}

}  // namespace
