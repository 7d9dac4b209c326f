#include "platform/ipc/SessionClaim.h"

#include "platform/fs/FileLockWait.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// A taker holds the lock only to look and bind: a longer wait means a stuck taker, and the role is not taken.
constexpr auto kTakersWait = std::chrono::seconds(5);

// The socket of a role in this session; false when there is no usable runtime folder.
bool RoleAddress(const QString& role, sockaddr_un* address) {
  const QByteArray path = QFile::encodeName(SessionFiles::ClaimSocket(role));
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  return true;
}

// A connected socket to the holder of the role at `address`; -1 when nobody listens there. `busy` tells a
// holder whose queue is full (it lives) from none.
int ConnectToHolder(const sockaddr_un& address, bool* busy) {
  *busy = false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  *busy = errno == EAGAIN;
  ::close(fd);
  return -1;
}

}  // namespace

SessionClaim::SessionClaim(QString role) : m_role(std::move(role)) {}

SessionClaim::~SessionClaim() {
  m_notifier.reset();
  // The socket file stays: removing it here could remove the socket of a taker that came after.
  if (m_fd >= 0) ::close(m_fd);
}

bool SessionClaim::Take() {
  if (m_fd >= 0) return true;
  sockaddr_un address;
  if (!RoleAddress(m_role, &address)) return false;
  // Takers take turns: each finds the role held, or replaces what a holder that ended left.
  const platform::fs::ExclusiveFileLock lock(SessionFiles::ClaimLock(m_role),
                                             std::chrono::steady_clock::now() + kTakersWait);
  if (!lock.Held()) return false;
  bool busy = false;
  const int holder = ConnectToHolder(address, &busy);
  if (holder >= 0 || busy) {
    if (holder >= 0) ::close(holder);
    return false;
  }
  // Nobody listens: what is there was left by a holder that ended.
  if (::unlink(address.sun_path) != 0 && errno != ENOENT) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const mode_t old = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(old);
  if (!bound || ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
  return true;
}

// An asker learns the holder from the connection itself; nothing is read or written.
void SessionClaim::Drain() {
  for (;;) {
    const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;
    ::close(peer);
  }
}

pid_t SessionClaim::Holder(const QString& role) {
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return 0;
  bool busy = false;
  const int fd = ConnectToHolder(address, &busy);
  if (fd < 0) return 0;
  pid_t holder = 0;
  // The credentials of a connected stream socket's peer are the listener's, as the kernel recorded them.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
      IsAcceptedPeer(credentials)) {
    holder = credentials.pid;
  }
  ::close(fd);
  return holder;
}

}  // namespace platform::ipc
