// A role of the session has one holder at a time, as the kernel tells it: a second taker is refused while
// the holder lives, the socket a killed holder left is taken over, and a process of another user cannot hold
// the role of this user's session.

#include "platform/ipc/SessionClaim.h"
#include "platform/ipc/SessionFiles.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/OtherUser.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::ipc::SessionClaim;

constexpr int kClaimBoundMs = 15000;
const QString kClaimRole = QStringLiteral("test-role");

// Takes the role (argv[0]) when the file argv[1] appears, writes "1" (held) or "0" to argv[2], then holds
// it until the file argv[3] appears (bounded).
TESTENV_CHILD_ROLE(takeRole) {
  if (argc < 4) return 2;
  if (!testenv::WaitForFile(QString::fromLocal8Bit(argv[1]), kClaimBoundMs)) return 3;
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[2]), claim.Take() ? "1" : "0");
  return testenv::WaitForFile(QString::fromLocal8Bit(argv[3]), kClaimBoundMs) ? 0 : 4;
}

// As another user: listens for the role of the other user's session wherever a socket could stand for it
// (argv[0], the role's socket, and the abstract name argv[1], which has no permissions), writes what it
// holds to argv[2] and stays until killed (bounded).
TESTENV_CHILD_ROLE(listenForForeignRole) {
  if (argc < 3) return 2;
  QStringList held;
  const auto listen = [&held](const QByteArray& name, bool abstract, const char* what) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.constData(), static_cast<size_t>(name.size()));
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) +
                                                    static_cast<size_t>(name.size()) + (abstract ? 0 : 1));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0) held << what;
  };
  listen(QFile::encodeName(QString::fromLocal8Bit(argv[0])), false, "socket");
  listen(QByteArray(argv[1]), true, "abstract");
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[2]), held.join(','));
  QThread::msleep(kClaimBoundMs);
  return 0;
}

TEST(IpcSessionClaim, OneHolderAtATimeAndTheSocketOfAKilledHolderIsTakenOver) {
  const QString folder = testenv::NewScratchFolder("claim");
  testenv::ChildProcess holder({"takeRole", kClaimRole, folder + "/go", folder + "/held", folder + "/done"});
  testenv::WriteTextFileAtomic(folder + "/go", "go");
  ASSERT_TRUE(testenv::WaitForFile(folder + "/held", kClaimBoundMs));
  ASSERT_EQ("1", testenv::ReadTextFile(folder + "/held").toStdString());
  EXPECT_EQ(static_cast<pid_t>(holder.Pid()), SessionClaim::Holder(kClaimRole));
  SessionClaim mine(kClaimRole);
  EXPECT_FALSE(mine.Take());

  holder.Kill();
  holder.Finish();
  ASSERT_TRUE(QFileInfo::exists(platform::ipc::SessionFiles::ClaimSocket(kClaimRole))) << "the killed holder left it";
  EXPECT_EQ(0, SessionClaim::Holder(kClaimRole));
  EXPECT_TRUE(mine.Take());
  EXPECT_EQ(::getpid(), SessionClaim::Holder(kClaimRole));
}

// Another user of the machine listens first wherever a name of this session's role could be: in the
// session's runtime folder it cannot, and what it holds elsewhere is not the role.
TEST(IpcSessionClaim, AProcessOfAnotherUserCannotHoldTheRoleOfThisSession) {
  if (!testenv::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to act as a second user";
  const QString role = kClaimRole + "-foreign";
  const QString socket = platform::ipc::SessionFiles::ClaimSocket(role);
  const QString session = QFileInfo(testenv::RuntimeFolder()).canonicalFilePath();
  const QByteArray abstract =
      "corvane/" + role.toUtf8() + "/" +
      QCryptographicHash::hash(session.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  testenv::UserFolder other(testenv::kUserB);
  auto listener = testenv::StartChildAs(testenv::kUserB, {"listenForForeignRole", socket, abstract, other.Path() + "/held"},
                                        QProcessEnvironment::systemEnvironment());
  ASSERT_TRUE(testenv::WaitForFile(other.Path() + "/held", kClaimBoundMs));
  EXPECT_EQ("abstract", testenv::ReadTextFile(other.Path() + "/held").toStdString());
  SessionClaim mine(role);
  EXPECT_TRUE(mine.Take());
  EXPECT_EQ(::getpid(), SessionClaim::Holder(role));
  listener->kill();
  listener->waitForFinished(kClaimBoundMs);
}

}  // namespace
