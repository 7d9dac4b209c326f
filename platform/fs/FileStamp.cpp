#include "platform/fs/FileStamp.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::fs {
namespace {

// Longer than the coarsest clock tick file times follow on Linux (10 ms at 100 Hz).
constexpr long long kTimeStepNs = 50LL * 1000 * 1000;

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

FileStamp FromStat(const struct stat& st) {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = Nanoseconds(st.st_mtim);
  stamp.changed = Nanoseconds(st.st_ctim);
  const long long latest = stamp.modified > stamp.changed ? stamp.modified : stamp.changed;
  stamp.settled = Nanoseconds(now) - latest >= kTimeStepNs;
  return stamp;
}

}  // namespace

FileStamp FileStamp::Of(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) return FileStamp();
  return FromStat(st);
}

FileStamp FileStamp::OfDescriptor(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return FileStamp();
  return FromStat(st);
}

bool FileStamp::Unchanged(const FileStamp& now) const {
  return settled && exists == now.exists && device == now.device && inode == now.inode && size == now.size &&
         modified == now.modified && changed == now.changed;
}

bool ReadWithStamp(const char* path, QByteArray* bytes, FileStamp* stamp) {
  *stamp = FileStamp();
  bytes->clear();
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  FileStamp taken = FileStamp::OfDescriptor(fd);
  bool ok = taken.exists;
  if (ok && taken.size > 0) bytes->reserve(static_cast<qsizetype>(taken.size));
  char buffer[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes->append(buffer, static_cast<qsizetype>(n));
  }
  ::close(fd);
  if (!ok) {
    bytes->clear();
    return false;
  }
  *stamp = taken;
  return true;
}

}  // namespace platform::fs
