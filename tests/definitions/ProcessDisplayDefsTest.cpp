// CProcessDisplayDefs: section names, the may-open decision, user definitions, titles and automatic zoom,
// on real per-display files of a fixture installation.

#include "definitions/ProcessDisplayDefs.h"

#include "DefsFixture.h"

using defs_test::DefsFixture;

namespace {

class ProcessDisplayDefsTest : public DefsFixture {
 protected:
  CProcessDisplayDefs& Defs() { return m_layout.GetProcessDisplayDefs(); }
  // Application definitions of a display live in that display's own folder, not in the common
  // settings file.
  CString AppDefFile() { return MainFolderFile(u"ALev_Appl.ini"); }
  // Path is written for each definition, while an empty group or level leaves its key out. A test
  // can so tell a missing key from an empty value.
  void StoreAppDefinition(const CString& section, const CString& group, const CString& level) {
    Write(AppDefFile(), section, u"Path", MainDisplay());
    if (!group.IsEmpty()) Write(AppDefFile(), section, u"AuthGroup", group);
    if (!level.IsEmpty()) Write(AppDefFile(), section, u"AuthLevel", level);
  }
};

// One row of the naming table. A number of -1 means that the display has none; 0 is a real number
// and appears in the name.
struct SectionCase {
  bool loggedIn;
  const char16_t* application;
  BOOL userSuffix;
  const char16_t* prefix;
  const char16_t* path;
  int number;
  const char16_t* expected;
};

// The name is the prefix, two underscores, the file name, an underscore with the number if there
// is one, and then two underscores with the user or application. For example, PGVIEW__ with
// Valve.sd, 1 and op1 gives PGVIEW____Valve.sd_1__op1. The last part is missing without a login or
// with an empty application. Only backslashes separate folders, so a path with forward slashes
// stays whole.
TEST_F(ProcessDisplayDefsTest, SectionNamesFollowFileNameNumberAndLogin) {
  const SectionCase cases[] = {
      {true, u"APL1", FALSE, u"PGVIEW__", u"D:\\a\\b\\Main.sd", -1, u"PGVIEW____Main.sd__APL1"},
      {true, u"APL1", FALSE, u"PGVIEW__", u"Main.sd", -1, u"PGVIEW____Main.sd__APL1"},
      {true, u"APL1", TRUE, u"PGVIEW__", u"C:\\disp\\Main.sd", -1, u"PGVIEW____Main.sd__op1"},
      {true, u"APL1", TRUE, u"AUTO_ZOOM__", u"C:\\disp\\Main.sd", -1, u"AUTO_ZOOM____Main.sd__op1"},
      {true, u"APL1", TRUE, u"PGVIEW__", u"C:\\notes\\Valve.sd", 1, u"PGVIEW____Valve.sd_1__op1"},
      {true, u"APL1", FALSE, u"PGVIEW__", u"C:/disp/Main.sd", -1, u"PGVIEW____C:/disp/Main.sd__APL1"},
      {true, u"", FALSE, u"PGVIEW__", u"C:\\disp\\Main.sd", -1, u"PGVIEW____Main.sd"},
      {false, u"APL1", TRUE, u"PGVIEW__", u"C:\\disp\\Main.sd", -1, u"PGVIEW____Main.sd"},
      {false, u"APL1", FALSE, u"PGVIEW__", u"C:\\disp\\Main.sd", 0, u"PGVIEW____Main.sd_0"},
  };
  for (const SectionCase& c : cases) {
    // The function is static and takes the login state and the application from the running app,
    // so both are set before the call.
    m_app.loggedIn = c.loggedIn;
    m_app.application = c.application;
    EXPECT_EQ(CProcessDisplayDefs::GeneratePgSectionName(c.userSuffix, c.prefix, c.path, c.number), c.expected)
        << CString(c.path).ToUtf8();
  }
  // The last row left the user logged out. Logging in again shows that this variant adds no user
  // or application even then.
  m_app.loggedIn = TRUE;
  EXPECT_EQ(CProcessDisplayDefs::GeneratePgSectionName2(u"LOCALIZE__", u"C:\\disp\\Main.sd", -1),
            "LOCALIZE____Main.sd");
  m_app.loadedView = MainDisplay();
  EXPECT_EQ(CProcessDisplayDefs::GeneratePgSectionName2(u"LOCALIZE__", CString(), -1), "LOCALIZE____Main.sd")
      << "an empty path names the shown display";
}

// One row of the may-open table: the stored definition and login state first, then the expected
// decision and the two levels.
struct OpenCase {
  const char* name;
  bool loggedIn;
  bool stored;
  const char16_t* group;
  const char16_t* level;
  int userLevel;  // -1: the login manager cannot answer
  bool loginManager;
  BOOL allowed;
  int current;
  int required;
};

TEST_F(ProcessDisplayDefsTest, MayOpenDecidesByDefinitionAndRefusesWhenItCannotAsk) {
  // The user's level must reach the required one: TOOLS 3 refuses 2 and grants 3. A definition
  // without a level key requires 0. A level of -1 or an unreadable one such as abc turns into 6,
  // so it refuses the level 5 in these rows instead of counting as 0. A login manager that is
  // absent or cannot answer gives -1 and a refusal.
  const OpenCase cases[] = {
      {"no definition", true, false, u"", u"", 0, true, TRUE, 77, 77},
      {"no level key requires 0", true, true, u"", u"", 0, true, TRUE, 0, 0},
      {"TOOLS 3 refuses level 2", true, true, u"TOOLS", u"3", 2, true, FALSE, 2, 3},
      {"TOOLS 3 grants level 3", true, true, u"TOOLS", u"3", 3, true, TRUE, 3, 3},
      {"empty group is GENERAL", true, true, u"", u"2", 2, true, TRUE, 2, 2},
      {"nobody logged in, level 1", false, true, u"", u"1", 0, true, FALSE, 0, 1},
      {"nobody logged in, level 0", false, true, u"", u"0", 0, true, TRUE, 0, 0},
      {"no login manager refuses", true, true, u"TOOLS", u"1", 5, false, FALSE, -1, 1},
      {"failed query refuses", true, true, u"TOOLS", u"1", -1, true, FALSE, -1, 1},
      {"level -1 opens nothing", true, true, u"TOOLS", u"-1", 5, true, FALSE, 5, 6},
      {"unknown level opens nothing", true, true, u"TOOLS", u"abc", 5, true, FALSE, 5, 6},
  };
  for (const OpenCase& c : cases) {
    // Removing the display's folder also removes the definition file of the previous row, which
    // would otherwise answer for this one.
    QDir(Native(MainFolderFile(u""))).removeRecursively();
    m_app.loggedIn = c.loggedIn;
    m_loginManager->levels.clear();
    if (c.userLevel >= 0) {
      const QString group = QString::fromUtf16(c.group);
      // The level is filed under GENERAL when the definition names no group, because that is the
      // group the login manager is then asked about.
      m_loginManager->levels[group.isEmpty() ? "GENERAL" : group] = c.userLevel;
    }
    m_app.SetLoginManager(c.loginManager ? m_loginManager : nullptr);
    // The section name depends on the login, so it is built after loggedIn is set: with a user it
    // ends in __APL1, without one it ends at the file name.
    const CString section = CProcessDisplayDefs::GeneratePgSectionName(FALSE, u"PGVIEW__", MainDisplay(), -1);
    if (c.stored) StoreAppDefinition(section, c.group, c.level);
    CString group;
    // 77 marks untouched outputs. It survives only in the row without a definition, where no
    // levels are determined.
    int current = 77, required = 77;
    EXPECT_EQ(Defs().GetPgDisplayCanOpenPicture(group, current, required, MainDisplay()), c.allowed) << c.name;
    EXPECT_EQ(current, c.current) << c.name;
    EXPECT_EQ(required, c.required) << c.name;
    // The group comes back exactly as stored, so an empty one stays empty and is not replaced by
    // GENERAL.
    if (c.stored) {
      EXPECT_EQ(group, c.group) << c.name;
    }
  }
}

TEST_F(ProcessDisplayDefsTest, SettingTheLevelOfTheShownDisplayWritesTheWholeDefinition) {
  LogIn();
  m_app.loadedView = MainDisplay();
  // The display is created on disk first, because the definition also records when this file was
  // created and modified.
  QFile display(Native(MainDisplay()));
  ASSERT_TRUE(display.open(QIODevice::WriteOnly));
  display.write("view");
  display.close();
  const CString section(u"PGVIEW____Main.sd__APL1");
  Write(AppDefFile(), section, u"ViewName", u"Old title");
  // The empty path stands for the display that is shown, so the result goes to the definition of
  // loadedView.
  EXPECT_TRUE(Defs().SetAppSpecificPgDisplayAuthLevel(u"2", CString()));
  EXPECT_EQ(Read(AppDefFile(), section, u"Path"), MainDisplay());
  EXPECT_NE(Read(AppDefFile(), section, u"GMTFileCreated"), "<missing>");
  EXPECT_NE(Read(AppDefFile(), section, u"GMTFileModified"), "<missing>");
  // The call writes the definition as a whole, so the earlier title is replaced by an empty one
  // and not kept.
  EXPECT_EQ(Read(AppDefFile(), section, u"ViewName"), "");
  EXPECT_EQ(Read(AppDefFile(), section, u"AuthGroup"), "");
  EXPECT_EQ(Read(AppDefFile(), section, u"AuthLevel"), "2");
  ASSERT_FALSE(m_app.shadowed.empty());
  // The written file is passed on for shadowing; the test looks at the last entry only.
  EXPECT_EQ(m_app.shadowed.back(), AppDefFile());
}

TEST_F(ProcessDisplayDefsTest, FailedWriteIsReportedAndNotShadowed) {
  LogIn();
  // With writes blocked both ways of saving have to return FALSE, and a file that was not written
  // must not be handed on for shadowing.
  m_ini.SetWritesBlocked(TRUE);
  EXPECT_FALSE(Defs().SaveUserSpecificPgDisplayDefs(u"Mine", MainDisplay(), -1));
  EXPECT_FALSE(Defs().SetAppSpecificPgDisplayAuthLevel(u"2", MainDisplay()));
  EXPECT_TRUE(m_app.shadowed.empty());
}

TEST_F(ProcessDisplayDefsTest, DisplayNameThatWouldBreakTheFileIsNotWritten) {
  LogIn();
  const CString odd(u"C:\\kn\\apl\\APL1\\PICT\\Main]x.sd");
  // The display's own folder exists, so the refusal comes from the bracket in the name, which
  // would end the section header early, and not from a missing folder.
  QDir().mkpath(Native(u"C:\\kn\\apl\\APL1\\PICT\\Main]x"));
  EXPECT_FALSE(Defs().SetAppSpecificPgDisplayAuthLevel(u"0", odd));
  // The refusal must come before anything is written, so not even an empty definition file may
  // appear.
  EXPECT_FALSE(QFileInfo::exists(Native(u"C:\\kn\\apl\\APL1\\PICT\\Main]x\\ALev_Appl.ini")));
}

TEST_F(ProcessDisplayDefsTest, InUseOnlyForTheTextOne) {
  LogIn();
  const CString file = MainFolderFile(u"Title_User.ini");
  const CString section(u"PGVIEW____Main.sd__op1");
  EXPECT_TRUE(Defs().SetUserSpecificPgDisplayDefsInUse(1, MainDisplay(), -1));
  EXPECT_TRUE(Defs().GetUserSpecificPgDisplayDefsInUse(MainDisplay(), -1));
  // The value is compared as text and not as a number or a truth word: 01 and true leave the user
  // title switched off.
  for (const char16_t* value : {u"01", u"true", u"0"}) {
    Write(file, section, u"InUse", value);
    EXPECT_FALSE(Defs().GetUserSpecificPgDisplayDefsInUse(MainDisplay(), -1)) << CString(value).ToUtf8();
  }
}

TEST_F(ProcessDisplayDefsTest, CustomNoteUserDefinitionLivesInTheUserSettingsFile) {
  LogIn();
  // The number 0 marks a custom note. Its user definition goes to the user's settings file instead
  // of a file in a display folder, and the number becomes part of the section name.
  EXPECT_TRUE(Defs().SaveUserSpecificPgDisplayDefs(u"My note", u"C:\\notes\\Valve.sd", 0));
  EXPECT_EQ(Read(UserIni(), u"PGVIEW____Valve.sd_0__op1", u"ViewName"), "My note");
}

TEST_F(ProcessDisplayDefsTest, DeleteWithConfirmationKeepsTheSectionOnNo) {
  LogIn();
  const CString section(u"PGVIEW____Main.sd__APL1");
  StoreAppDefinition(section, u"", u"1");
  int asked = 0;
  // The answer No has to stop the deletion before the section is touched, and the method then
  // returns FALSE.
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest&) { ++asked; return IDNO; });
  EXPECT_FALSE(Defs().DeleteAppSpecificPgDisplaySection(MainDisplay(), TRUE));
  EXPECT_TRUE(SectionExists(AppDefFile(), section));
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest&) { ++asked; return IDYES; });
  EXPECT_TRUE(Defs().DeleteAppSpecificPgDisplaySection(MainDisplay(), TRUE));
  EXPECT_FALSE(SectionExists(AppDefFile(), section));
  platform::ui::SetMessageBoxAnswerer({});
  // Both calls asked once: the question comes regardless of how the previous one was answered.
  EXPECT_EQ(asked, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Titles

TEST_F(ProcessDisplayDefsTest, TitleChoosesUserTitleThenLanguageThenDefault) {
  // The order tested here is: a user title in use, the text for the current language, the general
  // text under *.*, and last a user title that is not in use.
  LogIn();
  m_app.language = u"DE";
  const CString titles = MainFolderFile(u"Title.ini");
  Write(titles, u"LOCALIZE____Main.sd", u"*.*", u"Station A");
  Write(titles, u"LOCALIZE____Main.sd", u"DE", u"Anlage A");
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(MainDisplay()), "Anlage A");
  // An empty text for the language counts as missing, so the search goes on to *.* instead of
  // giving an empty title.
  Write(titles, u"LOCALIZE____Main.sd", u"DE", u"");
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(MainDisplay()), "Station A");

  EXPECT_TRUE(Defs().SaveUserSpecificPgDisplayDefs(u"Mine", MainDisplay(), -1));
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(MainDisplay()), "Station A") << "user title not in use";
  EXPECT_TRUE(Defs().SetUserSpecificPgDisplayDefsInUse(1, MainDisplay(), -1));
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(MainDisplay()), "Mine");
  EXPECT_TRUE(Defs().SetUserSpecificPgDisplayDefsInUse(0, MainDisplay(), -1));
  // Now neither localized text has content, so the user title is taken as a last resort although
  // its in-use flag is 0.
  Write(titles, u"LOCALIZE____Main.sd", u"*.*", u"");
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(MainDisplay()), "Mine") << "no localized title";
  // Other.sd has no folder of its own in which a title file could lie, so the title is empty.
  EXPECT_EQ(Defs().CheckCurrentPictureViewName(u"C:\\kn\\apl\\APL1\\PICT\\Other.sd"), "") << "no own folder";
}

TEST_F(ProcessDisplayDefsTest, LocalizationSyncDeletesDroppedCodesOnly) {
  LogIn();
  const CString titles = MainFolderFile(u"Title.ini");
  const CString section(u"LOCALIZE____Main.sd");
  for (const char16_t* code : {u"EN", u"FR", u"de"}) Write(titles, section, code, u"old");
  // The arguments are the new codes, their texts and the old codes. FR is missing from the new
  // list and is deleted. The old de matches DE without regard to letter case, so it is not treated
  // as dropped and the new text survives.
  EXPECT_TRUE(Defs().SyncPgViewLocalizationValuesIniFile({u"EN", u"DE"}, {u"Station", u"Anlage"},
                                                         {u"EN", u"FR", u"de"}, {}, MainDisplay(), CString()));
  EXPECT_EQ(Read(titles, section, u"FR"), "<missing>");
  EXPECT_EQ(Read(titles, section, u"EN"), "Station");
  EXPECT_EQ(Read(titles, section, u"DE"), "Anlage");
}

// A custom-note tool of the bar: id, text (the note's file) and caption.
class NoteTool : public CDispatchObject {
 public:
  // The three properties are stored under the ids through which they are read. The caption is also
  // written back through its id, so Caption() shows what the call under test has set.
  NoteTool(LONG id, const CString& text, const CString& caption) {
    AddStoredProperty(19, u"ToolID", COleVariant(id));
    AddStoredProperty(100, u"Text", COleVariant(text));
    AddStoredProperty(DISPID_CAPTION, u"Caption", COleVariant(caption));
  }
  CString Caption() const { return GetStored(DISPID_CAPTION).ToString(); }
};

// Custom-note tools take their title as caption: project notes from the global default file, application
// notes from the application file, user notes only from the user's own definition; an empty title leaves
// the caption as it was.
TEST_F(ProcessDisplayDefsTest, CustomNoteCaptionsComeFromTheirTitles) {
  LogIn();
  const CString note(u"C:\\notes\\Valve.sd");
  const CString section(u"LOCALIZE____Valve.sd");
  struct Case {
    const char* what;
    LONG id;
    CString titlesFile;  // where "*.*" = Valve is written; empty: nowhere
    const char* caption;
  };
  // The tool id decides where a title is looked for. In these rows 54210 is a project note, 54310
  // an application note and 54410 a user note, while 54500 belongs to none of them and keeps its
  // caption.
  const Case cases[] = {
      {"an application note whose definitions are empty keeps its caption", 54310, CString(), "old"},
      {"an application note with a title in the application file", 54310, AppIni(), "Valve"},
      {"an application note does not look in the global file", 54310, DefaultIni(), "old"},
      {"a project note with a title in the global file", 54210, DefaultIni(), "Valve"},
      {"a user note has no localized titles", 54410, AppIni(), "old"},
      {"a tool outside the note ranges is left alone", 54500, AppIni(), "old"},
  };
  for (const Case& c : cases) {
    // The section is removed from both files, so a title written for one row cannot show up in the
    // next.
    for (const CString& file : {AppIni(), DefaultIni()}) m_ini.DeleteIniSection(file, section);
    Write(AppIni(), section, u"Path", note);  // a definition without titles
    if (!c.titlesFile.IsEmpty()) Write(c.titlesFile, section, u"*.*", u"Valve");
    NoteTool* tool = new NoteTool(c.id, note, u"old");
    // This extra reference belongs to the test. It keeps the tool alive for the caption check
    // whatever the wrappers in the vector do with theirs, and is given back at the end of the row.
    tool->AddRef();
    std::vector<CActBarTool> tools;
    tools.emplace_back();  // an empty entry is skipped
    tools.emplace_back(tool);
    Defs().CheckCustomNoteLocalizations(tools);
    EXPECT_EQ(tool->Caption(), CString(c.caption)) << c.what;
    tool->Release();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Automatic zoom

class AutoZoomTest : public ProcessDisplayDefsTest {
 protected:
  // Sets up a state in which a save succeeds: a user is logged in, the main display is shown with
  // a view and a scale, and automatic zoom is switched on. Each test then takes away one condition
  // at a time.
  void SetUp() override {
    ProcessDisplayDefsTest::SetUp();
    LogIn();
    m_app.loadedView = MainDisplay();
    m_app.view = &m_view;
    m_app.scale = 1.25;
    SetAutoZoomSetting(u"1");
  }
  CString ZoomFile() { return MainFolderFile(u"AutoZoom_User.ini"); }
  // Zoom values belong to a user, so the section ends with the user name and not with the
  // application.
  const CString m_section{u"AUTO_ZOOM____Main.sd__op1"};
  defs_test::FakeView m_view;
};

TEST_F(AutoZoomTest, SaveWritesTheZoomAndLoadingSideStopsRepeats) {
  EXPECT_TRUE(Defs().SaveAutoZoomingVals());
  EXPECT_EQ(Read(ZoomFile(), m_section, u"Path"), MainDisplay());
  // The scale factor is written with 16 decimals, so reading it back gives the same 1.25 that the
  // comparison with the remembered value needs.
  EXPECT_EQ(Read(ZoomFile(), m_section, u"ScaleFactor"), "1.2500000000000000");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"cp_x"), "200");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"cp_y"), "300");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"ll_x"), "300");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"ll_y"), "400");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"ur_x"), "100");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"ur_y"), "200");
  // Saving does not remember the values by itself; only SetAutoZoomingMemVars does. The second
  // save with the same zoom therefore writes again.
  EXPECT_TRUE(Defs().SaveAutoZoomingVals()) << "nothing remembered yet: written again";

  // The loading side applies the stored values and remembers them.
  const LONG applied[6] = {200, 300, 300, 400, 100, 200};
  Defs().SetAutoZoomingMemVars(_wtof(Read(ZoomFile(), m_section, u"ScaleFactor")), applied);
  // The view still matches the remembered zoom, so there is nothing to save and the method returns
  // FALSE.
  EXPECT_FALSE(Defs().SaveAutoZoomingVals());
  // One changed coordinate out of the six is enough to make the zoom count as new.
  m_view.center[0] = 201;
  EXPECT_TRUE(Defs().SaveAutoZoomingVals());
  EXPECT_EQ(Read(ZoomFile(), m_section, u"cp_x"), "201");
}

TEST_F(AutoZoomTest, NothingIsSavedWhenDisabledForSystemDisplaysOrWithoutTheView) {
  // Only the setting 1 switches the saving on; yes counts as off just like 0 and NONE.
  for (const char16_t* off : {u"0", u"NONE", u"yes"}) {
    SetAutoZoomSetting(off);
    EXPECT_FALSE(Defs().SaveAutoZoomingVals()) << CString(off).ToUtf8();
  }
  SetAutoZoomSetting(u"1");
  m_app.loadedView = u"C:\\kn\\apl\\APL1\\PICT\\logo.v";
  EXPECT_FALSE(Defs().SaveAutoZoomingVals());
  m_app.loadedView = MainDisplay();
  // A view that cannot deliver its coordinates stops the save, so that no partial zoom reaches the
  // file.
  m_view.ok = FALSE;
  EXPECT_FALSE(Defs().SaveAutoZoomingVals());
  // All refusals come before the first write, so the zoom file does not even exist afterwards.
  EXPECT_FALSE(QFileInfo::exists(Native(ZoomFile())));
}

TEST_F(AutoZoomTest, OldSectionsMoveIntoTheirOwnDisplaysFiles) {
  // Bay.sd gets its own folder, because a section can move only to a display whose folder exists.
  QDir().mkpath(Native(u"C:\\kn\\apl\\APL1\\PICT\\Bay"));
  // The old sections cover four cases: a full path, a bare name with a lower-case prefix, a name
  // that fits no known display, and a Path that points to a different file name.
  Write(UserIni(), u"AUTO_ZOOM__C:\\kn\\apl\\APL1\\PICT\\Bay.sd", u"cp_x", u"11");
  Write(UserIni(), u"auto_zoom__Main.sd", u"cp_x", u"22");
  Write(UserIni(), u"AUTO_ZOOM__Other.sd", u"cp_x", u"33");
  Write(UserIni(), u"AUTO_ZOOM__Feeder.sd", u"Path", u"C:\\kn\\apl\\APL1\\PICT\\Bay.sd");

  // Asking for the zoom file also moves the old sections. This covers all displays that can be
  // placed, not just the requested one, so Bay.sd is handled by a call for the main display.
  const CString file = Defs().GetAutoZoomingIniFile(MainDisplay(), FALSE);
  EXPECT_EQ(file, ZoomFile());
  const CString bayFile(u"C:\\kn\\apl\\APL1\\PICT\\Bay\\AutoZoom_User.ini");
  // The moved section gets the current form of the name, with only the file name and the user, and
  // keeps its values.
  EXPECT_EQ(Read(bayFile, u"AUTO_ZOOM____Bay.sd__op1", u"cp_x"), "11");
  EXPECT_EQ(Read(ZoomFile(), m_section, u"cp_x"), "22");
  // The old section is removed after the move, so later calls do not find it again and write its
  // old values over newer ones.
  EXPECT_FALSE(SectionExists(UserIni(), u"AUTO_ZOOM__C:\\kn\\apl\\APL1\\PICT\\Bay.sd"));
  EXPECT_FALSE(SectionExists(UserIni(), u"auto_zoom__Main.sd"));
  EXPECT_EQ(Read(UserIni(), u"AUTO_ZOOM__Other.sd", u"cp_x"), "33") << "a display that cannot be placed stays";
  // A section that cannot be placed must not be taken for a display name itself and land in the
  // requested display's file.
  EXPECT_FALSE(SectionExists(ZoomFile(), u"AUTO_ZOOM____AUTO_ZOOM__Other.sd__op1"));
  EXPECT_EQ(Read(UserIni(), u"AUTO_ZOOM__Feeder.sd", u"Path"), "C:\\kn\\apl\\APL1\\PICT\\Bay.sd")
      << "a Path of another file name does not place it";
}

}  // namespace
