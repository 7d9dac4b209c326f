#include "platform/ipc/SessionClaim.h"

#include "platform/fs/FileLock.h"
#include "platform/ipc/PeerCheck.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/ipc/SocketPeer.h"

#include "platform/text/String.h"
#include "platform/trace/Trace.h"

#include <QCryptographicHash>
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
#include <cstdio>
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
// only when the kernel queued that answer to a sender that still waits), or it refuses it (kRefused, kFull). Holders
// and senders of earlier versions, which proved the holder by its process id or vouched for each connection by a byte
// that its socket's inode number or kernel number named, never reach one of this version: each finds the other's lock
// not to be the holder's.
constexpr char kTaken = 'T';
constexpr char kRefused = 'R';
// A refusal that says why: as much as the holder keeps waits for it already. A sender of an earlier version
// reads it as a refusal.
constexpr char kFull = 'F';
constexpr int kHeader = 4;
// The holder's first byte on every connection, sent with its end of the connection: its proof that it holds
// the role, with the announcement of the socket file that the connector reached it through. A byte of the lock
// file at kAnnounceBase plus a socket file's identity (FileIdentityOf, below 2^60) announces that the holder
// listens at that file while the holder holds it with a read lock in place of its write lock (a read lock
// another process adds beside it changes nothing).
constexpr char kProof = 'P';
constexpr off_t kAnnounceBase = off_t{1} << 62;
constexpr std::uint64_t kIdentityBits = 60;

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

enum class Holding { Nobody, ThisVersion, OlderVersion };

// Who holds the lock of `role`, as a look at the lock file tells, taking no lock. A holder of an older version
// holds a lock of its process: it takes no connection's proof, and is sent nothing without waiting for one.
Holding HeldHere(const QString& role) {
  const int fd = OpenLockFile(role);
  if (fd < 0) return Holding::Nobody;
  pid_t owner = 0;
  const short lock = LockInTheWay(fd, F_RDLCK, 0, &owner);
  ::close(fd);
  if (lock != F_WRLCK) return Holding::Nobody;
  if (owner == -1) return Holding::ThisVersion;
  TRACE(u"SessionClaim: the role %s is held by a program of an older version; it gets nothing\n", role);
  return Holding::OlderVersion;
}

enum class Proof {
  Given,            // the listener proved that it holds the role
  Failed,           // it sent something else, or what it passed is no socket
  OtherConnection,  // it passed a socket, but not the other end of this connection
  Unshown,          // the kernel does not show which socket is the other end of a connection
  NotVouched,       // it passed the other end of this connection, but the holder of the lock did not announce
                    // the socket file that the connection was made through
  NoIdentity,       // the file system of the socket file tells nothing that could name it in an announcement
  NoAnswer,         // it sent nothing in time
  Closed,           // it closed the connection (or ended) before it sent anything
};

// The identity of the file open on `fd` (a handle of O_PATH will do), below 2^kIdentityBits: a digest of its
// device, inode number, birth time and file handle (which holds the inode's generation where the file system
// keeps one). Inode numbers repeat, also while the first file of a number is still there (a file system that
// counts them in 32 bits, such as tmpfs without inode64, wraps round); its birth time and its generation do
// not repeat with them, so no other file comes to have a file's identity. False when the file system tells
// neither the birth time nor a handle.
bool FileIdentityOf(int fd, std::uint64_t* identity) {
  struct statx status {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &status) != 0 ||
      (status.stx_mask & STATX_INO) == 0) {
    return false;
  }
  struct {
    file_handle header;
    unsigned char bytes[MAX_HANDLE_SZ];
  } handle{};
  handle.header.handle_bytes = MAX_HANDLE_SZ;
  int mount = 0;
  const bool handled = ::name_to_handle_at(fd, "", &handle.header, &mount, AT_EMPTY_PATH) == 0;
  const bool born = (status.stx_mask & STATX_BTIME) != 0;
  if (!handled && !born) return false;
  QCryptographicHash digest(QCryptographicHash::Sha256);
  const auto add = [&digest](std::uint64_t value) {
    char bytes[sizeof value];
    qToLittleEndian(value, bytes);
    digest.addData(QByteArrayView(bytes, sizeof bytes));
  };
  add(status.stx_dev_major);
  add(status.stx_dev_minor);
  add(status.stx_ino);
  add(born ? 1 : 0);
  add(born ? static_cast<std::uint64_t>(status.stx_btime.tv_sec) : 0);
  add(born ? status.stx_btime.tv_nsec : 0);
  add(handled ? 1 : 0);
  add(handled ? static_cast<std::uint32_t>(handle.header.handle_type) : 0);
  add(handled ? handle.header.handle_bytes : 0);
  if (handled) {
    digest.addData(QByteArrayView(reinterpret_cast<const char*>(handle.bytes), handle.header.handle_bytes));
  }
  *identity = qFromLittleEndian<quint64>(digest.result().constData()) & ((std::uint64_t{1} << kIdentityBits) - 1);
  return true;
}

// Whether the holder of `role`'s lock announces the socket file of identity `identity`: the lock file's first
// byte is locked for writing and the byte of the file is locked for reading, by the holder alone or beside
// another process. Only the holder of the lock can turn a byte inside it into a read lock; no other process
// can take that lock away or lock the byte for writing.
Proof Announced(const QString& role, std::uint64_t identity) {
  const int fd = OpenLockFile(role);
  if (fd < 0) return Proof::NotVouched;
  const bool held = LockInTheWay(fd, F_RDLCK, 0) == F_WRLCK;
  const short byte = LockInTheWay(fd, F_WRLCK, kAnnounceBase + static_cast<off_t>(identity));
  ::close(fd);
  return held && byte == F_RDLCK ? Proof::Given : Proof::NotVouched;
}

// A handle (O_PATH) on the socket file at `path`, not following a link; -1 when no socket file is there.
int OpenSocketFile(const char* path) {
  const int fd = ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  struct stat status {};
  if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Connects the socket `fd` to the listener bound to the socket file open on `file`, through the handle itself
// (this process's /proc/self/fd), whatever the file's path names meanwhile; false with errno when it cannot.
bool ConnectThrough(int fd, int file) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d", file);
  int result;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  return result == 0;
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

// Whether `passed` proves, on this process's connection `fd`, made through the handle `file` on a socket
// file, that the listener on its other end holds `role`. It must be that other end, as the kernel records it:
// the socket at its other end is `fd` itself (its inode number), and the kernel shows it in this process's
// network namespace. Its peer also carries the name this process gave its own end, which no other socket of
// this namespace carries while `fd` is open: two sockets' inode numbers can come to be the same once the
// kernel's count of them wrapped round. And the holder must announce the socket file that `fd` reached.
Proof CheckProof(const QString& role, int fd, int passed, int file) {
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
  std::uint64_t identity = 0;
  if (!FileIdentityOf(file, &identity)) {
    TRACE(u"SessionClaim: the file system of the socket of role %s tells neither the birth time nor a handle of "
          u"a file; no listener there can prove that it holds the role\n",
          role);
    return Proof::NoIdentity;
  }
  return Announced(role, identity);
}

// Gives the socket `fd` a name of the abstract namespace that no other socket has, of 16 random bytes: the
// other end of its connection names it as its peer.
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

// Whether the socket file open on `file` is the one `listener` (listening, not blocking) is bound to, as a
// connection made through the file shows: it waits at `listener`, from this process, with the name it was
// given. Other connections waiting there are closed: the file was not yet at the role's path.
bool IsBoundTo(int listener, int file) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // A connection to a listener with room waits in its queue once connect returns.
  const bool connected = NameOwnEnd(probe) && ConnectThrough(probe, file);
  const QByteArray name = AddressOf(probe, false);
  bool found = false;
  for (int waiting; connected && (waiting = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    found = found || (::getsockopt(waiting, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
                      size == sizeof credentials && credentials.pid == ::getpid() && AddressOf(waiting, true) == name);
    ::close(waiting);
  }
  ::close(probe);
  return found;
}

// Reads the listener's first byte and what it passed with it, and checks the proof of the connection `fd`
// made through `file`. Every descriptor passed is closed again, whatever came: the connector keeps none of
// them.
Proof TakeProof(const QString& role, int fd, int file, const QElapsedTimer& timer, int timeoutMs) {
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
                            ? CheckProof(role, fd, passed.front(), file)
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
    case Proof::NoIdentity: return SessionClaim::Fault::kNoFileIdentity;
    case Proof::Failed:
    case Proof::OtherConnection:
    case Proof::NotVouched: break;
  }
  return SessionClaim::Fault::kNotProven;
}

// A socket connected to the holder of `role`, whose process id as this pid namespace sees it goes to
// `holder` (0 where it does not see it): the kernel names the listener at the role's socket, from the
// connection itself, as a process of this user, and the listener proves that it holds the role's lock. It is
// made through a handle on the socket file, so the listener reached is the one bound to the file whose
// announcement the proof asks for, however the role's path changes meanwhile. -1 when nobody of this version
// holds the role, or what listens at its socket does not prove in time that it is the holder: it is sent
// nothing. `fault` gets why, and `systemError` the errno of a call of this process that failed.
int ConnectToHolder(const QString& role, const QElapsedTimer& timer, int timeoutMs, pid_t* holder,
                    SessionClaim::Fault* fault, int* systemError) {
  *holder = 0;
  SetFault(fault, SessionClaim::Fault::kFailed);
  sockaddr_un address;
  if (!RoleAddress(role, &address)) return -1;
  // This process's own listener cannot prove anything while this process waits here: the kernel names it.
  const bool own = RolesHeldHere().contains(role);
  if (!own) {
    const Holding holding = HeldHere(role);
    if (holding != Holding::ThisVersion) {
      SetFault(fault, holding == Holding::OlderVersion ? SessionClaim::Fault::kOlderHolder
                                                       : SessionClaim::Fault::kNoHolder);
      return -1;
    }
  }
  const int file = OpenSocketFile(address.sun_path);
  if (file < 0) {
    if (errno == ENOENT) SetFault(fault, SessionClaim::Fault::kNotListening);
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *systemError = errno;
    ::close(file);
    return -1;
  }
  if (!own && !NameOwnEnd(fd)) {
    *systemError = errno;
    TRACE(u"SessionClaim: this process cannot name its end of a connection to role %s; it sends nothing\n", role);
    ::close(file);
    ::close(fd);
    return -1;
  }
  if (!ConnectThrough(fd, file)) {
    *systemError = errno;
    if (errno == ECONNREFUSED) SetFault(fault, SessionClaim::Fault::kNotListening);
    // A connection that does not block is refused at once while the listener's queue is full.
    if (errno == EAGAIN) SetFault(fault, SessionClaim::Fault::kBacklogFull);
    if (errno == ENOENT) {
      SetFault(fault, SessionClaim::Fault::kNoProc);
      TRACE(u"SessionClaim: this process cannot reach the socket of role %s through its handle on the file "
            u"(no /proc/self/fd); it sends nothing\n",
            role);
    }
    ::close(file);
    ::close(fd);
    return -1;
  }
  // The credentials of a connected stream socket's peer are the listener's, as the kernel recorded them.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials ||
      !IsAcceptedPeer(credentials)) {
    SetFault(fault, SessionClaim::Fault::kNotProven);
    ::close(file);
    ::close(fd);
    return -1;
  }
  const Proof proof = own ? (credentials.pid == ::getpid() ? Proof::Given : Proof::Failed)
                          : TakeProof(role, fd, file, timer, timeoutMs);
  ::close(file);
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
    case Proof::NoIdentity:
      break;  // CheckProof said why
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
SessionClaim::Fault Exchange(int fd, const QByteArray& message, const QElapsedTimer& timer, int timeoutMs,
                             int* systemError) {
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
      if (n < 0) *systemError = errno;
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
  if (answer == kTaken) return SessionClaim::Fault::kNone;
  return answer == kFull ? SessionClaim::Fault::kFull : SessionClaim::Fault::kRefused;
}

}  // namespace

SessionClaim::SessionClaim(QString role) : m_role(std::move(role)) {}

struct SessionClaim::Connection {
  int fd = -1;
  std::unique_ptr<QSocketNotifier> notifier;
  std::unique_ptr<QTimer> deadline;
  QByteArray data;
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

// Listens at the role's socket, in place of whatever is there: only the holder of the lock comes here. It
// binds a new socket file beside the role's path (at the name that ends in ".next"), makes sure through a
// handle on it that the file there is the one it is bound to (another process of the user may put a file of
// its own there meanwhile), announces that file in the lock file, and only then puts it at the role's path:
// every connector that reaches it finds it announced. An announcement may stand after the holder stopped
// listening at its file: a socket file gets a listener only as it is bound, so nothing listens there.
bool SessionClaim::Listen() {
  sockaddr_un address;
  if (!RoleAddress(m_role, &address)) return false;
  sockaddr_un next = address;
  const std::size_t length = std::strlen(next.sun_path);
  constexpr char kSuffix[] = ".sock";
  if (length < sizeof kSuffix || std::strcmp(next.sun_path + length - (sizeof kSuffix - 1), kSuffix) != 0) return false;
  std::memcpy(next.sun_path + length - (sizeof kSuffix - 1), ".next", sizeof kSuffix - 1);
  if (::unlink(next.sun_path) != 0 && errno != ENOENT) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const mode_t old = ::umask(0077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&next), sizeof next) == 0;
  ::umask(old);
  const int file = bound ? OpenSocketFile(next.sun_path) : -1;
  std::uint64_t identity = 0;
  const bool listening = file >= 0 && ::listen(fd, SOMAXCONN) == 0 && IsBoundTo(fd, file) &&
                         FileIdentityOf(file, &identity) &&
                         LockByte(m_lockFd, F_RDLCK, kAnnounceBase + static_cast<off_t>(identity)) &&
                         ::rename(next.sun_path, address.sun_path) == 0;
  if (file >= 0) ::close(file);
  if (!listening) {
    TRACE(u"SessionClaim: the holder of role %s could not bind, announce and put in place a socket file of "
          u"its own\n",
          m_role);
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
  // The announcement of the file before the replaced one goes: nothing listens there, and the senders its
  // listener took in got their proofs a replacement ago. Its byte is locked for writing again, as the rest
  // of the lock is (the kernel joins it to the ranges beside it), so no other process can lock it, and the
  // lock records stay few however often the socket is replaced.
  if (m_previousSocketFile != 0 && m_previousSocketFile != m_socketFile && m_previousSocketFile != identity) {
    LockByte(m_lockFd, F_WRLCK, kAnnounceBase + static_cast<off_t>(m_previousSocketFile));
  }
  m_previousSocketFile = m_socketFile;
  m_socketFile = identity;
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
  const int file = OpenSocketFile(address.sun_path);
  std::uint64_t identity = 0;
  const bool same = file >= 0 && FileIdentityOf(file, &identity) && identity == m_socketFile;
  if (file >= 0) ::close(file);
  if (same) return;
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
    // Room for it: connections that ended meanwhile, or whose message came whole, go first (read now, not
    // once this loop is over: connectors that connect and close over and over would push out a sender whose
    // message is there); then the sender that has waited longest: silent connections cannot keep a sender
    // out for long.
    for (std::size_t i = 0; m_connections.size() >= kSendersAtATime && i < m_connections.size();) {
      if (Read(m_connections[i].get())) ++i;
    }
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

// Proves to the connector of `c`, first thing on the connection, that this process holds the role: passes
// its end of the connection, which the connector reached through a socket file this holder announced (see
// the header). It takes no lock: what another process holds costs it nothing here. False when it cannot.
bool SessionClaim::Prove(Connection* c) {
  if (m_lockFd < 0) return false;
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
  return sent == 1;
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
  const Offered offered = m_offer && m_taker ? m_offer(c->Message()) : Offered::kRefuse;
  const bool ready = offered == Offered::kTake;
  const char answer = ready ? kTaken : (offered == Offered::kFull ? kFull : kRefused);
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
  platform::text::SecureWipe(connection->data);
  ::close(connection->fd);
  // Dropping may happen inside the notifier's or the timer's own signal: they go once control is back in the
  // loop.
  connection->notifier->setEnabled(false);
  connection->notifier.release()->deleteLater();
  connection->deadline->stop();
  connection->deadline.release()->deleteLater();
}

bool SessionClaim::Holder(const QString& role, int timeoutMs, pid_t* pid) {
  QElapsedTimer timer;
  timer.start();
  pid_t holder = 0;
  int systemError = 0;
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder, nullptr, &systemError);
  if (pid) *pid = holder;
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool SessionClaim::Proves(const QString& role, int connection, int passed, int socketFile) {
  return CheckProof(role, connection, passed, socketFile) == Proof::Given;
}

bool SessionClaim::Deliver(const QString& role, const QByteArray& message, int timeoutMs, Unanswered* unanswered,
                           Fault* fault, int* systemError) {
  SetFault(fault, Fault::kFailed);
  int error = 0;
  if (!systemError) systemError = &error;
  *systemError = 0;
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
  const int fd = ConnectToHolder(role, timer, timeoutMs, &holder, fault, systemError);
  bool taken = false;
  if (fd >= 0) {
    const Fault exchanged = Exchange(fd, message, timer, timeoutMs, systemError);
    SetFault(fault, exchanged);
    taken = exchanged == Fault::kNone;
    ::close(fd);
  }
  // Its proof or its answer did not come in time: the listener is not waited for again.
  if (!taken && unanswered && known && timer.elapsed() >= timeoutMs) *unanswered = listener;
  return taken;
}

}  // namespace platform::ipc
