// CActbarUtils: tool states with the rights check and a tool's copies in a menu and on a toolbar as the
// rendered bar shows them, the band flag utilities, the installed bar's version,
// the bar's colours and fonts, the toolbars menu with its id range, the main menus, the picture files and
// the display combo box, and combo widths at two screen resolutions.

#include "layout/ActbarUtils.h"

#include "frame_commands/BarInput.h"

#include "frame/FrameHost.h"
#include "platform/com/OleFont.h"
#include "platform/ui/DC.h"
#include "platform/ui/Input.h"
#include "substitutes/bar/BarPropertyObject.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The tests drive the bar utilities of a really created frame and read the outcome back from the
// bands and tools of its bar, from rendered widgets or from recorded message boxes. A test first
// loads the default layout or a small one written with LayoutText, calls the utilities, then
// compares properties, flags or ids. The host is a member, so each test starts with a new frame
// and bar. State within a test carries over from call to call, which the step tables rely on:
// their rows can't be reordered. Screen resolution overrides reach beyond the fixture and are set
// back by the tests that use them.
class ActbarUtilsTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can use the frame without
  // checking it again.
  void SetUp() override { ASSERT_TRUE(m_host.created); }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }
  CtoolInitializations& Cache() { return m_host.frame.m_toolInitializations; }
  // The band is used without a null check, so the name must exist in the layout loaded before.
  LONG Flags(const char16_t* band) { return m_host.Band(band)->Flags(); }
  LPDISPATCH BandObject(const char16_t* band) { return m_host.Band(band); }
  // The counter belongs to the class and not to this bar, so only the difference between two
  // readings says anything.
  static long long Puts() { return CBarPropertyObject::DispatchPutCount(); }

  FrameHost m_host{"actbarutils"};
};

// --- Tool states ---

TEST_F(ActbarUtilsTest, EnablingWithTheRightsCheckFollowsTheUsersLevelAndWritesOnlyChanges) {
  ASSERT_TRUE(m_host.LoadDefault());
  m_host.install.app.loggedIn = TRUE;
  CBarTool* toolManager = m_host.BarTool(32793);  // tools group, level 2
  // Starts disabled, so an enabling that wrongly gets through shows up in the next check. Property
  // -514 is what Enabled() reads back.
  toolManager->Set(-514, COleVariant(false));
  // The tool needs level 2 in its own group. TOOLS at 1 is too low, and GENERAL at 5 must not
  // help, which shows that the group's level counts and not the user's highest.
  m_host.loginManager->levels = {{"TOOLS", 1}, {"GENERAL", 5}};
  Utils().EnableActbarItem(32793, TRUE, TRUE);
  EXPECT_FALSE(toolManager->Enabled()) << "level too low";
  Utils().EnableActbarItem(32793, TRUE, FALSE);
  EXPECT_TRUE(toolManager->Enabled()) << "without the check";
  // The level is still 1 here, so a rights check applied to disabling as well would leave the tool
  // enabled.
  Utils().EnableActbarItem(32793, FALSE, TRUE);
  EXPECT_FALSE(toolManager->Enabled()) << "disabling never asks";
  // Exactly the level the tool asks for: 2 against 2 passes, so the comparison has to include
  // equality.
  m_host.loginManager->levels["TOOLS"] = 2;
  Utils().EnableActbarItem(32793, TRUE, TRUE);
  EXPECT_TRUE(toolManager->Enabled());
  // The bar's own tool and the one in the menu band are separate objects. Enabling by id has to
  // reach both, or the menu would go on showing the old state.
  EXPECT_TRUE(m_host.Band(u"miTEngineeringTools")->Tools()->FindById(32793)->Enabled()) << "every instance follows";

  // From here on the tool is enabled and visible and 33100 is unchecked, so the next three calls
  // ask for what is already there. The fourth names an id that the layout lacks.
  const long long before = Puts();
  Utils().EnableActbarItem(32793, TRUE, TRUE);
  Utils().CheckActbarItem(33100, FALSE);
  Utils().MakeVisibleActbarItem(32793, TRUE);
  Utils().EnableActbarItem(4711, FALSE, FALSE);
  EXPECT_EQ(Puts() - before, 0) << "states already in place and unknown ids write nothing";
  // The opposite values do arrive, which rules out that the count stayed at zero because the calls
  // never found these tools.
  Utils().CheckActbarItem(33100, TRUE);
  Utils().MakeVisibleActbarItem(32793, FALSE);
  EXPECT_TRUE(m_host.BarTool(33100)->Checked());
  EXPECT_FALSE(toolManager->Visible());
}

// A menu item the user also placed on a toolbar shows one state in both places, as the user sees them in
// the rendered bar: whichever copy a walk over the bands or a caller wrote alone, enabling the tool by its id
// brings both to the state asked for, also when the bar's own tool already shows it.
TEST_F(ActbarUtilsTest, TheMenuItemAndItsToolbarCopyAgreeAfterEnablingByIdWhicheverCopyWasWritten) {
  ASSERT_TRUE(m_host.LoadDefault());
  constexpr LONG kToolManager = 32793;
  CBarTool* menuItem = m_host.Band(u"miTEngineeringTools")->Tools()->FindById(kToolManager);
  ASSERT_NE(menuItem, nullptr);
  // The returned pointer is the toolbar's copy, with an enabled state of its own. The steps below
  // need it to write one copy while the other keeps its state.
  CBarTool* toolbarCopy = m_host.Band(u"tbMain")->Tools()->Append(menuItem);  // a copy, as a drop places it
  ASSERT_TRUE(barinput::Activate(m_host.frame.GetWidget()));
  // The entry in Tools > Engineering Tools, opened with clicks, and the button on the main toolbar.
  const auto seen = [&]() -> QString {
    // States are written to the bar's objects, and the widgets follow with the layout. Without the
    // new layout and the wait the reading could show the step before.
    m_host.frame.GetActBarPtr()->RecalcLayout();
    barinput::Settle();
    // Looked up anew on each reading, so no widget pointer is kept across a layout that may have
    // replaced the button.
    QToolButton* button = barinput::Button(m_host.Bar()->Widget(), "miTToolManager");
    QMenuBar* menuBar = m_host.Bar()->Widget()->MenuBar();
    // Problems come back as text, since gtest's ASSERT macros can't be used in a function that
    // returns a value. The text then fails the comparison and names the cause.
    if (button == nullptr || menuBar == nullptr) return "not rendered";
    for (QAction* action : menuBar->actions()) {
      if (action->objectName() == "miTools")
        QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(action).center());
    }
    QMenu* tools = nullptr;
    // The popup opens through the event loop, so the pointer is polled. The assignment inside the
    // condition leaves it in tools for the code after the wait.
    barinput::WaitFor([&] { return (tools = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    if (tools == nullptr || !barinput::ClickPopupAction("miTEngineeringTools")) return "no Tools menu";
    QMenu* engineering = nullptr;
    // Until the submenu is open, the active popup is still the Tools menu. Waiting for just any
    // popup would end at once with the wrong menu, so the new one must differ from tools.
    barinput::WaitFor([&] {
      engineering = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return engineering != nullptr && engineering != tools;
    });
    QString entry = "no entry";
    // After a wait that ran out, engineering is null or still the Tools menu. The empty list then
    // skips the loop and leaves "no entry" as the answer.
    for (QAction* action : engineering && engineering != tools ? engineering->actions() : QList<QAction*>()) {
      if (action->objectName() == "miTToolManager") entry = action->isEnabled() ? "enabled" : "disabled";
    }
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // The popups are closed by now, one after the other, so the next reading can open the Tools
    // menu from the start again.
    barinput::Settle();
    return "menu " + entry + ", toolbar " + (button->isEnabled() ? "enabled" : "disabled");
  };
  // Indexed by the BOOL that was asked for: FALSE is 0 and finds the disabled text, TRUE is 1 and
  // finds the enabled one.
  const QString both[] = {"menu disabled, toolbar disabled", "menu enabled, toolbar enabled"};

  // Each row starts from the state the row before it left. Row one sees both copies enabled and
  // disables them, so row two expects both disabled before it enables them. In the third, only the
  // toolbar copy is written, which gives "menu enabled, toolbar disabled", and enabling by id
  // brings the two together again.
  const struct {
    const char* change;
    std::function<void()> write;  // writes one copy or the copies alone
    QString seenThen;
    BOOL enable;  // then enabled by id
  } steps[] = {
      {"by id only", [] {}, "menu enabled, toolbar enabled", FALSE},
      {"by id only", [] {}, "menu disabled, toolbar disabled", TRUE},
      {"the toolbar copy disabled alone", [&] { Utils().EnableActbarItem(toolbarCopy, FALSE, FALSE); },
       "menu enabled, toolbar disabled", TRUE},
      {"the menu item disabled alone", [&] { Utils().EnableActbarItem(menuItem, FALSE, FALSE); },
       "menu disabled, toolbar enabled", TRUE},
      {"every tool of the bands disabled",
       [&] {
         // This reaches the items that lead to the entry too. With those left disabled, the clicks
         // in seen() could not open the menus and the row would fail for the wrong reason.
         Utils().EnableAllActivebarTools(FALSE, FALSE, FALSE, FALSE);
         // The way to the entry opens again: the Tools menu and its Engineering Tools item.
         for (const LONG way : {35557L, 62257L}) Utils().EnableActbarItem(way, TRUE, FALSE);
       },
       "menu disabled, toolbar disabled", TRUE},
      {"by id only", [] {}, "menu enabled, toolbar enabled", FALSE},
      {"the toolbar copy enabled alone", [&] { Utils().EnableActbarItem(toolbarCopy, TRUE, FALSE); },
       "menu disabled, toolbar enabled", FALSE},
      {"the menu item enabled alone", [&] { Utils().EnableActbarItem(menuItem, TRUE, FALSE); },
       "menu enabled, toolbar disabled", FALSE},
      {"every tool of the bands enabled", [&] { Utils().EnableAllActivebarTools(TRUE, FALSE, FALSE, FALSE); },
       "menu enabled, toolbar enabled", FALSE},
  };
  for (const auto& step : steps) {
    step.write();
    EXPECT_EQ(seen(), step.seenThen) << step.change;
    Utils().EnableActbarItem(kToolManager, step.enable, FALSE);
    EXPECT_EQ(seen(), both[step.enable]) << step.change << ", then enabled by id: " << step.enable;
    // The bar's own tool is a third copy next to the two rendered ones, and it has to follow as
    // well.
    EXPECT_EQ(m_host.BarTool(kToolManager)->Enabled(), step.enable != FALSE) << step.change;
  }
  // The last row ended with disabling by id, so the copies are already disabled and asking for the
  // same again must leave the counter alone.
  const long long before = Puts();
  Utils().EnableActbarItem(kToolManager, FALSE, FALSE);
  EXPECT_EQ(Puts(), before) << "copies that agree are not written again";
}

TEST_F(ActbarUtilsTest, EnablingAllToolsKeepsTheNamedToolsOfTopLevelBandsOnly) {
  // The same tool, id 35611, stands in a top-level band and in a child band. Only the place
  // differs, so different results can come from nothing else.
  LayoutText layout;
  layout.Band("tbA", 0).Tool(35611, "tbBlinkingInfo").Tool(62232, "tbMBack").Tool(1, "tbPlain");
  layout.Child("tbAChild", 0).Tool(35611, "tbBlinkingInfo").Tool(62233, "tbMForward");
  layout.Band("sbStatus", 3).Tool(2, "sbPane");
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  // Everything is switched off first. A tool found enabled afterwards was enabled by the second
  // call, and a disabled one was left out by it.
  Utils().EnableAllActivebarTools(FALSE, FALSE, FALSE, FALSE);
  Utils().EnableAllActivebarTools(TRUE, TRUE, FALSE, TRUE);
  CBarBand* top = m_host.Band(u"tbA");
  CBarBand* child = m_host.Band(u"tbAChild");
  EXPECT_FALSE(top->Tools()->FindByName(u"tbBlinkingInfo")->Enabled());
  EXPECT_FALSE(top->Tools()->FindByName(u"tbMBack")->Enabled());
  EXPECT_TRUE(top->Tools()->FindByName(u"tbPlain")->Enabled());
  EXPECT_TRUE(child->Tools()->FindByName(u"tbBlinkingInfo")->Enabled()) << "child bands know no exceptions";
  EXPECT_TRUE(child->Tools()->FindByName(u"tbMForward")->Enabled());

  // With TRUE as second argument the status band, type 3, keeps its visibility. The call with
  // FALSE further down hides it too.
  Utils().EnableBands(FALSE, TRUE);
  EXPECT_FALSE(top->Visible());
  EXPECT_FALSE(child->Visible());
  EXPECT_TRUE(m_host.Band(u"sbStatus")->Visible());
  Utils().EnableBands(FALSE, FALSE);
  EXPECT_FALSE(m_host.Band(u"sbStatus")->Visible());
}

// --- Band flags ---

TEST_F(ActbarUtilsTest, FlagUtilitiesChangeOnlyTheirBitsOfTheirBands) {
  // The start values make single bits visible: 0x5F lacks 0x20, 0x1F lacks 0x20 and 0x40 as well,
  // and 0x7F has all seven. tbFullScreen, miRTrends and their children stand for the bands that
  // the utilities have to leave alone.
  LayoutText layout;
  layout.Band("tbOne", 0, 0x5F).Child("tbChild", 0, 0x1F);
  layout.Band("tbFullScreen", 0, 0x10).Child("tbFullChild", 0, 0x1F);
  layout.Band("tbPicFiles", 0, 0x7F);
  layout.Band("Menu Bar", 1, 0x7F);
  layout.Band("miPopup", 2, 0x00).Child("miPopupChild", 2, 0x00);
  layout.Band("miRTrends", 2, 0x00).Child("miReservedChild", 2, 0x00);
  layout.Band("sbStatus", 3, 0x1F);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));

  struct Step {
    const char* what;
    std::function<void()> run;
    // The flags expected after the step, for the bands named there. A band that isn't listed is
    // not checked in that step.
    std::vector<std::pair<const char16_t*, LONG>> flags;
  };
  // The steps build on each other. tbOne starts at 0x5F; lock clears 0x1F and leaves 0x40, unlock
  // brings 0x5F back. Docking off clears 0x1F again, but docking on sets 0x3F, so the band ends at
  // 0x7F and not where it began. Listing off then takes 0x40 away and leaves 0x3F. The menu steps
  // move popups between 0x00 and 0x7F and don't touch toolbars.
  const std::vector<Step> steps = {
      {"lock", [&] { Utils().FreezeToolbars(TRUE); },
       {{u"tbOne", 0x40}, {u"tbChild", 0x00}, {u"tbFullScreen", 0x10}, {u"tbFullChild", 0x1F},
        {u"tbPicFiles", 0x60}, {u"Menu Bar", 0x60}, {u"miPopup", 0x00}, {u"sbStatus", 0x1F}}},
      {"unlock", [&] { Utils().FreezeToolbars(FALSE); },
       {{u"tbOne", 0x5F}, {u"tbChild", 0x1F}, {u"tbFullScreen", 0x10}, {u"tbPicFiles", 0x7F}, {u"Menu Bar", 0x7F}}},
      {"docking off", [&] { Utils().SwitchToolbarsDocking(FALSE); },
       {{u"tbOne", 0x40}, {u"tbChild", 0x00}, {u"tbFullScreen", 0x10}, {u"tbFullChild", 0x1F},
        {u"tbPicFiles", 0x60}, {u"Menu Bar", 0x7F}}},
      {"docking on", [&] { Utils().SwitchToolbarsDocking(TRUE); },
       {{u"tbOne", 0x7F}, {u"tbChild", 0x3F}, {u"tbPicFiles", 0x7F}}},
      {"listing off", [&] { Utils().EnableToolbarsFlag40(FALSE); },
       {{u"tbOne", 0x3F}, {u"tbChild", 0x3F}, {u"tbFullScreen", 0x10}, {u"tbPicFiles", 0x3F}, {u"Menu Bar", 0x7F}}},
      {"menus customizable", [&] { Utils().MenusCustomizationEnable(TRUE); },
       {{u"miPopup", 0x7F}, {u"miPopupChild", 0x7F}, {u"miRTrends", 0x00}, {u"miReservedChild", 0x00},
        {u"Menu Bar", 0x7F}, {u"tbOne", 0x3F}, {u"tbPicFiles", 0x3F}}},
      {"menus fixed", [&] { Utils().MenusCustomizationEnable(FALSE); },
       {{u"miPopup", 0x00}, {u"Menu Bar", 0x00}, {u"miRTrends", 0x00}, {u"tbOne", 0x3F}}},
  };
  for (const Step& step : steps) {
    step.run();
    for (const auto& [band, flags] : step.flags)
      EXPECT_EQ(Flags(band), flags) << step.what << ": " << CString(band).ToUtf8();
  }
  // FALSE is the answer for a reserved menu, while a null band gives TRUE. A caller can't read
  // TRUE as proof that a band was changed.
  EXPECT_FALSE(Utils().SetMenuBandCustomizable(BandObject(u"miRTrends"), TRUE));
  EXPECT_TRUE(Utils().SetMenuBandCustomizable(nullptr, TRUE));
  // tbOne comes out of the table with 0x3F. Clearing 0x20 gives 0x1F, setting 0x40 gives 0x5F, so
  // both single-bit calls leave the other bits as they were.
  Utils().SetToolbarBandFlag20(FALSE, BandObject(u"tbOne"));
  Utils().SetBandFlag40(TRUE, BandObject(u"tbOne"));
  EXPECT_EQ(Flags(u"tbOne"), 0x5F);
}

// --- Version ---

TEST_F(ActbarUtilsTest, TheInstalledVersionMustBeAtLeastTenInAllFourNumbers) {
  struct Case {
    const char16_t* version;
    BOOL ok;
  };
  const Case cases[] = {{u"10.0.0.0", TRUE}, {u"9.9.9.9", FALSE}, {u"10.0.0.1", TRUE}, {u"10.1", TRUE},
                        {u"10.0", TRUE},     {u"11", TRUE},       {u"9.5", FALSE},     {u"ActiveBar", FALSE}};
  for (const Case& c : cases) {
    m_host.boxes.Clear();
    m_host.Bar()->SetVersionText(c.version);
    // Preset to the opposite of what is expected, so a call that never writes the result fails in
    // both directions.
    BOOL ok = !c.ok;
    EXPECT_EQ(Utils().CheckActBarVersion(ok, TRUE), CString(c.version));
    EXPECT_EQ(ok, c.ok) << CString(c.version).ToUtf8();
    EXPECT_EQ(m_host.boxes.Texts().size(), c.ok ? 0 : 1) << CString(c.version).ToUtf8();
  }
  m_host.boxes.Clear();
  m_host.Bar()->SetVersionText(u"9.9.9.9");
  EXPECT_FALSE(m_host.frame.CheckActBarVersionAtCreation());
  // Fatal on purpose, since the next line reads the first text and must not do so on an empty
  // list.
  ASSERT_EQ(m_host.boxes.Texts().size(), 1);
  EXPECT_EQ(m_host.boxes.Texts()[0],
            "Current version of ActiveBar (9.9.9.9) is older than expected (10.0.0.0).\n"
            "To prevent malfunctionality, please register the right one (C:\\kn\\prog\\sa_pax\\Actbar3.ocx).");
  BOOL ok = TRUE;
  Utils().CheckActBarVersion(ok, FALSE);
  EXPECT_FALSE(ok);
  // The count is still the one from the creation check above, because the boxes were not cleared
  // in between.
  EXPECT_EQ(m_host.boxes.Texts().size(), 1) << "no message unless asked";
}

// --- Colours and fonts ---

TEST_F(ActbarUtilsTest, DialogsTakeTheBarsColoursAndFontAndToolsGetFontsOfTheirOwn) {
  ASSERT_TRUE(m_host.LoadDefault());
  // The colours start at 1 so that the zeros checked below must have been written by the call.
  // With FALSE as last argument it hands out no font and reports -1 as point size.
  COLORREF fore = 1, back = 1, selection = 1;
  HFONT font = nullptr;
  int points = 0;
  EXPECT_EQ(Utils().GetDlgColorsAndFont(fore, back, selection, font, points, FALSE), nullptr);
  EXPECT_EQ(fore + back + selection, 0u);
  EXPECT_EQ(points, -1);

  // In an OLE colour the high bit marks the low part as an index of a system colour. Used
  // unchanged as a COLORREF it would give a wrong colour.
  m_host.frame.GetActBarPtr()->SetBackColor(0x80000000u | COLOR_3DDKSHADOW);
  // The driver takes over the returned font reference and releases it at the end of the test, so
  // the raw pointer needs no Release of its own.
  COleDispatchDriver barFont(Utils().GetDlgColorsAndFont(fore, back, selection, font, points, TRUE));
  EXPECT_FALSE(barFont.IsEmpty());
  EXPECT_NE(font, nullptr);
  EXPECT_EQ(points, 9);
  EXPECT_EQ(back, GetSysColor(COLOR_3DDKSHADOW)) << "a system colour index is translated";
  EXPECT_EQ(selection, GetSysColor(COLOR_HIGHLIGHT)) << "the system's highlight unless the bar's style is 4";
  // Property 385 is the bar's style. At 4 the selection colour comes from the bar and no longer
  // from the system.
  m_host.frame.GetActBarPtr()->SetProperty(385, VT_I4, LONG{4});
  COleDispatchDriver again(Utils().GetDlgColorsAndFont(fore, back, selection, font, points, TRUE));
  EXPECT_EQ(selection, COLORREF(0xE8C89B)) << "the bar's own selection colour";

  // The added size is noted in the tool's property 100 as the entry "TFS:" with the value 4, and
  // the tool gets a font object of its own, which is read below.
  Utils().SetViewInfoFieldPropFont(TRUE);
  EXPECT_EQ(CActBarHelper::GetEntryValue(m_host.BarTool(35607)->Get(100).ToString(), u"TFS:"), CString(u"4"));
  COleVariant toolFont;
  m_host.frame.GetActBarPtr()->InvokeHelper(415, DISPATCH_PROPERTYGET, VT_VARIANT, &toolFont, VTS_I4, LONG{35607});
  // pdispVal is valid only for this variant type, so the check has to come before the cast reads
  // it.
  ASSERT_EQ(toolFont.vt, VT_DISPATCH);
  auto* ole = dynamic_cast<COleFont*>(toolFont.pdispVal);
  ASSERT_NE(ole, nullptr);
  // The bar's font has 9 points, as seen above, and 9 + 4 = 13. The weight check works the same
  // way: a normal 400 plus 200 gives 600.
  EXPECT_EQ(Utils().GetPointSizeFromLogFont(ole->LogFont()), 13) << "four points larger";
  EXPECT_GE(ole->LogFont().lfWeight, 600) << "200 heavier";
}

// --- Toolbars menu ---

TEST_F(ActbarUtilsTest, TheToolbarsMenuListsTheEighteenToolbarsInOrderCheckedWhileVisible) {
  ASSERT_TRUE(m_host.LoadDefault());
  // Property 14 is the band's visibility. One hidden toolbar makes sure that the check marks
  // follow the bands and aren't simply set for all items.
  m_host.Band(u"tbMain")->Set(14, COleVariant(false));
  Utils().CreateMenuToolbarItems();
  // The second call has to remove the items of the first before it adds its own. Otherwise the
  // menu would hold 39 items and not 21.
  Utils().CreateMenuToolbarItems();
  const std::vector<CString> expected = {
      u"Menu Bar", u"tbAlarmRow", u"tbAlarmList1Toolbar", u"tbBlockingListToolbar", u"tbEventListToolbar",
      u"tbAlarmList2Toolbar", u"tbBusbarColoring", u"tbTrendsToolbar", u"tbTrendsToolbarGraphMode",
      u"tbTrendsToolbarTabularMode", u"tbViewInfo", u"tbPicFiles", u"tbZoomControl", u"tbMeasReportsToolbar",
      u"tbMeasReportsToolbarGraphMode", u"tbMeasReportsToolbarTabularMode", u"tbMain", u"tbUalListToolbar"};
  const auto& tools = m_host.Band(u"miToolbars")->Tools()->Items();
  ASSERT_EQ(tools.size(), 3 + expected.size()) << "the layout's own three items stay, rebuilding adds none";
  for (size_t i = 0; i < expected.size(); ++i) {
    CBarTool* item = tools[3 + i];
    CBarBand* band = m_host.Band(expected[i]);
    // The ids follow the position in the list, starting at 54000: tbMain at position 16 gets
    // 54016. Changing the order of the toolbars therefore changes their ids.
    EXPECT_EQ(item->Id(), LONG(54000 + i));
    EXPECT_EQ(item->Name(), expected[i] + u"_MenuToolbarItem");
    // Property 49 carries the plain band name, while the item's own name has a suffix. This ties
    // the item to its band without taking the name apart.
    EXPECT_EQ(item->Get(49).ToString(), expected[i]);
    EXPECT_EQ(item->Caption(), band->Caption());
    EXPECT_EQ(item->ToolTip(), CString(u"Show or Hide Toolbar"));
    EXPECT_EQ(item->Checked(), band->Visible()) << expected[i].ToUtf8();
  }
  EXPECT_FALSE(tools[3 + 16]->Checked()) << "tbMain was hidden";
  EXPECT_TRUE(tools[3 + 10]->Checked()) << "tbViewInfo is visible";

  Utils().EmptyMenuToolbarItems();
  EXPECT_EQ(m_host.Band(u"miToolbars")->Tools()->Count(), 3);
}

TEST_F(ActbarUtilsTest, TheToolbarsMenuStopsBeforeTheMenuBarsSwitch) {
  LayoutText layout;
  layout.Band("miToolbars", 2).Tool(33100, "miVLockToolbars");
  // The toolbars carry flag 0x40, the one that the listing step of the flag test takes away. A
  // hundred of them are more than the id range can hold.
  for (int i = 0; i < 100; ++i) layout.Band(QString("tb%1").arg(i), 0, 0x40);
  ASSERT_TRUE(m_host.LoadText(layout.Text()));
  Utils().CreateMenuToolbarItems();
  const auto& tools = m_host.Band(u"miToolbars")->Tools()->Items();
  // The ids run from 54000 to 54097, which makes 98 items next to the layout's own one. tb98 and
  // tb99 get none, because a further id would run into the one kept for the menu bar's switch.
  ASSERT_EQ(tools.size(), 1u + 98u);
  EXPECT_EQ(tools.back()->Id(), 54097);
  EXPECT_EQ(tools.back()->Name(), CString(u"tb97_MenuToolbarItem"));
  EXPECT_EQ(m_host.Band(u"miToolbars")->Tools()->FindById(CActbarUtils::kMenuBarSwitchId), nullptr);
}

TEST_F(ActbarUtilsTest, MainMenuNamesAreComparedIgnoringCase) {
  // The comparison works on a list kept in the frame. Until the names are collected it is empty,
  // and even a real menu name is not found.
  EXPECT_FALSE(Utils().IsOneOfMainMenuBarNames(u"miView")) << "no names yet";
  ASSERT_TRUE(m_host.LoadDefault());
  Utils().GetAllMainMenuBarNamesToVector();
  EXPECT_EQ(m_host.frame.m_mainMenuBarNames.size(), 14u);
  EXPECT_TRUE(Utils().IsOneOfMainMenuBarNames(u"MIVIEW"));
  EXPECT_FALSE(Utils().IsOneOfMainMenuBarNames(u"tbMain"));
}

// --- Picture files and combo boxes ---

TEST_F(ActbarUtilsTest, TheDisplayComboSelectsTheShownDisplaysEntryOrNone) {
  ASSERT_TRUE(m_host.LoadDefault());
  m_host.frame.m_iPDCombobox = 1;
  // Files and captions belong together by position, and the combo lists the captions in the same
  // order. Index 1 therefore means Feeder.v, "Feeder 1" and the second entry alike.
  Utils().m_picFiles = {u"Main.sd", u"Feeder.v"};
  Utils().m_picCaptions = {u"Overview", u"Feeder 1"};
  CBarTool* combo = m_host.BarTool(62085);
  combo->SetComboItems({u"Overview", u"Feeder 1"});
  auto selected = [&] { return combo->Get(105).ToLong(); };

  // The folder is cut off and case is ignored, so the full path in capitals finds Feeder.v at
  // index 1.
  Utils().SelectProcessDisplayComboboxFileName(u"C:\\kn\\apl\\APL1\\PICT\\FEEDER.V");
  EXPECT_EQ(selected(), 1);
  // Main.sd would be index 0. While the flag is set the selection must stay at 1, so a choice made
  // in the combo isn't overwritten while its display opens.
  Utils().m_bComboOpening = TRUE;
  Utils().SelectProcessDisplayComboboxFileName(u"C:\\kn\\apl\\APL1\\PICT\\Main.sd");
  EXPECT_EQ(selected(), 1) << "the combo is opening that display itself";
  Utils().m_bComboOpening = FALSE;
  Utils().SelectProcessDisplayComboboxFileName(u"C:\\kn\\apl\\APL1\\PICT\\Other.v");
  EXPECT_EQ(selected(), -1);
  EXPECT_EQ(Utils().GetApplicationToolbarFiles(), Utils().m_picFiles);

  Utils().EmptyPicSpecificMenuItems(-1);
  EXPECT_TRUE(combo->ComboItems().empty());
  EXPECT_TRUE(Utils().m_picFiles.empty());
}

TEST_F(ActbarUtilsTest, ThePicturesToolbarListsAndLosesItsDisplayTools) {
  ASSERT_TRUE(m_host.LoadDefault());
  CBarBand* pictures = m_host.Band(u"tbPicFiles");
  // The id of notes.txt lies between those of the two displays, yet it is no display file. It is
  // left out of the file list but is removed with the others when the toolbar is emptied.
  for (const auto& [id, name] : {std::pair<long, const char16_t*>{41000, u"Main.sd"}, {42999, u"Feeder.v"},
                                 {41001, u"notes.txt"}}) {
    CBarTool* tool = CBarTool::Create(id, name);
    pictures->Tools()->Append(tool);
    // Create hands over a reference and the toolbar holds its own after Append, so this one is
    // given back while the tool lives on in the band.
    tool->Release();
  }
  // Set beforehand so that the reset by the emptying call can be seen at the end.
  m_host.frame.m_bPicFilesCollected = TRUE;
  EXPECT_EQ(Utils().GetApplicationToolbarFiles(), (std::vector<CString>{u"Main.sd", u"Feeder.v"}));
  Utils().EmptyPicSpecificMenuItems(0);
  std::vector<LONG> left;
  for (CBarTool* tool : pictures->Tools()->Items()) left.push_back(tool->Id());
  // What remains are the toolbar's own tools from the layout. Emptying must go by the display
  // tools and can't just clear the band.
  EXPECT_EQ(left, (std::vector<LONG>{33013, 61748, 62085}));
  EXPECT_FALSE(m_host.frame.m_bPicFilesCollected) << "the next browsing fills the toolbar again";
}

// A combo tool that records whether the program's guard was raised while its selection was set.
class GuardedCombo : public CDispatchObject {
 public:
  explicit GuardedCombo(const BOOL& guard) {
    // The guard is captured by reference and read at the moment of the put, so the value seen is
    // the one during the change. The flag must outlive the combo; here it is a member of the
    // frame.
    AddProperty(105, u"ListIndex", nullptr, [this, &guard](CDispArgs&, const COleVariant& v) {
      guardDuringPut = guard;
      index = v.ToLong();
    });
  }
  BOOL guardDuringPut = FALSE;
  LONG index = 0;
};

TEST_F(ActbarUtilsTest, SettingAComboIndexRaisesTheGuardForThatChangeOnly) {
  auto* combo = new GuardedCombo(m_host.frame.m_bComboChangeByProgram);
  Utils().SetComboBoxIndex(combo, 3);
  EXPECT_TRUE(combo->guardDuringPut);
  EXPECT_EQ(combo->index, 3);
  // With the guard left up, later selections by the user would be taken for the program's own.
  EXPECT_FALSE(m_host.frame.m_bComboChangeByProgram);
  combo->Release();
}

TEST_F(ActbarUtilsTest, ComboWidthsInTwipsAtNinetySixAndOneHundredFortyFourPixelsPerInch) {
  ASSERT_TRUE(m_host.LoadDefault());
  CFont font;
  LOGFONT lf;
  // A negative height gives the character height in pixels without the leading, here 13.
  lf.lfHeight = -13;
  font.CreateFontIndirect(&lf);
  m_host.frame.SetFont(&font);
  CBarTool* combo = m_host.BarTool(62085);
  EXPECT_EQ(Utils().GetComboBoxWidth(combo, &m_host.frame), -1) << "no entries";
  EXPECT_EQ(Utils().GetComboBoxWidth(nullptr, &m_host.frame), -1);
  combo->SetComboItems({u"Main", u"Substation Feeder Overview", u"Bay"});
  const QFontMetrics metrics(*CFont::ToQFont(font.GetSafeHandle()));
  // The longest entry stands in the middle of the list, so neither the first nor the last one can
  // be taken for the widest. One average character is added as room.
  const int widest = metrics.horizontalAdvance("Substation Feeder Overview") + metrics.averageCharWidth();
  // A twip is 1/1440 inch, so a pixel is 1440 / 96 = 15 twips or 1440 / 144 = 10. A text 200
  // pixels wide gives 200 * 15 + 100 = 3100 and 200 * 10 + 100 = 2100.
  for (const auto& [dpi, factor] : {std::pair<int, int>{96, 15}, {144, 10}}) {
    platform::ui::SetLogicalDpiOverride(dpi);
    EXPECT_EQ(Utils().GetComboBoxWidth(combo, &m_host.frame), widest * factor + 100) << dpi;
  }
  platform::ui::SetLogicalDpiOverride(0);
  // The font is a local object and ends with this test, before the frame does. The frame must not
  // keep pointing to it.
  m_host.frame.SetFont(nullptr);
}

// --- Queries ---

TEST_F(ActbarUtilsTest, AlarmRowAndBlinkingToolsAreFoundInTheirBands) {
  ASSERT_TRUE(m_host.LoadDefault());
  // Both start as TRUE, so the first FALSE has to be written by the call. An unknown band clears
  // both as well and doesn't keep the answer of the band before.
  BOOL alarmRow = TRUE, blinking = TRUE;
  Utils().GetBandIncludesAlarmOrBlinkTool(u"tbViewInfo", alarmRow, blinking);
  EXPECT_EQ(std::make_pair(alarmRow, blinking), std::make_pair(FALSE, TRUE));
  Utils().GetBandIncludesAlarmOrBlinkTool(u"tbAlarmRow", alarmRow, blinking);
  EXPECT_EQ(std::make_pair(alarmRow, blinking), std::make_pair(TRUE, FALSE));
  Utils().GetBandIncludesAlarmOrBlinkTool(u"tbNone", alarmRow, blinking);
  EXPECT_EQ(std::make_pair(alarmRow, blinking), std::make_pair(FALSE, FALSE));

  m_host.BarTool(35611)->Set(136, COleVariant(false));
  EXPECT_TRUE(Utils().GetSomeInstancesOfToolVisible(100));
  EXPECT_FALSE(Utils().GetSomeInstancesOfToolVisible(101));
  EXPECT_FALSE(Utils().GetSomeInstancesOfToolVisible(7));
  // Each backslash is doubled without regard to its neighbours: the single one becomes two, and
  // the pair becomes four. Applying it twice to a text therefore doubles again.
  EXPECT_EQ(CActbarUtils::MakeDoubleBackslashes(u"C:\\kn\\\\x"), CString(u"C:\\\\kn\\\\\\\\x"));
}

TEST_F(ActbarUtilsTest, TheBandAndToolUnderTheMouse) {
  ASSERT_TRUE(m_host.LoadDefault());
  // The search goes by screen position, so the window has to be shown, laid out and its events
  // handled before the widgets stand where the cursor is placed.
  m_host.frame.ShowWindow(SW_SHOW);
  m_host.frame.GetActBarPtr()->RecalcLayout();
  QApplication::processEvents();
  CDC* dc = m_host.frame.GetDC();
  // The outputs start with values that are not the empty answer. Away from the bar the names must
  // come back empty and the three numbers as -1, which gives the sum of -3.
  CString bandName = u"x", toolName = u"x", category = u"x";
  LONG bandType = 0, toolId = 0, controlType = 0;
  SetCursorPos(30000, 30000);
  Utils().GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
  EXPECT_TRUE(bandName.IsEmpty() && toolName.IsEmpty() && category.IsEmpty());
  EXPECT_EQ(bandType + toolId + controlType, -3);

  const QMenuBar* menuBar = m_host.Bar()->Widget()->MenuBar();
  ASSERT_NE(menuBar, nullptr);
  // Close to the right end and halfway down, a point taken from the widget's real size rather than
  // from fixed coordinates.
  const QPoint center = menuBar->mapToGlobal(QPoint(menuBar->width() - 2, menuBar->height() / 2));
  SetCursorPos(center.x(), center.y());
  Utils().GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
  EXPECT_EQ(bandName, CString(u"Menu Bar"));
  EXPECT_EQ(bandType, 1);

  // Away from the screen's corner and at screens whose pixels per inch do not divide 1440 the point still
  // comes back to the band under the mouse (its left edge: a point that came back short misses it).
  m_host.frame.MoveWindow(600, 500, 180, 90);
  QApplication::processEvents();
  // A window this small shows the bar at a smaller font: the bar is made anew for it.
  menuBar = m_host.Bar()->Widget()->MenuBar();
  ASSERT_NE(menuBar, nullptr);
  // At 96 and 120 a pixel is a whole number of twips, 15 and 12; at 100 it is 14.4. A point at 601
  // pixels is then 8654.4 twips. Cut to 8654 and divided again it gives 600.97, and cut once more
  // 600, one pixel short.
  for (const int dpi : {96, 100, 110, 120}) {
    platform::ui::SetLogicalDpiOverride(dpi);
    const QPoint left = menuBar->mapToGlobal(QPoint(1, 1));
    SetCursorPos(left.x(), left.y());
    // Reset on each pass, or the name found at the resolution before would satisfy the check.
    bandName = u"x";
    Utils().GetCurrentCursorBandAndTool(dc, bandName, bandType, toolName, toolId, controlType, category);
    EXPECT_EQ(bandName, CString(u"Menu Bar")) << dpi << " dpi at " << left.x() << "," << left.y();
  }
  // Zero ends the override. It is not part of the fixture, so later tests would otherwise measure
  // with 120 pixels per inch.
  platform::ui::SetLogicalDpiOverride(0);
  m_host.frame.ReleaseDC(dc);
}

}  // namespace
