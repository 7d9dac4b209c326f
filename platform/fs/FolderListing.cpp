#include "platform/fs/FolderListing.h"

#include "platform/core/LastError.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/NativePath.h"
#include "platform/fs/PathMap.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace platform {
namespace fs {
namespace {

bool SameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// A drive root has no "." and ".." entries on the other platform.
bool IsDriveRoot(const QString& native) { return FromNative(native).GetLength() <= 3; }

// A name the folder read gave, with whether it is a symbolic link (as far as the read told).
struct ListedName {
  QString name;
  bool link = false;
};

void AddEntry(const QByteArray& folder, const ListedName& listed, std::vector<FolderEntry>& entries) {
  FolderEntry entry;
  entry.name = CString(listed.name);
  entry.attributes = NativeAttributes(folder + "/" + QFile::encodeName(listed.name));
  if (entry.attributes == INVALID_FILE_ATTRIBUTES) return;  // vanished while listing
  entry.link = listed.link;
  entries.push_back(entry);
}

// Whether the entry is a symbolic link: the read tells on most file systems, else the entry is asked.
bool IsLink(const QByteArray& folder, const dirent& e) {
  if (e.d_type != DT_UNKNOWN) return e.d_type == DT_LNK;
  struct stat st;
  return ::lstat((folder + "/" + e.d_name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The order of names on the file system the program was designed for: by their letters in upper case, one
// UTF-16 unit after the other; names that differ only in case, which that file system cannot hold, by
// their units as they stand, so that every machine lists them alike.
bool ListedBefore(const ListedName& a, const ListedName& b) {
  const QString& x = a.name;
  const QString& y = b.name;
  const qsizetype n = std::min(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t ux = x[i].toUpper().unicode();
    const char16_t uy = y[i].toUpper().unicode();
    if (ux != uy) return ux < uy;
  }
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

}  // namespace

bool MatchesWildcard(const QString& name, const QString& pattern) {
  if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) return true;
  int n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool FindFiles(const CString& pattern, std::vector<FolderEntry>& entries) {
  entries.clear();
  const int cut = pattern.ReverseFind(u'\\');
  const QString mask = pattern.Mid(cut + 1).qstr();
  const QString native = NativeOrFail(pattern.Left(cut + 1));
  if (native.isEmpty()) return false;
  const QByteArray folder = QFile::encodeName(native);
  DIR* dir = ::opendir(folder.constData());
  if (!dir) {
    FailWithErrno(native);
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::vector<ListedName> names;
  while (const dirent* e = ::readdir(dir)) {
    const QString name = QFile::decodeName(e->d_name);
    if (name != "." && name != "..") names.push_back({name, IsLink(folder, *e)});
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), ListedBefore);
  if (!IsDriveRoot(native)) {
    for (const char* dots : {".", ".."})
      if (MatchesWildcard(dots, mask)) AddEntry(folder, {dots, false}, entries);
  }
  for (const ListedName& listed : names)
    if (MatchesWildcard(listed.name, mask)) AddEntry(folder, listed, entries);
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

bool ForEachInTree(const QString& folder,
                   const std::function<bool(const QFileInfo& entry, const QString& relativePath)>& visit) {
  const QDir root(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo entry = it.fileInfo();
    if (!visit(entry, root.relativeFilePath(entry.filePath()))) return false;
  }
  return true;
}

}  // namespace fs
}  // namespace platform
