/*
 * Carries out a shell move request in two phases. SHFileOperation checks the request, then
 * PlanMoves turns both lists into (source, target) pairs before anything on disk changes, so a
 * missing source is reported with nothing moved. The pairs then run in order: EnsureParent makes
 * the receiving folder and MoveItem does the move. MoveItem and MoveFolderByParts call each other
 * to merge folders and to carry a folder to another volume. The first error ends the run, and
 * nothing already moved is put back.
 */
#include "platform/fs/ShellFileOperation.h"

#include "platform/fs/FileApi.h"
#include "platform/fs/FolderListing.h"
#include "platform/fs/PathMap.h"
#include "platform/text/String.h"

#include <QDir>

#include <utility>
#include <vector>

namespace {

using Move = std::pair<CString, CString>;

// Exclusive bound: the last name FreeName tries ends in "(99999)".
constexpr int kMaxCollisionNumber = 100000;

// Stepping over an item and its NUL lands on the next item, or on the second NUL, which reads as
// an empty string and ends the loop. The caller must supply that second NUL. A null list gives no
// items.
std::vector<CString> SplitList(LPCTSTR list) {
  std::vector<CString> items;
  for (LPCTSTR p = list; p && *p;) {
    CString item(p);
    p += item.GetLength() + 1;
    items.push_back(item);
  }
  return items;
}

bool HasWildcard(const CString& name) { return name.FindOneOf(u"*?") >= 0; }

// The folder part keeps its trailing backslash, so Folder(p) + NameOf(p) gives p again:
// "C:\a\b.txt" splits into "C:\a\" and "b.txt". Without a backslash the folder is empty and the
// name is the whole text.
CString Folder(const CString& path) { return path.Left(path.ReverseFind(u'\\') + 1); }
CString NameOf(const CString& path) { return path.Mid(path.ReverseFind(u'\\') + 1); }

CString WithBackslash(CString folder) {
  if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != u'\\') folder += u'\\';
  return folder;
}

bool IsFolder(const CString& path) {
  const DWORD a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The first free name "base (n)ext" beside a taken one.
CString FreeName(const CString& taken, bool folder) {
  const CString parent = Folder(taken);
  const CString name = NameOf(taken);
  // A dot at position 0 does not start an extension, so ".profile" becomes ".profile (2)", while
  // "a.tar.gz" becomes "a.tar (2).gz". A folder name is never split: "v1.5" becomes "v1.5 (2)".
  const int dot = folder ? -1 : name.ReverseFind(u'.');
  const CString base = dot > 0 ? name.Left(dot) : name;
  const CString ext = dot > 0 ? name.Mid(dot) : CString();
  for (int n = 2; n < kMaxCollisionNumber; ++n) {
    const CString candidate = parent + CString::Formatted(u"%s (%d)%s", base, n, ext);
    if (!PathFileExists(candidate)) return candidate;
  }
  // An empty result means no number was free; MoveItem turns it into ERROR_ALREADY_EXISTS.
  return CString();
}

// Expands the sources into (source, target) pairs; false with `error` set when a source is missing.
bool PlanMoves(const SHFILEOPSTRUCT& op, std::vector<Move>& moves, int& error) {
  const std::vector<CString> sources = SplitList(op.pFrom);
  const std::vector<CString> targets = SplitList(op.pTo);
  if (sources.empty() || targets.empty()) {
    error = ERROR_INVALID_PARAMETER;
    return false;
  }
  // With unequal counts the flag has no effect and the first target serves as the folder for every
  // source. That also holds for a single source without the flag: "C:\a.txt" to "D:\x" plans
  // "D:\x\a.txt".
  const bool oneToOne = (op.fFlags & FOF_MULTIDESTFILES) && targets.size() == sources.size();
  for (size_t i = 0; i < sources.size(); ++i) {
    const CString target = oneToOne ? targets[i] : targets[0];
    if (!HasWildcard(NameOf(sources[i]))) {
      if (!PathFileExists(sources[i])) {
        error = ERROR_FILE_NOT_FOUND;
        return false;
      }
      moves.emplace_back(sources[i], oneToOne ? target : WithBackslash(target) + NameOf(sources[i]));
      continue;
    }
    // The folder of a wildcard has to exist, but a pattern without matches simply adds no pairs.
    // The matches go below the target as a folder, even when sources and targets are paired one to
    // one.
    if (!IsFolder(Folder(sources[i]))) {
      error = ERROR_FILE_NOT_FOUND;
      return false;
    }
    std::vector<platform::fs::FolderEntry> entries;
    platform::fs::FindFiles(sources[i], entries);
    for (const auto& e : entries) {
      // These two entries stand for the folder itself and its parent; planning them would move far
      // more than the pattern names.
      if (e.name == u"." || e.name == u"..") continue;
      moves.emplace_back(Folder(sources[i]) + e.name, WithBackslash(target) + e.name);
    }
  }
  return true;
}

// Declared ahead because MoveItem and MoveFolderByParts are mutually recursive.
int MoveItem(const CString& source, CString target, bool renameOnCollision);

// Moves a folder's entries into an existing or new folder one by one, then removes the emptied source.
int MoveFolderByParts(const CString& source, const CString& target, bool renameOnCollision) {
  if (!IsFolder(target) && !CreateDirectory(target)) return static_cast<int>(GetLastError());
  std::vector<platform::fs::FolderEntry> entries;
  platform::fs::FindFiles(WithBackslash(source) + u"*", entries);
  for (const auto& e : entries) {
    if (e.name == u"." || e.name == u"..") continue;
    const int error = MoveItem(WithBackslash(source) + e.name, WithBackslash(target) + e.name, renameOnCollision);
    // Stopping here leaves the source folder in place with the entries not yet moved, and the
    // target with those that were.
    if (error != 0) return error;
  }
  return RemoveDirectory(source) ? 0 : static_cast<int>(GetLastError());
}

// A taken target has four outcomes: a new name, a merge of two folders, a refusal when one side is
// a folder and the other a file, or replacement of a file by a file. Only a free target, or one
// just renamed, reaches the plain move at the end.
int MoveItem(const CString& source, CString target, bool renameOnCollision) {
  const bool sourceIsFolder = IsFolder(source);
  if (PathFileExists(target)) {
    if (renameOnCollision) {
      target = FreeName(target, sourceIsFolder);
      if (target.IsEmpty()) return ERROR_ALREADY_EXISTS;
    } else if (sourceIsFolder && IsFolder(target)) {
      return MoveFolderByParts(source, target, false);
    } else if (sourceIsFolder || IsFolder(target)) {
      return ERROR_ALREADY_EXISTS;
    } else {
      return MoveFileEx(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
                 ? 0
                 : static_cast<int>(GetLastError());
    }
  }
  if (MoveFile(source, target)) return 0;
  // A folder cannot be renamed onto another volume, so it is rebuilt there entry by entry. The
  // error has to be read before another call can overwrite it.
  if (sourceIsFolder && GetLastError() == ERROR_NOT_SAME_DEVICE)
    return MoveFolderByParts(source, target, renameOnCollision);
  return static_cast<int>(GetLastError());
}

// The folders that receive the items are created as needed.
int EnsureParent(const CString& target) {
  const QString native = platform::fs::ToNative(Folder(target));
  if (native.isEmpty()) return ERROR_PATH_NOT_FOUND;
  // mkpath also succeeds when the folder is already there, so repeated targets in one folder cost
  // no special case.
  return QDir().mkpath(native) ? 0 : ERROR_ACCESS_DENIED;
}

}  // namespace

int SHFileOperation(SHFILEOPSTRUCT* operation) {
  if (!operation || operation->wFunc != FO_MOVE || !operation->pFrom || !operation->pTo)
    return ERROR_INVALID_PARAMETER;
  operation->fAnyOperationsAborted = FALSE;
  std::vector<Move> moves;
  int error = 0;
  if (!PlanMoves(*operation, moves, error)) return error;
  const bool rename = (operation->fFlags & FOF_RENAMEONCOLLISION) != 0;
  for (const Move& move : moves) {
    // Done for each pair, since with FOF_MULTIDESTFILES the targets may lie in different folders.
    error = EnsureParent(move.second);
    if (error == 0) error = MoveItem(move.first, move.second, rename);
    if (error != 0) return error;
  }
  return 0;
}
