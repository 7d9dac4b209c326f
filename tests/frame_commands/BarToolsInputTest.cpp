// The bar's combo boxes and menus driven as a user drives them, on the real frame with the built-in layout:
// the alarm row is let go and refreshed when its box's list closes; the menu item under the pointer is
// remembered until its menu closes.

#include "CommandHost.h"

#include "BarInput.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

class BarToolsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    ASSERT_TRUE(frame.AdviseBarEvents());
    ASSERT_TRUE(barinput::Activate(Window()));
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    frame.UnadviseBarEvents();
  }
  QWidget* Window() { return frame.GetWidget(); }
  QComboBox* Combo(const char16_t* band, const QString& tool) {
    host.Band(band)->Set(barctl::kBandVisible, COleVariant(true));
    QComboBox* found = nullptr;
    barinput::WaitFor([&] {
      host.Bar()->Relayout();
      return (found = barinput::Find<QComboBox>(Window(), tool)) != nullptr;
    });
    return found;
  }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
};

// The box takes the keyboard (the row is held), its list opens (the frame refreshes the row: without alarms it
// is empty and closes at once) and closes: the row is let go and the refresh deferred meanwhile is asked for.
TEST_F(BarToolsInputTest, TheAlarmRowIsLetGoAndRefreshedWhenItsBoxsListCloses) {
  QComboBox* combo = Combo(u"tbAlarmRow", QStringLiteral("cbAlarmRow"));
  ASSERT_NE(combo, nullptr);
  frame.m_bAlarmRowPending = TRUE;  // a refresh came while the row was held
  barinput::Click(combo);
  EXPECT_TRUE(barinput::WaitFor([this] { return !frame.m_bAlarmRowPending; })) << "the deferred refresh is asked for";
  EXPECT_FALSE(frame.m_bAlarmRowHold) << "the close came after the box took the keyboard";
  EXPECT_TRUE(combo->hasFocus());
}

TEST_F(BarToolsInputTest, TheMenuItemUnderThePointerIsRememberedUntilItsMenuCloses) {
  QMenuBar* menuBar = barinput::Find<QMenuBar>(Window(), QStringLiteral("Menu Bar"));
  ASSERT_NE(menuBar, nullptr);
  QAction* main = nullptr;
  for (QAction* action : menuBar->actions()) {
    if (action->objectName() == QStringLiteral("miMain")) main = action;
  }
  ASSERT_NE(main, nullptr);
  QTest::mouseClick(menuBar, Qt::LeftButton, Qt::NoModifier, menuBar->actionGeometry(main).center());
  QMenu* menu = nullptr;
  ASSERT_TRUE(barinput::WaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  QAction* item = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QStringLiteral("miMNewWindow")) item = action;
  }
  ASSERT_NE(item, nullptr);
  QTest::mouseMove(menu, menu->actionGeometry(item).center());
  EXPECT_EQ(frame.m_sMenuItemEntered, CString(u"miMNewWindow"));
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(barinput::WaitFor([this] { return frame.m_sMenuItemEntered.IsEmpty(); }));
}

}  // namespace
