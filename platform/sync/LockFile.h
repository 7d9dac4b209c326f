#pragma once
// The file behind one named mutex: open file description locks (per open file description, released by the
// kernel when the last descriptor closes, also when the process dies) on three single bytes, and the owner
// record as the file's contents.
//
//   byte 0  ownership: held exclusively by the process whose thread owns the mutex
//   byte 1  holders:   held shared by every process that has a handle (existence of the mutex)
//   byte 2  guard:     held exclusively for the moment a process creates or opens the mutex
//
// The owner record ("pid start-time") is written when ownership is obtained and cleared when it is given
// back; a record found by the next owner means the previous one ended without giving it back.
// The holders byte is locked through the descriptor opened first; ownership and guard each through a
// description of their own, opened for the attempt and closed to let go. Waiters wait in the kernel, are
// served about in the order they came, and take nothing once their deadline passed.
// One object per process and mutex; the caller serialises its use.

#include "platform/sync/KernelObject.h"

#include <QString>

namespace platform {

class LockFile {
 public:
  enum Byte { kOwnership = 0, kHolders = 1, kGuard = 2 };
  enum class Result { Locked, Busy, Failed };

  LockFile() = default;
  ~LockFile();
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Opens (with create: creates) the file, close-on-exec so that started programs never inherit a lock.
  // False with the last error set.
  bool Open(const QString& path, bool create);
  bool IsOpen() const { return m_fd >= 0; }

  // One attempt; Busy when another open file description holds a conflicting lock.
  Result TryLock(Byte byte, bool exclusive);
  // Waits in the kernel until the deadline; Busy when it passed.
  Result Lock(Byte byte, bool exclusive, const KernelObject::Deadline& deadline);
  void Unlock(Byte byte);

  bool HasOwnerRecord() const;
  void WriteOwnerRecord();
  void ClearOwnerRecord();

 private:
  // The descriptor the byte is locked through, opened when needed; -1 with the last error set.
  int DescriptorFor(Byte byte);
  // Lets go of a byte held through a description of its own by closing that description.
  void CloseOwn(Byte byte);

  int m_fd = -1;
  int m_ownership = -1;
  int m_guard = -1;
};

}  // namespace platform
