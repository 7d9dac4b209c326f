// User-created tools, menus and toolbars (free ids, unique names, where a new tool lands, the user's mark),
// restoring a band from the default layout (states kept, the user's tools gone, a failing copy leaving the
// band whole) and writing a moved published user band back to its file.

#include "../layout/LayoutFixture.h"

#include <QRegularExpression>

namespace {

using namespace layouttest;

// Tests of what users add to the bar and of how a band returns to its default. The fixtures load a
// small user layout into the frame's bar, call the utilities and read the bands, the tools and the
// user's mark back. New items are placed by way of the focus, a running tool index in the frame's
// customizing record, so tests that depend on it set it first. The restore tests hold a second bar
// with the default layout as the source, and their fixture builds on the first one.
class UserItemsTest : public LayoutFixture {
 protected:
  UserItemsTest() : LayoutFixture("useritems") {}
  CActbarUtils& Utils() { return Frame().GetActbarUtils(); }
  // Turns a position within a band into the running index that the customizing record uses for its
  // focus. The position is not checked and must lie within the band; -1 comes back if the frame
  // sets no index.
  LONG RunningIndexOf(const QString& band, int position) {
    LONG index = -1;
    Frame().GetToolRunningIndex(UserBand(band)->Tools()->Items()[static_cast<size_t>(position)], index, nullptr);
    return index;
  }
};

TEST_F(UserItemsTest, TheLowestFreeIdAndANameWithTheTimeAndTheUser) {
  LayoutText layout;
  // 45000 and 45001 are taken, so the next free id is 45002. The name repeats that id and adds a
  // number with six decimals.
  layout.Band("tbUser", 0).Tool(45000, "u0").Tool(45001, "u1");
  LoadUser(layout);
  LONG id = 0;
  const CString name = Utils().GetUserCustUniqueToolIdAndName(id);
  EXPECT_EQ(id, 45002);
  EXPECT_TRUE(QRegularExpression("^mCustomItem_45002_\\d+\\.\\d{6}$").match(name.qstr()).hasMatch()) << name.ToUtf8();

  m_host.install.app.LogIn(u"APL1", u"USER1");
  // The gap at the front is used again: with 45001 still taken the id is 45000, the lowest free
  // one and not the one after the highest. The name now also ends in the user who logged in.
  UserBand("tbUser")->Tools()->RemoveAt(0);
  const CString named = Utils().GetUserCustUniqueToolIdAndName(id);
  EXPECT_EQ(id, 45000);
  EXPECT_TRUE(QRegularExpression("^mCustomItem_45000_\\d+\\.\\d{6}_USER1$").match(named.qstr()).hasMatch());
}

TEST_F(UserItemsTest, WithEveryIdTakenNothingIsCreated) {
  LayoutText layout;
  layout.Band("tbFull", 0);
  // Fills the whole range of user ids, 45000 to 46999, which are 2000 tools. The search then has
  // to report failure with an empty name and -1, and creating a tool must stop there without
  // adding anything.
  for (long id = 45000; id <= 46999; ++id) layout.Tool(id, QString("u%1").arg(id));
  LoadUser(layout);
  LONG id = 0;
  EXPECT_TRUE(Utils().GetUserCustUniqueToolIdAndName(id).IsEmpty());
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(Utils().CreateNewToolbarButtonOrMenuItem(u"New", u"tbFull", CString(), FALSE, 2));
  EXPECT_EQ(UserBand("tbFull")->Tools()->Count(), 2000);
}

TEST_F(UserItemsTest, ANewMenuIsAToolOfTheMenuBarAndAMarkedPopupOfTheSameName) {
  LayoutText layout;
  layout.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  layout.Band("miFile", 2).Tool(2, "tOpen");
  LoadUser(layout);
  EXPECT_TRUE(Utils().CreateNewMenu(u"My Menu", TRUE, 2));

  const QStringList tools = ToolNames(UserBand("Menu Bar"));
  ASSERT_EQ(tools.size(), 2);
  const QString name = tools[1];
  EXPECT_TRUE(name.startsWith("mCustomItem_45000_"));
  CBarTool* tool = UserBand("Menu Bar")->Tools()->Items()[1];
  EXPECT_EQ(tool->Caption(), CString(u"My Menu"));
  // The tool opens its popup by name: its sub band is the name of the new band, which is also the
  // tool's own. Renaming just one of them would cut the menu off from its entry.
  EXPECT_EQ(tool->SubBand(), CString(name));
  EXPECT_EQ(tool->Get(27).ToLong(), 1);
  EXPECT_EQ(tool->Get(49).ToString(), CString(u"Menu Bar"));
  CBarBand* popup = UserBand(name);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Type(), 2);
  EXPECT_EQ(popup->Caption(), CString(u"My Menu"));
  // This entry marks the band as the user's own. The restore tests below show that a band marked
  // like this is not overwritten from the default layout.
  EXPECT_EQ(Tag(popup), QString("CPX:Custom;"));
  EXPECT_EQ(Frame().m_settingCustInfo.iCustToolId, RunningIndexOf("Menu Bar", 1)) << "the focus moves to it";
}

TEST_F(UserItemsTest, ANewToolLandsInTheSubMenuTheFocusedToolOpensElseBesideIt) {
  LayoutText layout;
  layout.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  layout.Band("miFile", 2).Tool(2, "tOpen");
  layout.Band("tbMain", 0).Tool(3, "tSave");
  LoadUser(layout);
  SettingCustInfoRecord& info = Frame().m_settingCustInfo;

  // Neither a band is named nor a tool focused, so there is no place for the new tool and the call
  // fails.
  EXPECT_FALSE(Utils().CreateNewToolbarButtonOrMenuItem(u"X", CString(), CString(), FALSE, 2)) << "no focus";

  // The focused tool opens the popup miFile, so the new tool goes into that popup and not beside
  // it on the menu bar.
  info.iCustToolId = RunningIndexOf("Menu Bar", 0);
  EXPECT_TRUE(Utils().CreateNewToolbarButtonOrMenuItem(u"In the menu", CString(), u"*PROG1_x", FALSE, 2));
  EXPECT_EQ(ToolNames(UserBand("miFile")).size(), 2);
  CBarTool* added = UserBand("miFile")->Tools()->Items()[1];
  EXPECT_EQ(added->Get(49).ToString(), CString(u"miFile"));
  // The command given by the caller is stored as an entry of property 100, with "CMD:" in front
  // and a semicolon behind.
  EXPECT_EQ(added->Get(100).ToString(), CString(u"CMD:*PROG1_x;"));

  // tSave opens no submenu, so the new tool is placed in the same band, behind it. The focus is
  // set again because the step above may have moved it.
  info.iCustToolId = RunningIndexOf("tbMain", 0);
  EXPECT_TRUE(Utils().CreateNewToolbarButtonOrMenuItem(u"On the toolbar", CString(), CString(), FALSE, 2));
  EXPECT_EQ(ToolNames(UserBand("tbMain")).size(), 2);
  EXPECT_EQ(UserBand("tbMain")->Tools()->Items()[1]->Get(49).ToString(), CString(u"tbMain"));

  // A band given by name must exist. The call doesn't fall back to the focused tool's band,
  // although the focus would offer one.
  EXPECT_FALSE(Utils().CreateNewToolbarButtonOrMenuItem(u"X", u"tbNone", CString(), FALSE, 2)) << "no such band";
}

TEST_F(UserItemsTest, NewToolbarsGetUniqueMarkedNamesByTheirPlaceInTheList) {
  LayoutText layout;
  layout.Band("A", 0).Band("C", 0);
  LoadUser(layout);
  // B has no band and is skipped, but it still counts as a place: A ends in 0 and C in 2, not in
  // 1. With nobody logged in, <NOUSER> stands where the user's name would be.
  const std::vector<CString> renamed = Utils().SetToolbarsUniqueName({u"A", u"B", u"C"}, TRUE, TRUE);
  ASSERT_EQ(renamed.size(), 2u);
  EXPECT_TRUE(QRegularExpression("^A_\\d+\\.\\d{6}_<NOUSER>_0$").match(renamed[0].qstr()).hasMatch());
  EXPECT_TRUE(QRegularExpression("^C_\\d+\\.\\d{6}_<NOUSER>_2$").match(renamed[1].qstr()).hasMatch());
  CBarBand* c = UserBand(renamed[1].qstr());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Tag(c), QString("CPX:Custom;"));
  EXPECT_EQ(c->Get(75).ToLong(), 1);
  EXPECT_EQ(Frame().m_settingCustInfo.m_prevBandsInfo, renamed);
  EXPECT_TRUE(Utils().SetToolbarsUniqueName({}, TRUE, TRUE).empty());
}

// --- Restore ---

class RestoreBandTest : public UserItemsTest {
 protected:
  // The base has to come first, since it creates the host that LoadUser fills. t1 starts disabled
  // and hidden and t2 checked, states that the default layouts below don't set, so a restored tool
  // can have them only from the user's band.
  void SetUp() override {
    UserItemsTest::SetUp();
    LayoutText user;
    user.Band("tbMain", 0)
        .Tool(1, "t1")
        .ToolProp(-514, "bool", "0")
        .ToolProp(136, "bool", "0")
        .Tool(45000, "mCustomItem_45000_1.0")
        .Tool(2, "t2")
        .ToolProp(26, "bool", "1");
    user.Band("tbMine", 0).BandProp(178, "str", "CPX:Custom;").Tool(3, "t3");
    user.BarTool(1, "t1").BarTool(45000, "mCustomItem_45000_1.0").BarTool(2, "t2");
    LoadUser(user);
  }
  // Looks in the bar's own tool list and not in the bands. A user's tool could have left its band
  // and still be held there.
  bool BarHolds(const QString& name) {
    for (CBarTool* tool : User()->Tools()->Items()) {
      if (tool->Name().qstr() == name) return true;
    }
    return false;
  }
};

TEST_F(RestoreBandTest, BuiltInToolsKeepTheirStatesAndTheUsersToolsLeaveTheBar) {
  LayoutText defaults;
  // The default lacks the user's tool, has t4 in addition and sets no states. The restored band
  // must combine both: tools and order from here, the states of t1 and t2 from the user.
  defaults.Band("tbMain", 0).Tool(1, "t1").Tool(2, "t2").Tool(4, "t4");
  const auto bar = Work(defaults);
  ASSERT_TRUE(bar);
  std::vector<LONG> newIds;
  EXPECT_TRUE(Utils().RestoreBand(BandObject(bar.get(), "tbMain"), UserBandObject("tbMain"), newIds));
  EXPECT_EQ(ToolNames(UserBand("tbMain")), (QStringList{"t1", "t2", "t4"}));
  EXPECT_EQ(newIds, (std::vector<LONG>{1, 2, 4}));
  CBarTool* t1 = UserBand("tbMain")->Tools()->Items()[0];
  EXPECT_FALSE(t1->Enabled());
  EXPECT_FALSE(t1->Visible());
  EXPECT_TRUE(UserBand("tbMain")->Tools()->Items()[1]->Checked());
  EXPECT_FALSE(BarHolds("mCustomItem_45000_1.0"));
}

TEST_F(RestoreBandTest, AFailingCopyLeavesTheBandAsItWasAndTheUsersBandIsNotRestored) {
  LayoutText defaults;
  // The default tbMain holds no tools here, and restoring from it fails. The old tools, their
  // states and the bar's list must then be as before, so nothing may be removed until the copy has
  // worked.
  defaults.Band("tbMain", 0).Band("tbMine", 0).Tool(9, "t9");
  const auto bar = Work(defaults);
  ASSERT_TRUE(bar);
  std::vector<LONG> newIds;
  EXPECT_FALSE(Utils().RestoreBand(BandObject(bar.get(), "tbMain"), UserBandObject("tbMain"), newIds));
  EXPECT_EQ(ToolNames(UserBand("tbMain")), (QStringList{"t1", "mCustomItem_45000_1.0", "t2"}));
  EXPECT_FALSE(UserBand("tbMain")->Tools()->Items()[0]->Enabled());
  EXPECT_TRUE(BarHolds("mCustomItem_45000_1.0"));

  // A default band of the same name exists, so the refusal comes from the user's mark on tbMine
  // and not from a missing source.
  EXPECT_FALSE(Utils().RestoreBand(BandObject(bar.get(), "tbMine"), UserBandObject("tbMine"), newIds));
  EXPECT_EQ(ToolNames(UserBand("tbMine")), QStringList{"t3"});
}

TEST_F(RestoreBandTest, TheBandGetsBackEverySeparatorAndOtherBandsKeepTheirs) {
  // The separators share one name and differ only in their id. Matching tools by name alone would
  // merge them into one.
  auto separator = [](LayoutText& layout, long id) -> LayoutText& {
    return layout.Tool(id, "miSeparator", QString(), QString(), 5);
  };
  LayoutText user;
  separator(user.Band("tbOther", 0), 600).Tool(7, "t7");
  user.Band("miMain", 2).Tool(1, "t1").Tool(2, "t2").Tool(3, "t3");
  LoadUser(user);
  LayoutText defaults;
  defaults.Band("miMain", 2);
  separator(defaults, 500).Tool(1, "t1");
  separator(defaults, 501).Tool(2, "t2");
  separator(defaults, 502).Tool(3, "t3");
  separator(defaults, 503);
  const auto bar = Work(defaults);
  ASSERT_TRUE(bar);
  std::vector<LONG> newIds;
  EXPECT_TRUE(Utils().RestoreBand(BandObject(bar.get(), "miMain"), UserBandObject("miMain"), newIds));
  // Seven places: a separator before, between and after the three tools, each with its id from the
  // default layout. The separator 600 of the other band has the same name and has to stay where it
  // is.
  EXPECT_EQ(Places(UserBand("miMain")), (QStringList{"|500", "t1:1", "|501", "t2:2", "|502", "t3:3", "|503"}));
  EXPECT_EQ(Places(UserBand("tbOther")), (QStringList{"|600", "t7:7"}));
}

TEST_F(RestoreBandTest, OnlyAMovedUserBandWithAPublishedLevelIsWrittenBack) {
  // Starts as FALSE so that the TRUE for an unmarked band must come from the call.
  BOOL plain = FALSE;
  Utils().SaveBandInfo(&Frame(), UserBandObject("tbMain"), plain);
  EXPECT_TRUE(plain);
  // The user's mark alone isn't enough: with level 0 the band is not published, the answer stays
  // TRUE and no file appears.
  UserBand("tbMine")->Set(178, COleVariant(CString(u"CPX:Custom;VFLAG:0;")));
  Utils().SaveBandInfo(&Frame(), UserBandObject("tbMine"), plain);
  EXPECT_TRUE(plain);
  EXPECT_FALSE(Exists(kPrjFile));

  // Only the level changes from 0 to 1. Now the answer turns to FALSE, and the file is written
  // with this band and without tbMain.
  UserBand("tbMine")->Set(178, COleVariant(CString(u"CPX:Custom;VFLAG:1;")));
  Utils().SaveBandInfo(&Frame(), UserBandObject("tbMine"), plain);
  EXPECT_FALSE(plain);
  EXPECT_EQ(View(kPrjFile)->Bands(), QStringList{"tbMine"});
}

}  // namespace
