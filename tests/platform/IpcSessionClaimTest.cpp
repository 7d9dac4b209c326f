// A role of the session has one holder at a time, as the kernel tells it: a second taker is refused while
// the holder lives, the socket a killed holder left is taken over, and a process of another user cannot hold
// the role of this user's session. What listens at the role's socket in place of its holder is sent nothing,
// whatever it passes as its proof (the holder's proof it got on a connection of its own included, and one
// the sender got on another connection of its own), a sender waits for one that does not answer only once,
// and the holder listens there again; senders that send nothing, or trickle, keep no sender out, and another
// process that locks a byte of the lock file spoils no proof. The holder takes a message only once its
// sender confirmed that it still waits: what a sender gave up on is never taken, however late the holder
// reads and answers it. A holder whose lock file was replaced gives the role up and says so.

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
#include <QSaveFile>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using platform::ipc::SessionClaim;

constexpr int kClaimBoundMs = 15000;
// How long a receiving holder waits for the end of its test, whose steps each have kClaimBoundMs on a busy
// machine.
constexpr int kHolderBoundMs = 8 * kClaimBoundMs;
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
// one a line, to argv[2], until the file argv[3] appears (bounded). It stops itself once it has read a
// message that begins with "stall", before it answers it. Once it sees the role taken from it, it
// writes whether it still holds it to argv[4].
TESTENV_CHILD_ROLE(receiveForRole) {
  if (argc < 5) return 2;
  SessionClaim claim(QString::fromLocal8Bit(argv[0]));
  const QString report = QString::fromLocal8Bit(argv[2]);
  QString received;
  claim.SetReceiver(
      [](const QByteArray& message) {
        // A holder that stalls once it has read a message, before it answers.
        if (message.startsWith("stall")) ::raise(SIGSTOP);
        return true;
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
  return testenv::WaitFor([&] { return QFileInfo::exists(QString::fromLocal8Bit(argv[3])); }, kHolderBoundMs) ? 0 : 4;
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
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  pollfd ready{fd, POLLIN, 0};
  if (fd < 0 || ::poll(&ready, 1, kClaimBoundMs) != 1 || ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC) != 1) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  int passed = -1;
  if (cmsghdr* rights = CMSG_FIRSTHDR(&message); rights != nullptr && rights->cmsg_type == SCM_RIGHTS) {
    std::memcpy(&passed, CMSG_DATA(rights), sizeof(int));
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

// A connection to the role's socket that has sent `message` whole, framed as a sender frames it; -1 when
// it cannot.
int SentMessage(const QString& role, const QByteArray& message) {
  const int fd = ConnectedTo(role);
  QByteArray frame(4, '\0');
  qToBigEndian(static_cast<quint32>(message.size()), frame.data());
  frame += message;
  if (fd >= 0 && ::send(fd, frame.constData(), static_cast<std::size_t>(frame.size()), MSG_NOSIGNAL) == frame.size()) {
    return fd;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

// The lock that stands in the way of a read lock on the byte at `at` of the lock file of `role`, as a look
// from a description of its own finds it: F_WRLCK or F_UNLCK, -1 when it cannot look.
short LockInTheWayOfReading(const QString& role, off_t at) {
  const QByteArray path = QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(role));
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  struct flock byte {};
  byte.l_type = F_RDLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = at;
  byte.l_len = 1;
  const bool looked = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &byte) == 0;
  if (fd >= 0) ::close(fd);
  return looked ? byte.l_type : -1;
}

// Whether process `pid` is stopped.
bool Stopped(pid_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
  return text.mid(text.lastIndexOf(')') + 1).trimmed().startsWith('T');
}

// The holder's answer on `fd` (within the bound); 0 when none came.
char AnswerOn(int fd) {
  pollfd ready{fd, POLLIN, 0};
  char answer = 0;
  return ::poll(&ready, 1, kClaimBoundMs) == 1 && ::recv(fd, &answer, 1, 0) == 1 ? answer : 0;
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
  EXPECT_EQ("second\n", Received().toStdString());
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
  EXPECT_EQ("after them\n", Received().toStdString());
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
  qint64 received = -1;
  std::thread listener([&] {
    pollfd waiting{impostor, POLLIN, 0};
    if (::poll(&waiting, 1, kClaimBoundMs) != 1) return;
    const int connector = ::accept4(impostor, nullptr, nullptr, SOCK_CLOEXEC);
    if (connector < 0) return;
    if (SendWithDescriptors(connector, 'P', {otherProof})) {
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
  EXPECT_FALSE(SessionClaim::Deliver(kRole, "secret", kClaimBoundMs));
  listener.join();
  EXPECT_EQ(0, received) << "the listener was sent something, or got no connection";
  ::close(impostor);
  ::close(otherProof);
  ::close(other);
  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  ASSERT_TRUE(testenv::WaitFor([&] { return HolderPid(kRole, 500) == Pid(); }, kClaimBoundMs));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after it", 5000));
  EXPECT_EQ("after it\n", Received().toStdString());
}

// More connections than the holder serves at a time, each silent or one byte into its message, stay open:
// a delivery is still taken. A sender that trickles its message is dropped a short time after it connected
// however it goes on.
// A sender that was answered before them is not pushed out either: its confirmation still counts.
TEST_F(ReceivingHolder, SendersThatSendNothingOrTrickleKeepNoSenderOut) {
  const int waiting = SentMessage(kRole, "waiting");
  ASSERT_GE(waiting, 0);
  ASSERT_NE(0, AnswerOn(waiting));
  std::vector<int> silent;
  for (int i = 0; i < 40; ++i) {
    silent.push_back(SocketAt(platform::ipc::SessionFiles::ClaimSocket(kRole), false));
    ASSERT_GE(silent.back(), 0);
    if (i % 2 == 1) {
      ASSERT_EQ(1, ::send(silent.back(), "\0", 1, MSG_NOSIGNAL));
    }
  }
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "through", 5000));
  EXPECT_EQ("through\n", Received().toStdString());
  // The holder has met every silent connection by now (it met them before the delivery).
  ASSERT_EQ(1, ::send(waiting, "C", 1, MSG_NOSIGNAL));
  EXPECT_TRUE(ClosedByPeer(waiting));
  ::close(waiting);
  EXPECT_EQ("through\nwaiting\n", Received().toStdString());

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
  EXPECT_EQ("through\nwaiting\n", Received().toStdString());
}

// The holder stalls (stops) once it has proved that it holds the role and read a sender's message, past the
// time the sender waits for its answer: the sender counts its message as not taken, and the holder, let go
// on, answers it and never takes it. It takes the next one.
TEST_F(ReceivingHolder, AMessageItsSenderGaveUpOnIsNeverTaken) {
  EXPECT_FALSE(SessionClaim::Deliver(kRole, "stall, then given up", 2000));
  ASSERT_TRUE(testenv::WaitFor([&] { return Stopped(Pid()); }, kClaimBoundMs)) << "the holder never read the message";
  ASSERT_EQ(0, ::kill(Pid(), SIGCONT));
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "next", 5000));
  EXPECT_EQ("next\n", Received().toStdString());
}

// Another process with the lock file open adds a read lock to the byte that vouches for a connection (here a
// description of this test's own, as another process has one): the proof still holds. Once the connection
// has ended, the holder takes that byte back for writing as soon as the other lets it go.
TEST_F(ReceivingHolder, AnotherProcessLockingAProofsByteSpoilsNoProofAndTheHolderTakesTheByteBack) {
  int proof = -1;
  const int connection = ConnectedTo(kRole, &proof);
  ASSERT_GE(connection, 0);
  ASSERT_GE(proof, 0);
  struct stat end {};
  ASSERT_EQ(0, ::fstat(proof, &end));
  const off_t at = (off_t{1} << 40) + static_cast<off_t>(end.st_ino);
  const int other =
      ::open(QFile::encodeName(platform::ipc::SessionFiles::ClaimLock(kRole)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  struct flock byte {};
  byte.l_type = F_RDLCK;
  byte.l_whence = SEEK_SET;
  byte.l_start = at;
  byte.l_len = 1;
  ASSERT_EQ(0, ::fcntl(other, F_OFD_SETLK, &byte)) << "the byte is not the proof's";
  EXPECT_TRUE(SessionClaim::Proves(kRole, connection, proof));

  ::close(proof);
  ::shutdown(connection, SHUT_WR);
  EXPECT_TRUE(ClosedByPeer(connection));
  ::close(connection);
  ::close(other);
  EXPECT_TRUE(testenv::WaitFor([&] { return LockInTheWayOfReading(kRole, at) == F_WRLCK; }, kClaimBoundMs))
      << "the holder did not take the byte back";
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "after it", 5000));
  EXPECT_EQ("after it\n", Received().toStdString());
}

// A sender that does not confirm its answered message gets nothing taken, whatever it does instead; one
// that confirms too late is refused by the kernel, so it learns that too.
TEST_F(ReceivingHolder, NothingIsTakenWithoutTheSendersConfirmation) {
  struct Case {
    const char* name;
    bool readsTheAnswer;
    const char* then;  // what the sender sends next; null: it waits for the holder to end the connection
  };
  const Case cases[] = {
      {"it ends as soon as it sent its message", false, ""},
      {"it sends something else", true, "X"},
      {"it ends after the answer", true, ""},
      {"it never confirms", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd = SentMessage(kRole, c.name);
    ASSERT_GE(fd, 0);
    if (c.readsTheAnswer) {
      EXPECT_NE(0, AnswerOn(fd));
      EXPECT_EQ("", Received().toStdString()) << "taken before its sender confirmed it";
    }
    if (c.then == nullptr) {
      EXPECT_TRUE(ClosedByPeer(fd)) << "the holder keeps a sender that never confirms";
      EXPECT_EQ(-1, ::send(fd, "C", 1, MSG_NOSIGNAL)) << "a late confirmation reached the holder";
    } else if (*c.then != '\0') {
      ASSERT_EQ(1, ::send(fd, c.then, 1, MSG_NOSIGNAL));
      EXPECT_TRUE(ClosedByPeer(fd));
    }
    ::close(fd);
  }
  EXPECT_TRUE(SessionClaim::Deliver(kRole, "confirmed", 5000));
  EXPECT_EQ("confirmed\n", Received().toStdString());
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
