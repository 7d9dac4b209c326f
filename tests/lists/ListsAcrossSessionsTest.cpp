// The list, trend and report controls of the program's frame across the sessions of the simulated base
// system, against the real objects: a shown window where nobody is logged in holds no list rows, not even
// in a list brought to the front; the operator's list in front shows its rows while the lists behind it hold
// none; a logout empties them all, and the next login fills the list in front again.

#include "lists/ConnectedFrameFixture.h"

#include "platform/ui/WinApi.h"
#include "substitutes/lists/ListControlWidget.h"

#include <QTableWidget>

namespace {

class ListsAcrossSessionsTest : public listtest::ConnectedFrameTest {
 protected:
  void SetUp() override {
    ConnectedFrameTest::SetUp();
    if (HasFatalFailure()) return;
    frame->ShowWindow(SW_SHOW);
    platform::ui::PumpMessages();
  }
  // The rows each control's table holds, in the order of the view slots 1 to 6 (-1: no window). A logout
  // makes the controls anew: they are looked up each time.
  std::vector<int> TableRows() {
    std::vector<int> rows;
    for (CWnd* control : std::initializer_list<CWnd*>{&app->m_alarmListCtl, &app->m_eventListCtl,
                                                      &app->m_blockingListCtl, &app->m_trendControl,
                                                      &app->m_measControl, &app->m_ualListCtl}) {
      auto* widget = dynamic_cast<CListControlWidget*>(control->GetWidget());
      rows.push_back(widget ? widget->Table()->rowCount() : -1);
    }
    return rows;
  }
  void ShowList(int kind, int variant) {
    frame->SwitchToListView(kind, variant, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    platform::ui::PumpMessages();
  }
};

TEST_F(ListsAcrossSessionsTest, OnlyTheListInFrontOfALoggedInUserHoldsRows) {
  const std::vector<int> none(6, 0);
  EXPECT_EQ(TableRows(), none) << "nobody logged in";
  ShowList(1, 1000);
  EXPECT_EQ(TableRows(), none) << "the alarm list in front, nobody logged in";

  LogIn();
  ShowList(2, -1);
  EXPECT_EQ(TableRows(), (std::vector<int>{0, 1, 0, 0, 0, 0})) << "the operator's events";
  ShowList(1, 1000);
  EXPECT_EQ(TableRows(), (std::vector<int>{2, 0, 0, 0, 0, 0})) << "the alarms in front, the events behind";

  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  platform::ui::PumpMessages();
  ASSERT_FALSE(app->IsUserLoggedIn());
  EXPECT_EQ(TableRows(), none) << "after the logout";
  ShowList(2, -1);
  EXPECT_EQ(TableRows(), none) << "the event list in front after the logout";

  LogIn();
  ShowList(1, 1000);
  EXPECT_EQ(TableRows(), (std::vector<int>{2, 0, 0, 0, 0, 0})) << "after the next login";
}

}  // namespace
