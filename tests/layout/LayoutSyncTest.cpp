// Synchronising the user's bar with the project and application layout files (added, replaced, left
// alone, reverted, with the report lists), the user's own bands carried over from the ".sync" copies, and the
// frame's synchronisation with its report, its save and the captions of user items.

#include "LayoutFixture.h"

#include <QFile>

namespace {

using namespace layouttest;

// The report and the loaded flag are kept across several runs within a test. That works because a
// synchronisation fills both anew: lists from an earlier run are emptied and the flag can fall
// back to FALSE.
class LayoutSyncTest : public LayoutFixture {
 protected:
  LayoutSyncTest() : LayoutFixture("sync") {}

  CLayoutHandling::SyncReport m_report;
  BOOL m_loaded = FALSE;
};

// Builds the expected list for a report. The comparison is by element, so the order of the names
// counts as well.
std::vector<CString> Names(std::initializer_list<const char16_t*> names) {
  std::vector<CString> out;
  for (const char16_t* n : names) out.emplace_back(n);
  return out;
}

TEST_F(LayoutSyncTest, PublishedBandsAreAddedReplacedOrLeftAndBandsNoLongerPublishedAreReverted) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(2, "miGone", "miGone");
  user.Band("miFile", 2).Tool(3, "tOpen");
  // The application file below has no miGone, so its level 2 no longer has anything behind it and
  // the menu must be reverted.
  user.Band("miGone", 2).BandProp(178, "str", "TSP:50.000000;VFLAG:2;").Tool(4, "tGone");
  // The tools stand in another order than in the project file, and tS3 is missing. With equal
  // stamps neither difference may be repaired, or users would lose their own arrangement at each
  // login.
  user.Band("tbSame", 0).BandProp(178, "str", Stamp(100) + "VFLAG:1;").Tool(11, "tS2").Tool(10, "tS1");
  user.Band("tbReplace", 0).BandProp(178, "str", Stamp(100) + "VFLAG:1;").Tool(12, "tR_old");
  user.Band("tbOld", 0).BandProp(178, "str", Stamp(100) + "VFLAG:1;").Tool(13, "tOld");
  user.Band("tbUserZero", 0).BandProp(178, "str", "VFLAG:0;").Tool(14, "tZero");
  LoadUser(user);

  LayoutText prj;
  // The project's Menu Bar is only a source of opening tools: miPrj is taken over with its tool,
  // while the user's own Menu Bar keeps its items.
  prj.Band("Menu Bar", 1).Tool(20, "miPrj", "miPrj");
  prj.Band("miPrj", 2).BandProp(178, "str", Stamp(250)).Tool(21, "tP");
  // No tool in this file opens miOrphan, so it must not arrive, although its stamp is new to the
  // user.
  prj.Band("miOrphan", 2).BandProp(178, "str", Stamp(250)).Tool(22, "tOrphan");
  prj.Band("tbSame", 0).BandProp(178, "str", Stamp(100)).Tool(10, "tS1").Tool(11, "tS2").Tool(15, "tS3");
  prj.Band("tbReplace", 0).BandProp(178, "str", Stamp(200)).Tool(16, "tR_new");
  prj.Band("tbNew", 0, 127, "New toolbar").BandProp(178, "str", Stamp(300)).Tool(17, "tN").ToolProp(179, "str", "C:61500;T:63239;");
  prj.Band("tbBoth", 0).BandProp(178, "str", Stamp(400)).Tool(18, "tB1");
  Write(kPrjFile, prj);
  LayoutText apl;
  // tbBoth is in both files. The project file adds it with stamp 400, then the application file
  // finds 400 against its own 500 and replaces it, which is why the report has it as added in one
  // level and updated in the other.
  apl.Band("tbBoth", 0).BandProp(178, "str", Stamp(500)).Tool(19, "tB2");
  apl.Band("tbApp", 0).BandProp(178, "str", Stamp(600)).Tool(23, "tA");
  Write(kAplFile, apl);

  EXPECT_TRUE(Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), m_report, kPrjFile, kAplFile, m_loaded));
  EXPECT_TRUE(m_loaded);
  EXPECT_EQ(m_report.prjToolbarsAdded, Names({u"tbNew", u"tbBoth"}));
  EXPECT_EQ(m_report.prjToolbarsUpdated, Names({u"tbReplace"}));
  EXPECT_EQ(m_report.prjMenusAdded, Names({u"miPrj"}));
  EXPECT_EQ(m_report.aplToolbarsAdded, Names({u"tbApp"}));
  EXPECT_EQ(m_report.aplToolbarsUpdated, Names({u"tbBoth"}));
  // A band is reverted under the level in the user's tag: tbOld had VFLAG:1 and appears with the
  // project, miGone had VFLAG:2 and appears with the application.
  EXPECT_EQ(m_report.prjToolbarsReverted, Names({u"tbOld"}));
  EXPECT_EQ(m_report.aplMenusReverted, Names({u"miGone"}));
  EXPECT_TRUE(m_report.prjMenusUpdated.empty() && m_report.aplToolbarsReverted.empty() &&
              m_report.prjMenusReverted.empty() && m_report.aplMenusAdded.empty() && m_report.aplMenusUpdated.empty());

  EXPECT_EQ(ToolNames(UserBand("tbSame")), (QStringList{"tS2", "tS1"})) << "the same stamp: left as arranged";
  EXPECT_EQ(ToolNames(UserBand("tbReplace")), QStringList{"tR_new"});
  EXPECT_EQ(Tag(UserBand("tbReplace")), Stamp(200) + "VFLAG:1;");
  EXPECT_EQ(Tag(UserBand("tbNew")), Stamp(300) + "VFLAG:1;");
  EXPECT_EQ(UserBand("tbNew")->Get(75).ToLong(), 1);
  EXPECT_EQ(UserBand("tbNew")->Caption(), CString(u"New toolbar"));
  EXPECT_EQ(UserBand("tbNew")->Tools()->Items()[0]->Caption(), CString(u"New Item")) << "tools take their texts";
  EXPECT_EQ(ToolNames(UserBand("tbBoth")), QStringList{"tB2"}) << "the application file comes last";
  EXPECT_EQ(Tag(UserBand("tbBoth")), Stamp(500) + "VFLAG:2;");
  EXPECT_EQ(Tag(UserBand("tbOld")), QString()) << "no longer published, but still the user's";
  EXPECT_EQ(ToolNames(UserBand("tbOld")), QStringList{"tOld"});
  // A level of 0 is cleared from the tag as well, without the band being listed as reverted.
  EXPECT_EQ(Tag(UserBand("tbUserZero")), QString());
  EXPECT_EQ(UserBand("miOrphan"), nullptr) << "a popup no menu opens travels only with its parent";
  EXPECT_TRUE(ToolNames(UserBand("Menu Bar")).contains("miPrj"));

  // A second run finds every stamp equal but that of the band both files publish, which each file replaces
  // again in its turn; the band stays application specific and is never reverted.
  Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), m_report, kPrjFile, kAplFile, m_loaded);
  EXPECT_TRUE(m_report.prjToolbarsAdded.empty() && m_report.prjMenusAdded.empty() &&
              m_report.aplToolbarsAdded.empty() && m_report.prjToolbarsReverted.empty() &&
              m_report.aplMenusReverted.empty());
  // The user holds stamp 500 from the first run. The project's 400 differs and replaces it, then
  // the application's 500 differs from 400 and replaces it back. An older stamp thus wins over a
  // newer one: stamps are not ranked by age.
  EXPECT_EQ(m_report.prjToolbarsUpdated, Names({u"tbBoth"}));
  EXPECT_EQ(m_report.aplToolbarsUpdated, Names({u"tbBoth"}));
  EXPECT_EQ(Tag(UserBand("tbBoth")), Stamp(500) + "VFLAG:2;");
}

TEST_F(LayoutSyncTest, AFileThatCannotBeReadOrIsMissingSkipsItsLevel) {
  LayoutText user;
  user.Band("tbMain", 0).Tool(1, "tOpen");
  LoadUser(user);
  // The header is readable but the band record breaks off, so the file exists and still cannot be
  // loaded.
  m_host.install.Write(kPrjFile, "CORVANE-BAR-LAYOUT\t1\tlayout\nband\t0\n");  // torn
  LayoutText apl;
  apl.Band("tbApp", 0).BandProp(178, "str", Stamp(600)).Tool(23, "tA");
  Write(kAplFile, apl);
  EXPECT_TRUE(Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), m_report, kPrjFile, kAplFile, m_loaded));
  // One readable file is enough for the flag to be TRUE.
  EXPECT_TRUE(m_loaded);
  EXPECT_EQ(m_report.aplToolbarsAdded, Names({u"tbApp"}));

  // Without any file the band published before is the user's again.
  EXPECT_TRUE(Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), m_report, u"C:\\kn\\none.tb2", CString(), m_loaded));
  EXPECT_FALSE(m_loaded);
  EXPECT_EQ(m_report.aplToolbarsReverted, Names({u"tbApp"}));
  // Reverting removes the level, not the band: its tools stay with the user.
  EXPECT_EQ(ToolNames(UserBand("tbApp")), QStringList{"tA"});
}

TEST_F(LayoutSyncTest, TheUsersOwnUnpublishedBandsComeOverFromTheSyncCopiesOnce) {
  LayoutText user;
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  user.Band("miFile", 2).Tool(2, "tOpen");
  user.Band("tbHave", 0).BandProp(178, "str", "CPX:Custom;").Tool(3, "tHave");
  LoadUser(user);

  LayoutText copy;
  // The copy's Menu Bar has the tool that opens the custom menu. It has to come over with the
  // menu, or the user could not reach it.
  copy.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(45001, "mCustomItem_45001_1.0", "mCustomItem_45001_1.0");
  copy.Band("miFile", 2).Tool(2, "tOpen");
  copy.Band("mCustomItem_45001_1.0", 2).BandProp(178, "str", "CPX:Custom;").Tool(4, "tInMine");
  // A band comes over when its tag has "CPX:Custom;" and no published level. VFLAG:0 and a missing
  // level both qualify; VFLAG:1 on tbPubMine does not, since such a band comes from the project
  // file.
  copy.Band("tbMine", 0).BandProp(178, "str", "CPX:Custom;VFLAG:0;").Tool(5, "tMine");
  copy.Band("tbPubMine", 0).BandProp(178, "str", "CPX:Custom;VFLAG:1;").Tool(6, "tPub");
  // Without the custom mark tbPlain stays behind, and tbHave is skipped because the user already
  // has a band of that name.
  copy.Band("tbPlain", 0).Tool(7, "tPlain");
  copy.Band("tbHave", 0).BandProp(178, "str", "CPX:Custom;").Tool(3, "tHave");
  Write(CString(kUserLayout) + u".sync", copy);
  const auto changes = Work(copy);
  ASSERT_TRUE(changes);
  // The copies come as a pair, the layout and its changes, and the synchronisation below has to
  // use up both.
  changes->SaveChanges(CString(kUserChanges) + u".sync", 1);

  std::vector<CString> toolbars, menus;
  EXPECT_TRUE(Frame().SyncCustomCreatedUserBandsToUserSpec(&Frame(), toolbars, menus, TRUE));
  EXPECT_EQ(toolbars, Names({u"tbMine"}));
  EXPECT_EQ(menus, Names({u"mCustomItem_45001_1.0"}));
  // New bands are appended in the order of the copy, behind those the user already has.
  EXPECT_EQ(BandNames(User()),
            (QStringList{"Menu Bar", "miFile", "tbHave", "mCustomItem_45001_1.0", "tbMine"}));
  EXPECT_TRUE(ToolNames(UserBand("Menu Bar")).contains("mCustomItem_45001_1.0"));
  EXPECT_EQ(ToolNames(UserBand("tbMine")), QStringList{"tMine"});
  // The copies are deleted after use. Otherwise a band the user deletes later would come back at
  // the next login.
  EXPECT_FALSE(Exists(CString(kUserLayout) + u".sync"));
  EXPECT_FALSE(Exists(CString(kUserChanges) + u".sync"));

  EXPECT_FALSE(Frame().SyncCustomCreatedUserBandsToUserSpec(&Frame(), toolbars, menus, TRUE)) << "copies gone";
}

// SyncToUserLayout takes no file names, so these tests log a user in and write to the very paths
// the frame works out for itself.
class UserLayoutSyncTest : public LayoutSyncTest {
 protected:
  void SetUp() override {
    LayoutSyncTest::SetUp();
    m_host.install.app.LogIn(u"APL1", u"USER1");
  }
  // Asked for on each use instead of being stored, so the path is formed after the login in SetUp.
  CString PrjFile() { return Frame().GetFilePathGen().GetPrjSpecLayoutFile(FALSE); }
  CString AplFile() { return Frame().GetFilePathGen().GetAppSpecLayoutFile(FALSE); }
};

TEST_F(UserLayoutSyncTest, TheReportListsWhatChangedByCaptionAndTheLayoutIsSaved) {
  LayoutText user;
  // The caption is set on the tool that opens the menu, and the report shows it as "&Gone", not
  // the band name miGone.
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(2, "miGone", "miGone").ToolProp(-518, "str", "&Gone");
  user.Band("miFile", 2).Tool(3, "tOpen");
  user.Band("miGone", 2).BandProp(178, "str", Stamp(5) + "VFLAG:2;").Tool(4, "tGone");
  LoadUser(user);
  LayoutText prj;
  prj.Band("tbOne", 0, 127, "First").BandProp(178, "str", Stamp(1)).Tool(5, "t1");
  prj.Band("tbTwo", 0, 127, "Second").BandProp(178, "str", Stamp(2)).Tool(6, "t2");
  Write(PrjFile(), prj);
  // No saved layout may exist yet, or finding one after the synchronisation would prove nothing.
  ASSERT_FALSE(Exists(kUserLayout));

  CString report;
  EXPECT_TRUE(Frame().SyncToUserLayout(report));
  // Each kind of change has its own heading, with the captions below it in the order of the file.
  // Kinds without an entry leave no heading.
  EXPECT_EQ(report, CString(u"Following system specific toolbar(s) have been added:\n\tFirst\n\tSecond\n\n"
                            u"Following menu(s) are no longer application specific:\n\t&Gone\n"));
  EXPECT_TRUE(Exists(kUserLayout)) << "a changed layout is saved";

  // The text is a marker: any save would overwrite it, so finding it unchanged shows that the
  // second run did not write.
  m_host.install.Write(kUserLayout, "left alone");
  // The same string is passed again with the first report still in it, and has to come back empty.
  EXPECT_FALSE(Frame().SyncToUserLayout(report));
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_EQ(m_host.install.Read(kUserLayout), QByteArray("left alone")) << "nothing changed, nothing saved";
}

TEST_F(UserLayoutSyncTest, ALevelWhoseFileCannotBeReadKeepsTheUsersBandsOfThatLevelAndNothingIsSaved) {
  LayoutText user;
  // Both bands are published ones. The project band's tools are in the user's own order, which
  // must survive the unreadable file.
  user.Band("tbPrj", 0).BandProp(178, "str", Stamp(100) + "VFLAG:1;").Tool(2, "tMoved").Tool(1, "tFirst");
  user.Band("tbApl", 0).BandProp(178, "str", Stamp(200) + "VFLAG:2;").Tool(3, "tA");
  LoadUser(user);
  LayoutText apl;
  // The application file is readable and has the same stamp, so this level has nothing to change
  // and any reported change would come from the project level.
  apl.Band("tbApl", 0).BandProp(178, "str", Stamp(200)).Tool(3, "tA");
  Write(AplFile(), apl);
  struct Case {
    const char* what;
    QByteArray prjFile;
  };
  for (const Case& c : {Case{"torn", "CORVANE-BAR-LAYOUT\t1\tlayout\nband\t0\n"}, Case{"not a layout", "garbage"}}) {
    SCOPED_TRACE(c.what);
    m_host.install.Write(PrjFile(), c.prjFile);
    CString report;
    // An unreadable file says nothing about which bands are published. Treating it like a missing
    // one would revert tbPrj and save the loss.
    EXPECT_FALSE(Frame().SyncToUserLayout(report));
    EXPECT_TRUE(report.IsEmpty()) << report.ToUtf8();
    EXPECT_EQ(Tag(UserBand("tbPrj")), Stamp(100) + "VFLAG:1;");
    EXPECT_EQ(ToolNames(UserBand("tbPrj")), (QStringList{"tMoved", "tFirst"}));
    EXPECT_FALSE(Exists(kUserLayout)) << "nothing changed, nothing saved";
  }

  // The level whose file goes away is reverted as before.
  QFile::remove(m_host.install.Native(PrjFile()));
  CString report;
  EXPECT_TRUE(Frame().SyncToUserLayout(report));
  EXPECT_EQ(Tag(UserBand("tbPrj")), QString());
  EXPECT_EQ(Tag(UserBand("tbApl")), Stamp(200) + "VFLAG:2;");
}

TEST_F(UserLayoutSyncTest, ALayoutLocalizedToAnotherLanguageGetsTheUsersCaptionsAgainWithoutASave) {
  LayoutText user;
  // The info tool's entries mark the layout as localized with language code DE, which makes the
  // synchronisation fetch the user's captions again.
  bartest::WithInfoTool(user, "LZED:LOCALIZED;LCODE:DE;");
  user.Band("tbMine", 0, 127, "Old caption").Tool(45000, "mCustomItem_45000_1.0").ToolProp(-518, "str", "Old");
  LoadUser(user);
  // The sections are found by name: a tool's by its id and name together, here 45000 and
  // mCustomItem_45000_1.0, and a toolbar's by its band name.
  m_host.install.WriteAnsi(u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini",
                           "[CUSTCMD__45000__mCustomItem_45000_1.0]\r\nCaption=Mine\r\nInUse=1\r\n"
                           "[CUSTTOOLBAR__tbMine]\r\nCaption=My toolbar\r\nInUse=1\r\n");

  CString report;
  // Renewed captions do not count as a change, so the result is FALSE, the report is empty and no
  // file is written. Only the bar in memory gets the new texts.
  EXPECT_FALSE(Frame().SyncToUserLayout(report));
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_FALSE(Exists(kUserLayout));
  EXPECT_EQ(UserBand("tbMine")->Tools()->Items()[0]->Caption(), CString(u"Mine"));
  EXPECT_EQ(UserBand("tbMine")->Caption(), CString(u"My toolbar"));
}

}  // namespace
