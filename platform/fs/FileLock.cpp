#include "platform/fs/FileLock.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

constexpr int kMaxCreateAttempts = 100;
// A holder loses a name to a cleaner only in the moment between opening the file and locking it: a few
// rounds are plenty.
constexpr int kMaxHoldRounds = 8;

// The whole file, from its start to beyond its end.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// The regular file `name` of the folder, opened with `flags` (and O_CREAT's mode 0600) without following a
// link and without waiting on a named pipe; -1 with errno for anything else (EINVAL: no regular file).
int OpenRegularFile(int folderFd, const char* name, int flags) {
  const int fd = ::openat(folderFd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Whether `name` of the folder still names the file open on `fd`.
bool NameStillNames(int folderFd, const char* name, int fd) {
  struct stat atName, opened;
  return ::fstatat(folderFd, name, &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0 &&
         atName.st_dev == opened.st_dev && atName.st_ino == opened.st_ino;
}

enum class Locking {
  Locked,   // the lock is taken and the name still names the file
  Busy,     // another description holds a lock that conflicts
  Moved,    // locked, but the name went to another file or none: a cleaner was first
  Refused,  // the file system refuses (errno tells)
};

// Takes the lock on the file open on `fd` and checks under it that `name` of the folder still names that
// file: nobody who keeps the protocol can remove it from then on.
Locking LockNamed(int folderFd, const char* name, int fd, bool exclusive) {
  if (!TryLockFile(fd, exclusive)) return errno == EAGAIN ? Locking::Busy : Locking::Refused;
  return NameStillNames(folderFd, name, fd) ? Locking::Locked : Locking::Moved;
}

}  // namespace

bool TryLockFile(int fd, bool exclusive) {
  struct flock lock = WholeFile(exclusive ? F_WRLCK : F_RDLCK);
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (errno == EACCES) errno = EAGAIN;
  return false;
}

int HoldFile(const QByteArray& path) {
  for (int round = 0; round < kMaxHoldRounds; ++round) {
    const int fd = OpenRegularFile(AT_FDCWD, path.constData(), O_RDWR | O_CREAT);
    if (fd < 0) return -1;
    const Locking locking = LockNamed(AT_FDCWD, path.constData(), fd, true);
    if (locking == Locking::Locked) return fd;
    const int error = locking == Locking::Busy ? EAGAIN : errno;
    ::close(fd);
    if (locking != Locking::Moved) {
      errno = error;
      return -1;
    }
    // The next round takes the file the name names now (or makes it).
  }
  errno = EBUSY;
  return -1;
}

int CreateHeldFile(QByteArray* pathTemplate) {
  const QByteArray pattern = *pathTemplate;
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    *pathTemplate = pattern;
    const int fd = ::mkostemp(pathTemplate->data(), O_CLOEXEC);
    if (fd < 0) return -1;
    const Locking locking = LockNamed(AT_FDCWD, pathTemplate->constData(), fd, true);
    // A file system without these locks: the file stays unheld, and no cleaner can remove it there either.
    if (locking == Locking::Locked || locking == Locking::Refused) return fd;
    // A cleaner holds it between our creating and locking it, or has removed it: we take another name.
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

void RemoveHeldFile(int fd, const char* path) {
  if (fd >= 0 && NameStillNames(AT_FDCWD, path, fd)) ::unlink(path);
}

bool RemoveFileNobodyHolds(int folderFd, const char* name) {
  const int fd = OpenRegularFile(folderFd, name, O_RDONLY);
  if (fd < 0) return errno == ENOENT;
  // Holding the lock keeps any holder from taking the file while it goes; the name is checked under it, so
  // the file removed is the one found free.
  const bool removed =
      LockNamed(folderFd, name, fd, false) == Locking::Locked && ::unlinkat(folderFd, name, 0) == 0;
  ::close(fd);
  return removed;
}

bool RemoveFileNobodyHolds(const QByteArray& path) { return RemoveFileNobodyHolds(AT_FDCWD, path.constData()); }

FileLockState FileLockStateOf(const QByteArray& path, QByteArray* contents, int maxBytes) {
  if (contents) contents->clear();
  const int fd = OpenRegularFile(AT_FDCWD, path.constData(), O_RDONLY);
  if (fd < 0) return FileLockState::Missing;
  // Asks which lock would stand in the way of an exclusive one, taking none: none means nobody holds any.
  struct flock lock = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) {
    ::close(fd);
    return FileLockState::Unknown;
  }
  if (contents && maxBytes > 0) {
    contents->resize(maxBytes);
    ssize_t n;
    do {
      n = ::pread(fd, contents->data(), static_cast<size_t>(maxBytes), 0);
    } while (n < 0 && errno == EINTR);
    contents->resize(n > 0 ? n : 0);
  }
  ::close(fd);
  return lock.l_type == F_UNLCK ? FileLockState::Free : FileLockState::Held;
}

bool IsFileHeld(const QByteArray& path) {
  const FileLockState state = FileLockStateOf(path);
  return state == FileLockState::Held || state == FileLockState::Unknown;
}

bool SetByteLocked(int fd, qint64 at, bool locked) {
  struct flock lock = WholeFile(locked ? F_WRLCK : F_UNLCK);
  lock.l_start = static_cast<off_t>(at);
  lock.l_len = 1;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

ByteLockState ByteLockStateOf(const QByteArray& path, qint64 at) {
  const int fd = OpenRegularFile(AT_FDCWD, path.constData(), O_RDONLY);
  if (fd < 0) return ByteLockState::NotHeld;
  // Two looks that take no lock: whether anyone holds the file, then what stands in the way at the byte.
  struct flock whole = WholeFile(F_WRLCK);
  struct flock byte = WholeFile(F_WRLCK);
  byte.l_start = static_cast<off_t>(at);
  byte.l_len = 1;
  const bool told = ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && ::fcntl(fd, F_OFD_GETLK, &byte) == 0;
  ::close(fd);
  if (!told || whole.l_type == F_UNLCK) return ByteLockState::NotHeld;
  if (byte.l_type == F_UNLCK) return ByteLockState::Open;
  return byte.l_start == 0 && byte.l_len == 0 ? ByteLockState::WholeFile : ByteLockState::InPart;
}

}  // namespace fs
}  // namespace platform
