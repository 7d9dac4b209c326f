#pragma once
// A lock a process holds on a file of its own for as long as it lives, and the look of any other process at
// whether a file is held so. The lock is an open file description lock on the whole file (its holder may leave
// single bytes out of it, as signs that any process can read off the lock): the kernel drops it
// when the holder closes the file or ends, however it ends (a kill included), and every process that can open
// the file sees it, in whatever pid namespace it runs. So a held lock proves a live holder where a process id
// cannot (ids repeat across pid namespaces and are given again).
//
// The lock, the looks and the removals are those of platform/fs/FileLock.h: a file is removed only while its
// remover holds the lock, and a holder checks after locking that the path still names the file it locked, so
// a cleanup can never take a live holder's file, and a holder never holds a file that a cleanup removed.
// Symbolic links are never followed.
//
// One object per holding; the caller serialises its use. The static looks are thread-safe.

#include <QByteArray>
#include <QString>

#include <string>

namespace platform {

class LifeLock {
 public:
  enum class Take {
    Taken,   // this object holds the lock now
    Held,    // another open file description holds it
    Failed,  // the file could not be made or opened (errno tells)
  };
  enum class State {
    Held,     // someone (another open file description, also of this process) holds a lock on the file
    Free,     // the file is there and nobody holds a lock on it
    Missing,  // no such regular file (or it could not be looked at)
  };

  LifeLock() = default;
  // Lets go (the file stays).
  ~LifeLock();
  LifeLock(LifeLock&& other) noexcept;
  LifeLock& operator=(LifeLock&& other) noexcept;
  LifeLock(const LifeLock&) = delete;
  LifeLock& operator=(const LifeLock&) = delete;

  // Makes `path` (owner-only) when it is missing and takes the lock on it without waiting.
  Take TakeOn(const QString& path);
  bool Holding() const { return m_fd >= 0; }
  // Whether the path still names the held file (not when it was removed, or another file put in its place).
  bool StillNamed() const;
  // Replaces the held file's contents: what the holder tells whoever looks (see StateOf).
  bool WriteContents(const QByteArray& contents);
  // Leaves the byte at `at` of the held file out of the lock (`open`), or takes it in again: a sign that the
  // holder gives by its lock, which no write to the file changes (ByteOf tells it).
  bool LeaveOpen(qint64 at, bool open);
  // Removes the held file and lets go (without Qt: also while the process ends, after Qt is gone).
  void RemoveAndRelease();
  // Lets go without removing the file. (A forked child lets go of its copy alone: the parent keeps holding.)
  void Release();

  // Whether a lock is held on any part of the file `path`; with `contents`, its first `maxBytes` bytes.
  static State StateOf(const QString& path, QByteArray* contents = nullptr, int maxBytes = 256);
  enum class Byte {
    NotHeld,    // nobody holds the file (or it is missing)
    Open,       // its holder left the byte out of its lock
    InPart,     // its holder left another byte out
    WholeFile,  // its holder leaves no byte out (a holder that gives no sign)
  };
  static Byte ByteOf(const QString& path, qint64 at);
  // Removes `path` when it is a regular file that nobody holds a lock on; true when it is gone.
  static bool RemoveIfFree(const QString& path);

 private:
  int m_fd = -1;
  std::string m_path;  // as the system names it
};

}  // namespace platform
