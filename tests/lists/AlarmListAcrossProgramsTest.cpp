// An alarm list that is open follows what happens to the alarms elsewhere, against the real objects: the
// program's frame with its bar, the application's alarm list in its window, the simulated base system's list
// communication object, and another program on the same installation. An alarm acknowledged there shows
// acknowledged here without the list being opened again, and an alarm raised in the installation shows up.

#include "lists/AlarmHandlingFixture.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "UserInput.h"

#include "platform/ui/WinApi.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/BaseSystemFactories.h"

#include <QFile>
#include <QTest>

#include <functional>

// Child: another program on the installation `argv[0]` logs the operator in and acknowledges the alarm of
// object `argv[1]` (index 10) through its own list communication object. Exit 0 when it did.
TESTENV_CHILD_ROLE(acknowledgeInAnotherProgram) {
  if (argc < 2) return 10;
  basesys::SetInstallationFolder(QString::fromLocal8Bit(argv[0]));
  RegisterBaseSystemFactories();
  COleDispatchDriver comm;
  COleDispatchDriver lists;
  LONG detail = 0;
  if (!comm.CreateDispatch(basesys::CommunicationClsid()) ||
      bstest::Call(comm, basesys::comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1",
                   u"DEMO", &detail) != S_OK) {
    return 11;
  }
  if (!lists.CreateDispatch(basesys::ListCommClsid()) ||
      bstest::Call(lists, basesys::listcomm::kTakeCommunication, VTS_DISPATCH, static_cast<IDispatch*>(comm)) != S_OK) {
    return 12;
  }
  const CString object(QString::fromLocal8Bit(argv[1]));
  return bstest::Call(lists, basesys::listcomm::kAcknowledgeAlarm, VTS_BSTR VTS_I4, object.GetString(), 10L) == S_OK
             ? 0
             : 13;
}

namespace {

using listtest::AlarmHandlingFrameTest;

class AlarmListAcrossProgramsTest : public AlarmHandlingFrameTest {
 protected:
  bool AcknowledgeAlarmOffered() { return Enabled(62242); }
  // What the alarm list's window shows of an object's alarm: "<text> <state>", empty when it shows none.
  QString Shown(const QString& object) {
    QTableWidget* table = AlarmTable();
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
      if (table->item(row, 1)->text() == object)
        return table->item(row, 2)->text() + " " + table->item(row, table->columnCount() - 1)->text();
    }
    return QString();
  }
  CString UnacknowledgedField() {
    return CActBarTool(frame->GetToolById(61007, frame->GetActBarPtr())).GetCaptionProperty();
  }
  // Runs the program's loop until `done` holds (at most ten seconds).
  static bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          platform::ui::PumpMessages();
          return done();
        },
        10000);
  }
};

TEST_F(AlarmListAcrossProgramsTest, AnOpenAlarmListShowsAnAcknowledgementMadeInAnotherProgramAndANewAlarm) {
  Bar()->OnToolClicked(BandTool(32902));
  ASSERT_EQ(app->m_currentView, 1);
  QTableWidget* table = AlarmTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(Shown("BAY2"), "Overcurrent BLINKING");
  int bay2 = 0;
  while (bay2 < table->rowCount() && table->item(bay2, 1)->text() != "BAY2") ++bay2;
  testenv::MouseClick(table->viewport(), table->visualItemRect(table->item(bay2, 0)).center());
  ASSERT_TRUE(AcknowledgeAlarmOffered());

  testenv::ChildProcess other({"acknowledgeInAnotherProgram", installation, "BAY2"});
  ASSERT_EQ(other.Finish(), 0);
  // The list tells the status bar and the tools, not only its row.
  EXPECT_TRUE(WaitFor([&] {
    return Shown("BAY2") == "Overcurrent STEADY" && UnacknowledgedField() == CString(u"Unack. Alarms: 0") &&
           !AcknowledgeAlarmOffered();
  })) << "shows "
      << Shown("BAY2").toStdString() << ", " << UnacknowledgedField().qstr().toStdString()
      << (AcknowledgeAlarmOffered() ? ", the Acknowledge Alarm tool" : "");
  EXPECT_EQ(app->m_currentView, 1);
  EXPECT_EQ(table->selectedItems().value(0)->row(), bay2) << "the operator's alarm stays chosen";

  QFile alarms(installation + "/alarms.cfg");
  ASSERT_TRUE(alarms.open(QIODevice::Append));
  alarms.write(
      "\n[alarm 3]\napplication = DEMO\ntime = 2024-05-01 12:00:00\nobject = BAY3\ntext = Earth fault\n"
      "state = blinking\n");
  alarms.close();
  EXPECT_TRUE(WaitFor([&] {
    return Shown("BAY3") == "Earth fault BLINKING" && UnacknowledgedField() == CString(u"Unack. Alarms: 1");
  })) << "the raised alarm: "
      << Shown("BAY3").toStdString() << ", " << UnacknowledgedField().qstr().toStdString();
  EXPECT_EQ(Shown("BAY2"), "Overcurrent STEADY");
  EXPECT_EQ(table->selectedItems().value(0)->row(), bay2);
}

}  // namespace
