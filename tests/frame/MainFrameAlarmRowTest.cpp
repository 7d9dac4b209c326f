// The alarm row: the list communication object's reply read into rows, the list tool and the acknowledge
// button; refreshes held while the user works with the list and during the acknowledge question; the
// blinking tool while alarms wait; and the whole way through the simulated base system.

#include "AlarmFrameFixture.h"

#include "foundation/NLSResourceLoader.h"

#include "platform/ui/WinApi.h"
#include "protocol/WindowMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using frametest::AlarmRowReply;
using frametest::ReplyRow;

class MainFrameAlarmRowTest : public frametest::AlarmFrameTest {
 protected:
  static CString Alarm() { return CNLSResourceLoader::LoadLocalizedString(326); }
};

TEST_F(MainFrameAlarmRowTest, RepliesFillTheRowOrEmptyIt) {
  using namespace basesys;
  COleVariant date;
  date.vt = VT_DATE;
  date.date = 45000.5;
  const COleVariant shortTx = VariantArray({COleVariant(u"USER_ACK"), LongArray({1}), COleVariant(u"AL"), LongArray({1}),
                                            COleVariant(u"LN"), TextArray({"BAY1"}), COleVariant(u"IX"), LongArray({10}),
                                            COleVariant(u"YT"), VariantArray({date}), COleVariant(u"OI"),
                                            TextArray({"Harbour"}), COleVariant(u"TX"), TextArray({})});
  const COleVariant noTx = VariantArray({COleVariant(u"USER_ACK"), LongArray({1}), COleVariant(u"AL"), LongArray({1}),
                                         COleVariant(u"LN"), TextArray({"BAY1"}), COleVariant(u"IX"), LongArray({10}),
                                         COleVariant(u"YT"), VariantArray({date}), COleVariant(u"OI"),
                                         TextArray({"Harbour"})});
  struct Case {
    const char* what;
    COleVariant reply;
    bool formatFails;
    std::vector<CString> rows;
  };
  const std::vector<Case> cases = {
      {"waiting rows only, newest first",
       AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}, {0, 1, "BAY5", 10, "Park", "Acked"},
                      {1, 0, "BAY2", 20, "Mill", "Gone"}}),
       false,
       {Alarm() + u" 10:00 Harbour Trip", u"(" + Alarm() + u") 10:00 Mill Gone"}},
      {"every row acknowledged", AlarmRowReply({{0, 1, "BAY1", 10, "Harbour", "Trip"}}), false, {}},
      {"columns of different lengths", shortTx, false, {}},
      {"no TX column", noTx, false, {}},
      {"not an array", COleVariant(u"USER_ACK"), false, {}},
      {"the times cannot be formatted", AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}}), true, {}},
  };
  frametest::FakeListComm& lists = UseFakeListComm();
  for (const Case& c : cases) {
    lists.reply = c.reply;
    lists.times = QStringList{"10:00", "10:00", "10:00"};
    lists.formatFails = c.formatFails;
    lists.state = 2;
    frame->RefreshAlarmRow(1);
    EXPECT_EQ(RowItems(), c.rows) << c.what;
    EXPECT_EQ(AckEnabled(), !c.rows.empty()) << c.what;
    EXPECT_EQ(Blinking(), !c.rows.empty()) << c.what << ": blinks while alarms wait in the row";
  }
}

TEST_F(MainFrameAlarmRowTest, WithoutTheRightTheButtonStaysDisabledAndAClosedCountAsksForAll) {
  frametest::FakeListComm& lists = UseFakeListComm();
  lists.reply = AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}});
  lists.times = QStringList{"10:00"};
  frame->m_iAlarmAckPermission = 0;
  frame->m_iAlarmRowAlarmCount = -1;
  frame->RefreshAlarmRow(1);
  EXPECT_EQ(RowItems().size(), 1u);
  EXPECT_FALSE(AckEnabled());
  EXPECT_THAT(lists.counts, ElementsAre(-1));
}

TEST_F(MainFrameAlarmRowTest, AnAutomaticRefreshWhileTheUserHoldsTheListOnlyMarksItPending) {
  frametest::FakeListComm& lists = UseFakeListComm();
  lists.reply = AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}});
  lists.times = QStringList{"10:00"};
  frame->RefreshAlarmRow(0);
  ASSERT_EQ(RowItems().size(), 1u);
  lists.reply = AlarmRowReply({});
  frame->m_bAlarmRowHold = TRUE;
  frame->RefreshAlarmRow(0);
  EXPECT_EQ(RowItems().size(), 1u) << "the row the user looks at stays";
  EXPECT_TRUE(frame->m_bAlarmRowPending);
  EXPECT_EQ(lists.automaticQueries, 1);
  frame->RefreshAlarmRow(1);
  EXPECT_THAT(RowItems(), IsEmpty()) << "dropping the list down fills it anew";
}

TEST_F(MainFrameAlarmRowTest, ARefreshDuringTheQuestionDoesNotChangeTheRowAcknowledged) {
  frametest::FakeListComm& lists = UseFakeListComm();
  lists.reply = AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}, {1, 1, "BAY2", 20, "Mill", "Low"}});
  lists.times = QStringList{"10:00", "10:01"};
  frame->RefreshAlarmRow(1);
  ASSERT_EQ(RowItems().size(), 2u);
  platform::ui::SetMessageBoxAnswerer([&](const platform::ui::MessageBoxRequest& request) {
    boxes.push_back(request.text);
    // A newer alarm arrives while the user reads the question: the rows move down.
    lists.reply = AlarmRowReply({{1, 1, "BAY3", 30, "North", "New"}, {1, 1, "BAY1", 10, "Harbour", "Trip"},
                                 {1, 1, "BAY2", 20, "Mill", "Low"}});
    lists.times = QStringList{"10:02", "10:00", "10:01"};
    frame->RefreshAlarmRow(0);
    return IDYES;
  });
  frame->OnAlarmRowBtnAcked();
  EXPECT_THAT(lists.acknowledged, ElementsAre("BAY1:10")) << "the row shown at the question, not the new first one";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].qstr().endsWith(Alarm().qstr() + " 10:00 Harbour Trip"));
  EXPECT_THAT(frame->m_alarmRowClone.rows, IsEmpty()) << "the copy lives only while the question is open";
}

TEST_F(MainFrameAlarmRowTest, AFailedAcknowledgementAndNoAnswerAreTold) {
  frametest::FakeListComm& lists = UseFakeListComm();
  lists.reply = AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}});
  lists.times = QStringList{"10:00"};
  frame->RefreshAlarmRow(1);
  lists.ackFails = true;
  frame->OnAlarmRowBtnAcked();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], CNLSResourceLoader::LoadLocalizedString(188));
  boxes.clear();
  boxAnswer = IDNO;
  frame->OnAlarmRowBtnAcked();
  EXPECT_EQ(boxes.size(), 1u) << "No acknowledges nothing";
  EXPECT_EQ(lists.acknowledged.size(), 1);
}

TEST_F(MainFrameAlarmRowTest, LoggedOutTheRowIsEmptyAndNothingIsAsked) {
  frametest::FakeListComm& lists = UseFakeListComm();
  lists.reply = AlarmRowReply({{1, 1, "BAY1", 10, "Harbour", "Trip"}});
  lists.times = QStringList{"10:00"};
  frame->RefreshAlarmRow(1);
  app->m_loginHandler->m_connected = FALSE;
  frame->RefreshAlarmRow(1);
  EXPECT_THAT(RowItems(), IsEmpty());
  EXPECT_FALSE(AckEnabled());
  EXPECT_EQ(lists.counts.size(), 1u);
}

// The real list communication object of the simulated base system: its waiting alarm shows, is
// acknowledged from the row, and then neither the row nor the blinking tool offers it any more.
TEST_F(MainFrameAlarmRowTest, AnAlarmOfTheBaseSystemIsAcknowledgedFromTheRow) {
  frame->RefreshAlarmRow(1);
  ASSERT_EQ(RowItems().size(), 1u);
  EXPECT_TRUE(RowItems()[0].qstr().endsWith("BAY2 Overcurrent")) << RowItems()[0].ToUtf8();
  EXPECT_TRUE(Blinking());
  frame->OnAlarmRowBtnAcked();
  frame->RefreshAlarmRow(0);
  EXPECT_THAT(RowItems(), IsEmpty());
  EXPECT_FALSE(AckEnabled());
  EXPECT_FALSE(Blinking());
  EXPECT_TRUE(BarTool(35611)->Enabled()) << "acknowledged alarms still active: the tool stays lit";
}

// A new layout's tools show the alarms at once: the tool cache fill refreshes the row; logged out the blinking
// tool goes dark.
TEST_F(MainFrameAlarmRowTest, TheToolCacheFillShowsTheAlarmsOfTheLoggedInUser) {
  ASSERT_TRUE(frame->InitializeActBarTools());
  EXPECT_EQ(RowItems().size(), 1u) << "the installation's waiting alarm";
  app->m_loginHandler->m_connected = FALSE;
  BarTool(35611)->Set(barctl::kToolEnabled, COleVariant(true));
  ASSERT_TRUE(frame->InitializeActBarTools());
  EXPECT_TRUE(RowItems().empty());
  EXPECT_FALSE(BarTool(35611)->Enabled());
}

// The base system's call-back on the window the user made active shows its waiting alarm in the row's box:
// only a click gives the box the keyboard, so the activation does not hold the row back as if the user were
// choosing from its list.
TEST_F(MainFrameAlarmRowTest, TheActiveWindowShowsTheAlarmTheBaseSystemCallsBackAbout) {
  ASSERT_TRUE(frame->AdviseBarEvents());
  Band(u"tbAlarmRow")->Set(barctl::kBandVisible, COleVariant(true));
  BandTool(u"tbAlarmRow", 32905)->SetComboItems({});
  QWidget* window = frame->GetWidget();
  window->resize(1280, 720);
  window->show();
  frame->GetActBarPtr()->RecalcLayout();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QComboBox* box = nullptr;
  for (QComboBox* found : window->findChildren<QComboBox*>(QStringLiteral("cbAlarmRow"))) {
    if (found->isVisible()) box = found;
  }
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->count(), 0);
  frame->StartMessageWorker();
  ::PostMessage(frame->GetSafeHwnd(), wm::kEabCommunicationCallback, 0, 0);
  EXPECT_TRUE(platform::ui::ProcessEventsUntil([box] { return box->count() > 0; }, 5000));
  EXPECT_TRUE(box->itemText(0).endsWith("BAY2 Overcurrent")) << box->itemText(0).toStdString();
  frame->GetMessageWorkers().Stop();
}

// The picture: the alarm row filled, and two indicator tools of the main toolbar, one on and one off.
TEST_F(MainFrameAlarmRowTest, PictureOfTheFilledRowAndTwoIndicators) {
  Band(u"tbAlarmRow")->Set(barctl::kBandVisible, COleVariant(true));
  AddTool(u"tbMain", 45001, u"Feeder on", u"CMD:*PROG5_S1;", u"Feeder 1")->Set(DISPID_CAPTION, COleVariant(u"F1"));
  AddTool(u"tbMain", 45002, u"Feeder off", u"CMD:*PROG5_S2;", u"Feeder 2")->Set(DISPID_CAPTION, COleVariant(u"F2"));
  frame->UpdateAlarmInds({1, 2}, {1, 0});
  frame->OnEnableToolsFromStatesMsg(0, 0);
  frame->RefreshAlarmRow(1);
  ASSERT_EQ(RowItems().size(), 1u);
  EXPECT_TRUE(BandTool(u"tbMain", 45001)->Enabled());
  EXPECT_FALSE(BandTool(u"tbMain", 45002)->Enabled());
  QWidget* window = frame->GetWidget();
  window->resize(1280, 720);
  window->show();
  frame->GetActBarPtr()->RecalcLayout();
  QApplication::processEvents();
  ASSERT_TRUE(window->grab().save(QDir(testenv::OutputFolder()).filePath("mainframe-alarmrow.png")));
}

}  // namespace
