// CtoolInitializations: the general slots on the default layout in the frame's order, the groups that give
// up after a failed lookup until the cache is emptied, enabling bands with popups that open each other, the
// tool states written only when they differ, and the status bar's texts.

#include "commandbar/toolInitializations.h"

#include "platform/com/DispatchObject.h"

#include "BarTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using bartest::BarHost;
using bartest::LayoutText;

constexpr const char16_t* kDefault = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

// The frame's order after a layout load; stops at the first group that reports FALSE (InitMainToolbar's
// result does not count).
bool InitializeActBarTools(CtoolInitializations& cache) {
  // The order matters for a failure: groups after the one that failed are not run, so their slots
  // stay as they were. The lambdas hold the cache by reference, which is fine because they run
  // before this function returns.
  const std::function<BOOL()> steps[] = {
      [&] { return cache.InitBlinkingTool(); },     [&] { return cache.InitPicFilesToolbar(); },
      [&] { return cache.InitViewInfo(); },         [&] { cache.InitMainToolbar(); return TRUE; },
      [&] { return cache.InitListsToolMenus(); },   [&] { return cache.InitListsBandMenus(); },
      [&] { return cache.InitBandMenuBar(); },      [&] { return cache.InitPicSpecificMenu(); },
      [&] { return cache.StatusbarToolInit(); },    [&] { return cache.ScrollBarsToolInit(); },
      [&] { return cache.LockToolbarInit(); },      [&] { return cache.AlarmRowToolInit(); },
      [&] { return cache.MeasReportToolInit(); },   [&] { return cache.InitZoomControl(); },
      [&] { return cache.InitBusbarColoring(); },   [&] { return cache.SetStatusBarInfo(); },
      [&] { return cache.InitFullScreenMI(); },     [&] { return cache.InitFullScreenToolbar(); },
      [&] { return cache.InitListsToolbars(); },
  };
  for (const auto& step : steps) {
    if (!step()) return false;
  }
  return true;
}

// Collects the raw object pointers of a sample of slots, in a fixed order, so two results can be
// compared as a whole. No reference is added: the pointers serve only for comparing and null
// checks and must not be called through, since the cache may have released them.
std::vector<LPDISPATCH> SlotObjects(CtoolInitializations& cache) {
  std::vector<LPDISPATCH> objects;
  const COleDispatchDriver* cached[] = {&cache.m_miPictureSpecific, &cache.m_tbBlinkingInfo, &cache.m_tbViewInfoField,
                                       &cache.m_tbViewInfo, &cache.m_tbMain, &cache.m_sbStatusBar,
                                       &cache.m_sbStatusBarDExtended[3], &cache.m_cbAlarmRow, &cache.m_tbAck,
                                       &cache.m_tbMRReportPages, &cache.m_menuBar, &cache.m_tbUalListToolbar,
                                       &cache.m_miMeasReportsBand, &cache.m_miUalList, &cache.m_miVLockToolbars};
  for (const COleDispatchDriver* slot : cached)
    objects.push_back(slot->m_lpDispatch);
  return objects;
}

// The cache under test is the one inside the host's helper, so it looks tools up in the layout the
// host has loaded. Every test must load a layout before it calls a group that needs tools.
class ToolCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  CtoolInitializations& Cache() { return m_host.helper.m_toolInitializations; }
  // The file name has to be set before the load, because LoadDefaultLayout takes no argument. The
  // ASSERT returns only from this helper, so the calling test still continues after a failed load.
  void LoadDefault() {
    m_host.helper.m_sDefaultLayoutFile = kDefault;
    ASSERT_TRUE(m_host.helper.LoadDefaultLayout());
  }
  // Adds a top-level band to the running bar.
  void AddBand(const CString& name) {
    COleDispatchDriver bands(m_host.helper.GetActBarPtr()->GetBands());
    COleDispatchDriver band;
    LPDISPATCH added = nullptr;
    // The call hands back a reference to the new band. Attaching it to the driver makes the driver
    // release it at the end of the function; without that the reference would leak.
    bands.InvokeHelper(2, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, static_cast<LPCTSTR>(name));
    band.AttachDispatch(added);
  }
  BarHost m_host;
};

TEST_F(ToolCacheTest, TheDefaultLayoutFillsEveryGeneralSlotOnceUntilTheCacheIsEmptied) {
  LoadDefault();
  ASSERT_TRUE(InitializeActBarTools(Cache()));
  // Kept for the whole test as the reference for the later runs: first the same pointers without a
  // refill, then null after emptying, then the same pointers again.
  const std::vector<LPDISPATCH> first = SlotObjects(Cache());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_NE(first[i], nullptr) << "slot " << i;
  EXPECT_TRUE(Cache().m_cmbProcessDisplays.IsEmpty()) << "not in the frame's order";
  // The combo box of the displays has its own group, which has to be called separately. Its slot
  // is still empty after the complete sequence above.
  EXPECT_TRUE(Cache().InitPicFilesComboBox());
  EXPECT_EQ(Cache().m_cmbProcessDisplays.GetLongProperty106(), 1);

  ASSERT_TRUE(InitializeActBarTools(Cache()));
  EXPECT_EQ(SlotObjects(Cache()), first) << "a second run fills nothing again";

  // The flag is set before the cache is emptied, so the check further down can tell a kept value
  // from one that was reset with the slots.
  Cache().SetNewLayoutTypeInUse(TRUE);
  Cache().RemoveActBarTools();
  for (LPDISPATCH object : SlotObjects(Cache())) EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(Cache().GetNewLayoutTypeInUse()) << "emptying the cache keeps the new-layout flag";
  ASSERT_TRUE(InitializeActBarTools(Cache()));
  // The layout was not loaded again, so the new lookups reach the same tool and band objects as
  // before.
  EXPECT_EQ(SlotObjects(Cache()), first) << "the same objects as at the first start";
}

TEST_F(ToolCacheTest, FlaggedGroupsGiveUpAfterOneFailedLookupUntilTheCacheIsEmptied) {
  LayoutText layout;
  // Neither band exists at first, so both groups fail and the main toolbar's group remembers it.
  // The bands are added only afterwards, which makes the difference visible: the zoom group finds
  // its band and the main group does not look.
  layout.Band("Menu Bar", 1).Tool(35555, "miMain");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  EXPECT_FALSE(Cache().InitMainToolbar());
  EXPECT_FALSE(Cache().InitZoomControl());
  AddBand(u"tbMain");
  AddBand(u"tbZoomControl");
  EXPECT_FALSE(Cache().InitMainToolbar()) << "given up: not looked up again";
  EXPECT_TRUE(Cache().InitZoomControl()) << "unflagged groups look up while their slot is empty";
  // Emptying the cache also clears the memory of the failed lookup. A caller that adds bands to a
  // running bar has to do this before the flagged groups can see them.
  Cache().RemoveActBarTools();
  EXPECT_TRUE(Cache().InitMainToolbar());
  EXPECT_FALSE(Cache().m_tbMain.IsEmpty());
}

TEST_F(ToolCacheTest, GroupsThatNeedTheBarAndTheOptionalUserActivityLogItems) {
  // This cache belongs to no helper and has no bar. Groups that need the bar must report FALSE,
  // whereas InitListsBandMenus reports TRUE even so; its result therefore does not prove that any
  // band was found.
  CtoolInitializations lonely;
  EXPECT_FALSE(lonely.InitBandMenuBar()) << "no bar window";
  EXPECT_FALSE(lonely.StatusbarToolInit());
  EXPECT_FALSE(lonely.InitListsToolMenus());
  EXPECT_TRUE(lonely.InitListsBandMenus());
  lonely.m_tbAck.SetEnabled(FALSE);  // an empty slot does nothing
  // Both states are asked for, so only the null check keeps the call from reaching a tool.
  lonely.UpdateToolState(nullptr, 1, 1);

  LayoutText layout;
  // The layout has the menu items, toolbars and popups of the lists, but leaves out the two for
  // the user activity log. The groups must still report TRUE and keep those slots empty.
  layout.Band("Menu Bar", 1)
      .Tool(35559, "miEventList")
      .Tool(35560, "miAlarmListTemplate1")
      .Tool(35561, "miAlarmListTemplate2")
      .Tool(35562, "miBlockingList")
      .Tool(35564, "miTrends")
      .Tool(35565, "miMeasReports");
  for (const char* band : {"tbAlarmList1Toolbar", "tbAlarmList2Toolbar", "tbBlockingListToolbar", "tbEventListToolbar",
                           "tbTrendsToolbar", "tbTrendsToolbarGraphMode", "tbTrendsToolbarTabularMode",
                           "tbMeasReportsToolbarGraphMode", "tbMeasReportsToolbarTabularMode", "tbMeasReportsToolbar"})
    layout.Band(band, 0);
  // The popup bands carry the same names as menu tools above. Tools and bands are looked up
  // separately, so each name has to be present in both forms.
  for (const char* band : {"miAlarmListTemplate1", "miAlarmListTemplate2", "miEventList", "miBlockingList",
                           "miTrends", "miMeasReports"})
    layout.Band(band, 2);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  EXPECT_TRUE(Cache().InitListsToolbars()) << "the user activity log's toolbar is not required";
  EXPECT_TRUE(Cache().m_tbUalListToolbar.IsEmpty());
  EXPECT_TRUE(Cache().InitListsToolMenus());
  EXPECT_TRUE(Cache().m_miUalList.IsEmpty());
  EXPECT_TRUE(Cache().InitListsBandMenus());
  // The same layout has no view information tools, and here their absence does count as a failure.
  EXPECT_FALSE(Cache().InitViewInfo());
}

TEST_F(ToolCacheTest, StatusBarInitClearsTheCustomizeAndExpirationTexts) {
  LoadDefault();
  // Both panes get a text first, because empty captions after the call would otherwise prove
  // nothing.
  for (const LONG id : {40009L, 40008L}) {
    CActBarTool pane(m_host.helper.GetToolById(id));
    pane.SetCaption(u"old text");
  }
  ASSERT_TRUE(Cache().StatusbarToolInit());
  EXPECT_EQ(Cache().m_sbStatusBarCustomizeModeTool.GetCaptionProperty(), CString());
  EXPECT_EQ(Cache().m_sbStatusBarSessionExpiration.GetCaptionProperty(), CString());
}

TEST_F(ToolCacheTest, StatusBarTextsComeFromTheSessionAndTheReleaseValues) {
  LoadDefault();
  testenv::InstallFixture& install = m_host.install;
  // Names and values belong together by position, nine of each. A new entry has to go into both
  // arrays at the same place, and the loop bound below has to grow with them.
  const char16_t* names[] = {u"SYS_CONTROL_PANEL",   u"SYS_NOTIFY_WINDOW",     u"SYSINFO_PRODUCT",
                             u"SYSINFO_REVISION",    u"SYSINFO_PACKAGE_STATUS", u"SYSINFO_RELEASE_DATE",
                             u"SYSINFO_MAJOR_RELEASE", u"SYSINFO_MINOR_RELEASE", u"SYSINFO_PATCH_LEVEL"};
  const char16_t* values[] = {u"cp.exe", u"console.exe", u"TORMAN", u"7", u"released", u"2024-05-01",
                              u"9", u"4", u"FP2"};
  for (int i = 0; i < 9; ++i) install.SetNamedValue(names[i], values[i]);
  // The session text is available before anyone logs in, so the empty caption in the first check
  // comes from the missing login and not from a missing text.
  install.app.sessionInfoText = u"OPERATOR (Demo)";
  // Looks the pane up by name on every call and reads the caption from the bar, not from the
  // cache. A text that only reached a cached copy would not pass.
  auto caption = [&](const char16_t* tool) {
    CActBarTool t(m_host.helper.GetTool(tool, m_host.helper.GetActBarPtr()));
    return t.GetCaptionProperty();
  };

  ASSERT_TRUE(Cache().SetStatusBarInfo());
  // Major 9, minor 4 and patch level FP2 are joined with a dot between the first two only.
  EXPECT_EQ(caption(u"sbStatusBarVersionInfo"), CString(u"9.4FP2"));
  EXPECT_EQ(caption(u"sbStatusBarSessionInfo"), CString()) << "nobody logged in: untouched";

  install.app.LogIn(u"DEMO", u"OPERATOR");
  // An empty minor release drops its dot as well, which gives 9FP2 and not 9.FP2.
  install.SetNamedValue(u"SYSINFO_MINOR_RELEASE", u"");
  ASSERT_TRUE(Cache().SetStatusBarInfo());
  EXPECT_EQ(caption(u"sbStatusBarVersionInfo"), CString(u"9FP2"));
  EXPECT_EQ(caption(u"sbStatusBarSessionInfo"), CString(u"OPERATOR (Demo)"));

  // The revision is not part of the shown text, yet without it the whole version text becomes
  // empty. A value that is present but empty, as the minor release is now, does not have this
  // effect. The group still reports TRUE.
  install.RemoveNamedValue(u"SYSINFO_REVISION");
  ASSERT_TRUE(Cache().SetStatusBarInfo()) << "incomplete release values: an empty text";
  EXPECT_EQ(caption(u"sbStatusBarVersionInfo"), CString());

  LayoutText layout;
  // Only the session pane is left. The version pane is required, so the result is FALSE even
  // though the session text has a place to go.
  layout.Band("sbStatusBar", 3).Tool(61002, "sbStatusBarSessionInfo", QString(), QString(), 4);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  EXPECT_FALSE(Cache().SetStatusBarInfo()) << "no version pane";
}

// A tool that counts the writes of its enabled and visible states.
class CountingTool : public CDispatchObject {
 public:
  // The setters count every write, also one that repeats the current value, so an unneeded write
  // shows in the counter although the state looks right. They capture this, so the object must
  // stay where it was created.
  CountingTool(bool enabled, bool visible) : m_enabled(enabled), m_visible(visible) {
    AddProperty(-514, u"Enabled", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_enabled); },
                [this](CDispArgs&, const COleVariant& v) { m_enabled = v.ToBool(); ++writes; });
    AddProperty(136, u"Visible", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_visible); },
                [this](CDispArgs&, const COleVariant& v) { m_visible = v.ToBool(); ++writes; });
  }
  bool m_enabled;
  bool m_visible;
  int writes = 0;
};

TEST_F(ToolCacheTest, ToolStatesAreWrittenOnlyWhenAskedAndWhenTheyDiffer) {
  struct Case {
    bool enabled, visible;
    int enableRequest, visibleRequest;
    bool enabledAfter, visibleAfter;
    int writes;
  };
  // A request of 1 switches on and 0 switches off; -1 and 2 leave the state alone. The second case
  // asks for what is already set and writes nothing. The third changes both states and writes
  // twice. In the last one the 2 is ignored and visible is already on, so again nothing is
  // written.
  const Case cases[] = {
      {false, false, 1, -1, true, false, 1}, {true, false, 1, -1, true, false, 0},
      {true, true, 0, 0, false, false, 2},   {false, true, 2, 1, false, true, 0},
  };
  for (const Case& c : cases) {
    // A new object starts with one reference, which this loop owns. The fields are read before
    // Release gives it up, because that may delete the object.
    auto* tool = new CountingTool(c.enabled, c.visible);
    Cache().UpdateToolState(tool, c.enableRequest, c.visibleRequest);
    EXPECT_EQ(tool->m_enabled, c.enabledAfter);
    EXPECT_EQ(tool->m_visible, c.visibleAfter);
    EXPECT_EQ(tool->writes, c.writes);
    tool->Release();
  }
}

TEST_F(ToolCacheTest, EnablingFollowsTheOpenedBandsOnceEachAlsoWhenTheyOpenEachOther) {
  LayoutText layout;
  // The popups form loops: miTrends opens miA, miA opens miB and miTrends again, and miB opens miA
  // and itself. Following them without remembering the visited bands would not end. tbOther is
  // opened by none of them.
  layout.Band("miTrends", 2).Tool(1, "item").Tool(2, "opensA", "miA");
  layout.Band("miA", 2).Tool(3, "opensB", "miB").Tool(4, "opensTrends", "miTrends");
  layout.Band("miB", 2).Tool(5, "opensA", "miA").Tool(6, "self", "miB");
  layout.Band("tbOther", 0).Tool(7, "untouched");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  auto enabled = [&](LONG id) {
    CActBarTool tool(m_host.helper.FindBandToolById(id));
    return tool.GetEnabled() != 0;
  };

  CActBarBand trends(m_host.helper.FindBand(u"miTrends"));
  COleDispatchDriver tools(trends.GetTools());
  // The third argument turns on following the popups. Starting from the tools 1 and 2, the call
  // reaches miA through tool 2 and miB through tool 3, so the ids 1 to 6 are switched off and 7 is
  // left alone.
  Cache().EnableTools(FALSE, tools, TRUE, FALSE);
  for (LONG id = 1; id <= 6; ++id) EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(7));

  // This time the walk starts at the far end. From miB it gets to miA through tool 5 and from
  // there to miTrends through tool 4, so all six tools are enabled again.
  Cache().EnableSubBandTools(u"miB", TRUE);
  for (LONG id = 1; id <= 6; ++id) EXPECT_TRUE(enabled(id)) << id;
  // Tool 2 opens miA and is switched off itself, but its popup is not entered, so tool 3 keeps the
  // state from the call before.
  Cache().EnableTools(FALSE, tools, FALSE, FALSE);
  EXPECT_FALSE(enabled(2));
  EXPECT_TRUE(enabled(3)) << "without sub bands only the band's own tools";
  // An empty and an unknown band name lead to no band. The calls only have to return; there is no
  // state to compare afterwards.
  Cache().EnableSubBandTools(u"", FALSE);
  Cache().EnableSubBandTools(u"missing", FALSE);
}

}  // namespace
