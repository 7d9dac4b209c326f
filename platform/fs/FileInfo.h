#pragma once
// File times and the write-rights check on program paths. Thread-safe.

#include "platform/text/String.h"

#include <cstdint>

namespace platform {
namespace fs {

struct FileTimes {
  std::int64_t creation = 0;      // seconds since 1970 (UTC); the modification time where the file system
                                  // keeps no creation time
  std::int64_t lastWrite = 0;     // seconds since 1970 (UTC)
  std::int64_t lastAccess = 0;    // seconds since 1970 (UTC)
  bool creationKnown = false;     // false when `creation` is the modification time standing in
};

// The times of a file or folder; false (last error set) when its status cannot be read.
bool GetFileTimes(const CString& path, FileTimes& times);

// Whether the calling user may write the existing file or folder (create entries in it, for a folder).
// False for a name that does not exist or has no mapping.
bool HasWriteAccess(const CString& path);

// Why a write into `folder` (a program path; the nearest existing folder above it when it does not exist)
// fails now: writes a few kilobytes into a new file there and removes it again. 0 when that works, else the
// errno of the failed step (ENOSPC for a full disk, EACCES for missing rights, ...).
int WriteProbe(const CString& folder);
// The system's text for an errno value ("No space left on device").
CString SystemErrorText(int error);

}  // namespace fs
}  // namespace platform
