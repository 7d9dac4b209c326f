// Process identity values: the instance id from a fake clock (late evening, a leading zero, exactly
// midnight), caching, the id a started program is given, the padding of milliseconds, and the workstation
// name from the instance handler or the machine.

#include "app/ProcessIdentity.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ipc/ProcessNumber.h"

#include <gmock/gmock.h>

namespace {

class FakeWorkstation : public CDispatchObject {
 public:
  explicit FakeWorkstation(const CString& name, bool fails = false) {
    AddMethod(1, u"WorkstationName", [name, fails](CDispArgs& args, COleVariant&) {
      if (fails) throw COleException(E_FAIL);
      args.SetString(0, name);
    });
  }
};

struct Handler {
  explicit Handler(CDispatchObject* o) : object(o) {}
  ~Handler() { object->Release(); }
  CDispatchObject* object;
};

QDateTime LocalTime(int h, int m, int s, int ms) {
  return QDateTime(QDate(2024, 5, 1), QTime(h, m, s, ms), Qt::LocalTime);
}

class ProcessIdentityTest : public testing::Test {
 protected:
  void SetUp() override { CProcessIdentity::ResetForTests(); }
  void TearDown() override {
    CProcessIdentity::SetClockForTests(nullptr);
    CProcessIdentity::SetHostNameForTests(QString());
    CProcessIdentity::ResetForTests();
  }
  void SetClock(const QDateTime& local) {
    now = local;
    CProcessIdentity::SetClockForTests([this] { return now; });
  }
  QDateTime now;
};

TEST_F(ProcessIdentityTest, PadToThreeDigits) {
  const std::pair<long, const char16_t*> rows[] = {
      {0, u"000"}, {7, u"007"}, {42, u"042"}, {999, u"999"}, {1000, u"1000"}, {-5, u"0-5"}};
  for (const auto& row : rows) EXPECT_EQ(CString(row.second), PadToThreeDigits(row.first)) << row.first;
}

TEST_F(ProcessIdentityTest, InstanceIdIsTheLocalStartTimeWithMilliseconds) {
  const std::pair<QDateTime, LONG> rows[] = {
      {LocalTime(23, 59, 59, 999), 235959999}, {LocalTime(9, 5, 3, 7), 90503007}, {LocalTime(0, 0, 1, 0), 1000}};
  for (const auto& row : rows) {
    CProcessIdentity::ResetForTests();
    SetClock(row.first);
    EXPECT_EQ(row.second, CProcessIdentity::InstanceId()) << row.first.toString().toStdString();
  }
  // Kept for the process, however the clock moves on.
  now = LocalTime(12, 0, 0, 0);
  EXPECT_EQ(1000, CProcessIdentity::InstanceId());
  CProcessIdentity::SetInstanceId(1234);
  EXPECT_EQ(1234, CProcessIdentity::InstanceId());
}

TEST_F(ProcessIdentityTest, MidnightGivesZeroAndIsComputedAgain) {
  SetClock(LocalTime(0, 0, 0, 0));
  EXPECT_EQ(0, CProcessIdentity::InstanceId());
  now = LocalTime(0, 0, 0, 5);
  EXPECT_EQ(5, CProcessIdentity::InstanceId());
}

// A program this process starts gets an id of its own: the time of its start, never the starter's id.
TEST_F(ProcessIdentityTest, AChildInstanceIdIsTheTimeNowAndNeverTheOwnId) {
  SetClock(LocalTime(9, 5, 3, 7));
  ASSERT_EQ(90503007, CProcessIdentity::InstanceId());
  EXPECT_EQ(90503008, CProcessIdentity::NewChildInstanceId()) << "started within the same millisecond";
  now = LocalTime(14, 30, 0, 250);
  EXPECT_EQ(143000250, CProcessIdentity::NewChildInstanceId());
  EXPECT_EQ(90503007, CProcessIdentity::InstanceId()) << "the own id stays";
  now = LocalTime(0, 0, 0, 0);
  EXPECT_EQ(90503008, CProcessIdentity::NewChildInstanceId()) << "0 would be made anew by the child";
}

TEST_F(ProcessIdentityTest, ProcessAndSessionIds) {
  // The number the session knows the process by (its id unless another pid namespace holds that number).
  EXPECT_EQ(platform::ipc::ProcessNumber::Own(), CProcessIdentity::ProcessId());
  EXPECT_EQ(platform::LogonSessionId().toUInt(), CProcessIdentity::TerminalSessionId());
}

TEST_F(ProcessIdentityTest, WorkstationNameFromTheInstanceHandlerThenTheMachine) {
  CProcessIdentity::SetHostNameForTests("control-room-workstation.example.org");
  Handler failing(new FakeWorkstation(u"", true));
  EXPECT_EQ(CString(), CProcessIdentity::ComputerName(failing.object));  // no fallback after a failed query
  Handler named(new FakeWorkstation(u"TESTWS"));
  EXPECT_EQ(CString(u"TESTWS"), CProcessIdentity::ComputerName(named.object));
  Handler other(new FakeWorkstation(u"OTHER"));
  EXPECT_EQ(CString(u"TESTWS"), CProcessIdentity::ComputerName(other.object));  // kept once known

  CProcessIdentity::ResetForTests();
  Handler empty(new FakeWorkstation(u""));
  EXPECT_EQ(CString(u"CONTROL-ROOM-WO"), CProcessIdentity::ComputerName(empty.object));
  CProcessIdentity::ResetForTests();
  EXPECT_EQ(CString(u"CONTROL-ROOM-WO"), CProcessIdentity::ComputerName(nullptr));
}

}  // namespace
