#pragma once
// Whether a process still works on a file, proven by a lock it holds on the file, not by a process id: an
// open file description lock (fcntl F_OFD_*) on the whole file. The kernel keeps the lock while a descriptor
// of the description that took it is open and drops it when the last one is closed or the holder dies, also
// when it is killed. Every process that sees the file sees the lock, whatever pid namespace it runs in.
//
// The protocol between a holder and whoever clears such files after dead holders:
// - the holder takes its file with HoldFile (a name of its own) or CreateHeldFile (a new name), which lock it
//   before they hand it over and check that the name still names the file locked; it keeps the descriptor
//   open for as long as it works on the file, and removes the file itself before it lets go (RemoveHeldFile
//   also checks that the name still names it);
// - a cleaner removes a file only through RemoveFileNobodyHolds, which removes it while holding a lock on it
//   itself and only while the name still names the file it locked;
// - a look (FileLockStateOf, IsFileHeld) takes no lock, so it never stands in a holder's or a cleaner's way.
// Then neither takes a file from the other, in any order of their steps: a holder that was beaten to its
// file by a cleaner finds that out and takes the file the name names now. Symbolic links are never followed.
//
// Nothing here waits (see FileLockWait.h for waiting). Thread-safe.

#include <QByteArray>

namespace platform {
namespace fs {

enum class FileLockState {
  Held,     // another open file description (also one of this process) holds a lock on the file
  Free,     // the file is there and nobody holds a lock on it
  Missing,  // no regular file of that name (a link, a folder, nothing), or it could not be opened
  Unknown,  // the file system does not tell
};

// Takes the lock on the whole file behind `fd` without waiting: exclusive (`fd` open for writing) or shared
// (`fd` open for reading). False with errno EAGAIN when another description holds a lock that conflicts, with
// another errno when the file system refuses.
bool TryLockFile(int fd, bool exclusive);

// Opens the regular file `path` (made owner-only when missing) and holds the exclusive lock on it. Returns the
// descriptor (closing its description lets the lock go), or -1 with errno: EAGAIN when another description
// holds a lock on it, EBUSY when the name kept naming another file, whatever else refused.
int HoldFile(const QByteArray& path);

// Creates a new file from `pathTemplate`, whose last six characters are "XXXXXX" (replaced as mkstemp does,
// the result left in `pathTemplate`), open for reading and writing with mode 0600, and holds the lock on it.
// Returns the descriptor or -1 with errno set. On a file system that refuses these locks the file is kept
// unheld: no cleaner can remove it there either.
int CreateHeldFile(QByteArray* pathTemplate);

// Removes `path` when it still names the file held through `fd` (and not a file that took its name). No Qt
// and no allocation: also while the process ends.
void RemoveHeldFile(int fd, const char* path);

// Removes `name` from the open folder `folderFd` (AT_FDCWD: `name` is a path) when it is a regular file that no
// process holds a lock on. True when no file of that name is there any more (also when there was none).
bool RemoveFileNobodyHolds(int folderFd, const char* name);
bool RemoveFileNobodyHolds(const QByteArray& path);

// Whether a lock is held on the regular file `path`; with `contents`, its first `maxBytes` bytes as the same
// look found them.
FileLockState FileLockStateOf(const QByteArray& path, QByteArray* contents = nullptr, int maxBytes = 0);

// Held, or the file system does not tell: a cleaner that asks keeps the file.
bool IsFileHeld(const QByteArray& path);

// A holder may leave single bytes of its file out of its lock, or take them in again (the kernel splits and
// joins the lock): what it tells by them, no write to the file's contents changes, and the kernel drops with
// the lock. Nobody else takes such a byte: a look takes no lock, and a cleaner's lock is on the whole file.
// False with errno where the system refuses.
bool SetByteLocked(int fd, qint64 at, bool locked);

enum class ByteLockState {
  NotHeld,    // nobody holds a lock on the file (or it is missing, or the file system does not tell)
  Open,       // the file is held, but not the byte at `at`: its holder left it out
  InPart,     // a lock on a part of the file holds the byte: a holder that left another byte out
  WholeFile,  // a lock on the whole file holds it: a holder that leaves no byte out
};
// How the byte at `at` of the regular file `path` is held.
ByteLockState ByteLockStateOf(const QByteArray& path, qint64 at);

}  // namespace fs
}  // namespace platform
