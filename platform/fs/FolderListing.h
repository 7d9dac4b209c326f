#pragma once
// Folder listings on program paths, as the other platform's find functions give them: the folder's own
// "." and ".." entries first (not at a drive root, which has none), then the matching entries sorted by name
// with letter case ignored, so that menus and toolbars built from a folder read the same on every machine
// (whatever order the file system keeps). Hidden entries (leading ".") are listed; the caller filters by
// attribute.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <functional>
#include <vector>

class QFileInfo;
class QString;

namespace platform {
namespace fs {

struct FolderEntry {
  CString name;          // the name alone, as it is spelled on disk
  DWORD attributes = 0;  // FILE_ATTRIBUTE_* (FileApi.h), of the entry a symbolic link names
  bool link = false;     // a symbolic link
};

// The entries matching `pattern`, a program path whose last component may hold the wildcards "*" and "?"
// ("C:\kn\*", "C:\views\*.v"); letter case is ignored and "*.*" matches every name. False, with the last
// error set, when the folder cannot be read (ERROR_PATH_NOT_FOUND) or nothing matches (ERROR_FILE_NOT_FOUND).
bool FindFiles(const CString& pattern, std::vector<FolderEntry>& entries);

// Whether `name` matches the wildcard `pattern` under the rules of FindFiles.
bool MatchesWildcard(const QString& name, const QString& pattern);

// Every entry below the native folder `folder` at any depth, hidden ones included, a folder before what it holds
// (for copies of a whole tree): `visit` gets the entry and its path relative to `folder`, and ends the walk by
// returning false. False when the walk was ended so.
bool ForEachInTree(const QString& folder,
                   const std::function<bool(const QFileInfo& entry, const QString& relativePath)>& visit);

}  // namespace fs
}  // namespace platform
