// The frame's band events on the built-in layout, raised by the bar: opening fills the preconfiguration
// and report menus (or empties them while nobody is logged in), keeps the main-menu flag, the toolbars menu,
// the bar's customize popup and the "more tools" band; the common part; closing; moving a band.

#include "frame/BandEventsHost.h"

#include "platform/com/OlePicture.h"
#include "platform/ui/Input.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "substitutes/bar/BarWidget.h"
#include "support/StringPrinting.h"

#include <QApplication>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

using frametest::BandEventsHost;
using Calls = std::vector<CString>;

class MainFrameBandEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.loaded);
    Frame().m_standInPreconfs[u"ALARM"] = {{u"Shift A"}, {u"Mine"}};
    Frame().m_standInPreconfs[u"EVENT"] = {{u"All events"}, {}};
    Frame().m_standInPreconfs[u"BLOCKING"] = {{u"Blocked"}, {}};
    Frame().m_standInPreconfs[u"UAL"] = {{}, {u"My log"}};
    Frame().m_standInPreconfs[u"TRENDS"] = {{u"Feeder"}, {}};
    Frame().m_standInReports[0] = {u"Daily energy"};
    Frame().m_standInReports[1] = {u"Energy"};
    Frame().m_standInReports[2] = {u"daily"};
  }
  testenv::StandInLog<CMainFrame>& Frame() { return m_host.frame; }
  void Open(const CString& band) { m_host.Bar()->OnBandOpened(m_host.Band(band)); }
  void Close(const CString& band) { m_host.Bar()->OnBandClosed(m_host.Band(band)); }
  int ToolCount(const CString& band) { return m_host.Band(band) ? m_host.Band(band)->Tools()->Count() : -1; }
  // The stand-ins called, without the shortcut-key enabling that every opening may add.
  Calls Asked() {
    Calls calls;
    for (const CString& call : Frame().StandInCalls()) {
      if (call.Left(20) != u"ShortCutsKeyEnabling") calls.push_back(call);
    }
    return calls;
  }

  BandEventsHost m_host;
};

// "miNavigate" holds the event, blocking, trend, report and user-activity-log items: their menus are
// filled; "miRAlarmList" holds the two alarm templates.
TEST_F(MainFrameBandEventsTest, OpeningAMenuFillsThePreconfigurationMenusOfItsItems) {
  Open(u"miNavigate");
  EXPECT_EQ(Asked(), Calls({u"GetListPreconfs", u"GetListPreconfs", u"GetTrendsPreconfs",
                            u"GetListPreconfs"}));
  EXPECT_EQ(ToolCount(u"miREventList"), 3);
  EXPECT_EQ(ToolCount(u"miRBlockingList"), 3);
  EXPECT_EQ(ToolCount(u"miRTrends"), 3);
  EXPECT_EQ(ToolCount(u"miRUalList"), 3);
  EXPECT_EQ(ToolCount(u"miRAlarmListTemplate1"), 0);
  EXPECT_EQ(m_host.Band(u"miNavigate")->Tools()->FindByName(u"miREventList")->SubBand(), CString(u"miREventList"));
  Frame().ClearStandInCalls();
  Open(u"miRAlarmList");
  EXPECT_EQ(Asked(), Calls({u"GetListPreconfs", u"GetListPreconfs"}));
  EXPECT_EQ(ToolCount(u"miRAlarmListTemplate1"), 5);
  EXPECT_EQ(ToolCount(u"miRAlarmListTemplate2"), 5);
  // The report menu asks for the reports when it opens.
  Frame().ClearStandInCalls();
  Open(u"miRMeasReports");
  EXPECT_EQ(Asked(), Calls({u"GetMeasReportStructuredPreconfs"}));
  EXPECT_NE(m_host.Band(u"miRMeasReports")->Tools()->FindByName(u"Energy"), nullptr);
}

TEST_F(MainFrameBandEventsTest, WhileLoggedOutEveryOpeningEmptiesTheGeneratedMenus) {
  Open(u"miNavigate");
  Open(u"miRAlarmList");
  Open(u"miRMeasReports");
  m_host.install.app.loggedIn = FALSE;
  Frame().ClearStandInCalls();
  Open(u"miTools");
  EXPECT_TRUE(Asked().empty()) << "nothing is asked of the list views";
  for (const char16_t* band : {u"miREventList", u"miRBlockingList", u"miRTrends", u"miRUalList",
                               u"miRAlarmListTemplate1", u"miRAlarmListTemplate2"}) {
    EXPECT_EQ(ToolCount(band), 0) << CString(band).ToUtf8();
  }
  EXPECT_EQ(m_host.BarTool(32800)->SubBand(), CString());
  EXPECT_EQ(ToolCount(u"miRMeasReports"), 1) << "Quick Reports stays";
}

// A main-menu popup raises the flag while it is open; its closing lowers it and starts the band-close
// timer. A toolbar that opens rebuilds the toolbars menu.
TEST_F(MainFrameBandEventsTest, MainMenuFlagAndBandCloseTimerAndToolbarsMenu) {
  Open(u"miMain");
  EXPECT_TRUE(Frame().m_settingCustInfo.bMainMenuPopupOpen);
  Open(u"miRAlarmList");
  Close(u"miRAlarmList");
  EXPECT_TRUE(Frame().m_settingCustInfo.bMainMenuPopupOpen) << "not one of the menu bar's menus";
  Close(u"miMain");
  EXPECT_FALSE(Frame().m_settingCustInfo.bMainMenuPopupOpen);
  EXPECT_TRUE(Frame().GetSafeHwnd());
  CBarBand* toolbars = m_host.Band(u"miToolbars");
  const int before = toolbars->Tools()->Count();
  Open(u"tbMain");
  EXPECT_GT(toolbars->Tools()->Count(), before);
  EXPECT_NE(toolbars->Tools()->FindById(54000), nullptr);
  // The menu bar's visibility is remembered as it opens and closes.
  m_host.Band(u"Menu Bar")->Set(barctl::kBandVisible, COleVariant(false));
  Open(u"Menu Bar");
  EXPECT_FALSE(Frame().m_bMenuBarVisible);
  m_host.Band(u"Menu Bar")->Set(barctl::kBandVisible, COleVariant(true));
  Close(u"Menu Bar");
  EXPECT_TRUE(Frame().m_bMenuBarVisible);
  // A band holding the hidden blinking tool closes: the blinking state starts again from nothing.
  Frame().m_blinkingAlarmState[0] = Frame().m_blinkingAlarmState[2] = 3;
  m_host.BarTool(35611)->Set(barctl::kToolVisible, COleVariant(false));
  Close(u"tbViewInfo");
  EXPECT_EQ(Frame().m_blinkingAlarmState[0] + Frame().m_blinkingAlarmState[2], 0);
}

// The bar's customize popup: hidden without the customize rights; with one of them it starts with the
// checked "Menu Bar" switch while the menu bar shows; left as the bar made it for a logged-in user in
// light mode.
TEST_F(MainFrameBandEventsTest, SysCustomizeByRights) {
  struct Case {
    const char* what;
    std::map<QString, int> rights;
    BOOL light;
    bool shown;
    bool menuBarSwitch;
  };
  const Case cases[] = {
      {"no right", {{"GENERAL", 5}}, FALSE, false, false},
      {"toolbar right", {{"SKY_TOOLBAR_CUSTOMIZE", 1}}, FALSE, true, true},
      {"menu right", {{"SKY_MENU_CUSTOMIZE", 1}}, FALSE, true, true},
      {"light mode", {{"GENERAL", 5}}, TRUE, true, false},
  };
  for (const Case& c : cases) {
    m_host.Rights(c.rights);
    m_host.install.app.lightMode = c.light;
    CBarBand* popup = m_host.Customization().OpenSysCustomize(QPoint(20, 20));
    EXPECT_EQ(popup != nullptr, c.shown) << c.what;
    CBarBand* made = m_host.Customization().FindPopup(u"SysCustomize");
    ASSERT_NE(made, nullptr);
    CBarTool* first = made->Tools()->Items().front();
    EXPECT_EQ(first->Id() == 54098, c.menuBarSwitch) << c.what;
    if (c.menuBarSwitch) {
      EXPECT_EQ(first->Caption(), CString(u"Menu Bar"));
      EXPECT_EQ(first->ToolTip(), CString(u"Show or Hide Toolbar"));
      EXPECT_TRUE(first->Checked());
    }
    if (QMenu* menu = m_host.Bar()->Widget()->ShownPopup()) menu->close();
  }
}

TEST_F(MainFrameBandEventsTest, MoreToolsTakesTheBandUnderTheMouse) {
  Frame().ShowWindow(SW_SHOW);
  Frame().GetActBarPtr()->RecalcLayout();
  QApplication::processEvents();
  QToolBar* toolBar = nullptr;
  for (QToolBar* t : m_host.Bar()->Widget()->ToolBars()) {
    if (t->objectName() == "tbMain") toolBar = t;
  }
  ASSERT_NE(toolBar, nullptr);
  const QPoint at = toolBar->mapToGlobal(QPoint(4, toolBar->height() / 2));
  SetCursorPos(at.x(), at.y());
  Frame().m_settingCustInfo.strCustSecondName = u"stale";
  m_host.Customization().OpenMoreTools(m_host.Band(u"tbMain"), at);
  EXPECT_EQ(Frame().m_settingCustInfo.strCustBandName, CString(u"tbMain"));
  EXPECT_EQ(Frame().m_settingCustInfo.strCustSecondName, CString());
  EXPECT_TRUE(Asked().empty()) << "no common part for the bar's own popups";
}

// The common part: the alarm row and the blinking tool, and the shortcut keys of a list view.
TEST_F(MainFrameBandEventsTest, CommonPartRefreshesAlarmToolsAndShortcutKeys) {
  // Without an application nobody is logged in: the row empties and the blinking tool goes dark.
  m_host.BarTool(32905)->SetComboItems({u"stale"});
  m_host.BarTool(35611)->Set(barctl::kToolEnabled, COleVariant(true));
  CActBarTool eventList(Frame().GetToolById(32904, Frame().GetActBarPtr()));
  ASSERT_FALSE(eventList.IsEmpty());
  eventList.SetEnabled(FALSE);
  Open(u"tbAlarmRow");
  EXPECT_TRUE(m_host.BarTool(32905)->ComboItems().empty()) << "the alarm row was refreshed";
  EXPECT_TRUE(m_host.BarTool(35611)->Enabled()) << "the row's band leaves the blinking tool to the row";
  Open(u"tbViewInfo");
  EXPECT_FALSE(m_host.BarTool(35611)->Enabled()) << "the blinking tool's band refreshes it";
  EXPECT_TRUE(Asked().empty());
  EXPECT_FALSE(eventList.GetEnabled()) << "no shortcut pass on the process display";
  // On the event list its own toolbar button is disabled: it would switch to the view already shown.
  eventList.SetEnabled(TRUE);
  m_host.install.app.m_viewKind = 2;
  Open(u"miTools");
  EXPECT_FALSE(eventList.GetEnabled());
}

// A window that counts the messages it gets.
class CountingWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_USER + 77) ++count;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int count = 0;
};

// On the graphical trend view a main-menu popup runs one waiting message while it opens; the message is
// taken off the queue then, so it runs once.
TEST_F(MainFrameBandEventsTest, WaitingMessageRunsOnceWhenAMenuOpensOverTheTrendView) {
  CountingWnd counter;
  RECT rect{0, 0, 10, 10};
  ASSERT_TRUE(counter.CreateEx(0, nullptr, u"counter", WS_POPUP, rect, nullptr, 0));
  m_host.install.app.m_viewKind = 4;
  m_host.install.app.m_trendMode = 0;
  ASSERT_TRUE(PostMessage(counter.GetSafeHwnd(), WM_USER + 77, 0, 0));
  Open(u"miMain");
  EXPECT_EQ(counter.count, 1) << "run while the menu opens";
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(counter.count, 1) << "and not again";
  counter.DestroyWindow();
}

// Closing the customization popup right after its paste item keeps the pasted icon with the chosen tool.
TEST_F(MainFrameBandEventsTest, PastedIconIsMarkedWhenThePopupCloses) {
  m_host.Rights(BandEventsHost::AllRights());
  m_host.Customization().Begin();
  CBarTool* open = m_host.Tool(u"tbMain", u"tbFileOpen");
  CBarTool* print = m_host.Tool(u"tbMain", u"tbMPrint");
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  open->SetPicture(0, PICTYPE_ICON, picture);
  CBarBand* popup = m_host.Customization().OpenEditToolPopup(open, QPoint());
  ASSERT_NE(popup, nullptr);
  m_host.Bar()->OnToolClicked(popup->Tools()->FindByName(u"miCopyImage"));
  m_host.Bar()->Widget()->ShownPopup()->close();
  EXPECT_NE(CActBarHelper::GetEntryValue(print->Get(100).ToString(), u"ICO:"), CString(u"PASTED_ICON"));
  popup = m_host.Customization().OpenEditToolPopup(print, QPoint());
  ASSERT_NE(popup, nullptr);
  CBarTool* paste = popup->Tools()->FindByName(u"miPasteImage");
  m_host.Bar()->OnMenuItemEnter(paste);
  m_host.Bar()->OnToolClicked(paste);
  Frame().m_settingCustInfo.bSpecChanged = 0;
  m_host.Bar()->Widget()->ShownPopup()->close();
  EXPECT_EQ(CActBarHelper::GetEntryValue(print->Get(100).ToString(), u"ICO:"), CString(u"PASTED_ICON"));
  EXPECT_TRUE(Frame().m_settingCustInfo.bSpecChanged);
  EXPECT_EQ(Frame().m_sMenuItemEntered, CString());
  EXPECT_EQ(print->Picture(0).pixel(3, 3), picture.pixel(3, 3));
}

// A moved band: nothing in light mode; only "changed" while customizing; nothing with locked toolbars;
// otherwise the view configuration and the layout files, or, for a user's band published at project
// level, the layout written back and loaded again.
TEST_F(MainFrameBandEventsTest, MovedBandsKeepLayoutAndViewConfigurationInStep) {
  CBarBand* userBand = CBarBand::Create(u"tbMine");
  userBand->Set(barctl::kBandType, COleVariant(0L));
  userBand->Set(barctl::kBandFlags, COleVariant(127L));
  m_host.Bar()->Bands()->Append(userBand);
  userBand->Release();
  Frame().SetBandTagValue(m_host.Band(u"tbMine"), u"CPX:", u"Custom");
  Frame().WriteVisibilityInfoToBand(m_host.Band(u"tbMine"), 1, FALSE);
  CBarTool* lock = m_host.BarTool(33100);
  struct Case {
    const char* what;
    const char16_t* band;
    BOOL light;
    BOOL customizing;
    bool locked;
    Calls calls;
    int specChanged;
  };
  const Case cases[] = {
      {"light mode", u"tbMain", TRUE, FALSE, false, {}, 0},
      {"customizing", u"tbMain", FALSE, TRUE, false, {}, 1},
      {"locked", u"tbMain", FALSE, FALSE, true, {}, 0},
      {"plain band", u"tbMain", FALSE, FALSE, false, {u"DoTheViewConfigSaving", u"ShadowLayoutFiles"}, 0},
      // Saved and loaded again (the alarm-indicator tools are aligned then, see the layout reload tests).
      {"user band at project level", u"tbMine", FALSE, FALSE, false, {}, 0},
  };
  for (const Case& c : cases) {
    m_host.install.app.lightMode = c.light;
    Frame().m_settingCustInfo.bCustomizing = c.customizing;
    Frame().m_settingCustInfo.bSpecChanged = 0;
    lock->Set(barctl::kToolChecked, COleVariant(c.locked));
    Frame().ClearStandInCalls();
    Frame().m_sPicMenuLayoutFile = u"built for the layout before";  // a layout load forgets it
    Frame().OnActiveBarBandMove(m_host.Band(c.band));
    EXPECT_EQ(Asked(), c.calls) << c.what;
    EXPECT_EQ(Frame().m_sPicMenuLayoutFile.IsEmpty(), CString(c.band) == u"tbMine" && !c.light && !c.customizing &&
                                                          !c.locked)
        << c.what << ": the layout was loaded again";
    EXPECT_EQ(Frame().m_settingCustInfo.bSpecChanged, c.specChanged) << c.what;
  }
  // The bar's own move reaches the frame.
  Frame().ClearStandInCalls();
  m_host.install.app.lightMode = FALSE;
  Frame().m_settingCustInfo.bCustomizing = 0;
  m_host.Bar()->MoveBand(m_host.Band(u"tbMain"), 0);
  EXPECT_EQ(Asked(), Calls({u"DoTheViewConfigSaving", u"ShadowLayoutFiles"}));
}

}  // namespace
