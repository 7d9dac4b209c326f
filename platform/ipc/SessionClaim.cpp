#include "platform/ipc/SessionClaim.h"

#include "platform/core/PlatformConfig.h"
#include "platform/ipc/PeerCheck.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// The abstract address of a role in this session; false when there is no usable runtime folder.
bool RoleAddress(const QString& role, sockaddr_un* address, socklen_t* length) {
  const QString runtime = platform::RuntimeFolder();
  if (runtime.isEmpty()) return false;
  const QString folder = QFileInfo(runtime).canonicalFilePath();
  if (folder.isEmpty()) return false;
  const QByteArray session =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  const QByteArray name = "corvane/" + role.toUtf8() + "/" + session;
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // sun_path[0] stays 0: an abstract name, which no file of the runtime folder can stand for.
  if (static_cast<std::size_t>(name.size()) + 1 > sizeof address->sun_path) return false;
  std::memcpy(address->sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(name.size()));
  return true;
}

}  // namespace

SessionClaim::SessionClaim(QString role) : m_role(std::move(role)) {}

SessionClaim::~SessionClaim() {
  m_notifier.reset();
  if (m_fd >= 0) ::close(m_fd);
}

bool SessionClaim::Take() {
  if (m_fd >= 0) return true;
  sockaddr_un address;
  socklen_t length = 0;
  if (!RoleAddress(m_role, &address, &length)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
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
  socklen_t length = 0;
  if (!RoleAddress(role, &address, &length)) return 0;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  pid_t holder = 0;
  // The credentials of a connected stream socket's peer are the listener's, as the kernel recorded them.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
        IsAcceptedPeer(credentials)) {
      holder = credentials.pid;
    }
  }
  ::close(fd);
  return holder;
}

}  // namespace platform::ipc
