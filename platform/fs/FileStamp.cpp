#include "platform/fs/FileStamp.h"

#include <sys/stat.h>
#include <time.h>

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

}  // namespace platform::fs
