// Delivery of registered messages between the processes of a session: broadcast and addressed posts, order,
// peers that have exited, full queues, and peers of another user.

#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ipc/WireMessage.h"
#include "platform/sync/LifeLock.h"

#include "support/ChildRoles.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/OtherUser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ipc::SessionFiles;
using testenv::ChildProcess;

constexpr int kBoundMs = 15000;

std::uint32_t SelfPid() { return static_cast<std::uint32_t>(::getpid()); }

bool WaitFor(const std::function<bool()>& done, int boundMs = kBoundMs) {
  return testenv::WaitFor(done, boundMs);
}

void PumpEvents(int ms) {
  WaitFor([] { return false; }, ms);
}

struct Received {
  std::uint32_t target;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

CString Utf16(const char* text) { return CString(text); }

// Child: registers the name given, publishes one top-level window, signals readiness with the id, then
// writes the first message it receives and exits.
TESTENV_CHILD_ROLE(ipcReceiver) {
  if (argc < 3) return 2;
  const UINT id = RegisterWindowMessage(Utf16(argv[0]));
  const QString readyFile = QString::fromLocal8Bit(argv[1]);
  const QString outFile = QString::fromLocal8Bit(argv[2]);
  QEventLoop loop;
  bool received = false;
  platform::ipc::SetDeliveryHandler([&](HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
    const QString line = QString("%1 %2 %3 %4").arg(platform::HandleValue(target)).arg(msg).arg(wParam).arg(lParam);
    received = platform::fs::WriteFileAtomic(outFile, line.toUtf8());
    loop.quit();
  });
  platform::ipc::PublishTopLevelWindows({{platform::MakeHandle(SelfPid(), 7), CString("Skylet receiver")}});
  if (!platform::fs::WriteFileAtomic(readyFile, QByteArray::number(id))) return 4;
  QTimer::singleShot(kBoundMs, &loop, &QEventLoop::quit);
  loop.exec();
  return received ? 0 : 3;
}

// Child: opens its endpoint but never runs an event loop, so nothing is ever read from it.
TESTENV_CHILD_ROLE(ipcDeafReceiver) {
  if (argc < 1) return 2;
  platform::ipc::SetDeliveryHandler([](HWND, UINT, WPARAM, LPARAM) {});
  if (!platform::fs::WriteFileAtomic(QString::fromLocal8Bit(argv[0]), "ready")) return 4;
  QThread::msleep(kBoundMs);
  return 0;
}

QByteArray WaitForFile(const QString& path) {
  QByteArray content;
  WaitFor([&] {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    content = file.readAll();
    return !content.isEmpty();
  });
  return content;
}

class IpcDelivery : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::ipc::SetDeliveryHandler(nullptr);
    PumpEvents(20);  // lets the endpoint go on its own thread
  }
  void Receive() {
    platform::ipc::SetDeliveryHandler([this](HWND target, UINT msg, WPARAM wParam, LPARAM lParam) {
      m_received.push_back({platform::HandleValue(target), msg, wParam, lParam});
    });
  }
  std::vector<Received> m_received;
};

TEST_F(IpcDelivery, PostedMessagesArriveWholeAndInOrderEvenInABurst) {
  Receive();
  const HWND target = platform::MakeHandle(SelfPid(), 5);
  constexpr int kCount = 300;  // far more than a datagram queue would hold while nobody reads
  for (int i = 0; i < kCount; ++i) {
    const WPARAM wParam = (static_cast<WPARAM>(i) << 32) | 0xFFFFFFFFu;
    ASSERT_TRUE(platform::ipc::PostToProcess(SelfPid(), target, 0xC100 + (i % 3), wParam, -1 - i));
  }
  ASSERT_TRUE(WaitFor([&] { return m_received.size() >= static_cast<std::size_t>(kCount); }));
  ASSERT_EQ(m_received.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    const Received& r = m_received[i];
    EXPECT_EQ(r.target, platform::HandleValue(target));
    EXPECT_EQ(r.msg, 0xC100u + (i % 3));
    EXPECT_EQ(r.wParam, (static_cast<WPARAM>(i) << 32) | 0xFFFFFFFFu);
    EXPECT_EQ(r.lParam, -1 - i);
  }
}

TEST_F(IpcDelivery, BroadcastReachesAnotherProcessUnderTheSameId) {
  const QString folder = testenv::NewScratchFolder("broadcast");
  ChildProcess child({"ipcReceiver", "SkylProcessStarted", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
  const QByteArray childId = WaitForFile(folder + "/ready");
  ASSERT_FALSE(childId.isEmpty());
  const UINT id = RegisterWindowMessage(u"skylprocessstarted");
  ASSERT_EQ(childId.toUInt(), id);

  bool listed = false;
  for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows()) {
    if (w.pid == child.Pid() && w.hwnd == platform::MakeHandle(child.Pid(), 7) && w.title == "Skylet receiver")
      listed = true;
  }
  EXPECT_TRUE(listed);

  platform::ipc::BroadcastToOthers(id, 0x1234, -5);
  EXPECT_EQ(WaitForFile(folder + "/out"), QString("65535 %1 4660 -5").arg(id).toUtf8());
  EXPECT_EQ(child.Finish(), 0);
  // A process that ends normally takes its endpoint and window list along.
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::EndpointPath(child.Pid())));
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::WindowsFile(child.Pid())));
}

// The window lists are read once and kept; whatever is published later is seen at the next look, a new
// process's window and a new title of a window listed before, however soon after the last look it comes.
TEST_F(IpcDelivery, KeptWindowListsSeeWhatIsPublishedLater) {
  auto titleOf = [](HWND window) {
    for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows())
      if (w.hwnd == window) return w.title.qstr().toStdString();
    return std::string("(none)");
  };
  const HWND own = platform::MakeHandle(SelfPid(), 3);
  platform::ipc::PublishTopLevelWindows({{own, CString("Skylet first")}});
  EXPECT_EQ(titleOf(own), "Skylet first");
  PumpEvents(100);  // the folder and the file are old enough now for what was read to be kept
  EXPECT_EQ(titleOf(own), "Skylet first");

  const QString folder = testenv::NewScratchFolder("kept");
  ChildProcess child({"ipcReceiver", "KeptListProbe", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
  ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
  const HWND other = platform::MakeHandle(child.Pid(), 7);
  EXPECT_EQ(titleOf(other), "Skylet receiver");
  platform::ipc::WindowDirectory::Entry entry;
  ASSERT_TRUE(platform::ipc::WindowDirectory::Find(other, &entry));
  EXPECT_EQ(entry.title.qstr().toStdString(), "Skylet receiver");

  PumpEvents(100);
  EXPECT_EQ(titleOf(own), "Skylet first");  // looked at under a settled folder: the next look trusts it
  platform::ipc::PublishTopLevelWindows({{own, CString("Skylet second")}});
  EXPECT_EQ(titleOf(own), "Skylet second");
  platform::ipc::PublishTopLevelWindows({});
  EXPECT_EQ(titleOf(own), "(none)");
  child.Kill();
}

// Other processes read the list again whenever its file is replaced: a list published as it stands writes
// nothing, a change writes once, and a list whose file went is written again.
TEST_F(IpcDelivery, AListIsWrittenOncePerChange) {
  using platform::ipc::WindowDirectory;
  const HWND own = platform::MakeHandle(SelfPid(), 5);
  const QString file = platform::ipc::SessionFiles::WindowsFile(SelfPid());
  const long long before = WindowDirectory::WriteCount();
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), false}}));
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), false}}));
  EXPECT_EQ(WindowDirectory::WriteCount(), before + 1);
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), true}}));
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), true}}));
  EXPECT_EQ(WindowDirectory::WriteCount(), before + 2);
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), true}}));
  EXPECT_EQ(WindowDirectory::WriteCount(), before + 3);
  EXPECT_TRUE(QFile::exists(file));
  ASSERT_TRUE(WindowDirectory::PublishStates({}));
  EXPECT_FALSE(QFile::exists(file));
  ASSERT_TRUE(WindowDirectory::PublishStates({{own, CString("Skylet"), true}}));
  EXPECT_EQ(WindowDirectory::WriteCount(), before + 4) << "published again after the list was taken back";
  ASSERT_TRUE(WindowDirectory::PublishStates({}));
}

bool Listed(std::uint32_t pid) {
  for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows())
    if (w.pid == pid) return true;
  return false;
}

// Where process descriptors are missing the processes are checked by id and start time instead.
class WithoutProcessDescriptors {
 public:
  explicit WithoutProcessDescriptors(bool without) { platform::ProcessWatch::UseDescriptors(!without); }
  ~WithoutProcessDescriptors() { platform::ProcessWatch::UseDescriptors(true); }
};

// The windows of a process that has ended are left out at the very next look, although its file and the
// folder are as they were (killed, it removed nothing), and what it left is removed.
TEST_F(IpcDelivery, WindowsOfAProcessThatEndedGoAtTheNextLook) {
  for (const bool without : {false, true}) {
    SCOPED_TRACE(without ? "without process descriptors" : "with process descriptors");
    const WithoutProcessDescriptors mode(without);
    const QString folder = testenv::NewScratchFolder("ended-look");
    ChildProcess child({"ipcReceiver", "CorvaneClosed", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
    ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
    const std::uint32_t pid = child.Pid();
    EXPECT_TRUE(Listed(pid));
    PumpEvents(100);  // the folder's stamp settles: the next looks take the files as read
    EXPECT_TRUE(Listed(pid));
    child.Kill();
    ASSERT_TRUE(QFileInfo::exists(SessionFiles::WindowsFile(pid)));
    EXPECT_FALSE(Listed(pid));
    platform::ipc::WindowDirectory::Entry entry;
    EXPECT_FALSE(platform::ipc::WindowDirectory::Find(platform::MakeHandle(pid, 7), &entry));
    EXPECT_FALSE(QFileInfo::exists(SessionFiles::WindowsFile(pid)));
  }
}

// A list names the start time and the mark of the process that wrote it. Under the number of a running
// process, a list with another mark, or without one with another start time or none (left by an earlier
// process with the same number) is not taken for that process's, and stays for the process to replace; a
// list with its mark (whatever start time it names: a process of another pid namespace), or without a mark
// with its start time, written after those, is.
TEST_F(IpcDelivery, AListOfAnEarlierProcessWithTheSameIdIsNotTaken) {
  struct Case {
    const char* what;
    bool tagged;
    unsigned long long startOffset;
    const char* mark;  // "own", "other" or none
    bool listed;
  };
  const Case cases[] = {
      {"its start time", true, 0, nullptr, true},
      {"another start time", true, 1, nullptr, false},
      {"no start time", false, 0, nullptr, false},
      {"its mark", true, 1, "own", true},
      {"another process's mark", true, 0, "other", false},
      {"its start time again", true, 0, nullptr, true},
  };
  for (const bool without : {false, true}) {
    const WithoutProcessDescriptors mode(without);
    const QString folder = testenv::NewScratchFolder("same-id");
    ChildProcess child({"ipcDeafReceiver", folder + "/ready"}, QString(), kBoundMs);
    ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
    const std::uint32_t pid = child.Pid();
    const unsigned long long started = platform::ProcessStartTime(pid);
    ASSERT_NE(started, 0u);
    QString ownMark;
    ASSERT_EQ(platform::ipc::ProcessNumber::StateOf(pid, &ownMark), platform::LifeLock::State::Held);
    const QString file = SessionFiles::WindowsFile(pid);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (without ? ", without process descriptors" : ""));
      QByteArray tag = c.tagged ? "started\t" + QByteArray::number(started + c.startOffset) + "\n" : "";
      if (c.mark) {
        tag +=
            "life\t" + (QByteArray(c.mark) == "own" ? ownMark.toLatin1() : "0123456789abcdef0123456789abcdef") + "\n";
      }
      const QByteArray window = QByteArray::number(platform::HandleValue(platform::MakeHandle(pid, 9)));
      ASSERT_TRUE(platform::fs::WriteFileAtomic(file, tag + window + "\tSkylet probe\n"));
      EXPECT_EQ(Listed(pid), c.listed);
      PumpEvents(60);  // and once more under a settled folder
      EXPECT_EQ(Listed(pid), c.listed);
      EXPECT_TRUE(QFileInfo::exists(file));
    }
    QFile::remove(file);
  }
}

TEST_F(IpcDelivery, PostReachesTheAddressedWindowOfAnotherProcess) {
  const QString folder = testenv::NewScratchFolder("post");
  ChildProcess child({"ipcReceiver", "OpenCST", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
  ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
  const UINT id = RegisterWindowMessage(u"OpenCST");
  const HWND window = platform::MakeHandle(child.Pid(), 7);
  ASSERT_TRUE(platform::ipc::PostToProcess(child.Pid(), window, id, platform::HandleValue(window), 0));
  const std::uint32_t value = platform::HandleValue(window);
  EXPECT_EQ(WaitForFile(folder + "/out"), QString("%1 %2 %1 0").arg(value).arg(id).toUtf8());
  EXPECT_EQ(child.Finish(), 0);
}

TEST_F(IpcDelivery, MessageToAProcessThatHasDiedIsDroppedAndItsLeftoversRemoved) {
  const QString folder = testenv::NewScratchFolder("dead");
  ChildProcess child({"ipcReceiver", "CloseWindowWhenExited", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
  ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
  const std::uint32_t pid = child.Pid();
  child.Kill();  // killed: no chance to clean up
  ASSERT_TRUE(QFileInfo::exists(SessionFiles::EndpointPath(pid)));

  const UINT id = RegisterWindowMessage(u"CloseWindowWhenExited");
  EXPECT_FALSE(platform::ipc::PostToProcess(pid, platform::MakeHandle(pid, 7), id, 0, 0));
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::EndpointPath(pid)));
  platform::ipc::BroadcastToOthers(id, 0, 0);  // nothing left to reach; no error either
  for (const platform::ipc::ForeignWindow& w : platform::ipc::ListSessionTopLevelWindows()) EXPECT_NE(w.pid, pid);
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::WindowsFile(pid)));
  EXPECT_FALSE(QFileInfo::exists(folder + "/out"));
}

TEST_F(IpcDelivery, StoppedDeliveryClosesTheEndpoint) {
  Receive();
  ASSERT_TRUE(QFileInfo::exists(SessionFiles::EndpointPath(SelfPid())));
  platform::ipc::SetDeliveryHandler(nullptr);
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::EndpointPath(SelfPid())));
  EXPECT_FALSE(platform::ipc::PostToProcess(SelfPid(), HWND_BROADCAST, 0xC000, 0, 0));
  PumpEvents(50);
  EXPECT_TRUE(m_received.empty());
}

TEST_F(IpcDelivery, SenderNeverWaitsForAPeerThatDoesNotRead) {
  const QString folder = testenv::NewScratchFolder("deaf");
  ChildProcess child({"ipcDeafReceiver", folder + "/ready"}, QString(), kBoundMs);
  ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
  QFile limitFile("/proc/sys/net/core/somaxconn");
  int backlog = 4096;
  if (limitFile.open(QIODevice::ReadOnly)) backlog = limitFile.readAll().trimmed().toInt();
  int queued = 0;
  int dropped = 0;
  for (int i = 0; i < backlog + 64; ++i) {
    if (platform::ipc::PostToProcess(child.Pid(), HWND_BROADCAST, 0xC000, i, 0)) ++queued;
    else ++dropped;
  }
  EXPECT_GT(queued, 0);
  EXPECT_GT(dropped, 0);  // the full queue refused the rest at once
  EXPECT_TRUE(QFileInfo::exists(SessionFiles::EndpointPath(child.Pid())));  // a busy peer is not a dead one
}

TEST(IpcPeerCheck, OnlyTheSameUserIsAccepted) {
  struct Case {
    uid_t uid;
    bool accepted;
  };
  const uid_t self = ::geteuid();
  const Case cases[] = {{self, true}, {self + 1, false}, {self == 0 ? 65534u : 0u, false}};
  for (const Case& c : cases) {
    struct ucred cred {};
    cred.pid = 1;
    cred.uid = c.uid;
    cred.gid = ::getegid();
    EXPECT_EQ(platform::ipc::IsAcceptedPeer(cred), c.accepted) << c.uid;
  }
}

// Grants "others" search rights on a folder (and restores the mode afterwards).
class OpenForOthers {
 public:
  OpenForOthers(const QString& path, mode_t extra) : m_path(QFile::encodeName(path)) {
    struct stat st {};
    m_ok = ::stat(m_path.constData(), &st) == 0;
    m_mode = st.st_mode & 07777;
    if (m_ok) ::chmod(m_path.constData(), m_mode | extra);
  }
  ~OpenForOthers() {
    if (m_ok) ::chmod(m_path.constData(), m_mode);
  }

 private:
  QByteArray m_path;
  mode_t m_mode = 0;
  bool m_ok = false;
};

// Connects as another user and sends one message; the exit code tells how far it got.
int SendAsOtherUser(const QByteArray& endpoint, UINT msg) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, endpoint.constData(), endpoint.size());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(11);
    platform::ipc::WireMessage message;
    message.target = 0xffff;
    message.msg = msg;
    unsigned char buffer[sizeof message];
    platform::ipc::EncodeWireMessage(message, buffer);
    ::_exit(::send(fd, buffer, sizeof buffer, MSG_NOSIGNAL) == sizeof buffer ? 0 : 12);
  }
  QElapsedTimer timer;
  timer.start();
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (timer.elapsed() > kBoundMs) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    QThread::msleep(5);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// A process killed without closing leaves its endpoint and window list; the next process that opens its
// endpoint removes them, and nothing of a process that still runs.
TEST_F(IpcDelivery, RecordsOfEndedProcessesGoWhenAProcessOpensItsEndpoint) {
  const QString folder = testenv::NewScratchFolder("ended");
  ChildProcess child({"ipcReceiver", "CorvaneClosed", folder + "/ready", folder + "/out"}, QString(), kBoundMs);
  ASSERT_FALSE(WaitForFile(folder + "/ready").isEmpty());
  const std::uint32_t pid = child.Pid();
  child.Kill();
  ASSERT_TRUE(QFileInfo::exists(SessionFiles::EndpointPath(pid)));
  ASSERT_TRUE(QFileInfo::exists(SessionFiles::WindowsFile(pid)));
  ASSERT_TRUE(QFileInfo::exists(SessionFiles::NumberFile(pid)));
  const std::uint32_t running = static_cast<std::uint32_t>(::getppid());
  const QString runningWindows = SessionFiles::WindowsFile(running);
  ASSERT_TRUE(platform::fs::WriteFileAtomic(runningWindows, "started\t1\n"));
  const QString notOurs = SessionFiles::WindowsFolder() + "/notes.txt";
  ASSERT_TRUE(platform::fs::WriteFileAtomic(notOurs, "x"));

  Receive();
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::EndpointPath(pid)));
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::WindowsFile(pid)));
  EXPECT_FALSE(QFileInfo::exists(SessionFiles::NumberFile(pid)));
  EXPECT_TRUE(QFileInfo::exists(runningWindows)) << "a process that runs keeps its records";
  EXPECT_TRUE(QFileInfo::exists(notOurs)) << "a file that names no process stays";
  QFile::remove(runningWindows);
  QFile::remove(notOurs);
}

// Listens on a socket at argv[0] and writes argv[1] when it does; stays until killed (bounded).
TESTENV_CHILD_ROLE(listenAt) {
  if (argc < 2) return 2;
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr {};
  addr.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) return 3;
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[1]), "ready");
  QThread::msleep(kBoundMs);
  return 0;
}

// Another local user puts a socket of its own where a peer's endpoint is looked for: the sender checks who
// listens, as the receiver checks who sends, and gives the message to nobody else.
TEST_F(IpcDelivery, SenderRefusesAnEndpointOfAnotherUser) {
  if (!testenv::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to act as a second user";
  testenv::UserFolder other(testenv::kUserB);
  const QString socket = other.Path() + "/endpoint.sock";
  auto child = testenv::StartChildAs(testenv::kUserB, {"listenAt", socket, other.Path() + "/ready"},
                                     QProcessEnvironment::systemEnvironment());
  ASSERT_TRUE(testenv::WaitForFile(other.Path() + "/ready", kBoundMs));
  const std::uint32_t pid = static_cast<std::uint32_t>(child->processId());
  ASSERT_TRUE(QFile::link(socket, SessionFiles::EndpointPath(pid)));
  EXPECT_FALSE(platform::ipc::PostToProcess(pid, platform::MakeHandle(pid, 7), 0xC323, 0, 0));
  QFile::remove(SessionFiles::EndpointPath(pid));
  child->kill();
  child->waitForFinished(kBoundMs);
}

TEST_F(IpcDelivery, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as a second user";
  Receive();
  const QString endpoint = SessionFiles::EndpointPath(SelfPid());
  // Let the other user reach the socket, so that only the endpoint's own check stands in the way.
  std::vector<std::unique_ptr<OpenForOthers>> opened;
  for (QString dir = QFileInfo(endpoint).path(); dir != "/" && !dir.isEmpty(); dir = QFileInfo(dir).path())
    opened.push_back(std::make_unique<OpenForOthers>(dir, S_IXOTH));
  opened.push_back(std::make_unique<OpenForOthers>(endpoint, S_IROTH | S_IWOTH));

  EXPECT_EQ(SendAsOtherUser(QFile::encodeName(endpoint), 0xC321), 0);
  opened.clear();
  ASSERT_TRUE(platform::ipc::PostToProcess(SelfPid(), HWND_BROADCAST, 0xC322, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return !m_received.empty() && m_received.back().msg == 0xC322u; }));
  for (const Received& r : m_received) EXPECT_NE(r.msg, 0xC321u);
}

}  // namespace
