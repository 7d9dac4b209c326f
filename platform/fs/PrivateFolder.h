#pragma once
// Folders only their owner may use: the session's runtime folder (message endpoints, mutexes, the instance
// records) and the user's data and machine folders.
//
// A runtime folder is trusted only when it is checked: a level that is missing is created with mode 0700
// (mkdir's own mode, so no other user may use it at any moment); a level that is there is used only when it
// is a folder (not a link) owned by this user, and gets mode 0700 (an earlier version made its folders with
// the umask). What other users put into one whose mode let them write there is removed with the change. The
// look, the change of mode and the removal all go through one descriptor of the folder, opened without
// following a link, so that a path swapped meanwhile cannot turn them onto another folder.
// Another local user who created it first, or put a link there, is refused, never worked around: what
// lives in these folders (endpoint sockets, instance records) must come from this user alone.
// Thread-safe.

#include <QString>
#include <QStringList>

namespace platform {
namespace fs {

// Creates `base`/`levels[0]`/`levels[1]`/... one level at a time (mode 0700) and checks each level as said
// above. `base` itself must exist and is not checked (the system's temporary folder or the user's runtime
// directory). False with a message naming the folder and what is wrong with it.
bool EnsurePrivateFolderChain(const QString& base, const QStringList& levels, QString* error);
// One folder as a level of a chain whose parent exists.
bool EnsurePrivateFolder(const QString& folder, QString* error);

// Creates the missing folders of `path` with mode 0700 (existing ones stay as they are); true when the
// folder is there afterwards.
bool CreateFoldersOwnerOnly(const QString& path);

}  // namespace fs
}  // namespace platform
