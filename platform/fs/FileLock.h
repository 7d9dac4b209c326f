#pragma once
// Whether a process still works on a file, proven by a lock it holds on the file, not by a process id: an
// open file description lock (fcntl F_OFD_*) on the whole file. The kernel keeps the lock while a descriptor
// of the description that took it is open and drops it when the last one is closed or the holder dies, also
// when it is killed. Every process that sees the file sees the lock, whatever pid namespace it runs in.
//
// The protocol between a holder and whoever clears such files after dead holders:
// - the holder creates its file with CreateHeldFile, which takes the lock before it hands the file over, and
//   keeps the descriptor open for as long as it works on the file;
// - a cleaner removes a file only through RemoveFileNobodyHolds, which removes it while holding a lock on it
//   itself and only while the name still names the file it locked.
// Then neither takes a file from the other, in any order of their steps: a holder that was beaten to its
// new file by a cleaner finds that out and makes another.
//
// On a file system that refuses these locks a holder's file is kept unheld and no cleaner removes it.
// Nothing here waits (see FileLockWait.h for waiting). Thread-safe.

#include <QByteArray>

namespace platform {
namespace fs {

// Creates a new file from `pathTemplate`, whose last six characters are "XXXXXX" (replaced as mkstemp does,
// the result left in `pathTemplate`), open for reading and writing with mode 0600, and holds the lock on it.
// Returns the descriptor (closing its description lets the lock go) or -1 with errno set.
int CreateHeldFile(QByteArray* pathTemplate);

// Takes the lock on the whole file behind `fd` without waiting: exclusive (`fd` open for writing) or shared
// (`fd` open for reading). False with errno EAGAIN when another description holds a lock that conflicts, with
// another errno when the file system refuses.
bool TryLockFile(int fd, bool exclusive);

// Removes `name` from the open folder `folderFd` when it is a regular file (never a symbolic link, never
// through one) that no process holds a lock on. True when it was removed.
bool RemoveFileNobodyHolds(int folderFd, const char* name);

// True when a process holds a lock on the regular file `path` (not through a symbolic link), and when the
// file system refuses to tell; false when nobody holds one and when the file is missing or no regular file.
bool IsFileHeld(const QByteArray& path);

}  // namespace fs
}  // namespace platform
