// CAuthGroupHandle: the fixed checks, the tool decision order (own definition, fixed rule, "GENERAL" 0),
// the fixed-rule table, the two-group rule, command 62056, the preconfiguration ranges, and the menu-item
// access definitions.

#include "layout/AuthGroupHandle.h"
#include "definitions/ToolAuthRules.h"
#include "foundation/FileSysUtils.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/OleDispatchException.h"

#include <QWidget>

#include "definitions/DefsFixture.h"

#include <functional>
#include <map>
#include <set>

using defs_test::DefsFixture;

namespace {

// A bar tool with the properties the decision reads.
class FakeTool : public CDispatchObject {
 public:
  // Dispatch ids and names sit side by side because a caller may reach a property either way. Only
  // id, name and text vary between tests; the rest are constants, so a differing decision comes
  // from those three or from the stored definitions and levels.
  FakeTool(LONG id, const CString& name, const CString& text) {
    AddStoredProperty(19, u"ToolID", COleVariant(static_cast<LONG>(id)));
    AddStoredProperty(20, u"Name", COleVariant(name));
    AddStoredProperty(100, u"Text", COleVariant(text));
    AddStoredProperty(49, u"Category", COleVariant(CString(u"Cat")));
    AddStoredProperty(35, u"SubBand", COleVariant(CString(u"")));
    AddStoredProperty(31, u"ControlType", COleVariant(static_cast<LONG>(0)));
    // DISPID_ENABLED is -514, and -1 as a VT_BOOL is VARIANT_TRUE, so a fake tool starts enabled.
    // The disabling test at the end relies on that start state.
    AddStoredProperty(-514, u"Enabled", COleVariant(static_cast<short>(-1), VT_BOOL));
  }
};

// Collects the outputs of one CheckCanEnableTool call. Both levels start at -2, which is neither a
// real level nor the -1 reported when no level could be read, so a test can tell an untouched
// output from a written one.
struct Decision {
  BOOL returned = FALSE;
  BOOL allowed = FALSE;
  CString group;
  int required = -2;
  int current = -2;
  BOOL range = FALSE;
  BOOL defined = FALSE;
};

class AuthGroupHandleTest : public DefsFixture {
 protected:
  CAuthGroupHandle& Auth() { return m_layout.GetAuthGroupHandle(); }

  // The default name is the one StoreMenuItem saves with, so a definition stored there and a
  // decision asked here describe the same tool.
  Decision Decide(LONG id, const CString& name = u"tool", const CString& text = u"") {
    // The driver takes over the reference the new object is born with and releases it when it goes
    // out of scope, so nothing here needs an explicit Release.
    CActBarTool tool(new FakeTool(id, name, text));
    Decision d;
    // Required comes before current in this signature, while some of the fixed checks take current
    // first. Both are int&, so a swapped pair would still compile.
    d.returned = Auth().CheckCanEnableTool(&tool, d.allowed, d.group, d.required, d.current, d.range, d.defined);
    return d;
  }
  // Saves a kind-0 definition, whose section is named by the tool id alone. An empty group stands
  // for GENERAL when the definition is evaluated, and the level is passed as text because that is
  // how it is stored.
  void StoreMenuItem(LONG id, const CString& group, const CString& level) {
    EXPECT_TRUE(Auth().SaveAppSpecificMenuItemAccessDefs(id, u"Cat", u"tool", u"", u"0", group, level, 0));
  }
};

// ---------------------------------------------------------------------------------------------------------
// Fixed checks

TEST_F(AuthGroupHandleTest, FixedChecksByScope) {
  LogIn({{"SKY_ZOOMAREA_HANDLING", 2}, {"GENERAL", 4}});
  EXPECT_TRUE(Auth().CanEnableAppZoomAreaHandling());
  EXPECT_TRUE(Auth().CanEnableUserZoomAreaHandling());
  // Changes one level in the login manager without a new login. The next check must see it: level
  // 1 no longer meets the 2 of the application check but still meets the 1 of the user check.
  m_loginManager->levels["SKY_ZOOMAREA_HANDLING"] = 1;
  EXPECT_FALSE(Auth().CanEnableAppZoomAreaHandling());
  EXPECT_TRUE(Auth().CanEnableUserZoomAreaHandling());

  CString group;
  int current = 0, required = 0;
  // GENERAL is 4 here, so the project check, which needs 5, refuses, while the application and
  // user checks below pass with needs of 2 and 1.
  EXPECT_FALSE(Auth().CanEnablePrjProcessDisplayShortcuts(group, current, required));
  EXPECT_EQ(group, "GENERAL");
  EXPECT_EQ(required, 5);
  EXPECT_EQ(current, 4);
  EXPECT_TRUE(Auth().CanEnableAppProcessDisplayShortcuts(group, current, required));
  EXPECT_TRUE(Auth().CheckCanEnableUserCustomizeSearchPGDlg(group, current, required));
  EXPECT_FALSE(Auth().CheckCanEnablePrjCustomizeSearchPGDlg(group, current, required));
  // From here required precedes current in the argument list, the reverse of the calls above.
  EXPECT_FALSE(Auth().CheckCanEnableAppCustomNotes(u"", group, required, current));
  EXPECT_EQ(group, "SKY_NOTEMARKER_HANDLING");
  EXPECT_EQ(required, 2);
  EXPECT_EQ(current, -1) << "the login manager knows no level in that group";
}

// Every fixed feature check: its group and level, and what its shape reports (A: nothing; B: group,
// current, required; C: group, required, current after an unused text). Each row is asked one level short
// of the rule, at the rule's level, and with nobody logged in.
TEST_F(AuthGroupHandleTest, EveryFixedCheckAsksItsGroupAtItsLevel) {
  struct Report {
    BOOL granted = FALSE;
    CString group = u"<none>";
    int current = -9;
    int required = -9;
  };
  using Check = std::function<Report(CAuthGroupHandle&)>;
  // Each wrapper turns one kind of member function pointer into the same callable type, which lets
  // checks with different signatures share one table and one loop.
  const auto shapeA = [](BOOL (CAuthGroupHandle::*check)()) {
    return Check([check](CAuthGroupHandle& a) {
      Report r;
      r.granted = (a.*check)();
      return r;
    });
  };
  // Forwards current before required. The next wrapper forwards them the other way round, and the
  // compiler cannot catch a mix-up, only the values compared in the loop can.
  const auto shapeB = [](BOOL (CAuthGroupHandle::*check)(CString&, int&, int&)) {
    return Check([check](CAuthGroupHandle& a) {
      Report r;
      r.granted = (a.*check)(r.group, r.current, r.required);
      return r;
    });
  };
  const auto shapeC = [](BOOL (CAuthGroupHandle::*check)(const CString&, CString&, int&, int&)) {
    return Check([check](CAuthGroupHandle& a) {
      Report r;
      r.granted = (a.*check)(u"ignored", r.group, r.required, r.current);
      return r;
    });
  };
  struct Row {
    const char* name;
    // Must agree with the wrapper used in the same row: the loop skips the output comparisons for
    // 'A', whose Report keeps its starting values apart from granted.
    char shape;
    Check check;
    const char* group;
    int level;
  };
  const Row rows[] = {
      {"CanEnablePrjLayoutSetting", 'B', shapeB(&CAuthGroupHandle::CanEnablePrjLayoutSetting), "GENERAL", 5},
      {"CanEnableAplUserLayoutSetting", 'B', shapeB(&CAuthGroupHandle::CanEnableAplUserLayoutSetting),
       "SKY_MANAGE_LAYOUTS", 2},
      {"CanEnablePrjProcessDisplayShortcuts", 'B', shapeB(&CAuthGroupHandle::CanEnablePrjProcessDisplayShortcuts),
       "GENERAL", 5},
      {"CanEnableAppProcessDisplayShortcuts", 'B', shapeB(&CAuthGroupHandle::CanEnableAppProcessDisplayShortcuts),
       "GENERAL", 2},
      {"CanEnableUserProcessDisplayShortcuts", 'B', shapeB(&CAuthGroupHandle::CanEnableUserProcessDisplayShortcuts),
       "GENERAL", 1},
      {"CheckCanEnablePrjCustomizeSearchPGDlg", 'B', shapeB(&CAuthGroupHandle::CheckCanEnablePrjCustomizeSearchPGDlg),
       "GENERAL", 5},
      {"CheckCanEnableAppCustomizeSearchPGDlg", 'B', shapeB(&CAuthGroupHandle::CheckCanEnableAppCustomizeSearchPGDlg),
       "GENERAL", 2},
      {"CheckCanEnableUserCustomizeSearchPGDlg", 'B',
       shapeB(&CAuthGroupHandle::CheckCanEnableUserCustomizeSearchPGDlg), "GENERAL", 1},
      {"CheckCanEnablePrjCustomizeNoteMarkerDlg", 'B',
       shapeB(&CAuthGroupHandle::CheckCanEnablePrjCustomizeNoteMarkerDlg), "GENERAL", 5},
      {"CheckCanEnablePrjCustomNotes", 'C', shapeC(&CAuthGroupHandle::CheckCanEnablePrjCustomNotes), "GENERAL", 5},
      {"CheckCanEnableAppCustomNotes", 'C', shapeC(&CAuthGroupHandle::CheckCanEnableAppCustomNotes),
       "SKY_NOTEMARKER_HANDLING", 2},
      {"CheckCanEnableUserCustomNotes", 'C', shapeC(&CAuthGroupHandle::CheckCanEnableUserCustomNotes),
       "SKY_NOTEMARKER_HANDLING", 1},
      {"CanEnableAppZoomAreaHandling", 'A', shapeA(&CAuthGroupHandle::CanEnableAppZoomAreaHandling),
       "SKY_ZOOMAREA_HANDLING", 2},
      {"CanEnableUserZoomAreaHandling", 'A', shapeA(&CAuthGroupHandle::CanEnableUserZoomAreaHandling),
       "SKY_ZOOMAREA_HANDLING", 1},
      {"CanEnableAuthorizing", 'A', shapeA(&CAuthGroupHandle::CanEnableAuthorizing), "SKY_AUTHORIZE", 2},
      {"CanEnableCustomCommands", 'A', shapeA(&CAuthGroupHandle::CanEnableCustomCommands), "SKY_CONFIG_COMMANDS", 2},
      {"CanEnableMenuCustomize", 'A', shapeA(&CAuthGroupHandle::CanEnableMenuCustomize), "SKY_MENU_CUSTOMIZE", 1},
      {"CanEnableToolbarCustomize", 'A', shapeA(&CAuthGroupHandle::CanEnableToolbarCustomize),
       "SKY_TOOLBAR_CUSTOMIZE", 1},
      {"CheckCanEnableSemiGraphicsToolSize", 'A', shapeA(&CAuthGroupHandle::CheckCanEnableSemiGraphicsToolSize),
       "TOOLS", 1},
      {"CheckCanEnableToolFontSize", 'A', shapeA(&CAuthGroupHandle::CheckCanEnableToolFontSize), "TOOLS", 1},
  };
  // Three steps per row. With CanEnableAplUserLayoutSetting (SKY_MANAGE_LAYOUTS, 2): logged out
  // gives a refusal with current -1, level 1 a refusal with current 1, level 2 the grant with
  // current 2.
  for (const Row& row : rows) {
    // The previous row ended logged in, so the login has to be taken back before the logged-out
    // case can be asked again.
    m_app.loggedIn = FALSE;
    Report r = row.check(Auth());
    EXPECT_FALSE(r.granted) << row.name << " with nobody logged in";
    if (row.shape != 'A') {
      EXPECT_EQ(r.group, CString(row.group)) << row.name;
      EXPECT_EQ(r.required, row.level) << row.name;
      EXPECT_EQ(r.current, -1) << row.name << " with nobody logged in";
    }
    // For a rule at level 1 this logs in at level 0, which is a known level that is too low and is
    // reported as 0, unlike the -1 of a level that could not be read.
    LogIn({{row.group, row.level - 1}});
    r = row.check(Auth());
    EXPECT_FALSE(r.granted) << row.name << " one level short";
    if (row.shape != 'A') {
      EXPECT_EQ(r.current, row.level - 1) << row.name;
    }
    // Only the row's own group answers: a check that asked another group would fail here.
    LogIn({{row.group, row.level}});
    r = row.check(Auth());
    EXPECT_TRUE(r.granted) << row.name << " at its level";
    if (row.shape != 'A') {
      EXPECT_EQ(r.current, row.level) << row.name;
    }
  }
}

// The same command is allowed first and refused after the switch to an anonymous session, with the
// levels left alone, so the session kind is the only thing that can have changed the answer.
TEST_F(AuthGroupHandleTest, PasswordHandlingIsNeverGrantedInAnAnonymousSession) {
  LogIn({{"PASSWORD_HANDLING", 5}, {"GENERAL", 5}});
  BOOL granted = FALSE;
  // The return value is the user's current level in the group; whether it is enough comes back
  // through the last argument.
  EXPECT_EQ(m_app.CheckAuthorizationLevelAccess(u"PASSWORD_HANDLING", 1, granted), 5);
  EXPECT_TRUE(granted);
  EXPECT_TRUE(Decide(64075).allowed) << "the change-password command";
  m_app.anonymous = TRUE;
  // The second spelling shows that the group name is matched without regard to case. Asking for
  // level 0 shows that even the lowest need is refused.
  for (const char16_t* group : {u"PASSWORD_HANDLING", u"password_handling"}) {
    // Set to TRUE before each call, so the call has to clear it for the next expectation to hold.
    granted = TRUE;
    EXPECT_EQ(m_app.CheckAuthorizationLevelAccess(group, 0, granted), -1);
    EXPECT_FALSE(granted);
  }
  // The refusal reaches the tool decision too: command 64075 has a fixed rule on
  // PASSWORD_HANDLING, and the -1 is handed on as its current level.
  const Decision d = Decide(64075);
  EXPECT_FALSE(d.allowed);
  EXPECT_EQ(d.current, -1);
  EXPECT_EQ(m_app.CheckAuthorizationLevelAccess(u"GENERAL", 5, granted), 5) << "other groups are asked as ever";
}

TEST_F(AuthGroupHandleTest, FixedChecksRefuseWithoutLoginOrLoginManagerAndReportWhatTheyNeed) {
  CString group;
  // The 9s must be overwritten even by a refused check, because the caller needs the group and
  // level to say what is missing.
  int current = 9, required = 9;
  EXPECT_FALSE(Auth().CanEnableAplUserLayoutSetting(group, current, required));
  EXPECT_EQ(group, "SKY_MANAGE_LAYOUTS");
  EXPECT_EQ(required, 2);
  EXPECT_EQ(current, -1);
  LogIn({{"SKY_MANAGE_LAYOUTS", 5}, {"GENERAL", 0}, {"PASSWORD_HANDLING", 5}});
  EXPECT_TRUE(Auth().CanEnableAplUserLayoutSetting(group, current, required));
  // The user is still logged in here. Without a login manager no level can be read, so the result
  // is the same refusal and -1 as with nobody logged in.
  m_app.SetLoginManager(nullptr);
  EXPECT_FALSE(Auth().CanEnableAplUserLayoutSetting(group, current, required));
  EXPECT_EQ(current, -1);
  m_app.SetLoginManager(m_loginManager);
  // The stored level 5 would meet the needed 2, so a refusal here can only come from the failing
  // query.
  m_loginManager->fail = true;
  EXPECT_FALSE(Auth().CanEnableAplUserLayoutSetting(group, current, required));
  m_loginManager->fail = false;
  // 12345 has neither definition nor rule and falls back to GENERAL at 0. A level of 0 meets that,
  // which keeps a readable 0 apart from the -1 of an unreadable level.
  EXPECT_TRUE(Decide(12345).allowed) << "level 0 in GENERAL is granted when it can be read";
}

// ---------------------------------------------------------------------------------------------------------
// The fixed-rule table

TEST(ToolAuthRulesTest, TableHoldsTheRulesAndNoIdTwice) {
  struct Row {
    int id;
    const char* group;
    int level;
  };
  // Several ids are chosen at the edges of ranges: 54299 still needs GENERAL 5, while its
  // neighbour 54300 already belongs to SKY_NOTEMARKER_HANDLING at 2, and 54499 needs level 1 in
  // that same group.
  const Row rows[] = {{32793, "TOOLS", 2},          {64088, "TOOLS", 2},
                      {32691, "GENERAL", 2},        {32783, "GENERAL", 5},
                      {7525, "GENERAL", 5},         {7566, "GENERAL", 1},
                      {54200, "GENERAL", 5},        {54299, "GENERAL", 5},
                      {54300, "SKY_NOTEMARKER_HANDLING", 2}, {54499, "SKY_NOTEMARKER_HANDLING", 1},
                      {33065, "SKY_NOTEMARKER_HANDLING", 1}, {35580, "EVENT_HANDLING", 1},
                      {64027, "EVENT_HANDLING", 1}, {32906, "ALARM_HANDLING", 1},
                      {62247, "ALARM_HANDLING", 1}, {64024, "ALARM_HANDLING", 1},
                      {64030, "BLOCKING_HANDLING", 1}, {32937, "TREND_HANDLING", 2},
                      {33028, "TREND_HANDLING", 1}, {60033, "REPORTS", 1},
                      {64075, "PASSWORD_HANDLING", 1}, {32871, "SKY_ALARMS_CUSTOMIZE", 1},
                      {32838, "SKY_EVENTS_CUSTOMIZE", 1}, {32890, "SKY_BLOCKINGS_CUSTOMIZE", 1},
                      {7560, "SKY_UAL_CUSTOMIZE", 1}, {62231, "SKY_TRENDS_CUSTOMIZE", 1},
                      {62279, "SKY_REPORTS_CUSTOMIZE", 1}, {40020, "SKY_TOOLBAR_CUSTOMIZE", 1},
                      {62271, "SKY_TOPOLOGY_HANDLING", 1}};
  for (const Row& row : rows) {
    const CToolAuthRules::Rule* rule = CToolAuthRules::FindRule(row.id);
    // Stops the test when no rule is found, since the next lines dereference the pointer.
    ASSERT_NE(rule, nullptr) << row.id;
    EXPECT_EQ(CString(rule->group), row.group) << row.id;
    EXPECT_EQ(rule->level, row.level) << row.id;
  }
  // 54199 and 54500 lie just outside the note marker and neighbouring ranges. 62056, 32815 and
  // 40026 have no entry because they are decided elsewhere: the first by the current view, the
  // other two by the two-group rule.
  for (int id : {62056, 32815, 40026, 54199, 54500, 12345}) EXPECT_EQ(CToolAuthRules::FindRule(id), nullptr) << id;
  // 32815 and 40026 appear in the line above as well: a customize command must be recognised here
  // and not by the rule table.
  for (int id : {32815, 33195, 5139, 62077, 40026, 40023}) EXPECT_TRUE(CToolAuthRules::IsCustomizeCommand(id)) << id;

  int count = 0;
  const CToolAuthRules::Rule* rules = CToolAuthRules::Rules(count);
  std::set<int> seen;
  for (int i = 0; i < count; ++i) {
    // Both ends of a range belong to it. insert().second is FALSE for an id already seen, so two
    // ranges sharing even one id fail and name that id; otherwise the rule that applies would
    // depend on table order.
    for (int id = rules[i].firstId; id <= rules[i].lastId; ++id) EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Decision order

TEST_F(AuthGroupHandleTest, DecisionOrderOwnDefinitionThenFixedRuleThenGeneral) {
  // Level 1 in both groups lets one user show each outcome: enough for a need of 0 or 1, short of
  // 2 and 3.
  LogIn({{"GENERAL", 1}, {"TREND_HANDLING", 1}});
  struct Case {
    const char* name;
    LONG id;
    const char16_t* storedLevel;  // null: no menu-item definition
    BOOL allowed;
    const char* group;
    int required;
    int current;
    BOOL defined;
  };
  // The order of the rows matters. 32937 is first judged by its fixed rule (needs 2, has 1,
  // refused); the next row stores a definition at level 1 for the same id, which stays in place
  // and turns the answer into a grant.
  const Case cases[] = {
      {"no definition, no rule", 12345, nullptr, TRUE, "GENERAL", 0, 1, FALSE},
      {"fixed rule", 32937, nullptr, FALSE, "TREND_HANDLING", 2, 1, FALSE},
      {"own definition overrides the rule", 32937, u"1", TRUE, "TREND_HANDLING", 1, 1, TRUE},
      {"own definition closes", 12346, u"3", FALSE, "TREND_HANDLING", 3, 1, TRUE},
  };
  for (const Case& c : cases) {
    if (c.storedLevel) StoreMenuItem(c.id, u"TREND_HANDLING", c.storedLevel);
    const Decision d = Decide(c.id);
    EXPECT_TRUE(d.returned) << c.name;
    EXPECT_EQ(d.allowed, c.allowed) << c.name;
    EXPECT_EQ(d.group, c.group) << c.name;
    EXPECT_EQ(d.required, c.required) << c.name;
    EXPECT_EQ(d.current, c.current) << c.name;
    EXPECT_EQ(d.defined, c.defined) << c.name;
  }
  CActBarTool none;
  // Decide allowed this same id above through the GENERAL fallback, so the refusal marks the
  // difference between the general decision and the checks made for a particular tool.
  EXPECT_FALSE(Auth().CanEnableToolbarCustomizeItems(CActBarTool(new FakeTool(12345, u"t", u""))))
      << "tool-based checks have no GENERAL fallback";
  EXPECT_FALSE(Auth().CanEnableAlarmAcking(none));
  m_app.loggedIn = FALSE;
  // A fresh Decision starts at -2, so finding -2 afterwards proves that the call returned before
  // writing its outputs.
  Decision untouched = Decide(12345);
  EXPECT_FALSE(untouched.returned);
  EXPECT_EQ(untouched.required, -2) << "outputs untouched while nobody is logged in";
}

TEST_F(AuthGroupHandleTest, DefinitionThatCannotBeAskedRefusesInsteadOfFallingThrough) {
  LogIn({{"GENERAL", 5}});
  // The login above gives no level in TREND_HANDLING. GENERAL at 5 would allow the tool, so a
  // refusal proves that an existing definition ends the search even when its group cannot be
  // answered.
  StoreMenuItem(12347, u"TREND_HANDLING", u"1");
  Decision d = Decide(12347);
  EXPECT_FALSE(d.allowed) << "the login manager knows no TREND_HANDLING level";
  EXPECT_EQ(d.group, "TREND_HANDLING");
  EXPECT_EQ(d.required, 1);
  EXPECT_EQ(d.current, -1);
  // The empty group means GENERAL, where the user has 5. A plain comparison of 5 with -1 would
  // grant the tool, so a negative stored level has to be turned down separately.
  StoreMenuItem(12348, u"", u"-1");
  EXPECT_FALSE(Decide(12348).allowed) << "a stored -1 opens nothing";
  // Same group and user as before, but 0 is a proper level that anyone with a readable GENERAL
  // level meets.
  StoreMenuItem(12349, u"", u"0");
  EXPECT_TRUE(Decide(12349).allowed);
}

// The two groups are compared by the user's level in each, and the lower one decides and is
// reported, so the message names the right that is actually missing.
TEST_F(AuthGroupHandleTest, CustomizeCommandsReportTheLowerOfTwoGroups) {
  LogIn({{"SKY_MENU_CUSTOMIZE", 3}, {"SKY_TOOLBAR_CUSTOMIZE", 0}});
  // With 3 in the menu group and 0 in the toolbar group, the toolbar group is the lower one: 0
  // does not reach the needed 1, and the 3 does not make up for it.
  Decision d = Decide(40026);
  EXPECT_FALSE(d.allowed);
  EXPECT_EQ(d.group, "SKY_TOOLBAR_CUSTOMIZE");
  EXPECT_EQ(d.required, 1);
  EXPECT_EQ(d.current, 0);
  // Replaces the whole set of levels. At 2 and 2 there is no lower group, and the tie is reported
  // as the menu group.
  m_loginManager->levels = {{"SKY_MENU_CUSTOMIZE", 2}, {"SKY_TOOLBAR_CUSTOMIZE", 2}};
  d = Decide(40026);
  EXPECT_TRUE(d.allowed);
  EXPECT_EQ(d.group, "SKY_MENU_CUSTOMIZE");
  EXPECT_EQ(d.current, 2);
}

TEST_F(AuthGroupHandleTest, MainMenuSaveHasARuleOnlyWithTheNewLayoutInTheTrendsView) {
  LogIn({{"GENERAL", 1}, {"TREND_HANDLING", 0}});
  struct Case {
    BOOL newLayout;
    int view;
    const char* group;
  };
  // Both conditions have to hold for the trend group to be asked; dropping either one leads to
  // GENERAL. The user's 0 in TREND_HANDLING is too low there, while 1 in GENERAL meets the
  // fallback's 0.
  for (const Case& c : {Case{TRUE, 4, "TREND_HANDLING"}, Case{TRUE, 0, "GENERAL"}, Case{FALSE, 4, "GENERAL"}}) {
    m_layout.m_newLayoutType = c.newLayout;
    m_app.m_viewKind = c.view;
    const Decision d = Decide(62056);
    EXPECT_EQ(d.group, c.group) << c.newLayout << " " << c.view;
    // Ties the outcome to the group: the fallback rows must be allowed and the trend row refused.
    EXPECT_EQ(d.allowed, CString(c.group) == u"GENERAL");
  }
}

// The id range picks both the kind of list and the file holding the definition, application or
// user; the tool's text supplies the name of the preconfiguration.
TEST_F(AuthGroupHandleTest, PreconfigurationRangesDecideByTheirListDefinition) {
  LogIn({{"GENERAL", 2}});
  struct Case {
    LONG id;
    const char16_t* macro;
    bool application;
  };
  // Neighbouring ids mark where a list changes from application to user: 43799 is still read from
  // the application file and 43800 from the user file, likewise 52299 and 52300.
  const Case cases[] = {{43000, u"TRENDS", true},        {43799, u"TRENDS", true},       {43800, u"TRENDS", false},
                        {48000, u"ALARMLIST", true},     {48999, u"ALARMLIST", false},   {49500, u"ALARMLIST", true},
                        {49800, u"ALARMLIST", false},    {50000, u"BLOCKINGLIST", true}, {50999, u"BLOCKINGLIST", false},
                        {51000, u"EVENTLIST", true},     {51800, u"EVENTLIST", false},   {52299, u"UALLIST", true},
                        {52300, u"UALLIST", false},      {52500, u"REPORTS", true},      {52999, u"REPORTS", false}};
  for (const Case& c : cases) {
    // A text of its own for each id keeps a definition written for one row from answering for
    // another. Id 43000 with TRENDS gives the section LISTVIEW__TRENDS_Pre43000.
    const CString text = CString::Formatted(u"Pre%ld", c.id);
    // Written to just one of the two files. If the decision looked in the other one, it would find
    // no definition and the fallback would allow the tool, failing the expectations below.
    Write(c.application ? AppIni() : UserIni(), CString(u"LISTVIEW__") + c.macro + u"_" + text, u"AuthLevel", u"3");
    const Decision d = Decide(c.id, u"pre", text);
    EXPECT_TRUE(d.range) << c.id;
    EXPECT_TRUE(d.defined) << c.id;
    EXPECT_FALSE(d.allowed) << c.id;
    EXPECT_EQ(d.required, 3) << c.id;
    EXPECT_EQ(d.current, 2) << c.id;
  }
  // 43001 lies in the trend range but has no section for its text. The range flag follows from the
  // id, the defined flag from a definition that was really found.
  const Decision open = Decide(43001, u"pre", u"NoDefinition");
  EXPECT_TRUE(open.range);
  EXPECT_FALSE(open.defined);
  EXPECT_EQ(open.group, "GENERAL") << "no definition: the fixed rules, then the fallback";
}

TEST_F(AuthGroupHandleTest, DisplayToolsAndTheViewInformationFieldAreJudgedByTheUsersLevel) {
  LogIn({{"GENERAL", 1}});
  // The section name carries both the display file and the application, and the level 3 is above
  // the user's 1.
  Write(MainFolderFile(u"ALev_Appl.ini"), u"PGVIEW____Main.sd__APL1", u"AuthLevel", u"3");
  // Here the tool's name, not its text, identifies the display.
  Decision d = Decide(41005, u"Main.sd");
  EXPECT_TRUE(d.range);
  EXPECT_FALSE(d.allowed);
  EXPECT_EQ(d.required, 3);
  EXPECT_TRUE(Decide(41006, u"Bay.sd").allowed) << "no definition: fallback";

  // For the view information field the display is taken from the loaded view, so the definition
  // written above for Main.sd now applies to a tool whose own name and text say nothing about it.
  m_app.loadedView = MainDisplay();
  m_app.m_viewKind = 0;
  // The decision is made for another FakeTool with the same id 35607, created inside Decide; this
  // one only fills the layout's field.
  m_layout.m_toolInitializations.m_tbViewInfoField.AttachDispatch(new FakeTool(35607, u"tbViewInfoField", u""));
  d = Decide(35607);
  EXPECT_TRUE(d.range);
  EXPECT_FALSE(d.allowed) << "the shown display's definition, not its mere presence";
  EXPECT_EQ(d.current, 1);
  // Raising the level to the required 3 is enough. Neither the view nor the definition changes, so
  // the refusal above came from the level.
  m_loginManager->levels["GENERAL"] = 3;
  EXPECT_TRUE(Decide(35607).allowed);
  // Gives back the reference that AttachDispatch took over, which also leaves the field empty for
  // whatever runs after this test.
  m_layout.m_toolInitializations.m_tbViewInfoField.ReleaseDispatch();
}

// File-system menu items (36000 to 36999): a shortcut to a display is judged by that display's definition;
// any other item by its menu-item definition of the kind its folder gives.
TEST_F(AuthGroupHandleTest, FileSystemMenuItemsByShortcutTargetOrByTheirFoldersKind) {
  LogIn({{"GENERAL", 1}});
  Write(MainFolderFile(u"ALev_Appl.ini"), u"PGVIEW____Main.sd__APL1", u"AuthLevel", u"3");
  // The Windows path of the link is mapped below m_root, so the folder is created there before the
  // shortcut is written.
  QDir().mkpath(m_root + "/kn/apl/APL1/MENUS");
  const CString link = u"C:\\kn\\apl\\APL1\\MENUS\\Main.lnk";
  // The rest of the test has no meaning without the shortcut, hence an assertion that stops here
  // when it cannot be created.
  ASSERT_EQ(m_ini.GetFileSysUtils()->CreateShortcutFile(MainDisplay(), link, u"Main"), S_OK);
  // The tool's text is the path of the link. The decision has to follow it to its target, Main.sd,
  // to arrive at the level 3 written above.
  Decision d = Decide(36001, u"Main", link);
  EXPECT_FALSE(d.allowed) << "the display behind the shortcut needs level 3";
  EXPECT_EQ(d.required, 3);
  EXPECT_TRUE(d.defined);
  EXPECT_FALSE(d.range) << "the range flag is the display tools' own";

  struct Case {
    const char* what;
    LONG id;
    const char16_t* text;
    int kind;  // the definition stored for the item
  };
  const Case cases[] = {
      {"an item of the context-menu folder: kind 2", 36002, u"C:\\kn\\apl\\APL1\\MENUS\\Tools\\notes.txt", 2},
      {"an item of the user's display menu folder: kind 3", 36003,
       u"C:\\kn\\apl\\APL1\\par\\op1\\Process\\MENU\\bay.txt", 3},
  };
  // Each item is asked three times: without a definition, with one of the wrong kind, and with one
  // of its own kind. Only the last may refuse it.
  for (const Case& c : cases) {
    EXPECT_TRUE(Decide(c.id, u"item", c.text).allowed) << c.what << ": no definition, the fallback";
    // A definition of the other kind is not the item's.
    const int other = c.kind == 2 ? 3 : 2;
    // Level 4 is well above the user's 1, so picking up this definition by mistake would show as a
    // refusal.
    EXPECT_TRUE(Auth().SaveAppSpecificMenuItemAccessDefs(c.id, u"Cat", u"item", u"", u"0", u"", u"4", other));
    EXPECT_TRUE(Decide(c.id, u"item", c.text).allowed) << c.what << ": the other kind's definition";
    // Both definitions now exist side by side. The reported need of 2, not 4, shows which of them
    // was used.
    EXPECT_TRUE(Auth().SaveAppSpecificMenuItemAccessDefs(c.id, u"Cat", u"item", u"", u"0", u"", u"2", c.kind));
    d = Decide(c.id, u"item", c.text);
    EXPECT_FALSE(d.allowed) << c.what;
    EXPECT_EQ(d.required, 2) << c.what;
    EXPECT_TRUE(d.defined) << c.what;
  }
}

TEST_F(AuthGroupHandleTest, CustomCommandIsJudgedByItsOwnCommand) {
  LogIn({{"GENERAL", 1}});
  Write(MainFolderFile(u"ALev_Appl.ini"), u"PGVIEW____Main.sd__APL1", u"AuthLevel", u"3");
  // The tool being customized is another one; it must not decide for this tool.
  m_layout.GetCustCmdManager().m_customizeToolText = u"CMD:*PROG2_notepad.exe;";
  // The display to judge by is embedded in the command text. The tool's name, "Open main", gives
  // no hint of it, so the level 3 can only be found by taking the command apart.
  const CString text = CString(u"CMD:*PROG1_PROCESS_GRAPHICS@1") + MainDisplay() + u"@20@30@4@5;";
  Decision d = Decide(45012, u"Open main", text);
  EXPECT_TRUE(d.range);
  EXPECT_FALSE(d.allowed);
  EXPECT_EQ(d.required, 3);

  // The command below names the preconfiguration Feeders in the trend list, which leads to this
  // section.
  Write(AppIni(), u"LISTVIEW__TRENDS_Feeders", u"AuthLevel", u"0");
  d = Decide(45013, u"Trends", u"CMD:*PROG1_TRENDS@1Feeders@20@30@4@5;");
  EXPECT_TRUE(d.allowed);
  // The GENERAL fallback would have allowed the tool as well, so this flag is what proves that the
  // definition with level 0 was found.
  EXPECT_TRUE(d.defined);

  // A kind-2 definition is filed under id and tool name together, so the name given here must be
  // the one passed to Decide in the next line.
  EXPECT_TRUE(Auth().SaveAppSpecificMenuItemAccessDefs(45014, u"", u"Notepad", u"", u"0", u"", u"2", 2));
  d = Decide(45014, u"Notepad", u"CMD:*PROG2_notepad.exe;");
  EXPECT_FALSE(d.range);
  EXPECT_FALSE(d.allowed) << "a command that opens no display: its kind-2 definition";
  EXPECT_EQ(d.required, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Menu-item access definitions

TEST_F(AuthGroupHandleTest, MenuItemSectionsAndTheirKeys) {
  LogIn();
  CString suffix;
  // The kind decides what goes into the section name: kind 0 uses the id alone, kind 2 adds the
  // tool name, and kind 3 adds the name of the loaded display without its extension.
  EXPECT_EQ(Auth().GenerateMenuItemSectionName(u"33100", u"Lock", 0, suffix), "MENUITEM_ACCESS__33100");
  suffix.Empty();
  EXPECT_EQ(Auth().GenerateMenuItemSectionName(u"45012", u"Run", 2, suffix), "MENUITEM_ACCESS__45012__Run");
  // The suffix is the section name without its MENUITEM_ACCESS__ prefix.
  EXPECT_EQ(suffix, "45012__Run");
  suffix.Empty();
  EXPECT_EQ(Auth().GenerateMenuItemSectionName(u"36001", u"Item", 3, suffix), "MENUITEM_ACCESS__36001__Item__")
      << "no display loaded";
  // The same call as before now ends in Main instead of an empty last part, so a kind-3 definition
  // holds for one display and is not found while another is shown.
  m_app.loadedView = MainDisplay();
  suffix.Empty();
  EXPECT_EQ(Auth().GenerateMenuItemSectionName(u"36001", u"Item", 3, suffix), "MENUITEM_ACCESS__36001__Item__Main");

  CActBarTool tool(new FakeTool(33100, u"Lock", u""));
  // Takes id, name and control type from the tool itself, so the values read back below are those
  // the FakeTool constructor stored.
  EXPECT_TRUE(Auth().SetAppSpecificMenuItemAccess(&tool, u"SKY_TOOLBAR_CUSTOMIZE", u"2", 0));
  const CString section(u"MENUITEM_ACCESS__33100");
  EXPECT_EQ(Read(AppIni(), section, u"ID"), "33100");
  EXPECT_EQ(Read(AppIni(), section, u"Toolid"), "33100");
  EXPECT_EQ(Read(AppIni(), section, u"ToolName"), "Lock");
  EXPECT_EQ(Read(AppIni(), section, u"ToolControlType"), "0");
  EXPECT_EQ(Read(AppIni(), section, u"AuthLevel"), "2");
  CString group, level;
  EXPECT_TRUE(Auth().GetAppSpecificMenuItemAccess(33100, u"Lock", group, level, 0));
  EXPECT_EQ(group, "SKY_TOOLBAR_CUSTOMIZE");
  // A kind-2 section name contains the tool name, and a ] inside it would end the INI section
  // header early. The save is refused instead of writing such a section.
  EXPECT_FALSE(Auth().SaveAppSpecificMenuItemAccessDefs(33101, u"", u"Bad]name", u"", u"0", u"", u"1", 2))
      << "a tool name that would break the file";
}

// Without a login the user counts as having level 0 here: a definition at 0 is met and one at 1 is
// not. This differs from the fixed checks, which report -1 and refuse.
TEST_F(AuthGroupHandleTest, MenuItemEvaluationWithoutLogin) {
  StoreMenuItem(100, u"", u"0");
  StoreMenuItem(101, u"", u"1");
  CString group;
  // Starting at -1 makes the later 0 in current a value the call has written.
  int current = -1, required = -1;
  EXPECT_TRUE(Auth().CheckMenuItemAccess(group, current, required, 100, u"tool", 0));
  EXPECT_FALSE(Auth().CheckMenuItemAccess(group, current, required, 101, u"tool", 0));
  EXPECT_EQ(current, 0);
  EXPECT_EQ(required, 1);
  LogIn({{"GENERAL", 2}});
  StoreMenuItem(102, u"", u"2");
  EXPECT_TRUE(Auth().CheckMenuItemAccess(group, current, required, 102, u"tool", 0)) << "empty group is GENERAL";
}

TEST_F(AuthGroupHandleTest, DeleteReportsWhatHappened) {
  LogIn();
  EXPECT_FALSE(Auth().DeleteAppSpecificMenuItemAccess(200, u"tool", 0)) << "nothing to delete";
  // A delete that finds nothing must not create the application's file as a side effect.
  EXPECT_FALSE(QFileInfo::exists(Native(AppIni())));
  StoreMenuItem(200, u"", u"1");
  // With writes blocked the section is still there afterwards, so the return value has to come
  // from the outcome of the removal and not from the section having been found.
  m_ini.SetWritesBlocked(TRUE);
  EXPECT_FALSE(Auth().DeleteAppSpecificMenuItemAccess(200, u"tool", 0)) << "a failed removal is no success";
  m_ini.SetWritesBlocked(FALSE);
  EXPECT_TRUE(SectionExists(AppIni(), u"MENUITEM_ACCESS__200"));
  EXPECT_TRUE(Auth().DeleteAppSpecificMenuItemAccess(200, u"tool", 0));
  EXPECT_FALSE(SectionExists(AppIni(), u"MENUITEM_ACCESS__200"));
}

}  // namespace

namespace {

// The list communication object's script evaluation: answers the sound state as the script's value.
class FakeListComm : public CDispatchObject {
 public:
  FakeListComm() {
    // Argument 0 is the script; arguments 1 and 2 are outputs. Argument 1 is always set to 0 and
    // argument 2 receives the script's value.
    AddMethod(1, u"Evaluate", [this](CDispArgs& args, COleVariant&) {
      program = args.String(0);
      args.SetLong(1, 0);
      args.SetVariant(2, COleVariant(static_cast<LONG>(sound)));
    });
  }
  // Keeps the last script received, so the test can compare its exact text.
  CString program;
  // The value handed back by Evaluate: 0 stands for the sound being off and 1 for it being on.
  LONG sound = 0;
};

TEST_F(AuthGroupHandleTest, AudioAlarmAcknowledgementNeedsTheSoundOnAndTheRight) {
  LogIn({{"ALARM_HANDLING", 1}});
  // The test keeps the reference from new for itself, which is why it can go on changing sound and
  // must call Release at the end.
  FakeListComm* listComm = new FakeListComm;
  m_app.SetListComm(listComm);
  // Starts as TRUE so that the FALSE expected after the call must have been written by it.
  BOOL soundOn = TRUE;
  EXPECT_FALSE(Auth().CanEnableAudioAlarmAcking(CActBarTool(new FakeTool(35583, u"ack", u"")), soundOn));
  EXPECT_FALSE(soundOn);
  // The script begins by setting its result to false and ignoring errors, so a signal that cannot
  // be read leaves the answer at false.
  EXPECT_EQ(listComm->program, "@enable=false\n#error ignore\n@enable=(ACK_SOUND:PIU1 == 1)\n#return %enable");
  listComm->sound = 1;
  EXPECT_TRUE(Auth().CanEnableAudioAlarmAcking(CActBarTool(new FakeTool(35583, u"ack", u"")), soundOn));
  EXPECT_TRUE(soundOn);
  // The sound is still on, so this refusal comes from the missing right. Together with the first
  // call it shows that neither condition is enough alone.
  m_loginManager->levels["ALARM_HANDLING"] = 0;
  EXPECT_FALSE(Auth().CanEnableAudioAlarmAcking(CActBarTool(new FakeTool(35583, u"ack", u"")), soundOn));
  // Detached before the last reference is released, so the application is not left with a pointer
  // to a deleted object.
  m_app.SetListComm(nullptr);
  listComm->Release();
}

}  // namespace

namespace {

// A collection of the bar (numbered from 0) holding references to its items.
class FakeCollection : public CDispatchObject {
 public:
  FakeCollection() {
    auto item = [this](CDispArgs& args, COleVariant& result) {
      IDispatch* found = Find(args.Variant(0));
      // Item reports a missing key as an exception, while FindItem below leaves the result empty.
      // Callers rely on that difference to tell the two apart.
      if (found == nullptr) throw COleDispatchException(DISP_E_BADINDEX, u"Invalid key");
      result = COleVariant::FromDispatch(found);
    };
    AddMethod(0, u"Item", item);
    // Registered as a property besides the method, so a property get and a method call both reach
    // the same lookup.
    AddProperty(0, u"Item", item, nullptr);
    // FindItem: nothing instead of the exception.
    auto find = [this](CDispArgs& args, COleVariant& result) {
      if (IDispatch* found = Find(args.Variant(0))) result = COleVariant::FromDispatch(found);
    };
    AddMethod(1109, u"FindItem", find);
    AddProperty(1109, u"FindItem", find, nullptr);
    AddProperty(1, u"Count", [this](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<LONG>(items.size())); },
                nullptr);
  }
  ~FakeCollection() override {
    // The collection owns one reference to each item, the one the item was created with. Whoever
    // adds an object hands that reference over.
    for (IDispatch* item : items) item->Release();
  }
  std::vector<IDispatch*> items;

 private:
  // By position, or (the bar's Tools collection) by a tool id in decimal; null when absent.
  IDispatch* Find(const COleVariant& key) const {
    // Anything but a string counts as a position. A tool id passed as a number would be taken for
    // an index, so ids have to be given as text.
    if (key.vt != VT_BSTR) {
      const LONG index = key.ToLong();
      // The range is checked before the cast, because a negative index turned into size_t would
      // become a huge position.
      return index >= 0 && index < static_cast<LONG>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
    }
    for (IDispatch* item : items) {
      LONG id = 0;
      // FALSE keeps the temporary driver from releasing the item on destruction, which would use
      // up the reference the collection holds.
      COleDispatchDriver(item, FALSE).GetProperty(19, VT_I4, &id);
      if (QString::number(id) == key.ToString().qstr()) return item;
    }
    return nullptr;
  }
};

class FakeBand : public CDispatchObject {
 public:
  explicit FakeBand(FakeCollection* tools) {
    AddStoredProperty(13, u"Type", COleVariant(static_cast<LONG>(0)));
    // The lambda keeps a plain pointer without a reference of its own; the bar owns the collection
    // and has to outlive any use of the band's tools.
    AddProperty(36, u"Tools", [tools](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(tools); }, nullptr);
    // A null object stands for a band without child bands, which ends any walk through nested
    // bands here.
    AddProperty(281, u"ChildBands", [](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(nullptr); },
                nullptr);
  }
};

// Offers the same tools collection directly and through its single band, so code finds a tool
// whichever way it searches.
class FakeBar : public CDispatchObject {
 public:
  FakeBar() {
    AddProperty(67, u"Tools", [this](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(tools); }, nullptr);
    AddProperty(131, u"Bands", [this](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(bands); }, nullptr);
    AddMethod(38, u"RecalcLayout", [this](CDispArgs&, COleVariant&) { ++recalcs; });
    // The member initialisers at the end of the class have run before this body, so both
    // collections exist by now.
    bands->items.push_back(new FakeBand(tools));
  }
  ~FakeBar() override {
    tools->Release();
    bands->Release();
  }
  // The returned pointer is borrowed: the tools collection owns the tool and frees it together
  // with the bar.
  FakeTool* AddTool(LONG id) {
    FakeTool* tool = new FakeTool(id, u"tool", u"");
    tools->items.push_back(tool);
    return tool;
  }
  FakeCollection* tools = new FakeCollection;
  FakeCollection* bands = new FakeCollection;
  // Counts layout recalculations, which lets a test see whether a call changed anything on the
  // bar.
  int recalcs = 0;
};

class MenuAccessOnBarTest : public AuthGroupHandleTest {
 protected:
  void SetUp() override {
    AuthGroupHandleTest::SetUp();
    m_bar = new FakeBar;
    FakeBar* bar = m_bar;
    // Has to be registered before Create below, which asks the class registry for the bar object
    // and so receives the fake. The lambda adds a reference for each object handed out, leaving
    // the fixture's own reference untouched.
    platform::com::RegisterClassFactory(CActiveBar3::GetClsid(), u"", [bar](QWidget*, platform::com::CreatedObject* out) {
      bar->AddRef();
      out->object = static_cast<IDispatch*>(bar);
      return S_OK;
    });
    ASSERT_TRUE(m_layout.GetActBarPtr()->Create(u"bar", 0, QRect(0, 0, 10, 10), &m_parent, 1));
    m_layout.m_pActiveBar = m_layout.GetActBarPtr();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the control lets go of the fake first, then the
    // factory that points to it is removed, and only then is the fixture's own reference dropped.
    m_layout.GetActBarPtr()->DestroyWindow();
    platform::com::UnregisterClassFactory(CActiveBar3::GetClsid());
    m_bar->Release();
    AuthGroupHandleTest::TearDown();
  }
  static BOOL Enabled(FakeTool* tool) {
    CActBarTool driver(tool);
    // The driver releases one reference when it is destroyed. This adds the one it will use up, so
    // the tool survives and stays with the bar's collection.
    tool->AddRef();
    return driver.GetEnabled();
  }
  QWidget m_parent;
  FakeBar* m_bar = nullptr;
};

// The checks that decide by a tool take their own tool from the bar when none is given; without it on the
// bar there is nothing to decide by.
TEST_F(MenuAccessOnBarTest, ToolChecksFindTheirDefaultToolOnTheBar) {
  using Check = BOOL (CAuthGroupHandle::*)(CActBarTool);
  struct Case {
    const char* what;
    Check check;
    LONG tool;
    std::map<QString, int> enough;  // levels that grant it
    // The trailing underscore is there because short is a keyword.
    std::map<QString, int> short_;  // levels that do not
  };
  const std::map<QString, int> customize{{"SKY_MENU_CUSTOMIZE", 1}, {"SKY_TOOLBAR_CUSTOMIZE", 1}};
  // The 3 in the menu group must not help: the lower group decides, and 0 in the toolbar group is
  // below the needed 1.
  const std::map<QString, int> menuOnly{{"SKY_MENU_CUSTOMIZE", 3}, {"SKY_TOOLBAR_CUSTOMIZE", 0}};
  const Case cases[] = {
      {"CanEnableToolsChangeMenuFont", &CAuthGroupHandle::CanEnableToolsChangeMenuFont, 33195, customize, menuOnly},
      {"CanEnableToolsReset", &CAuthGroupHandle::CanEnableToolsReset, 40026, customize, menuOnly},
      {"CanEnableToolsResetLocalizations", &CAuthGroupHandle::CanEnableToolsResetLocalizations, 40023, customize,
       menuOnly},
      {"CanEnableToolsResetToolbarPos", &CAuthGroupHandle::CanEnableToolsResetToolbarPos, 40020,
       {{"SKY_TOOLBAR_CUSTOMIZE", 1}}, {{"SKY_TOOLBAR_CUSTOMIZE", 0}}},
      {"CanEnableTrendsClearLog", &CAuthGroupHandle::CanEnableTrendsClearLog, 32937, {{"TREND_HANDLING", 2}},
       {{"TREND_HANDLING", 1}}},
  };
  for (const Case& c : cases) {
    // Logged in with enough rights before the tool is on the bar, so the first refusal has the
    // missing tool as its only cause. Adding the tool alone then turns it into a grant.
    LogIn(c.enough);
    EXPECT_FALSE((Auth().*c.check)(CActBarTool())) << c.what << ": its tool is not on the bar";
    m_bar->AddTool(c.tool);
    EXPECT_TRUE((Auth().*c.check)(CActBarTool())) << c.what;
    LogIn(c.short_);
    EXPECT_FALSE((Auth().*c.check)(CActBarTool())) << c.what;
  }
  // Level 5 everywhere rules out missing rights as the reason for the two refusals that follow.
  LogIn({{"ALARM_HANDLING", 5}, {"SKY_TOOLBAR_CUSTOMIZE", 5}, {"GENERAL", 5}});
  EXPECT_FALSE(Auth().CanEnableAlarmAcking(CActBarTool())) << "no default tool";
  EXPECT_FALSE(Auth().CanEnableToolbarCustomizeItems(CActBarTool())) << "no default tool";
  // The same check with a tool supplied: 32906 has a fixed rule on ALARM_HANDLING at 1, which 5
  // meets.
  EXPECT_TRUE(Auth().CanEnableAlarmAcking(CActBarTool(new FakeTool(32906, u"ack", u""))));
}

TEST_F(MenuAccessOnBarTest, NoteMarkerHandlingByGroupOrByTool) {
  LogIn({{"SKY_NOTEMARKER_HANDLING", 1}});
  CString group;
  int required = 0, current = 0;
  // With -1 no tool is looked up and the note marker group itself is asked at level 1.
  EXPECT_TRUE(Auth().CanEnableNoteMarkerHandling(-1, group, required, current));
  EXPECT_EQ(group, "SKY_NOTEMARKER_HANDLING");
  EXPECT_EQ(required, 1);
  EXPECT_EQ(current, 1);

  group.Empty();
  EXPECT_FALSE(Auth().CanEnableNoteMarkerHandling(33065, group, required, current)) << "the tool is not on the bar";
  // No rule could be applied to a tool that was not found, so the need is reported as -1 and not
  // as the 1 left from the call before.
  EXPECT_EQ(required, -1);
  m_bar->AddTool(33065);  // note marker symbol 5: a fixed rule
  EXPECT_TRUE(Auth().CanEnableNoteMarkerHandling(33065, group, required, current));
  EXPECT_EQ(group, "SKY_NOTEMARKER_HANDLING");
  // The user still meets the fixed rule (has 1, needs 1), but the stored definition asks for
  // GENERAL 4 and the login gives no GENERAL level at all.
  StoreMenuItem(33065, u"GENERAL", u"4");
  EXPECT_FALSE(Auth().CanEnableNoteMarkerHandling(33065, group, required, current)) << "its own definition first";
  EXPECT_EQ(required, 4);
  m_loginManager->levels["SKY_NOTEMARKER_HANDLING"] = 0;
  m_bar->AddTool(12345);
  EXPECT_FALSE(Auth().CanEnableNoteMarkerHandling(12345, group, required, current))
      << "a tool with neither definition nor rule is not allowed (no fallback)";
}

TEST_F(MenuAccessOnBarTest, ToolByIdIsDecidedOrRefusedWhenUnknown) {
  // Level 0 in GENERAL is just enough for the fallback, and 2 in TREND_HANDLING just enough for
  // the rule on 32937.
  LogIn({{"GENERAL", 0}, {"TREND_HANDLING", 2}});
  m_bar->AddTool(12345);
  m_bar->AddTool(32937);
  EXPECT_TRUE(Auth().CheckCanEnableToolById(12345)) << "the fallback";
  EXPECT_TRUE(Auth().CheckCanEnableToolById(32937));
  // An unknown id is refused before the fallback is reached; otherwise the readable GENERAL level
  // would have allowed it.
  EXPECT_FALSE(Auth().CheckCanEnableToolById(54321)) << "no such tool on the bar";
  m_loginManager->levels["TREND_HANDLING"] = 1;
  EXPECT_FALSE(Auth().CheckCanEnableToolById(32937));
}

TEST_F(MenuAccessOnBarTest, DisablesOnlyToolsWhoseDefinitionTheUserDoesNotMeet) {
  FakeTool* closed = m_bar->AddTool(300);
  FakeTool* open = m_bar->AddTool(301);
  FakeTool* noLevel = m_bar->AddTool(302);
  StoreMenuItem(300, u"", u"3");
  StoreMenuItem(301, u"", u"1");
  StoreMenuItem(302, u"", u"");
  // The definitions can name tools that are missing from the bar, and such an entry has to be
  // passed over without disturbing the others.
  StoreMenuItem(399, u"", u"5");  // a tool the bar does not have

  Auth().SetMenuAccessItemsByAuthLevel(101);
  EXPECT_TRUE(Enabled(closed)) << "nothing happens without a logged-in user";

  LogIn({{"GENERAL", 2}});
  StoreMenuItem(300, u"", u"3");
  StoreMenuItem(301, u"", u"1");
  StoreMenuItem(302, u"", u"");
  // GENERAL is 2: tool 300 needs 3 and is disabled, tool 301 needs 1 and is left enabled. The
  // layout is recalculated once for the call.
  Auth().SetMenuAccessItemsByAuthLevel(101);
  EXPECT_FALSE(Enabled(closed));
  EXPECT_TRUE(Enabled(open));
  EXPECT_TRUE(Enabled(noLevel)) << "an empty AuthLevel leaves the tool alone";
  EXPECT_EQ(m_bar->recalcs, 1);
  // Tool 300 is already disabled, so there is nothing to change and the count stays at 1.
  Auth().SetMenuAccessItemsByAuthLevel(101);
  EXPECT_EQ(m_bar->recalcs, 1) << "nothing changed the second time";
}

}  // namespace
