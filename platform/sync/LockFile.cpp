#include "platform/sync/LockFile.h"

#include "platform/core/LastError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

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
  const int close = line.lastIndexOf(')');
  if (close < 0) return 0;
  // After ") " come fields 3, 4, ...; the start time is field 22.
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

}  // namespace

LockFile::~LockFile() {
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

LockFile::Result LockFile::TryLock(Byte byte, bool exclusive) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  if (::fcntl(m_fd, F_OFD_SETLK, &lock) == 0) return Result::Locked;
  if (errno == EAGAIN || errno == EACCES) return Result::Busy;
  ::SetLastError(ErrorFromErrno(errno));
  return Result::Failed;
}

LockFile::Result LockFile::Lock(Byte byte, bool exclusive, const KernelObject::Deadline& deadline) {
  // Short sleeps first (a holder usually lets go soon), growing so that a long wait costs little.
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const Result result = TryLock(byte, exclusive);
    if (result != Result::Busy) return result;
    auto step = std::chrono::duration_cast<KernelObject::Clock::duration>(pause);
    if (deadline) {
      const auto now = KernelObject::Clock::now();
      if (now >= *deadline) return Result::Busy;
      step = std::min(step, *deadline - now);
    }
    std::this_thread::sleep_for(step);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void LockFile::Unlock(Byte byte) {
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
  if (::ftruncate(m_fd, 0) != 0) return;
  if (::pwrite(m_fd, record, static_cast<size_t>(length), 0) != length) return;
}

void LockFile::ClearOwnerRecord() {
  if (::ftruncate(m_fd, 0) != 0) return;
}

}  // namespace platform
