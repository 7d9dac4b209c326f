// Copying bands and tools between a work bar and the user's bar: tools of the same name are updated where
// they are, popups travel with their opening tools (also when they open each other), a band the user lacks
// reaches the user's bar, the property rules of tool and band updates, and removing bands and tools.

#include "LayoutFixture.h"

#include "support/IconFiles.h"

namespace {

using namespace layouttest;

// In these tests the user's bar lives in the frame and the work bar is a second one made from its
// own layout. The frame's copy, update and remove methods run between the two, and the tests
// compare the names, places and properties left in both.
class LayoutCopyTest : public LayoutFixture {
 protected:
  LayoutCopyTest() : LayoutFixture("copy") {}
};

TEST_F(LayoutCopyTest, AToolOfTheSameNameIsUpdatedWhereItIsAndOnlyMissingToolsAreAddedAndReported) {
  LayoutText user;
  user.Band("tbA", 0).Tool(10, "tA").Tool(11, "tShared");
  LoadUser(user);
  LayoutText work;
  // tShared arrives under tbB but already sits in the user's tbA, so the two bars disagree on its
  // band; only its caption is new.
  work.Band("tbB", 0).Tool(11, "tShared").ToolProp(-518, "str", "new caption").Tool(12, "tNew");
  const auto bar = Work(work);
  ASSERT_TRUE(bar);

  std::vector<LONG> newIds;
  COleDispatchDriver source = BandObject(bar.get(), "tbB");
  // The band has to be copied before its tools, because CopyTools needs an existing target;
  // CopyBand alone brings no tools.
  ASSERT_TRUE(Frame().CopyBand(source, FALSE, FALSE, nullptr));
  COleDispatchDriver target = UserBandObject("tbB");
  EXPECT_TRUE(Frame().CopyTools(source, target, FALSE, 2, FALSE, newIds, nullptr));
  // Only 12 is reported: 11 was found in tbA and updated there, so it counts as known and does not
  // show up in tbB.
  EXPECT_EQ(newIds, std::vector<LONG>{12});
  EXPECT_EQ(ToolNames(UserBand("tbB")), QStringList{"tNew"});
  EXPECT_EQ(ToolNames(UserBand("tbA")), (QStringList{"tA", "tShared"}));
  EXPECT_EQ(UserBand("tbA")->Tools()->Items()[1]->Caption(), CString(u"new caption"));
}

TEST_F(LayoutCopyTest, SeparatorsAreAlwaysAddedAndNeverTakeTheirPlaceFromAnotherBand) {
  LayoutText user;
  // Every separator has the same name and control type 5. If they were matched by name like other
  // tools, the one here would be taken for the one being copied, and tbA would get none.
  user.Band("tbMain", 0).Tool(1, "t1").Tool(900, "miSeparator", QString(), QString(), 5).Tool(2, "t2");
  LoadUser(user);
  LayoutText work;
  work.Band("tbA", 0).Tool(10, "tA").Tool(901, "miSeparator", QString(), QString(), 5).Tool(11, "tB");
  work.Band("tbMix", 0).Tool(902, "miSeparator", QString(), QString(), 5).Tool(1, "t1").Tool(903, "miSeparator", QString(), QString(), 5);
  const auto bar = Work(work);
  ASSERT_TRUE(bar);

  EXPECT_TRUE(Frame().CopyBandAndTools(TRUE, BandObject(bar.get(), "tbA"), FALSE, bar.get()));
  EXPECT_EQ(Places(UserBand("tbA")), (QStringList{"tA:10", "|901", "tB:11"}));
  EXPECT_EQ(Places(UserBand("tbMain")), (QStringList{"t1:1", "|900", "t2:2"})) << "the other band's separator stays";

  // A tool found elsewhere is still only updated; the separators around it arrive.
  std::vector<LONG> newIds;
  // t1 is already in the user's tbMain, so it stays there and tbMix receives nothing but its two
  // separators, 902 and 903.
  EXPECT_TRUE(Frame().CopyBandAndTools(TRUE, BandObject(bar.get(), "tbMix"), FALSE, bar.get()));
  EXPECT_EQ(Places(UserBand("tbMix")), (QStringList{"|902", "|903"}));
  EXPECT_EQ(Places(UserBand("tbMain")), (QStringList{"t1:1", "|900", "t2:2"}));

  // The other direction: a band of the user's bar into a work bar holding separators of its own.
  EXPECT_TRUE(Frame().CopyBandAndTools(FALSE, UserBandObject("tbMain"), FALSE, bar.get()));
  // FALSE copies from the user's bar into the work bar, where the same rules hold: the separator
  // 900 and t2 arrive.
  EXPECT_EQ(Places(FindIn(Of(bar.get()), "tbMain")), (QStringList{"|900", "t2:2"}))
      << "t1 is in the work bar's tbMix already";
  EXPECT_EQ(Places(FindIn(Of(bar.get()), "tbA")), (QStringList{"tA:10", "|901", "tB:11"}));
}

TEST_F(LayoutCopyTest, TheIconFlagGivesCopiedAndUpdatedToolsTheirDefinedIcons) {
  const CString icons = u"C:\\kn\\sa_pax\\defaults\\icons\\";
  ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(icons + u"Alarm.ico"), {16, 24, 32}, Qt::red));
  // One icon file is assigned to both tool names, so the updated tool and the added one can be
  // checked with the same file.
  m_host.install.WriteAnsi(u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini", "[SKYLICONS]\r\nAlarm.ico=tShared, tNew\r\n");
  // Both bars are loaded again in each round, so no picture from one round can decide the other.
  for (const BOOL iconFlag : {FALSE, TRUE}) {
    SCOPED_TRACE(iconFlag);
    LayoutText user;
    user.Band("tbA", 0).Tool(11, "tShared").Band("tbB", 0);
    LoadUser(user);
    LayoutText work;
    work.Band("tbB", 0).Tool(11, "tShared").Tool(12, "tNew");
    const auto bar = Work(work);
    ASSERT_TRUE(bar);
    std::vector<LONG> newIds;
    EXPECT_TRUE(Frame().CopyTools(BandObject(bar.get(), "tbB"), UserBandObject("tbB"), FALSE, 0, iconFlag, newIds,
                                  nullptr));
    // Without the flag the picture must stay null, with it there must be one; !iconFlag states
    // both.
    EXPECT_EQ(UserBand("tbA")->Tools()->Items()[0]->Picture(0).isNull(), !iconFlag) << "updated in place";
    EXPECT_EQ(UserBand("tbB")->Tools()->Items()[0]->Picture(0).isNull(), !iconFlag) << "added";
  }
}

TEST_F(LayoutCopyTest, AnExistingBandStillGetsItsOpeningToolAndItsMissingPopupsWhichLoseTheirLevel) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  user.Band("miFile", 2).Tool(2, "miOpen");
  user.Band("miUser", 2).Tool(3, "miOld");
  LoadUser(user);
  LayoutText work;
  work.Band("Menu Bar", 1).Tool(4, "miUser", "miUser");
  work.Band("miUser", 2).Tool(5, "miMore", "miMore");
  // Property 178 holds the band's tag, which Tag reads below.
  work.Band("miMore", 2).BandProp(178, "str", "VFLAG:1;").Tool(6, "miDeep");
  const auto bar = Work(work);
  ASSERT_TRUE(bar);

  // Two steps down are needed: the existing miUser gets its opening tool in the Menu Bar, and
  // miMore, the popup inside it, is copied with its tool. miOld shows that the user's version of
  // miUser was kept.
  EXPECT_TRUE(Frame().CopyBandAndTools(TRUE, BandObject(bar.get(), "miUser"), FALSE, bar.get()));
  EXPECT_EQ(ToolNames(UserBand("Menu Bar")), (QStringList{"miFile", "miUser"}));
  EXPECT_EQ(ToolNames(UserBand("miUser")), (QStringList{"miOld", "miMore"}))
      << "the existing band is not copied again; it only gains the tool that opens its new popup";
  EXPECT_EQ(ToolNames(UserBand("miMore")), QStringList{"miDeep"});
  // The tag is read from the work bar, so the copy changes the source band as well.
  EXPECT_EQ(Tag(FindIn(Of(bar.get()), "miMore")), QString()) << "a copied sub-band loses its level";
}

TEST_F(LayoutCopyTest, PopupsThatOpenEachOtherAreCopiedOnce) {
  LayoutText user;
  user.Band("Menu Bar", 1);
  LoadUser(user);
  LayoutText work;
  work.Band("Menu Bar", 1).Tool(1, "miA", "miA");
  // miA opens miB and miB opens miA. The copy has to remember which popups it has handled, or
  // following the opening tools would never end.
  work.Band("miA", 2).Tool(2, "miB", "miB");
  work.Band("miB", 2).Tool(3, "miA", "miA");
  const auto bar = Work(work);
  ASSERT_TRUE(bar);

  EXPECT_TRUE(Frame().CopyBandAndTools(TRUE, BandObject(bar.get(), "miA"), FALSE, bar.get()));
  EXPECT_EQ(BandNames(User()), (QStringList{"Menu Bar", "miA", "miB"}));
}

TEST_F(LayoutCopyTest, TheBandOfAnOpeningToolTheUserLacksIsCreatedInTheUsersBarWithThatToolAlone) {
  LayoutText user;
  user.Band("tbMain", 0).Tool(1, "tbOpen");
  LoadUser(user);
  LayoutText work;
  // The tool that opens miPop sits in a band the user does not have. That band is created to hold
  // it, but its neighbour tbOther is not asked for and stays behind.
  work.Band("tbHolder", 0).Tool(7, "tbOther").Tool(8, "miPop", "miPop");
  work.Band("miPop", 2).Tool(9, "miItem");
  const auto bar = Work(work);
  ASSERT_TRUE(bar);

  EXPECT_TRUE(Frame().CopyBandAndTools(TRUE, BandObject(bar.get(), "miPop"), FALSE, bar.get()));
  EXPECT_EQ(ToolNames(UserBand("tbHolder")), QStringList{"miPop"});
  EXPECT_EQ(ToolNames(UserBand("miPop")), QStringList{"miItem"});
  // The new tbHolder must land in the user's bar; the work bar neither gains nor loses a band.
  EXPECT_EQ(BandNames(Of(bar.get())), (QStringList{"tbHolder", "miPop"})) << "the work bar is left as it was";
}

TEST_F(LayoutCopyTest, ToolUpdatesTakeEveryPropertyButTheFourThatAreReset) {
  LayoutText user;
  user.Band("tbT", 0)
      .Tool(1, "target")
      .ToolProp(8, "i4", "3")
      .Tool(2, "combo", QString(), "keep me", 2)
      .ToolProp(103, "i2", "1");
  user.Band("tbS", 0)
      .Tool(1, "source", QString(), "CMD:x;")
      .ToolProp(-518, "str", "Caption S")
      .ToolProp(22, "str", "Tip S")
      .ToolProp(49, "str", "Cat S")
      .ToolProp(8, "i4", "5")
      .ToolProp(335, "i2", "4")
      .ToolProp(15, "i4", "9")
      .Tool(2, "comboSource", QString(), "other text", 2)
      .ToolProp(103, "i2", "7");
  LoadUser(user);
  CBarBand* targets = UserBand("tbT");
  CBarBand* sources = UserBand("tbS");
  CBarTool* target = targets->Tools()->Items()[0];
  CBarTool* combo = targets->Tools()->Items()[1];
  ASSERT_TRUE(Frame().UpdateTool(sources->Tools()->Items()[0], target));
  EXPECT_EQ(target->Name(), CString(u"source"));
  EXPECT_EQ(target->Caption(), CString(u"Caption S"));
  EXPECT_EQ(target->ToolTip(), CString(u"Tip S"));
  EXPECT_EQ(target->Get(49).ToString(), CString(u"Cat S"));
  // Property 100 is the tool's text, which an ordinary tool takes over from the source.
  EXPECT_EQ(target->Get(100).ToString(), CString(u"CMD:x;"));
  for (const DISPID reset : {8, 335, 334, 15}) EXPECT_EQ(target->Get(reset).ToLong(), -1) << reset;

  ASSERT_TRUE(Frame().UpdateTool(sources->Tools()->Items()[1], combo));
  EXPECT_EQ(combo->Get(100).ToString(), CString(u"keep me")) << "a combo box keeps its text";
  EXPECT_EQ(combo->Get(103).ToLong(), 7);
  EXPECT_FALSE(Frame().UpdateTool(nullptr, combo));
}

TEST_F(LayoutCopyTest, BandUpdatesCopyByTypeTurnMinusOneIntoZeroAndSkipOutOfRangeValues) {
  LayoutText user;
  // The target starts with values of its own, so a property that was skipped can be told from one
  // that was copied.
  user.Band("target", 0).BandProp(18, "i4", "4").BandProp(15, "i4", "6");
  user.Band("source", 0, 3, "Source")
      .BandProp(18, "i4", "-1")
      .BandProp(15, "i4", "-5")
      .BandProp(280, "i4", "11")
      .BandProp(178, "str", "TSP:1.000000;");
  user.Band("popup", 2).BandProp(280, "i4", "0");
  LoadUser(user);
  // The pointer is kept because the update also copies the name; afterwards two bands are called
  // "source" and a lookup by name could give the wrong one.
  CBarBand* target = UserBand("target");
  ASSERT_TRUE(Frame().UpdateBand(UserBand("source"), target));
  EXPECT_EQ(target->Name(), CString(u"source"));
  EXPECT_EQ(target->Caption(), CString(u"Source"));
  // -1 is turned into 0 and replaces the old 4.
  EXPECT_EQ(target->Get(18).ToLong(), 0);
  // -5 is out of range, so the old 6 survives.
  EXPECT_EQ(target->Get(15).ToLong(), 6);
  EXPECT_EQ(target->Get(280).ToLong(), 11);
  EXPECT_EQ(Tag(target), QString("TSP:1.000000;"));

  // A popup has no property 280 to give.
  ASSERT_TRUE(Frame().UpdateBand(UserBand("popup"), target));
  // The popup's own value is 0, so a plain copy would have lost the 11.
  EXPECT_EQ(target->Get(280).ToLong(), 11);
}

TEST_F(LayoutCopyTest, KeepOnlyLeavesTheBandItsPopupsAndAllItsTools) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  user.Band("miFile", 2).Tool(2, "tOpen").Tool(3, "miRecent", "miRecent");
  user.Band("miRecent", 2).Tool(4, "tRecent1");
  // tOpen is in miFile and here as well. Removing miFile must not take this second instance along.
  user.Band("tbPub", 0).Tool(2, "tOpen").Tool(5, "tbPubMenu", "miPubMenu");
  user.Band("miPubMenu", 2).Tool(6, "tPub");
  LoadUser(user);

  std::vector<CString> names;
  // TRUE turns the call round: everything but the named band and the popups it opens is removed.
  // The names come back with the popup before the band.
  EXPECT_TRUE(Frame().RemoveBandAndTools(u"tbPub", TRUE, names, nullptr));
  EXPECT_EQ(names, (std::vector<CString>{u"miPubMenu", u"tbPub"}));
  EXPECT_EQ(BandNames(User()), (QStringList{"tbPub", "miPubMenu"}));
  EXPECT_EQ(ToolNames(UserBand("tbPub")), (QStringList{"tOpen", "tbPubMenu"})) << "a tool also in a menu stays";

  EXPECT_FALSE(Frame().RemoveBandAndTools(u"tbPub", TRUE, names, nullptr)) << "nothing else left to remove";
}

TEST_F(LayoutCopyTest, RemovingABandTakesItsPopupsAndTheirOpeningToolsAndRemoveToolStopsAtTheFirstBand) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(7, "miView", "miView");
  user.Band("miFile", 2).Tool(3, "miRecent", "miRecent");
  user.Band("miRecent", 2).Tool(4, "tRecent1");
  // Three instances of one tool, two of them in the same band, let the test below tell "one
  // instance", "one band" and "everywhere" apart.
  user.Band("miView", 2).Tool(8, "t").Tool(8, "t");
  user.Band("tbOther", 0).Tool(8, "t");
  LoadUser(user);

  std::vector<CString> names;
  // miRecent goes too, as it is opened from within miFile, and the Menu Bar loses the tool that
  // opened miFile.
  EXPECT_TRUE(Frame().RemoveBandAndTools(u"miFile", FALSE, names, nullptr));
  EXPECT_EQ(BandNames(User()), (QStringList{"Menu Bar", "miView", "tbOther"}));
  EXPECT_EQ(ToolNames(UserBand("Menu Bar")), QStringList{"miView"});

  // A child band leaves its parent; the top-level band at the same place stays.
  LayoutText nested;
  // tbGo is child number 1 of tbParent, and tbParent is itself number 1 of the top level. Using
  // the child's place on the top level would remove the parent.
  nested.Band("tbFirst", 0).Band("tbParent", 0).Child("tbKeep", 0).Child("tbGo", 0);
  const auto bar = Work(nested);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(Frame().RemoveBandAndTools(u"tbGo", FALSE, names, bar.get()));
  EXPECT_EQ(BandNames(Of(bar.get())), (QStringList{"tbFirst", "tbParent", "tbKeep"}));

  CBarTool* t = UserBand("tbOther")->Tools()->Items()[0];
  // The tool passed in comes from tbOther, but with an empty band name the search starts at the
  // first band that has such a tool. miView goes from two to one, and tbOther keeps its own.
  EXPECT_TRUE(Frame().RemoveTool(CString(), t, nullptr));
  EXPECT_EQ(ToolNames(UserBand("miView")), QStringList{"t"});
  EXPECT_EQ(ToolNames(UserBand("tbOther")), QStringList{"t"});
  // Naming the band limits the removal to it, so this time the instance in tbOther goes.
  EXPECT_TRUE(Frame().RemoveTool(u"tbOther", t, nullptr));
  EXPECT_EQ(ToolNames(UserBand("tbOther")), QStringList{});
}

}  // namespace
