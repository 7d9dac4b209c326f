// The -lumen receiver of the real program. Stalled (stopped) past the time a later -lumen start waits for it,
// it acts on none of what the starts gave up once it goes on, also a hand-over that reached it after it had
// proved that it holds the role, which it reads, answers and drops: the start with a complete -login goes on
// to a logged-in window of its own, the start with a display to a window of its own that shows that display
// (having waited for the receiver once), each saying why and ending with the code of a hand-over not taken,
// and the receiver keeps its session and its display until the next start hands it one. A receiver whose role
// another program of the user takes, by replacing the role's lock file and socket, tells its operator so.
// A display or list preconfiguration that stood in a start's login range (it may be a password typed in
// another place) is shown by the receiver or the named window it is handed to, and written by neither
// window's trace or message boxes.

#include "MutexChild.h"
#include "PassedDescriptor.h"
#include "ProgramRun.h"
#include "ProofLoad.h"
#include "ProgramWindows.h"
#include "StoppedProgram.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kBoundMs = 60000;
const char kNoProofInTime[] = "the receiver did not prove in time that it holds the receiver role";
const char kRoleHeldBox[] =
    "message box: This window does not receive the displays that the distribution-management product hands over: "
    "another program of this session holds the receiver role.";

QString Display(const char* name) { return QString(R"(C:\kn\apl\DEMO\PICT\%1.v)").arg(name); }

// A program run with its dialogs answered and its trace on standard error.
struct TracedRun : testenv::ProgramRun {
  TracedRun(const QString& machine, const QString& runtime)
      : testenv::ProgramRun(CORVANE_PROGRAM, testenv::TracedProgramEnvironment(machine, runtime)) {}
};

using testenv::WindowTitle;

// Ends, when the test ends however it ends, every program still running for the runtime folder (as its
// environment names it): the window that a start with a login starts is no child of the test.
struct EndProgramsOf {
  explicit EndProgramsOf(const QString& runtime) : mark("CORVANE_RUNTIME_DIR=" + runtime.toLocal8Bit()) {}
  ~EndProgramsOf() {
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
      const auto pid = static_cast<pid_t>(entry.toLongLong());
      QFile environment("/proc/" + entry + "/environ");
      if (pid <= 0 || !environment.open(QIODevice::ReadOnly) || !environment.readAll().split('\0').contains(mark)) {
        continue;
      }
      ::kill(pid, SIGCONT);
      ::kill(pid, SIGTERM);
    }
  }
  QByteArray mark;
};

// A start that has reached the receiver and got its proof that it holds the role (the first byte on the
// connection, with a descriptor, which is closed unread). It hands over a display, without a login, when
// told to, and gives up at once, as a start whose wait ran out does.
struct ProvenStart {
  explicit ProvenStart(const QString& runtime) {
    const QByteArray path = QFile::encodeName(runtime + "/claims/handover-receiver.sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
    char byte = 0;
    int passed = -1;
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, kBoundMs) != 1 || !testenv::ReceiveByte(fd, &byte, &passed)) return;
    if (passed >= 0) ::close(passed);
    proven = byte == 'P';
  }
  ~ProvenStart() {
    if (fd >= 0) ::close(fd);
  }
  // The hand-over of `display`: its seven texts (the display, then an empty deposit), each a 32-bit
  // big-endian length and its bytes, framed by the message's length.
  bool HandOverAndGiveUp(const QString& display) {
    QByteArray message;
    for (int i = 0; i < 7; ++i) {
      const QByteArray text = i == 0 ? display.toUtf8() : QByteArray();
      QByteArray length(4, '\0');
      qToBigEndian(static_cast<quint32>(text.size()), length.data());
      message += length + text;
    }
    QByteArray frame(4, '\0');
    qToBigEndian(static_cast<quint32>(message.size()), frame.data());
    frame += message;
    const bool sent =
        ::send(fd, frame.constData(), static_cast<std::size_t>(frame.size()), MSG_NOSIGNAL) == frame.size();
    ::close(fd);
    fd = -1;
    return sent;
  }
  int fd = -1;
  bool proven = false;
};

// What another program of the user does to take the receiver role from a running receiver: a new lock file
// whose lock it holds, and its own socket, each put in place of the old one. Closing the descriptors lets
// go of both.
struct RoleTakenOver {
  explicit RoleTakenOver(const QString& runtime) {
    const QByteArray lock = QFile::encodeName(runtime + "/claims/handover-receiver.lock");
    const QByteArray socketPath = QFile::encodeName(runtime + "/claims/handover-receiver.sock");
    lockFd = ::open((lock + ".new").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    locked = lockFd >= 0 && ::fcntl(lockFd, F_SETLK, &whole) == 0 &&
             ::rename((lock + ".new").constData(), lock.constData()) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray temporary = socketPath + ".new";
    std::memcpy(address.sun_path, temporary.constData(), static_cast<std::size_t>(temporary.size()));
    socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    listening = socketFd >= 0 && ::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(socketFd, 8) == 0 && ::rename(temporary.constData(), socketPath.constData()) == 0;
  }
  ~RoleTakenOver() {
    if (socketFd >= 0) ::close(socketFd);
    if (lockFd >= 0) ::close(lockFd);
  }
  int lockFd = -1;
  int socketFd = -1;
  bool locked = false;
  bool listening = false;
};

TEST(LumenReceiver, AStalledReceiverActsOnNothingTheStartsGaveUpAndALostRoleIsTold) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const EndProgramsOf leftOver(runtime);
  TracedRun receiver(machine, runtime);
  ASSERT_TRUE(receiver.Start({"-lumen", Display("bay1")}));
  const auto titleOf = [&](qint64 pid) { return WindowTitle(runtime, pid); };
  ASSERT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay1)"); }, kBoundMs))
      << receiver.Errors().toStdString();

  ProvenStart proven(runtime);
  ASSERT_TRUE(proven.proven);
  ASSERT_TRUE(testenv::StopOutsideMutexes(machine, runtime, receiver.Pid(), kBoundMs));
  ASSERT_TRUE(proven.HandOverAndGiveUp(Display("bay5")));
  TracedRun withLogin(machine, runtime);
  ASSERT_TRUE(withLogin.Start({"-lumen", "-login", "OPERATOR", "Operator-1", "DEMO", Display("bay2")}));
  EXPECT_EQ(withLogin.Finish(), 2) << withLogin.ErrorsRead().toStdString();
  EXPECT_TRUE(withLogin.ErrorsRead().contains(kRoleHeldBox)) << withLogin.ErrorsRead().toStdString();
  EXPECT_TRUE(withLogin.ErrorsRead().contains("corvane: -lumen: " + QString(kNoProofInTime) +
                                              "; the start goes on with a window of its own"))
      << withLogin.ErrorsRead().toStdString();
  EXPECT_TRUE(withLogin.ErrorsRead().contains("This start's display was not handed to it: " + QString(kNoProofInTime)))
      << withLogin.ErrorsRead().toStdString();
  TracedRun withDisplay(machine, runtime);
  ASSERT_TRUE(withDisplay.Start({"-lumen", Display("bay3")}));
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(withDisplay.Pid()).contains("(bay3)"); }, kBoundMs))
      << "the start that went its own way does not show its display: " << titleOf(withDisplay.Pid()).toStdString();
  EXPECT_TRUE(withDisplay.Errors().contains(kRoleHeldBox)) << withDisplay.ErrorsRead().toStdString();
  // It waited for the stalled receiver once: its second look for a receiver skips the one that did not answer.
  EXPECT_EQ(withDisplay.ErrorsRead().count("did not prove in time that it holds the role"), 1)
      << withDisplay.ErrorsRead().toStdString();
  qint64 loggedIn = 0;
  EXPECT_TRUE(testenv::WaitFor(
      [&] {
        for (qint64 pid : testenv::WindowPrograms(runtime)) {
          if (titleOf(pid).contains("[User : OPERATOR]")) loggedIn = pid;
        }
        return loggedIn != 0;
      },
      kBoundMs))
      << "the start with a login has no logged-in window of its own";
  EXPECT_NE(loggedIn, receiver.Pid());

  // Let go on, the receiver reads what the starts gave up before the next start's display, which it takes:
  // the hand-over that reached it as its holder it answers too late, and drops.
  ASSERT_EQ(0, ::kill(receiver.Pid(), SIGCONT));
  TracedRun next(machine, runtime);
  ASSERT_TRUE(next.Start({"-lumen", Display("bay4")}));
  EXPECT_EQ(next.Finish(), 0) << next.ErrorsRead().toStdString();
  // Its trace up to the display it was handed holds whatever it did with the earlier ones.
  EXPECT_TRUE(receiver.WaitForErrors("CCorvaneApp::OpenDocumentFile(...), " + Display("bay4")));
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay4)"); }, kBoundMs))
      << titleOf(receiver.Pid()).toStdString();
  EXPECT_FALSE(titleOf(receiver.Pid()).contains("[User :")) << titleOf(receiver.Pid()).toStdString();
  EXPECT_FALSE(receiver.ErrorsRead().contains("bay2")) << receiver.ErrorsRead().toStdString();
  EXPECT_FALSE(receiver.ErrorsRead().contains("bay3")) << receiver.ErrorsRead().toStdString();
  EXPECT_FALSE(receiver.ErrorsRead().contains("bay5")) << receiver.ErrorsRead().toStdString();
  EXPECT_TRUE(receiver.ErrorsRead().contains("stopped waiting; its message is dropped"))
      << receiver.ErrorsRead().toStdString();
  EXPECT_FALSE(receiver.ErrorsRead().contains("LoginToSystem")) << receiver.ErrorsRead().toStdString();
  EXPECT_FALSE(receiver.ErrorsRead().contains(kRoleHeldBox));

  RoleTakenOver other(runtime);
  ASSERT_TRUE(other.locked && other.listening);
  EXPECT_TRUE(receiver.WaitForErrors(kRoleHeldBox)) << receiver.ErrorsRead().toStdString();

  EXPECT_EQ(withDisplay.Close(), 2);
  EXPECT_EQ(receiver.Close(), 18);
}

// Another program of the user holds a read lock beside every byte of the receiver's lock file that its proofs
// leave read-locked (on 10,000 connections it makes), and two more connect, take the proof and close over and
// over: a -lumen start is still taken by the receiver within its wait, and shown.
TEST(LumenReceiver, HeldBytesAndChurningConnectorsKeepNoStartFromTheReceiver) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const EndProgramsOf leftOver(runtime);
  const auto titleOf = [&](qint64 pid) { return WindowTitle(runtime, pid); };
  TracedRun receiver(machine, runtime);
  ASSERT_TRUE(receiver.Start({"-lumen", Display("bay1")}));
  ASSERT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay1)"); }, kBoundMs))
      << receiver.Errors().toStdString();

  const QByteArray socketPath = QFile::encodeName(runtime + "/claims/handover-receiver.sock");
  const int other = ::open(QFile::encodeName(runtime + "/claims/handover-receiver.lock").constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_EQ(0, testenv::HoldBytesOfProofs(socketPath, other, 10000)) << "proofs left bytes for another program";
  EXPECT_EQ(1, testenv::HoldReadLockedRanges(other));
  testenv::Churners churners(socketPath, 2);
  TracedRun start(machine, runtime);
  ASSERT_TRUE(start.Start({"-lumen", Display("bay2")}));
  EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay2)"); }, kBoundMs))
      << titleOf(receiver.Pid()).toStdString();
  EXPECT_GT(churners.Stop(), 0);
  ::close(other);
  EXPECT_EQ(receiver.Close(), 18);
}

TEST(LumenReceiver, AHandedOverDisplayOfALoginRangeIsShownButNeitherTracedNorNamedInABox) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const EndProgramsOf leftOver(runtime);
  const auto titleOf = [&](qint64 pid) { return WindowTitle(runtime, pid); };
  const auto handOver = [&](const QStringList& args) {
    TracedRun start(machine, runtime);
    ASSERT_TRUE(start.Start(args));
    EXPECT_EQ(start.Finish(), 0) << start.ErrorsRead().toStdString();
  };

  TracedRun receiver(machine, runtime);
  ASSERT_TRUE(receiver.Start({"-lumen", "-windowname:North", Display("bay1")}));
  ASSERT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay1)"); }, kBoundMs))
      << receiver.Errors().toStdString();
  handOver({"-lumen", "-login", "OPERATOR", "Operator-1", Display("bay2"), "DEMO"});
  EXPECT_TRUE(testenv::WaitFor(
      [&] { return titleOf(receiver.Pid()).contains("(bay2)") && titleOf(receiver.Pid()).contains("OPERATOR"); },
      kBoundMs))
      << titleOf(receiver.Pid()).toStdString();
  handOver({"-lumen", "-login", "OPERATOR", "Operator-1", "Sec32.v", "DEMO"});
  EXPECT_TRUE(receiver.WaitForErrors("message box: Can not open file <hidden>")) << receiver.ErrorsRead().toStdString();

  // The receiver owns a window name too: a start that names it hands over the same way.
  handOver({"-windowname:North", "-login", "OPERATOR", "Operator-1", Display("bay3"), "DEMO"});
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay3)"); }, kBoundMs))
      << titleOf(receiver.Pid()).toStdString();
  handOver({"-windowname:North", "-login", "OPERATOR", "Operator-1", "Sec33.v", "DEMO"});
  EXPECT_TRUE(receiver.WaitForErrors("<hidden> was not found")) << receiver.ErrorsRead().toStdString();
  handOver({"-windowname:North", "-login", "EVENTLIST", "Sec25pw", "OPERATOR"});
  EXPECT_TRUE(receiver.WaitForErrors("HandleListPreconfs(<hidden>")) << receiver.ErrorsRead().toStdString();

  EXPECT_EQ(receiver.Close(), 18);
  for (const char* value : {"bay2.v", "bay3.v", "Sec32", "Sec33", "Sec25pw", "Operator-1"}) {
    EXPECT_FALSE(receiver.ErrorsRead().contains(value, Qt::CaseInsensitive))
        << value << receiver.ErrorsRead().toStdString();
  }
}

// A receiver that starts while a stopped process holds the lock of the table of message names reads the names
// an earlier window registered without the lock: its display is shown, and once the lock is free a later -lumen
// start hands it its display.
TEST(LumenReceiver, AReceiverStartsWhileAStoppedProcessHoldsTheMessageNameTable) {
  const QString machine = testenv::NewScratchFolder("machine");
  const QString runtime = testenv::NewScratchFolder("runtime");
  const EndProgramsOf leftOver(runtime);
  const auto titleOf = [&](qint64 pid) { return WindowTitle(runtime, pid); };
  {
    TracedRun earlier(machine, runtime);
    ASSERT_TRUE(earlier.Start({"-lumen", Display("bay2")}));
    ASSERT_TRUE(testenv::WaitFor([&] { return titleOf(earlier.Pid()).contains("(bay2)"); }, kBoundMs))
        << earlier.Errors().toStdString();
    EXPECT_EQ(earlier.Close(), 18);
  }
  testenv::NameTableLockHolder names(runtime);
  ASSERT_TRUE(names.Holding());
  ASSERT_EQ(::kill(static_cast<pid_t>(names.Pid()), SIGSTOP), 0);
  TracedRun receiver(machine, runtime);
  ASSERT_TRUE(receiver.Start({"-lumen", Display("bay1")}));
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay1)"); }, kBoundMs))
      << receiver.Errors().toStdString();
  ASSERT_EQ(::kill(static_cast<pid_t>(names.Pid()), SIGCONT), 0);
  ASSERT_TRUE(names.Release());

  TracedRun next(machine, runtime);
  ASSERT_TRUE(next.Start({"-lumen", Display("bay4")}));
  EXPECT_EQ(next.Finish(), 0) << next.ErrorsRead().toStdString();
  EXPECT_TRUE(testenv::WaitFor([&] { return titleOf(receiver.Pid()).contains("(bay4)"); }, kBoundMs))
      << titleOf(receiver.Pid()).toStdString();
  EXPECT_FALSE(receiver.Errors().contains("has no id")) << receiver.ErrorsRead().toStdString();
}

}  // namespace
