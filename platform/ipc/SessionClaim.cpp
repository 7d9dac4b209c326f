#include "platform/ipc/SessionClaim.h"

#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"

#include "platform/text/String.h"
#include "platform/trace/Trace.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// A sender has this long from its connection to complete its message (it sends it whole as it connects) and
// to confirm it once answered; the holder serves this many senders at a time.
constexpr int kSenderTimeMs = 3000;
constexpr std::size_t kSendersAtATime = 32;
// How many connections the holder takes in before it reads again what its senders sent.
constexpr std::size_t kAcceptedAtATime = 512;
// The holder's answer to a whole message: it will take it once the sender confirms (kCommit), or it refuses
// it. kTaken is the answer of a holder of an earlier version, which took a message at once. A sender of an
// earlier version counts only kTaken as taken: it confirms nothing, and a holder of this one drops its message.
constexpr char kReady = 'W';
constexpr char kRefused = 'R';
constexpr char kTaken = 'T';
constexpr char kCommit = 'C';
constexpr int kHeader = 4;

// A message goes as its length (32 bits, big-endian) and its bytes.
QByteArray Header(int size) {
  QByteArray header(kHeader, '\0');
  qToBigEndian(static_cast<quint32>(size), header.data());
  return header;
}

// The length the header at `data` announces; -1 when it is over kMaxMessage.
int SizeOf(const char* data) {
  const auto size = qFromBigEndian<quint32>(data);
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

// The roles whose lock this process holds. A process's record locks on a file go when it closes any
// descriptor of that file, so this process never opens the lock file of a role it holds. Never destroyed: a
// holder may go after the statics.
QSet<QString>& RolesHeldHere() {
  static auto* roles = new QSet<QString>();
  return *roles;
}

// Opens the lock file of `role` without following a link or waiting on what is not a plain file; -1 when
// it cannot.
int OpenLockFile(const QString& role, int flags) {
  const QByteArray path = QFile::encodeName(SessionFiles::ClaimLock(role));
  const int fd = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A lock on the whole lock file.
struct flock WholeFile(short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return whole;
}

// The process that holds the lock of `role`, as the kernel names it; 0 when none does.
pid_t LockHolder(const QString& role) {
  if (RolesHeldHere().contains(role)) return ::getpid();
  const int fd = OpenLockFile(role, O_RDONLY);
  if (fd < 0) return 0;
  struct flock query = WholeFile(F_WRLCK);
  const bool asked = ::fcntl(fd, F_GETLK, &query) == 0;
  ::close(fd);
  return asked && query.l_type != F_UNLCK && query.l_pid > 0 ? query.l_pid : 0;
}

// A socket connected to the holder of `role`, whose process id goes to `holder`: the kernel names the
// listener at the role's socket, from the connection itself, as a process of this user and as the holder
// of the role's lock. -1 when nobody listens there, or what listens is not the holder: it is sent nothing.
int ConnectToHolder(const QString& role, pid_t* holder) {
  *holder = 0;
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  // The credentials of a connected stream socket's peer are the listener's, as the kernel recorded them.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials ||
      !IsAcceptedPeer(credentials)) {
    ::close(fd);
    return -1;
  }
  const pid_t lockHolder = LockHolder(role);
  if (credentials.pid <= 0 || credentials.pid != lockHolder) {
    TRACE(u"SessionClaim: what listens at the socket of role %s (process %d) is not its holder (%d); it gets "
          u"nothing\n",
          role, static_cast<int>(credentials.pid), static_cast<int>(lockHolder));
    ::close(fd);
    return -1;
  }
  *holder = credentials.pid;
  return fd;
}

}  // namespace

SessionClaim::SessionClaim(QString role) : m_role(std::move(role)) {}

struct SessionClaim::Connection {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
  QByteArray data;
  // The holder answered that it will take the message: only the sender's confirmation may follow.
  bool answered = false;
  QByteArray Message() const { return QByteArray::fromRawData(data.constData() + kHeader, data.size() - kHeader); }
};

SessionClaim::~SessionClaim() {
  while (!m_connections.empty()) Drop(m_connections.back().get());
  m_watcher.reset();
  m_notifier.reset();
  if (m_fd >= 0) ::close(m_fd);
  if (m_lockFd >= 0) {
    // The socket file stays: once the lock is let go, the next taker replaces it.
    RolesHeldHere().remove(m_role);
    ::close(m_lockFd);
  }
}

bool SessionClaim::Take() {
  if (m_fd >= 0) return true;
  if (RolesHeldHere().contains(m_role)) return false;
  const int lock = OpenLockFile(m_role, O_RDWR | O_CREAT);
  if (lock < 0) return false;
  struct flock whole = WholeFile(F_WRLCK);
  if (::fcntl(lock, F_SETLK, &whole) != 0) {
    ::close(lock);  // this process holds no lock on the file that closing could let go
    return false;
  }
  m_lockFd = lock;
  RolesHeldHere().insert(m_role);
  if (!Listen()) {
    RolesHeldHere().remove(m_role);
    ::close(m_lockFd);
    m_lockFd = -1;
    return false;
  }
  const QString folder = QFileInfo(SessionFiles::ClaimSocket(m_role)).absolutePath();
  m_watcher = std::make_unique<QFileSystemWatcher>(QStringList{folder});
  QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, [this] { ListenAgainWhenReplaced(); });
  return true;
}

// Listens at the role's socket, in place of whatever is there: only the holder of the lock comes here.
bool SessionClaim::Listen() {
  sockaddr_un address;
  if (!RoleAddress(m_role, &address)) return false;
  if (::unlink(address.sun_path) != 0 && errno != ENOENT) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const mode_t old = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(old);
  struct stat socketFile {};
  if (!bound || ::listen(fd, SOMAXCONN) != 0 || ::lstat(address.sun_path, &socketFile) != 0) {
    ::close(fd);
    return false;
  }
  if (m_fd >= 0) {
    // Senders that reached the socket before it was replaced are still served.
    Accept(m_fd, SIZE_MAX);
    m_notifier.reset();
    ::close(m_fd);
  }
  m_fd = fd;
  m_socketDevice = socketFile.st_dev;
  m_socketInode = socketFile.st_ino;
  m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
  QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Accept(m_fd, kAcceptedAtATime); });
  return true;
}

// Another process of the user removed or replaced the role's socket: senders give nothing to what listens
// there now, and the holder listens there again so that they reach it. When the lock file was replaced (or
// removed), the role is whoever holds the new file's lock, as every sender asks: this holder gives it up.
void SessionClaim::ListenAgainWhenReplaced() {
  sockaddr_un address;
  if (m_fd < 0 || !RoleAddress(m_role, &address)) return;
  struct stat lockFile {};
  struct stat ownLock {};
  const QByteArray lockPath = QFile::encodeName(SessionFiles::ClaimLock(m_role));
  if (::lstat(lockPath.constData(), &lockFile) != 0 || ::fstat(m_lockFd, &ownLock) != 0 ||
      lockFile.st_dev != ownLock.st_dev || lockFile.st_ino != ownLock.st_ino) {
    GiveUp();
    return;
  }
  struct stat now {};
  if (::lstat(address.sun_path, &now) == 0 && now.st_dev == m_socketDevice && now.st_ino == m_socketInode) return;
  if (Listen()) {
    TRACE(u"SessionClaim: the socket of role %s was replaced; its holder listens there again\n", m_role);
  } else {
    TRACE(u"SessionClaim: the socket of role %s was replaced; its holder cannot listen there again\n", m_role);
  }
}

// The role is no longer this holder's: it stops listening and watching (the socket at the role's path is
// the new holder's), lets go of the lock of a file that is no longer the role's and tells its owner, once.
// Senders it is serving already reached it as the holder and are served to their end.
void SessionClaim::GiveUp() {
  TRACE(u"SessionClaim: the lock file of role %s was replaced; its holder gives the role up\n", m_role);
  m_notifier.reset();
  ::close(m_fd);
  m_fd = -1;
  // This runs inside the watcher's own signal: it goes once control is back in the loop.
  QObject::disconnect(m_watcher.get(), nullptr, nullptr, nullptr);
  m_watcher.release()->deleteLater();
  RolesHeldHere().remove(m_role);
  ::close(m_lockFd);
  m_lockFd = -1;
  if (m_lost) m_lost();
}

// An asker (Holder) learns the holder from the connection itself and sends nothing; a sender (Deliver) sends
// one message. Both are read from the event loop as they arrive. At most `most` are taken in at a time: a
// flood of connections then leaves the loop the time to read the confirmations of senders already answered.
void SessionClaim::Accept(int listener, std::size_t most) {
  for (std::size_t accepted = 0; accepted < most; ++accepted) {
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) return;
    if (!IsAcceptedPeerSocket(peer)) {
      ::close(peer);
      continue;
    }
    // The sender that has waited longest makes room, one still sending its message before one that was
    // answered: silent connections cannot keep a sender out for long, nor push out one about to confirm.
    if (m_connections.size() >= kSendersAtATime) {
      const auto sending = std::find_if(m_connections.begin(), m_connections.end(),
                                        [](const std::unique_ptr<Connection>& c) { return !c->answered; });
      if (sending != m_connections.end()) {
        Drop(sending->get());
      } else {
        Expire(m_connections.front().get());
      }
    }
    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->fd = peer;
    c->data.reserve(kHeader);
    c->notifier = std::make_unique<QSocketNotifier>(peer, QSocketNotifier::Read);
    QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, c] { Read(c); });
    // Counted from the connection, not from the sender's last bytes: a trickle does not keep it.
    c->deadline = std::make_unique<QTimer>();
    c->deadline->setSingleShot(true);
    QObject::connect(c->deadline.get(), &QTimer::timeout, [this, c] { Expire(c); });
    c->deadline->start(kSenderTimeMs);
    m_connections.push_back(std::move(connection));
    // A sender sends its message whole as it connects: it is usually there already.
    Read(c);
  }
}

// Reads what the sender sent, answers once its message is whole and takes it once the sender confirms;
// false when the connection was dropped.
bool SessionClaim::Read(Connection* c) {
  char buffer[4096];
  bool open = true;
  for (;;) {
    if (c->answered) {
      // Only the confirmation may follow the message; anything else, or the sender's end, drops it.
      char byte = 0;
      const ssize_t n = ::recv(c->fd, &byte, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n == 1 && byte == kCommit) {
        m_taker(c->Message());
      } else {
        TRACE(u"SessionClaim: a sender to role %s did not confirm its message; it is dropped\n", m_role);
      }
      open = false;
      break;
    }
    // The header first, then exactly the message it announces into room made for it once: only the header
    // is ever copied, so no copy of a message is left behind.
    qsizetype want = kHeader;
    if (c->data.size() >= kHeader) {
      const int size = SizeOf(c->data.constData());
      if (size < 0) {
        open = false;
        break;
      }
      want = kHeader + size;
      c->data.reserve(want);
    }
    if (c->data.size() == want) {
      if (!Answer(c)) {
        open = false;
        break;
      }
      continue;
    }
    const auto room = static_cast<std::size_t>(std::min<qsizetype>(want - c->data.size(), sizeof buffer));
    const ssize_t n = ::recv(c->fd, buffer, room, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      // The end of an asker's connection, or a sender that broke off.
      open = false;
      break;
    }
    c->data.append(buffer, static_cast<qsizetype>(n));
  }
  ::explicit_bzero(buffer, sizeof buffer);
  if (!open) Drop(c);
  return open;
}

// Answers a whole message; false when the connection is done with: the message is refused, or its sender
// is gone (it stopped waiting before it was read).
bool SessionClaim::Answer(Connection* c) {
  const bool ready = m_offer && m_taker && m_offer(c->Message());
  const char answer = ready ? kReady : kRefused;
  const bool sent = ::send(c->fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
  if (ready && !sent) TRACE(u"SessionClaim: a sender to role %s stopped waiting; its message is dropped\n", m_role);
  c->answered = ready && sent;
  return c->answered;
}

// A sender's time is over. From here on the kernel refuses whatever it sends (it learns that its message
// was not taken); a confirmation that reached the holder before still counts, as the sender counts it.
void SessionClaim::Expire(Connection* c) {
  ::shutdown(c->fd, SHUT_RD);
  if (Read(c)) Drop(c);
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
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, &holder);
  if (fd >= 0) ::close(fd);
  return holder;
}

bool SessionClaim::Deliver(const QString& role, const QByteArray& message, int timeoutMs) {
  if (message.size() > kMaxMessage) return false;
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, &holder);
  // This process cannot answer itself while it waits here.
  if (fd < 0 || holder == ::getpid()) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  QByteArray data = Header(message.size());
  data.reserve(kHeader + message.size());
  data.append(message);
  bool sent = true;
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
    if (n == 1 && answer == kReady && timer.elapsed() < timeoutMs) {
      // Confirmed only while this sender still waits; the kernel refuses it once the holder stopped reading,
      // so the holder takes the message exactly when this succeeds.
      taken = ::send(fd, &kCommit, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
      // The holder closes the connection once it has taken the message: the sender ends after that, as a
      // rule, though what it counts is settled already.
      while (taken && WaitReady(fd, POLLIN, timer, timeoutMs)) {
        char rest = 0;
        const ssize_t end = ::recv(fd, &rest, 1, MSG_DONTWAIT);
        if (end < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        break;
      }
    } else {
      taken = n == 1 && answer == kTaken;
    }
    break;
  }
  ::close(fd);
  return taken;
}

}  // namespace platform::ipc
