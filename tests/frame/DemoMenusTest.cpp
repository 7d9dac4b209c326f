// The demo's menus on the program's frame as an operator uses them with the mouse: the Process menu of bay 1
// shows its entries with the pictures of their files and item files, the five standard notes of Tools > Notes
// are drawn in the colours their captions name (with the demo's colour table and with the built-in palette),
// and the base system's tools and bay 1's check, which the simulated base system stands in for, each show a
// window named after them.

#include "DemoFrameFixture.h"

#include "controls/DVObject.h"
#include "platform/com/DispatchByName.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/Picture.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarWidget.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

using frametest::DemoFrameTest;

constexpr const char16_t* kIcons = u"C:\\kn\\sa_pax\\defaults\\icons";
constexpr const char16_t* kColourTable = u"C:\\kn\\prog\\graphicsEngine\\etc\\TORMAN_colors.clut";

class DemoMenusTest : public DemoFrameTest {
 protected:
  // The base system's products are installed, as in the demo.
  QString InstallationValues() const override { return "SYS_PROD_OK = i2:-1\nDV_PROD_OK = i2:-1\n"; }
  void ExtendInstallation() override {
    // The operator has the demo administrator's levels: every entry of the Tools menu, notes included.
    QFile users(installation + "/users.cfg");
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    const QString text =
        QString::fromUtf8(users.readAll())
            .replace("levels.DEMO = GENERAL:1, TOOLS:1", "levels.DEMO = GENERAL:5, TOOLS:5, SKY_NOTEMARKER_HANDLING:5");
    users.close();
    bstest::WriteText(installation + "/users.cfg", text);
    // Bay 1 as the demo's base system knows it (its displays), for the bay check.
    QFile demo(testenv::SourceFolder() + "/demo/basesystem/system.cfg");
    QFile system(installation + "/system.cfg");
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly) && system.open(QIODevice::Append));
    const QString demoText = QString::fromUtf8(demo.readAll());
    const qsizetype bay = demoText.indexOf("[object BAY1]");
    ASSERT_GE(bay, 0);
    system.write(("\n" + demoText.mid(bay, demoText.indexOf("\n\n", bay) - bay) + "\n").toUtf8());
  }
  void SetUp() override {
    DemoFrameTest::SetUp();
    CopyDemoFolder(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Process");
    CopyDemoFolder(u"C:\\kn\\apl\\DEMO\\tools");
    CopyDemoFolder(u"C:\\kn\\prog\\graphicsEngine\\etc");
    // The product's icon files the build drew.
    const QString icons = QString(CORVANE_DEMO_OVERLAY) + "/drive_c/kn/sa_pax/defaults/icons";
    QDir().mkpath(platform::fs::ToNative(kIcons));
    for (const QString& name : QDir(icons).entryList(QDir::Files)) {
      QFile::copy(icons + "/" + name, platform::fs::ToNative(CString(kIcons) + u"\\" + CString(name)));
    }
  }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->property("corvaneBaseSystemWindow").toBool()) window->close();
    }
    DemoFrameTest::TearDown();
  }

  QMenuBar* MenuBar() {
    auto* bar = dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch());
    return bar ? bar->Widget()->MenuBar() : nullptr;
  }
  static QAction* Named(const QList<QAction*>& actions, const QString& name) {
    for (QAction* action : actions) {
      if (action->objectName() == name) return action;
    }
    return nullptr;
  }
  // Opens the menu bar's menu of the first tool name, as a click on it does; null when there is none.
  QMenu* OpenMenu(const QString& name) {
    QMenuBar* menuBar = MenuBar();
    QAction* entry = menuBar ? Named(menuBar->actions(), name) : nullptr;
    if (entry == nullptr || entry->menu() == nullptr) return nullptr;
    entry->menu()->popup(menuBar->mapToGlobal(menuBar->actionGeometry(entry).bottomLeft()));
    QApplication::processEvents();
    return entry->menu();
  }
  // Clicks through the menu bar's menu and the entries of those tool names with the mouse; the last one's
  // command runs. False when an entry is missing or disabled.
  bool ClickMenu(const QString& menuName, const QStringList& entries) {
    QMenu* menu = OpenMenu(menuName);
    for (int i = 0; menu != nullptr && i < entries.size(); ++i) {
      QAction* entry = Named(menu->actions(), entries[i]);
      if (entry == nullptr || !entry->isEnabled()) {
        ADD_FAILURE() << "no enabled entry " << entries[i].toStdString() << " in " << menu->objectName().toStdString();
        break;
      }
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
      QApplication::processEvents();
      if (i + 1 == entries.size()) {
        platform::ui::PumpMessages();
        return true;
      }
      menu = entry->menu();
      // The sub-menu opens under the pointer a moment after the click.
      QElapsedTimer waited;
      waited.start();
      while (menu != nullptr && !menu->isVisible() && waited.elapsed() < 3000) QApplication::processEvents();
    }
    return false;
  }
  // The window the simulated base system opened with that title, or null.
  static QWidget* BaseSystemWindow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->property("corvaneBaseSystemWindow").toBool() && window->windowTitle() == title &&
          window->isVisible()) {
        return window;
      }
    }
    return nullptr;
  }
};

// Every entry shows a picture; an item file shows the product icon it names, a folder the folder's picture.
TEST_F(DemoMenusTest, TheProcessMenuOfBayOneShowsItsEntriesWithTheirPictures) {
  Open(u"bay1.v");
  QMenu* menu = OpenMenu("miPictureSpecific");
  ASSERT_NE(menu, nullptr);
  std::map<QString, QImage> pictures;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) pictures[action->text()] = action->icon().pixmap(16, 16).toImage();
  }
  menu->close();
  ASSERT_EQ(pictures.size(), 4u);
  for (const auto& [caption, picture] : pictures) EXPECT_FALSE(picture.isNull()) << caption.toStdString();
  const CString ackAlarm = CString(kIcons) + u"\\AckAlarm.ico";
  HICON own = static_cast<HICON>(LoadImage(nullptr, ackAlarm, IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(pictures["Bay check"].convertToFormat(QImage::Format_ARGB32),
            platform::ui::ImageOfHandle(own).convertToFormat(QImage::Format_ARGB32));
  DestroyIcon(own);
  EXPECT_NE(pictures["Displays"], pictures["Bay check"]);
}

// The notes' symbols and the demo's colour table as the demo ships them; then the display without a table.
TEST_F(DemoMenusTest, TheStandardNotesAreDrawnInTheColoursTheirCaptionsName) {
  Open(u"bay3.v");
  const struct {
    const char* tool;
    const char* colour;
    int hueLow, hueHigh;  // of the named colour, in degrees (red wraps round 0)
  } notes[] = {{"miTNoteMarkerSymbol1", "yellow", 40, 65},
               {"miTNoteMarkerSymbol2", "red", 340, 380},
               {"miTNoteMarkerSymbol3", "green", 90, 160},
               {"miTNoteMarkerSymbol4", "magenta", 280, 320},
               {"miTNoteMarkerSymbol5", "cyan", 170, 200}};
  for (const CString& table : {CString(kColourTable), CString()}) {
    SCOPED_TRACE(table.IsEmpty() ? "the built-in palette" : "the demo's colour table");
    Player().SetClutFile(u"");
    if (!table.IsEmpty()) Player().SetClutFile(table);
    for (const auto& note : notes) {
      ASSERT_TRUE(ClickMenu("miTools", {"miTNoteMarker", note.tool}));
      ASSERT_FALSE(pdView->m_noteMarkers.empty());
      LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      ASSERT_TRUE(pdView->m_noteMarkers.back().GetExtent(&x1, &y1, &x2, &y2, CCorvaneView::kClientCoordinates));
      const QColor shown = Player().GetWidget()->grab().toImage().pixelColor((x1 + x2) / 2, (y1 + y2) / 2);
      const int hue = shown.hsvHue() < 90 && note.hueHigh > 360 ? shown.hsvHue() + 360 : shown.hsvHue();
      EXPECT_TRUE(shown.hsvSaturation() > 100 && hue >= note.hueLow && hue <= note.hueHigh)
          << note.tool << " is drawn " << shown.name().toStdString() << ", not " << note.colour;
    }
  }
}

// Each a window of the base system named after what was started; the script's window lists the displays.
TEST_F(DemoMenusTest, TheBaseSystemsToolsAndBayOnesCheckShowAWindowNamedAfterThem) {
  const struct {
    const char* menu;
    QStringList entries;
    const char* window;
  } cases[] = {{"miTools", {"miTCalendar"}, "Calendar"},
               {"miTools", {"miTSupervisionLog"}, "Supervision Log"},
               {"miTools", {"miTEngineeringTools", "miTToolManager"}, "Tool Manager"},
               {"miTools", {"miTEngineeringTools", "miTUserManagement"}, "User Management"},
               {"miTools", {"miTEngineeringTools", "miTProcessGraphicsEditor"}, "Process Graphics Editor"}};
  Open(u"bay1.v");
  for (const auto& c : cases) {
    ASSERT_TRUE(ClickMenu(c.menu, c.entries));
    EXPECT_NE(BaseSystemWindow(c.window), nullptr) << c.window;
  }
  // A tool's session lasts while its window is open (the logout asks about open sessions).
  auto sessions = [this] {
    LONG count = -1;
    platform::com::TryInvokeByName(app->m_loginManager, u"ToolSessionCount", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                   VTS_PI4, &count);
    return count;
  };
  EXPECT_EQ(sessions(), 4);
  if (QWidget* calendar = BaseSystemWindow("Calendar")) calendar->close();
  EXPECT_EQ(sessions(), 3);
  ASSERT_TRUE(ClickMenu("miPictureSpecific", {"ExecuteItem Bay check.ini"}));
  QWidget* check = BaseSystemWindow("Bay check");
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->findChild<QLabel*>()->text(),
            "Bay 1 (Harbour) is shown on these displays:\nC:\\kn\\apl\\DEMO\\PICT\\bay1.v\n"
            "C:\\kn\\apl\\DEMO\\PICT\\station.v");
}

}  // namespace
