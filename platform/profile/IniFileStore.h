#pragma once
// Loading and changing INI files on disk for the profile functions.
//
// Reads are served from a small process-wide cache of parsed files. A cached file is reused only while the
// file on disk has the same device, inode, size, modification and change time, so a rewrite by another
// process (a new inode after the atomic rename) is seen at the next read. A reader always parses one whole
// version of a file: it reads from one open descriptor, and writers never change a file in place.
//
// A change reads the file under an exclusive advisory lock on it, applies the change and replaces the file
// atomically; writers in several processes therefore never lose each other's changes. Writers first queue
// in the kernel on a lock of the file's folder, which outlives every replacement of the file, so they are
// served about in the order they came. Thread-safe.

#include "platform/core/Types.h"
#include "platform/profile/IniDocument.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {
namespace profile {

class IniFileStore {
 public:
  static IniFileStore& Instance();

  // The parsed file; null with *error set (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED) when it cannot be read.
  std::shared_ptr<const IniDocument> Load(const QString& nativePath, DWORD* error);

  // Applies `change` to the file's current content and writes the result back when it returns true. A
  // missing file is first created empty (8-bit) when `createIfMissing`, else the update succeeds with
  // nothing to change. False with *error set when the file cannot be created, locked, read or written.
  [[nodiscard]] bool Update(const QString& nativePath, bool createIfMissing, const std::function<bool(IniDocument&)>& change,
              DWORD* error);

  // Forgets every cached file.
  void Clear();

  // Files this process has replaced through Update since it started (tests count the writes of a piece of
  // work with the difference).
  static long long WriteCount();

  // How long a change waits for the file's lock before it fails (10 s; tests shorten it).
  void SetLockWait(std::chrono::milliseconds wait);
  // The writers of this process that have come for the folder `nativeFolder` and not yet finished, the
  // one writing included (they take their turns in the order they came).
  int WritersInLine(const QString& nativeFolder) const;

 private:
  IniFileStore();
  ~IniFileStore();

  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace profile
}  // namespace platform
