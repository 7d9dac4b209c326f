// The frame's Localize handlers on settings-file fixtures: what the dialog is given, that only what changed
// is written (in-use flag, user definition, languages), the refresh of the shown texts, the rights, and the
// rule that a picture toolbar tool names a plain file of the application's picture folder.

#include "frame/MainFrame.h"
#include "layout/LocalizeDlg.h"
#include "layout/SelectLangDlg.h"

#include "../layout/LayoutFixture.h"

#include <QTabBar>
#include <QTimer>

namespace {

using namespace layouttest;

// The tests run the frame's Localize handlers on a small user layout and check what reaches the
// settings files, the tool captions and the frame's view title. Answer must come before the
// handler: it sets the hook through which the frame runs its dialog, and the hook stays in place
// until the next Answer. The hook keeps the dialog's input in m_shown and counts the run in
// m_opened, then lets the test's action press the buttons inside the modal loop. The handler
// returns after the dialog has ended, so the files can be read straight away.
constexpr const char16_t* kUserIni = u"C:\\kn\\apl\\APL1\\par\\USER1\\Corvane.ini";
constexpr const char16_t* kAppIni = u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini";
// The section name carries the tool's number and name. Command 45000 has its languages here in the
// application's file, and its user definition under CUSTCMD__45000__mCustomItem_45000_1.0 in the
// user's file.
constexpr const char16_t* kCmdSection = u"LOCALIZE__45000__mCustomItem_45000_1.0";

class MainFrameLocalizeTest : public LayoutFixture {
 protected:
  MainFrameLocalizeTest() : LayoutFixture("localize") {}
  void SetUp() override {
    LayoutFixture::SetUp();
    m_host.install.app.LogIn(u"APL1", u"USER1");
    m_host.loginManager->levels = {{"GENERAL", 1}, {"SKY_MENU_CUSTOMIZE", 1}, {"SKY_TOOLBAR_CUSTOMIZE", 1}};
    // The user's file starts without a CUSTCMD or LISTVIEW section, so a value found there later
    // was written by the handler under test.
    m_host.install.WriteAnsi(kUserIni, "[INI_INDEX]\r\nCorvaneIniFileRunningIndex=114\r\n");
    // Two languages, the default *.* and EN, each with a name and a tooltip key. While the EN name
    // is there the tool shows it; the default steps in when it is gone.
    m_host.install.WriteAnsi(kAppIni,
                             "[LOCALIZE__45000__mCustomItem_45000_1.0]\r\n*.*_Name=Open all\r\n"
                             "*.*_Tooltip=Opens all\r\nEN_Name=Open\r\nEN_Tooltip=Opens\r\n");
    LayoutText layout;
    layout.Band("Menu Bar", 1).Tool(1, "miFile", "miFile").Tool(45001, "mCustomItem_45001_1.0", "mCustomItem_45001_1.0");
    layout.Band("miFile", 2).Tool(2, "tOpen");
    layout.Band("mCustomItem_45001_1.0", 2).BandProp(178, "str", "CPX:Custom;");
    // This caption agrees with neither name in the file, so it tells whether a handler refreshed
    // the tool.
    layout.Band("tbMine", 0).Tool(45000, "mCustomItem_45000_1.0").ToolProp(-518, "str", "stale");
    // Only the first is a plain file name; the second climbs out of the picture folder and the
    // third has two dots inside its name.
    layout.Band("tbPicFiles", 0).Tool(41000, "Main.v").Tool(41001, "..\\\\..\\\\Evil.v").Tool(41002, "a..b.v");
    layout.Band("miTNoteMarker", 2).Tool(54300, "note1", QString(), "NoteA.sd");
    LoadUser(layout);
  }
  // Answers the Localize dialog: `act` runs once it is open and must end it; its input is kept.
  void Answer(std::function<void(CLocalizeDlg&)> act) {
    m_opened = 0;
    Frame().m_runLocalizeDialog = [this, act](CLocalizeDlg& dialog) {
      ++m_opened;
      // Taken before the dialog runs, so it holds what the frame passed in and not what the action
      // edits.
      m_shown = dialog.Model().State();
      // DoModal does not return until the dialog ends, so the action is queued first and runs from
      // the modal loop.
      QTimer::singleShot(0, [&dialog, act] { act(dialog); });
      return dialog.DoModal();
    };
  }
  static void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Setting the text moves no focus, so the notice for leaving the field is sent by hand for the
  // dialog to take the text in.
  static void Type(CWnd& dialog, int id, const CString& text) {
    dialog.SetDlgItemText(id, text);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), 0);
  }
  static void SelectTab(CLocalizeDlg& dialog, int index) { dialog.m_tabs.TabBar()->setCurrentIndex(index); }
  // An absent key reads as a marker text, which keeps it apart from a key with an empty value.
  CString Read(const CString& file, const CString& section, const CString& key) {
    return m_ini.IniKeyExists(file, section, key) ? m_ini.GetIniString(file, section, key) : CString(u"<missing>");
  }
  // The position counts from 0, so position 1 of the menu bar is mCustomItem_45001_1.0, after
  // miFile.
  CBarTool* Tool(const QString& band, int at) { return UserBand(band)->Tools()->Items()[static_cast<size_t>(at)]; }

  int m_opened = 0;
  LocalizeInput m_shown;
  int m_answer = IDYES;
};

TEST_F(MainFrameLocalizeTest, RemovingALanguageOfACustomCommandDeletesBothItsKeysAndShowsTheDefault) {
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
  Answer([](CLocalizeDlg& d) {
    // The tabs follow the language order, *.* at 0 and EN at 1, so EN is what gets removed.
    SelectTab(d, 1);
    Click(d, CLocalizeDlg::kRemoveButton);
    Click(d, IDOK);
  });
  Frame().LocalizeCustCmd(Tool("tbMine", 0));
  platform::ui::SetMessageBoxAnswerer({});
  EXPECT_EQ(m_shown.nameLanguages, (std::vector<CString>{u"*.*", u"EN"}));
  EXPECT_EQ(m_shown.toolTips, (std::vector<CString>{u"Opens all", u"Opens"}));
  EXPECT_TRUE(m_shown.toolTipsShown);
  EXPECT_FALSE(m_shown.readOnly);
  EXPECT_EQ(Read(kAppIni, kCmdSection, u"EN_Name"), CString(u"<missing>"));
  EXPECT_EQ(Read(kAppIni, kCmdSection, u"EN_Tooltip"), CString(u"<missing>"));
  EXPECT_EQ(Read(kAppIni, kCmdSection, u"*.*_Name"), CString(u"Open all"));
  EXPECT_EQ(Read(kUserIni, u"CUSTCMD__45000__mCustomItem_45000_1.0", u"InUse"), CString(u"<missing>"));
  EXPECT_EQ(Tool("tbMine", 0)->Caption(), CString(u"Open all"));
  EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, 1);
  // Only the application's file changed, so it alone is shadowed, and once although two keys went.
  EXPECT_EQ(m_host.install.app.shadowedIniFiles, std::vector<CString>{kAppIni});
}

TEST_F(MainFrameLocalizeTest, CancelOrAnUnchangedOkWritesNothingAndOnlyAnEarlierChangeRefreshes) {
  const QByteArray app = m_host.install.Read(kAppIni);
  const QByteArray user = m_host.install.Read(kUserIni);
  Answer([](CLocalizeDlg& d) { Click(d, IDCANCEL); });
  Frame().LocalizeCustCmd(Tool("tbMine", 0));
  Answer([](CLocalizeDlg& d) { Click(d, IDOK); });
  Frame().LocalizeCustCmd(Tool("tbMine", 0));
  // The second Answer set the count back to 0, so this is the OK run alone.
  EXPECT_EQ(m_opened, 1);
  EXPECT_EQ(m_host.install.Read(kAppIni), app);
  EXPECT_EQ(m_host.install.Read(kUserIni), user);
  EXPECT_EQ(Tool("tbMine", 0)->Caption(), CString(u"stale")) << "nothing changed, nothing refreshed";

  // Set by hand in place of an earlier change. The OK from the last Answer is used again and
  // changes nothing itself, so the refresh comes from this flag.
  Frame().m_settingCustInfo.bSpecChanged = 1;
  Frame().LocalizeCustCmd(Tool("tbMine", 0));
  EXPECT_EQ(Tool("tbMine", 0)->Caption(), CString(u"Open")) << "changed earlier in this customization";
  EXPECT_EQ(m_host.install.Read(kAppIni), app);
}

TEST_F(MainFrameLocalizeTest, OnlyTheInUseChoiceChangedWritesOnlyInUse) {
  const QByteArray app = m_host.install.Read(kAppIni);
  Answer([](CLocalizeDlg& d) {
    // Checking the box only sets its state and Click only sends the notice, so both are needed to
    // act like a user's click.
    d.CheckDlgButton(CLocalizeDlg::kUserDefinitionInUseBox, BST_CHECKED);
    Click(d, CLocalizeDlg::kUserDefinitionInUseBox);
    Click(d, IDOK);
  });
  Frame().LocalizeCustCmd(Tool("tbMine", 0));
  EXPECT_EQ(Read(kUserIni, u"CUSTCMD__45000__mCustomItem_45000_1.0", u"InUse"), CString(u"1"));
  EXPECT_EQ(Read(kUserIni, u"CUSTCMD__45000__mCustomItem_45000_1.0", u"Caption"), CString(u"<missing>"));
  EXPECT_EQ(m_host.install.Read(kAppIni), app);
  EXPECT_EQ(Tool("tbMine", 0)->Caption(), CString(u"Open")) << "no user caption: the language's";
}

TEST_F(MainFrameLocalizeTest, RightsDecideReadOnlyByTheBandThatHoldsTheTool) {
  struct Case {
    const char* what;
    std::function<void()> open;
    bool readOnly;
  };
  // All three rights are granted here, so the result comes from the handler and the band: the same
  // menu bar tool is editable as a command and read-only as a toolbar.
  const Case cases[] = {
      {"custom command in the menu bar", [&] { Frame().LocalizeCustCmd(Tool("Menu Bar", 1)); }, false},
      {"custom toolbar in the menu bar", [&] { Frame().LocalizeCustToolbar(Tool("Menu Bar", 1)); }, true},
      {"custom toolbar", [&] { Frame().LocalizeCustToolbar(Tool("tbMine", 0)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer([](CLocalizeDlg& d) { Click(d, IDCANCEL); });
    c.open();
    EXPECT_EQ(m_opened, 1);
    EXPECT_EQ(m_shown.readOnly != FALSE, c.readOnly);
  }
  // The toolbar right remains, yet the command turns read-only, because its band is the menu bar.
  m_host.loginManager->levels.erase("SKY_MENU_CUSTOMIZE");
  Answer([](CLocalizeDlg& d) { Click(d, IDCANCEL); });
  Frame().LocalizeCustCmd(Tool("Menu Bar", 1));
  EXPECT_TRUE(m_shown.readOnly);
  m_host.loginManager->levels["GENERAL"] = 0;
  Frame().LocalizeCustomNote(Tool("miTNoteMarker", 0));
  EXPECT_TRUE(m_shown.readOnly);
}

TEST_F(MainFrameLocalizeTest, ThePictureToolAndTheShownDisplayShareTheirSectionAndOtherNamesAreRefused) {
  m_host.install.AddDisplay(u"APL1", u"Main.v");
  const CString titles = u"C:\\kn\\apl\\APL1\\PICT\\Main\\Title.ini";
  // The first language offered is the default; it gets a name.
  Answer([](CLocalizeDlg& d) {
    // The New button opens a second modal dialog inside the first, so its choice is queued before
    // DoModal in the same way as in Answer.
    d.m_runSelectLanguage = [](CSelectLangDlg& select) {
      QTimer::singleShot(0, [&select] {
        select.m_languageList.SetCurSel(0);
        Click(select, IDOK);
      });
      return select.DoModal();
    };
    // The click is sent and not posted, so it returns after the language has been chosen, and the
    // name typed next belongs to that language.
    Click(d, CLocalizeDlg::kNewButton);
    Type(d, CLocalizeDlg::kNameEdit, u"Main picture");
    Click(d, IDOK);
  });
  Frame().LocalizePicture(Tool("tbPicFiles", 0));
  // A picture's titles are in the Title.ini of its own folder, with the bare language as the key,
  // unlike the _Name keys of a custom command.
  EXPECT_EQ(Read(titles, u"LOCALIZE____Main.v", u"*.*"), CString(u"Main picture"));
  EXPECT_EQ(m_host.frame.m_sViewArrTitle, CString(u"Main picture"));
  // The application pictures toolbar is refilled once.
  EXPECT_EQ(std::count(m_host.frame.StandInCalls().begin(), m_host.frame.StandInCalls().end(),
                       CString(u"DoPicSpecFolderBrowsing")),
            1);

  m_host.install.app.loadedView = u"C:\\kn\\apl\\APL1\\PICT\\Main.v";
  Answer([](CLocalizeDlg& d) { Click(d, IDCANCEL); });
  // Without a tool the handler takes the loaded display. Finding the name that was just saved
  // through the tool shows that both use one section.
  Frame().LocalizePicture(nullptr);
  EXPECT_EQ(m_shown.names, std::vector<CString>{u"Main picture"}) << "the same section";

  for (int bad : {1, 2}) {
    m_host.boxes.Clear();
    // The hook from the last Answer is still set, so the count is cleared by hand to show that no
    // dialog opens.
    m_opened = 0;
    Frame().LocalizePicture(Tool("tbPicFiles", bad));
    EXPECT_EQ(m_opened, 0);
    ASSERT_EQ(m_host.boxes.Texts().size(), 1);
    EXPECT_TRUE(m_host.boxes.Texts()[0].contains("is not the name of a display file"));
  }
  // Main.v keeps its titles in PICT\Main, so two steps up from PICT, past APL1, the second tool's
  // folder would have been C:\kn\apl\Evil.
  EXPECT_FALSE(m_host.install.Exists(u"C:\\kn\\apl\\Evil"));
}

TEST_F(MainFrameLocalizeTest, ACustomNoteAndAListKeepTheirTitlesInTheirOwnSections) {
  Answer([](CLocalizeDlg& d) {
    d.CheckDlgButton(CLocalizeDlg::kUserDefinitionInUseBox, BST_CHECKED);
    Click(d, CLocalizeDlg::kUserDefinitionInUseBox);
    Type(d, CLocalizeDlg::kUserNameEdit, u"My note");
    Click(d, IDOK);
  });
  Frame().LocalizeCustomNote(Tool("miTNoteMarker", 0));
  CString path, created, modified, viewName;
  EXPECT_TRUE(Frame().GetProcessDisplayDefs().GetUserSpecificPgDisplayDefs(path, created, modified, viewName,
                                                                          u"NoteA.sd", 2));
  EXPECT_EQ(viewName, CString(u"My note"));
  EXPECT_TRUE(Frame().GetProcessDisplayDefs().GetUserSpecificPgDisplayDefsInUse(u"NoteA.sd", 2));
  // The user definition is in use, so its title becomes the tool's caption.
  EXPECT_EQ(Tool("miTNoteMarker", 0)->Caption(), CString(u"My note"));

  // With this view kind LocalizeList works on the event list, hence EVENTLIST in the section name
  // and in the view's display below.
  m_host.install.app.m_viewKind = 2;
  Answer([](CLocalizeDlg& d) {
    d.CheckDlgButton(CLocalizeDlg::kUserDefinitionInUseBox, BST_CHECKED);
    Click(d, CLocalizeDlg::kUserDefinitionInUseBox);
    Type(d, CLocalizeDlg::kUserNameEdit, u"My events");
    Click(d, IDOK);
  });
  Frame().LocalizeList();
  EXPECT_EQ(Read(kUserIni, u"LISTVIEW__EVENTLIST", u"ViewName"), CString(u"My events"));
  EXPECT_EQ(m_host.frame.m_sViewArrTitle, CString(u"My events"));
  EXPECT_EQ(m_host.frame.m_sViewArrDisplay, CString(u"EVENTLIST"));
  EXPECT_EQ(Frame().m_sInfoFieldText, CString(u"My events"));
}

}  // namespace
