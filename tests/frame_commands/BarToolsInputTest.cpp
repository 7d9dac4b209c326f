// The bar's combo boxes and menus driven as a user drives them, on the real frame with the built-in layout:
// the alarm row is held while its combo box has the keyboard until the box's list closes; opening the display
// combo's list makes it the display chooser; the menu item under the pointer is remembered until its menu
// closes.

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
  bool Open(QComboBox* combo) {
    barinput::Click(combo);
    return barinput::WaitFor([combo] { return combo->view()->isVisible(); });
  }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
};

TEST_F(BarToolsInputTest, TheAlarmRowIsHeldWhileItsComboHasTheKeyboardUntilItsListCloses) {
  QComboBox* combo = Combo(u"tbAlarmRow", QStringLiteral("cbAlarmRow"));
  ASSERT_NE(combo, nullptr);
  ASSERT_FALSE(frame.m_bAlarmRowHold);
  ASSERT_TRUE(Open(combo));
  EXPECT_TRUE(frame.m_bAlarmRowHold) << "the combo took the keyboard";
  frame.m_bAlarmRowPending = TRUE;  // a refresh came meanwhile
  QTest::keyClick(combo->view(), Qt::Key_Escape);
  EXPECT_TRUE(barinput::WaitFor([this] { return !frame.m_bAlarmRowHold; }));
  EXPECT_FALSE(frame.m_bAlarmRowPending) << "the deferred refresh is asked for";
}

TEST_F(BarToolsInputTest, OpeningTheDisplayCombosListMakesItTheDisplayChooser) {
  QComboBox* combo = Combo(u"tbPicFiles", QStringLiteral("cmbProcessDisplays"));
  ASSERT_NE(combo, nullptr);
  frame.m_iPDCombobox = 0;
  ASSERT_TRUE(Open(combo));
  EXPECT_EQ(frame.m_iPDCombobox, 1);
  QTest::keyClick(combo->view(), Qt::Key_Escape);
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
