// One alarm state per installation: an alarm acknowledged in one program is acknowledged in every other
// program on the same installation, also in one that runs meanwhile; writers in several programs lose
// nothing; a damaged, huge or strange acknowledgements file neither crashes, hangs nor gets overwritten; an
// acknowledgement that cannot be stored is not made, and the caller hears so; a file that can no longer be
// read keeps what was read before and is told once.

#include "BaseSystemTestSupport.h"
#include "ChildProcess.h"
#include "ChildRoles.h"
#include "FolderFault.h"
#include "StderrCapture.h"

#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/InstallationListDataSource.h"
#include "substitutes/basesystem/ListDataWatch.h"
#include "substitutes/basesystem/SignalSource.h"

#include "platform/trace/Trace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace basesys;
using bstest::Call;

namespace {

// A program's connection to the base system of `folder`: the operator logged in, the list communication
// object on that session.
struct Workplace {
  COleDispatchDriver comm;
  COleDispatchDriver lists;

  bool Open(const QString& folder) {
    SetInstallationFolder(folder);
    RegisterBaseSystemFactories();
    LONG detail = 0;
    return comm.CreateDispatch(CommunicationClsid()) &&
           Call(comm, comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1", u"DEMO",
                &detail) == S_OK &&
           lists.CreateDispatch(ListCommClsid()) &&
           Call(lists, listcomm::kTakeCommunication, VTS_DISPATCH, static_cast<IDispatch*>(comm)) == S_OK;
  }
  // 2 while an alarm waits for its acknowledgement, 1 once none does; -1 when the call fails.
  LONG AlarmState() {
    LONG state = -1;
    return Call(lists, listcomm::kAlarmState, VTS_PI4, &state) == S_OK ? state : -1;
  }
  HRESULT Acknowledge(const CString& object) {
    return Call(lists, listcomm::kAcknowledgeAlarm, VTS_BSTR VTS_I4, object.GetString(), 10L);
  }
};

// Child: another program on the installation `argv[0]` acknowledges the alarm of object `argv[1]`. Exit 0
// when it saw an alarm waiting before and none after.
TESTENV_CHILD_ROLE(acknowledgeAlarm) {
  if (argc < 2) return 10;
  Workplace workplace;
  if (!workplace.Open(QString::fromLocal8Bit(argv[0]))) return 11;
  if (workplace.AlarmState() != 2) return 12;
  if (workplace.Acknowledge(CString(QString::fromLocal8Bit(argv[1]))) != S_OK) return 13;
  return workplace.AlarmState() == 1 ? 0 : 14;
}

// Child: a program started on the installation `argv[0]`; exits with the alarm state it finds.
TESTENV_CHILD_ROLE(alarmState) {
  if (argc < 1) return 10;
  Workplace workplace;
  if (!workplace.Open(QString::fromLocal8Bit(argv[0]))) return 11;
  return static_cast<int>(workplace.AlarmState());
}

// Child: acknowledges the alarms `argv[1]`0 .. `argv[1]`<argv[2]-1> of the installation `argv[0]`.
TESTENV_CHILD_ROLE(acknowledgeMany) {
  if (argc < 3) return 10;
  const QString folder = QString::fromLocal8Bit(argv[0]);
  for (int i = 0; i < QByteArray(argv[2]).toInt(); ++i) AcknowledgeAlarm(folder, QString(argv[1]) + QString::number(i));
  return 0;
}

class AlarmAcknowledgementsTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = bstest::MakeInstallation();
    // A second alarm that waits, of its own object.
    QFile alarms(folder + "/alarms.cfg");
    ASSERT_TRUE(alarms.open(QIODevice::Append));
    alarms.write("[alarm 3]\napplication = DEMO\ntime = 2024-05-01 12:00:00\nobject = BAY3\ntext = Earth fault\n"
                 "state = blinking\n");
  }
  QString File() const { return folder + "/" + kAcknowledgedAlarmsFile; }

  QString folder;
};

// The operator's program runs on while another program on the same installation acknowledges an alarm: the
// alarm state, the alarm row, the lamp that follows the alarm and the alarm list's row show it at once, the
// acknowledgement this program made itself stays, and a program started afterwards finds both.
TEST_F(AlarmAcknowledgementsTest, AnAlarmAcknowledgedInAnotherProgramIsAcknowledgedHereWhileThisOneRuns) {
  Workplace here;
  ASSERT_TRUE(here.Open(folder));
  const CSignalSource lamp("alarm:2", folder);
  CInstallationListDataSource list(folder, nullptr);
  const auto bay2State = [&] {
    for (const auto& row : list.Rows(ListKind::Alarms, "")) {
      if (row[1] == "BAY2") return row[4];
    }
    return QString("<missing>");
  };
  EXPECT_EQ(here.AlarmState(), 2) << "a new installation starts with its alarms waiting";
  EXPECT_EQ(lamp.ValueAt(0), 2);
  EXPECT_EQ(bay2State(), "BLINKING");
  ASSERT_EQ(here.Acknowledge(u"BAY3"), S_OK);
  EXPECT_EQ(here.AlarmState(), 2) << "BAY2 still waits";

  testenv::ChildProcess other({"acknowledgeAlarm", folder, "BAY2"});
  ASSERT_EQ(other.Finish(), 0) << "the other program saw BAY2 waiting and then acknowledged";

  EXPECT_EQ(here.AlarmState(), 1);
  VARIANT reply;
  reply.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, Call(here.lists, listcomm::kAlarmRows, VTS_I4 VTS_PVARIANT, -1L, &reply));
  const std::vector<COleVariant> items = VariantsOf(reply);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(TextsOf(items[1]), QStringList({"0", "0", "0"})) << "USER_ACK: nothing waits in the row";
  VariantClear(&reply);
  EXPECT_EQ(lamp.ValueAt(0), 1);
  EXPECT_EQ(bay2State(), "STEADY");

  testenv::ChildProcess later({"alarmState", folder});
  EXPECT_EQ(later.Finish(), 1) << "a program started afterwards finds both acknowledged";
}

// Programs acknowledging at the same time each add to the file: none replaces what another wrote.
TEST_F(AlarmAcknowledgementsTest, ProgramsAcknowledgingAtTheSameTimeLoseNothing) {
  std::vector<std::unique_ptr<testenv::ChildProcess>> children;
  for (const char* prefix : {"a", "b", "c"})
    children.push_back(std::make_unique<testenv::ChildProcess>(QStringList{"acknowledgeMany", folder, prefix, "15"}));
  for (auto& child : children) ASSERT_EQ(child->Finish(), 0);
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList ids;
  ASSERT_TRUE(ParseAcknowledgedAlarms(file.readAll(), &ids));
  EXPECT_EQ(ids.size(), 45);
  for (const char* prefix : {"a", "b", "c"})
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(IsAlarmAcknowledged(folder, prefix + QString::number(i))) << prefix << i;
}

// What a file holds decides for every reader: blanks, line ends and letter case do not matter, a line that
// is not text spoils no other; a file too big, of too many ids, or no file at all (a pipe, a folder)
// acknowledges nothing, is not read to its end or waited on, and an acknowledgement fails and leaves it as
// it is.
TEST_F(AlarmAcknowledgementsTest, TheFileDecidesForEveryReaderAndAStrangeOneIsLeftAsItIs) {
  QByteArray tooMany;
  for (int i = 0; i <= kAcknowledgedAlarmsMaxIds; ++i) tooMany += QByteArray::number(i) + '\n';
  const QByteArray tooBig = "7\n" + QByteArray(kAcknowledgedAlarmsMaxBytes, ' ');
  enum Kind { Text, Pipe, Folder };
  const struct {
    const char* name;
    Kind kind;
    QByteArray text;
    const char* id;
    bool acknowledged;
    bool refused;  // the file is not taken at all
  } cases[] = {
      {"blanks and CRLF", Text, "  7 \r\n\n8\r\n", "7", true, false},
      {"the last line without its end", Text, "1\n7", "7", true, false},
      {"letter case", Text, "Ab\n", "aB", true, false},
      {"a line that is not UTF-8", Text, "\xff\xfe\x80\n7\n", "7", true, false},
      {"an id only begun", Text, "77\n", "7", false, false},
      {"too big", Text, tooBig, "7", false, true},
      {"too many ids", Text, tooMany, "7", false, true},
      {"a pipe", Pipe, "", "7", false, true},
      {"a folder", Folder, "", "7", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString installation = testenv::NewScratchFolder("acknowledgements");
    const QString path = installation + "/" + kAcknowledgedAlarmsFile;
    if (c.kind == Text) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.text) == c.text.size());
    }
    if (c.kind == Pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    if (c.kind == Folder) {
      ASSERT_TRUE(QDir().mkpath(path));
    }
    EXPECT_EQ(IsAlarmAcknowledged(installation, c.id), c.acknowledged);
    if (!c.refused) continue;

    EXPECT_FALSE(AcknowledgeAlarm(installation, "8"));
    EXPECT_FALSE(IsAlarmAcknowledged(installation, "8")) << "not acknowledged, not even in this program";
    EXPECT_FALSE(IsAlarmAcknowledged(installation, "7"));
    if (c.kind == Text) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.readAll() == c.text) << "left for a person to look at";
    }
    if (c.kind == Pipe) {
      EXPECT_FALSE(QFileInfo(path).isFile() || QFileInfo(path).isDir()) << "still the pipe";
    }
    if (c.kind == Folder) {
      EXPECT_TRUE(QFileInfo(path).isDir());
    }
  }
}

// An acknowledgement that cannot be stored (a full disk, a read-only folder, no folder) fails the list
// communication object's acknowledge call: the alarm waits in this program and in one started afterwards,
// and the file is as it was. Stored again once the folder takes it.
TEST_F(AlarmAcknowledgementsTest, AnAcknowledgementThatCannotBeStoredFailsAndTheAlarmWaitsEverywhere) {
  enum Fault { Full, ReadOnly, NoFolder };
  const struct {
    const char* what;
    Fault fault;
  } cases[] = {{"a full disk", Full}, {"a read-only folder", ReadOnly}, {"no folder", NoFolder}};
  int tried = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString installation = bstest::MakeInstallation();
    Workplace here;
    ASSERT_TRUE(here.Open(installation));
    ASSERT_EQ(here.AlarmState(), 2);
    testenv::FolderFault fault;
    std::string problem;
    if (c.fault == Full && !fault.MakeFull(installation, &problem)) continue;
    if (c.fault == ReadOnly && !fault.MakeReadOnly(installation, &problem)) continue;
    const QString moved = installation + ".away";
    if (c.fault == NoFolder) {
      ASSERT_TRUE(QDir().rename(installation, moved));
    }
    ++tried;

    EXPECT_FALSE(SUCCEEDED(here.Acknowledge(u"BAY2"))) << "the call fails";
    EXPECT_EQ(here.AlarmState(), 2) << "the alarm still waits here";
    EXPECT_FALSE(AcknowledgeAlarms(installation, {"2", "1"}));
    EXPECT_FALSE(IsAlarmAcknowledged(installation, "2"));
    EXPECT_FALSE(QFileInfo::exists(installation + "/" + kAcknowledgedAlarmsFile));

    fault.Undo();
    if (c.fault == NoFolder) {
      ASSERT_TRUE(QDir().rename(moved, installation));
    }
    testenv::ChildProcess later({"alarmState", installation});
    EXPECT_EQ(later.Finish(), 2) << "nor does it reach another program";
    EXPECT_EQ(here.Acknowledge(u"BAY2"), S_OK) << "the folder takes it again";
    EXPECT_EQ(here.AlarmState(), 1);
  }
  if (tried < 2) GTEST_SKIP() << "no small or read-only file system can be mounted here";
}

// A file that can no longer be taken (here: over its limit) keeps the alarms acknowledged before
// acknowledged, in the readers of a watched installation as in the others, and says so once: one trace line
// and one notice of the base system, not one per question. A file that can be taken again is read again, and
// a later fault is told again.
TEST_F(AlarmAcknowledgementsTest, AFileThatCannotBeReadKeepsWhatWasReadBeforeAndIsToldOnce) {
  const auto notices = [] {
    int shown = 0;
    QApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->windowTitle() == "Alarm acknowledgements") ++shown;
    }
    return shown;
  };
  const auto closeNotices = [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowTitle() == "Alarm acknowledgements") window->close();
    }
    QApplication::processEvents();
  };
  const QByteArray tooBig = "1\n" + QByteArray(kAcknowledgedAlarmsMaxBytes, ' ');
  for (const bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "not watched");
    const QString installation = bstest::MakeInstallation();
    const QString path = installation + "/" + kAcknowledgedAlarmsFile;
    std::unique_ptr<CListDataWatch> watch;
    if (watched) watch = std::make_unique<CListDataWatch>(installation);
    const auto look = [&] {
      if (watch) watch->Changed();
    };
    look();
    ASSERT_TRUE(AcknowledgeAlarm(installation, "2"));
    look();
    EXPECT_TRUE(IsAlarmAcknowledged(installation, "2"));
    const CSignalSource lamp("alarm:2", installation);

    platform::SetTraceOn(true);
    testenv::StderrCapture capture;
    bstest::WriteText(path, QString::fromLatin1(tooBig));
    look();
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(IsAlarmAcknowledged(installation, "2")) << "acknowledged before, not waiting again";
      EXPECT_FALSE(IsAlarmAcknowledged(installation, "1")) << "what the unreadable file says is not taken";
      EXPECT_EQ(lamp.ValueAt(0), 1);
      EXPECT_EQ(notices(), i == 0 ? 1 : 0) << "told once, not again when closed";
      closeNotices();
      look();
    }
    EXPECT_TRUE(AcknowledgementsUnreadable(installation));
    EXPECT_FALSE(AcknowledgeAlarm(installation, "3")) << "nothing is stored in it";
    EXPECT_EQ(QFileInfo(path).size(), tooBig.size());
    const QString trace = capture.Text();
    platform::SetTraceOn(false);
    EXPECT_EQ(trace.count(" cannot be read (it is larger than 1 MiB): the alarms acknowledged before"), 1)
        << trace.toStdString();

    bstest::WriteText(path, "3\n");
    look();
    EXPECT_FALSE(IsAlarmAcknowledged(installation, "2")) << "read again";
    EXPECT_TRUE(IsAlarmAcknowledged(installation, "3"));
    EXPECT_FALSE(AcknowledgementsUnreadable(installation));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    look();
    EXPECT_TRUE(IsAlarmAcknowledged(installation, "3"));
    EXPECT_EQ(notices(), 1) << "a new fault is told again";
    closeNotices();
  }
}

}  // namespace
