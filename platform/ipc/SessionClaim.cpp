#include "platform/ipc/SessionClaim.h"

#include "platform/fs/FileLockWait.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"

#include "platform/text/String.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// A taker holds the lock only to look and bind: a longer wait means a stuck taker, and the role is not taken.
constexpr auto kTakersWait = std::chrono::seconds(5);
// A sender has this long to complete its message; the holder serves this many senders at a time.
constexpr int kSenderTimeMs = 5000;
constexpr std::size_t kSendersAtATime = 8;
constexpr char kTaken = 'T';
constexpr char kRefused = 'R';
constexpr int kHeader = 4;

// A message goes as its length (32 bits, big-endian) and its bytes.
QByteArray Header(int size) {
  QByteArray header(kHeader, '\0');
  qToBigEndian(static_cast<quint32>(size), header.data());
  return header;
}

// The length a header announces; -1 when it is over kMaxMessage.
int SizeOf(const QByteArray& header) {
  const auto size = qFromBigEndian<quint32>(header.constData());
  return size > static_cast<quint32>(SessionClaim::kMaxMessage) ? -1 : static_cast<int>(size);
}

// Waits until `fd` is ready for `events` or the deadline has passed.
bool WaitReady(int fd, short events, const QElapsedTimer& timer, int timeoutMs) {
  for (;;) {
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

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

struct SessionClaim::Connection {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
  QByteArray data;
};

SessionClaim::~SessionClaim() {
  while (!m_connections.empty()) Drop(m_connections.back().get());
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
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Accept(); });
  return true;
}

// An asker (Holder) learns the holder from the connection itself and sends nothing; a sender (Deliver) sends
// one message. Both are read from the event loop as they arrive.
void SessionClaim::Accept() {
  for (;;) {
    const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) return;
    if (m_connections.size() >= kSendersAtATime || !IsAcceptedPeerSocket(peer)) {
      ::close(peer);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->fd = peer;
    c->data.reserve(kHeader + kMaxMessage);  // read in place: no reallocation leaves a copy behind
    c->notifier = std::make_unique<QSocketNotifier>(peer, QSocketNotifier::Read);
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, c] { Read(c); });
    c->deadline = std::make_unique<QTimer>();
    c->deadline->setSingleShot(true);
    QObject::connect(c->deadline.get(), &QTimer::timeout, [this, c] { Drop(c); });
    c->deadline->start(kSenderTimeMs);
    m_connections.push_back(std::move(connection));
  }
}

void SessionClaim::Read(Connection* c) {
  char buffer[4096];
  bool ended = false;
  for (;;) {
    const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      // The end of an asker's connection, a sender that broke off, or one that sent its message and closed.
      ended = true;
      break;
    }
    if (c->data.size() + n > kHeader + kMaxMessage) {
      ::explicit_bzero(buffer, sizeof buffer);
      Drop(c);
      return;
    }
    c->data.append(buffer, static_cast<int>(n));
  }
  ::explicit_bzero(buffer, sizeof buffer);
  const int size = c->data.size() < kHeader ? 0 : SizeOf(c->data.left(kHeader));
  const bool whole = c->data.size() >= kHeader && size >= 0 && c->data.size() >= kHeader + size;
  if (!whole) {
    if (ended || size < 0) Drop(c);
    return;
  }
  if (c->data.size() > kHeader + size) {
    Drop(c);
    return;
  }
  const QByteArray message = QByteArray::fromRawData(c->data.constData() + kHeader, size);
  const char answer = m_receiver && m_receiver(message) ? kTaken : kRefused;
  ssize_t ignored = ::send(c->fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  (void)ignored;
  Drop(c);
}

void SessionClaim::Drop(Connection* c) {
  const auto at = std::find_if(m_connections.begin(), m_connections.end(),
                               [c](const std::unique_ptr<Connection>& owned) { return owned.get() == c; });
  if (at == m_connections.end()) return;
  std::unique_ptr<Connection> connection = std::move(*at);
  m_connections.erase(at);
  platform::text::SecureWipe(connection->data);
  ::close(connection->fd);
  // Dropping may happen inside the notifier's or the timer's own signal: they go once control is back in the
  // loop.
  connection->notifier->setEnabled(false);
  connection->notifier.release()->deleteLater();
  connection->deadline->stop();
  connection->deadline.release()->deleteLater();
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

bool SessionClaim::Deliver(const QString& role, const QByteArray& message, int timeoutMs) {
  if (message.size() > kMaxMessage) return false;
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return false;
  bool busy = false;
  const int fd = ConnectToHolder(address, &busy);
  if (fd < 0) return false;
  QElapsedTimer timer;
  timer.start();
  QByteArray data = Header(message.size());
  data.reserve(kHeader + message.size());
  data.append(message);
  bool sent = IsAcceptedPeerSocket(fd);
  for (qsizetype at = 0; sent && at < data.size();) {
    const ssize_t n = ::send(fd, data.constData() + at, static_cast<std::size_t>(data.size() - at),
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      at += n;
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      sent = WaitReady(fd, POLLOUT, timer, timeoutMs);
    } else {
      sent = false;
    }
  }
  platform::text::SecureWipe(data);
  char answer = 0;
  bool taken = false;
  while (sent && WaitReady(fd, POLLIN, timer, timeoutMs)) {
    const ssize_t n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    taken = n == 1 && answer == kTaken;
    break;
  }
  ::close(fd);
  return taken;
}

}  // namespace platform::ipc
