// What the program's entries of the customization popup show: the command combo's kinds and selection and
// the entries that follow it, the read-only view of a command, the tool-size and font-step combos, the
// style marks, the text boxes, the authorization header and the entries of a new item. Picture
// bar-customize-popup.png.

#include "frame/BandEventsHost.h"

#include "protocol/BarIds.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QMenu>

namespace {

using frametest::BandEventsHost;
using Names = std::vector<CString>;
using Rights = std::map<QString, int>;

const CString kKinds[] = {u"Open Display", u"Execute Command Line", u"Execute KEPL",
                          u"Open Visual KEPL Tool (tool id)", u"Open Visual KEPL Tool (vso file)",
                          u"Set Alarm Indicator"};

class PopupEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.Customization().Begin();
    m_host.Rights(BandEventsHost::AllRights());
  }
  // Opens the popup for the tool and returns it (borrowed); null when it does not show.
  CBarBand* Open(CBarTool* tool) {
    if (QMenu* shown = m_host.Bar()->Widget()->ShownPopup()) shown->close();
    return m_host.Customization().OpenEditToolPopup(tool, QPoint(10, 10));
  }
  CBarTool* Entry(CBarBand* popup, const CString& name) { return popup ? popup->Tools()->FindByName(name) : nullptr; }
  static CString Caption(CBarTool* entry) { return entry ? entry->Caption() : CString(u"<absent>"); }
  static CString TextOf(CBarTool* entry) { return entry ? entry->Get(barctl::kToolText).ToString() : CString(); }
  static LONG Selected(CBarTool* combo) { return combo->Get(barctl::kToolListIndex).ToLong(); }
  // The names after `first` (inclusive), `count` of them, separators left out.
  static Names NamesFrom(CBarBand* popup, const CString& first, size_t count) {
    Names names;
    bool on = false;
    for (CBarTool* tool : popup->Tools()->Items()) {
      if (tool->NameIs(first)) on = true;
      if (on && tool->ControlType() != 5 && names.size() < count) names.push_back(tool->Name());
    }
    return names;
  }
  BandEventsHost m_host;
};

// The command combo lists an empty item and kinds 1, 2, 3, 4, 6, 5 and selects the tool's kind; Edit and
// Remove follow only a command of kinds 1 to 6.
TEST_F(PopupEntriesTest, TheCommandComboSelectsTheToolsKind) {
  struct Case {
    const char* what;
    const char16_t* text;
    LONG selected;  // -1: nothing selected
    bool editRemove;
  };
  const Case cases[] = {
      {"no command", u"", -1, false},
      {"open display", u"CMD:*PROG1_PROCESS_GRAPHICS@1bay6.v@20@30@4@5;", 1, true},
      {"alarm indicator", u"CMD:*PROG5_APL:IND;", 6, true},
      {"another tool's command", u"CMD:*PROG7_32771;", -1, false},
  };
  LONG id = 45050;
  for (const Case& c : cases) {
    CBarBand* popup = Open(m_host.AddTool(u"tbMain", id++, u"mCustomItem_x", 0, c.text));
    CBarTool* combo = Entry(popup, u"popEditToolSetCommand");
    ASSERT_NE(combo, nullptr) << c.what;
    EXPECT_EQ(combo->ControlType(), 2);
    EXPECT_EQ(combo->Caption(), CString(u"Co&mmand:"));
    Names items(combo->ComboItems().begin(), combo->ComboItems().end());
    EXPECT_EQ(items, Names({u"", kKinds[0], kKinds[1], kKinds[2], kKinds[3], kKinds[4], kKinds[5]})) << c.what;
    if (c.selected >= 0) {
      EXPECT_EQ(Selected(combo), c.selected) << c.what;
    } else {
      EXPECT_NE(TextOf(combo), kKinds[0]) << c.what;
    }
    EXPECT_EQ(Entry(popup, u"popEditToolEditCommand") != nullptr, c.editRemove) << c.what;
    EXPECT_EQ(Entry(popup, u"popEditToolRemoveCommand") != nullptr, c.editRemove) << c.what;
    if (c.editRemove) {
      EXPECT_EQ(Caption(Entry(popup, u"popEditToolEditCommand")), CString(u"   &Edit"));
    }
  }
}

// Without the commands right a command of kinds 1 to 6 is shown, never edited.
TEST_F(PopupEntriesTest, WithoutTheCommandsRightTheCommandIsOnlyShown) {
  m_host.Rights({{"GENERAL", 5}});
  CBarBand* popup = Open(m_host.AddTool(u"tbMain", 45060, u"mCustomItem_60", 0, u"CMD:*PROG2_notepad@1@20;"));
  EXPECT_EQ(Entry(popup, u"popEditToolSetCommand"), nullptr);
  EXPECT_EQ(Caption(Entry(popup, u"popEditToolViewCommand")), CString(u"Co&mmand: Execute Command Line"));
  EXPECT_EQ(Caption(Entry(popup, u"popEditToolViewCommandBtn")), CString(u"   &View"));
  popup = Open(m_host.AddTool(u"tbMain", 45061, u"mCustomItem_61", 0, u"CMD:*PROG7_32771;"));
  EXPECT_EQ(Entry(popup, u"popEditToolViewCommand"), nullptr);
  EXPECT_EQ(Entry(popup, u"popEditToolViewCommandBtn"), nullptr);
}

// The tool-size combo offers every size the tool text can hold, "Size 4" too, and selects the stored one;
// the font-step combo shows "+0" without a stored step.
TEST_F(PopupEntriesTest, SizeAndFontStepCombos) {
  CBarTool* manager = m_host.Tool(u"miTEngineeringTools", u"miTToolManager");
  ASSERT_NE(manager, nullptr);
  struct Case {
    const char16_t* text;
    LONG selected;
  };
  for (const Case& c : {Case{u"ICO:PROD_ICON;SGTS:4;", 5}, Case{u"ICO:PROD_ICON;SGTS:1;", 2}}) {
    manager->Set(barctl::kToolText, COleVariant(CString(c.text)));
    CBarTool* sizes = Entry(Open(manager), u"popEditToolChangeSemiGraphicsToolSize");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->Caption(), CString(u"Tool Size:"));
    EXPECT_EQ(sizes->ComboItems().size(), 6u);
    EXPECT_EQ(sizes->ComboItems().back(), CString(u"Size 4 (1920 x 1440)"));
    EXPECT_EQ(Selected(sizes), c.selected) << CString(c.text).ToUtf8();
  }

  CBarTool* field = m_host.Tool(u"tbViewInfo", u"tbViewInfoField");
  ASSERT_NE(field, nullptr);
  field->Set(barctl::kToolText, COleVariant(CString(u"LAYOUT:1;")));
  CBarTool* steps = Entry(Open(field), u"popEditToolChangeToolFontSize");
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(Names(steps->ComboItems().begin(), steps->ComboItems().end()),
            Names({u"+0", u"+2", u"+4", u"+6", u"+8", u"+10"}));
  EXPECT_EQ(TextOf(steps), CString(u"+0"));
}

// Exactly one style entry carries the mark: the tool's style; a style outside 0 to 3 marks none.
TEST_F(PopupEntriesTest, OneStyleEntryIsMarked) {
  CBarTool* tool = m_host.Tool(u"tbMain", u"tbMPrint");
  const CString styles[] = {u"popEditToolDefaultStyle", u"popEditToolTextOnlyStyle", u"popEditToolImageOnlyStyle",
                            u"popEditToolImageTextStyle"};
  for (const LONG style : {2L, 0L, 7L}) {
    tool->Set(barctl::kToolStyle, COleVariant(style));
    CBarBand* popup = Open(tool);
    for (LONG i = 0; i < 4; ++i) {
      CBarTool* entry = Entry(popup, styles[i]);
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Checked(), i == style) << style << " " << i;
    }
  }
}

// Text boxes show what they edit: the alarm count (empty while not set), the width of a combo tool in
// pixels, the tool's caption.
TEST_F(PopupEntriesTest, TextBoxesShowTheirValues) {
  CBarTool* row = m_host.Tool(u"tbAlarmRow", u"cbAlarmRow");
  ASSERT_NE(row, nullptr);
  row->Set(barctl::kToolProperty15, COleVariant(1500L));
  m_host.frame.m_iAlarmRowAlarmCount = -1;
  CBarBand* popup = Open(row);
  CBarTool* count = Entry(popup, u"popEditToolChangeAlarmRowCount");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->ControlType(), 3);
  EXPECT_EQ(TextOf(count), CString());
  EXPECT_EQ(TextOf(Entry(popup, u"popEditToolChangeComboSize")), CString(u"100")) << "1500 twips at 96 ppi";
  EXPECT_EQ(TextOf(Entry(popup, u"popEditToolChangeName")), row->Caption());
  m_host.frame.m_iAlarmRowAlarmCount = 25;
  EXPECT_EQ(TextOf(Entry(Open(row), u"popEditToolChangeAlarmRowCount")), CString(u"25"));
}

// The authorization header of a plain built-in tool without a definition: "GENERAL" and "0 - View", Edit
// and a disabled Remove; without the authorizing right the view header and View.
TEST_F(PopupEntriesTest, TheAuthorizationHeaderNamesGroupAndLevel) {
  CBarTool* tool = m_host.Tool(u"tbMain", u"tbMPrint");
  CBarBand* popup = Open(tool);
  EXPECT_EQ(Caption(Entry(popup, u"popEditToolConfigMenuAccessGroupLevel")),
            CString(u"Authori&ze (GENERAL,0 - View)"));
  EXPECT_EQ(NamesFrom(popup, u"popEditToolConfigMenuAccessGroupLevel", 3),
            Names({u"popEditToolConfigMenuAccessGroupLevel", u"popEditToolEditMenuAccessGroupLevel",
                   u"popEditToolRemoveMenuAccessGroupLevel"}));
  EXPECT_FALSE(Entry(popup, u"popEditToolRemoveMenuAccessGroupLevel")->Enabled());

  Rights rights = BandEventsHost::AllRights();
  rights.erase("SKY_AUTHORIZE");
  m_host.Rights(rights);
  popup = Open(tool);
  EXPECT_EQ(Entry(popup, u"popEditToolConfigMenuAccessGroupLevel"), nullptr);
  EXPECT_EQ(NamesFrom(popup, u"popEditToolViewMenuAccessGroupLevel", 2),
            Names({u"popEditToolViewMenuAccessGroupLevel", u"popEditToolViewMenuAccessGroupLevelBtn"}));
}

// A new item's entries: the header and the six kinds in the popup's order, indented.
TEST_F(PopupEntriesTest, NewItemEntriesInTheirOrder) {
  CBarBand* popup = Open(m_host.Tool(u"tbMain", u"tbMPrint"));
  EXPECT_EQ(NamesFrom(popup, u"popEditToolConfigCustCmdMain", 7),
            Names({u"popEditToolConfigCustCmdMain", u"popEditToolConfigCustCmdDisplay",
                   u"popEditToolConfigCustCmdCmdLine", u"popEditToolConfigCustCmdKEPL",
                   u"popEditToolConfigCustCmdVKEPL", u"popEditToolConfigCustCmdVKEPLVso",
                   u"popEditToolConfigCustCmdAlarmInd"}));
  EXPECT_EQ(Caption(Entry(popup, u"popEditToolConfigCustCmdMain")), CString(u"   Insert New Item:"));
  EXPECT_EQ(Caption(Entry(popup, u"popEditToolConfigCustCmdVKEPLVso")), u"      " + kKinds[4]);
  EXPECT_EQ(Entry(popup, u"popEditToolConfigCustCmdAlarmInd")->Id(), 44147);
}

TEST_F(PopupEntriesTest, PictureOfThePopupOnAUserToolWithACommand) {
  m_host.Band(u"tbMain")->Set(-518, COleVariant(CString(u"Standard")));
  CBarBand* popup = Open(m_host.AddTool(u"tbMain", 45070, u"mCustomItem_70", 0,
                                        u"CMD:*PROG1_PROCESS_GRAPHICS@1bay6.v@20@30@4@5;"));
  ASSERT_NE(popup, nullptr);
  QMenu* menu = m_host.Bar()->Widget()->ShownPopup();
  ASSERT_NE(menu, nullptr);
  menu->adjustSize();
  ASSERT_TRUE(menu->grab().save(QDir(testenv::OutputFolder()).filePath("bar-customize-popup.png")));
}

}  // namespace
