#pragma once
// What a file (or folder) looked like when it was read, to tell later without reading it whether it may
// have changed: a file replaced (new inode), written (size, times) or removed gets another stamp.
//
// File times advance in steps of the kernel's clock tick, so a file changed just before it was read may
// change again without getting a new time. A stamp taken that soon after the last change is not settled:
// what was read with it must be read again next time.

#include <QByteArray>

#include <sys/types.h>

namespace platform::fs {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds since the epoch
  long long changed = 0;
  bool settled = false;

  // The stamp of the path now (exists false when it cannot be read).
  static FileStamp Of(const char* path);
  static FileStamp OfDescriptor(int fd);

  // Same file, same contents as far as the stamp tells. A stamp that is not settled equals none.
  bool Unchanged(const FileStamp& now) const;
};

// Reads a whole file with the stamp it was read under (taken before reading, so that a change while reading
// gives the next look another stamp). False (and no stamp) when it cannot be read.
bool ReadWithStamp(const char* path, QByteArray* bytes, FileStamp* stamp);

}  // namespace platform::fs
