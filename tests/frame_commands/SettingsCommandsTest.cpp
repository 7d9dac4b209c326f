// The Settings, Tools and Help commands against the program's real frame and the simulated base system:
// the colour setting tool's tab by view, "Display Settings..." by view, busbar colouring and its loop
// indication, the menu font and colour, and the commands that need a logged-in user.

#include "BarInput.h"
#include "EngineerFrameFixture.h"

#include "app/AboutDlg.h"
#include "commandbar/BarProps.h"
#include "controls/ActBarTool.h"
#include "custom_commands/dialogs/CmdSelectDisplay.h"
#include "foundation/HookedMessageBox.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/DC.h"
#include "protocol/BarIds.h"
#include "protocol/CommandIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarWidget.h"
#include "substitutes/lists/ListControl.h"
#include "app/BBPropertySheet.h"
#include "app/BusbarColoringSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <map>

namespace {

// The captions of the dialog's shown controls that their control cuts off, each with its control's width (a
// caption that wraps: whose lines need more room than the control has).
QStringList CutCaptions(QWidget* dialog) {
  QStringList cut;
  for (QWidget* control : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!control->isVisibleTo(dialog)) continue;
    const QFontMetrics metrics(control->font());
    QString text;
    QRect room;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      text = button->text().remove('&');
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button)      ? QStyle::SE_CheckBoxContents
                                          : qobject_cast<QRadioButton*>(button) ? QStyle::SE_RadioButtonContents
                                                                                : QStyle::SE_PushButtonContents;
      room = button->style()->subElementRect(contents, &option, button);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      text = label->text().remove('&');
      room = label->contentsRect();
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      text = group->title().remove('&');
      room = group->rect();
    }
    if (text.isEmpty()) continue;
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
    if (needed.width() > room.width() || needed.height() > std::max(room.height(), metrics.height()))
      cut << QString("%1 (%2 of %3 x %4)").arg(text).arg(room.width()).arg(needed.width()).arg(needed.height());
  }
  return cut;
}

class SettingsCommandsTest : public frametest::EngineerFrameTest {
 protected:
  // Opens the menu bar's Settings menu with a click, as the user does; its entries by tool name.
  std::map<QString, QAction*> OpenSettingsMenu() {
    std::map<QString, QAction*> entries;
    Bar()->Relayout();
    barinput::Settle();
    QMenuBar* menuBar = Bar()->Widget()->MenuBar();
    if (menuBar == nullptr) return entries;
    for (QAction* action : menuBar->actions()) {
      if (action->objectName() != "miSettings") continue;
      QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(action).center());
    }
    QMenu* menu = nullptr;
    barinput::WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    if (menu == nullptr) return entries;
    for (QAction* action : menu->actions()) entries[action->objectName()] = action;
    return entries;
  }
  // Clicks the entry of the open menu.
  static void ClickEntry(QAction* entry) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    barinput::Settle();
  }
  static void CloseMenu() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    barinput::Settle();
  }
  void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
  CBusbarColoringSettings& Busbar() { return app->m_busbarColoringSettings; }
  CActBarTool Tool(LONG id) { return CActBarTool(frame->GetToolById(id, frame->GetActBarPtr())); }
  int Raised(const char* event) {
    return static_cast<int>(
        bstest::CallLog(COleDispatchDriver(app->m_loginManager, FALSE)).filter(QString("RaiseEvent(") + event).size());
  }
  QStringList Boxes() {
    QStringList texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts << box.text.qstr();
    return texts;
  }
  // The logged-in user's settings file holds the busbar section, so that saves have a file to write.
  void LogInWithBusbarFiles() {
    Login();
    CString folder;
    app->GetCurrentUserDir(folder);
    WriteDisplay(folder + u"Corvane.ini");  // the user's settings file (any content will do)
    const CString user = frame->GetFilePathGen().GetIniFileFullPathFileName();
    const CString application = frame->GetFilePathGen().GetAppSpecificIniFileName();
    ASSERT_FALSE(user.IsEmpty());
    ASSERT_FALSE(application.IsEmpty());
    for (const CString& file : {user, application}) {
      const QString native = platform::fs::ToNative(file);
      QDir().mkpath(QFileInfo(native).path());
      QFile f(native);
      if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.write("[BUSBARCOLORING]\r\n");
      }
    }
    Busbar().SetIniFiles(user, application);
    Busbar().SetAuthorizationLevel(1);
    ASSERT_TRUE(Busbar().LoadFromIni(TRUE));
    platform::ui::ClearShownMessageBoxes();
  }
};

TEST_F(SettingsCommandsTest, TheColourToolOpensOnTheTabOfTheCurrentView) {
  struct Case {
    int view;
    int alarmTemplate;
    int trendMode;
    int reportMode;
    const char16_t* code;
  };
  const Case cases[] = {
      {0, -1, 0, 0, u"PD"},  {1, 1000, 0, 0, u"AL1"}, {1, 1001, 0, 0, u"AL2"}, {2, -1, 0, 0, u"EL"},
      {3, -1, 0, 0, u"BL"},  {4, -1, 0, 0, u"TGM"},   {4, -1, 1, 0, u"TTM"},   {5, -1, 0, 0, u"MRGM"},
      {5, -1, 0, 1, u"MRTM"}, {6, -1, 0, 0, u"UAL"},  {7, -1, 0, 0, u"SL"},    {9, -1, 0, 0, u""},
  };
  for (const Case& c : cases) {
    app->m_currentView = c.view;
    app->m_alarmListTemplate = c.alarmTemplate;
    app->m_trendsMode = c.trendMode;
    app->m_reportsMode = c.reportMode;
    EXPECT_EQ(frame->ColorSettingToolTabCode(), CString(c.code)) << c.view;
  }
}

TEST_F(SettingsCommandsTest, DisplaySettingsActsByView) {
  // The trends' settings before their presentation is known do nothing, not even the guard's box.
  app->m_trendsMode = -1;
  for (const int view : {2, 4, 5}) {
    app->m_currentView = view;
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
    Command(cmd::kCFLSettingsTool);
    EXPECT_TRUE(frame->StandInCalls().empty()) << view;
    EXPECT_TRUE(Boxes().isEmpty()) << view;
  }
  // The report view's own settings: the graph settings in the graphical presentation, the general legend
  // settings in the tabular one.
  Login();
  auto* reports = dynamic_cast<CListControl*>(app->GetViewControl(5));
  ASSERT_NE(reports, nullptr);
  app->m_currentView = 5;
  for (const auto& [reportMode, method] : {std::pair{0, 6}, std::pair{1, 51}}) {
    app->m_reportsMode = reportMode;
    const int before = reports->CallCount(method);
    Command(cmd::kCFLSettingsTool);
    EXPECT_EQ(reports->CallCount(method), before + 1) << reportMode;
  }
}

TEST_F(SettingsCommandsTest, LoggedOutTheBusbarCommandsSayNotConnectedAndChangeNothing) {
  const BOOL enabled = Busbar().IsBusbarColoringEnabled();
  for (UINT id : {cmd::kBusbarStartStopToggle, cmd::kBusbarToolbarIndicateLoops}) Command(id);
  EXPECT_EQ(Boxes(), QStringList({"Not connected to TORMAN application.", "Not connected to TORMAN application."}));
  EXPECT_EQ(Busbar().IsBusbarColoringEnabled(), enabled);
}

TEST_F(SettingsCommandsTest, StartAndStopBothInvertAndStoreTheColouringAndTheConnectorFollows) {
  LogInWithBusbarFiles();
  const BOOL first = Busbar().IsBusbarColoringEnabled();
  Command(cmd::kBusbarToolbarStart);
  EXPECT_EQ(Busbar().IsBusbarColoringEnabled(), !first);
  Command(cmd::kBusbarToolbarStop);
  EXPECT_EQ(Busbar().IsBusbarColoringEnabled(), first);
  Command(cmd::kBusbarStartStopToggle);
  const QString stored = platform::fs::ToNative(Busbar().GetCurrentFile());
  QFile file(stored);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(first ? "EnableBusbarColoring=0" : "EnableBusbarColoring=1"));
  const QStringList calls = bstest::CallLog(COleDispatchDriver(app->m_signalConnector, FALSE)).filter("SetBusbarColoring(");
  ASSERT_EQ(calls.size(), 3);
  EXPECT_TRUE(calls.last().startsWith(first ? "SetBusbarColoring(False" : "SetBusbarColoring(True"))
      << calls.last().toStdString();
  EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(SettingsCommandsTest, LoopIndicationTwiceRestoresCheckMarkAndSetting) {
  LogInWithBusbarFiles();
  CActBarTool loops = Tool(cmd::kBusbarToolbarIndicateLoops);
  ASSERT_FALSE(loops.IsEmpty());
  const BOOL checked = loops.GetChecked();
  Command(cmd::kBusbarToolbarIndicateLoops);
  EXPECT_EQ(loops.GetChecked(), !checked);
  EXPECT_EQ(Busbar().IsLoopIndicationEnabled(), !checked);
  Command(cmd::kBusbarToolbarIndicateLoops);
  EXPECT_EQ(loops.GetChecked(), checked);
  EXPECT_EQ(Busbar().IsLoopIndicationEnabled(), checked);
}

TEST_F(SettingsCommandsTest, TheSameFontInAnotherColourReportsOnlyTheColours) {
  LoginEngineer();
  frame->m_chooseFont = [](CHOOSEFONT& chooseFont) {
    chooseFont.rgbColors = chooseFont.rgbColors ^ 0x00FF00;  // the same font, another colour
    return TRUE;
  };
  const int fonts = Raised("FONT_INFO_CHANGED");
  const int colours = Raised("FG_COLOR_CHANGED");
  Command(cmd::kToolsChangeMenuFont);
  EXPECT_EQ(Raised("FG_COLOR_CHANGED"), colours + 1);
  EXPECT_EQ(Raised("FONT_INFO_CHANGED"), fonts);

  frame->m_chooseFont = [](CHOOSEFONT& chooseFont) {
    chooseFont.lpLogFont->lfHeight = chooseFont.lpLogFont->lfHeight * 2 - 4;  // bigger
    return TRUE;
  };
  Command(cmd::kToolsChangeMenuFont);
  EXPECT_EQ(Raised("FONT_INFO_CHANGED"), fonts + 1);
  frame->m_chooseFont = [](CHOOSEFONT&) { return FALSE; };  // cancelled: nothing
  Command(cmd::kToolsChangeMenuFont);
  EXPECT_EQ(Raised("FONT_INFO_CHANGED"), fonts + 1);
}

// Menu font 9 -> 12 points: the menu bar and its menus draw with it, their rows taller, and a dialog that takes it
// grows to show its captions whole; the user's layout keeps it, so that the user's next login finds it again,
// and the logged-out bar draws with its own meanwhile.
TEST_F(SettingsCommandsTest, TheChosenMenuFontReachesTheMenusAndComesBackWithTheUsersLayout) {
  LoginEngineer();
  // The height of a menu bar item and of a row of the Settings menu, opened by a click.
  const auto rows = [this] {
    std::map<QString, QAction*> entries = OpenSettingsMenu();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QMenuBar* menuBar = Bar()->Widget()->MenuBar();
    EXPECT_TRUE(menu && menuBar && entries.count("miTChangeMenuFont"));
    if (!menu || !menuBar || !entries.count("miTChangeMenuFont")) return std::pair<int, int>(0, 0);
    const int menuRow = menu->actionGeometry(entries["miTChangeMenuFont"]).height();
    const QAction* settings = menuBar->actions().value(0);
    for (QAction* action : menuBar->actions()) {
      if (action->objectName() == "miSettings") settings = action;
    }
    const int barRow = menuBar->actionGeometry(const_cast<QAction*>(settings)).height();
    EXPECT_EQ(menu->font().pixelSize(), Bar()->Font().pixelSize());
    CloseMenu();
    return std::pair<int, int>(barRow, menuRow);
  };
  const int dpi = platform::ui::LogicalDpi(true);
  const auto pixels = [dpi](int points) { return (points * dpi + 36) / 72; };
  const auto [barBefore, menuBefore] = rows();
  EXPECT_EQ(Bar()->Font().pixelSize(), pixels(9)) << "the bar's own font";
  frame->m_chooseFont = [pixels](CHOOSEFONT& chooseFont) {
    chooseFont.lpLogFont->lfHeight = -pixels(12);
    return TRUE;
  };
  Command(cmd::kToolsChangeMenuFont);
  EXPECT_EQ(Bar()->Font().pixelSize(), pixels(12));
  const auto [barAfter, menuAfter] = rows();
  EXPECT_GT(barAfter, barBefore);
  EXPECT_GT(menuAfter, menuBefore);

  // The Specify Display dialog takes the font as the command editor gives it, as far as the screen lets it
  // grow (DialogsOnScreenTest), and grows to fit its captions.
  CCmdSelectDisplay dialog(frame.get());
  frame->TakeOverBarLook(dialog);
  ASSERT_TRUE(dialog.Create(CCmdSelectDisplay::IDD, frame.get()));
  EXPECT_EQ(dialog.GetDlgItem(1044)->GetWidget()->font().pixelSize(), dialog.FontForScreen(Bar()->Font()).pixelSize());
  EXPECT_GT(dialog.GetDlgItem(1044)->GetWidget()->font().pixelSize(), pixels(9));
  EXPECT_THAT(CutCaptions(dialog.GetWidget()), testing::IsEmpty());
  dialog.DestroyWindow();

  // Logged out, the bar runs on the default layout with its own font; the user's layout brings the chosen one back.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  EXPECT_EQ(Bar()->Font().pixelSize(), pixels(9));
  LoginEngineer();
  EXPECT_EQ(Bar()->Font().pixelSize(), pixels(12));
  EXPECT_EQ(rows().second, menuAfter);
}

TEST_F(SettingsCommandsTest, TheBusbarSheetOpensOnlyForALoggedInUser) {
  Command(cmd::kBusbarToolbarSettings);
  EXPECT_EQ(Busbar().GetPropertySheet(), nullptr);
  LogInWithBusbarFiles();
  Command(cmd::kSystemtoolsBusbarcoloring);
  ASSERT_NE(Busbar().GetPropertySheet(), nullptr);
  EXPECT_TRUE(CWnd::FromHandle(Busbar().GetPropertySheet()->GetSafeHwnd())->IsWindowVisible());
}

TEST_F(SettingsCommandsTest, AboutShowsTheBaseSystemsProductValuesOnlyWithTheInstanceHandler) {
  int shown = 0;
  CString logo;
  frame->m_runNoticeDialog = [&](CDialog& dialog) -> INT_PTR {
    if (auto* about = dynamic_cast<CAboutDlg*>(&dialog)) {
      ++shown;
      logo = about->m_dialogLogoFile;
    }
    return IDOK;
  };
  Command(cmd::kHelpAbout);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(logo, frame->GetFilePathGen().GetDialogLogoFile());
  IDispatch* handler = app->m_instanceHandler;
  app->m_instanceHandler = nullptr;
  app->PublishOutsideObjects();
  Command(cmd::kHelpAbout);
  EXPECT_EQ(shown, 1) << "nothing without the instance handler";
  app->m_instanceHandler = handler;
  app->PublishOutsideObjects();
  frame->m_runNoticeDialog = nullptr;
}

}  // namespace

namespace {

// The six customization commands need both customize rights. ENGINEER, who has both, finds them enabled in
// the Settings menu and runs them. OPERATOR, who has neither, logging in after him finds them disabled, and
// each refuses when its command is sent all the same, from the bar's click or as a command message.
TEST_F(SettingsCommandsTest, TheCustomizationCommandsNeedBothCustomizeRights) {
  const std::pair<UINT, const char*> commands[] = {
      {cmd::kToolsChangeMenuFont, "miTChangeMenuFont"}, {cmd::kToolsCustomize, "miTCustomize"},
      {cmd::kToolsSaveLayout, "miTSaveLayout"},         {cmd::kResetLayout, "miTResetLayout"},
      {cmd::kResetLocalizations, "miTResetLocalizations"}, {cmd::kResetIcons, "miTResetIcons"}};
  int fontDialogs = 0, noticeDialogs = 0;
  frame->m_chooseFont = [&](CHOOSEFONT&) {
    ++fontDialogs;
    return FALSE;
  };
  frame->m_runNoticeDialog = [&](CDialog&) -> INT_PTR {
    ++noticeDialogs;
    return IDCANCEL;
  };
  // OPERATOR has a layout of his own from an earlier session.
  StartAndLogIn();
  frame->UnadviseBarEvents();
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  LoginEngineer();
  ASSERT_TRUE(frame->AdviseBarEvents());
  ASSERT_TRUE(barinput::Activate(frame->GetWidget()));
  auto entries = OpenSettingsMenu();
  for (const auto& [id, name] : commands) {
    ASSERT_TRUE(entries.count(name)) << name;
    EXPECT_TRUE(entries[name]->isEnabled()) << name;
  }
  ClickEntry(entries["miTSaveLayout"]);
  CloseMenu();
  const QString saved("Layout has been successfully saved (can be restored with 'Reset Layout').");
  EXPECT_EQ(Boxes(), QStringList({saved}));
  Command(cmd::kToolsChangeMenuFont);
  EXPECT_EQ(fontDialogs, 1);
  Command(cmd::kResetIcons);
  EXPECT_EQ(noticeDialogs, 1);

  frame->UnadviseBarEvents();
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  Login();
  ASSERT_TRUE(frame->AdviseBarEvents());
  entries = OpenSettingsMenu();
  for (const auto& [id, name] : commands) {
    ASSERT_TRUE(entries.count(name)) << name;
    EXPECT_FALSE(entries[name]->isEnabled()) << name;
  }
  ClickEntry(entries["miTSaveLayout"]);
  CloseMenu();
  EXPECT_TRUE(Boxes().isEmpty()) << "a disabled entry does nothing";

  // Sent anyway: refused, nothing runs.
  const QString refused("Not authorized to perform selected action.");
  for (const auto& [id, name] : commands) {
    platform::ui::ClearShownMessageBoxes();
    Command(id);
    EXPECT_EQ(Boxes(), QStringList({refused})) << name;
  }
  EXPECT_FALSE(frame->m_bBarCustomizing);
  // The bar's click path asks the command's fixed rule too, and names the missing right.
  platform::ui::ClearShownMessageBoxes();
  frame->OnActiveBarToolClick(Tool(cmd::kToolsSaveLayout).m_lpDispatch);
  EXPECT_EQ(Boxes(), QStringList({"Not authorized to perform selected action (current authorization level: 0, "
                                  "required authorization level: 1 in authorization group SKY_MENU_CUSTOMIZE)."}));
  EXPECT_EQ(fontDialogs, 1);
  EXPECT_EQ(noticeDialogs, 1);
}

}  // namespace
