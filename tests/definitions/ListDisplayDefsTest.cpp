// CListDisplayDefs: section names, the current display and its arguments, the may-open decision with its
// refusal when the base system cannot be asked, titles, localization and key deletion.

#include "definitions/ListDisplayDefs.h"

#include "DefsFixture.h"

using defs_test::DefsFixture;

namespace {

// A list control answering its "display arguments" method with a preconfiguration name.
class FakeListControl : public CDispatchObject {
 public:
  explicit FakeListControl(DISPID dispid) {
    // The answer goes into argument 1, and argument 0 carries text that must not be taken for it.
    // The handler reads name at call time, so a test can change the reported name without building
    // a new control.
    AddMethod(dispid, u"GetDisplayArguments", [this](CDispArgs& args, COleVariant&) {
      args.SetString(0, u"unused");
      args.SetString(1, name);
    });
  }
  CString name;
};

class ListDisplayDefsTest : public DefsFixture {
 protected:
  CListDisplayDefs& Defs() { return m_layout.GetListDisplayDefs(); }
};

// The name is LISTVIEW__ plus the macro, then an underscore and the arguments. Without arguments
// the underscore is dropped too, and without a macro the whole name is empty.
TEST_F(ListDisplayDefsTest, SectionNamesKeepMacroAndArgumentsAsTheyAre) {
  EXPECT_EQ(CListDisplayDefs::GenerateListSectionName(u"ALARMLIST", u"Shift A"), "LISTVIEW__ALARMLIST_Shift A");
  EXPECT_EQ(CListDisplayDefs::GenerateListSectionName(u"EVENTLIST", u""), "LISTVIEW__EVENTLIST");
  EXPECT_EQ(CListDisplayDefs::GenerateListSectionName(u"", u"x"), "");
}

TEST_F(ListDisplayDefsTest, CurrentDisplayByViewSlotTemplateAndMode) {
  struct Case {
    int view;
    int alarmTemplate;
    int trendMode;
    const char* plain;
  };
  // Slot 1 needs the alarm template and slot 4 the trend mode to settle the macro. Slot 10 is a
  // custom display, 10 - 7 = 3, and slot -1 means that no view is shown.
  const Case cases[] = {{0, -1, 0, "PROCESS_GRAPHICS"}, {1, 1000, 0, "ALARMLIST"}, {4, -1, 1, "TRENDS"},
                        {7, -1, 0, "SIGNALLIST"},       {10, -1, 0, "CUSTOM_3"},   {-1, -1, 0, ""}};
  for (const Case& c : cases) {
    m_app.m_viewKind = c.view;
    m_app.m_alarmListTemplate = c.alarmTemplate;
    m_app.m_trendMode = c.trendMode;
    EXPECT_EQ(Defs().GetCurrentDisplay(FALSE), c.plain) << c.view;
  }
  m_app.m_viewKind = 1;
  m_app.m_alarmListTemplate = 1002;
  EXPECT_EQ(Defs().GetCurrentDisplay(TRUE), "") << "an unknown alarm template has no title";
}

TEST_F(ListDisplayDefsTest, ArgumentsComeFromTheShownControlWithoutTheNoPreconfigurationText) {
  LogIn();
  FakeListControl* trends = new FakeListControl(30);
  FakeListControl* alarms = new FakeListControl(26);
  // The keys of controls are view slots, the same numbers that m_viewKind takes: 4 for trends and
  // 1 for alarms.
  m_app.controls[4] = trends;
  m_app.controls[1] = alarms;
  m_app.m_viewKind = 4;
  int mode = 0;
  // The placeholder text is dropped in either letter case, so it never ends up as arguments in a
  // section name.
  for (const char16_t* reported : {u"No Preconfiguration", u"no preconfiguration", u""}) {
    trends->name = reported;
    EXPECT_EQ(Defs().GetCurrentDisplayArgs(mode, -1, FALSE), "") << CString(reported).ToUtf8();
  }
  // The control still reports the empty name from the last round of the loop. With TRUE the caller
  // gets the placeholder text for it instead of an empty string.
  EXPECT_EQ(Defs().GetCurrentDisplayArgs(mode, -1, TRUE), "No Preconfiguration");
  trends->name = u"Feeders";
  EXPECT_EQ(Defs().GetCurrentDisplayArgs(mode, -1, FALSE), "Feeders");
  // The current definition is looked up with the macro and arguments of the shown control, here
  // TRENDS and Feeders, so the section has to carry exactly this name.
  Write(AppIni(), u"LISTVIEW__TRENDS_Feeders", u"AuthLevel", u"4");
  CString level;
  EXPECT_TRUE(Defs().GetCurrentListDisplayDefs(level));
  EXPECT_EQ(level, "4");

  m_app.m_viewKind = 1;
  m_app.m_alarmListTemplate = 1000;
  alarms->name = u"Shift A";
  EXPECT_EQ(Defs().GetCurrentDisplayArgs(mode, -1, FALSE), "Shift A");
  // For an alarm list the mode argument returns the alarm template, here 1000.
  EXPECT_EQ(mode, 1000);
  // The map is emptied before the Releases, so it names no control once the test has given up its
  // references.
  m_app.controls.clear();
  trends->Release();
  alarms->Release();
}

// One row of the may-open table: the first members set up the login, the stored definition and the
// login manager, and the last three are the expected decision and levels.
struct OpenCase {
  const char* name;
  bool loggedIn;
  bool stored;
  const char16_t* group;
  const char16_t* level;
  int userLevel;  // -1: the query fails
  bool loginManager;
  BOOL allowed;
  int current;
  int required;
};

// A display opens when the user's level is at least the required one. Without a definition it
// opens and both levels stay untouched. A stored level of -1 becomes 6, which the level 5 of that
// row does not reach. When the login manager is absent or its query fails, the current level is -1
// and the answer is a refusal.
TEST_F(ListDisplayDefsTest, MayOpenDecidesByDefinitionAndRefusesWhenItCannotAsk) {
  const OpenCase cases[] = {
      {"no definition", true, false, u"", u"", 0, true, TRUE, 77, 77},
      {"empty group is GENERAL", true, true, u"", u"2", 2, true, TRUE, 2, 2},
      {"too low", true, true, u"TREND_HANDLING", u"2", 1, true, FALSE, 1, 2},
      {"nobody logged in, level 1", false, true, u"", u"1", 0, true, FALSE, 0, 1},
      {"nobody logged in, level 0", false, true, u"", u"0", 0, true, TRUE, 0, 0},
      {"no login manager refuses", true, true, u"", u"1", 5, false, FALSE, -1, 1},
      {"failed query refuses", true, true, u"", u"1", -1, true, FALSE, -1, 1},
      {"level -1 opens nothing", true, true, u"", u"-1", 5, true, FALSE, 5, 6},
  };
  for (const OpenCase& c : cases) {
    // Both files go before each case, so a definition stored by an earlier row cannot answer for
    // this one.
    QFile::remove(Native(AppIni()));
    QFile::remove(Native(DefaultIni()));
    m_app.loggedIn = c.loggedIn;
    m_loginManager->levels.clear();
    if (c.userLevel >= 0) {
      const QString group = QString::fromUtf16(c.group);
      // An empty group in the definition is asked for as GENERAL, so the fake has to file the
      // level under that name. For userLevel -1 the map stays empty and the query fails.
      m_loginManager->levels[group.isEmpty() ? "GENERAL" : group] = c.userLevel;
    }
    m_app.SetLoginManager(c.loginManager ? m_loginManager : nullptr);
    // The definition is read from the application file while a user is logged in and from the
    // default file otherwise, so it has to be written to the matching one.
    const CString file = c.loggedIn ? AppIni() : DefaultIni();
    if (c.stored) {
      Write(file, u"LISTVIEW__TRENDS_Feeders", u"Display", u"TRENDS");
      // An empty group leaves the key out altogether, so these rows test a missing AuthGroup.
      if (*c.group) Write(file, u"LISTVIEW__TRENDS_Feeders", u"AuthGroup", c.group);
      Write(file, u"LISTVIEW__TRENDS_Feeders", u"AuthLevel", c.level);
    }
    CString group;
    // 77 is a marker that no row stores as a level. Finding it afterwards proves that the call
    // left the outputs alone, as in the row without a definition.
    int current = 77, required = 77;
    EXPECT_EQ(Defs().GetListDisplayCanOpen(group, current, required, u"TRENDS", u"Feeders", TRUE), c.allowed)
        << c.name;
    EXPECT_EQ(current, c.current) << c.name;
    EXPECT_EQ(required, c.required) << c.name;
  }
}

TEST_F(ListDisplayDefsTest, SavesKeepOrEmptyTheGroupAsEachDefinitionRequires) {
  LogIn();
  const CString section(u"LISTVIEW__EVENTLIST_Day");
  Write(AppIni(), section, u"AuthGroup", u"EVENT_HANDLING");
  // The application save with an empty group leaves the stored EVENT_HANDLING in place and changes
  // only the level and the display keys.
  EXPECT_TRUE(Defs().SaveAppSpecificListDisplayAuthLevel(u"", u"3", u"EVENTLIST", u"Day", -1));
  EXPECT_EQ(Read(AppIni(), section, u"AuthGroup"), "EVENT_HANDLING");
  EXPECT_EQ(Read(AppIni(), section, u"AuthLevel"), "3");
  EXPECT_EQ(Read(AppIni(), section, u"Display"), "EVENTLIST");
  EXPECT_EQ(Read(AppIni(), section, u"DisplayArgs"), "Day");
  Write(UserIni(), section, u"AuthGroup", u"EVENT_HANDLING");
  // The user save treats the same empty group as a value and overwrites EVENT_HANDLING with it.
  // The two saves differ here on purpose of this test, so they cannot share one rule for the
  // group.
  EXPECT_TRUE(Defs().SaveUserSpecificListDisplayAuthLevel(u"", u"1", u"EVENTLIST", u"Day", -1));
  EXPECT_EQ(Read(UserIni(), section, u"AuthGroup"), "");
  // Each of the two successful saves hands its file on for shadowing once.
  EXPECT_EQ(m_app.shadowed.size(), 2u);
}

TEST_F(ListDisplayDefsTest, ArgumentsThatWouldBreakTheFileAreNeitherWrittenNorRead) {
  LogIn();
  // The arguments become part of the section name. A closing bracket would end the header early
  // and a line break would split it, so such a save returns FALSE and leaves no TRENDS text in the
  // file.
  for (const char16_t* args : {u"a]b", u"a\nb", u"x[y"}) {
    EXPECT_FALSE(Defs().SaveAppSpecificListDisplayAuthLevel(u"", u"5", u"TRENDS", args, -1));
  }
  CString text;
  QFile f(Native(AppIni()));
  // The settings file is UTF-16 with a byte order mark, so the first two bytes are skipped. If the
  // file was never created, text stays empty and the check below still holds.
  if (f.open(QIODevice::ReadOnly)) text = CString(QString::fromUtf16(reinterpret_cast<const char16_t*>(f.readAll().constData() + 2)));
  EXPECT_LT(text.Find(u"TRENDS"), 0);
}

TEST_F(ListDisplayDefsTest, TitleAndInUseRules) {
  LogIn();
  m_app.language = u"DE";
  const CString section(u"LISTVIEW__ALARMLIST_Shift A");
  Write(AppIni(), section, u"*.*", u"Shift");
  Write(AppIni(), section, u"DE", u"Schicht");
  EXPECT_TRUE(Defs().SaveUserSpecificListDisplayViewName(u"Mine", u"ALARMLIST", u"Shift A", -1));
  // A user title that is saved but not in use does not count. The text for the current language,
  // DE, then wins over the general one under *.*.
  EXPECT_EQ(Defs().CheckCurrentListDisplayViewName(u"ALARMLIST", u"Shift A", 1), "Schicht");
  // InUse is compared as text: only 1 switches the user title on, so 01 is off although it has the
  // same numeric value.
  for (const char16_t* value : {u"01", u"yes"}) {
    Write(UserIni(), section, u"InUse", value);
    EXPECT_FALSE(Defs().GetIniListDisplayUserDefinedDefInUse(u"ALARMLIST", u"Shift A", 1));
  }
  EXPECT_TRUE(Defs().SetIniListDisplayUserDefinedDefInUse(1, u"ALARMLIST", u"Shift A", 1));
  EXPECT_EQ(Defs().CheckCurrentListDisplayViewName(u"ALARMLIST", u"Shift A", 1), "Mine");
}

TEST_F(ListDisplayDefsTest, LocalizationSyncAndKeyDeletion) {
  LogIn();
  const CString section(u"LISTVIEW__EVENTLIST");
  // The old codes include de in small letters while the new list has DE. They count as the same
  // code, so only FR is dropped and DE ends up with the new text.
  for (const char16_t* code : {u"EN", u"FR", u"de"}) Write(AppIni(), section, code, u"old");
  EXPECT_TRUE(Defs().SyncListDisplayLocalizationValuesIniFile({u"EN", u"DE"}, {u"Events", u"Ereignisse"},
                                                              {u"EN", u"FR", u"de"}, {}, u"EVENTLIST", u"", 2));
  EXPECT_EQ(Read(AppIni(), section, u"FR"), "<missing>");
  EXPECT_EQ(Read(AppIni(), section, u"DE"), "Ereignisse");

  int asked = 0;
  // The answerer counts the questions and says No, so the first deletion has to return FALSE and
  // leave the EN key as it is.
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest&) { ++asked; return IDNO; });
  EXPECT_FALSE(Defs().DeleteAppSpecificListDisplayKey(u"EVENTLIST", u"", u"EN", TRUE, 2));
  EXPECT_EQ(Read(AppIni(), section, u"EN"), "Events");
  EXPECT_FALSE(Defs().DeleteAppSpecificListDisplayKey(u"EVENTLIST", u"", u"XX", TRUE, 2));
  EXPECT_EQ(asked, 1) << "a missing key is not asked about";
  // The answerer holds a reference to the local variable asked, so it must be removed before the
  // test ends.
  platform::ui::SetMessageBoxAnswerer({});
  // EN exists only in the application file. The user deletion looks in the user file, finds no
  // such key and returns FALSE.
  EXPECT_TRUE(Defs().DeleteUserSpecificListDisplayKey(u"EVENTLIST", u"", u"EN", 2) == FALSE);
  Write(UserIni(), section, u"ViewName", u"Mine");
  EXPECT_TRUE(Defs().DeleteUserSpecificListDisplayKey(u"EVENTLIST", u"", u"ViewName", 2));
  EXPECT_EQ(Read(UserIni(), section, u"ViewName"), "<missing>");
}

}  // namespace
