#pragma once
// Whole-file writes that never leave a torn file: the data goes to a temporary file in the same folder, is
// flushed, and then replaces the original by rename. A reader sees either the old or the new content.
//
// A new file is readable and writable by its owner only (0600); a rewrite keeps the mode of the file it
// replaces. A symbolic link is followed: the file it names is replaced, the link stays.
//
// The temporary file is named after the target and the writing process (".<name>.tmp.<pid>-<start>.<n>"),
// so that a writer killed between writing and renaming leaves nothing for long: the next write into the same
// folder removes the temporaries (of any file) of processes that no longer run, and no other file, and a
// start clears the folders it keeps its settings in. Thread-safe.

#include <QByteArray>
#include <QString>

namespace platform {
namespace fs {

// How long the content must last: a durable write reaches the disk before it replaces the file; a
// session file (the runtime folder's, which does not outlive the session) is replaced at once, without
// waiting for the disk, and still never seen torn.
enum class Durability { Durable, Session };

// Writes `data` to the native path atomically; false (and the original untouched) on any failure.
[[nodiscard]] bool WriteFileAtomic(const QString& nativePath, const QByteArray& data,
                                   Durability durability = Durability::Durable);

// The prefix of the temporary files of `fileName` (a name without folder), for tests and clean-ups.
QString TemporaryPrefix(const QString& fileName);

// Removes the temporary files that writers which no longer run left in the native folder (of any file; a
// writer that has ended but is not yet reaped runs no more); a running writer's stay. For a start, which
// may find the leftovers of a killed one in folders it does not write into itself.
void RemoveDeadWritersTemporaries(const QString& nativeFolder);

}  // namespace fs
}  // namespace platform
