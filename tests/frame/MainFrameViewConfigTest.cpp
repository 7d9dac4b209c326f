// The view configuration of the bar on the built-in layout: for every view kind and mode which toolbars
// show and which list menus and toolbars are usable, that switching to the same view again writes nothing
// to the bar, and the rules every view shares (toolbars the user hid come back, the pictures toolbar
// follows the login, the zoom control follows the layout type, the gates of the menu and toolbar steps).

#include "FrameHost.h"

#include "substitutes/bar/BarPropertyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using frametest::FrameHost;

// The eleven list and mode toolbars.
const char16_t* const kListToolbars[] = {
    u"tbAlarmList1Toolbar",           u"tbAlarmList2Toolbar",           u"tbEventListToolbar",
    u"tbBlockingListToolbar",         u"tbUalListToolbar",              u"tbTrendsToolbar",
    u"tbTrendsToolbarGraphMode",      u"tbTrendsToolbarTabularMode",    u"tbMeasReportsToolbar",
    u"tbMeasReportsToolbarGraphMode", u"tbMeasReportsToolbarTabularMode"};

// The seven views in their fixed order: menu band and toolbar.
struct ViewBands {
  // The band whose tools must all be enabled while the view is current, and all disabled
  // otherwise; the toolbar below follows the same rule.
  const char16_t* menu;
  const char16_t* toolbar;
};
// The order matters: the own field of the cases below is an index into this table, so a moved or
// inserted row needs those numbers changed as well.
const ViewBands kViews[] = {{u"miAlarmListTemplate1", u"tbAlarmList1Toolbar"},
                            {u"miAlarmListTemplate2", u"tbAlarmList2Toolbar"},
                            {u"miEventList", u"tbEventListToolbar"},
                            {u"miBlockingList", u"tbBlockingListToolbar"},
                            {u"miUalList", u"tbUalListToolbar"},
                            {u"miTrends", u"tbTrendsToolbar"},
                            {u"miMeasReports", u"tbMeasReportsToolbar"}};

struct ViewCase {
  const char* name;
  int kind;
  int variant;  // alarm list template, or trend and report mode (1 tabular)
  // The list and mode toolbars that must be visible; the others in kListToolbars must be hidden.
  // Trends in tabular mode, for example, show the common trends toolbar and the tabular one, but
  // not the graph one.
  std::vector<const char16_t*> shown;
  // Whether the busbar colouring and zoom toolbars show. The values hold for the old layout type,
  // where the graphical trends and reports have no zoom control.
  bool busbarAndZoom;
  int own;  // index into kViews, -1 for none
};

// The signal list, kind 7, is left out because it leaves the bar as the view before it did, so it
// has no expected state of its own.
const ViewCase kCases[] = {
    {"process display", 0, 0, {}, true, -1},
    {"no view", -1, 0, {}, true, -1},
    {"alarm list 1", 1, 1000, {u"tbAlarmList1Toolbar"}, false, 0},
    {"alarm list 2", 1, 1001, {u"tbAlarmList2Toolbar"}, false, 1},
    {"event list", 2, 0, {u"tbEventListToolbar"}, false, 2},
    {"blocking list", 3, 0, {u"tbBlockingListToolbar"}, false, 3},
    {"user activity log", 6, 0, {u"tbUalListToolbar"}, false, 4},
    {"trends tabular", 4, 1, {u"tbTrendsToolbar", u"tbTrendsToolbarTabularMode"}, false, 5},
    {"trends graphical", 4, 0, {u"tbTrendsToolbar", u"tbTrendsToolbarGraphMode"}, false, 5},
    {"reports tabular", 5, 1, {u"tbMeasReportsToolbar", u"tbMeasReportsToolbarTabularMode"}, false, 6},
    {"reports graphical", 5, 0, {u"tbMeasReportsToolbar", u"tbMeasReportsToolbarGraphMode"}, false, 6},
    {"custom display", 8, 0, {}, false, -1},
};

class ViewConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    ASSERT_TRUE(m_host.LoadDefault());
  }

  CtoolInitializations& Cache() { return m_host.frame.m_toolInitializations; }

  // What the frame's view code does when a view becomes current: the toolbars, then the view's menu and
  // toolbar tools (the process display and custom displays make every list item unusable).
  void SwitchTo(int kind, int variant) {
    CAppServices& app = m_host.install.app;
    app.m_viewKind = kind;
    // The variant goes only into the field that belongs to the kind; the other fields keep what an
    // earlier switch left there.
    if (kind == 1) app.m_alarmListTemplate = variant;
    if (kind == 4) app.m_trendMode = variant;
    if (kind == 5) app.m_reportMode = variant;
    // The toolbars are shown or hidden first, as in the frame; the steps below then enable or
    // disable the tools.
    m_host.frame.DoViewConfigTheHiding();
    CtoolInitializations& c = Cache();
    switch (kind) {
      case 1:
        // The comma runs both steps, menu before toolbar. A template other than 1000 and 1001
        // matches neither line and changes no tool.
        if (variant == 1000) c.InitAlarmListTemp1MenuItems(), c.InitAlarmListTemp1ToolbarIssues();
        if (variant == 1001) c.InitAlarmListTemp2MenuItems(), c.InitAlarmListTemp2ToolbarIssues();
        return;
      case 2: c.InitEventListMenuItems(), c.InitEventListToolbarIssues(); return;
      case 3: c.InitBlockingListMenuItems(), c.InitBlockingListToolbarIssues(); return;
      case 4: c.InitTrendsListMenuItems(), c.InitTrendsListToolbarIssues(); return;
      case 5: c.InitMeasReportsListMenuItems(), c.InitMeasReportsListToolbarIssues(); return;
      case 6: c.InitUalListMenuItems(), c.InitUalListToolbarIssues(); return;
      case 7: return;
      // Kinds 0, -1 and 8 all end here and make the list tools unusable; they differ only in which
      // toolbars the first step shows.
      default: c.DisableAllListMenuItems(), c.DisableAllListToolbarItems(); return;
    }
  }

  bool Visible(const char16_t* band) {
    CBarBand* b = m_host.Band(band);
    // A missing band fails the test here, so the false returned below cannot pass for a hidden
    // toolbar.
    EXPECT_NE(b, nullptr) << CString(band).ToUtf8();
    return b && b->Visible();
  }
  // 1 when every tool of the band is enabled, 0 when every one is disabled, -1 for a mix.
  int ToolsEnabled(const char16_t* band) {
    CBarBand* b = m_host.Band(band);
    // A value of its own for a missing band, so that it matches neither of the expected results 0
    // and 1.
    if (!b) return -2;
    const auto& tools = b->Tools()->Items();
    const auto enabled = std::count_if(tools.begin(), tools.end(), [](CBarTool* t) { return t->Enabled(); });
    // A band without tools counts as fully enabled, because 0 enabled of 0 tools meets the first
    // condition.
    return enabled == static_cast<long>(tools.size()) ? 1 : (enabled == 0 ? 0 : -1);
  }
  // The counter is shared by all property objects and is not reset here, so tests compare its
  // value before and after a step.
  static long long Puts() { return CBarPropertyObject::DispatchPutCount(); }

  FrameHost m_host{"viewconfig"};
};

TEST_F(ViewConfigTest, EveryViewShowsAndEnablesItsOwnMenuAndToolbarsAndASecondSwitchWritesNothing) {
  // All cases run on one bar without a reset, so each also checks that nothing of the preceding
  // view is left shown or enabled.
  for (const ViewCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SwitchTo(c.kind, c.variant);
    for (const char16_t* toolbar : kListToolbars) {
      // Compares the text of the names, not the pointers, since equal literals need not share an
      // address.
      const bool own =
          std::any_of(c.shown.begin(), c.shown.end(), [&](const char16_t* name) { return CString(name) == toolbar; });
      EXPECT_EQ(Visible(toolbar), own) << CString(toolbar).ToUtf8();
    }
    EXPECT_EQ(Visible(u"tbBusbarColoring"), c.busbarAndZoom);
    EXPECT_EQ(Visible(u"tbZoomControl"), c.busbarAndZoom);
    EXPECT_FALSE(Visible(u"tbPicFiles")) << "nobody is logged in";
    for (const char16_t* always : {u"tbAlarmRow", u"tbViewInfo", u"tbMain", u"sbStatusBar"})
      EXPECT_TRUE(Visible(always)) << CString(always).ToUtf8();
    for (int v = 0; v < 7; ++v) {
      EXPECT_EQ(ToolsEnabled(kViews[v].menu), v == c.own ? 1 : 0) << CString(kViews[v].menu).ToUtf8();
      EXPECT_EQ(ToolsEnabled(kViews[v].toolbar), v == c.own ? 1 : 0) << CString(kViews[v].toolbar).ToUtf8();
    }
    // Checked for the five plain lists only, where the mode toolbars must be unusable. In trends
    // and reports they depend on the mode.
    if (c.own >= 0 && c.own <= 4) {
      EXPECT_EQ(ToolsEnabled(u"tbTrendsToolbarGraphMode"), 0);
      EXPECT_EQ(ToolsEnabled(u"tbMeasReportsToolbarTabularMode"), 0);
    }

    // Read after the first switch, so only the writes of the second one are measured.
    const long long before = Puts();
    SwitchTo(c.kind, c.variant);
    EXPECT_EQ(Puts() - before, 0) << "the same view again writes nothing";
  }
}

TEST_F(ViewConfigTest, TheSignalListAndAlarmListsOfOtherTemplatesLeaveTheBarAsItIs) {
  const long long start = Puts();
  SwitchTo(2, 0);
  // Shows that the counter does move on a real change; without this the zero differences below
  // would prove little.
  EXPECT_GT(Puts() - start, 0);
  for (const auto& [kind, variant] : {std::pair<int, int>{7, 0}, {1, 1002}}) {
    const long long before = Puts();
    SwitchTo(kind, variant);
    EXPECT_EQ(Puts() - before, 0) << kind << "/" << variant;
    EXPECT_TRUE(Visible(u"tbEventListToolbar"));
  }
}

TEST_F(ViewConfigTest, EveryViewBringsBackTheCommonToolbarsAndAHiddenStatusBarWithItsCheckMark) {
  for (const char16_t* hidden : {u"tbMain", u"tbViewInfo", u"tbAlarmRow", u"sbStatusBar"})
    m_host.Band(hidden)->Set(14, COleVariant(false));
  // The check mark is cleared along with the status bar, so both must be restored by the view
  // switch and not merely left as they were.
  m_host.BarTool(32818)->Set(26, COleVariant(false));
  SwitchTo(3, 0);
  for (const char16_t* shown : {u"tbMain", u"tbViewInfo", u"tbAlarmRow", u"sbStatusBar"})
    EXPECT_TRUE(Visible(shown)) << CString(shown).ToUtf8();
  EXPECT_TRUE(m_host.BarTool(32818)->Checked());
  // The same tool id looked up through its menu must agree with the one found on the bar.
  EXPECT_TRUE(m_host.Band(u"miView")->Tools()->FindById(32818)->Checked()) << "the menu item shows it";
}

TEST_F(ViewConfigTest, ThePicturesToolbarFollowsTheLoginAndTheZoomControlTheLayoutType) {
  m_host.install.app.loggedIn = TRUE;
  SwitchTo(0, 0);
  EXPECT_TRUE(Visible(u"tbPicFiles"));
  m_host.install.app.loggedIn = FALSE;
  // The logout alone is not expected to hide the toolbar; the next view switch reads the login
  // state and does it.
  SwitchTo(2, 0);
  EXPECT_FALSE(Visible(u"tbPicFiles"));

  SwitchTo(4, 0);
  EXPECT_FALSE(Visible(u"tbZoomControl")) << "old layouts have no zoom control in the graphical modes";
  // From here on the graphical modes keep the zoom control while the tabular ones still hide it,
  // so each kind is switched through both modes.
  Cache().SetNewLayoutTypeInUse(TRUE);
  for (const auto& [kind, zoom] : {std::pair<int, bool>{4, true}, {5, true}}) {
    SwitchTo(kind, 0);
    EXPECT_EQ(Visible(u"tbZoomControl"), zoom) << kind << " graphical";
    SwitchTo(kind, 1);
    EXPECT_FALSE(Visible(u"tbZoomControl")) << kind << " tabular";
  }
}

TEST_F(ViewConfigTest, MenuStepsNeedEverListMenuAndToolbarStepsTheReportMenuBand) {
  // Starts with every list tool disabled, so a step that is let through has something to write.
  SwitchTo(0, 0);
  m_host.RemoveBand(u"miUalList");
  // The cache holds the tools found earlier. It has to be emptied and filled again before it can
  // notice that the band is gone.
  Cache().RemoveActBarTools();
  ASSERT_TRUE(m_host.InitializeActBarTools());
  long long before = Puts();
  Cache().InitEventListMenuItems();
  EXPECT_EQ(Puts() - before, 0) << "without the user activity log's menu no menu changes";
  // The toolbar step does not depend on the removed menu, so it still enables the event list
  // toolbar.
  Cache().InitEventListToolbarIssues();
  EXPECT_EQ(ToolsEnabled(u"tbEventListToolbar"), 1);

  m_host.RemoveBand(u"miMeasReports");
  Cache().RemoveActBarTools();
  ASSERT_TRUE(m_host.InitializeActBarTools());
  before = Puts();
  Cache().InitBlockingListToolbarIssues();
  EXPECT_EQ(Puts() - before, 0) << "the report menu band gates the toolbar step";
  // Shows that the toolbar lookup still succeeds, so the step above was held back by the missing
  // menu band.
  EXPECT_TRUE(Cache().InitListsToolbars()) << "the report toolbar itself is still there";
}

TEST_F(ViewConfigTest, TheClearTrendLogToolKeepsItsStateAndTrendsLeaveTheirModeToolbarsToTheirMode) {
  // Enables every trend mode tool first. The next call disables them all but leaves the clear log
  // tool as it finds it, so that tool alone stays enabled.
  Cache().EnableTrendsModeToolbars(TRUE);
  Cache().EnableTrendsModeToolbarsKeepClearCurLog(FALSE);
  CBarBand* tabular = m_host.Band(u"tbTrendsToolbarTabularMode");
  for (CBarTool* tool : tabular->Tools()->Items())
    EXPECT_EQ(tool->Enabled(), tool->NameIs(u"tbTrendsTabuClearCurLog")) << tool->Name().ToUtf8();
  EXPECT_EQ(ToolsEnabled(u"tbTrendsToolbarGraphMode"), 0);

  // Enabled again so that the switch below has something to leave alone: the graph toolbar keeps
  // its tools enabled although the tabular mode hides it.
  Cache().EnableTrendsModeToolbars(TRUE);
  SwitchTo(4, 1);
  EXPECT_EQ(ToolsEnabled(u"tbTrendsToolbarGraphMode"), 1) << "left to the trend view's mode";
  EXPECT_EQ(ToolsEnabled(u"tbMeasReportsToolbarGraphMode"), 0);
}

TEST_F(ViewConfigTest, ViewItemGroupsThatTheLayoutLacksAreLookedUpOncePerLayoutLoad) {
  // The built-in layout has the toggles but not the Yes and No items.
  EXPECT_TRUE(Cache().InitAlarmListTemp1ShowinfofieldsToggle());
  EXPECT_FALSE(Cache().m_miAL1ShowInfoFields.IsEmpty());
  // A failed lookup also clears the availability flag, which spares later calls the search for
  // items this layout does not have.
  EXPECT_FALSE(Cache().InitAlarmListTemp1ShowinfoFieldsYesNoMIs());
  EXPECT_FALSE(Cache().m_bAL1ShowInfoFieldsYesNoAvailable) << "given up";
  EXPECT_TRUE(Cache().InitTrendsAutoZoomPanningMIs());
  EXPECT_TRUE(Cache().InitTrendsPeriodMIs());
  // The result of this call and the next is judged by the slots they fill, checked just below.
  Cache().InitTrendsUpdatingFrozenMIs();
  Cache().InitMeasReportsUpdateFrozenBtn();
  EXPECT_FALSE(Cache().m_miTFrozen.IsEmpty());
  EXPECT_FALSE(Cache().m_tbMRUpdateFrozen.IsEmpty());

  // Dropping the tools sets the flag back, so the items are searched for again in the next layout,
  // which may have them.
  Cache().RemoveActBarTools();
  EXPECT_TRUE(Cache().m_bAL1ShowInfoFieldsYesNoAvailable);
  EXPECT_TRUE(Cache().m_miTFrozen.IsEmpty()) << "view slots are emptied with the others";
}

}  // namespace
