// CBandToolFinder on a small layout: walk order and running index, type filter, identity of what the bar
// hands out, sub-band names with popups that open each other, tool comparison and the collectors.

#include "commandbar/BandToolFinder.h"

#include "BarTestSupport.h"

#include <gtest/gtest.h>

namespace {

using bartest::BarHost;
using bartest::LayoutText;

// Menu Bar (menu bar) with child bands "dup" and "cbMenuChild"; popups miMain and miSub that open each
// other; toolbar tbMain (with a child band) sharing tool 32770 with miMain; a top-level "dup" after the
// child band of that name; a toolbar without the listing bit; a status bar; the bar's own tools.
QByteArray FinderLayout() {
  // Tool() adds to the band written last, child band or not, so the call order is the layout:
  // miMain and miHelp must precede Child("dup") to belong to the menu bar itself. An inserted band
  // or tool shifts the indexes the tests expect.
  LayoutText layout;
  layout.Band("Menu Bar", 1, 127)
      .Tool(35555, "miMain", "miMain")
      .Tool(35563, "miHelp", "miHelp")
      .Child("dup", 2)
      .Tool(900, "dupChildTool")
      .Child("cbMenuChild", 2)
      .Tool(10, "childTool");
  // The text "band text" differs from the "bar text" of the bar's own 32770, so a test can tell
  // which of the two instances it was given.
  layout.Band("miMain", 2, 127)
      .Tool(32770, "miFileOpen", QString(), "band text")
      .Tool(47000, "miSeparator", QString(), QString(), 5)
      .Tool(32900, "miSub", "miSub");
  layout.Band("miSub", 2, 127).Tool(32901, "miBack", "miMain").Tool(32902, "miSubAgain", "miSub");
  // Flags 0x7F contain bit 0x40, while the 0x3F of tbHidden does not; both bands are type 0, so
  // that bit alone decides which of them is listed.
  layout.Band("tbMain", 0, 0x7F).Tool(32770, "tbFileOpen").Tool(62224, "tbMPrint").Child("tbChild", 0).Tool(11, "grandTool");
  layout.Band("dup", 2, 127).Tool(901, "dupTopTool");
  layout.Band("tbHidden", 0, 0x3F).Tool(62225, "tbCopy");
  layout.Band("sbStatusBar", 3, 802).Tool(61003, "sbStatusBarVersionInfo", QString(), QString(), 4);
  // BarTool() writes no sub-band, so the bar's miMain matches the menu bar's miMain by id but
  // differs from it in property 35.
  layout.BarTool(35555, "miMain").BarTool(32770, "miFileOpen", "bar text").BarTool(62224, "tbMPrint");
  return layout.Text();
}

// A band's own tools come first, then those of its child bands, then the next top-level band. The
// position here is the running index: dupChildTool is 2, tbMPrint 10 and the last entry 14.
const char* const kWalkOrder[] = {"miMain",  "miHelp",     "dupChildTool", "childTool", "miFileOpen",
                                  "miSeparator", "miSub",  "miBack",       "miSubAgain", "tbFileOpen",
                                  "tbMPrint", "grandTool", "dupTopTool",   "tbCopy",     "sbStatusBarVersionInfo"};

CString NameOf(LPDISPATCH object, bool band = false) {
  if (!object) return u"<none>";
  if (band) {
    CActBarBand driver;
    driver.AttachDispatch(object, FALSE);
    return driver.GetName();
  }
  CActBarTool driver;
  driver.AttachDispatch(object, FALSE);
  return driver.GetName();
}

// Takes over a returned reference.
struct Got {
  explicit Got(LPDISPATCH p) : ptr(p) {}
  ~Got() {
    // Finders return null for a miss, so an empty holder has nothing to release.
    if (ptr) ptr->Release();
  }
  // A copy would release the same reference a second time.
  Got(const Got&) = delete;
  Got& operator=(const Got&) = delete;
  LPDISPATCH ptr;
};

class BandToolFinderTest : public ::testing::Test {
 protected:
  // Each test gets its own host and a freshly loaded layout, so changes made to tools by one test
  // do not reach another. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    ASSERT_TRUE(m_host.LoadText(FinderLayout()));
  }
  // BarHost has already pointed the helper at its main bar, which is why the tests can call the
  // finder without passing a bar.
  CBandToolFinder& Finder() { return m_host.helper; }
  BarHost m_host;
};

TEST_F(BandToolFinderTest, RunningIndexFollowsTheWalkOrderAndRoundTripsToTheSameObject) {
  const LONG count = static_cast<LONG>(std::size(kWalkOrder));
  for (LONG i = 0; i < count; ++i) {
    Got tool(Finder().GetToolByRunningIndex(i));
    ASSERT_EQ(NameOf(tool.ptr), CString(kWalkOrder[i])) << "index " << i;
    Got again(Finder().GetToolByRunningIndex(i));
    EXPECT_EQ(again.ptr, tool.ptr) << "the bar hands out one object per tool";
    // The start value -1 matches no valid i, so an output that was never written fails the
    // comparison.
    LONG index = -1;
    EXPECT_TRUE(Finder().GetToolRunningIndex(tool.ptr, index));
    EXPECT_EQ(index, i);
  }
  EXPECT_EQ(Finder().GetToolByRunningIndex(count), nullptr);
  EXPECT_EQ(Finder().GetToolByRunningIndex(-1), nullptr);

  // Tool 62224 also sits in tbMain at index 10, yet the lookup fails for the bar's instance: it
  // goes by object, not by id. After the failed walk the index holds the number of tools passed,
  // 15.
  Got barOnly(Finder().FindToolById(62224));
  LONG index = -1;
  EXPECT_FALSE(Finder().GetToolRunningIndex(barOnly.ptr, index)) << "the bar's own tools are in no band";
  EXPECT_EQ(index, count);
}

TEST_F(BandToolFinderTest, BandsAndChildBandsAreFoundInWalkOrderWithTheirIndexes) {
  // Neither 7 is a possible result here, so the checks show that both outputs are written.
  int bandIndex = 7;
  int childIndex = 7;
  Got dup(Finder().FindBandEx(u"dup", bandIndex, childIndex, -1));
  EXPECT_EQ(NameOf(dup.ptr, true), CString(u"dup"));
  EXPECT_EQ(bandIndex, -1) << "a child band of the first band comes before the later top-level band";
  EXPECT_EQ(childIndex, 0);

  // The child band "dup" is itself type 2, but the filter is applied to its top-level parent,
  // which is type 1. The top-level bands count Menu Bar 0, miMain 1, miSub 2, tbMain 3, dup 4.
  Got top(Finder().FindBandEx(u"dup", bandIndex, childIndex, 2));
  EXPECT_EQ(bandIndex, 4) << "the menu bar fails the popup filter, and its child bands with it";
  EXPECT_EQ(childIndex, -1);

  Got sub(Finder().FindBandEx(u"miSub", bandIndex, childIndex, -1));
  EXPECT_EQ(bandIndex, 2);
  EXPECT_EQ(childIndex, -1);

  // A miss sets both indexes to -1. A band index of -1 alone is no miss, since a found child band
  // gives that too.
  Got none(Finder().FindBandEx(u"nothing", bandIndex, childIndex, -1));
  EXPECT_EQ(none.ptr, nullptr);
  EXPECT_EQ(bandIndex, -1);
  EXPECT_EQ(childIndex, -1);

  Got parent(Finder().FindParentBand(u"cbMenuChild"));
  EXPECT_EQ(NameOf(parent.ptr, true), CString(u"Menu Bar"));
  Got topOnly(Finder().GetBand(u"cbMenuChild"));
  EXPECT_EQ(topOnly.ptr, nullptr) << "GetBand knows top-level bands only";
  // TRUE extends the search to child bands; with FALSE the same name yields an empty string.
  // Child() uses the name as caption, hence the equal texts.
  EXPECT_EQ(Finder().GetBandCaption(u"cbMenuChild", TRUE), CString(u"cbMenuChild"));
  EXPECT_EQ(Finder().GetBandCaption(u"cbMenuChild", FALSE), CString());
}

TEST_F(BandToolFinderTest, TypeFilterAndTheBarsOwnCollectionAreKeptApart) {
  Got anyType(Finder().FindBandToolById(10, -1));
  EXPECT_EQ(NameOf(anyType.ptr), CString(u"childTool"));
  Got popupsOnly(Finder().FindBandToolById(10, 2));
  EXPECT_EQ(popupsOnly.ptr, nullptr) << "the child band's parent is a menu bar";

  // Id 32770 exists three times: in miMain, in tbMain and in the bar's own collection. Type -1
  // stops at miMain, while type 0 passes over the menu bar and both popups to reach tbMain.
  Got first(Finder().FindBandToolById(32770, -1));
  Got toolbar(Finder().FindBandToolById(32770, 0));
  Got barTool(Finder().GetToolById(32770));
  Got walked(Finder().FindToolById(32770));
  EXPECT_EQ(NameOf(first.ptr), CString(u"miFileOpen"));
  EXPECT_EQ(NameOf(toolbar.ptr), CString(u"tbFileOpen"));
  EXPECT_NE(first.ptr, toolbar.ptr) << "one instance per band";
  EXPECT_EQ(barTool.ptr, walked.ptr) << "both reach the bar's own tool";
  EXPECT_NE(barTool.ptr, first.ptr);

  Got missingId(Finder().GetToolById(12345));
  Got missingName(Finder().GetTool(u"nothing"));
  Got missingBand(Finder().GetBand(u"nothing"));
  EXPECT_EQ(missingId.ptr, nullptr);
  EXPECT_EQ(missingName.ptr, nullptr);
  EXPECT_EQ(missingBand.ptr, nullptr);
  // The recorder is emptied when the host is built, so this also covers messages from creating the
  // bar and loading the layout.
  EXPECT_TRUE(m_host.boxes.Texts().isEmpty()) << "a missing item is no error to report";
}

TEST_F(BandToolFinderTest, ToolsAreFoundByBandBySubBandAndTheirBandByIdentity) {
  CString band;
  // An empty sub-band name does not mean "tools that open nothing": the first tool of the walk
  // comes back although it opens miMain.
  Got anyTool(Finder().FindToolBySubBand(u"", band, -1, u""));
  EXPECT_EQ(NameOf(anyTool.ptr), CString(u"miMain"));
  EXPECT_EQ(band, CString(u"Menu Bar"));
  // The menu bar's miMain tool opens this popup too, but type 2 excludes its band. Within the
  // popups, miBack in miSub is the first to open miMain.
  Got opener(Finder().FindToolBySubBand(u"", band, 2, u"miMain"));
  EXPECT_EQ(NameOf(opener.ptr), CString(u"miBack"));
  EXPECT_EQ(band, CString(u"miSub"));

  Got inChild(Finder().FindToolInBand(u"cbMenuChild", u"childTool"));
  EXPECT_EQ(NameOf(inChild.ptr), CString(u"childTool"));
  Got everywhere(Finder().FindToolInBands(u"", u"grandTool"));
  EXPECT_EQ(NameOf(everywhere.ptr), CString(u"grandTool"));
  // Naming a top-level band includes its child bands, so tbMain leads to the tool in tbChild.
  Got childOfNamed(Finder().FindToolInBands(u"tbMain", u"grandTool"));
  EXPECT_EQ(childOfNamed.ptr, everywhere.ptr);
  Got otherBand(Finder().FindToolInBands(u"miMain", u"tbMPrint"));
  EXPECT_EQ(otherBand.ptr, nullptr);

  int child = -1;
  Got holder(Finder().FindBandOfTool(inChild.ptr, child));
  EXPECT_EQ(NameOf(holder.ptr, true), CString(u"cbMenuChild"));
  EXPECT_EQ(child, 1);
  // The temporary holder lives until the end of the full expression, so the tool stays referenced
  // during the call. For the top-level tbMain the child index is 0, where FindBandEx reports -1.
  Got tbHolder(Finder().FindBandOfTool(Got(Finder().FindBandToolById(32770, 0)).ptr, child));
  EXPECT_EQ(NameOf(tbHolder.ptr, true), CString(u"tbMain"));
  EXPECT_EQ(child, 0);

  Got equal(Finder().FindEqualToolInBands(anyTool.ptr));
  EXPECT_EQ(equal.ptr, anyTool.ptr);
  // TRUE is needed here: the bar's miMain has no sub-band, so a comparison of the full property
  // set would not match.
  Got equalInBar(Finder().FindEqualToolInBar(anyTool.ptr, TRUE));
  EXPECT_EQ(NameOf(equalInBar.ptr), CString(u"miMain"));
  EXPECT_NE(equalInBar.ptr, anyTool.ptr);
}

TEST_F(BandToolFinderTest, SubBandNamesEndWhenPopupsOpenEachOther) {
  // Names are listed before the popup is entered: miMain, then miSub inside it, then miBack adds
  // miMain and miSubAgain adds miSub. Repeats stay in the list but are not entered again, which
  // ends the cycle.
  const std::vector<CString> names = Finder().GetSubBandNames(u"Menu Bar");
  // miHelp opens no existing band; miSub opens miMain and itself, each followed once.
  const std::vector<CString> expected = {u"miMain", u"miSub", u"miMain", u"miSub"};
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(Finder().GetSubBandNames(u"nothing").empty());
}

TEST_F(BandToolFinderTest, CollectorsKeepCollectionOrderAndTheFirstTextOfATool) {
  // The popups carry bit 0x40 as well, and so does the child band tbChild, but neither kind is
  // listed: the collector takes top-level bands and leaves out type 2.
  std::vector<CString> listed;
  for (LPDISPATCH band : Finder().GetToolbarBandsWithFlag40()) listed.push_back(NameOf(band, true));
  EXPECT_EQ(listed, (std::vector<CString>{u"Menu Bar", u"tbMain"}));

  // With 102 id 32770 gives the band's text, with 100 the bar's, so the second argument selects
  // where texts come from. Each id has one entry.
  const auto both = Finder().GetToolIdTextMap(nullptr, 102, -1, -1);
  EXPECT_EQ(both.at(32770), CString(u"band text")) << "the first instance in walk order wins";
  EXPECT_EQ(Finder().GetToolIdTextMap(nullptr, 100, -1, -1).at(32770), CString(u"bar text"));
  EXPECT_EQ(Finder().GetToolIdTextMap(nullptr, 101, -1, -1).count(62224), 1u);

  // In miMain, 32770 precedes 32900 and is kept. miSub starts with 32901, inside the range, so it
  // adds nothing.
  const auto excluding = Finder().GetToolIdTextMap(nullptr, 101, 32900, 32902);
  EXPECT_EQ(excluding.count(32900), 0u) << "a band's own tools stop at the first excluded id";
  EXPECT_EQ(excluding.count(32901), 0u);
  EXPECT_EQ(excluding.count(32770), 1u);
  EXPECT_EQ(excluding.count(10), 1u);
}

TEST_F(BandToolFinderTest, AFinderWithoutABarFindsNothing) {
  CBandToolFinder lonely;
  // The index is written even without a bar: 5 becomes 0, the number of tools passed.
  LONG index = 5;
  EXPECT_EQ(lonely.GetToolById(32770), nullptr);
  EXPECT_EQ(lonely.FindBandToolById(32770, -1), nullptr);
  EXPECT_EQ(lonely.GetToolByRunningIndex(0), nullptr);
  EXPECT_FALSE(lonely.GetToolRunningIndex(nullptr, index));
  EXPECT_EQ(index, 0);
  Got viaBar(lonely.FindBandToolById(32770, -1, m_host.helper.GetActBarPtr()));
  EXPECT_EQ(NameOf(viaBar.ptr), CString(u"miFileOpen")) << "a bar given to the call is searched";
}

// Each of the twelve compared properties alone makes two tools different; ids-only compares the id alone.
TEST_F(BandToolFinderTest, ToolsAreEqualOnlyInAllTwelveProperties) {
  struct Change {
    DISPID id;
    COleVariant value;
  };
  // Each value must differ from what the tool has after loading, for instance id 1 against 4711 or
  // control type 0 against 2; otherwise the changed tool would still be equal.
  const Change changes[] = {
      {-518, COleVariant(u"other")}, {49, COleVariant(u"other")},  {35, COleVariant(u"other")},
      {31, COleVariant(2L)},          {19, COleVariant(4711L)},     {27, COleVariant(3L)},
      {136, COleVariant(false)},      {26, COleVariant(true)},      {22, COleVariant(u"other")},
      {20, COleVariant(u"other")},    {-514, COleVariant(false)},   {100, COleVariant(u"other")},
  };
  for (const Change& change : changes) {
    // Loading again for each change undoes the previous one. Without it the two tools would
    // already differ from the second round on.
    LayoutText layout;
    layout.Band("tbA", 0).Tool(1, "same", "sub", "text").Band("tbB", 0).Tool(1, "same", "sub", "text");
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
    Got a(Finder().GetToolByRunningIndex(0));
    Got b(Finder().GetToolByRunningIndex(1));
    // The pair must start out equal, or the inequality below would say nothing about the changed
    // property.
    ASSERT_TRUE(CBandToolFinder::AreToolsEqual(a.ptr, b.ptr, FALSE));
    // VT_VARIANT passes the value with its own type, so one call serves strings, numbers and
    // booleans.
    COleDispatchDriver(b.ptr, FALSE).SetProperty(change.id, VT_VARIANT, static_cast<const VARIANT&>(change.value));
    EXPECT_FALSE(CBandToolFinder::AreToolsEqual(a.ptr, b.ptr, FALSE)) << "property " << change.id;
    EXPECT_EQ(CBandToolFinder::AreToolsEqual(a.ptr, b.ptr, TRUE), change.id != 19) << "property " << change.id;
  }
}

}  // namespace
