// The customization popup "popEditTool" as the bar opens it for a right-clicked tool in customization mode:
// which of the bar's own items show, which items the program adds and in which order, by the tool's kind,
// its band and the user's rights; the layout-level items' marks and states; the popup hidden for generated
// items. Picture CustomizePopup.png.

#include "frame/BandEventsHost.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using frametest::BandEventsHost;
using Names = std::vector<CString>;
using Rights = std::map<QString, int>;

const CString kBuiltIns[] = {u"miReset", u"miDelete", u"miCopyImage", u"miPasteImage"};

// Runs the popup on a complete frame with the bar in customization mode. Opening goes through the
// bar's own customization code, and the tests then read the items from the popup's band, which
// holds hidden ones as well.
class CustomizePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    m_host.Customization().Begin();
  }
  // Opens the popup for the tool; null when it does not show.
  CBarBand* Open(CBarTool* tool) {
    // One host serves many openings within a test, so a menu left from the previous one is closed
    // before the next is asked for.
    if (QMenu* shown = m_host.Bar()->Widget()->ShownPopup()) shown->close();
    return m_host.Customization().OpenEditToolPopup(tool, QPoint(10, 10));
  }
  // The names of the visible items that are not separators: the bar's own, then the program's. Of the
  // program's, only the first entry of each adder: the entries that follow it are the entries test's.
  static Names Visible(CBarBand* popup, bool builtIn) {
    // These names are dropped from the result, which keeps the expected lists short: of a group
    // such as the style entries, only popEditToolDefaultStyle remains.
    static const QStringList following = {
        "popEditToolTextOnlyStyle", "popEditToolImageOnlyStyle", "popEditToolImageTextStyle",
        "popEditToolEditMenuAccessGroupLevel", "popEditToolRemoveMenuAccessGroupLevel",
        "popEditToolViewMenuAccessGroupLevelBtn", "popEditToolViewCommandBtn", "popEditToolEditCommand",
        "popEditToolRemoveCommand"};
    Names names;
    for (CBarTool* tool : popup->Tools()->Items()) {
      // Items that do not apply can be in the band without being visible, so visibility has to be
      // checked here. Control type 5 is a separator.
      if (!tool->Visible() || tool->ControlType() == 5) continue;
      const QString name = tool->Name().qstr();
      // Of the names starting with popEditToolConfigCustCmd, only the one ending in "Main" passes.
      if (following.contains(name) || (name.startsWith("popEditToolConfigCustCmd") && !name.endsWith("Main"))) {
        continue;
      }
      // The prefix tells the two sources apart: miReset belongs to the bar, popEditToolChangeName
      // to the program. The order within the band is kept, so the comparisons check the order too.
      const bool own = tool->Name().qstr().startsWith("mi");
      if (own == builtIn) names.push_back(tool->Name());
    }
    return names;
  }

  // The test framework builds a new fixture for each test, so rights, added tools and open menus
  // do not carry over between tests. They do carry over between the rows of one test.
  BandEventsHost m_host;
};

struct Row {
  const char* what;
  // A function rather than a pointer, because the tool is looked up or created only when its row
  // runs; it can also prepare the frame for that row.
  std::function<CBarTool*(BandEventsHost&)> tool;
  Rights rights;
  Names builtIns;
  Names items;
};

// Each row names a tool and the user's levels and expects two exact lists. Rows with the same tool
// and different rights, such as the two for tbMPrint, show which items depend on the rights:
// without them the section, restore and create items go, and the authorization item changes from
// configuring to viewing.
TEST_F(CustomizePopupTest, ItemsByToolKindBandAndRights) {
  const Rights all = BandEventsHost::AllRights();
  // GENERAL is present with level 0 while the other groups are absent, and absent groups fail when
  // they are asked for.
  const Rights none = {{"GENERAL", 0}};
  const Names resetDeleteIcons = {u"miReset", u"miDelete", u"miCopyImage", u"miPasteImage"};
  const Names iconsOnly = {u"miCopyImage", u"miPasteImage"};
  const Names resetDeleteOnly = {u"miReset", u"miDelete"};
  const Row rows[] = {
      {"toolbar button, every right", [](BandEventsHost& h) { return h.Tool(u"tbMain", u"tbMPrint"); }, all,
       resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolResetIcon", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolDefaultStyle", u"popEditToolConfigMenuAccessGroupLevel", u"popEditToolCreateNewCommand",
        u"popEditToolCreateNewToolbar", u"popEditToolCreateNewMenu", u"popEditToolToolbarSection",
        u"popEditToolRestoreToolbarMenu", u"popEditToolConfigCustCmdMain"}},
      {"toolbar button, no right", [](BandEventsHost& h) { return h.Tool(u"tbMain", u"tbMPrint"); }, none,
       resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolResetIcon", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolDefaultStyle", u"popEditToolViewMenuAccessGroupLevel"}},
      {"menu item with the program's own command", [](BandEventsHost& h) { return h.Tool(u"miNavigate", u"miMCurrent"); },
       all, resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolResetIcon", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolDefaultStyle", u"popEditToolCreateNewCommand", u"popEditToolCreateNewToolbar",
        u"popEditToolCreateNewMenu", u"popEditToolToolbarSection", u"popEditToolRestoreToolbarMenu",
        u"popEditToolConfigCustCmdMain"}},
      {"user tool without command", [](BandEventsHost& h) { return h.AddTool(u"tbMain", 45001, u"mCustomItem_1"); },
       {{"SKY_CONFIG_COMMANDS", 2}}, resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolLocalizeCustCmd", u"popEditToolDefaultStyle", u"popEditToolSetCommand",
        u"popEditToolCreateNewCommand", u"popEditToolToolbarSection", u"popEditToolConfigCustCmdMain"}},
      {"user tool with a program command, no command right",
       [](BandEventsHost& h) { return h.AddTool(u"tbMain", 45002, u"mCustomItem_2", 0, u"CMD:*PROG2_notepad.exe;"); },
       {{"SKY_AUTHORIZE", 2}}, resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolLocalizeCustCmd", u"popEditToolDefaultStyle", u"popEditToolViewCommand",
        u"popEditToolConfigMenuAccessGroupLevel"}},
      {"user tool with an alarm indicator",
       [](BandEventsHost& h) { return h.AddTool(u"tbMain", 45003, u"mCustomItem_3", 0, u"CMD:*PROG5_A1;"); },
       {{"SKY_CONFIG_COMMANDS", 2}, {"SKY_AUTHORIZE", 2}}, resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolLocalizeCustCmd", u"popEditToolDefaultStyle", u"popEditToolSetCommand",
        u"popEditToolCreateNewCommand", u"popEditToolToolbarSection", u"popEditToolConfigCustCmdMain"}},
      {"view-information field on a list view",
       [](BandEventsHost& h) {
         // Takes effect because the loop resets the view kind before it calls this function.
         // Setting it any earlier would be undone.
         h.install.app.m_viewKind = 1;
         return h.Tool(u"tbViewInfo", u"tbViewInfoField");
       },
       {{"TOOLS", 1}}, resetDeleteOnly,
       {u"popEditToolChangeName", u"popEditToolLocalizeList", u"popEditToolChangeToolFontSize"}},
      {"logo of the status bar", [](BandEventsHost& h) { return h.Tool(u"sbStatusBar", u"sbStatusBarNorvikLogo"); },
       {{"SKY_TOOLBAR_CUSTOMIZE", 1}}, iconsOnly,
       {u"popEditToolChangeBitmap", u"popEditToolResetIcon", u"popEditToolCreateNewToolbar",
        u"popEditToolToolbarSection", u"popEditToolRestoreToolbarMenu"}},
      {"alarm row combo box", [](BandEventsHost& h) { return h.Tool(u"tbAlarmRow", u"cbAlarmRow"); }, none,
       resetDeleteOnly,
       {u"popEditToolChangeName", u"popEditToolChangeTooltip", u"popEditToolChangeComboSize",
        u"popEditToolChangeAlarmRowCount", u"popEditToolDefaultStyle"}},
      {"user custom note", [](BandEventsHost& h) { return h.AddTool(u"tbMain", 54450, u"note"); }, all, {},
       {u"popEditToolChangeName", u"popEditToolCreateNewToolbar", u"popEditToolCreateNewMenu",
        u"popEditToolToolbarSection", u"popEditToolRestoreToolbarMenu", u"popEditToolConfigCustCmdMain"}},
      {"project custom note", [](BandEventsHost& h) { return h.AddTool(u"tbMain", 54250, u"note"); },
       {{"GENERAL", 5}}, {}, {u"popEditToolChangeName", u"popEditToolLocalizeCustomNote"}},
      {"title of the menu bar", [](BandEventsHost& h) { return h.Tool(u"Menu Bar", u"miMain"); },
       {{"SKY_MENU_CUSTOMIZE", 1}}, resetDeleteIcons,
       {u"popEditToolChangeBitmap", u"popEditToolResetIcon", u"popEditToolChangeName", u"popEditToolChangeTooltip",
        u"popEditToolDefaultStyle", u"popEditToolCreateNewMenu", u"popEditToolMenuBarSection",
        u"popEditToolRestoreMenuBar", u"popEditToolToolbarSection", u"popEditToolRestoreToolbarMenu"}},
  };
  for (const Row& row : rows) {
    // Undoes what the list view row changed, so that the rows after it start from the same view
    // kind as those before.
    m_host.install.app.m_viewKind = 0;
    // The levels have to be in place before the popup opens, as the choice of items depends on
    // them.
    m_host.Rights(row.rights);
    CBarTool* tool = row.tool(m_host);
    // Stops the test at a missing tool, since Open would otherwise be handed a null pointer.
    ASSERT_NE(tool, nullptr) << row.what;
    CBarBand* popup = Open(tool);
    ASSERT_NE(popup, nullptr) << row.what;
    EXPECT_EQ(Visible(popup, true), row.builtIns) << row.what;
    EXPECT_EQ(Visible(popup, false), row.items) << row.what;
  }
}

// Items of generated menus (preconfigurations) and of the history have nothing to customize: the popup
// does not show. A directory-tree item shows it with its authorization item, but not while the display's
// context menu is open.
TEST_F(CustomizePopupTest, GeneratedItemsShowNoPopupDirectoryTreeItemsTheirAuthorization) {
  m_host.Rights(BandEventsHost::AllRights());
  // The menu has to be generated first, because the tool A1 looked up below exists only as a
  // result of it.
  m_host.frame.GetActbarUtils().CreateAlarmListTemp1PreconfMenu({u"A1"}, {});
  // One item comes from the generated menu. The other is an ordinary added tool with the id 54101,
  // so it can be recognised as a history item by its id and not by the menu it sits in.
  for (CBarTool* tool : {m_host.Tool(u"miRAlarmListTemplate1", u"A1"), m_host.AddTool(u"miNavigate", 54101, u"h1")}) {
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(Open(tool), nullptr);
    // A null result from Open could also mean that there is no such popup. The band is therefore
    // looked up separately and must exist but be hidden.
    CBarBand* popup = m_host.Customization().FindPopup(u"popEditTool");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->Visible());
  }
  CBarBand* fsBand = CBarBand::Create(u"36000BAND");
  fsBand->Set(barctl::kBandType, COleVariant(2L));
  fsBand->Set(barctl::kBandFlags, COleVariant(95L));
  m_host.Bar()->Bands()->Append(fsBand);
  // Gives up the reference from Create once the bar has the band. From here on the band is reached
  // by its name.
  fsBand->Release();
  CBarTool* item = m_host.AddTool(u"36000BAND", 36002, u"run.bat", 0, u"C:\\menus\\run.bat");
  CBarBand* popup = Open(item);
  ASSERT_NE(popup, nullptr);
  // An empty list is expected even though the user has every right, so the lack of these items
  // comes from the kind of the tool.
  EXPECT_TRUE(Visible(popup, true).empty()) << "no reset, delete or icon items";
  EXPECT_EQ(Visible(popup, false), Names({u"popEditToolConfigMenuAccessGroupLevel", u"popEditToolCreateNewToolbar",
                                          u"popEditToolCreateNewMenu"}));
  // Only this flag changes between the two openings. The authorization item disappears, while the
  // two create items stay.
  m_host.frame.m_objectContextMenuOpen = TRUE;
  popup = Open(item);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Visible(popup, false), Names({u"popEditToolCreateNewToolbar", u"popEditToolCreateNewMenu"}));
}

// A user's toolbar: its section, localization and visibility, and the three layout levels marked by the
// level stored in the band and enabled by the layout rights.
TEST_F(CustomizePopupTest, LayoutLevelsOfAUsersToolbar) {
  // Builds a toolbar that is not part of the built-in layout. Its section must offer localization,
  // visibility and the three levels, and each case then changes only the stored level and the
  // rights.
  CBarBand* band = CBarBand::Create(u"tbMine");
  band->Set(barctl::kBandType, COleVariant(0L));
  band->Set(barctl::kBandFlags, COleVariant(127L));
  // -518 is the standard COM caption property, DISPID_CAPTION.
  band->Set(-518, COleVariant(CString(u"My Tools")));
  m_host.Bar()->Bands()->Append(band);
  band->Release();
  // The band is looked up again by name, because the local reference was released just above.
  m_host.frame.SetBandTagValue(m_host.Band(u"tbMine"), u"CPX:", u"Custom");
  CBarTool* tool = m_host.AddTool(u"tbMine", 45020, u"mCustomItem_20");
  struct Case {
    const char* what;
    // 1 marks the project item and 2 the application item. Both 0 and -1 mark the user item.
    int level;  // -1: none stored
    Rights rights;
    bool checked[3];   // project, application, user
    bool disabled[3];
  };
  // The stored level decides the mark and the rights decide what can be changed. With the
  // application right alone, a toolbar at project level has all three items disabled, while one at
  // application level has just the project item disabled. Having both rights enables all three.
  const Case cases[] = {
      {"project level, application right only", 1, {{"SKY_MANAGE_LAYOUTS", 2}}, {true, false, false}, {true, true, true}},
      {"application level, application right", 2, {{"SKY_MANAGE_LAYOUTS", 2}}, {false, true, false}, {true, false, false}},
      {"no level, both rights", -1, {{"GENERAL", 5}, {"SKY_MANAGE_LAYOUTS", 2}}, {false, false, true}, {false, false, false}},
      {"user level, no right", 0, {{"GENERAL", 0}}, {false, false, true}, {true, true, true}},
  };
  // The order matches the checked and disabled arrays of the cases, so one index serves all three.
  const CString names[] = {u"popEditToolSetProjectSpecific", u"popEditToolSetApplicationSpecific",
                           u"popEditToolSetUserSpecific"};
  for (const Case& c : cases) {
    // A level of 0 is a valid stored value, so "none stored" cannot be told by the number alone.
    // For -1 the call passes 0 and sets the last argument to true.
    m_host.frame.WriteVisibilityInfoToBand(m_host.Band(u"tbMine"), c.level < 0 ? 0 : c.level, c.level < 0);
    m_host.Rights(c.rights);
    CBarBand* popup = Open(tool);
    ASSERT_NE(popup, nullptr) << c.what;
    const Names items = Visible(popup, false);
    // What stands before the section varies with the tool and the rights, so the check starts at
    // the section's own entry and compares the six names from there in order.
    const auto at = std::find(items.begin(), items.end(), CString(u"popEditToolToolbarSection"));
    ASSERT_NE(at, items.end()) << c.what;
    EXPECT_EQ(Names(at, at + 6), Names({u"popEditToolToolbarSection", u"popEditToolLocalizeCustToolbar",
                                         u"popEditToolVisibility", names[0], names[1], names[2]}))
        << c.what;
    for (int i = 0; i < 3; ++i) {
      // Looked up in the popup's band, because marks and states belong to the tools there; the
      // list from Visible holds names only.
      CBarTool* level = popup->Tools()->FindByName(names[i]);
      EXPECT_EQ(level->Checked(), c.checked[i]) << c.what << " " << i;
      EXPECT_EQ(!level->Enabled(), c.disabled[i]) << c.what << " " << i;
    }
    // Opening the popup also notes which tool it is for. The band and tool names must be those of
    // the clicked tool.
    EXPECT_EQ(m_host.frame.m_settingCustInfo.strCustBandName, CString(u"tbMine"));
    EXPECT_EQ(m_host.frame.m_settingCustInfo.strCustSecondName, CString(u"mCustomItem_20"));
  }
}

// Saves a picture of the popup for the toolbar button with every right. Apart from the saving
// itself, only the first entry is checked.
TEST_F(CustomizePopupTest, PictureOfThePopup) {
  m_host.Rights(BandEventsHost::AllRights());
  m_host.Band(u"tbMain")->Set(-518, COleVariant(CString(u"Standard")));
  CBarBand* popup = Open(m_host.Tool(u"tbMain", u"tbMPrint"));
  ASSERT_NE(popup, nullptr);
  // The band describes the popup's items, while the picture needs the menu widget that shows them.
  QMenu* menu = m_host.Bar()->Widget()->ShownPopup();
  ASSERT_NE(menu, nullptr);
  // Gives the menu its full size before it is grabbed, so that the picture holds all entries.
  menu->adjustSize();
  const QString png = QDir(testenv::OutputFolder()).filePath("CustomizePopup.png");
  ASSERT_TRUE(menu->grab().save(png));
  // The bar's own items come before the program's, so Reset is first. The ampersand marks the
  // shortcut letter and is part of the action's text.
  EXPECT_EQ(menu->actions().front()->text(), QString("&Reset"));
}

}  // namespace
