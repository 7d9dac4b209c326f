#include "ProofLoad.h"

#include "PassedDescriptor.h"

#include <QFile>
#include <QList>
#include <QSet>

#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {
namespace {

// A connection to the socket at `path` (-1 when none), its listener's first byte read into `byte` and what
// came with it into `passed` (-1: nothing, or no byte came within `waitMs`).
int Connected(const QByteArray& path, int waitMs, char* byte, int* passed) {
  *passed = -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  pollfd ready{fd, POLLIN, 0};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::poll(&ready, 1, waitMs) != 1 || !ReceiveByte(fd, byte, passed)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The lines of /proc/locks about the file open on `fd`, split into their fields ("1:", "OFDLCK", "ADVISORY",
// "READ", "-1", "fd:00:1234", "0", "EOF"); blocked requests ("->") are left out.
QList<QList<QByteArray>> LocksOn(int fd) {
  struct stat status {};
  QList<QList<QByteArray>> found;
  QFile locks("/proc/locks");
  if (::fstat(fd, &status) != 0 || !locks.open(QIODevice::ReadOnly)) return found;
  const QByteArray file = QByteArray::number(major(status.st_dev), 16).rightJustified(2, '0') + ":" +
                          QByteArray::number(minor(status.st_dev), 16).rightJustified(2, '0') + ":" +
                          QByteArray::number(static_cast<qulonglong>(status.st_ino));
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() == 8 && fields[1] != "->" && fields[5] == file) found.append(fields);
  }
  return found;
}

}  // namespace

Churners::Churners(const QByteArray& socketPath, int count) {
  int stop[2];
  int counts[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return;
  if (::pipe2(counts, O_CLOEXEC) != 0) {
    ::close(stop[0]);
    ::close(stop[1]);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const pid_t child = ::fork();
    if (child == 0) {
      // Only system calls after the fork (the test process has threads): the address is built already. The
      // stop pipe's writing end is the test's alone, so that its closing ends every child.
      ::close(stop[1]);
      ::close(counts[0]);
      long long made = 0;
      for (pollfd stopped{stop[0], POLLIN, 0}; ::poll(&stopped, 1, 0) == 0;) {
        char byte = 0;
        int passed = -1;
        const int fd = Connected(socketPath, 1000, &byte, &passed);
        if (passed >= 0) ::close(passed);
        if (fd >= 0) {
          ::close(fd);
          ++made;
        }
      }
      (void)!::write(counts[1], &made, sizeof made);
      ::_exit(0);
    }
    if (child > 0) m_children.push_back(child);
  }
  ::close(stop[0]);
  ::close(counts[1]);
  m_stop = stop[1];
  m_counts = counts[0];
}

Churners::~Churners() { Stop(); }

long long Churners::Stop() {
  long long all = 0;
  if (m_stop >= 0) ::close(m_stop);
  m_stop = -1;
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    long long made = 0;
    if (m_counts >= 0 && ::read(m_counts, &made, sizeof made) == static_cast<ssize_t>(sizeof made)) all += made;
  }
  for (pid_t child : m_children) ::waitpid(child, nullptr, 0);
  m_children.clear();
  if (m_counts >= 0) ::close(m_counts);
  m_counts = -1;
  return all;
}

int HoldBytesOfProofs(const QByteArray& socketPath, int lockFd, int bytes) {
  int held = 0;
  for (int i = 0; i < 2 * bytes; ++i) {
    char byte = 0;
    int passed = -1;
    const int fd = Connected(socketPath, 15000, &byte, &passed);
    if (fd < 0 || passed < 0) {
      if (fd >= 0) ::close(fd);
      return -1;
    }
    std::uint64_t cookie = 0;
    socklen_t size = sizeof cookie;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_len = 1;
    // Every second proof: the kernel numbers a holder's sockets one after the other as it asks, and would
    // merge the records of adjacent bytes.
    if (i % 2 == 0 && ::getsockopt(passed, SOL_SOCKET, SO_COOKIE, &cookie, &size) == 0) {
      lock.l_start = (off_t{1} << 61) + static_cast<off_t>(cookie);
      if (::fcntl(lockFd, F_OFD_SETLK, &lock) == 0) ++held;
    }
    ::close(passed);
    ::close(fd);
  }
  return held;
}

int HoldReadLockedRanges(int lockFd) {
  QSet<QByteArray> held;
  for (const QList<QByteArray>& fields : LocksOn(lockFd)) {
    // One range may show twice: the holder's lock and one of `lockFd` beside it.
    if (fields[3] != "READ" || held.contains(fields[6] + "-" + fields[7])) continue;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = fields[6].toLongLong();
    lock.l_len = fields[7] == "EOF" ? 0 : fields[7].toLongLong() - lock.l_start + 1;
    if (::fcntl(lockFd, F_OFD_SETLK, &lock) == 0) held.insert(fields[6] + "-" + fields[7]);
  }
  return static_cast<int>(held.size());
}

// /proc/locks is read a page at a time: a record that its owner changes meanwhile can show twice (seen while
// a holder re-listens under load). One owner never holds two records of one kind on one range, so the same
// kind, owner and range count once.
int LockRecordsOn(int fd) {
  QSet<QByteArray> records;
  for (const QList<QByteArray>& fields : LocksOn(fd)) {
    records.insert(fields[3] + " " + fields[4] + " " + fields[6] + "-" + fields[7]);
  }
  return static_cast<int>(records.size());
}

}  // namespace testenv
