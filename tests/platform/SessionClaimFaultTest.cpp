// Why a delivery to a role's holder was not taken, as Deliver tells its caller: nobody holds the role, the
// holder refused the message, ended while it read it, or did not answer in time (and then is not asked
// again).

#include "platform/ipc/SessionClaim.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <csignal>

#include <unistd.h>

namespace {

using platform::ipc::SessionClaim;

constexpr int kBoundMs = 15000;

// Holds the role argv[0] with its event loop running and writes "ready" to argv[2], until the file argv[3]
// appears (bounded). Each message it reads it answers as argv[1] says: "refuse" refuses it, "end" ends the
// process before it answers, "stall" stops the process before it answers.
TESTENV_CHILD_ROLE(answerForRole) {
  if (argc < 4) return 2;
  const QByteArray mode(argv[1]);
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  claim.SetReceiver(
      [&](const QByteArray&) {
        if (mode == "end") ::_exit(0);
        if (mode == "stall") ::raise(SIGSTOP);
        return mode != "refuse";
      },
      [](const QByteArray&) {});
  if (!claim.Take()) return 3;
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[2]), "ready");
  return testenv::WaitFor([&] { return QFileInfo::exists(QString::fromLocal8Bit(argv[3])); }, kBoundMs) ? 0 : 4;
}

TEST(SessionClaimFault, ADeliveryNotTakenSaysWhy) {
  SessionClaim::Fault fault = SessionClaim::Fault::kNone;
  EXPECT_FALSE(SessionClaim::Deliver("fault-nobody", "message", kBoundMs, nullptr, &fault));
  EXPECT_EQ(fault, SessionClaim::Fault::kNoHolder);

  const struct {
    const char* mode;
    SessionClaim::Fault fault;
  } cases[] = {
      {"refuse", SessionClaim::Fault::kRefused},
      {"end", SessionClaim::Fault::kGone},
      {"stall", SessionClaim::Fault::kNoAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const QString folder = testenv::NewScratchFolder(c.mode);
    const QString role = QString("fault-") + c.mode;
    testenv::ChildProcess holder({"answerForRole", role, c.mode, folder + "/ready", folder + "/done"});
    ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", kBoundMs));
    SessionClaim::Unanswered unanswered;
    // A holder that stalls is waited for this long: it has proved that it holds the role by then.
    EXPECT_FALSE(SessionClaim::Deliver(role, "message", 2000, &unanswered, &fault));
    EXPECT_EQ(fault, c.fault);
    if (c.fault == SessionClaim::Fault::kNoAnswer) {
      EXPECT_FALSE(SessionClaim::Deliver(role, "message", kBoundMs, &unanswered, &fault));
      EXPECT_EQ(fault, SessionClaim::Fault::kUnansweredBefore);
    }
    holder.Kill();
  }
}

}  // namespace
