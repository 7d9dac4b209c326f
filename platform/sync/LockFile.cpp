/*
 * Locks single bytes of one file for a mutex shared between processes, and keeps the owner record
 * as that file's contents. Open must succeed first, since the descriptors for ownership and guard
 * are derived from m_fd. Lock and TryLock fetch the byte's descriptor, and on failure close it
 * again unless it is the shared m_fd. NamedMutex checks for an owner record after locking
 * ownership and before writing its own, which is how it detects an abandoned mutex.
 */
#include "platform/sync/LockFile.h"

#include "platform/core/LastError.h"
#include "platform/fs/FileLockWait.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

// Start time of this process in clock ticks since boot (field 22 of /proc/self/stat); 0 when unknown.
unsigned long long ProcessStartTime() {
  QFile stat("/proc/self/stat");
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray line = stat.readAll();
  // The program name in parentheses may itself contain spaces or ')', so only the last ')'
  // reliably ends it.
  const int close = line.lastIndexOf(')');
  if (close < 0) return 0;
  // After ") " come fields 3, 4, ...; the start time is field 22.
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  // Index 0 is field 3, so field 22 sits at index 22 - 3 = 19, and the list needs at least 20
  // entries.
  return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

}  // namespace

LockFile::~LockFile() {
  CloseOwn(kOwnership);
  CloseOwn(kGuard);
  if (m_fd >= 0) ::close(m_fd);
}

bool LockFile::Open(const QString& path, bool create) {
  const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
  m_fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
  if (m_fd < 0) {
    ::SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

int LockFile::DescriptorFor(Byte byte) {
  if (byte == kHolders) return m_fd;
  int& own = byte == kOwnership ? m_ownership : m_guard;
  if (own >= 0) return own;
  // A new description of the same file (not of whatever the path names by now).
  char link[64];
  // Opening through /proc gives a separate open file description, where dup would share the
  // existing one and its locks.
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", m_fd);
  own = ::open(link, O_RDWR | O_CLOEXEC);
  if (own < 0) ::SetLastError(ErrorFromErrno(errno));
  return own;
}

void LockFile::CloseOwn(Byte byte) {
  if (byte == kHolders) return;
  int& own = byte == kOwnership ? m_ownership : m_guard;
  if (own >= 0) ::close(own);
  own = -1;
}

LockFile::Result LockFile::TryLock(Byte byte, bool exclusive) {
  const int fd = DescriptorFor(byte);
  if (fd < 0) return Result::Failed;
  struct flock lock;
  // Open file description locks require l_pid to be 0, else fcntl fails with EINVAL.
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  // The enum value is the file offset, so kGuard locks byte 2; the byte need not exist, and an
  // empty file can be locked too.
  lock.l_start = byte;
  lock.l_len = 1;
  // A lock taken through the same description replaces its earlier one, so JoinHolders can turn
  // its exclusive probe of the holders byte into a shared lock.
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Result::Locked;
  // Saved first, because the close in CloseOwn may change errno.
  const int error = errno;
  CloseOwn(byte);
  if (error == EAGAIN || error == EACCES) return Result::Busy;
  ::SetLastError(ErrorFromErrno(error));
  return Result::Failed;
}

LockFile::Result LockFile::Lock(Byte byte, bool exclusive, const KernelObject::Deadline& deadline) {
  const int fd = DescriptorFor(byte);
  if (fd < 0) return Result::Failed;
  if (fs::LockRange(fd, byte, 1, exclusive, deadline)) return Result::Locked;
  const int error = errno;
  CloseOwn(byte);
  // A wait given up as the program ends is one more that did not get the lock in time.
  if (error == ETIMEDOUT || error == ECANCELED) return Result::Busy;
  ::SetLastError(ErrorFromErrno(error));
  return Result::Failed;
}

void LockFile::Unlock(Byte byte) {
  // The holders byte needs an explicit unlock, as closing m_fd would also end access to the owner
  // record.
  if (byte != kHolders) {
    CloseOwn(byte);
    return;
  }
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  ::fcntl(m_fd, F_OFD_SETLK, &lock);
}

bool LockFile::HasOwnerRecord() const {
  struct stat info;
  return ::fstat(m_fd, &info) == 0 && info.st_size > 0;
}

void LockFile::WriteOwnerRecord() {
  static const unsigned long long startTime = ProcessStartTime();
  char record[64];
  const int length =
      std::snprintf(record, sizeof record, "%d %llu\n", static_cast<int>(::getpid()), startTime);
  // Emptied first, so that a shorter record leaves no tail of a longer one behind it.
  if (::ftruncate(m_fd, 0) != 0) return;
  if (::pwrite(m_fd, record, static_cast<size_t>(length), 0) != length) return;
}

void LockFile::ClearOwnerRecord() {
  if (::ftruncate(m_fd, 0) != 0) return;
}

}  // namespace platform
