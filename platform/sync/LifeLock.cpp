#include "platform/sync/LifeLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The whole file, from its start to beyond its end.
struct flock WholeFile(short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

// The descriptor `fd` opened on `path` when it is a regular file; closed (and -1) otherwise.
int KeepRegular(int fd, struct stat* info) {
  if (fd < 0) return -1;
  if (::fstat(fd, info) == 0 && S_ISREG(info->st_mode)) return fd;
  ::close(fd);
  errno = EINVAL;
  return -1;
}

// Whether `path` still names the file described by `info` (and not a link, a newer file or nothing).
bool StillNames(const char* path, const struct stat& info) {
  struct stat named;
  return ::lstat(path, &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino;
}

bool TryLockWhole(int fd) {
  struct flock lock = WholeFile(F_WRLCK);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

LifeLock::~LifeLock() { Release(); }

LifeLock::LifeLock(LifeLock&& other) noexcept : m_fd(other.m_fd), m_path(std::move(other.m_path)) { other.m_fd = -1; }

LifeLock& LifeLock::operator=(LifeLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_fd = other.m_fd;
    m_path = std::move(other.m_path);
    other.m_fd = -1;
  }
  return *this;
}

LifeLock::Take LifeLock::TakeOn(const QString& path) {
  Release();
  const QByteArray native = QFile::encodeName(path);
  // A cleanup may remove the file between its opening and its locking here; then the path names a new file
  // (or none) and the next round takes that. A cleanup removes only while holding the lock, so it cannot
  // remove the file between the locking and the check.
  for (int round = 0; round < 8; ++round) {
    struct stat info;
    const int fd =
        KeepRegular(::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600), &info);
    if (fd < 0) return Take::Failed;
    if (!TryLockWhole(fd)) {
      const int error = errno;
      ::close(fd);
      errno = error;
      return error == EAGAIN || error == EACCES ? Take::Held : Take::Failed;
    }
    if (StillNames(native.constData(), info)) {
      m_fd = fd;
      m_path = native.toStdString();
      return Take::Taken;
    }
    ::close(fd);
  }
  errno = EAGAIN;
  return Take::Failed;
}

bool LifeLock::WriteContents(const QByteArray& contents) {
  if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0) return false;
  qsizetype written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::pwrite(m_fd, contents.constData() + written, static_cast<size_t>(contents.size() - written),
                               static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += n;
  }
  return true;
}

void LifeLock::RemoveAndRelease() {
  if (m_fd < 0) return;
  struct stat info;
  if (::fstat(m_fd, &info) == 0 && StillNames(m_path.c_str(), info)) ::unlink(m_path.c_str());
  Release();
}

void LifeLock::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_path.clear();
}

LifeLock::State LifeLock::StateOf(const QString& path, QByteArray* contents, int maxBytes) {
  if (contents) contents->clear();
  struct stat info;
  const int fd =
      KeepRegular(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), &info);
  if (fd < 0) return State::Missing;
  // Asks which lock would stand in the way of an exclusive one: none means nobody holds any.
  struct flock lock = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    ::close(fd);
    return State::Missing;
  }
  const State state = lock.l_type == F_UNLCK ? State::Free : State::Held;
  if (contents && maxBytes > 0) {
    contents->resize(maxBytes);
    ssize_t n;
    do {
      n = ::pread(fd, contents->data(), static_cast<size_t>(maxBytes), 0);
    } while (n < 0 && errno == EINTR);
    contents->resize(n > 0 ? n : 0);
  }
  ::close(fd);
  return state;
}

bool LifeLock::RemoveIfFree(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat info;
  const int fd = KeepRegular(::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK), &info);
  if (fd < 0) return errno == ENOENT;
  // Held for the moment of the removal, so that nobody can take the file meanwhile.
  bool removed = false;
  if (TryLockWhole(fd) && StillNames(native.constData(), info)) removed = ::unlink(native.constData()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace platform
