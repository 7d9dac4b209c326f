// Switching views against the real objects: the application with its list, trend and report controls
// (substitutes that record every call), the program's frame with the built-in layout, a logged-in user.
// The one entry's dispatch by kind and variant, the freeze pass over the controls not shown, the flags the
// switch handlers consult, and the per-view rights and toolbar accessibility.

#include "frame/StartupFixture.h"

#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/lists/ListControl.h"
#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>

namespace {

using frametest::StartupTest;

// Gives each test a frame that has gone through the common startup, two extra accounts beside
// those the base fixture writes, a logged-in user and an emptied call record. The tests then drive
// frame methods such as SwitchToListView directly and read the outcome from the application's
// public fields, from the list controls behind the view slots and from the flags of the toolbar
// bands. A login reloads the layout, so a band pointer must be fetched again after LoginAs.
class ViewSwitchTest : public StartupTest {
 protected:
  // The order matters: the accounts must be in the file before the session is opened again, and
  // their folders must exist before a test logs in as one of them. The login of the default user
  // comes last, so every test begins logged in.
  void SetUp() override {
    StartupTest::SetUp();
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    // Two users with the rights these tests look at: one who may customize menus and toolbars and handle
    // alarms and blockings, one who also manages the project and application layouts.
    QFile users(installation + "/users.cfg");
    // Append keeps the accounts already in the file; the tests still log in as OPERATOR, which is
    // not added here.
    ASSERT_TRUE(users.open(QIODevice::Append));
    users.write(bstest::UserSection("CUSTOMIZER", "Cus-pass1",
                                    "roles = ENGINEER\nlevels.DEMO = GENERAL:2, SKY_TOOLBAR_CUSTOMIZE:1, "
                                    "SKY_MENU_CUSTOMIZE:1, ALARM_HANDLING:1, BLOCKING_HANDLING:1")
                    .toUtf8());
    users.write(bstest::UserSection("LAYOUTADMIN", "Lay-pass1",
                                    "roles = ENGINEER\nlevels.DEMO = GENERAL:5, SKY_TOOLBAR_CUSTOMIZE:1, "
                                    "SKY_MENU_CUSTOMIZE:1, SKY_MANAGE_LAYOUTS:2")
                    .toUtf8());
    // Closing flushes what QFile has buffered. Without it the session opened below could read the
    // file before the new sections are in it.
    users.close();
    // The base system reads its users again.
    const auto session = CCommunicationObject::SessionOf(app->m_communication);
    QString error;
    // A missing session ends the check before Open is called, and the error text then stays empty;
    // otherwise it carries the reason given by Open.
    ASSERT_TRUE(session && session->Open(installation, &error)) << error.toStdString();
    for (const char16_t* user : {u"CUSTOMIZER", u"LAYOUTADMIN"}) {
      // mkpath makes missing parent folders too and succeeds when the folder is already there.
      QDir().mkpath(platform::fs::ToNative(CString(u"C:\\kn\\apl\\DEMO\\par\\") + user));
    }
    Login();
    // Startup and login also leave entries in this record. Emptying it here lets a test conclude
    // that a name found later was recorded by its own actions.
    frame->ClearStandInCalls();
  }
  // Logs the present user out before logging the new one in, because the login is tested on a
  // logged-out handler. An assertion that fails in here leaves only this helper, not the calling
  // test, so a failed login shows up first at this line.
  void LoginAs(const CString& user, const CString& password) {
    handler->LogoutCleaning(FALSE, FALSE, FALSE);
    int connected = -1;
    ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", user, password, u"", &connected, FALSE, FALSE, TRUE,
                                           CLoginHandler::kUserLogin));
    // Boxes that came up during the login are dropped, so that a test reading the record sees only
    // its own.
    platform::ui::ClearShownMessageBoxes();
  }
  // Reaches the control object behind the frame's bar pointer, which lets the tests look at bands
  // directly instead of through the dispatch interface.
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // The slot is the same number as the view kind: 1 alarm, 2 event, 3 blocking, 4 trend, 5 report
  // and 6 activity log. Fetch it again after a login, since the control may have been replaced.
  CListControl* Control(int slot) { return dynamic_cast<CListControl*>(app->GetViewControl(slot)); }
  // Returns the first band with that name, or null when the layout has none. The accessibility
  // test relies on the null to pass over toolbars that are not in the layout.
  CBarBand* Band(const CString& name) {
    for (CBarBand* band : Bar()->Bands()->Items()) {
      if (band->NameIs(name)) return band;
    }
    return nullptr;
  }
};

// ---- the one entry: kind and variant decide the handler ----

TEST_F(ViewSwitchTest, TheEntryDispatchesByKindAndVariant) {
  // Each case starts at view 0 without a template, optionally makes one switch, then makes the
  // switch under test. For "-1 keeps the shown template" the first switch gives view 1 with
  // template 1001, and variant -1 then leaves both. After view 2 the template is still -1, so the
  // same call has nothing to keep and view 2 stays.
  struct Case {
    const char* what;
    int beforeKind, beforeVariant;  // a switch made first (-100: none)
    int kind, variant;
    int expectedView, expectedTemplate;
  } cases[] = {
      {"kind 7 is refused", -100, 0, 7, -1, 0, -1},
      {"a kind below -1 is refused", -100, 0, -2, -1, 0, -1},
      {"template 1", -100, 0, 1, 1000, 1, 1000},
      {"template 2", -100, 0, 1, 1001, 1, 1001},
      {"a template that names none", -100, 0, 1, 999, 0, -1},
      {"-1 keeps the shown template", 1, 1001, 1, -1, 1, 1001},
      {"-1 after another view names none", 2, -1, 1, -1, 2, -1},
      {"event list", -100, 0, 2, -1, 2, -1},
      {"blocking list", -100, 0, 3, -1, 3, -1},
      {"user activity log", -100, 0, 6, -1, 6, -1},
      {"a trend mode never stored", -100, 0, 4, -1, 0, -1},
      {"graphical trends", -100, 0, 4, 0, 4, -1},
      {"the process display never exchanges the slot", 2, -1, 0, -1, 2, -1},
      {"nor does -1", 3, -1, -1, -1, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one frame, so what an earlier case left must be put back by hand. With
    // m_trendsMode at 1000, kind 4 with variant -1 is refused and view 0 stays, whereas an
    // explicit variant 0 leads to view 4.
    app->m_currentView = 0;
    app->m_alarmListTemplate = -1;
    app->m_trendsMode = 1000;
    BOOL mainWindow = FALSE;
    // Setting the fields above exchanges no window; this call brings slot 0 back, and it has to
    // succeed before the case means anything.
    ASSERT_TRUE(app->SwitchView(0, frame->GetActBarPtr(), mainWindow, -1));
    // The marker is -100 because -1 and -2 are themselves kinds under test.
    if (c.beforeKind != -100) frame->SwitchToListView(c.beforeKind, c.beforeVariant, 1, 0, 1, 1, 0, 1, 0, 0, 1);
    frame->SwitchToListView(c.kind, c.variant, 1, 0, 1, 1, 0, 1, 0, 0, 1);
    EXPECT_EQ(app->m_currentView, c.expectedView);
    EXPECT_EQ(app->m_alarmListTemplate, c.expectedTemplate);
    // This runs for the refused cases too, such as kinds 7 and -2, so an early return must clear
    // the flag as well.
    EXPECT_FALSE(frame->m_viewSwitchInProgress) << "every completed switch clears the flag";
  }
}

// A refused slot switch (no active view) must not leave the flag set: the fields would never lay out again.
TEST_F(ViewSwitchTest, ARefusedSlotSwitchClearsTheSwitchFlag) {
  // Without an active view the exchange of the slot is refused after the switch has begun, which
  // is a different way out from the refused kinds in the table above.
  frame->SetActiveView(nullptr);
  frame->SwitchToListView(2, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  // SetUp emptied the record, so this name could only come from the switch just made.
  EXPECT_THAT(frame->StandInCalls(), ::testing::Not(::testing::Contains(CString(u"InitEventListSpecificIssues"))))
      << "no set-up after the refusal";
  EXPECT_FALSE(frame->m_viewSwitchInProgress);
}

// ---- the freeze pass ----

TEST_F(ViewSwitchTest, TheFreezePassFollowsItsMatrix) {
  // Per kind: alarm, event, blocking, activity log still active; trend, report still updating; then the two
  // frozen-by-switch flags (2: untouched).
  struct Row {
    // Read a row as what survives the pass. Kind 1 keeps the alarm list active, stops the other
    // three lists, freezes trend and report, and marks only the event list as frozen by the switch
    // (0, 1). Kinds 0, 3, 6 and 8 share one pattern: blocking list and activity log go on, while
    // alarm and event lists are stopped and marked.
    int kind;
    bool alarm, event, blocking, ual, trend, report;
    int alarmBySwitch, eventBySwitch;
  } rows[] = {
      {1, true, false, false, false, false, false, 0, 1},
      {2, false, true, false, false, false, false, 1, 0},
      {4, false, false, false, false, true, false, 1, 1},
      {5, false, false, false, false, false, true, 1, 1},
      {0, false, false, true, true, false, false, 1, 1},
      {3, false, false, true, true, false, false, 1, 1},
      {6, false, false, true, true, false, false, 1, 1},
      {8, false, false, true, true, false, false, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    // Everything is set running before each row. Otherwise a control stopped by the previous row
    // would look as if this pass had stopped it.
    app->m_alarmListCtl.SetActive(TRUE);
    app->m_eventListCtl.SetActive(TRUE);
    app->m_blockingListCtl.SetActive(TRUE);
    app->m_ualListCtl.SetActive(TRUE);
    app->m_trendControl.SetFrozen(0);
    app->m_measControl.SetFrozen(0);
    // The value 2 is neither FALSE nor TRUE, so a flag that the pass did not write would show. No
    // row expects it: both flags are written for each kind listed.
    frame->m_alarmListFrozenBySwitch = 2;
    frame->m_eventListFrozenBySwitch = 2;
    // The pass saves this flag and puts it back, so it needs a known value to return to.
    frame->m_viewSwitchInProgress = FALSE;
    frame->ListControlsUpdateFreezing(r.kind);
    EXPECT_EQ(Control(1)->GetState().active, r.alarm);
    EXPECT_EQ(Control(2)->GetState().active, r.event);
    EXPECT_EQ(Control(3)->GetState().active, r.blocking);
    EXPECT_EQ(Control(6)->GetState().active, r.ual);
    // Trend and report controls hold a frozen state, the reverse of the lists' active one: a
    // control expected to go on updating must read 0.
    EXPECT_EQ(Control(4)->GetState().frozen, r.trend ? 0 : 1);
    EXPECT_EQ(Control(5)->GetState().frozen, r.report ? 0 : 1);
    EXPECT_EQ(frame->m_alarmListFrozenBySwitch, r.alarmBySwitch);
    EXPECT_EQ(frame->m_eventListFrozenBySwitch, r.eventBySwitch);
    EXPECT_FALSE(frame->m_viewSwitchInProgress) << "the saved flag comes back";
  }
  // Without a user the lists are still deactivated, but not marked as frozen by the switch.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  // The last row, kind 8, left both flags at 1, so the zeros below show that they were cleared and
  // not merely never set.
  frame->ListControlsUpdateFreezing(0);
  EXPECT_EQ(frame->m_alarmListFrozenBySwitch, 0);
  EXPECT_EQ(frame->m_eventListFrozenBySwitch, 0);
}

// A switch to the display, blocking list or activity log leaves those two lists running; one to the alarm
// list deactivates them; the shown list itself is active after the switch.
TEST_F(ViewSwitchTest, SwitchesLeaveOrStopTheBlockingListAndTheActivityLog) {
  // The three switches build on each other: the first starts the blocking list, the second shows
  // another list over it, and only the third goes to a kind whose matrix row stops both lists.
  frame->SwitchToListView(3, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_TRUE(Control(3)->GetState().active);
  frame->SwitchToListView(6, -1, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_TRUE(Control(3)->GetState().active) << "the blocking list keeps running under the activity log";
  EXPECT_TRUE(Control(6)->GetState().active);
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_FALSE(Control(3)->GetState().active);
  EXPECT_FALSE(Control(6)->GetState().active);
  EXPECT_TRUE(Control(1)->GetState().active);
}

// ---- parents and colours across a new login ----

TEST_F(ViewSwitchTest, ANewLoginGivesParentsAndAsksForColoursAgain) {
  CListControl* alarms = Control(1);
  // Member 17 counts the handing over of the parent. Member 33 is called only when the colours are
  // not asked for: the first switch asks, so its count stays 0, and the second finds
  // m_initialColorValuesSent[0] set and raises it to 1.
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_NE(alarms->Parent(), nullptr) << "the first switch after the login hands the parent over";
  EXPECT_EQ(alarms->CallCount(17), 1);
  EXPECT_EQ(alarms->CallCount(33), 0) << "colours were asked for in this switch";
  frame->SwitchToListView(1, 1001, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_EQ(alarms->CallCount(17), 1) << "the parent is given once per login";
  EXPECT_EQ(alarms->CallCount(33), 1);
  EXPECT_TRUE(frame->m_initialColorValuesSent[0]);
  LoginAs(u"OPERATOR", u"Op-pass1");
  EXPECT_FALSE(frame->m_initialColorValuesSent[0]) << "the logout forgets the colours";
  alarms = Control(1);  // the login may have made the control anew
  // The totals are taken after the login because a control that survived it would keep its earlier
  // counts. Only the difference made by the next switch is compared.
  const int parents = alarms->CallCount(17);
  const int reopened = alarms->CallCount(33);
  frame->SwitchToListView(1, 1000, 1, 0, 1, 1, 0, 1, 0, 0, 1);
  EXPECT_EQ(alarms->CallCount(17), parents + 1) << "the parent again";
  EXPECT_NE(alarms->Parent(), nullptr);
  EXPECT_EQ(alarms->CallCount(33), reopened) << "colours asked again instead";
}

// ---- re-initialisation ----

TEST_F(ViewSwitchTest, AReinitialisationWithTheLockToolCheckedEndsLocked) {
  LoginAs(u"CUSTOMIZER", u"Cus-pass1");  // keeps the toolbars dockable
  // A reference and not a copy: LockToolbarInit fills the frame's own member, and the checks below
  // must see that same tool.
  CActBarTool& lock = frame->m_toolInitializations.m_miVLockToolbars;
  frame->m_toolInitializations.LockToolbarInit();
  ASSERT_FALSE(lock.IsEmpty());
  // Fetched after the login, which loads the layout anew and would leave an earlier pointer
  // without its band.
  CBarBand* main = Band(u"tbMain");
  ASSERT_NE(main, nullptr);
  barprops::SetBool(lock, barctl::kToolChecked, TRUE);
  frame->DoInitializationsForCurrentView(FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE);
  const LONG locked = main->Flags();
  // GetFreezeBandFlags computes the locked flags from the given ones. If applying it again changes
  // nothing, the band was locked already, so the test needs no knowledge of the single bits. The
  // unlocked check below works the same way with FALSE.
  EXPECT_EQ(CActbarUtils::GetFreezeBandFlags(TRUE, locked), locked) << "checked: they ended locked";
  barprops::SetBool(lock, barctl::kToolChecked, FALSE);
  frame->DoInitializationsForCurrentView(FALSE, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE);
  EXPECT_EQ(CActbarUtils::GetFreezeBandFlags(FALSE, main->Flags()), main->Flags()) << "unchecked: unlocked";
  EXPECT_EQ(app->m_currentView, 0) << "the current view stays";
}

// One null entry in m_views is enough to make the check fail. It is taken out again at the end so
// that teardown finds the list as it was.
TEST_F(ViewSwitchTest, ViewsExistOnceEverySlotIsACreatedView) {
  EXPECT_TRUE(frame->CheckViewsExist());
  app->m_views.push_back(nullptr);
  EXPECT_FALSE(frame->CheckViewsExist());
  app->m_views.pop_back();
}

// ---- rights and toolbar accessibility ----

TEST_F(ViewSwitchTest, ToolbarAccessibilityPerView) {
  // The table holds for a user who may customize toolbars; the end of the test repeats one row
  // without that right.
  LoginAs(u"CUSTOMIZER", u"Cus-pass1");
  const char* names[] = {"tbZoomControl",         "tbBusbarColoring",         "tbAlarmList1Toolbar",
                         "tbAlarmList2Toolbar",   "tbEventListToolbar",       "tbBlockingListToolbar",
                         "tbUalListToolbar",      "tbTrendsToolbar",          "tbTrendsToolbarGraphMode",
                         "tbTrendsToolbarTabularMode", "tbMeasReportsToolbar", "tbMeasReportsToolbarGraphMode",
                         "tbMeasReportsToolbarTabularMode"};
  // O open, C closed (still shown), H closed and hidden; in the order of the names.
  struct Row {
    // The letter at position i belongs to names[i]. In the row for 1/1000 position 2 is O, so
    // tbAlarmList1Toolbar is open, position 3 is H, so tbAlarmList2Toolbar is closed and hidden,
    // and position 6 is C, so tbUalListToolbar is closed but stays visible. For 4/0 and 4/1 the O
    // and H at positions 8 and 9 change places.
    int kind, variant;
    const char* access;
  } rows[] = {
      {0, -1, "OOHHHHCHHHCCC"},   {1, 1000, "HHOHHHCHHHCCC"}, {1, 1001, "HHHOHHCHHHCCC"},
      {2, -1, "HHHHOHCHHHCCC"},   {3, -1, "HHHHHOCHHHCCC"},   {4, 0, "HHHHHHCOOHCCC"},
      {4, 1, "HHHHHHCOHOCCC"},    {5, 0, "HHHHHHCCCHOOC"},    {5, 1, "HHHHHHCCCHOCO"},
      {6, -1, "HHHHHHOHHHCCC"},   {9, -1, "HHHHHHCCCHCCC"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.kind << "/" << r.variant);
    for (const char* name : names) {
      // Each band is shown again before each row, so a hidden band is the work of this call and
      // not a leftover of the row before.
      if (CBarBand* band = Band(CString(QString::fromUtf8(name)))) band->Set(barctl::kBandVisible, COleVariant(true));
    }
    EXPECT_TRUE(frame->UpdateToolbarsAccessibility(r.kind, r.variant));
    for (int i = 0; i < 13; ++i) {
      CBarBand* band = Band(CString(QString::fromUtf8(names[i])));
      // A name without a band in the layout is passed over here as in the loop above.
      if (band == nullptr) continue;
      SCOPED_TRACE(names[i]);
      // Only the two bits of 0x60 are compared, since the other flags are not the subject. O needs
      // both set, C and H need both clear; visibility then tells C from H.
      const LONG bits = band->Flags() & 0x60;
      EXPECT_EQ(bits, r.access[i] == 'O' ? 0x60 : 0) << "flags";
      EXPECT_EQ(band->Visible(), r.access[i] != 'H');
    }
  }
  // Without the right even the view's own toolbar ends closed.
  LoginAs(u"OPERATOR", u"Op-pass1");
  // The same view and template opened this toolbar for CUSTOMIZER, so the difference comes from
  // the user's rights alone. The band is looked up anew because the login replaced the layout.
  EXPECT_FALSE(frame->UpdateToolbarsAccessibility(1, 1000));
  EXPECT_EQ(Band(u"tbAlarmList1Toolbar")->Flags() & 0x60, 0);
}

// The level given to a band, 1 for the project layout and 2 for the application layout, decides
// which right is needed to change it. The boolean argument of the call under test chooses between
// restricting only (TRUE) and opening as well as closing (FALSE).
TEST_F(ViewSwitchTest, UserBandsFollowTheLayoutRights) {
  // A login loads the layout anew: the user's bands are made after it, marked open.
  auto userToolbar = [&](const CString& name, int level) {
    // Append lets the collection hold its own reference, so the creator's can be released and the
    // pointer still be used. It is good only as long as the bar keeps the band, which ends with
    // the next login.
    CBarBand* band = CBarBand::Create(name);
    band->Set(barctl::kBandType, COleVariant(barctl::kBandToolbar));
    // 0x20 is the bit the checks below look at: set means open for changes.
    band->Set(barctl::kBandFlags, COleVariant(0x20L));
    Bar()->Bands()->Append(band);
    band->Release();
    // The band needs both marks, custom-made and its level, before the accessibility check that
    // follows can treat it as a user's toolbar of that level.
    frame->GetActbarUtils().SetToolbarOrMenuAsCustomCreated(band);
    frame->WriteVisibilityInfoToBand(band, level, FALSE);
    return band;
  };
  LoginAs(u"CUSTOMIZER", u"Cus-pass1");  // may customize toolbars, not the project or application layout
  CBarBand* project = userToolbar(u"tbProjectOwn", 1);
  // CUSTOMIZER has GENERAL:2, below the 5 needed, so the bit set at creation must go.
  frame->CheckSystemAndApplicationAccessibility(FALSE);
  EXPECT_EQ(project->Flags() & 0x20, 0) << "project layout: below GENERAL 5";
  EXPECT_EQ(barprops::GetLong(project, barctl::kBandProperty75), 0);

  LoginAs(u"LAYOUTADMIN", u"Lay-pass1");
  project = userToolbar(u"tbProjectOwn", 1);
  CBarBand* application = userToolbar(u"tbApplicationOwn", 2);
  // Cleared by hand so that the two calls can be told apart: the restricting one has to leave it
  // at 0, the other has to set it. The restricting call must come first, because after the other
  // the bit would already be set. The application band keeps its bit as a check that a permitted
  // band is not closed.
  project->Set(barctl::kBandFlags, COleVariant(0L));
  frame->CheckSystemAndApplicationAccessibility(TRUE);
  EXPECT_EQ(project->Flags() & 0x20, 0) << "the restricting call never opens";
  frame->CheckSystemAndApplicationAccessibility(FALSE);
  EXPECT_EQ(project->Flags() & 0x20, 0x20);
  // This property moves together with the open bit: 0 for the closed band above, 1 here.
  EXPECT_EQ(barprops::GetLong(project, barctl::kBandProperty75), 1);
  EXPECT_EQ(application->Flags() & 0x20, 0x20);

  LoginAs(u"OPERATOR", u"Op-pass1");
  application = userToolbar(u"tbApplicationOwn", 2);
  frame->CheckSystemAndApplicationAccessibility(TRUE);
  EXPECT_EQ(application->Flags() & 0x20, 0) << "the restricting call closes what the user may not change";
}

// Shows that the tools tied to a right are set from the logged-in user's levels and from the view
// passed in, and that a call for the alarm list without a template leaves them alone.
TEST_F(ViewSwitchTest, RightsGuardedToolsFollowTheLogin) {
  // Looks the tool up on each call, so after a login it reads the tool of the newly loaded layout.
  auto enabled = [&](LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())).GetEnabled(); };
  LoginAs(u"CUSTOMIZER", u"Cus-pass1");
  app->m_alarmListTemplate = -1;
  // Switched off first: a tool that is still off after the next call shows that the call did not
  // touch it, for CUSTOMIZER's right would have switched it on.
  frame->GetActbarUtils().EnableActbarItem(64021, FALSE, FALSE);
  frame->UpdateAuthorizations(TRUE, 1, -1);
  EXPECT_FALSE(enabled(64021)) << "no template shown: nothing is asked";
  frame->UpdateAuthorizations(TRUE, 1, 1000);
  EXPECT_TRUE(enabled(64021)) << "ALARM_HANDLING 1";
  // Kind 3 is the blocking list, with a tool of its own; CUSTOMIZER was given BLOCKING_HANDLING:1
  // in SetUp.
  frame->UpdateAuthorizations(TRUE, 3, -1);
  EXPECT_TRUE(enabled(64030));
  LoginAs(u"OPERATOR", u"Op-pass1");
  frame->UpdateAuthorizations(TRUE, 1, 1000);
  EXPECT_FALSE(enabled(64021)) << "OPERATOR has no level in ALARM_HANDLING";
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  frame->UpdateAuthorizations(TRUE, 1, 1000);
  EXPECT_FALSE(enabled(64021)) << "nobody logged in: the tool goes off whatever the caller says";
}

}  // namespace
