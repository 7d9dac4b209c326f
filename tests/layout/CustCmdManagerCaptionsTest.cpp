// Captions and localizations of the user's own tools and toolbars: which of the four sources a bar item
// shows, synchronising the languages of a localization section, shadowing, and what the toolbars' pass
// leaves alone.

#include "layout/CustCmdManager.h"

#include "../layout/LayoutFixture.h"
#include "controls/ActBarTool.h"

#include <gmock/gmock.h>

namespace {

using namespace layouttest;

// The two files have separate roles: the user's file holds the CUSTCMD__ and CUSTTOOLBAR__
// definitions, the application's file the LOCALIZE__ texts. APL1 and USER1 in the paths must match
// the login in SetUp.
constexpr const char16_t* kUserIni = u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini";
constexpr const char16_t* kAppIni = u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini";

// The tests write ini sections, let the command manager act on the bar or on those files, and
// compare captions, remaining keys and the list of shadowed files.
class CustCmdCaptionsTest : public LayoutFixture {
 protected:
  CustCmdCaptionsTest() : LayoutFixture("captions") {}
  void SetUp() override {
    // The base fixture goes first, then the login, because the manager can only find an
    // application file while an application is logged in.
    LayoutFixture::SetUp();
    m_host.install.app.LogIn(u"APL1", u"USER1");
    m_host.install.WriteAnsi(kUserIni, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n");
  }
  CCustCmdManager& Commands() { return Frame().GetCustCmdManager(); }
  void Ini(const CString& file, const CString& section, const CString& key, const CString& value) {
    ASSERT_TRUE(m_ini.WriteIniString(section, key, value, file, TRUE));
  }
  // Returns a marker for an absent key, so that a deleted key can be told from one that is there
  // but empty.
  CString Read(const CString& file, const CString& section, const CString& key) {
    return m_ini.IniKeyExists(file, section, key) ? m_ini.GetIniString(file, section, key) : CString(u"<missing>");
  }
};

TEST_F(CustCmdCaptionsTest, AUserToolShowsTheFirstOfTheFourSourcesThatHasACaption) {
  // Null and empty mean different things here: null leaves the key unwritten, while an empty text
  // writes a key without a value, as 45004 needs.
  struct Case {
    long id;
    const char* what;
    const char16_t* userCaption;  // null: no user section
    const char16_t* userToolTip;
    const char16_t* inUse;
    const char16_t* languageName;  // "EN_Name", null: none
    const char16_t* defaultName;   // "*.*_Name", null: none
    const char16_t* caption;
    const char16_t* toolTip;
  };
  // The order under test is: the user's caption if in use, then the current language, then the
  // "*.*" default, and last the user's caption even when not in use. For 45002 the user's "Mine"
  // is switched off and there is no EN_Name, so "All" wins; for 45003 nothing else exists and
  // "Mine" returns. The tooltip comes from the same source as the caption, so 45005 ends with an
  // empty one and not with "Old tip".
  const Case cases[] = {
      {45000, "user definition in use", u"Mine", u"My tip", u"1", u"English", u"All", u"Mine", u"My tip"},
      {45001, "not in use: the language", u"Mine", u"My tip", u"0", u"English", u"All", u"English", u"English tip"},
      {45002, "not in use, no language: the default", u"Mine", u"My tip", u"0", nullptr, u"All", u"All", u"All tip"},
      {45003, "nothing else: the user's caption", u"Mine", u"My tip", u"0", nullptr, nullptr, u"Mine", u"My tip"},
      {45004, "in use but empty: the localizations", u"", u"", u"1", nullptr, u"All", u"All", u"All tip"},
      {45005, "no tooltip of the user's", u"Mine", nullptr, u"1", nullptr, nullptr, u"Mine", u""},
      {45006, "nothing at all: the caption stays", nullptr, nullptr, nullptr, nullptr, nullptr, u"Old", u"Old tip"},
  };
  LayoutText layout;
  layout.Band("tbUser", 0);
  // These two ids lie just outside the range of user tools. They are added first and so take
  // places 0 and 1 of the band.
  for (long id : {44999L, 47000L}) layout.Tool(id, QString("tool%1").arg(id)).ToolProp(-518, "str", "Old");
  // "Old" and "Old tip" are no source's text, so a tool still showing them was not written.
  for (const Case& c : cases)
    layout.Tool(c.id, QString("tool%1").arg(c.id)).ToolProp(-518, "str", "Old").ToolProp(22, "str", "Old tip");
  LoadUser(layout);
  for (long id : {44999L, 47000L}) {
    const CString name = CString::Formatted(u"tool%ld", id);
    // Both outsiders get a complete definition that is in use. Only the check of the id keeps
    // "Never" off the bar.
    Ini(kUserIni, CCustCmdManager::GenerateCustCmdSectionName(u"CUSTCMD__", name, id, CString()), u"Caption", u"Never");
    Ini(kUserIni, CCustCmdManager::GenerateCustCmdSectionName(u"CUSTCMD__", name, id, CString()), u"InUse", u"1");
  }
  for (const Case& c : cases) {
    const CString name = CString::Formatted(u"tool%ld", c.id);
    const CString user = CCustCmdManager::GenerateCustCmdSectionName(u"CUSTCMD__", name, c.id, CString());
    const CString localize = CCustCmdManager::GenerateCustCmdSectionName(u"LOCALIZE__", name, c.id, CString());
    if (c.userCaption) Ini(kUserIni, user, u"Caption", c.userCaption);
    if (c.userToolTip) Ini(kUserIni, user, u"Tooltip", c.userToolTip);
    if (c.inUse) Ini(kUserIni, user, u"InUse", c.inUse);
    if (c.languageName) {
      // EN is the language the manager looks for in this test, so these keys act as the texts of
      // the current language.
      Ini(kAppIni, localize, u"EN_Name", c.languageName);
      Ini(kAppIni, localize, u"EN_Tooltip", CString(c.languageName) + u" tip");
    }
    if (c.defaultName) {
      Ini(kAppIni, localize, u"*.*_Name", c.defaultName);
      Ini(kAppIni, localize, u"*.*_Tooltip", CString(c.defaultName) + u" tip");
    }
  }

  Commands().CheckCustCmdLocalizations();
  const auto& tools = UserBand("tbUser")->Tools()->Items();
  EXPECT_EQ(tools[0]->Caption(), CString(u"Old")) << "44999 is no user tool";
  EXPECT_EQ(tools[1]->Caption(), CString(u"Old")) << "47000 is no user tool";
  // The cases start at place 2, behind the two outsiders, hence i + 2.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tools[i + 2]->Caption(), CString(c.caption));
    EXPECT_EQ(tools[i + 2]->ToolTip(), CString(c.toolTip));
    // Property 30 has to follow the tooltip wherever a text was written. Only 45006 is left out:
    // it has no source, and the layout gave its property 30 no value to compare with.
    if (c.userCaption || c.defaultName) {
      EXPECT_EQ(tools[i + 2]->Get(30).ToString(), CString(c.toolTip));
    }
  }
}

TEST_F(CustCmdCaptionsTest, SynchronisingDeletesBothKeysOfRemovedLanguagesOnlyAndShadowsTheFile) {
  // This is the form that GenerateCustCmdSectionName builds: prefix, id and name joined by double
  // underscores.
  const CString section = u"LOCALIZE__45000__tool";
  Ini(kAppIni, section, u"*.*_Name", u"All");
  Ini(kAppIni, section, u"EN_Name", u"English");
  Ini(kAppIni, section, u"EN_Tooltip", u"English tip");
  Ini(kAppIni, section, u"de_Name", u"Deutsch");
  // Cleared so that only the shadowing done by the synchronisation itself is counted.
  m_host.install.app.shadowedIniFiles.clear();

  // The first two lists give the languages of the names and of the tooltips, the next two their
  // texts, and the fifth the languages there were before. EN is in the fifth list but in none of
  // the new ones, so its name and tooltip keys both go. "de" must match "DE" regardless of case,
  // or the entry just written would be deleted as a removed language.
  EXPECT_TRUE(Commands().SyncCustCmdLocalizationValuesIniFile(
      u"tool", 45000, {u"*.*", u"DE"}, {u"*.*", u"DE"}, {u"Alle", u"Deutsch"}, {u"", u"Tipp"},
      {u"*.*", u"EN", u"de"}, {}, {}, {}));
  EXPECT_EQ(Read(kAppIni, section, u"EN_Name"), CString(u"<missing>"));
  EXPECT_EQ(Read(kAppIni, section, u"EN_Tooltip"), CString(u"<missing>"));
  EXPECT_EQ(Read(kAppIni, section, u"*.*_Name"), CString(u"Alle"));
  EXPECT_EQ(Read(kAppIni, section, u"DE_Tooltip"), CString(u"Tipp"));
  EXPECT_EQ(Read(kAppIni, section, u"de_Name"), CString(u"Deutsch")) << "\"de\" is still there as \"DE\"";
  // One entry, although several keys were written and deleted: the file is shadowed once per call.
  EXPECT_EQ(m_host.install.app.shadowedIniFiles, std::vector<CString>{kAppIni});

  m_host.install.app.LogOut();
  m_host.install.app.shadowedIniFiles.clear();
  EXPECT_FALSE(Commands().SyncCustToolbarLocalizationValuesIniFile(u"tbMine", CString(), {u"*.*"}, {u"All"}, {}, {}))
      << "without a logged-in application there is no application file";
}

TEST_F(CustCmdCaptionsTest, ToolbarsAndTheirChildBandsTakeTheirCaptionsOtherBandsKeepTheirs) {
  LayoutText layout;
  // Three kinds of band: a toolbar, its child and a popup (type 2). Each gets a text of its own
  // below, so an unchanged caption is due to the kind of band and not to a lack of data.
  layout.Band("tbMine", 0, 127, "Old").Child("tbChild", 0);
  layout.Band("miMine", 2, 127, "Old menu");
  LoadUser(layout);
  EXPECT_TRUE(Commands().SaveIniCustToolbarUserDefinedDefs(u"My toolbar", u"USER1", u"tbMine"));
  // Saving the definition does not switch it on by itself here; the InUse key read back below
  // comes from this separate call.
  EXPECT_TRUE(Commands().SetIniCustToolbarUserDefinedDefsInUse(1, u"USER1", u"tbMine"));
  EXPECT_TRUE(Commands().SyncCustToolbarLocalizationValuesIniFile(u"tbChild", CString(), {u"EN"}, {u"Child EN"}, {}, {}));
  EXPECT_TRUE(Commands().SyncCustToolbarLocalizationValuesIniFile(u"miMine", CString(), {u"*.*"}, {u"Menu"}, {}, {}));
  EXPECT_EQ(Read(kUserIni, u"CUSTTOOLBAR__tbMine", u"InUse"), CString(u"1"));

  Commands().CheckCustToolbarLocalizations(nullptr);
  EXPECT_EQ(UserBand("tbMine")->Caption(), CString(u"My toolbar"));
  EXPECT_EQ(UserBand("tbChild")->Caption(), CString(u"Child EN"));
  // The popup has a "*.*" text in the file, yet the toolbars' pass must not apply it.
  EXPECT_EQ(UserBand("miMine")->Caption(), CString(u"Old menu"));
}

}  // namespace

TEST_F(CustCmdCaptionsTest, AGoneToolLosesItsSectionsOnlyWhenItsBandIsTheUsersOwn) {
  LayoutText layout;
  layout.Band("tbMine", 0).Tool(45010, "mine").Tool(44999, "builtin");
  layout.Band("tbShared", 0).Tool(45011, "shared");
  LoadUser(layout);
  // Marks tbShared as published, which is the one difference between its tool and the removable
  // one in tbMine.
  ASSERT_TRUE(Frame().WriteVisibilityInfoToBand(UserBandObject("tbShared").m_lpDispatch, 1, FALSE));
  const std::pair<long, CString> tools[] = {{45010, u"mine"}, {44999, u"builtin"}, {45011, u"shared"}};
  // All three tools get both a user section and a localization, so whatever is missing later was
  // removed by the calls below.
  for (const auto& t : tools) {
    Ini(kUserIni, CCustCmdManager::GenerateCustCmdSectionName(u"CUSTCMD__", t.second, t.first, CString()), u"Caption",
        u"Mine");
    Ini(kAppIni, CCustCmdManager::GenerateCustCmdSectionName(u"LOCALIZE__", t.second, t.first, CString()),
        u"*.*_Name", u"All");
  }
  m_host.install.app.shadowedIniFiles.clear();
  // Looks the tool up in the bar anew on each call, because the removal decides by the tool and
  // the band it sits in.
  auto remove = [&](long id) {
    CActBarTool tool(Frame().FindBandToolById(id, -1, Frame().GetActBarPtr()));
    return Commands().HandleCustomCommandLocalizationRemovals(tool, nullptr);
  };

  // The two refusals come before the real removal, so the empty list after them proves that a
  // refused call shadows nothing.
  EXPECT_FALSE(remove(45011)) << "a band published to the project keeps its tools' captions";
  EXPECT_FALSE(remove(44999)) << "no user tool";
  EXPECT_THAT(m_host.install.app.shadowedIniFiles, testing::IsEmpty());
  EXPECT_TRUE(remove(45010));
  EXPECT_EQ(Read(kUserIni, u"CUSTCMD__45010__mine", u"Caption"), CString(u"<missing>"));
  EXPECT_EQ(Read(kAppIni, u"LOCALIZE__45010__mine", u"*.*_Name"), CString(u"<missing>"));
  // The order is part of the check: the user's file is shadowed before the application's.
  EXPECT_EQ(m_host.install.app.shadowedIniFiles, (std::vector<CString>{kUserIni, kAppIni}));
  EXPECT_FALSE(remove(45010)) << "nothing left to remove";
  EXPECT_EQ(Read(kUserIni, u"CUSTCMD__45011__shared", u"Caption"), CString(u"Mine"));
  EXPECT_EQ(Read(kAppIni, u"LOCALIZE__44999__builtin", u"*.*_Name"), CString(u"All"));

  m_host.install.app.shadowedIniFiles.clear();
  // Deleting the definition directly does not ask about the band, so the section that the removal
  // above had kept now goes. The second call finds nothing and returns FALSE.
  EXPECT_TRUE(Commands().DeleteIniCustCmdUserDefinedDefs(u"shared", 45011, CString()));
  EXPECT_FALSE(Commands().DeleteIniCustCmdUserDefinedDefs(u"shared", 45011, CString()));
  EXPECT_EQ(m_host.install.app.shadowedIniFiles, std::vector<CString>{kUserIni}) << "a missing section is not shadowed";
}

TEST_F(CustCmdCaptionsTest, ToolEntriesAreReplacedOrRemovedAndTheOthersKept) {
  LayoutText layout;
  // The tool text is a row of "KEY:value;" entries. CMD stands between two others, so a careless
  // removal would damage a neighbour.
  layout.Band("tbMine", 0).Tool(45020, "first", QString(), "TFS:2;CMD:*PROG3_old;VFLAG:0;").Tool(45021, "second");
  LoadUser(layout);
  CActBarTool first(Frame().FindBandToolById(45020, -1, Frame().GetActBarPtr()));
  CActBarTool second(Frame().FindBandToolById(45021, -1, Frame().GetActBarPtr()));
  CCustCmdManager& commands = Commands();

  // An empty command takes out the whole CMD entry, key and semicolon included.
  EXPECT_TRUE(commands.SetCustToolText(CString(), first));
  EXPECT_EQ(first.GetText(), CString(u"TFS:2;VFLAG:0;"));
  // With the old entry gone the new one goes to the end, behind VFLAG, and SGTS follows it.
  EXPECT_TRUE(commands.SetCustToolText(u"*PROG4_T@11", first));
  EXPECT_TRUE(commands.SetSGTSToolText(u"3", first));
  EXPECT_EQ(first.GetText(), CString(u"TFS:2;VFLAG:0;CMD:*PROG4_T@11;SGTS:3;"));
  CString size;
  EXPECT_TRUE(commands.GetSGTSToolText(size, first));
  EXPECT_EQ(size, CString(u"3"));
  EXPECT_TRUE(commands.SetSGTSToolText(CString(), first));
  EXPECT_EQ(first.GetText(), CString(u"TFS:2;VFLAG:0;CMD:*PROG4_T@11;"));

  // Without a tool the tool being customized is meant; with none chosen nothing is written.
  Frame().m_settingCustInfo.iCustToolId = -1001;
  CString command;
  EXPECT_FALSE(commands.GetCustToolText(command));
  EXPECT_FALSE(commands.SetCustToolText(u"*PROG3_x", nullptr));
  EXPECT_FALSE(commands.GetSGTSToolText(size, nullptr));
  // The number is a place counted from 0, not a tool id: 1 means "second", which has the id 45021.
  Frame().m_settingCustInfo.iCustToolId = 1;  // the second tool of the bar
  // The value is written unescaped, so its own semicolon later looks like the end of the entry,
  // and "b@21" is lost on reading.
  EXPECT_TRUE(commands.SetCustToolText(u"*PROG2_p@1a;b@21", nullptr));
  EXPECT_TRUE(commands.GetCustToolText(command));
  EXPECT_EQ(command, CString(u"*PROG2_p@1a")) << "a field holding \";\" is cut when read back";
  // The command is emptied inside the call, so 2 is the index for an empty command.
  EXPECT_EQ(commands.GetIndexBasedOnCMD(command = CString()), 2);
}
