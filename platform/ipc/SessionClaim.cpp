#include "platform/ipc/SessionClaim.h"

#include "platform/fs/FileLock.h"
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
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>

#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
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
// it. Holders and senders of earlier versions, which proved the holder by its process id, never reach one of
// this version: each finds the other's lock not to be the holder's.
constexpr char kReady = 'W';
constexpr char kRefused = 'R';
constexpr char kCommit = 'C';
constexpr int kHeader = 4;
// The holder's first byte on every connection, sent with its end of the connection: its proof that it holds
// the role. A byte of the lock file at kVouchBase plus the inode number of a socket vouches for the
// connection of that socket while the holder holds it with a read lock in place of its write lock (a read
// lock another process adds beside it changes nothing); sockets' inode numbers stay far below the bound.
constexpr char kProof = 'P';
constexpr off_t kVouchBase = off_t{1} << 40;
constexpr ino_t kMaxVouchedInode = ino_t{1} << 48;
// How often the holder tries again to lock for writing the byte of a connection that ended while another
// process held a read lock on it.
constexpr int kRetakeMs = 1000;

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

// The roles whose lock this process holds: it cannot answer a delivery to itself while it waits for it.
// Never destroyed: a holder may go after the statics.
QSet<QString>& RolesHeldHere() {
  static auto* roles = new QSet<QString>();
  return *roles;
}

// Opens the lock file of `role` for a look without following a link or waiting on what is not a plain file;
// -1 when it cannot.
int OpenLockFile(const QString& role) {
  const QByteArray path = QFile::encodeName(SessionFiles::ClaimLock(role));
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The byte of a lock file at `at`.
struct flock ByteAt(short type, off_t at) {
  struct flock byte {};
  byte.l_type = type;
  byte.l_whence = SEEK_SET;
  byte.l_start = at;
  byte.l_len = 1;
  return byte;
}

// Sets the lock of the description `fd` on the byte at `at` (F_UNLCK frees it); false when another
// description holds a lock there that conflicts, or the file system refuses.
bool LockByte(int fd, short type, off_t at) {
  struct flock byte = ByteAt(type, at);
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &byte);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

// The lock another description holds that stands in the way of a lock of `type` on the byte at `at`, as a
// look through the description `fd` finds it (F_UNLCK: none; -1: the file system does not tell). `pid` gets
// the owner of a lock that a process holds (the lock of an older version), -1 for an open file description's.
short LockInTheWay(int fd, short type, off_t at, pid_t* pid = nullptr) {
  struct flock byte = ByteAt(type, at);
  if (::fcntl(fd, F_OFD_GETLK, &byte) != 0) return -1;
  if (pid) *pid = byte.l_pid;
  return byte.l_type;
}

// Whether a holder of this version holds the lock of `role`, as a look at the lock file tells, taking no lock.
// A holder of an older version holds a lock of its process: it takes no connection's proof, and is sent
// nothing without waiting for one.
bool HeldHere(const QString& role) {
  const int fd = OpenLockFile(role);
  if (fd < 0) return false;
  pid_t owner = 0;
  const short lock = LockInTheWay(fd, F_RDLCK, 0, &owner);
  ::close(fd);
  if (lock == F_WRLCK && owner != -1) {
    TRACE(u"SessionClaim: the role %s is held by a program of an older version; it gets nothing\n", role);
  }
  return lock == F_WRLCK && owner == -1;
}

enum class Proof {
  Given,            // the listener proved that it holds the role
  Failed,           // it sent something else, or what it passed is no socket
  OtherConnection,  // it passed a socket, but not the other end of this connection
  NotVouched,       // it passed the other end of this connection, which the holder of the lock does not vouch for
  LetGo,            // the holder let that end's byte go, as a holder of an earlier version does
  NoAnswer,         // it sent nothing in time
};

// Whether the holder of `role`'s lock vouches for `socket` now: the file's first byte is locked for writing
// and the byte of the socket is locked for reading, by the holder alone or beside another process. Only the
// holder of the lock can turn a byte inside it into a read lock; no other process can take that lock away
// or lock the byte for writing.
Proof Vouched(const QString& role, ino_t socket) {
  if (socket >= kMaxVouchedInode) return Proof::NotVouched;
  const int fd = OpenLockFile(role);
  if (fd < 0) return Proof::NotVouched;
  const bool held = LockInTheWay(fd, F_RDLCK, 0) == F_WRLCK;
  const short byte = LockInTheWay(fd, F_WRLCK, kVouchBase + static_cast<off_t>(socket));
  ::close(fd);
  if (!held) return Proof::NotVouched;
  if (byte == F_RDLCK) return Proof::Given;
  return byte == F_UNLCK ? Proof::LetGo : Proof::NotVouched;
}

// The address of `fd`'s own end as the kernel records it, or of its peer's; empty when it cannot tell.
QByteArray AddressOf(int fd, bool peer) {
  sockaddr_un address{};
  socklen_t size = sizeof address;
  const int result = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size)
                          : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  if (result != 0 || size > sizeof address) return {};
  return QByteArray(reinterpret_cast<const char*>(&address), static_cast<qsizetype>(size));
}

// Whether `passed` proves, on this process's connection `fd`, that the listener on its other end holds
// `role`. It must be that other end: its peer carries the name this process gave its own end, which no
// other socket of this network namespace carries, and the kernel recorded this process as its connector, so
// that neither a socket of another namespace that took the name later nor a process that ended passes. And
// the holder must vouch for it.
Proof CheckProof(const QString& role, int fd, int passed) {
  struct stat status {};
  if (::fstat(passed, &status) != 0 || !S_ISSOCK(status.st_mode)) return Proof::Failed;
  const QByteArray own = AddressOf(fd, false);
  ucred connector{};
  socklen_t size = sizeof connector;
  if (own.size() <= static_cast<qsizetype>(offsetof(sockaddr_un, sun_path) + 1) || AddressOf(passed, true) != own ||
      ::getsockopt(passed, SOL_SOCKET, SO_PEERCRED, &connector, &size) != 0 || size != sizeof connector ||
      connector.pid != ::getpid()) {
    return Proof::OtherConnection;
  }
  return Vouched(role, status.st_ino);
}

// Gives the connector's socket `fd` a name of the abstract namespace that no other socket has, of 16 random
// bytes: the holder's end of the connection names it as its peer.
bool NameOwnEnd(int fd) {
  unsigned char random[16];
  if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return false;
  const QByteArray name =
      "corvane-connector/" + QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
  const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<std::size_t>(name.size()));
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0;
}

// Reads the listener's first byte and what it passed with it, and checks the proof. Every descriptor passed
// is closed again, whatever came: the connector keeps none of them.
Proof TakeProof(const QString& role, int fd, const QElapsedTimer& timer, int timeoutMs) {
  for (;;) {
    if (!WaitReady(fd, POLLIN, timer, timeoutMs)) return Proof::NoAnswer;
    char byte = 0;
    iovec data{&byte, 1};
    // Room for more descriptors than a proof holds, so that extra ones are seen (and closed), not cut off.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    std::vector<int> passed;
    for (cmsghdr* c = n > 0 ? CMSG_FIRSTHDR(&message) : nullptr; c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int descriptor = -1;
        std::memcpy(&descriptor, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
        passed.push_back(descriptor);
      }
    }
    const Proof proof = n == 1 && byte == kProof && (message.msg_flags & MSG_CTRUNC) == 0 && passed.size() == 1
                            ? CheckProof(role, fd, passed.front())
                            : Proof::Failed;
    for (int descriptor : passed) ::close(descriptor);
    return proof;
  }
}

// The socket file of `role` as Unanswered remembers a listener; false when there is none.
bool ListenerAt(const QString& role, SessionClaim::Unanswered* listener) {
  struct stat status {};
  if (::lstat(QFile::encodeName(SessionFiles::ClaimSocket(role)).constData(), &status) != 0) return false;
  listener->device = status.st_dev;
  listener->inode = status.st_ino;
  listener->changedNs = qint64{status.st_ctim.tv_sec} * 1000000000 + status.st_ctim.tv_nsec;
  return true;
}

bool operator==(const SessionClaim::Unanswered& a, const SessionClaim::Unanswered& b) {
  return a.device == b.device && a.inode == b.inode && a.changedNs == b.changedNs;
}

// A socket connected to the holder of `role`, whose process id as this pid namespace sees it goes to
// `holder` (0 where it does not see it): the kernel names the listener at the role's socket, from the
// connection itself, as a process of this user, and the listener proves that it holds the role's lock. -1
// when nobody of this version holds the role, or what listens at its socket does not prove in time that it
// is the holder: it is sent nothing.
int ConnectToHolder(const QString& role, const QElapsedTimer& timer, int timeoutMs, pid_t* holder) {
  *holder = 0;
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return -1;
  // This process's own listener cannot prove anything while this process waits here: the kernel names it.
  const bool own = RolesHeldHere().contains(role);
  if (!own && !HeldHere(role)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (!own && !NameOwnEnd(fd)) {
    TRACE(u"SessionClaim: this process cannot name its end of a connection to role %s; it sends nothing\n", role);
    ::close(fd);
    return -1;
  }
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
  const Proof proof = own ? (credentials.pid == ::getpid() ? Proof::Given : Proof::Failed)
                          : TakeProof(role, fd, timer, timeoutMs);
  switch (proof) {
    case Proof::Given:
      break;
    case Proof::NoAnswer:
      TRACE(u"SessionClaim: what listens at the socket of role %s did not prove in time that it holds the "
            u"role; it gets nothing\n",
            role);
      break;
    case Proof::OtherConnection:
      TRACE(u"SessionClaim: what listens at the socket of role %s (process %d) passed the end of another "
            u"connection as its proof: it is not the holder and gets nothing\n",
            role, static_cast<int>(credentials.pid));
      break;
    case Proof::LetGo:
      TRACE(u"SessionClaim: what listens at the socket of role %s (process %d) proves as a holder of an earlier "
            u"version does; it gets nothing\n",
            role, static_cast<int>(credentials.pid));
      break;
    case Proof::Failed:
    case Proof::NotVouched:
      TRACE(u"SessionClaim: what listens at the socket of role %s (process %d) is not its holder; it gets "
            u"nothing\n",
            role, static_cast<int>(credentials.pid));
      break;
  }
  if (proof != Proof::Given) {
    ::close(fd);
    return -1;
  }
  *holder = credentials.pid;
  return fd;
}

// Sends `message` over `fd`, connected to the proven holder, and waits for its answer until `timeoutMs` have
// passed since `timer` started: true when the holder took it.
bool Exchange(int fd, const QByteArray& message, const QElapsedTimer& timer, int timeoutMs) {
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
    }
    break;
  }
  return taken;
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
  // The byte of the lock file that the holder keeps free for this connection's proof; -1 when none.
  off_t vouched = -1;
  QByteArray Message() const { return QByteArray::fromRawData(data.constData() + kHeader, data.size() - kHeader); }
};

SessionClaim::~SessionClaim() {
  if (m_lockFd >= 0) {
    // The socket file stays: once the lock is let go, the next taker replaces it. Every byte of the lock
    // goes with it.
    RolesHeldHere().remove(m_role);
    ::close(m_lockFd);
    m_lockFd = -1;
  }
  while (!m_connections.empty()) Drop(m_connections.back().get());
  m_watcher.reset();
  m_notifier.reset();
  if (m_fd >= 0) ::close(m_fd);
}

bool SessionClaim::Take() {
  if (m_fd >= 0) return true;
  if (RolesHeldHere().contains(m_role)) return false;
  // Locked, and still the file of the role's name once locked: a file that was replaced meanwhile is not
  // the role's.
  const int lock = platform::fs::HoldFile(QFile::encodeName(SessionFiles::ClaimLock(m_role)));
  if (lock < 0) return false;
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
  m_retake.clear();
  if (m_retakeTimer) m_retakeTimer->stop();
  if (m_lost) m_lost();
}

// Every connector first gets the proof that this process holds the role. An asker (Holder) then sends
// nothing; a sender (Deliver) sends one message. Both are read from the event loop as they arrive. At most
// `most` are taken in at a time: a flood of connections then leaves the loop the time to read the
// confirmations of senders already answered.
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
    if (!Prove(c)) {
      // The connector gets no proof (it may have gone already) and sends nothing.
      TRACE(u"SessionClaim: no proof went to a connector of role %s; it is dropped\n", m_role);
      ::close(peer);
      continue;
    }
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

// Proves to the connector of `c`, first thing on the connection, that this process holds the role: holds
// the byte of the lock file that stands for its end of the connection with a read lock in place of its write
// lock, and passes that end (see the header). False, with the byte locked for writing again, when it cannot.
bool SessionClaim::Prove(Connection* c) {
  struct stat end {};
  if (m_lockFd < 0 || ::fstat(c->fd, &end) != 0 || end.st_ino >= kMaxVouchedInode) return false;
  const off_t at = kVouchBase + static_cast<off_t>(end.st_ino);
  // A byte still to be taken back is this connection's now (the number of a socket that ended came again).
  m_retake.erase(std::remove(m_retake.begin(), m_retake.end(), at), m_retake.end());
  if (!LockByte(m_lockFd, F_RDLCK, at)) return false;
  char byte = kProof;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* rights = CMSG_FIRSTHDR(&message);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &c->fd, sizeof(int));
  ssize_t sent;
  do {
    sent = ::sendmsg(c->fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (sent < 0 && errno == EINTR);
  if (sent != 1) {
    TakeBack(at);
    return false;
  }
  c->vouched = at;
  return true;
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
  // The connection's proof ends with it (a holder that gave the role up holds no lock any more).
  if (connection->vouched >= 0) TakeBack(connection->vouched);
  platform::text::SecureWipe(connection->data);
  ::close(connection->fd);
  // Dropping may happen inside the notifier's or the timer's own signal: they go once control is back in the
  // loop.
  connection->notifier->setEnabled(false);
  connection->notifier.release()->deleteLater();
  connection->deadline->stop();
  connection->deadline.release()->deleteLater();
}

// Locks the byte at `at` for writing again, once its connection's proof ended. Another process may hold a
// read lock on it beside this holder's, which keeps the byte from being locked for writing: the holder then
// keeps its read lock and tries again every kRetakeMs until it takes it.
void SessionClaim::TakeBack(off_t at) {
  if (m_lockFd < 0) return;
  if (LockByte(m_lockFd, F_WRLCK, at)) return;
  TRACE(u"SessionClaim: another process holds a byte of the lock file of role %s; its holder takes it back "
        u"once it is let go\n",
        m_role);
  m_retake.push_back(at);
  if (!m_retakeTimer) {
    m_retakeTimer = std::make_unique<QTimer>();
    QObject::connect(m_retakeTimer.get(), &QTimer::timeout, [this] { Retake(); });
  }
  if (!m_retakeTimer->isActive()) m_retakeTimer->start(kRetakeMs);
}

void SessionClaim::Retake() {
  if (m_lockFd >= 0) {
    m_retake.erase(std::remove_if(m_retake.begin(), m_retake.end(),
                                  [this](off_t at) { return LockByte(m_lockFd, F_WRLCK, at); }),
                   m_retake.end());
  } else {
    m_retake.clear();
  }
  if (m_retake.empty()) m_retakeTimer->stop();
}

bool SessionClaim::Holder(const QString& role, int timeoutMs, pid_t* pid) {
  QElapsedTimer timer;
  timer.start();
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder);
  if (pid) *pid = holder;
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SessionClaim::Proves(const QString& role, int connection, int passed) {
  return CheckProof(role, connection, passed) == Proof::Given;
}

bool SessionClaim::Deliver(const QString& role, const QByteArray& message, int timeoutMs, Unanswered* unanswered) {
  // This process cannot answer itself while it waits here.
  if (message.size() > kMaxMessage || RolesHeldHere().contains(role)) return false;
  Unanswered listener;
  const bool known = ListenerAt(role, &listener);
  if (unanswered && known && listener == *unanswered) {
    TRACE(u"SessionClaim: the holder of role %s did not answer this process before; it is sent nothing\n", role);
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder);
  bool taken = false;
  if (fd >= 0) {
    taken = Exchange(fd, message, timer, timeoutMs);
    ::close(fd);
  }
  // Its proof or its answer did not come in time: the listener is not waited for again.
  if (!taken && unanswered && known && timer.elapsed() >= timeoutMs) *unanswered = listener;
  return taken;
}

}  // namespace platform::ipc
