// Why a delivery to a role's holder was not taken, as Deliver tells its caller: nobody holds the role, a
// program of an older version holds it, its socket's queue is full, the holder refused the message (also as
// one for which it has no room), ended while it read it, or did not answer in time (and then is not asked
// again).

#include "platform/ipc/SessionClaim.h"
#include "platform/ipc/SessionFiles.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::ipc::SessionClaim;

constexpr int kBoundMs = 15000;

// Holds the role argv[0] with its event loop running and writes "ready" to argv[2], until the file argv[3]
// appears (bounded). Each message it reads it answers as argv[1] says: "refuse" refuses it, "full" refuses it as
// one for which it has no room, "end" ends the process before it answers, "stall" stops the process before it
// answers.
TESTENV_CHILD_ROLE(answerForRole) {
  if (argc < 4) return 2;
  const QByteArray mode(argv[1]);
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  claim.SetReceiver(
      [&](const QByteArray&) {
        if (mode == "end") ::_exit(0);
        if (mode == "stall") ::raise(SIGSTOP);
        if (mode == "full") return SessionClaim::Offered::kFull;
        return mode == "refuse" ? SessionClaim::Offered::kRefuse : SessionClaim::Offered::kTake;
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

  // The role's lock as an older version takes it (a lock of its process), and as this version does, with a
  // listener at the role's socket whose queue is full. This process holds both, through descriptions of its
  // own: a delivery of this process asks as another process would.
  {
    SessionClaim made("fault-held");
    ASSERT_TRUE(made.Take());
  }
  const QByteArray lockPath = QFile::encodeName(platform::ipc::SessionFiles::ClaimLock("fault-held"));
  const int lockFile = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lockFile, 0);
  struct flock first {};
  first.l_type = F_WRLCK;
  first.l_whence = SEEK_SET;
  first.l_len = 1;
  ASSERT_EQ(0, ::fcntl(lockFile, F_SETLK, &first));
  EXPECT_FALSE(SessionClaim::Deliver("fault-held", "message", kBoundMs, nullptr, &fault));
  EXPECT_EQ(fault, SessionClaim::Fault::kOlderHolder);
  first.l_type = F_UNLCK;
  ASSERT_EQ(0, ::fcntl(lockFile, F_SETLK, &first));
  first.l_type = F_WRLCK;
  ASSERT_EQ(0, ::fcntl(lockFile, F_OFD_SETLK, &first));
  const QByteArray socketPath = QFile::encodeName(platform::ipc::SessionFiles::ClaimSocket("fault-held"));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  ::unlink(socketPath.constData());
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_TRUE(listener >= 0 && ::bind(listener, at, sizeof address) == 0 && ::listen(listener, 0) == 0);
  std::vector<int> waiting;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    waiting.push_back(fd);
    if (::connect(fd, at, sizeof address) != 0) {
      ASSERT_EQ(errno, EAGAIN);
      break;
    }
  }
  EXPECT_FALSE(SessionClaim::Deliver("fault-held", "message", kBoundMs, nullptr, &fault));
  EXPECT_EQ(fault, SessionClaim::Fault::kBacklogFull);
  for (const int fd : waiting) ::close(fd);
  ::close(listener);
  ::close(lockFile);

  const struct {
    const char* mode;
    SessionClaim::Fault fault;
  } cases[] = {
      {"refuse", SessionClaim::Fault::kRefused},
      {"full", SessionClaim::Fault::kFull},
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
