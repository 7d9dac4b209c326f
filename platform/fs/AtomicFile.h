#pragma once
// Whole-file writes that never leave a torn file: the data goes to a temporary file in the same folder, is
// flushed, and then replaces the original by rename. A reader sees either the old or the new content.
//
// A new file is readable and writable by its owner only (0600); a rewrite keeps the mode of the file it
// replaces. A symbolic link is followed: the file it names is replaced, the link stays.
//
// The temporary file is the program's own by its name, ".<name>.corvane-tmp.<six letters or digits>", which
// no user gives a file, and its writer holds it (FileLock.h) from its creation until it has replaced the
// target or is gone. So a writer killed between writing and renaming leaves nothing for long: the next write
// into the same folder removes the temporaries (of any file) that nobody holds, and no other file, and a
// start clears the folders it keeps its settings in. A running writer's temporary stays, whatever pid
// namespace the writer or the cleaner runs in. Thread-safe.

#include <QByteArray>
#include <QString>

namespace platform {
namespace fs {

// How long the content must last: a durable write reaches the disk before it replaces the file; a
// session file (the runtime folder's, which does not outlive the session) is replaced at once, without
// waiting for the disk, and still never seen torn. A session file is the user's own: whatever stands at its
// name (a link, a FIFO, another user's file) is replaced by a regular file of mode 0600, never followed.
enum class Durability { Durable, Session };

// Writes `data` to the native path atomically; false (and the original untouched) on any failure.
[[nodiscard]] bool WriteFileAtomic(const QString& nativePath, const QByteArray& data,
                                   Durability durability = Durability::Durable);

// The prefix of the temporary files of `fileName` (a name without folder), for tests and clean-ups.
QString TemporaryPrefix(const QString& fileName);

// Whether `fileName` (a name without folder) is the name of one of our temporary files.
bool IsTemporaryName(const QByteArray& fileName);

// Creates a temporary file of ours beside the file `target` (an encoded native path), open for reading and
// writing with mode 0600 and held by the returned descriptor until its description is closed; its name goes
// to `temporary`. -1 with errno set when none can be made. For every writer that puts a whole file in place
// by renaming: a cleanup takes the temporary away only once its descriptor is closed.
int CreateTemporaryBeside(const QByteArray& target, QByteArray* temporary);

// Removes the temporary files that nobody holds from the native folder (of any file; never a symbolic link
// or another name); a running writer's stay. For a start, which may find the leftovers of a killed one in
// folders it does not write into itself, and for a login, which reaches the user's folders.
void RemoveDeadWritersTemporaries(const QString& nativeFolder);

}  // namespace fs
}  // namespace platform
