// Publishing a band at project or application level and taking it back: the file's content and stamps,
// moves between levels, emptied files, shadowing and the customization flags; and publishing again exactly
// the published bands a customization changed.

#include "LayoutFixture.h"

#include <QDir>
#include <QFile>

namespace {

using namespace layouttest;

// The user's bar lives in memory and the project and application layouts live in files. A test
// therefore loads the user first, publishes through the frame, then compares the band in the bar
// with what View reads from disk. The class is also the base of the change detection tests further
// down.
class LayoutPublishTest : public LayoutFixture {
 protected:
  LayoutPublishTest() : LayoutFixture("publish") {}
  void SetUp() override {
    LayoutFixture::SetUp();
    m_host.install.app.LogIn(u"APL1", u"USER1");
  }
  // The user's layout: a toolbar with a popup, a button it shares with a menu, and bands of its own.
  void LoadUserLayout(const QString& pubTag = QString()) {
    // Property 178 carries a band's tag, the text that Tag reads back: a "TSP:" stamp and a
    // "VFLAG:" level, each closed by a semicolon. With the default argument tbPub starts without
    // either, as a band never published.
    LayoutText user;
    user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
    user.Band("miFile", 2).Tool(2, "tOpen");
    // Tool 3 opens miPubMenu, so publishing tbPub has to take that popup along. Tool 2 is also in
    // miFile, which must not drag the menu into the file.
    user.Band("tbPub", 0).BandProp(178, "str", pubTag).Tool(2, "tOpen").Tool(3, "tbPubMenu", "miPubMenu").Tool(4, "tPub1");
    user.Band("miPubMenu", 2).Tool(5, "tPubMenu1");
    user.Band("tbPrivate", 0).Tool(6, "tPrivate");
    LoadUser(user);
  }
  // Level 1 means the project file, 2 the application file and 0 back to the user. Both file names
  // are passed each time because a move between levels touches two files.
  BOOL Publish(const QString& band, int level) {
    return Frame().SetAsXXXSpecificLayout(&Frame(), UserBandObject(band), level, kPrjFile, kAplFile);
  }
  // The stamp entry of a tag ("TSP:...;"), empty when none.
  static QString StampOf(const QString& tag) {
    // The closing semicolon is part of the result, so it compares directly with Stamp(n):
    // "TSP:50.000000;VFLAG:2;" gives "TSP:50.000000;". The entry is expected to end in a
    // semicolon, which marks where to cut.
    const int at = tag.indexOf("TSP:");
    return at < 0 ? QString() : tag.mid(at, tag.indexOf(';', at) - at + 1);
  }
  std::vector<CString>& Shadowed() { return m_host.install.app.shadowedFiles; }
  // Hidden files are listed too, so a temporary file left beside the layout shows up even if its
  // name hides it.
  QStringList FilesIn(const CString& folder) {
    return QDir(m_host.install.Native(folder)).entryList(QDir::Files | QDir::Hidden);
  }
};

TEST_F(LayoutPublishTest, AFirstPublicationWritesTheBandAloneAndBothCopiesCarryTheSameStamp) {
  LoadUserLayout();
  EXPECT_TRUE(Publish("tbPub", 1));

  const auto file = View(kPrjFile);
  ASSERT_TRUE(file->Loaded());
  // No Menu Bar is written here, because miPubMenu is opened by a tool of tbPub itself and needs
  // no other way in.
  EXPECT_EQ(file->Bands(), (QStringList{"tbPub", "miPubMenu"}));
  EXPECT_EQ(ToolNames(file->Band("tbPub")), (QStringList{"tOpen", "tbPubMenu", "tPub1"}));
  const QString fileTag = Tag(file->Band("tbPub"));
  // The file's copy holds only the stamp. The level belongs to the user's copy, since the file a
  // band is read from already tells its level.
  EXPECT_TRUE(fileTag.startsWith("TSP:") && !fileTag.contains("VFLAG:")) << fileTag.toStdString();
  EXPECT_EQ(Tag(UserBand("tbPub")), fileTag + "VFLAG:1;");
  EXPECT_EQ(FilesIn(testenv::InstallFixture::kConfigFolder), QStringList{"default_SDIActiveBar_Prj.tb2"})
      << "no temporary file is left behind";
  EXPECT_EQ(Shadowed(), std::vector<CString>{kPrjFile});
  // The counter must be back at zero after a publication, or the saving mutex would still count as
  // held.
  EXPECT_EQ(Frame().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutPublishTest, PublishingAgainReplacesTheFilesCopyAndStampsBothAnew) {
  // The user's band already has level 1 and the stamp found in the file, so this is a repeat at
  // the same level, not a move.
  LoadUserLayout(Stamp(100) + "VFLAG:1;");
  LayoutText prj;
  prj.Band("tbOther", 0).BandProp(178, "str", Stamp(7)).Tool(9, "tOther");
  prj.Band("tbPub", 0).BandProp(178, "str", Stamp(100)).Tool(8, "tStale");
  Write(kPrjFile, prj);

  EXPECT_TRUE(Publish("tbPub", 1));
  const auto file = View(kPrjFile);
  // tbOther keeps its place, and miPubMenu, which the old file lacked, comes in with the band that
  // opens it.
  EXPECT_EQ(file->Bands(), (QStringList{"tbOther", "tbPub", "miPubMenu"}));
  EXPECT_EQ(ToolNames(file->Band("tbPub")), (QStringList{"tOpen", "tbPubMenu", "tPub1"}));
  EXPECT_EQ(Tag(file->Band("tbOther")), Stamp(7));
  const QString stamp = StampOf(Tag(UserBand("tbPub")));
  // A fresh stamp is what tells other users to take the band: synchronising leaves a band alone
  // when its stamp equals the file's.
  EXPECT_NE(stamp, Stamp(100));
  EXPECT_EQ(Tag(file->Band("tbPub")), stamp);
}

TEST_F(LayoutPublishTest, MovingALevelTakesTheBandOutOfTheFormerFileAndDeletesAFileLeftEmpty) {
  struct Case {
    const char* what;
    bool otherBandInPrj;
  };
  for (const Case& c : {Case{"emptied project file", false}, Case{"project file with another band", true}}) {
    SCOPED_TRACE(c.what);
    // The user is loaded anew in each round, because the previous one left tbPub at level 2 and it
    // has to start from level 1 again.
    LoadUserLayout(Stamp(100) + "VFLAG:1;");
    LayoutText prj;
    if (c.otherBandInPrj) prj.Band("tbOther", 0).Tool(9, "tOther");
    prj.Band("tbPub", 0).BandProp(178, "str", Stamp(100)).Tool(2, "tOpen");
    Write(kPrjFile, prj);
    // The list grows over the whole test, so the first round's entry would otherwise be counted in
    // the second.
    m_host.install.app.shadowedFiles.clear();

    EXPECT_TRUE(Publish("tbPub", 2));
    EXPECT_EQ(View(kAplFile)->Bands(), (QStringList{"tbPub", "miPubMenu"}));
    EXPECT_TRUE(Tag(UserBand("tbPub")).endsWith("VFLAG:2;"));
    if (c.otherBandInPrj) {
      EXPECT_EQ(View(kPrjFile)->Bands(), QStringList{"tbOther"});
      EXPECT_EQ(Shadowed(), (std::vector<CString>{kPrjFile, kAplFile}));
    } else {
      EXPECT_FALSE(Exists(kPrjFile));
      EXPECT_EQ(Shadowed(), std::vector<CString>{kAplFile}) << "a deleted file is not shadowed";
    }
    // The application file must go before the next round, or tbPub would already be published
    // there and the round would test a replacement.
    QFile::remove(m_host.install.Native(kAplFile));
  }
}

TEST_F(LayoutPublishTest, TakingABandBackToTheUserLeavesItsToolsAndRemovesItFromItsFileOnly) {
  LoadUserLayout(Stamp(100) + "VFLAG:1;");
  LayoutText prj;
  prj.Band("tbOther", 0).Tool(9, "tOther");
  prj.Band("tbPub", 0).BandProp(178, "str", Stamp(100)).Tool(2, "tOpen");
  Write(kPrjFile, prj);
  LayoutText apl;
  // The application file holds a copy with the same stamp on purpose: only the level in the user's
  // tag, here 1, decides which file loses the band.
  apl.Band("tbPub", 0).BandProp(178, "str", Stamp(100)).Tool(2, "tOpen");
  Write(kAplFile, apl);

  EXPECT_TRUE(Publish("tbPub", 0));
  EXPECT_EQ(View(kPrjFile)->Bands(), QStringList{"tbOther"});
  EXPECT_EQ(View(kAplFile)->Bands(), QStringList{"tbPub"}) << "the band had project level";
  EXPECT_TRUE(Tag(UserBand("tbPub")).endsWith("VFLAG:0;"));
  EXPECT_EQ(ToolNames(UserBand("tbPub")), (QStringList{"tOpen", "tbPubMenu", "tPub1"}));

  // A band never published only records the level.
  EXPECT_TRUE(Publish("tbPrivate", 0));
  // The tag is exactly the level, without a stamp, as nothing was written to a file.
  EXPECT_EQ(Tag(UserBand("tbPrivate")), QString("VFLAG:0;"));
}

TEST_F(LayoutPublishTest, AnUnknownLevelOrAMissingFileNameChangesNothingAndGivesTheMutexBack) {
  LoadUserLayout();
  // The three calls fail for different reasons: a level beyond 2, an empty name for the file that
  // level 1 needs, and no band at all. Each has to leave the mutex counter at zero.
  EXPECT_FALSE(Publish("tbPub", 3));
  EXPECT_FALSE(Frame().SetAsXXXSpecificLayout(&Frame(), UserBandObject("tbPub"), 1, CString(), kAplFile));
  EXPECT_FALSE(Frame().SetAsXXXSpecificLayout(&Frame(), nullptr, 1, kPrjFile, kAplFile));
  EXPECT_EQ(Tag(UserBand("tbPub")), QString());
  EXPECT_FALSE(Exists(kPrjFile));
  EXPECT_EQ(Frame().iCountSavingLayoutMutex, 0);
}

TEST_F(LayoutPublishTest, AFileThatCannotBeReplacedIsReportedAndStaysAsItWas) {
  LoadUserLayout();
  LayoutText prj;
  prj.Band("tbOther", 0).Tool(9, "tOther");
  Write(kPrjFile, prj);
  const QByteArray before = m_host.install.Read(kPrjFile);
  // With only the owner's read permission left, the publication must refuse to replace the file.
  // The permission is given back before the contents are compared.
  QFile::setPermissions(m_host.install.Native(kPrjFile), QFile::ReadOwner);
  EXPECT_FALSE(Publish("tbPub", 1));
  QFile::setPermissions(m_host.install.Native(kPrjFile), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(m_host.install.Read(kPrjFile), before);
  EXPECT_EQ(FilesIn(testenv::InstallFixture::kConfigFolder), QStringList{"default_SDIActiveBar_Prj.tb2"});
}

TEST_F(LayoutPublishTest, APublicationThatCannotReplaceTheFileLeavesTheUsersBandAndTheFormerFileAlone) {
  // The band starts at application level, so this publication is a move from level 2 to level 1
  // whose target cannot be written.
  LoadUserLayout(Stamp(100) + "VFLAG:2;");
  LayoutText prj;
  prj.Band("tbOther", 0).Tool(9, "tOther");
  Write(kPrjFile, prj);
  LayoutText apl;
  apl.Band("tbPub", 0).BandProp(178, "str", Stamp(100)).Tool(2, "tOpen");
  Write(kAplFile, apl);
  const QByteArray aplBefore = m_host.install.Read(kAplFile);
  QFile::setPermissions(m_host.install.Native(kPrjFile), QFile::ReadOwner);

  // The order of steps is what counts here: the target file has to be written before the user's
  // tag changes or the band leaves its former file. The other way round, a failure would lose the
  // published copy or leave a level that no file backs.
  EXPECT_FALSE(Publish("tbPub", 1));
  QFile::setPermissions(m_host.install.Native(kPrjFile), QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(Tag(UserBand("tbPub")), Stamp(100) + "VFLAG:2;") << "neither a new stamp nor the new level";
  EXPECT_EQ(m_host.install.Read(kAplFile), aplBefore) << "the band stays where it was published";
  EXPECT_TRUE(Shadowed().empty());
  EXPECT_EQ(Frame().iCountSavingLayoutMutex, 0);

  // Once the file can be replaced the same publication goes through.
  EXPECT_TRUE(Publish("tbPub", 1));
  EXPECT_TRUE(Tag(UserBand("tbPub")).endsWith("VFLAG:1;"));
  EXPECT_FALSE(Exists(kAplFile)) << "it held the band alone";
}

TEST_F(LayoutPublishTest, AFirstMenuPublicationKeepsItsMenuBarItemAndReachesASecondUser) {
  LayoutText user;
  // Tool 62059 is the only way into miNavigate. Published without it, the menu would reach other
  // users as a popup that nothing opens.
  user.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(62059, "miNavigate", "miNavigate");
  user.Band("miFile", 2).Tool(2, "tOpen");
  user.Band("miNavigate", 2)
      .Tool(32921, "miBack")
      .Tool(47026, "miSeparator", QString(), "HistoryNavBegin", 5)
      .Tool(54100, "bay1.v_HistoryNavItem")
      .Tool(47027, "miSeparator", QString(), "HistoryNavEnd", 5)
      .Tool(33100, "miToolbars", "miToolbars");
  // Tool 54000 is dropped from the published popup in the same way, so filtering also reaches
  // menus nested below the published one.
  user.Band("miToolbars", 2).Tool(33101, "miVLockToolbars").Tool(54000, "tbMain_MenuToolbarItem");
  user.Band("tbMain", 0).Tool(3, "tMain");
  LoadUser(user);
  EXPECT_TRUE(Publish("miNavigate", 1));

  const auto file = View(kPrjFile);
  ASSERT_TRUE(file->Loaded());
  // The published menu comes first, then the popup it opens, then a Menu Bar reduced to the one
  // tool that opens it.
  EXPECT_EQ(file->Bands(), (QStringList{"miNavigate", "miToolbars", "Menu Bar"}));
  EXPECT_EQ(ToolNames(file->Band("Menu Bar")), QStringList{"miNavigate"}) << "the opening tool alone";
  EXPECT_EQ(Places(file->Band("miNavigate")),
            (QStringList{"miBack:32921", "|47026", "|47027", "miToolbars:33100"}))
      << "the session's history item stays out";
  EXPECT_EQ(Places(file->Band("miToolbars")), QStringList{"miVLockToolbars:33101"});
  // Filtering works on the file's copy only, so all five items remain in the user's own menu.
  EXPECT_EQ(ToolNames(UserBand("miNavigate")).size(), 5) << "the user's menu keeps its items";

  // A second user, whose menu bar has no such menu, gets it at the next synchronisation.
  LayoutText second;
  second.Band("Menu Bar", 1).Tool(1, "miFile", "miFile");
  second.Band("miFile", 2).Tool(2, "tOpen");
  // Loading another layout stands for a second user: the bar now knows nothing of miNavigate,
  // while the project file stays on disk.
  LoadUser(second);
  CLayoutHandling::SyncReport report;
  BOOL loaded = FALSE;
  EXPECT_TRUE(Frame().SyncPrjAndAplLayoutsToUserSpec(&Frame(), report, kPrjFile, CString(), loaded));
  EXPECT_EQ(report.prjMenusAdded, std::vector<CString>{u"miNavigate"});
  EXPECT_EQ(ToolNames(UserBand("Menu Bar")), (QStringList{"miFile", "miNavigate"}));
  EXPECT_EQ(ToolNames(UserBand("miNavigate")), (QStringList{"miBack", "miSeparator", "miSeparator", "miToolbars"}));
  EXPECT_EQ(ToolNames(UserBand("miToolbars")), QStringList{"miVLockToolbars"});
}

TEST_F(LayoutPublishTest, TakingBackTheOnlyPublishedMenuDeletesTheFileItsMenuBarWasLeftIn) {
  LoadUserLayout();
  ASSERT_TRUE(Publish("miFile", 1));
  // Publishing a menu brings a Menu Bar with it, which the file holds only to open miFile.
  ASSERT_EQ(View(kPrjFile)->Bands(), (QStringList{"miFile", "Menu Bar"}));
  ASSERT_TRUE(Publish("tbPub", 1));
  EXPECT_TRUE(Publish("miFile", 0));
  // With miFile gone its opening tool goes too, and the Menu Bar left without tools is removed
  // instead of keeping the file alive.
  EXPECT_EQ(View(kPrjFile)->Bands(), (QStringList{"tbPub", "miPubMenu"})) << "a Menu Bar that opens nothing goes";
  EXPECT_TRUE(Publish("tbPub", 0));
  EXPECT_FALSE(Exists(kPrjFile));
}

TEST_F(LayoutPublishTest, WhileCustomizingTheFlagsAreSetAndNothingIsShadowed) {
  LoadUserLayout();
  SettingCustInfoRecord& info = Frame().m_settingCustInfo;
  // This has to be set before publishing, as it switches the call from shadowing the file to
  // recording what changed.
  info.bCustomizing = 1;
  EXPECT_TRUE(Publish("tbPub", 2));
  // Level 2 raises the application flag and the general one, but leaves the project flag at 0.
  EXPECT_EQ(info.bAppSpecChanged, 1);
  EXPECT_EQ(info.bSpecChanged, 1);
  EXPECT_EQ(info.bPrjSpecChanged, 0);
  EXPECT_TRUE(Shadowed().empty());
}

// --- Change detection ---

class ChangeDetectionTest : public LayoutPublishTest {
 protected:
  void SetUp() override {
    LayoutPublishTest::SetUp();
    LayoutText user;
    // The bands cover the cases: one published at each level, one with level 0 and one without any
    // level. Both published bands carry the stamp of their file's copy, so nothing differs at the
    // start.
    user.Band("tbPrj", 0).BandProp(178, "str", Stamp(100) + "VFLAG:1;").Tool(1, "a").Tool(2, "b");
    user.Band("tbApl", 0).BandProp(178, "str", Stamp(100) + "VFLAG:2;").Tool(3, "c");
    user.Band("tbMine", 0).BandProp(178, "str", "VFLAG:0;").Tool(4, "d");
    user.Band("tbPlain", 0).Tool(5, "e");
    LoadUser(user);
    LayoutText prj;
    prj.Band("tbPrj", 0).BandProp(178, "str", Stamp(100)).Tool(1, "a").Tool(2, "b");
    Write(kPrjFile, prj);
    LayoutText apl;
    apl.Band("tbApl", 0).BandProp(178, "str", Stamp(100)).Tool(3, "c");
    Write(kAplFile, apl);
    BOOL prjNeeds = FALSE, aplNeeds = FALSE;
    // Passing TRUE takes the snapshot that the later call with FALSE compares against. It reports
    // no change and publishes nothing.
    EXPECT_FALSE(Frame().CheckPrjAplBandsChanged(&Frame(), TRUE, prjNeeds, aplNeeds, kPrjFile, kAplFile));
    // Tool 5 is missing because tbPlain has no level. Tool 4 is there, so level 0 is enough for a
    // band to be recorded.
    EXPECT_EQ(Frame().m_settingCustInfo.tagSnapshot.toolIds, (std::vector<LONG>{1, 2, 3, 4}));
    m_aplBefore = m_host.install.Read(kAplFile);
  }
  // Closes the customization: compares with the snapshot from SetUp, publishes the changed bands
  // again and tells through the two flags which files were concerned.
  BOOL End(BOOL& prjNeeds, BOOL& aplNeeds) {
    return Frame().CheckPrjAplBandsChanged(&Frame(), FALSE, prjNeeds, aplNeeds, kPrjFile, kAplFile);
  }
  static void MoveFirstToolToTheEnd(CBarBand* band) {
    CBarTool* first = band->Tools()->Items()[0];
    // The extra reference keeps the tool alive while it is in no collection, and it is released
    // once the band holds the tool again. For tools a, b the result is b, a.
    first->AddRef();
    band->Tools()->RemoveAt(0);
    band->Tools()->Append(first);
    first->Release();
  }
  QByteArray m_aplBefore;
};

TEST_F(ChangeDetectionTest, ReorderedToolsPublishExactlyTheirBandAgain) {
  MoveFirstToolToTheEnd(UserBand("tbPrj"));
  MoveFirstToolToTheEnd(UserBand("tbMine"));
  BOOL prjNeeds = FALSE, aplNeeds = FALSE;
  EXPECT_TRUE(End(prjNeeds, aplNeeds));
  EXPECT_TRUE(prjNeeds);
  EXPECT_FALSE(aplNeeds);
  EXPECT_EQ(ToolNames(View(kPrjFile)->Band("tbPrj")), (QStringList{"b", "a"}));
  // The new stamp makes the reordered band differ from the copies other users hold, so their next
  // synchronisation takes it.
  EXPECT_NE(StampOf(Tag(UserBand("tbPrj"))), Stamp(100));
  EXPECT_EQ(m_host.install.Read(kAplFile), m_aplBefore) << "the application file is not touched";
}

TEST_F(ChangeDetectionTest, UntouchedBandsAreNotWrittenAndChangedCaptionsOrNewLevelsCount) {
  // Both flags start as TRUE, so the test also shows that the call clears them.
  BOOL prjNeeds = TRUE, aplNeeds = TRUE;
  EXPECT_FALSE(End(prjNeeds, aplNeeds));
  EXPECT_FALSE(prjNeeds || aplNeeds);

  UserBand("tbApl")->Tools()->Items()[0]->Set(-518, COleVariant(CString(u"Renamed")));
  // This band was not in the snapshot, so gaining level 1 is itself the change, and it is added to
  // the project file behind the untouched tbPrj.
  UserBand("tbPlain")->Set(178, COleVariant(CString(u"VFLAG:1;")));  // received its level meanwhile
  EXPECT_TRUE(End(prjNeeds, aplNeeds));
  EXPECT_TRUE(prjNeeds && aplNeeds);
  EXPECT_EQ(View(kPrjFile)->Bands(), (QStringList{"tbPrj", "tbPlain"}));
  EXPECT_EQ(View(kAplFile)->Band("tbApl")->Tools()->Items()[0]->Caption(), CString(u"Renamed"));
}

}  // namespace
