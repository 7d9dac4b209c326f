// Band bookkeeping of CActbarUtils: the band-name snapshots of a customization, the marks of user-created
// bands and tools, removing a range of tools, tool categories in their four modes and the login-time cache
// of the bar's tool ids.

#include "layout/ActbarUtils.h"

#include "frame/FrameHost.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// Each test loads its own layout text into the host's frame. The bar's tool collection and the
// tools inside a band are read separately, because one tool id can have an entry in both places.
class ActbarBandsTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test goes on to use a frame that
  // was not created.
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }
  CBarToolCollection* BarTools() { return m_host.Bar()->Tools(); }
  // Creates the band through the bands' dispatch interface. The returned pointer carries a
  // reference, and the second driver takes it over just to drop it at the end of the scope.
  void AddBand(const CString& name) {
    COleDispatchDriver bands(m_host.frame.GetActBarPtr()->GetBands());
    LPDISPATCH added = nullptr;
    bands.InvokeHelper(2, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, static_cast<LPCTSTR>(name));
    COleDispatchDriver release(added);
  }
  void Tag(const char16_t* band, const CString& text) { m_host.Band(band)->Set(178, COleVariant(text)); }

  FrameHost m_host{"actbarbands"};
};

TEST_F(ActbarBandsTest, TheCustomizationEndFindsExactlyTheToolbarsCreatedSinceItsBegin) {
  LayoutText layout;
  layout.Band("tbOne", 0).Band("tbTwo", 0).Band("miPopup", 2);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  // The stale entry shows that taking the snapshot also empties the caller's list. The band names
  // go to the frame's m_prevBandsInfo instead, without the type 2 popup.
  std::vector<CString> names{u"stale"};
  Utils().CheckBandsInfo(names, TRUE, TRUE);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(m_host.frame.m_settingCustInfo.m_prevBandsInfo, (std::vector<CString>{u"tbOne", u"tbTwo"}));

  AddBand(u"Toolbar1");
  Utils().CheckBandsInfo(names, FALSE, TRUE);
  EXPECT_EQ(names, std::vector<CString>{u"Toolbar1"});
  // The snapshot was taken with the toolbar filter on, so miPopup is not in it and now counts as
  // new. Toolbar1 is found a second time, so the previous comparison left the snapshot as it was.
  Utils().CheckBandsInfo(names, FALSE, FALSE);
  EXPECT_EQ(names, (std::vector<CString>{u"miPopup", u"Toolbar1"})) << "without the toolbar filter popups count too";
}

TEST_F(ActbarBandsTest, UserCreatedBandsAndToolsCarryExactMarks) {
  LayoutText layout;
  layout.Band("MyBand_3", 0).Band("Lower", 0).Band("Plain", 0);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  // The custom mark sits behind another entry, so it must be found inside a longer tag. The
  // lower-case variant below must not match.
  Tag(u"MyBand_3", u"TSP:44000.000000;CPX:Custom;");
  Tag(u"Lower", u"CPX:custom;");
  EXPECT_EQ(Utils().GetBandCustomCreatedName(u"MyBand_3", nullptr), CString(u"MyBand_3"));
  EXPECT_EQ(Utils().GetBandCustomCreatedName(m_host.Band(u"MyBand_3")), CString(u"MyBand_3"));
  for (const char16_t* other : {u"Lower", u"Plain", u"Missing", u""})
    EXPECT_TRUE(Utils().GetBandCustomCreatedName(other, nullptr).IsEmpty()) << CString(other).ToUtf8();
  EXPECT_TRUE(Utils().GetBandCustomCreatedName(nullptr).IsEmpty());

  // The prefix must match in case and include the underscore: mCustomItem_ alone is enough,
  // mCustomItem is not.
  const std::map<CString, BOOL> tools = {{u"mCustomItem_45000_44000.5_op1", TRUE}, {u"mCustomItem_", TRUE},
                                         {u"mCustomItem", FALSE}, {u"mcustomitem_45000", FALSE},
                                         {u"tbMain", FALSE}};
  for (const auto& [name, custom] : tools) EXPECT_EQ(CActbarUtils::GetToolIsCustomCreated(name), custom) << name.ToUtf8();
}

TEST_F(ActbarBandsTest, RemovingARangeOfToolsLeavesTheOthers) {
  LayoutText layout;
  // Tool 123 stands between the two tools in the range, so the removal has to carry on past a tool
  // it keeps. Id 40500 also checks that the lower bound is inclusive.
  layout.Band("tbCustomDisplays", 0).Tool(40500, "CUSTOM_1").Tool(123, "tbOther").Tool(40501, "CUSTOM_2");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  CBarBand* band = m_host.Band(u"tbCustomDisplays");
  EXPECT_TRUE(Utils().RemoveTools(band, 40500, 40999));
  ASSERT_EQ(band->Tools()->Count(), 1);
  EXPECT_EQ(band->Tools()->Items()[0]->Id(), 123);
  // With nothing left in the range the result is FALSE, so TRUE means that at least one tool was
  // removed.
  EXPECT_FALSE(Utils().RemoveTools(band, 40500, 40999));
  EXPECT_FALSE(Utils().RemoveTools(nullptr, 0, 1));
}

TEST_F(ActbarBandsTest, CategoryUpdatesInTheirFourModes) {
  LayoutText layout;
  // Tool 100 is in both the band and the bar's collection, 200 and 45000 are only in bands, and
  // 300 is only in the collection. This covers both updating an existing entry and adding one.
  layout.Band("tbMain", 0).Tool(100, "tbBuiltIn").Tool(200, "tbNew");
  layout.Band("MyBand_3", 0).Tool(45000, "mCustomItem_45000_x");
  layout.BarTool(100, "tbBuiltIn").BarTool(300, "tbElse");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  Tag(u"MyBand_3", u"CPX:Custom;");
  CBarTool* builtIn = m_host.Band(u"tbMain")->Tools()->FindById(100);
  CBarTool* fresh = m_host.Band(u"tbMain")->Tools()->FindById(200);
  CBarTool* userTool = m_host.Band(u"MyBand_3")->Tools()->FindById(45000);
  auto category = [](CBarTool* tool) { return tool->Get(49).ToString(); };

  Utils().MakeCategoryUpdate(TRUE, u"tbMain", builtIn, 0);
  EXPECT_TRUE(category(BarTools()->FindById(100)).IsEmpty()) << "mode 0 does nothing";

  Utils().MakeCategoryUpdate(TRUE, u"tbMain", builtIn, 1);
  EXPECT_EQ(category(BarTools()->FindById(100)), CString(u"tbMain")) << "the equal entry takes the category";
  EXPECT_TRUE(category(builtIn).IsEmpty()) << "the band's tool itself is left";
  EXPECT_EQ(BarTools()->Count(), 2);

  Utils().MakeCategoryUpdate(TRUE, u"tbMain", fresh, 1);
  ASSERT_EQ(BarTools()->Count(), 3) << "a tool missing from the collection is added";
  EXPECT_EQ(category(BarTools()->FindById(200)), CString(u"tbMain"));

  Utils().MakeCategoryUpdate(FALSE, u"tbMain", builtIn, 1);
  EXPECT_EQ(BarTools()->FindById(100), nullptr) << "removing takes the entry with the tool's id out";

  Utils().MakeCategoryUpdate(TRUE, u"Other", fresh, 2);
  EXPECT_EQ(category(BarTools()->FindById(200)), CString(u"tbMain")) << "mode 2 ignores built-in tools";
  // Tool 45000 had no entry in the bar's collection, so mode 2 adds it here as well as setting its
  // category.
  Utils().MakeCategoryUpdate(TRUE, u"MyBand_3", userTool, 2);
  EXPECT_EQ(category(BarTools()->FindById(45000)), CString(u"MyBand")) << "a user band's name is cut at its '_'";
}

TEST_F(ActbarBandsTest, ToolIdsComeFromTheLoginTimeCacheOnlyWhileItIsEnabled) {
  LayoutText layout;
  // The band's walk takes 10 and stops at display tool 41000, so 20 behind it is never reached. Id
  // 30 comes from the bar's own collection, and 10, present in both, appears once in the map.
  layout.Band("tbMain", 0).Tool(10, "tbTen", QString(), "T10;").Tool(41000, "Display.v").Tool(20, "tbTwenty");
  layout.BarTool(10, "tbTen", "T10;").BarTool(30, "tbThirty");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  std::map<LONG, CString> ids;
  Utils().GetTheToolIdsHelper(ids, nullptr, 102);
  EXPECT_EQ(ids, (std::map<LONG, CString>{{10, u"T10;"}, {30, u""}})) << "display tools end the band's walk";

  Utils().EnableToolIdCache();
  Utils().GetTheToolIdsHelper(ids, nullptr, 100);
  EXPECT_TRUE(m_host.frame.m_toolIdCache.bFilled);
  // Appended after the cache was filled, so tool 40 tells a cached answer from a fresh walk. The
  // creator's reference is released because the collection holds the tool from here on.
  CBarTool* added = CBarTool::Create(40, u"tbForty");
  BarTools()->Append(added);
  added->Release();
  Utils().GetTheToolIdsHelper(ids, nullptr, 100);
  EXPECT_EQ(ids.count(40), 0u) << "filled once per login";

  Utils().DisableToolIdCache();
  std::set<LONG> walked;
  Utils().GetTheToolIdsHelper(walked, nullptr, 100);
  EXPECT_EQ(walked, (std::set<LONG>{10, 30, 40})) << "after the post-login actions every call walks the bar";
  // Enabling also resets the filled flag, so ids cached in an earlier login are not served again.
  Utils().EnableToolIdCache();
  EXPECT_FALSE(m_host.frame.m_toolIdCache.bFilled) << "a new login starts unfilled";
}

}  // namespace
