// An acknowledgement the base system cannot store, against the real objects: the program's frame with its bar
// and alarm row, the application's alarm list in its window, the simulated base system on an installation
// whose folder is full or read-only, or whose acknowledgements file cannot be taken. The operator acknowledges
// by hand in the alarm list and in the alarm row: each time the error box "Could not acknowledge alarm."
// shows, the alarm still waits there, and another program finds it waiting. Mended, the same clicks
// acknowledge it.

#include "frame_commands/BarInput.h"
#include "lists/AlarmHandlingFixture.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "FolderFault.h"
#include "TestEnv.h"
#include "UserInput.h"

#include "foundation/NLSResourceLoader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/BaseSystemFactories.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

// Child: another program on the installation `argv[0]` logs the operator in; exits with the alarm state of
// the application (2: an alarm waits for its acknowledgement).
TESTENV_CHILD_ROLE(alarmStateInAnotherProgram) {
  if (argc < 1) return 10;
  basesys::SetInstallationFolder(QString::fromLocal8Bit(argv[0]));
  RegisterBaseSystemFactories();
  COleDispatchDriver comm;
  COleDispatchDriver lists;
  LONG detail = 0;
  LONG state = -1;
  if (!comm.CreateDispatch(basesys::CommunicationClsid()) ||
      bstest::Call(comm, basesys::comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1",
                   u"DEMO", &detail) != S_OK ||
      !lists.CreateDispatch(basesys::ListCommClsid()) ||
      bstest::Call(lists, basesys::listcomm::kTakeCommunication, VTS_DISPATCH, static_cast<IDispatch*>(comm)) != S_OK ||
      bstest::Call(lists, basesys::listcomm::kAlarmState, VTS_PI4, &state) != S_OK) {
    return 11;
  }
  return static_cast<int>(state);
}

namespace {

using listtest::AlarmHandlingFrameTest;

class AlarmAcknowledgementStoreTest : public AlarmHandlingFrameTest {
 protected:
  void SetUp() override {
    AlarmHandlingFrameTest::SetUp();
    if (HasFatalFailure()) return;
    // The operator answers Yes to the acknowledge question; every box is recorded.
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest& box) {
      return (box.style & 0x0F) == MB_YESNO ? IDYES : IDOK;
    });
    frame->MoveWindow(0, 0, 1600, 1000, TRUE);
    ASSERT_TRUE(barinput::Activate(Window()));
  }
  void TearDown() override {
    fault.Undo();
    if (frame) frame->UnadviseBarEvents();
    AlarmHandlingFrameTest::TearDown();
  }
  QWidget* Window() { return frame->GetWidget(); }
  // Clicks the shown button of a bar tool, by its name.
  void ClickTool(const char* name) {
    QToolButton* button = nullptr;
    barinput::WaitFor([&] {
      Bar()->Relayout();
      return (button = barinput::Button(Window(), QString::fromLatin1(name))) != nullptr;
    });
    ASSERT_NE(button, nullptr) << name;
    barinput::Click(button);
    barinput::Settle();
  }
  // What the alarm list's window shows as BAY2's state (empty: no such row).
  QString Bay2InTheList() {
    QTableWidget* table = AlarmTable();
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
      if (table->item(row, 1)->text() == "BAY2") return table->item(row, table->columnCount() - 1)->text();
    }
    return QString();
  }
  void ClickBay2InTheList() {
    QTableWidget* table = AlarmTable();
    ASSERT_NE(table, nullptr);
    for (int row = 0; row < table->rowCount(); ++row) {
      if (table->item(row, 1)->text() == "BAY2")
        testenv::MouseClick(table->viewport(), table->visualItemRect(table->item(row, 0)).center());
    }
  }
  // The entries of the alarm row's box the operator sees.
  QStringList AlarmRow() {
    QStringList items;
    for (QComboBox* box : Window()->findChildren<QComboBox*>(QStringLiteral("cbAlarmRow"))) {
      if (!box->isVisible()) continue;
      for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    }
    return items;
  }
  // The texts of the error boxes shown since the last look.
  static QStringList ErrorBoxes() {
    QStringList texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) {
      if ((box.style & 0xF0) == MB_ICONERROR) texts << box.text.qstr();
    }
    platform::ui::ClearShownMessageBoxes();
    return texts;
  }
  // Runs the program's loop until `done` holds (at most ten seconds): the window looks at the installation
  // once per list call-back period.
  static bool WaitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(
        [&] {
          platform::ui::PumpMessages();
          return done();
        },
        10000);
  }
  int AlarmStateInAnotherProgram() {
    testenv::ChildProcess other({"alarmStateInAnotherProgram", installation});
    return other.Finish();
  }

  testenv::FolderFault fault;
};

TEST_F(AlarmAcknowledgementStoreTest, AnAcknowledgementThatCannotBeStoredShowsTheErrorBoxAndTheAlarmWaits) {
  const QString couldNot = CNLSResourceLoader::LoadLocalizedString(188).qstr();
  ASSERT_EQ(couldNot, "Could not acknowledge alarm.");
  const QString file = installation + "/" + basesys::kAcknowledgedAlarmsFile;
  enum Fault { Full, ReadOnly, TooBig, AFolder };
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {{"a full disk", Full},
               {"a read-only folder", ReadOnly},
               {"a file over its limit", TooBig},
               {"a folder in the file's place", AFolder}};
  ClickTool("tbAlarmListTemplate1");
  ASSERT_EQ(app->m_currentView, 1);
  ASSERT_EQ(Bay2InTheList(), "BLINKING");
  frame->RefreshAlarmRow(1);
  ASSERT_EQ(AlarmRow().size(), 1) << "BAY2's alarm waits in the row";
  int mounted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    if (c.fault == Full && !fault.MakeFull(installation, &problem)) continue;
    if (c.fault == ReadOnly && !fault.MakeReadOnly(installation, &problem)) continue;
    if (c.fault == Full || c.fault == ReadOnly) ++mounted;
    if (c.fault == TooBig) bstest::WriteText(file, "2\n" + QString(basesys::kAcknowledgedAlarmsMaxBytes, ' '));
    if (c.fault == AFolder) {
      ASSERT_TRUE(QDir().mkpath(file));
    }
    platform::ui::ClearShownMessageBoxes();

    ClickBay2InTheList();
    ASSERT_TRUE(Enabled(62243));
    ClickTool("tbAL1Alarm");
    EXPECT_EQ(ErrorBoxes(), QStringList{couldNot}) << "the alarm list's Acknowledge Alarm";
    EXPECT_EQ(Bay2InTheList(), "BLINKING");
    EXPECT_TRUE(Enabled(62243)) << "still offered";

    ClickTool("tbAck");
    EXPECT_EQ(ErrorBoxes(), QStringList{couldNot}) << "the alarm row's acknowledge button";
    frame->RefreshAlarmRow(0);
    EXPECT_EQ(AlarmRow().size(), 1) << "still waits in the row";

    EXPECT_EQ(AlarmStateInAnotherProgram(), 2) << "waits in another program";
    if (c.fault == TooBig || c.fault == AFolder) {
      // The window tells of the file that cannot be read at its next look, by the base system's notice.
      EXPECT_TRUE(WaitFor([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
          if (window->isVisible() && window->windowTitle() == "Alarm acknowledgements") return true;
        }
        return false;
      }));
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == "Alarm acknowledgements") window->close();
      }
    }
    fault.Undo();
    if (c.fault == TooBig) {
      ASSERT_TRUE(QFile::remove(file));
    }
    if (c.fault == AFolder) {
      ASSERT_TRUE(QDir(file).removeRecursively());
    }
    // The window finds the file mended at its next look (a later fault is told again).
    EXPECT_TRUE(WaitFor([&] { return !basesys::AcknowledgementsUnreadable(installation); }));
  }

  // Mended: the same clicks acknowledge, without a box.
  ClickBay2InTheList();
  ClickTool("tbAL1Alarm");
  EXPECT_TRUE(ErrorBoxes().isEmpty());
  EXPECT_EQ(Bay2InTheList(), "STEADY");
  EXPECT_EQ(AlarmStateInAnotherProgram(), 1);
  if (mounted == 0) GTEST_SKIP() << "no small or read-only file system can be mounted here";
}

}  // namespace
