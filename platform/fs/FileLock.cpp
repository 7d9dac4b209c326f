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

// The regular file `name` of the folder, opened for reading without following a link (and without waiting
// on a named pipe); -1 for anything else.
int OpenRegularFile(int folderFd, const char* name) {
  const int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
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

}  // namespace

bool TryLockFile(int fd, bool exclusive) {
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (errno == EACCES) errno = EAGAIN;
  return false;
}

int CreateHeldFile(QByteArray* pathTemplate) {
  const QByteArray pattern = *pathTemplate;
  for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
    *pathTemplate = pattern;
    const int fd = ::mkostemp(pathTemplate->data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (!TryLockFile(fd, true)) {
      // A file system without these locks: the file stays unheld, and no cleaner can remove it there either.
      if (errno != EAGAIN) return fd;
      // A cleaner holds it between our creating and locking it: it takes the name away, we take another.
      ::close(fd);
      continue;
    }
    // The lock is ours, but a cleaner may have removed the name before we took it.
    if (NameStillNames(AT_FDCWD, pathTemplate->constData(), fd)) return fd;
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool RemoveFileNobodyHolds(int folderFd, const char* name) {
  const int fd = OpenRegularFile(folderFd, name);
  if (fd < 0) return false;
  // Holding the lock keeps any holder from taking the file while it goes; the name is checked under it, so
  // the file removed is the one found free.
  const bool removed =
      TryLockFile(fd, false) && NameStillNames(folderFd, name, fd) && ::unlinkat(folderFd, name, 0) == 0;
  ::close(fd);
  return removed;
}

bool IsFileHeld(const QByteArray& path) {
  const int fd = OpenRegularFile(AT_FDCWD, path.constData());
  if (fd < 0) return false;
  const bool free = TryLockFile(fd, false);
  ::close(fd);
  return !free;
}

}  // namespace fs
}  // namespace platform
