// What the mouse does over a list view, against the real objects: the program's frame with its bar and view
// history, the application's list controls in their windows, a logged-in operator on the simulated base
// system's alarms. A click on an alarm's row selects it for the list's Acknowledge Alarm tools, which
// acknowledge it; the mouse's back button over the list goes back in the history as over the display.

#include "lists/AlarmHandlingFixture.h"

#include "TestEnv.h"
#include "UserInput.h"

#include "platform/ui/WinApi.h"
#include "substitutes/lists/ListDataSource.h"

#include <QFile>
#include <QHeaderView>
#include <QTableWidget>

namespace {

using listtest::AlarmHandlingFrameTest;

class ListViewMouseTest : public AlarmHandlingFrameTest {
 protected:
  static int RowWithState(QTableWidget* table, const QString& state) {
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, table->columnCount() - 1)->text() == state) return row;
    }
    return -1;
  }
  static void ClickRow(QTableWidget* table, int row) {
    testenv::MouseClick(table->viewport(), table->visualItemRect(table->item(row, 0)).center());
  }
};

TEST_F(ListViewMouseTest, AnAlarmChosenInTheListIsAcknowledgedWithTheAcknowledgeAlarmTool) {
  Bar()->OnToolClicked(BandTool(32902));
  ASSERT_EQ(app->m_currentView, 1);
  QTableWidget* table = AlarmTable();
  ASSERT_NE(table, nullptr);
  const int blinking = RowWithState(table, "BLINKING");
  const int steady = RowWithState(table, "STEADY");
  ASSERT_GE(blinking, 0);
  ASSERT_GE(steady, 0);
  EXPECT_FALSE(Enabled(62242) || Enabled(62243)) << "no alarm selected";

  ClickRow(table, steady);
  EXPECT_FALSE(Enabled(62242) || Enabled(62243)) << "an acknowledged alarm";
  ClickRow(table, blinking);
  EXPECT_TRUE(Enabled(62242));
  EXPECT_TRUE(Enabled(62243));

  Bar()->OnToolClicked(BandTool(62243));
  EXPECT_EQ(GetListDataSource()->Rows(ListKind::Alarms, QString())[static_cast<size_t>(blinking)].back(),
            QString("STEADY"));
  EXPECT_EQ(table->item(blinking, table->columnCount() - 1)->text(), QString("STEADY"));
  EXPECT_EQ(table->selectedItems().value(0)->row(), blinking) << "the list keeps the selection";
  EXPECT_FALSE(Enabled(62242) || Enabled(62243)) << "the selected alarm is acknowledged now";
}

TEST_F(ListViewMouseTest, TheMouseBackButtonOverTheListGoesBack) {
  const CString bay = WriteDisplay(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v");
  ASSERT_TRUE(frame->OpenDocumentFileHelper(bay, 1, 0, 1, 1));
  Bar()->OnToolClicked(BandTool(32902));
  QTableWidget* table = AlarmTable();
  ASSERT_NE(table, nullptr);
  // Over a row and over the column headers: neither takes the button.
  QWidget* header = table->horizontalHeader()->viewport();
  const std::pair<QWidget*, QPoint> places[] = {
      {table->viewport(), table->visualItemRect(table->item(0, 0)).center()}, {header, header->rect().center()}};
  for (const auto& [widget, at] : places) {
    Bar()->OnToolClicked(BandTool(32902));
    ASSERT_EQ(app->m_currentView, 1);
    ASSERT_TRUE(Enabled(32773)) << "Back leads to the display";
    testenv::MousePress(widget, at, Qt::BackButton);
    EXPECT_TRUE(table->selectedItems().isEmpty()) << "no row is chosen by the back button";
    platform::ui::PumpMessages();
    EXPECT_EQ(app->m_currentView, 0);
    EXPECT_EQ(app->GetLoadedViewFile().CompareNoCase(bay), 0);
  }
}

}  // namespace
