#include "substitutes/basesystem/LoginOnceHandOver.h"

#include "platform/core/PlatformConfig.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/shell/ProcessObject.h"
#include "platform/text/String.h"
#include "platform/trace/Trace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool FillAddress(const QString& path, sockaddr_un* address) {
  const QByteArray native = QFile::encodeName(path);
  if (native.isEmpty() || native.size() >= static_cast<int>(sizeof address->sun_path)) return false;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, native.constData(), native.size());
  return true;
}

void Wipe(QString* text) { platform::text::SecureWipe(*text); }

const QByteArray kServedMark("P");

// Whether the running process `pid` was given the login-once option.
bool HasLoginOnceOption(pid_t pid) {
  QFile file(QString("/proc/%1/cmdline").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& argument : file.readAll().split('\0')) {
    if (argument.size() > 1 && (argument[0] == '-' || argument[0] == '/') && argument.mid(1).toLower() == "loginonce") {
      return true;
    }
  }
  return false;
}

}  // namespace

CLoginOnceHandOver::CLoginOnceHandOver() = default;

CLoginOnceHandOver::~CLoginOnceHandOver() { Withdraw(); }

// The peer is of this user, runs this program untraced, and is either the program this process started
// after the offer with the login-once option (not, say, a login script started meanwhile) or the process the
// receiver check accepts. A program this process started is known by the kernel's process id; it guards its
// memory from its first step on, and with it hides its executable file from a process that may not trace it.
// Nothing vouches for another process whose executable is hidden: the receiver must show it.
CLoginOnceHandOver::TakerKind CLoginOnceHandOver::AcceptedTaker(int peer) const {
  using platform::ipc::PeerProgram;
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials) {
    TRACE(u"CLoginOnceHandOver, a peer without credentials was refused\n");
    return kNobody;
  }
  const int pid = static_cast<int>(credentials.pid);
  if (!platform::ipc::IsAcceptedPeer(credentials)) {
    TRACE(u"CLoginOnceHandOver, process %d of another user was refused\n", pid);
    return kNobody;
  }
  const PeerProgram program = platform::ipc::ProgramOfPeer(credentials.pid);
  if (program == PeerProgram::kTraced || program == PeerProgram::kOtherProgram || program == PeerProgram::kGone) {
    TRACE(u"CLoginOnceHandOver, process %d was refused: %s\n", pid,
          program == PeerProgram::kTraced ? u"another process traces it"
          : program == PeerProgram::kGone ? u"it has ended"
                                          : u"it runs another program than this one");
    return kNobody;
  }
  if (platform::shell::ProcessObject::StartedAfter(credentials.pid, m_startMark) &&
      HasLoginOnceOption(credentials.pid)) {
    return kStartedProgram;
  }
  if (m_receiverCheck && m_receiverCheck(credentials.pid)) {
    if (program == PeerProgram::kThisProgram) return kReceiver;
    TRACE(u"CLoginOnceHandOver, the receiver, process %d, was refused: the system does not show this process "
          u"which program it runs\n",
          pid);
    return kNobody;
  }
  TRACE(u"CLoginOnceHandOver, process %d is neither the program started to log in once nor the receiver and was "
        u"refused\n",
        pid);
  return kNobody;
}

QString CLoginOnceHandOver::SocketPath(long pid) {
  const QString runtime = platform::RuntimeFolder();
  return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QString("loginonce-%1.sock").arg(pid));
}

bool CLoginOnceHandOver::Offer(const QString& password) {
  Withdraw();
  sockaddr_un address;
  const QString path = SocketPath(static_cast<long>(getpid()));
  if (!FillAddress(path, &address)) return false;
  m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_fd < 0) return false;
  ::unlink(address.sun_path);
  const mode_t old = umask(0077);
  const bool bound = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  umask(old);
  if (!bound || listen(m_fd, 2) != 0) {
    Withdraw();
    return false;
  }
  m_password = password;
  m_served = false;
  m_taker = kNobody;
  m_startMark = platform::shell::ProcessObject::StartMark();
  // A taker that is not waited for (the receiver) is served from the event loop.
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Poll(); });
  return true;
}

bool CLoginOnceHandOver::Poll() {
  if (m_served || m_fd < 0) return m_served;
  for (;;) {
    const int peer = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return false;
    const TakerKind taker = AcceptedTaker(peer);
    if (taker == kNobody) {
      ::close(peer);
      continue;
    }
    // The leading mark tells a served (possibly empty) password from a refusal.
    QByteArray password = m_password.toUtf8();
    QByteArray data;
    data.reserve(kServedMark.size() + password.size());
    data.append(kServedMark).append(password);
    platform::text::SecureWipe(password);
    const bool sent = ::send(peer, data.constData(), data.size(), MSG_NOSIGNAL) == data.size();
    platform::text::SecureWipe(data);
    ::close(peer);
    if (!sent) continue;
    Withdraw();
    m_served = true;
    m_taker = taker;
    return true;
  }
}

bool CLoginOnceHandOver::Take(QString* password) {
  if (m_served || m_fd < 0) return false;
  *password = m_password;
  Withdraw();
  m_served = true;
  m_taker = kSelf;
  return true;
}

void CLoginOnceHandOver::Withdraw() {
  Wipe(&m_password);
  if (m_notifier) {
    // Withdrawing may happen inside the notifier's own signal: it goes once control is back in the loop.
    m_notifier->setEnabled(false);
    m_notifier.release()->deleteLater();
  }
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  ::unlink(QFile::encodeName(SocketPath(static_cast<long>(getpid()))).constData());
}

bool CLoginOnceHandOver::Collect(long pid, int timeoutMs, QString* password) {
  sockaddr_un address;
  if (!FillAddress(SocketPath(pid), &address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !platform::ipc::IsAcceptedPeerSocket(fd)) {
    ::close(fd);
    return false;
  }
  QByteArray data;
  QElapsedTimer timer;
  timer.start();
  bool complete = false;
  while (timer.elapsed() < timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char buffer[256];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    data.append(buffer, static_cast<int>(n));
  }
  ::close(fd);
  const bool served = complete && data.startsWith(kServedMark);
  if (served) *password = QString::fromUtf8(data.constData() + kServedMark.size(), data.size() - kServedMark.size());
  platform::text::SecureWipe(data);
  return served;
}
