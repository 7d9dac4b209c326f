#include "platform/ipc/SessionClaim.h"

#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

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

// Holds the takers' lock of a role while it lives.
class TakersLock {
 public:
  explicit TakersLock(const QString& role) {
    const QByteArray path = QFile::encodeName(SessionFiles::ClaimLock(role));
    if (path.isEmpty()) return;
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    int locked;
    do {
      locked = ::flock(m_fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~TakersLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  TakersLock(const TakersLock&) = delete;
  TakersLock& operator=(const TakersLock&) = delete;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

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
  const TakersLock lock(m_role);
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
