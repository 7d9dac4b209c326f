// A role of the session has one holder at a time, as the kernel tells it: a second taker is refused while
// the holder lives, the socket a killed holder left is taken over, and a process of another user cannot hold
// the role of this user's session. What listens at the role's socket in place of its holder is sent nothing,
// whatever it passes as its proof (the holder's proof it got on a connection of its own included, one the
// sender got on another connection of its own, and one whose peer took the sender's name in another network
// namespace), a sender waits for one that does not answer only once, and the holder listens there again;
// senders that send nothing, or trickle, keep no sender out, and proofs leave no byte of the lock file that
// another process could hold, and what it holds spoils no proof and costs no delivery. The holder takes a
// message only while its sender still waits, and the sender counts it taken only once the holder has it: what
// a sender gave up on is never taken, however late the holder reads it. A holder whose lock file was replaced
// gives the role up and says so. The announcements of replaced socket files stay few.

#include "platform/ipc/SessionClaim.h"
#include "platform/ipc/SessionFiles.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/OtherUser.h"
#include "support/PassedDescriptor.h"
#include "support/ProofLoad.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ipc::SessionClaim;

constexpr int kClaimBoundMs = 15000;
const QString kClaimRole = QStringLiteral("test-role");

// Takes the role (argv[0]) when the file argv[1] appears, writes "1" (held) or "0" to argv[2], then holds
// it, its event loop running, until the file argv[3] appears (bounded).
TESTENV_CHILD_ROLE(takeRole) {
  if (argc < 4) return 2;
  if (!testenv::WaitForFile(QString::fromLocal8Bit(argv[1]), kClaimBoundMs)) return 3;
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[2]), claim.Take() ? "1" : "0");
  return testenv::WaitFor([&] { return QFileInfo::exists(QString::fromLocal8Bit(argv[3])); }, kClaimBoundMs) ? 0 : 4;
}

// Holds the role (argv[0]) with its event loop running, writes "ready" to argv[1] and each message it takes,
// one a line, to argv[2], until the file argv[3] appears or its test process is gone. It stops itself once it
// has read a message that begins with "stall", before it answers it; a message that begins with "busy" keeps
// it busy once it has answered, its event loop held up, until the file "unblock" appears beside argv[2]
// (bounded).
// Once it sees the role taken from it, it writes whether it still holds it to argv[4].
TESTENV_CHILD_ROLE(receiveForRole) {
  if (argc < 5) return 2;
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  const QString report = QString::fromLocal8Bit(argv[2]);
  QString received;
  const QString unblock = QFileInfo(report).path() + "/unblock";
  claim.SetReceiver(
      [&](const QByteArray& message) {
        // A holder that stalls once it has read a message, before it answers.
        if (message.startsWith("stall")) ::raise(SIGSTOP);
        if (message.startsWith("busy")) {
          QTimer::singleShot(0, [&] { testenv::WaitForFile(unblock, kClaimBoundMs); });
        }
        return SessionClaim::Offered::kTake;
      },
                    [&](const QByteArray& message) {
                      received += QString::fromUtf8(message) + '\n';
                      // In place of what it wrote before, whole.
                      QSaveFile file(report);
                      if (file.open(QIODevice::WriteOnly)) {
                        file.write(received.toUtf8());
                        file.commit();
                      }
                    });
  claim.SetWhenLost(
      [&] { testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[4]), claim.Held() ? "held" : "given up"); });
  if (!claim.Take()) return 3;
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), "ready");
  // It waits for its test's end, not for a time: a test whose steps are slow on a busy machine but go on
  // keeps its holder however long they take. Its event loop waits for connections and serves each as it
  // comes, not after a sleep.
  const QString done = QString::fromLocal8Bit(argv[3]);
  const pid_t test = ::getppid();
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (QFileInfo::exists(done) || ::getppid() != test) loop.quit();
  });
  look.start(20);
  loop.exec();
  return QFileInfo::exists(done) ? 0 : 4;
}

// Names the socket `fd` in the abstract namespace, with a name no other socket has, as a sender names its
// end of a connection.
bool NameOwnEnd(int fd) {
  static int count = 0;
  const QByteArray name =
      "corvane-test-connector/" + QByteArray::number(::getpid()) + "/" + QByteArray::number(++count);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(name.size()))) ==
         0;
}

// A socket listening at `path` in place of what is there, or connected to it (its own end `named`); -1 when
// it cannot.
int SocketAt(const QString& path, bool listen, bool named = false) {
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto* at = reinterpret_cast<const sockaddr*>(&address);
  if (listen) ::unlink(name.constData());
  if (fd >= 0 && (listen ? ::bind(fd, at, sizeof address) == 0 && ::listen(fd, 8) == 0
                         : (!named || NameOwnEnd(fd)) && ::connect(fd, at, sizeof address) == 0)) {
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

// The process that proves it holds `role` (within `boundMs`); 0 when none does.
pid_t HolderPid(const QString& role, int boundMs = kClaimBoundMs) {
  pid_t pid = 0;
  return SessionClaim::Holder(role, boundMs, &pid) ? pid : 0;
}

// Sends the byte `byte` over `fd` with the descriptors `passed`.
bool SendWithDescriptors(int fd, char byte, const std::vector<int>& passed) {
  iovec data{&byte, 1};
  std::vector<char> control(CMSG_SPACE(passed.size() * sizeof(int)));
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(passed.size() * sizeof(int));
  std::memcpy(CMSG_DATA(rights), passed.data(), passed.size() * sizeof(int));
  return ::sendmsg(fd, &message, MSG_NOSIGNAL) == 1;
}

// A connection to the role's socket, its own end named, whose listener's first byte, the holder's proof, was
// read; the descriptor passed with it goes to `proof` (closed without it). -1 when it cannot.
int ConnectedTo(const QString& role, int* proof = nullptr) {
  const int fd = SocketAt(platform::ipc::SessionFiles::ClaimSocket(role), false, true);
  char byte = 0;
  int passed = -1;
  pollfd ready{fd, POLLIN, 0};
  if (fd < 0 || ::poll(&ready, 1, kClaimBoundMs) != 1 || !testenv::ReceiveByte(fd, &byte, &passed)) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (proof) {
    *proof = passed;
  } else if (passed >= 0) {
    ::close(passed);
  }
  return fd;
}

// The connections waiting at the listening socket `listener`.
std::vector<int> Accepted(int listener) {
  std::vector<int> accepted;
  for (pollfd waiting{listener, POLLIN, 0}; ::poll(&waiting, 1, 0) == 1;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) break;
    accepted.push_back(fd);
  }
  return accepted;
}

// Whether the peer of `fd` has closed the connection (within the bound).
bool ClosedByPeer(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char byte = 0;
  if (::poll(&ready, 1, kClaimBoundMs) != 1) return false;
  const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
  return n == 0 || (n < 0 && errno == ECONNRESET);
}

// Whether process `pid` is stopped.
bool Stopped(pid_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
  return text.mid(text.lastIndexOf(')') + 1).trimmed().startsWith('T');
}

class ReceivingHolder : public testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::NewScratchFolder("claim");
    holder = std::make_unique<testenv::ChildProcess>(QStringList{
        "receiveForRole", kRole, folder + "/ready", folder + "/received", folder + "/done", folder + "/lost"});
    ASSERT_TRUE(testenv::WaitForFile(folder + "/ready", kClaimBoundMs));
  }
  void TearDown() override {
    testenv::WriteTextFileAtomic(folder + "/done", "done");
    EXPECT_EQ(0, holder->Finish());
  }
  pid_t Pid() const { return static_cast<pid_t>(holder->Pid()); }
  QString Received() const { return testenv::ReadTextFile(folder + "/received"); }
  // Whether the holder took the messages `taken` (one a line, in order) and no other, as it writes once it
  // has told their senders.
  bool HasReceived(const char* taken) const {
    return testenv::WaitFor([&] { return Received() == QLatin1String(taken); }, kClaimBoundMs);
  }

  const QString kRole = kClaimRole + "-receiving";
  QString folder;
  std::unique_ptr<testenv::ChildProcess> holder;
};

// Another process of the user replaces the holder's socket before the holder can see it (stopped): a
// delivery sends it nothing, not even the message's length, and fails; a later delivery that remembers it
// did not answer fails at once, without asking it again. The holder, let go on, listens at its path again
// and takes the next delivery, also one that remembers the listener before it.
TEST_F(ReceivingHolder, WhatListensInPlaceOfTheHolderGetsNothingAndTheHolderListensAgain) {
  ASSERT_EQ(Pid(), HolderPid(kRole));
  ASSERT_EQ(0, ::kill(Pid(), SIGSTOP));
  const int impostor = SocketAt(platform::ipc::SessionFiles::ClaimSocket(kRole), true);
  ASSERT_GE(impostor, 0);
  SessionClaim::Unanswered unanswered;
  EXPECT_FALSE(SessionClaim::Deliver(kRole, "first secret", 300, &unanswered));
  EXPECT_FALSE(SessionClaim::Deliver(kRole, "first secret", 5000, &unanswered));
  std::vector<int> reached = Accepted(impostor);
  EXPECT_EQ(1u, reached.size()) << "a listener that did not answer was asked again";
  for (int fd : reached) {
    EXPECT_TRUE(ClosedByPeer(fd)) << "the listener was sent something";
    ::close(fd);
  }
  EXPECT_EQ(0, HolderPid(kRole, 300)) << "the listener is not the holder of the role's lock";

  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  // Asked a short while each time: the listener that does not answer may still stand there at first.
  ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole, 500) == Pid(); }, kClaimBoundMs));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "second", 5000, &unanswered));
  EXPECT_TRUE(HasReceived("second\n")) << Received().toStdString();
  ::close(impostor);
}

// Another process of the user (argv[0] the role, argv[1] how it answers, argv[2] a folder): takes the
// holder's proof on a connection of its own and writes "connected"; once "go" appears, listens at the role's
// socket in the holder's place and writes "listening", answers the first connector with the holder's proof
// byte and a descriptor, and writes how many bytes that connector sent it to "received" (bounded).
TESTENV_CHILD_ROLE(listenInPlaceOfHolder) {
  if (argc < 3) return 2;
  const QString role = QString::fromLocal8Bit(argv[0]);
  const QByteArray mode = argv[1];
  const QString folder = QString::fromLocal8Bit(argv[2]);
  int holderProof = -1;
  const int toHolder = ConnectedTo(role, &holderProof);
  if (toHolder < 0 || holderProof < 0) return 3;
  testenv::WriteTextFileAtomic(folder + "/connected", "connected");
  if (!testenv::WaitForFile(folder + "/go", kClaimBoundMs)) return 4;
  const int listener = SocketAt(platform::ipc::SessionFiles::ClaimSocket(role), true);
  if (listener < 0) return 5;
  testenv::WriteTextFileAtomic(folder + "/listening", "listening");
  pollfd waiting{listener, POLLIN, 0};
  if (::poll(&waiting, 1, kClaimBoundMs) != 1) return 6;
  const int connector = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  int passed = holderProof;
  if (mode == "its own end") passed = connector;
  if (mode == "the lock file") {
    passed = ::open(QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(role)).constData(), O_RDWR | O_CLOEXEC);
  }
  if (connector < 0 || passed < 0 || !SendWithDescriptors(connector, 'P', {passed})) return 7;
  qint64 received = 0;
  char buffer[256];
  for (pollfd more{connector, POLLIN, 0}; ::poll(&more, 1, kClaimBoundMs) == 1;) {
    const ssize_t n = ::recv(connector, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received += n;
  }
  testenv::WriteTextFileAtomic(folder + "/received", QString::number(received));
  return 0;
}

// What listens in the holder's place passes a descriptor as the holder's proof: the proof the holder gave
// it on a connection of its own, its own end of the sender's connection, or the role's lock file. The
// sender sends it nothing and fails at once; the holder, let go on, takes the next delivery.
TEST_F(ReceivingHolder, WhatListensInPlaceOfTheHolderGetsNothingWhateverItPassesAsItsProof) {
  for (const char* mode : {"the holder's proof", "its own end", "the lock file"}) {
    SCOPED_TRACE(mode);
    const QString step = testenv::NewScratchFolder("impostor");
    testenv::ChildProcess impostor({"listenInPlaceOfHolder", kRole, mode, step});
    ASSERT_TRUE(testenv::WaitForFile(step + "/connected", kClaimBoundMs));
    ASSERT_EQ(0, ::kill(Pid(), SIGSTOP));
    testenv::WriteTextFileAtomic(step + "/go", "go");
    ASSERT_TRUE(testenv::WaitForFile(step + "/listening", kClaimBoundMs));
    SessionClaim::Unanswered unanswered;
    EXPECT_FALSE(SessionClaim::Deliver(kRole, "secret", kClaimBoundMs, &unanswered));
    ASSERT_TRUE(testenv::WaitForFile(step + "/received", kClaimBoundMs));
    EXPECT_EQ("0", testenv::ReadTextFile(step + "/received").toStdString());
    EXPECT_EQ(0, impostor.Finish());
    EXPECT_EQ(-1, unanswered.changedNs) << "a listener that answered counts as one that did not";
    ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
    ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole) == Pid(); }, kClaimBoundMs));
  }
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after them", 5000));
  EXPECT_TRUE(HasReceived("after them\n")) << Received().toStdString();
}

// What listens at `impostor` in the place of the holder of `role`: it takes the sender's next connection, lets `prepare` act on
// it (false: it passes nothing on), passes `proof` on as the holder's and counts the bytes the sender then sends,
// while this thread's delivery runs, which must fail. -1 when no connection came or nothing was passed on.
qint64 BytesSentToImpostor(const QString& role, int impostor, int proof, const std::function<bool(int connector)>& prepare = nullptr) {
  qint64 received = -1;
  std::thread listener([&] {
    pollfd waiting{impostor, POLLIN, 0};
    if (::poll(&waiting, 1, kClaimBoundMs) != 1) return;
    const int connector = ::accept4(impostor, nullptr, nullptr, SOCK_CLOEXEC);
    if (connector < 0) return;
    if ((!prepare || prepare(connector)) && SendWithDescriptors(connector, 'P', {proof})) {
      received = 0;
      char buffer[256];
      for (pollfd more{connector, POLLIN, 0}; ::poll(&more, 1, kClaimBoundMs) == 1;) {
        const ssize_t n = ::recv(connector, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received += n;
      }
    }
    ::close(connector);
  });
  EXPECT_FALSE(SessionClaim::Deliver(role, "secret", kClaimBoundMs));
  listener.join();
  return received;
}

// This process has a connection of its own to the holder, whose proof it got; what listens in the holder's
// place (stopped) passes that proof on the next connection this process makes. It names the same process,
// and its byte stands vouched for, but it is the end of another connection: the sender sends nothing.
TEST_F(ReceivingHolder, AProofOfAnotherConnectionOfTheSameProcessProvesNothing) {
  int otherProof = -1;
  const int other = ConnectedTo(kRole, &otherProof);
  ASSERT_GE(other, 0);
  ASSERT_GE(otherProof, 0);
  ASSERT_EQ(0, ::kill(Pid(), SIGSTOP));
  const int impostor = SocketAt(platform::ipc::SessionFiles::ClaimSocket(kRole), true);
  ASSERT_GE(impostor, 0);
  EXPECT_EQ(0, BytesSentToImpostor(kRole, impostor, otherProof)) << "the listener was sent something, or got no connection";
  ::close(impostor);
  ::close(otherProof);
  ::close(other);
  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole, 500) == Pid(); }, kClaimBoundMs));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after it", 5000));
  EXPECT_TRUE(HasReceived("after it\n")) << Received().toStdString();
}

// A socket made in a network namespace of its own, by a child that enters a user and a network namespace, as
// any process of the user may where the kernel allows unprivileged user namespaces; -1 where it does not.
int SocketOfAnotherNetworkNamespace() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    // Only what is safe after a fork: no allocation.
    char byte = 'N';
    int made = -1;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0) made = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (made >= 0) {
      byte = 'S';
      message.msg_control = control;
      message.msg_controllen = sizeof control;
      cmsghdr* rights = CMSG_FIRSTHDR(&message);
      rights->cmsg_level = SOL_SOCKET;
      rights->cmsg_type = SCM_RIGHTS;
      rights->cmsg_len = CMSG_LEN(sizeof(int));
      std::memcpy(CMSG_DATA(rights), &made, sizeof(int));
    }
    ::sendmsg(pair[1], &message, MSG_NOSIGNAL);
    ::_exit(0);
  }
  ::close(pair[1]);
  char byte = 0;
  int made = -1;
  if (child <= 0 || !testenv::ReceiveByte(pair[0], &byte, &made) || byte != 'S') {
    if (made >= 0) ::close(made);
    made = -1;
  }
  ::close(pair[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  return made;
}

// A socket of another network namespace, connected to the holder by this process, carries the name of the
// sender's end once what listens in the holder's place (the holder stopped) has read it from the sender's
// connection, and the holder's proof of that socket's connection, still vouched for, is passed to the sender:
// its peer has the sender's name, the kernel names this process as its connector, but it is not the other
// end of the sender's connection. The sender sends nothing; the holder, let go on, takes the next delivery.
TEST_F(ReceivingHolder, AProofWhosePeerTookTheSendersNameInAnotherNetworkNamespaceProvesNothing) {
  const int foreign = SocketOfAnotherNetworkNamespace();
  if (foreign < 0) GTEST_SKIP() << "this user cannot enter a user and network namespace of its own here";
  const QByteArray path = QFile::encodeName(platform::ipc::SessionFiles::ClaimSocket(kRole));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(0, ::connect(foreign, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  char byte = 0;
  int holderProof = -1;
  ASSERT_TRUE(testenv::ReceiveByte(foreign, &byte, &holderProof));
  ASSERT_GE(holderProof, 0);
  ASSERT_EQ(0, ::kill(Pid(), SIGSTOP));
  const int impostor = SocketAt(platform::ipc::SessionFiles::ClaimSocket(kRole), true);
  ASSERT_GE(impostor, 0);
  bool named = false;
  const qint64 received = BytesSentToImpostor(kRole, impostor, holderProof, [&](int connector) {
    sockaddr_un sender{};
    socklen_t size = sizeof sender;
    named = ::getpeername(connector, reinterpret_cast<sockaddr*>(&sender), &size) == 0 &&
            size > offsetof(sockaddr_un, sun_path) + 1 &&
            ::bind(foreign, reinterpret_cast<const sockaddr*>(&sender), size) == 0;
    return named;
  });
  EXPECT_TRUE(named) << "the socket of the other namespace did not take the sender's name";
  EXPECT_EQ(0, received) << "the listener was sent something, or got no connection";
  ::close(impostor);
  ::close(holderProof);
  ::close(foreign);
  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole, 500) == Pid(); }, kClaimBoundMs));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after it", 5000));
  EXPECT_TRUE(HasReceived("after it\n")) << Received().toStdString();
}

// More connections than the holder serves at a time, each silent or one byte into its message, stay open:
// a delivery is still taken. A sender that trickles its message is dropped a short time after it connected
// however it goes on.
TEST_F(ReceivingHolder, SendersThatSendNothingOrTrickleKeepNoSenderOut) {
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) {
    silent.push_back(SocketAt(platform::ipc::SessionFiles::ClaimSocket(kRole), false));
    ASSERT_GE(silent.back(), 0);
    if (i % 2 == 1) {
      ASSERT_EQ(1, ::send(silent.back(), "\0", 1, MSG_NOSIGNAL));
    }
  }
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "through", 5000));
  EXPECT_TRUE(HasReceived("through\n")) << Received().toStdString();

  const int trickle = ConnectedTo(kRole);
  ASSERT_GE(trickle, 0);
  const char header[4] = {0, 0, 0, 100};
  int sent = 0;
  for (; sent < 4 + 100; ++sent) {
    // A byte at a time while the connection stays open.
    const char byte = sent < 4 ? header[sent] : 'x';
    pollfd closed{trickle, POLLIN, 0};
    if (::send(trickle, &byte, 1, MSG_NOSIGNAL) != 1 || ::poll(&closed, 1, 200) == 1) break;
  }
  EXPECT_LT(sent, 4 + 100) << "the trickling sender was served to its end";
  EXPECT_TRUE(ClosedByPeer(trickle));
  ::close(trickle);
  for (int fd : silent) ::close(fd);
  EXPECT_TRUE(HasReceived("through\n")) << Received().toStdString();
}

// The holder stalls (stops) once it has proved that it holds the role and read a sender's message, past the
// time the sender waits for its answer: the sender counts its message as not taken, and the holder, let go
// on, answers it and never takes it. It takes the next one.
TEST_F(ReceivingHolder, AMessageItsSenderGaveUpOnIsNeverTaken) {
  EXPECT_FALSE(SessionClaim::Deliver(kRole, "stall, then given up", 2000));
  ASSERT_TRUE(testenv::WaitFor([&] { return Stopped(Pid()); }, kClaimBoundMs)) << "the holder never read the message";
  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "next", 5000));
  EXPECT_TRUE(HasReceived("next\n")) << Received().toStdString();
}

// The holder answers a message and is then kept busy, its event loop held up, past the time its sender
// waits: the sender counts the message taken only because the holder has it already.
TEST_F(ReceivingHolder, ASenderCountsItsMessageTakenOnlyOnceTheHolderHasIt) {
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "busy once it is answered", 2000));
  EXPECT_TRUE(testenv::WaitFor([&] { return Received() == "busy once it is answered\n"; }, kClaimBoundMs))
      << "the sender counted its message taken while the holder did not have it";
  testenv::WriteTextFileAtomic(folder + "/unblock", "unblock");
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "next", 5000));
  EXPECT_TRUE(HasReceived("busy once it is answered\nnext\n")) << Received().toStdString();
}

// Another process with the lock file open (here a description of this test's own, as another process has
// one) holds a read lock beside every byte of it that proofs leave read-locked: on each of 10,000
// connections the byte its proof's socket names by its number, where holders vouched for each connection
// before, then every byte read-locked after them. Proofs leave it no byte of their own: it holds only the
// holder's announcement of its socket file. While two other processes take the proof and close over and
// over, a proof made through a handle on the socket file still holds, and a delivery is taken within the
// time a start gives the receiver.
TEST_F(ReceivingHolder, ProofsLeaveNoByteToHoldAndHeldBytesCostNoDeliveryWhileOthersChurn) {
  const QByteArray socketPath = QFile::encodeName(platform::ipc::SessionFiles::ClaimSocket(kRole));
  const int other =
      ::open(QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(kRole)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(0, testenv::HoldBytesOfProofs(socketPath, other, 10000)) << "proofs left bytes for another process";
  EXPECT_EQ(1, testenv::HoldReadLockedRanges(other)) << "the holder's read locks are not its one announcement";
  testenv::Churners churners(socketPath, 2);

  const int file = ::open(socketPath.constData(), O_PATH | O_CLOEXEC);
  const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un through{};
  through.sun_family = AF_UNIX;
  std::snprintf(through.sun_path, sizeof through.sun_path, "/proc/self/fd/%d", file);
  ASSERT_TRUE(file >= 0 && connection >= 0 && NameOwnEnd(connection));
  ASSERT_EQ(0, ::connect(connection, reinterpret_cast<const sockaddr*>(&through), sizeof through));
  char byte = 0;
  int proof = -1;
  ASSERT_TRUE(testenv::ReceiveByte(connection, &byte, &proof));
  EXPECT_TRUE(SessionClaim::Proves(kRole, connection, proof, file));
  for (int fd : {proof, connection, file}) ::close(fd);

  EXPECT_TRUE(SessionClaim::Deliver(kRole, "among them", 5000));
  EXPECT_TRUE(HasReceived("among them\n")) << Received().toStdString();
  EXPECT_GT(churners.Stop(), 0);
  ::close(other);
}

// The holder announces each socket file it listens at; replaced over and over, it takes the announcements of
// files it no longer listens at back, so the lock records on its lock file stay few (at most two
// announcements, and its write lock in at most three pieces around them), and it still takes a delivery.
TEST_F(ReceivingHolder, AnnouncementsStayFewHoweverOftenTheSocketIsReplaced) {
  const QString socketPath = platform::ipc::SessionFiles::ClaimSocket(kRole);
  const int lockFile =
      ::open(QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(kRole)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lockFile, 0);
  int most = 0;
  for (int i = 0; i < 200; ++i) {
    // Put in place whole: the holder may be listening there again at any moment.
    const int impostor = SocketAt(socketPath + ".other", true);
    ASSERT_GE(impostor, 0);
    ASSERT_EQ(0, ::rename(QFile::encodeName(socketPath + ".other").constData(), QFile::encodeName(socketPath).constData()));
    ::close(impostor);
    // The holder listens there again once it sees its file replaced.
    ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole, 500) == Pid(); }, kClaimBoundMs)) << i;
    most = std::max(most, testenv::LockRecordsOn(lockFile));
  }
  EXPECT_LE(most, 5) << "announcements of replaced socket files piled up";
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after them", 5000));
  EXPECT_TRUE(HasReceived("after them\n")) << Received().toStdString();
  ::close(lockFile);
}

// A sender that no longer waits gets nothing taken: it stopped reading before its message was answered, or
// it ended before the holder (stopped meanwhile) read it.
TEST_F(ReceivingHolder, NothingIsTakenThatItsSenderNoLongerWaitsFor) {
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends ? "it ended" : "it stopped reading");
    const int fd = ConnectedTo(kRole);
    ASSERT_GE(fd, 0);
    if (ends) {
      ASSERT_EQ(0, ::kill(Pid(), SIGSTOP));
    } else {
      ASSERT_EQ(0, ::shutdown(fd, SHUT_RD));
    }
    QByteArray frame(4, '\0');
    qToBigEndian(static_cast<quint32>(7), frame.data());
    frame += "waiting";
    ASSERT_EQ(frame.size(), ::send(fd, frame.constData(), static_cast<std::size_t>(frame.size()), MSG_NOSIGNAL));
    if (ends) {
      ::close(fd);
      ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
    } else {
      // The holder ends the connection once it has answered.
      pollfd hungUp{fd, 0, 0};
      EXPECT_EQ(1, ::poll(&hungUp, 1, kClaimBoundMs));
      EXPECT_TRUE(hungUp.revents & POLLHUP);
      ::close(fd);
    }
  }
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "waited for", 5000));
  EXPECT_TRUE(HasReceived("waited for\n")) << Received().toStdString();
}

// Another process of the user replaces the role's lock file and takes the new file's lock and the socket
// (here this test): the holder gives the role up and tells its owner, and the role is the new holder's.
TEST_F(ReceivingHolder, AHolderWhoseLockFileIsReplacedGivesTheRoleUpAndSaysSo) {
  const QByteArray lock = QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(kRole));
  const QByteArray replacement = lock + ".new";
  QFile file(QString::fromLocal8Bit(replacement));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(0, ::rename(replacement.constData(), lock.constData()));
  SessionClaim taker(kRole);
  ASSERT_TRUE(taker.Take());
  ASSERT_TRUE(testenv::WaitForFile(folder + "/lost", kClaimBoundMs));
  EXPECT_EQ("given up", testenv::ReadTextFile(folder + "/lost").toStdString());
  EXPECT_EQ(::getpid(), HolderPid(kRole));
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
  EXPECT_EQ(static_cast<pid_t>(holder.Pid()), HolderPid(kClaimRole));
  SessionClaim mine(kClaimRole);
  EXPECT_FALSE(mine.Take());

  holder.Kill();
  holder.Finish();
  ASSERT_TRUE(QFileInfo::exists(platform::ipc::SessionFiles::ClaimSocket(kClaimRole))) << "the killed holder left it";
  EXPECT_EQ(0, HolderPid(kClaimRole));
  EXPECT_TRUE(mine.Take());
  EXPECT_EQ(::getpid(), HolderPid(kClaimRole));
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
  EXPECT_EQ(::getpid(), HolderPid(role));
  listener->kill();
  listener->waitForFinished(kClaimBoundMs);
}

}  // namespace
