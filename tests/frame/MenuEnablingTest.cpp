// The menus and toolbars of a real main frame with the built-in layout follow the installed products (only a
// 16-bit -1 counts), the connection, the login, the shown view and the busbar colouring; the display's own
// menu is built from its folders.

#include "MenuFrameFixture.h"
#include "TestEnv.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/fs/PathMap.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <gmock/gmock.h>

namespace {

class MenuEnablingFixture : public menutest::MenuFrameFixture {
 protected:
  BOOL Visible(LONG id) { return Tool(id).GetVisible(); }
  BOOL Enabled(LONG id) { return Tool(id).GetEnabled(); }
  // The frame window with the band's popup open on it, saved under the name in the test output.
  void Picture(const CString& bandName, const QPoint& at, const char* name) {
    auto* bar = dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch());
    ASSERT_NE(bar, nullptr);
    CBarBand* band = bar->Bands()->Find(COleVariant(bandName));
    ASSERT_NE(band, nullptr) << bandName.qstr().toStdString();
    QWidget* window = frame->GetWidget();
    bar->Widget()->ShowBandPopup(band, window->mapToGlobal(at));
    QMenu* menu = bar->Widget()->ShownPopup();
    ASSERT_NE(menu, nullptr);
    menu->adjustSize();
    QPixmap shot = window->grab();
    QPainter painter(&shot);
    painter.drawPixmap(at, menu->grab());
    painter.end();
    menu->close();
    EXPECT_TRUE(shot.save(QDir(testenv::OutputFolder()).filePath(name)));
  }
};

// ---- products ----

struct ProductCase {
  const char* name;
  const char* value;  // the installation's text of SYS_PROD_OK; null: not defined
  bool shown;
};

class ProductValueTest : public MenuEnablingFixture, public testing::WithParamInterface<ProductCase> {
 protected:
  QString InstallationValues() const override {
    return GetParam().value ? QString("SYS_PROD_OK = %1\n").arg(GetParam().value) : QString();
  }
};

TEST_P(ProductValueTest, OnlyA16BitMinusOneShowsTheBaseSystemTools) {
  MakeFrame();
  frame->DoMenuItemsCheck();
  for (LONG id : {32793L, 32785L, 32803L, 32783L, 32784L}) {
    if (Tool(id).IsEmpty()) continue;
    EXPECT_EQ(Visible(id) != FALSE, GetParam().shown) << id;
  }
  EXPECT_EQ(frame->GetProductMenuFlags().baseSystem, GetParam().shown ? 1 : 0);
  if (!Tool(64085).IsEmpty()) {
    EXPECT_FALSE(Visible(64085)) << "the sequencer needs a login";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProductValueTest,
                         testing::Values(ProductCase{"i2", "i2:-1", true}, ProductCase{"i4", "i4:-1", false},
                                         ProductCase{"boolean", "bool:true", false}, ProductCase{"text", "-1", false},
                                         ProductCase{"i2_zero", "i2:0", false},
                                         ProductCase{"undefined", nullptr, false}),
                         [](const testing::TestParamInfo<ProductCase>& info) { return info.param.name; });

class MenuEnablingTest : public MenuEnablingFixture {};

// A submenu whose product tools are all hidden loses its entry in the parent menu; shown again with them.
TEST_F(MenuEnablingTest, ASubmenuLeftWithOnlyHiddenProductToolsLosesItsEntry) {
  MakeFrame();
  CActBarTool placed(frame->FindEqualToolInBands(Tool(32793).m_lpDispatch, frame->GetActBarPtr()));
  ASSERT_FALSE(placed.IsEmpty());
  int inChild = 0;
  CActBarBand band(frame->FindBandOfTool(placed.m_lpDispatch, inChild, frame->GetActBarPtr()));
  ASSERT_FALSE(band.IsEmpty());
  const CString bandName = band.GetName();
  // Only product tools are left in the submenu.
  std::vector<LONG> others;
  COleDispatchDriver tools(band.GetTools());
  LONG count = 0;
  tools.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
  for (LONG i = 0; i < count; ++i) {
    LPDISPATCH item = nullptr;
    tools.InvokeHelper(0, DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_I4, i);
    CActBarTool tool(item);
    const LONG id = tool.GetLongProperty19();
    if (id != 32793 && id != 32785 && id != 32691 && id != 32803 && id != 32783 && id != 32784 && id != 64085) {
      tool.SetVisible(FALSE);
    }
  }
  CString holder;
  CActBarTool opener(frame->FindToolBySubBand(CString(), holder, -1, bandName, frame->GetActBarPtr()));
  ASSERT_FALSE(opener.IsEmpty()) << "the built-in layout opens the band from a menu";
  frame->DoMenuItemsCheck();  // no product value: every product tool hidden
  EXPECT_FALSE(opener.GetVisible());
}

// ---- connection pass ----

TEST_F(MenuEnablingTest, TheConnectionPassLeavesIndependentPerViewAndSubmenuToolsAlone) {
  MakeFrame();
  struct Case {
    LONG id;
    const char* why;
    bool follows;
  };
  const Case cases[] = {
      {32783, "an ordinary tool", true},
      {3896, "miRMeasReports follows although it opens a submenu", true},
      {32780, "miVZoomIn is independent", false},
      {32771, "miMLogin is independent", false},
      {30996, "a tool of the busbar colouring band", false},
  };
  barprops::SetText(Tool(30996).m_lpDispatch, barctl::kToolCategory, u"tbBusbarColoring");
  for (const Case& c : cases) {
    if (Tool(c.id).IsEmpty()) {
      ADD_FAILURE() << c.why << ": not in the layout";
      continue;
    }
    Tool(c.id).SetEnabled(TRUE);
  }
  EXPECT_EQ(frame->CommonPartCommunicationCheckMIInit(FALSE), 1);
  for (const Case& c : cases) EXPECT_EQ(Enabled(c.id) == FALSE, c.follows) << c.why;
}

TEST_F(MenuEnablingTest, TheLoginToolOffersLogoutOnlyToANamedLogin) {
  MakeFrame();
  frame->CommonPartForMenuItemLoginLogout(FALSE);
  EXPECT_EQ(Tool(32771).GetCaptionProperty(), CString(u"Login..."));
  EXPECT_EQ(Tool(32771).GetToolTipText(), CString(u"Login / Logout"));
  LogIn();
  frame->CommonPartForMenuItemLoginLogout(TRUE);
  EXPECT_EQ(Tool(32771).GetCaptionProperty(), CString(u"Logout..."));
  EXPECT_EQ(Tool(32771).GetToolTipText(), CString(u"Logout from System"));
}

// ---- the view's tools ----

TEST_F(MenuEnablingTest, TheToolOfTheViewAlreadyShownIsDisabled) {
  LogIn();
  MakeFrame();
  struct Case {
    int viewKind;
    int alarmTemplate;
    LONG disabled;
    LONG other;
  };
  for (const Case& c : {Case{1, 1000, 32902, 32904}, Case{1, 1001, 32903, 32902}, Case{2, -1, 32904, 32902}}) {
    SCOPED_TRACE(c.disabled);
    Tool(c.disabled).SetEnabled(TRUE);
    Tool(c.other).SetEnabled(FALSE);
    frame->ShortCutsKeyEnabling(c.viewKind, c.alarmTemplate);
    EXPECT_FALSE(Enabled(c.disabled));
    EXPECT_EQ(Enabled(c.other), frame->GetAuthGroupHandle().CheckCanEnableToolById(c.other)) << "by its rights";
  }
  // A menu entry that opens a submenu stays.
  CActBarTool entry = Tool(32900);
  if (!entry.IsEmpty() && !entry.GetSubBand().IsEmpty()) {
    entry.SetEnabled(TRUE);
    frame->ShortCutsKeyEnabling(1, 1000);
    EXPECT_TRUE(entry.GetEnabled());
  }
}

TEST_F(MenuEnablingTest, CurrentIsEnabledExactlyWhenAnotherViewIsShown) {
  MakeFrame();
  struct Case {
    BOOL enable;
    int displayNavigate;
    BOOL backAfter;  // Back was enabled before the pass
  };
  for (const Case& c : {Case{TRUE, 1, TRUE}, Case{FALSE, 1, TRUE}, Case{FALSE, 0, FALSE}}) {
    SCOPED_TRACE(testing::Message() << c.enable << "/" << c.displayNavigate);
    frame->m_iDisplayNavigate = c.displayNavigate;
    Tool(32773).SetEnabled(TRUE);
    frame->GetViewHistory();
    const int current = frame->DVplayerSpecificMIsPass(c.enable, TRUE, FALSE);
    EXPECT_EQ(current, c.enable ? 0 : 1);
    EXPECT_EQ(Enabled(32769) != FALSE, !c.enable);
    EXPECT_EQ(Enabled(32780) != FALSE, c.enable != FALSE) << "zoom in follows the display";
    if (!c.enable) {
      EXPECT_EQ(Enabled(32773), c.backAfter) << "Back";
    }
  }
}

// ---- busbar colouring tools ----

TEST_F(MenuEnablingTest, BusbarToolsFollowTheColouringCountTheSettingsAndTheRights) {
  LogIn();
  MakeFrame();
  struct Case {
    const char* name;
    BOOL running;  // the signal connector colours
    BOOL below;
    int mode;
    bool start, stop, loops, settings;
    const char* label;
  };
  const Case cases[] = {
      {"running", TRUE, FALSE, 1, false, true, true, true, "Voltage level"},
      {"running, level below", TRUE, TRUE, 1, false, false, false, true, "Voltage level"},
      {"count 0", FALSE, FALSE, 1, true, false, false, false, ""},
      {"static colour mode 3", TRUE, FALSE, 3, false, true, true, true, "Static color"},
      {"static colour mode 4", TRUE, FALSE, 4, false, true, true, true, "Static color"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    COleDispatchDriver connector(app->GetSignalConnector(), FALSE);
    connector.InvokeHelper(basesys::sigconn::kSetBusbarColoring, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL VTS_I4,
                           c.running, 0);
    frame->busbar.enabled = TRUE;
    frame->busbar.below = c.below;
    frame->busbar.mode = c.mode;
    frame->UpdateBusbarColoringTools(TRUE, FALSE, FALSE);
    EXPECT_EQ(Enabled(30996) != FALSE, c.start) << "start";
    EXPECT_EQ(Enabled(30997) != FALSE, c.stop) << "stop";
    EXPECT_EQ(Enabled(30998) != FALSE, c.loops) << "loops";
    EXPECT_EQ(Enabled(30999) != FALSE, c.settings) << "settings";
    EXPECT_EQ(Enabled(32796) != FALSE, c.settings) << "menu item";
    EXPECT_EQ(Tool(35612).GetCaptionProperty(), CString(c.label));
  }
}

// ---- the display's own menu ----

class PicMenuTest : public MenuEnablingFixture {
 protected:
  static constexpr const char16_t* kBay = u"C:\\kn\\apl\\DEMO\\PICT\\bay7.v";
  // A logged-in frame and the display bay 7 on disk.
  void LoggedInWithBay() {
    LogIn();
    MakeFrame();
    WriteFile(kBay, "CORVANE-DISPLAY 1\nextent 0 0 100 100\nend\n");
  }
  int MenuToolCount() {
    COleDispatchDriver tools(frame->GetFSMenu().GetTools(0));
    if (tools.m_lpDispatch == nullptr) return 0;
    LONG count = 0;
    tools.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
    return count;
  }
  BOOL HasSeparator() {
    COleDispatchDriver tools(frame->GetFSMenu().GetTools(0));
    LONG count = 0;
    tools.InvokeHelper(1, DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
    for (LONG i = 0; i < count; ++i) {
      LPDISPATCH item = nullptr;
      tools.InvokeHelper(0, DISPATCH_PROPERTYGET, VT_DISPATCH, &item, VTS_I4, i);
      if (CActBarTool(item).GetControlType() == 5) return TRUE;
    }
    return FALSE;
  }
};

TEST_F(PicMenuTest, TheFormerMenuFolderIsTakenOverOnceAndTheBuildIsSkippedForTheSameDisplayAndUser) {
  LoggedInWithBay();
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7_MENU\\Report.txt", "report");
  EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, TRUE, FALSE, kBay));
  EXPECT_TRUE(QFile::exists(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Report.txt")));
  EXPECT_EQ(MenuToolCount(), 1);
  CActBarTool& menu = frame->m_toolInitializations.m_miPictureSpecific;
  EXPECT_EQ(menu.GetSubBand(), frame->GetFSMenu().GetBandName());
  EXPECT_TRUE(menu.GetVisible());
  EXPECT_FALSE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, TRUE, FALSE, kBay)) << "same display and user";
  frame->m_sLayoutFile = u"C:\\kn\\temp\\another user\\SDIActiveBar.tb2";
  EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, TRUE, FALSE, kBay)) << "another user";
}

TEST_F(PicMenuTest, CommonItemsComeFirstWithASeparatorOnlyWhenThereAreAny) {
  LoggedInWithBay();
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Own.txt", "own");
  EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  EXPECT_EQ(MenuToolCount(), 1);
  EXPECT_FALSE(HasSeparator());
  const CString common = frame->GetFilePathGen().GetProcessGraphicsPictureCommonFolder(FALSE);
  ASSERT_FALSE(common.IsEmpty());
  WriteFile(common + u"\\Common.txt", "common");
  EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  EXPECT_EQ(MenuToolCount(), 3);
  EXPECT_TRUE(HasSeparator());
}

TEST_F(PicMenuTest, ADisplayWithoutMenuFolderHidesTheEntryAndEmptiesItsSubBand) {
  LoggedInWithBay();
  CActBarTool& menu = frame->m_toolInitializations.m_miPictureSpecific;
  ASSERT_FALSE(menu.IsEmpty());
  menu.SetVisible(TRUE);
  EXPECT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  EXPECT_FALSE(menu.GetVisible());
  EXPECT_TRUE(menu.GetSubBand().IsEmpty());
}

TEST_F(PicMenuTest, PicturesOfTheDisplaysMenuAndOfTheLoggedOutMenus) {
  LoggedInWithBay();
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Bay report.txt", "report");
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Maintenance\\Checklist.txt", "list");
  WriteFile(frame->GetFilePathGen().GetProcessGraphicsPictureCommonFolder(FALSE) + u"\\Station log.txt", "log");
  frame->DoMenuItemsCheck();
  frame->LoggedInMIInit();
  ASSERT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  Picture(frame->GetFSMenu().GetBandName(), QPoint(260, 24), "mainframe-picmenu.png");

  app->m_loginHandler->m_appNumber = -1;
  frame->CommunicationNotAvailableMIInit();
  frame->NotLoggedInMIInit();
  EXPECT_EQ(CActBarTool(frame->GetToolById(32771, frame->GetActBarPtr())).GetCaptionProperty(), CString(u"Login..."));
  Picture(u"miTools", QPoint(120, 24), "mainframe-menus-loggedout.png");
}

}  // namespace
namespace {

// The entry in the menu bar is a tool of its own beside the bar's tool list: it opens the menu too.
TEST_F(PicMenuTest, TheMenuBarsEntryOpensTheDisplaysMenu) {
  LoggedInWithBay();
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\bay7\\MENU\\Own.txt", "own");
  ASSERT_TRUE(frame->BuildPicSpecificMenuHelper(TRUE, TRUE, TRUE, FALSE, FALSE, kBay));
  QCoreApplication::processEvents();
  auto* bar = dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch());
  QMenuBar* menuBar = bar->Widget()->MenuBar();
  ASSERT_NE(menuBar, nullptr);
  QAction* entry = nullptr;
  for (QAction* action : menuBar->actions()) {
    if (action->objectName() == "miPictureSpecific") entry = action;
  }
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->menu(), nullptr) << "a menu, not a plain command";
  EXPECT_EQ(entry->menu()->actions().size(), 1);
}

}  // namespace
