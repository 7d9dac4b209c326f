// Workplace instances in processes of their own (helper children that each run a main frame): a broadcast
// reaches the others and goes on to their owned product windows, a private message from another process never
// reaches a frame, the user-input notice counts at instances of the same user and application only, the
// base system going down ends every instance once with code 18, and close-once and logout-once act on exactly
// the instance that asked for them.

#include "FrameInstance.h"

#include "ChildProcess.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "platform/ui/MessageQueue.h"

#include <gmock/gmock.h>

#include <QFile>

#include <csignal>
#include <deque>
#include <memory>

using testing::Contains;
using testing::Not;

TESTENV_CHILD_ROLE(frameInstance) { return frametest::RunFrameInstance(argc, argv); }

// The base system's server going down: it tells every workplace process, twice.
TESTENV_CHILD_ROLE(baseSystemDown) {
  const UINT down = RegisterWindowMessage(u"OpcServerDown");
  platform::ipc::BroadcastToOthers(down, 0, 0);
  platform::ipc::BroadcastToOthers(down, 0, 0);
  return 0;
}

namespace {

struct Instance {
  std::unique_ptr<testenv::ChildProcess> process;
  QString ready;
  QString report;
  HWND frame = nullptr;
};

class MainFrameInstancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testenv::NewScratchFolder("instances");
    bstest::MakeInstallationIn(root);
    ASSERT_TRUE(probe.Open(u"Test probe", nullptr));
  }
  void TearDown() override {
    instances.clear();
    if (probe.GetSafeHwnd()) probe.DestroyWindow();
    platform::ui::PumpMessages();
  }

  Instance& Start(const QStringList& options) {
    Instance instance;
    const QString folder = testenv::NewScratchFolder("instance");
    instance.ready = folder + "/ready";
    instance.report = folder + "/report";
    instance.process = std::make_unique<testenv::ChildProcess>(
        QStringList{"frameInstance", root, instance.ready, instance.report} + options);
    instances.push_back(std::move(instance));
    return instances.back();
  }
  // Waits until every started instance has its windows up.
  void WaitReady() {
    for (Instance& instance : instances) {
      ASSERT_TRUE(testenv::WaitForFile(instance.ready, testenv::kChildBoundMs));
      instance.frame = platform::HandleFromValue(testenv::ReadTextFile(instance.ready).toUInt());
    }
  }
  static void Broadcast(const char16_t* name, WPARAM wParam = 0) {
    ::PostMessage(HWND_BROADCAST, RegisterWindowMessage(name), wParam, 0);
  }
  static QStringList Report(const Instance& instance) { return frametest::ReadReport(instance.report); }
  static int Count(const QStringList& lines, const QString& line) { return static_cast<int>(lines.count(line)); }

  QString root;
  std::deque<Instance> instances;  // references to started instances stay valid
  frametest::ProbeWindow probe;
};

TEST_F(MainFrameInstancesTest, BroadcastReachesTheOthersAndTheirOwnedProductWindowsButPrivateMessagesDoNot) {
  Start({});
  Start({});
  WaitReady();
  Broadcast(u"SkylUserLogsIn", 77);
  for (const Instance& instance : instances) {
    // Private codes that would end the instance or log it out, sent from here.
    ::PostMessage(instance.frame, WM_USER + 0x1B, 0, 3);
    ::PostMessage(instance.frame, WM_USER + 0x04, 0, 3);
  }
  Broadcast(u"FrameTestFinish");
  for (Instance& instance : instances) {
    EXPECT_EQ(instance.process->Finish(), 0);
    const QStringList report = Report(instance);
    // The broadcast reaches every top-level window; the frame passes it on to its owned product window.
    EXPECT_EQ(Count(report, "skylet SkylUserLogsIn"), 2) << report.join('\n').toStdString();
    EXPECT_EQ(Count(report, "other SkylUserLogsIn"), 1);
    EXPECT_EQ(Count(report, "plain SkylUserLogsIn"), 1);
    EXPECT_THAT(report, Not(Contains(QString("call HandleLogoutEventMsg(1,3)"))));
    EXPECT_THAT(report, Not(Contains(QString("call HandleLogoutEventMsg(0,3)"))));
  }
}

TEST_F(MainFrameInstancesTest, UserInputCountsAtInstancesOfTheSameUserAndApplicationNumberOnly) {
  Instance& same = Start({"login", "instance=2000", "quitonnotice"});
  Instance& otherNumber = Start({"login", "appnumber=2", "instance=3000", "quitonnotice"});
  WaitReady();
  Instance& sender = Start({"login", "instance=1000", "notice"});
  ASSERT_TRUE(testenv::WaitForFile(sender.ready, testenv::kChildBoundMs));
  EXPECT_EQ(sender.process->Finish(), 0);
  EXPECT_EQ(same.process->Finish(), 0);
  EXPECT_EQ(otherNumber.process->Finish(), 0);
  EXPECT_THAT(Report(same), Contains(QString("inactivity stopped")));
  EXPECT_THAT(Report(otherNumber), Contains(QString("inactivity running")));
}

TEST_F(MainFrameInstancesTest, BaseSystemDownEndsEveryInstanceOnceWithCode18) {
  Start({"login"});
  Start({});
  WaitReady();
  EXPECT_EQ(testenv::ChildProcess(QStringList{"baseSystemDown"}).Finish(), 0);
  for (Instance& instance : instances) EXPECT_EQ(instance.process->Finish(), 18);
  const WPARAM first = reinterpret_cast<WPARAM>(instances[0].frame);
  const WPARAM second = reinterpret_cast<WPARAM>(instances[1].frame);
  ASSERT_TRUE(testenv::WaitFor([&] { return probe.Count(u"CloseWindowWhenExited") >= 2; }, testenv::kChildBoundMs));
  platform::ui::PumpMessages();
  for (const WPARAM frame : {first, second}) {
    EXPECT_EQ(probe.Count(u"KELVDownFromSkyl", frame), 1);
    EXPECT_EQ(probe.Count(u"CorvaneClosed", frame), 1);
    EXPECT_EQ(probe.Count(u"CloseWindowWhenExited", frame), 1);
  }
  EXPECT_EQ(Count(Report(instances[0]), "call LogoutCleaning(1, 0, 0)"), 1) << "the logged-in instance logs out";
  EXPECT_EQ(Count(Report(instances[1]), "call LogoutCleaning(1, 0, 0)"), 0);
}

TEST_F(MainFrameInstancesTest, CloseOnceAndLogoutOnceActOnExactlyTheInstanceThatAskedForThem) {
  Instance& closing = Start({"login", "closeonce"});
  Instance& loggingOut = Start({"login", "logoutonce"});
  Instance& bystander = Start({"login"});
  WaitReady();
  const WPARAM asker = reinterpret_cast<WPARAM>(probe.GetSafeHwnd());
  for (int i = 0; i < 2; ++i) {
    Broadcast(u"SkylAppWindowCloseOnce", asker);
    Broadcast(u"SkylAppWindowLogoutOnce", asker);
  }
  EXPECT_EQ(closing.process->Finish(), 18);
  Broadcast(u"FrameTestFinish");
  EXPECT_EQ(loggingOut.process->Finish(), 0);
  EXPECT_EQ(bystander.process->Finish(), 0);
  const QStringList closed = Report(closing);
  EXPECT_EQ(Count(closed, "call LogoutCleaning(1, 0, 0)"), 1) << "the close logs out on its way";
  EXPECT_EQ(Count(closed, "call LogoutCleaning(0, 0, 0)"), 0);
  EXPECT_EQ(Count(Report(loggingOut), "call LogoutCleaning(0, 0, 0)"), 1);
  EXPECT_THAT(Report(loggingOut), Not(Contains(QString("call LogoutCleaning(1, 0, 0)"))));
  EXPECT_TRUE(Report(bystander).filter("call LogoutCleaning").isEmpty());
}

TEST_F(MainFrameInstancesTest, AnInstanceStartedToCloseWithAnotherClosesWhenThatOneEnds) {
  Instance& first = Start({"login", "closeonce"});
  WaitReady();
  const QString pid = QString::number(first.process->Pid());
  Instance& follower = Start({QString("closewindow=%1,0").arg(pid)});
  Instance& bystander = Start({"closewindow=1,0"});  // a process that is no workplace
  WaitReady();
  // The follower comes to the announcement only after the first one has ended, as a busy one may.
  ::kill(static_cast<pid_t>(follower.process->Pid()), SIGSTOP);
  Broadcast(u"SkylAppWindowCloseOnce", reinterpret_cast<WPARAM>(probe.GetSafeHwnd()));
  EXPECT_EQ(first.process->Finish(), 18);
  ::kill(static_cast<pid_t>(follower.process->Pid()), SIGCONT);
  EXPECT_EQ(follower.process->Finish(), 18) << "closed without a question when the first one ended";
  Broadcast(u"FrameTestFinish");
  EXPECT_EQ(bystander.process->Finish(), 0);
}

}  // namespace
