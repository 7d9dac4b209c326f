// CLayoutHandling: the first state of its members and of the customization, what the customization reset
// keeps, band and tool tags (round trips, the entry whose ";" was lost, time stamps), the stored level with
// its fallback to the owner band, and the tool categories of a bar.

#include "layout/LayoutHandling.h"

#include "frame/FrameHost.h"
#include "platform/time/Clock.h"
#include "substitutes/bar/BarPropertyObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The first half reads a freshly built object. The second half gives fields on both sides of the
// reset a non-default value, so a reset that clears too much fails as well as one that clears too
// little.
TEST(LayoutHandlingState, StartsWithNoCustomizationAndTheResetKeepsTheLevelFlags) {
  CLayoutHandling layout;
  SettingCustInfoRecord& info = layout.m_settingCustInfo;
  EXPECT_EQ(info.iCustToolId, -1001);
  // One comparison covers six flags: as long as each holds only 0 or 1, a sum of 0 means that none
  // is set.
  EXPECT_EQ(info.bSpecChanged + info.bPrjSpecChanged + info.bAppSpecChanged + info.bCustomizing +
                info.bNewToolbarPending + info.bMainMenuPopupOpen,
            0);
  EXPECT_FALSE(layout.m_toolIdCache.bEnabled || layout.m_toolIdCache.bFilled);
  EXPECT_EQ(layout.m_iMenuStructureStyle, 3);
  EXPECT_TRUE(layout.GetFSMenu().GetListHiddenFilesAndFolders());
  EXPECT_EQ(layout.GetCustCmdManager().GetLayoutHandling(), &layout);

  // These values must differ from the initial ones; a field still at its default could not show
  // whether the reset had kept it.
  info.strCustBandName = u"tbMain";
  info.iCustToolId = 12;
  info.bPrjSpecChanged = info.bAppSpecChanged = info.bCustomizing = 1;
  info.aiPopupScratch[4] = 7;
  info.aiCommandScratch[20] = 7;
  layout.m_sCachedDayFormat = u"%d.%m.";
  layout.ResetSettingCustInfo();
  EXPECT_EQ(info.aiPopupScratch[4] + info.aiCommandScratch[20], 0);
  EXPECT_TRUE(layout.m_sCachedDayFormat.IsEmpty());
  // The three flags were set to 1 above, so 3 means that none was lost.
  EXPECT_EQ(info.bPrjSpecChanged + info.bAppSpecChanged + info.bCustomizing, 3);
  EXPECT_EQ(info.iCustToolId, 12);
  EXPECT_EQ(info.strCustBandName, CString(u"tbMain"));
}

// A menu bar whose tools 1 and 2 name the popups miPopup and miOther. That link is what the
// fallback to the owner band follows, so the levels test depends on it.
class LayoutTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(1, "miPopup", "miPopup").Tool(2, "miOther", "miOther");
    layout.Band("miPopup", 2).Tool(3, "miItem");
    layout.Band("miOther", 2);
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
  }
  // The frame itself serves as the CLayoutHandling, so a customization state set through this
  // reference is the one its methods read.
  CLayoutHandling& Layout() { return m_host.frame; }
  CBarBand* Band(const char16_t* name) { return m_host.Band(name); }
  // A band keeps its tag in property 178, a tool in property 179. The band is used unchecked, so
  // the name must be one that SetUp loaded.
  CString TagText(const char16_t* band) { return Band(band)->Get(178).ToString(); }
  void SetTag(const char16_t* band, const COleVariant& tag) { Band(band)->Set(178, tag); }

  FrameHost m_host{"tags"};
};

TEST_F(LayoutTagsTest, EntriesAreReplacedWhereverTheyStandAndOnlyTextTagsAreRead) {
  struct Case {
    const char16_t* before;
    const char16_t* after;
  };
  // An entry is taken out and the new one appended, so VFLAG moves to the end even when it stood
  // first (second row). In the last row XVFLAG must survive: a key counts only at the start of an
  // entry, not inside a longer key.
  const Case levelTwo[] = {
      {u"TSP:44000.000000;VFLAG:1;", u"TSP:44000.000000;VFLAG:2;"},
      {u"VFLAG:1;TSP:44000.000000;", u"TSP:44000.000000;VFLAG:2;"},
      {u"TSP:44000.000000;VFLAG:1", u"TSP:44000.000000;VFLAG:2;"},  // the entry had lost its ";"
      {u"XVFLAG:9;", u"XVFLAG:9;VFLAG:2;"},
  };
  for (const Case& c : levelTwo) {
    SetTag(u"miPopup", COleVariant(CString(c.before)));
    EXPECT_TRUE(Layout().WriteVisibilityInfoToBand(Band(u"miPopup"), 2, FALSE));
    EXPECT_EQ(TagText(u"miPopup"), CString(c.after)) << CString(c.before).ToUtf8();
    EXPECT_EQ(Layout().GetStoredVisibility(Band(u"miPopup"), FALSE), 2);
  }

  // The tag is still "XVFLAG:9;VFLAG:2;" from the last row. The counter is read first because only
  // its growth matters. An empty value means removal, and there is no "C:" entry to remove.
  const long long before = CBarPropertyObject::DispatchPutCount();
  Layout().SetBandTagValue(Band(u"miPopup"), u"C:", CString());
  EXPECT_EQ(TagText(u"miPopup"), CString(u"XVFLAG:9;VFLAG:2;")) << "removing a missing entry changes nothing";
  EXPECT_EQ(CBarPropertyObject::DispatchPutCount() - before, 1) << "but the tag is written back";
  // An empty key returns the whole tag instead of one entry.
  EXPECT_EQ(Layout().GetBandTagValue(Band(u"miPopup"), CString()), CString(u"XVFLAG:9;VFLAG:2;"));

  // A numeric tag reads as empty, so the write starts from nothing and leaves a text variant in
  // place of the number.
  SetTag(u"miOther", COleVariant(LONG{5}));
  EXPECT_TRUE(Layout().GetBandTagValue(Band(u"miOther"), CString()).IsEmpty()) << "a number is no tag text";
  EXPECT_EQ(Layout().SetBandTagValue(Band(u"miOther"), u"CPX:", u"Custom"), CString(u"CPX:Custom;"));
  EXPECT_EQ(Band(u"miOther")->Get(178).vt, VT_BSTR);

  CBarTool* item = Band(u"miPopup")->Tools()->FindById(3);
  // The tag goes from "C:2100;" to "C:2100;T:2101;" and then to "T:2101;C:2102;", because the
  // second write of "C:" drops the old entry before appending.
  Layout().SetToolTagValue(item, u"C:", u"2100");
  Layout().SetToolTagValue(item, u"T:", u"2101");
  Layout().SetToolTagValue(item, u"C:", u"2102");
  EXPECT_EQ(item->Get(179).ToString(), CString(u"T:2101;C:2102;"));
  EXPECT_EQ(Layout().GetToolTagValue(item, u"C:"), CString(u"2102"));
  EXPECT_TRUE(Layout().GetToolTagValue(nullptr, u"C:").IsEmpty());
  EXPECT_FALSE(Layout().WriteVisibilityInfoToBand(nullptr, 1, FALSE));
  EXPECT_FALSE(Layout().WriteXXXSpecificInfoToBand(nullptr, 1, FALSE));
}

TEST_F(LayoutTagsTest, TimeStampsAreOleDatesInWholeSecondsThatSurviveARewrite) {
  CBarBand* band = Band(u"miPopup");
  // 44000.5 is noon of day 44000; the text carries six decimals even where they are zeros.
  Layout().WriteXXXSpecificInfoToBand(band, 44000.5, FALSE);
  EXPECT_EQ(Layout().GetBandTagValue(band, u"TSP:"), CString(u"44000.500000"));

  // A date of -1 asks for the current local time instead of a given stamp.
  Layout().WriteXXXSpecificInfoToBand(band, -1, FALSE);
  const CString stamp = Layout().GetBandTagValue(band, u"TSP:");
  const double written = stamp.qstr().toDouble();
  SYSTEMTIME now;
  GetLocalTime(&now);
  DATE today = 0;
  ASSERT_TRUE(SystemTimeToVariantTime(&now, &today));
  // The clock is read again after the stamp was written, so five seconds of a day are allowed
  // between the two.
  EXPECT_NEAR(written, today, 5.0 / 86400) << "now, local time";
  const double seconds = (written - std::floor(written)) * 86400;
  // Six decimals of a day are steps of 0.0864 s, so rounding moves a whole second by at most
  // 0.0432 s, just inside the 0.05 allowed.
  EXPECT_NEAR(seconds, std::round(seconds), 0.05) << "whole seconds (six decimals of a day)";

  // The number parsed from the text is written again and must give the same text, or stamps could
  // not be compared as strings.
  Layout().WriteXXXSpecificInfoToBand(band, written, FALSE);
  EXPECT_EQ(Layout().GetBandTagValue(band, u"TSP:"), stamp) << "equal stamps stay equal texts";
  // TRUE removes the stamp whatever the date is; it was the only entry, so the tag ends up empty.
  Layout().WriteXXXSpecificInfoToBand(band, 0, TRUE);
  EXPECT_TRUE(TagText(u"miPopup").IsEmpty());
}

TEST_F(LayoutTagsTest, AStoredLevelOfNoneOrUserGivesWayToTheBandHoldingTheOpeningTool) {
  struct Case {
    const char16_t* popupTag;
    const char16_t* menuBarTag;
    int plain;
    int withOwner;
  };
  // No entry gives -1 and an unreadable number gives 0. Both make way for the owner's level, while
  // 1 stands against the owner's 2. If the owner has no entry either, the band's own value
  // remains, as in the fifth row.
  const Case cases[] = {
      {u"", u"", -1, -1},
      {u"", u"VFLAG:2;", -1, 2},
      {u"VFLAG:0;", u"VFLAG:2;", 0, 2},
      {u"VFLAG:1;", u"VFLAG:2;", 1, 1},
      {u"VFLAG:0;", u"", 0, 0},
      {u"VFLAG:x;", u"VFLAG:1;", 0, 1},
  };
  for (const Case& c : cases) {
    SetTag(u"miPopup", COleVariant(CString(c.popupTag)));
    SetTag(u"Menu Bar", COleVariant(CString(c.menuBarTag)));
    EXPECT_EQ(Layout().GetStoredVisibility(Band(u"miPopup"), FALSE), c.plain) << CString(c.popupTag).ToUtf8();
    EXPECT_EQ(Layout().GetStoredVisibility(Band(u"miPopup"), TRUE), c.withOwner) << CString(c.menuBarTag).ToUtf8();
  }
  EXPECT_EQ(Layout().GetStoredVisibility(nullptr, TRUE), -1) << "no band in focus";
  // The tags are still those of the last row: miPopup reads as 0, so the level 1 of its owner
  // "Menu Bar" is the answer. Before this line the focus name was empty, which gave -1.
  Layout().m_settingCustInfo.strCustBandName = u"miPopup";
  EXPECT_EQ(Layout().GetStoredVisibility(nullptr, TRUE), 1) << "the band in focus of the customization";
}

class CategoriesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  // Pairs of category (property 49) and tool id. A multiset ignores the order of the collection
  // but keeps duplicates, so a tool entered twice makes the comparison fail.
  std::multiset<std::pair<CString, LONG>> Entries(CActiveBarControl* bar) {
    std::multiset<std::pair<CString, LONG>> entries;
    for (CBarTool* tool : bar->Tools()->Items()) entries.emplace(tool->Get(49).ToString(), tool->Id());
    return entries;
  }
  FrameHost m_host{"categories"};
};

TEST_F(CategoriesTest, TheToolsCollectionFollowsTheBands) {
  LayoutText layout;
  // Tool 1 is in a band and in the bar's collection, tools 2 and 3 are only in bands, and tool 9
  // is only in the collection, which covers each way the two can differ.
  layout.Band("tbMain", 0).Tool(1, "tbOne").Tool(2, "tbTwo");
  layout.Child("tbMainChild", 0).Tool(3, "tbThree");
  layout.BarTool(1, "tbOne").BarTool(9, "tbNine");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CActiveBarControl* bar = m_host.Bar();
  // Both copies of tool 1 get the same category, so that the entry in the collection still equals
  // the band's tool when the refresh compares them.
  m_host.Band(u"tbMain")->Tools()->FindById(1)->Set(49, COleVariant(u"Old"));
  bar->Tools()->FindById(1)->Set(49, COleVariant(u"Old"));

  // Null stands for the frame's own bar. With FALSE, tools 2 and 3 are added, tool 9 stays and the
  // categories are left as they are.
  m_host.frame.RefreshActbarCategories(nullptr, FALSE);
  const std::multiset<std::pair<CString, LONG>> kept = {{u"", 9}, {u"Old", 1}, {u"", 2}, {u"", 3}};
  EXPECT_EQ(Entries(bar), kept) << "the entry equal to a band tool is replaced, the others stay";
  m_host.frame.RefreshActbarCategories(nullptr, FALSE);
  EXPECT_EQ(Entries(bar), kept) << "a second run adds nothing";

  // With TRUE the collection is built anew from the bands: tool 9 has no band and drops out, and
  // "Old" gives way to the name of the band that holds the tool.
  m_host.frame.RefreshActbarCategories(nullptr, TRUE);
  const std::multiset<std::pair<CString, LONG>> rebuilt = {{u"tbMain", 1}, {u"tbMain", 2}, {u"tbMainChild", 3}};
  EXPECT_EQ(Entries(bar), rebuilt);
  // The category is written to the band's own tool too, not just to the entry in the collection.
  EXPECT_EQ(m_host.Band(u"tbMainChild")->Tools()->Items()[0]->Get(49).ToString(), CString(u"tbMainChild"));
}

TEST_F(CategoriesTest, ASecondBarGetsTheDefaultLayoutsCategoriesAndTheMainBarKeepsItsOwn) {
  LayoutText layout;
  layout.Band("tbMain", 0).Tool(1, "tbOne");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CActiveBar3 work;
  ASSERT_TRUE(m_host.frame.CreateActBarControl(&m_host.frame, &work, FALSE));
  ASSERT_TRUE(m_host.frame.LoadDefaultLayout(&work));
  m_host.frame.RefreshActbarCategories(&work, TRUE);
  auto* workBar = dynamic_cast<CActiveBarControl*>(work.GetControlDispatch());
  // Child bands count as well, since a tool in a child band gets the child's name as its category.
  std::set<CString> bandNames;
  for (CBarBand* band : workBar->Bands()->Items()) {
    bandNames.insert(band->Name());
    for (CBarBand* child : band->ChildBands()->Items()) bandNames.insert(child->Name());
  }
  // Without this check an empty collection would let the loop below pass with nothing compared.
  ASSERT_GT(workBar->Tools()->Count(), 100);
  for (CBarTool* tool : workBar->Tools()->Items())
    EXPECT_EQ(bandNames.count(tool->Get(49).ToString()), 1u) << tool->Name().ToUtf8();
  // The main bar has a tool in tbMain but nothing in its collection; a refresh that reached the
  // wrong bar would have added it here.
  EXPECT_EQ(m_host.Bar()->Tools()->Count(), 0);
  work.DestroyWindow();
}

}  // namespace
