#include "platform/ipc/SessionClaim.h"

#include "platform/fs/FileLock.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/ipc/SocketPeer.h"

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

// A sender has this long from its connection to complete its message (it sends it whole as it connects); the
// holder serves this many senders at a time.
constexpr int kSenderTimeMs = 3000;
constexpr std::size_t kSendersAtATime = 32;
// How many connections the holder takes in before it reads again what its senders sent.
constexpr std::size_t kAcceptedAtATime = 512;
// The holder's answer to a whole message: it has taken it (kTaken, sent before it takes it, and it takes it
// only when the kernel queued that answer to a sender that still waits), or it refuses it. Holders and
// senders of earlier versions, which proved the holder by its process id or vouched for a connection by its
// socket's inode number, never reach one of this version: each finds the other's lock not to be the holder's.
constexpr char kTaken = 'T';
constexpr char kRefused = 'R';
constexpr int kHeader = 4;
// The holder's first byte on every connection, sent with its end of the connection: its proof that it holds
// the role. A byte of the lock file at kVouchBase plus the kernel's number of a socket (SO_COOKIE, never given
// twice) vouches for the connection of that socket while the holder holds it with a read lock in place of its
// write lock (a read lock another process adds beside it changes nothing); the numbers stay far below the
// bound.
constexpr char kProof = 'P';
constexpr off_t kVouchBase = off_t{1} << 61;
constexpr std::uint64_t kMaxVouchedSocket = std::uint64_t{1} << 61;
// How many bytes of ended connections that another process held the holder tries again to lock for writing,
// each time a connection comes.
constexpr std::size_t kRetakesAtATime = 8;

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
  Unshown,          // the kernel does not show which socket is the other end of a connection
  NotVouched,       // it passed the other end of this connection, which the holder of the lock does not vouch for
  NoAnswer,         // it sent nothing in time
  Closed,           // it closed the connection (or ended) before it sent anything
};

// Whether the holder of `role`'s lock vouches for the socket numbered `socket` now: the file's first byte is
// locked for writing and the byte of the socket is locked for reading, by the holder alone or beside another
// process. Only the holder of the lock can turn a byte inside it into a read lock; no other process can take
// that lock away or lock the byte for writing.
Proof Vouched(const QString& role, std::uint64_t socket) {
  if (socket == 0 || socket >= kMaxVouchedSocket) return Proof::NotVouched;
  const int fd = OpenLockFile(role);
  if (fd < 0) return Proof::NotVouched;
  const bool held = LockInTheWay(fd, F_RDLCK, 0) == F_WRLCK;
  const short byte = LockInTheWay(fd, F_WRLCK, kVouchBase + static_cast<off_t>(socket));
  ::close(fd);
  return held && byte == F_RDLCK ? Proof::Given : Proof::NotVouched;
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
// `role`. It must be that other end, as the kernel records it: the socket at its other end is `fd` itself
// (its inode number), and the kernel shows it in this process's network namespace. Its peer also carries the
// name this process gave its own end, which no other socket of this namespace carries while `fd` is open:
// two sockets' inode numbers can come to be the same once the kernel's count of them wrapped round. And the
// holder must vouch for it, by its number, which no other socket ever gets.
Proof CheckProof(const QString& role, int fd, int passed) {
  struct stat status {};
  struct stat own {};
  if (::fstat(passed, &status) != 0 || !S_ISSOCK(status.st_mode) || ::fstat(fd, &own) != 0) return Proof::Failed;
  const QByteArray name = AddressOf(fd, false);
  if (name.size() <= static_cast<qsizetype>(offsetof(sockaddr_un, sun_path) + 1) || AddressOf(passed, true) != name) {
    return Proof::OtherConnection;
  }
  ino_t peer = 0;
  switch (PeerInodeOf(passed, &peer)) {
    case PeerLook::Found:
      if (peer != own.st_ino) return Proof::OtherConnection;
      break;
    case PeerLook::NotHere:
      return Proof::OtherConnection;
    case PeerLook::Unknown:
      return Proof::Unshown;
  }
  return Vouched(role, CookieOf(passed));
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
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return Proof::Closed;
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

void SetFault(SessionClaim::Fault* fault, SessionClaim::Fault value) {
  if (fault) *fault = value;
}

// Why a connector got no proof of the holder.
SessionClaim::Fault FaultOf(Proof proof) {
  switch (proof) {
    case Proof::Given: return SessionClaim::Fault::kNone;
    case Proof::NoAnswer: return SessionClaim::Fault::kNoProof;
    case Proof::Unshown: return SessionClaim::Fault::kNoDiagnostics;
    case Proof::Closed: return SessionClaim::Fault::kGone;
    case Proof::Failed:
    case Proof::OtherConnection:
    case Proof::NotVouched: break;
  }
  return SessionClaim::Fault::kNotProven;
}

// A socket connected to the holder of `role`, whose process id as this pid namespace sees it goes to
// `holder` (0 where it does not see it): the kernel names the listener at the role's socket, from the
// connection itself, as a process of this user, and the listener proves that it holds the role's lock. -1
// when nobody of this version holds the role, or what listens at its socket does not prove in time that it
// is the holder: it is sent nothing. `fault` gets why.
int ConnectToHolder(const QString& role, const QElapsedTimer& timer, int timeoutMs, pid_t* holder,
                    SessionClaim::Fault* fault) {
  *holder = 0;
  SetFault(fault, SessionClaim::Fault::kFailed);
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return -1;
  // This process's own listener cannot prove anything while this process waits here: the kernel names it.
  const bool own = RolesHeldHere().contains(role);
  if (!own && !HeldHere(role)) {
    SetFault(fault, SessionClaim::Fault::kNoHolder);
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (!own && !NameOwnEnd(fd)) {
    TRACE(u"SessionClaim: this process cannot name its end of a connection to role %s; it sends nothing\n", role);
    ::close(fd);
    return -1;
  }
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ECONNREFUSED || errno == ENOENT) SetFault(fault, SessionClaim::Fault::kNotListening);
    ::close(fd);
    return -1;
  }
  // The credentials of a connected stream socket's peer are the listener's, as the kernel recorded them.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials ||
      !IsAcceptedPeer(credentials)) {
    SetFault(fault, SessionClaim::Fault::kNotProven);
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
    case Proof::Unshown:
      TRACE(u"SessionClaim: the kernel does not show which socket is the other end of a connection (no socket "
            u"diagnostics for Unix-domain sockets); what listens at the socket of role %s gets nothing\n",
            role);
      break;
    case Proof::Closed:
      TRACE(u"SessionClaim: what listens at the socket of role %s closed the connection before it proved that "
            u"it holds the role\n",
            role);
      break;
    case Proof::Failed:
    case Proof::NotVouched:
      TRACE(u"SessionClaim: what listens at the socket of role %s (process %d) is not its holder; it gets "
            u"nothing\n",
            role, static_cast<int>(credentials.pid));
      break;
  }
  SetFault(fault, FaultOf(proof));
  if (proof != Proof::Given) {
    ::close(fd);
    return -1;
  }
  *holder = credentials.pid;
  return fd;
}

// Sends `message` over `fd`, connected to the proven holder, and waits for its answer until `timeoutMs` have
// passed since `timer` started: kNone when the holder took it, else why not. The holder takes it only when
// the kernel queued its answer kTaken to this connection; once its wait is over, the sender stops reading,
// so that the kernel refuses a later answer, and counts one queued before.
SessionClaim::Fault Exchange(int fd, const QByteArray& message, const QElapsedTimer& timer, int timeoutMs) {
  SessionClaim::Fault fault = SessionClaim::Fault::kNoAnswer;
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
      fault = n < 0 && (errno == EPIPE || errno == ECONNRESET) ? SessionClaim::Fault::kGone
                                                                 : SessionClaim::Fault::kFailed;
    }
  }
  platform::text::SecureWipe(data);
  char answer = 0;
  ssize_t n = -1;
  while (sent && WaitReady(fd, POLLIN, timer, timeoutMs)) {
    n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n == 0 || (n < 0 && errno == ECONNRESET)) fault = SessionClaim::Fault::kGone;
    break;
  }
  if (n != 1) {
    ::shutdown(fd, SHUT_RD);
    do {
      n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
  }
  if (n != 1) return fault;
  return answer == kTaken ? SessionClaim::Fault::kNone : SessionClaim::Fault::kRefused;
}

}  // namespace

SessionClaim::SessionClaim(QString role) : m_role(std::move(role)) {}

struct SessionClaim::Connection {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
  QByteArray data;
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
  if (m_lost) m_lost();
}

// Every connector first gets the proof that this process holds the role. An asker (Holder) then sends
// nothing; a sender (Deliver) sends one message. Both are read from the event loop as they arrive. At most
// `most` are taken in at a time: a flood of connections then leaves the loop the time to read the
// messages of senders already taken in.
void SessionClaim::Accept(int listener, std::size_t most) {
  for (std::size_t accepted = 0; accepted < most; ++accepted) {
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) return;
    if (!IsAcceptedPeerSocket(peer)) {
      ::close(peer);
      continue;
    }
    // The sender that has waited longest makes room: silent connections cannot keep a sender out for long.
    if (m_connections.size() >= kSendersAtATime) Drop(m_connections.front().get());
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
  const std::uint64_t socket = CookieOf(c->fd);
  if (m_lockFd < 0 || socket == 0 || socket >= kMaxVouchedSocket) return false;
  RetakeSome();
  const off_t at = kVouchBase + static_cast<off_t>(socket);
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

// Reads what the sender sent and answers once its message is whole, which ends the connection; false when
// the connection was dropped.
bool SessionClaim::Read(Connection* c) {
  char buffer[4096];
  bool open = true;
  for (;;) {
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
      Answer(c);
      open = false;
      break;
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

// Answers a whole message, and takes it when the kernel queued the answer that it is taken: the sender still
// reads, so it counts it as taken too. A sender that stopped waiting (it stopped reading, or ended) before
// is refused that answer by the kernel, and its message is dropped, however late the holder reads it.
void SessionClaim::Answer(Connection* c) {
  const bool ready = m_offer && m_taker && m_offer(c->Message());
  const char answer = ready ? kTaken : kRefused;
  const bool sent = ::send(c->fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
  if (!ready) return;
  if (sent) {
    m_taker(c->Message());
  } else {
    TRACE(u"SessionClaim: a sender to role %s stopped waiting; its message is dropped\n", m_role);
  }
}

// A sender's time is over. From here on the kernel refuses whatever it sends; a message that reached the
// holder whole before is still answered.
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
// keeps its read lock and takes the byte back once it is let go (RetakeSome). Meanwhile the byte vouches for
// a socket that no longer has a connection to the holder, whose number no other socket ever gets: it
// proves nothing to anyone.
void SessionClaim::TakeBack(off_t at) {
  if (m_lockFd < 0) return;
  if (LockByte(m_lockFd, F_WRLCK, at)) return;
  if (m_retake.empty()) {
    TRACE(u"SessionClaim: another process holds a byte of the lock file of role %s; its holder takes it back "
          u"once it is let go\n",
          m_role);
  }
  m_retake.push_back(at);
}

// Tries a few of the bytes still to be taken back, the longest waiting first, as each connection comes: the
// kernel tells nobody when a lock is let go, and going through them all, or on a clock, would let the bytes
// another process holds cost the holder its time. Each connection adds at most one, so the bytes let go are
// taken back as fast as new ones come, and those that stay held cost nothing while no connection comes.
void SessionClaim::RetakeSome() {
  const std::size_t tries = std::min(kRetakesAtATime, m_retake.size());
  for (std::size_t tried = 0; tried < tries; ++tried) {
    const off_t at = m_retake.front();
    m_retake.pop_front();
    if (!LockByte(m_lockFd, F_WRLCK, at)) m_retake.push_back(at);
  }
}

bool SessionClaim::Holder(const QString& role, int timeoutMs, pid_t* pid) {
  QElapsedTimer timer;
  timer.start();
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder, nullptr);
  if (pid) *pid = holder;
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SessionClaim::Proves(const QString& role, int connection, int passed) {
  return CheckProof(role, connection, passed) == Proof::Given;
}

bool SessionClaim::Deliver(const QString& role, const QByteArray& message, int timeoutMs, Unanswered* unanswered,
                           Fault* fault) {
  SetFault(fault, Fault::kFailed);
  // This process cannot answer itself while it waits here.
  if (message.size() > kMaxMessage || RolesHeldHere().contains(role)) return false;
  Unanswered listener;
  const bool known = ListenerAt(role, &listener);
  if (unanswered && known && listener == *unanswered) {
    TRACE(u"SessionClaim: the holder of role %s did not answer this process before; it is sent nothing\n", role);
    SetFault(fault, Fault::kUnansweredBefore);
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  pid_t holder = 0;
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder, fault);
  bool taken = false;
  if (fd >= 0) {
    const Fault exchanged = Exchange(fd, message, timer, timeoutMs);
    SetFault(fault, exchanged);
    taken = exchanged == Fault::kNone;
    ::close(fd);
  }
  // Its proof or its answer did not come in time: the listener is not waited for again.
  if (!taken && unanswered && known && timer.elapsed() >= timeoutMs) *unanswered = listener;
  return taken;
}

}  // namespace platform::ipc
