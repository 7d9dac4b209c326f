// The history navigation items: one item per visited display or list after the "HistoryNavBegin" anchor,
// most recent first, rebuilt from the settings file's history; recording a display keeps the list free of
// repeats and leaves the logo display out.

#include "layout/ActbarUtils.h"
#include "foundation/CommonUtils.h"

#include "frame/FrameHost.h"

#include <gtest/gtest.h>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// History() writes its entries to this path and the frame reads them back through its own settings
// handling, so the path has to be the one the frame resolves. With another path the history would
// look empty.
constexpr const char16_t* kSettings = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";

class HistoryNavItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    // The frame only borrows the fixture's handle. The band miNavigate holds the two separators
    // the items go between; miStray holds a leftover item outside them, for the emptying test.
    m_host.frame.m_pIniFileHandle = &m_ini;
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(62059, "miNavigate", "miNavigate");
    layout.Band("miNavigate", 2)
        .Tool(32921, "miBack")
        .Tool(47026, "miSeparator", QString(), "HistoryNavBegin", 5)
        .Tool(47027, "miSeparator", QString(), "HistoryNavEnd", 5)
        .Tool(7525, "miRUalList");
    layout.Child("miStray", 2).Tool(54150, "old_HistoryNavItem");
    layout.BarTool(7525, "miRUalList");
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
  }
  // m_ini is declared after m_host and so is destroyed first. Without this reset the frame would
  // be left with a dangling pointer while it is torn down.
  void TearDown() override { m_host.frame.m_pIniFileHandle = nullptr; }
  // The position in the list becomes the key number, so an empty entry still takes its slot: {"a",
  // "", "b"} gives H0=a, H1= and H2=b.
  void History(const QStringList& entries) {
    QString text = "[HISTORYNAV]\r\n";
    for (int i = 0; i < entries.size(); ++i) text += QString("H%1=%2\r\n").arg(i).arg(entries[i]);
    m_host.install.WriteAnsi(kSettings, text);
  }
  QStringList StoredHistory() {
    std::vector<CString> keys;
    std::vector<CString> values;
    m_host.frame.GetIniFileHandling().GetHistoryNavFileNamesIniVals(keys, values, CString());
    QStringList out;
    for (const CString& v : values) out << v.qstr();
    return out;
  }
  // The items between the anchor and the end separator.
  std::vector<CBarTool*> Items() {
    std::vector<CBarTool*> items;
    bool inside = false;
    for (CBarTool* tool : m_host.Band(u"miNavigate")->Tools()->Items()) {
      // The end is tested before the push and the anchor after it, so neither separator is
      // returned. Both are found by id, so this still works when a test changes the anchor's text.
      if (tool->Id() == 47027) break;
      if (inside) items.push_back(tool);
      if (tool->Id() == 47026) inside = true;
    }
    return items;
  }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }

  FrameHost m_host{"historynav"};
  CIniFileHandle m_ini;
};

TEST_F(HistoryNavItemsTest, TheFirstTenItemsAreNumberedAndEachOpensItsDisplay) {
  QStringList entries;
  for (int i = 0; i < 12; ++i) entries << QString("\\kn\\apl\\APL1\\PICT\\bay%1.v").arg(i);
  History(entries);
  EXPECT_EQ(Utils().CreateHistoryNavItems(), 1);
  const std::vector<CBarTool*> items = Items();
  ASSERT_EQ(items.size(), 12u);
  for (size_t k = 0; k < items.size(); ++k) {
    const QString title = QString("Process - bay%1").arg(k);
    // Slots 0 to 9 get a numbered prefix, from "&1 Process - bay0" to "&10 Process - bay9"; bay10
    // and bay11 show the bare title.
    const QString caption = k < 10 ? QString("&%1 %2").arg(k + 1).arg(title) : title;
    EXPECT_EQ(items[k]->Caption().qstr(), caption);
    EXPECT_EQ(items[k]->Id(), 54100 + static_cast<LONG>(k));
  }
  EXPECT_EQ(items[0]->Get(100).ToString().qstr(), "C:" + entries[0]) << "below the installation root";
  EXPECT_EQ(items[0]->Name().qstr(), entries[0] + "_HistoryNavItem");
  EXPECT_EQ(items[0]->Get(49).ToString(), CString(u"miNavigate"));
  EXPECT_EQ(items[0]->ToolTip(), CString(u"Open Display"));
  EXPECT_EQ(items[0]->Get(27).ToLong(), 1);
  EXPECT_TRUE(items[0]->Enabled());
}

TEST_F(HistoryNavItemsTest, AtMost99SlotsBecomeItems) {
  QStringList entries;
  for (int i = 0; i < 101; ++i) entries << QString("D%1.v").arg(i);
  History(entries);
  Utils().CreateHistoryNavItems();
  const std::vector<CBarTool*> items = Items();
  ASSERT_EQ(items.size(), 99u);
  // Ids run on from 54100, so the 99th item has 54100 + 98 = 54198.
  EXPECT_EQ(items.back()->Id(), 54198) << "the range 54100 to 54199 is never left";
}

TEST_F(HistoryNavItemsTest, ListsEmptySlotsAndUnknownViews) {
  History({"ALARMLIST_TEMP1 Night shift", "", "NOSUCHVIEW", "UALLIST", "plain.v"});
  ASSERT_EQ(Utils().CreateHistoryNavItems(), 1);
  const std::vector<CBarTool*> items = Items();
  ASSERT_EQ(items.size(), 4u);
  // The entry is split at its first blank: the macro is mapped to its display name and the rest
  // follows after " - ". Value 100 keeps the entry unsplit.
  EXPECT_EQ(items[0]->Caption(),
            u"&1 " + CCommonUtils::MapMacroToRealName(u"ALARMLIST_TEMP1", FALSE) + u" - Night shift");
  EXPECT_EQ(items[0]->Get(100).ToString(), CString(u"ALARMLIST_TEMP1 Night shift"));
  EXPECT_TRUE(items[0]->Enabled());
  // Ids count the items made, while caption prefixes count slots. plain.v in slot 4 is therefore
  // the fourth item, with id 54103, but its caption starts with "&5".
  EXPECT_EQ(items[1]->Id(), 54101) << "an empty slot uses up no id";
  EXPECT_FALSE(items[1]->Enabled()) << "a macro naming no view";
  EXPECT_FALSE(items[2]->Enabled()) << "the user activity log needs the right to its menu item";
  EXPECT_EQ(items[3]->Caption(), CString(u"&5 Process - plain")) << "the prefix counts slots";
  EXPECT_EQ(items[3]->Get(100).ToString(), CString(u"\\plain.v")) << "a bare name lies in the picture folder";
}

TEST_F(HistoryNavItemsTest, RecordingMovesAnEntryFirstAndLeavesTheLogoOut) {
  History({"A.v", "B.v", "C.v", "D.v"});
  EXPECT_EQ(Utils().AddHistoryNavItem(u"C:\\kn\\apl\\APL1\\PICT\\MyLogo.V"), 0);
  EXPECT_EQ(StoredHistory(), (QStringList{"A.v", "B.v", "C.v", "D.v"}));
  // History() only writes the file and nothing has built items yet, so an empty band shows that
  // the refused logo did not trigger a rebuild.
  EXPECT_TRUE(Items().empty()) << "nothing recorded, nothing rebuilt";

  // A repeat is taken out of its old place before it goes to the front, so the list still has four
  // entries.
  EXPECT_NE(Utils().AddHistoryNavItem(u"C.v"), 0);
  EXPECT_EQ(StoredHistory(), (QStringList{"C.v", "A.v", "B.v", "D.v"}));
  // The comparison is case-sensitive, so c.v counts as a fifth entry. The list stays at four and
  // D.v drops off the end.
  EXPECT_NE(Utils().AddHistoryNavItem(u"c.v"), 0);
  EXPECT_EQ(StoredHistory(), (QStringList{"c.v", "C.v", "A.v", "B.v"})) << "letter case makes another entry";
  EXPECT_NE(Utils().AddHistoryNavItem(u"D:\\kn\\apl\\APL1\\PICT\\E.v"), 0);
  EXPECT_EQ(StoredHistory().front(), "\\kn\\apl\\APL1\\PICT\\E.v") << "the drive goes";
  EXPECT_EQ(Items().size(), 4u) << "the items follow every recorded display";
}

TEST_F(HistoryNavItemsTest, BuildingAgainLeavesOneSetAndEmptyingReachesChildBands) {
  History({"A.v", "B.v"});
  Utils().CreateHistoryNavItems();
  Utils().CreateHistoryNavItems();
  // The second build has to remove the first set, otherwise four items would stand here.
  EXPECT_EQ(Items().size(), 2u);
  Utils().EmptyHistoryNavItems();
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(m_host.Band(u"miStray")->Tools()->Count(), 0);
  // The anchor is recognised by its value 100, not by its id. With another text there the build
  // returns 0 and adds nothing, although tool 47026 is still in the band.
  m_host.Band(u"miNavigate")->Tools()->FindById(47026)->Set(100, COleVariant(u"Other"));
  EXPECT_EQ(Utils().CreateHistoryNavItems(), 0) << "no anchor, no items";
  EXPECT_TRUE(Items().empty());
}

}  // namespace
