// The preconfiguration menus of the list views and the measurement-report menu, on the built-in layout:
// items, ids and separators by the lists given, the id ranges, linking and emptying, rebuilding only when
// out of date, and report groups that are bands of their own.

#include "layout/ActbarUtils.h"

#include "frame/FrameHost.h"
#include "support/StringPrinting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using frametest::FrameHost;

// One item as the test compares it: id and name.
using Item = std::pair<LONG, CString>;

// Gives the stem with running numbers: ("A", 800) makes A1 to A800, and ("r", 30, 60) makes r60 to
// r89.
std::vector<CString> Numbered(const char* stem, int count, int first = 1) {
  std::vector<CString> names;
  for (int i = 0; i < count; ++i) names.push_back(CString::Formatted(u"%s%d", CString(stem), first + i));
  return names;
}

// Loads the built-in layout, because these menus hang on bands and tools that exist there. It is
// also the base of the report tests below.
class PreconfReportMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    ASSERT_TRUE(m_host.LoadDefault());
  }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }
  // A missing band gives an empty list, just like a band without tools. A test that has to know
  // the difference asks for the band itself.
  std::vector<Item> Items(const CString& band) {
    std::vector<Item> items;
    CBarBand* found = m_host.Band(band);
    if (!found) return items;
    for (CBarTool* tool : found->Tools()->Items()) items.emplace_back(tool->Id(), tool->Name());
    return items;
  }
  CString SubBandOf(LONG toolId) { return m_host.BarTool(toolId)->SubBand(); }

  FrameHost m_host{"preconfmenus"};
};

// --- Preconfiguration menus ---

TEST_F(PreconfReportMenusTest, PreconfigurationItemsByTheListsGiven) {
  struct Case {
    const char* what;
    std::vector<CString> app;
    std::vector<CString> user;
    std::vector<Item> expected;
  };
  const CString none(u"No Preconfiguration");
  const CString sep(u"miSeparator");
  // The application block starts at 48000 with the fixed item and the separator, the user block at
  // 48800. With both lists a second separator takes 48800 and U1 gets 48801. Without application
  // names the first separator is enough, and U1 itself gets 48800.
  const Case cases[] = {
      {"both lists", {u"A1", u"A2"}, {u"U1"},
       {{48000, none}, {48001, sep}, {48002, u"A1"}, {48003, u"A2"}, {48800, sep}, {48801, u"U1"}}},
      {"application names only", {u"A1"}, {}, {{48000, none}, {48001, sep}, {48002, u"A1"}}},
      {"user names only", {}, {u"U1", u"U2"}, {{48000, none}, {48001, sep}, {48800, u"U1"}, {48801, u"U2"}}},
  };
  for (const Case& c : cases) {
    // The cases run on one bar without emptying in between, so an item left over from the case
    // before would show up in the comparison.
    Utils().CreateAlarmListTemp1PreconfMenu(c.app, c.user);
    EXPECT_EQ(Items(u"miRAlarmListTemplate1"), c.expected) << c.what;
    EXPECT_EQ(SubBandOf(32900), CString(u"miRAlarmListTemplate1")) << c.what;
  }
  // The navigate item in its menu opens the popup too (the link reaches every instance).
  EXPECT_EQ(m_host.Band(u"miRAlarmList")->Tools()->FindById(32900)->SubBand(), CString(u"miRAlarmListTemplate1"));
  CBarBand* band = m_host.Band(u"miRAlarmListTemplate1");
  CBarTool* first = band->Tools()->FindById(48000);
  // The menu still stands as the last case left it, with user names only, so U2 is the second
  // place of the user block.
  CBarTool* u2 = band->Tools()->FindById(48801);
  EXPECT_EQ(first->ToolTip(), CString(u"Show Alarm Display Template 1"));
  EXPECT_EQ(u2->ToolTip(), CString(u"Open Preconfiguration"));
  EXPECT_EQ(u2->Get(100).ToString(), CString(u"U2"));
  EXPECT_EQ(u2->Get(49).ToString(), CString(u"miRAlarmListTemplate1"));
  EXPECT_EQ(u2->Get(27).ToLong(), 1);
  EXPECT_EQ(band->Tools()->FindById(48001)->ControlType(), 5);

  Utils().CreateAlarmListTemp1PreconfMenu({}, {});
  EXPECT_TRUE(Items(u"miRAlarmListTemplate1").empty());
  EXPECT_EQ(SubBandOf(32900), CString()) << "an empty popup is not opened: the item is a plain command";
  EXPECT_EQ(m_host.Band(u"miRAlarmList")->Tools()->FindById(32900)->SubBand(), CString());
}

TEST_F(PreconfReportMenusTest, EveryListViewHasItsBandLinkAndBlocks) {
  struct Case {
    // All the create functions share this signature, so one loop can run through them by member
    // pointer.
    void (CActbarUtils::*create)(const std::vector<CString>&, const std::vector<CString>&);
    const char16_t* band;
    LONG link;
    LONG appFirst;
    LONG userFirst;
  };
  const Case cases[] = {
      {&CActbarUtils::CreateAlarmListTemp2PreconfMenu, u"miRAlarmListTemplate2", 32901, 49000, 49800},
      {&CActbarUtils::CreateBlockingListPreconfMenu, u"miRBlockingList", 32801, 50000, 50800},
      {&CActbarUtils::CreateEventListPreconfMenu, u"miREventList", 32798, 51000, 51800},
      {&CActbarUtils::CreateTrendsPreconfMenu, u"miRTrends", 32800, 43000, 43800},
      {&CActbarUtils::CreateUalListPreconfMenu, u"miRUalList", 7525, 52000, 52300},
  };
  for (const Case& c : cases) {
    (Utils().*c.create)({u"A"}, {u"U"});
    // The same pattern for each view, counted from its own two block starts. These are not always
    // 800 apart: the last case has its user block 300 above the first.
    const std::vector<Item> expected = {{c.appFirst, u"No Preconfiguration"}, {c.appFirst + 1, u"miSeparator"},
                                        {c.appFirst + 2, u"A"}, {c.userFirst, u"miSeparator"},
                                        {c.userFirst + 1, u"U"}};
    EXPECT_EQ(Items(c.band), expected) << CString(c.band).qstr().toStdString();
    EXPECT_EQ(SubBandOf(c.link), CString(c.band));
  }
}

// With the first item and its separator the application block has 798 places: no item ever takes the
// user block's first id (the separator's) or passes the block.
TEST_F(PreconfReportMenusTest, IdBlocksStopAtTheirLastId) {
  // More names than either block can hold: 800 for 798 places and 250 for 199 places.
  Utils().CreateAlarmListTemp1PreconfMenu(Numbered("A", 800), Numbered("U", 250));
  const std::vector<Item> items = Items(u"miRAlarmListTemplate1");
  std::vector<LONG> ids;
  for (const Item& item : items) ids.push_back(item.first);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 48800), 1) << "the separator alone";
  EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 48999);
  // Together 1000 items, one for each id from 48000 to 48999. The application names start at
  // 48002, so the last one that fits is A798 at 48799.
  EXPECT_EQ(Items(u"miRAlarmListTemplate1").size(), 2u + 798u + 1u + 199u);
  EXPECT_EQ(m_host.Band(u"miRAlarmListTemplate1")->Tools()->FindById(48799)->Name(), CString(u"A798"));
  // A second opening leaves one set of items.
  Utils().CreateAlarmListTemp1PreconfMenu(Numbered("A", 800), Numbered("U", 250));
  EXPECT_EQ(Items(u"miRAlarmListTemplate1"), items);
}

// --- Measurement-report menu ---

struct Reports {
  // Lists 0 to 2 belong to the application and 3 to 5 to the user. Entries with the same index in
  // the three lists of a scope describe one report, so Add must append to all three.
  std::vector<CString> lists[6];  // application captions, groups, names, then the user's
  void App(const CString& group, const CString& name) { Add(0, group, name); }
  void User(const CString& group, const CString& name) { Add(3, group, name); }
  void Add(int at, const CString& group, const CString& name) {
    lists[at].push_back(name + u" caption");
    lists[at + 1].push_back(group);
    lists[at + 2].push_back(name);
  }
};

class MeasReportsMenuTest : public PreconfReportMenusTest {
 protected:
  void Build(const Reports& r) {
    Utils().CreateMeasReportsMenu(r.lists[0], r.lists[1], r.lists[2], r.lists[3], r.lists[4], r.lists[5]);
  }
  // Looks the band up through MeasReportGroupBandName, since a group's band does not simply carry
  // the group's name.
  std::vector<Item> Group(const CString& group) { return Items(CActbarUtils::MeasReportGroupBandName(group)); }
};

TEST_F(MeasReportsMenuTest, GroupsBecomeItemsWithBandsOfTheirReports) {
  Reports r;
  r.App(u"Energy", u"e1");
  r.App(u"Energy", u"e2");
  r.App(u"Water", u"w1");
  r.User(u"Water", u"w9");
  r.User(u"Mine", u"m1");
  Build(r);
  // A group takes the next id of its scope and its reports follow it: Energy 52500, e1 52501, e2
  // 52502, Water 52503, w1 52504. The user scope starts at 52800, where the separator in Water
  // takes the first id and w9 the second; then come Mine with 52802, its separator and m1.
  EXPECT_EQ(Items(u"miRMeasReports"), std::vector<Item>({{61708, u"miRQuickReports"}, {52500, u"Energy"},
                                                          {52503, u"Water"}, {52802, u"Mine"}}));
  EXPECT_EQ(Group(u"Energy"), std::vector<Item>({{52501, u"e1"}, {52502, u"e2"}}));
  EXPECT_EQ(Group(u"Water"), std::vector<Item>({{52504, u"w1"}, {52800, u"miSeparator"}, {52801, u"w9"}}))
      << "application reports, a separator, the user's";
  EXPECT_EQ(Group(u"Mine"), std::vector<Item>({{52803, u"miSeparator"}, {52804, u"m1"}}))
      << "only user reports: the band starts with a separator";
  CBarBand* energy = m_host.Band(CActbarUtils::MeasReportGroupBandName(u"Energy"));
  EXPECT_EQ(energy->Type(), 2);
  EXPECT_EQ(energy->Flags(), 95);
  CBarTool* item = m_host.Band(u"miRMeasReports")->Tools()->FindById(52500);
  EXPECT_EQ(item->SubBand(), energy->Name());
  EXPECT_EQ(item->ToolTip(), CString(u"Show Measurement Report Preconfigurations"));
  EXPECT_EQ(energy->Tools()->FindById(52501)->Caption(), CString(u"e1 caption"));
  EXPECT_EQ(SubBandOf(3896), CString(u"miRMeasReports"));
}

// Built once for two openings; one more report rebuilds the whole menu.
TEST_F(MeasReportsMenuTest, RebuiltOnlyWhenOutOfDate) {
  Reports r;
  r.App(u"Energy", u"e1");
  Build(r);
  CBarBand* band = m_host.Band(CActbarUtils::MeasReportGroupBandName(u"Energy"));
  // Counts the property writes made on bar objects. An unchanged count proves that the second call
  // only compared, and the same band address that the band was not removed and made again.
  const long long puts = CBarPropertyObject::DispatchPutCount();
  Build(r);
  EXPECT_EQ(CBarPropertyObject::DispatchPutCount(), puts) << "the second opening writes nothing";
  EXPECT_EQ(m_host.Band(CActbarUtils::MeasReportGroupBandName(u"Energy")), band);
  r.User(u"Energy", u"e2");
  Build(r);
  // The new user report does not start a new group: it joins the existing Energy band behind a
  // separator.
  EXPECT_EQ(Group(u"Energy"), std::vector<Item>({{52501, u"e1"}, {52800, u"miSeparator"}, {52801, u"e2"}}));
}

// A report group named like a band of the layout gets a band of its own; the layout's band is left as it
// was, also when the menu is emptied.
TEST_F(MeasReportsMenuTest, GroupNamedLikeALayoutBandLeavesThatBandAlone) {
  // Taken before the build and compared after the build and after the emptying. The ASSERT guards
  // against two empty lists comparing equal.
  const std::vector<Item> main = Items(u"miMain");
  ASSERT_FALSE(main.empty());
  Reports r;
  r.App(u"miMain", u"x1");
  Build(r);
  EXPECT_EQ(Items(u"miMain"), main);
  EXPECT_EQ(Group(u"miMain"), std::vector<Item>({{52501, u"x1"}}));
  Utils().EmptyMeasReportsMenuItems();
  EXPECT_EQ(Items(u"miMain"), main);
  ASSERT_NE(m_host.Band(u"miMain"), nullptr);
}

TEST_F(MeasReportsMenuTest, GroupInTwoRunsListsItsReportsOnce) {
  Reports r;
  // Group A comes back after B. The ids follow the groups and not the order of the list: a2 gets
  // 52502 right after a1, and B moves on to 52503.
  r.App(u"A", u"a1");
  r.App(u"B", u"b1");
  r.App(u"A", u"a2");
  Build(r);
  EXPECT_EQ(Items(u"miRMeasReports"), std::vector<Item>({{61708, u"miRQuickReports"}, {52500, u"A"}, {52503, u"B"}}));
  EXPECT_EQ(Group(u"A"), std::vector<Item>({{52501, u"a1"}, {52502, u"a2"}}));
  EXPECT_EQ(Group(u"B"), std::vector<Item>({{52504, u"b1"}}));
  // The comparison with the existing menu must gather the two runs in the same way. Otherwise it
  // would find a difference at every opening and rebuild.
  const long long puts = CBarPropertyObject::DispatchPutCount();
  Build(r);
  EXPECT_EQ(CBarPropertyObject::DispatchPutCount(), puts) << "and the menu matches them";
}

// 300 application reports: "More Reports..." closes the menu, and no id leaves the application scope.
TEST_F(MeasReportsMenuTest, LargeListsStopAtTheScopeAndOfferMoreReports) {
  Reports r;
  // Ten groups of 30 reports, with names running from r0 to r299. With the group items they would
  // need 310 ids, but the application scope has only 300, from 52500 to 52799.
  for (int g = 0; g < 10; ++g) {
    for (const CString& name : Numbered("r", 30, g * 30)) r.App(CString::Formatted(u"G%d", g), name);
  }
  r.User(u"Mine", u"m1");
  Build(r);
  const std::vector<Item> menu = Items(u"miRMeasReports");
  EXPECT_EQ(menu.back(), Item(54500, u"miRMoreReports"));
  EXPECT_EQ(m_host.Band(u"miRMeasReports")->Tools()->FindById(54500)->Caption(), CString(u"More Reports..."));
  LONG highest = 0;
  for (int g = 0; g < 10; ++g) {
    for (const Item& item : Group(CString::Formatted(u"G%d", g))) highest = std::max(highest, item.first);
  }
  EXPECT_EQ(highest, 52799);
  // The full application scope takes nothing from the user's: Mine itself has 52800, its separator
  // 52801 and its report 52802.
  EXPECT_EQ(Group(u"Mine"), std::vector<Item>({{52801, u"miSeparator"}, {52802, u"m1"}}));
  // With "More Reports..." the menu never matches: every opening builds it again, the same way.
  Build(r);
  EXPECT_EQ(Items(u"miRMeasReports"), menu);
}

TEST_F(MeasReportsMenuTest, EmptyingKeepsQuickReportsAndRemovesEveryGroupBand) {
  Reports r;
  r.App(u"A", u"a1");
  r.User(u"B", u"b1");
  Build(r);
  // Empty lists instead of a call of the emptying function: building with no reports must clear
  // the old groups by itself.
  Build(Reports());
  EXPECT_EQ(Items(u"miRMeasReports"), std::vector<Item>({{61708, u"miRQuickReports"}}));
  // The band itself is gone and not just its tools, so a later build does not meet an old band of
  // that name.
  EXPECT_EQ(m_host.Band(CActbarUtils::MeasReportGroupBandName(u"A")), nullptr);
  EXPECT_EQ(m_host.Band(CActbarUtils::MeasReportGroupBandName(u"B")), nullptr);
  EXPECT_FALSE(Items(u"miRQuickReports").empty());
  // Unlike a preconfiguration menu without names, this one keeps an item, so its link is not taken
  // away.
  EXPECT_EQ(SubBandOf(3896), CString(u"miRMeasReports")) << "the menu still opens";
}

}  // namespace
