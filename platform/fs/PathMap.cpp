#include "platform/fs/PathMap.h"

#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTextStream>

#include <map>
#include <vector>

#include <dirent.h>

namespace platform {
namespace fs {
namespace {

QMutex g_lock;
bool g_loaded = false;
QString g_loadedFor;
std::map<char16_t, QString> g_drives;
// Program paths resolved before, by their spelling, to native paths that existed then. An entry holds while
// its native path still exists (one stat instead of one per component); it goes with the drive table.
QHash<QString, QString> g_resolved;
constexpr int kMaxResolved = 4096;
// The same for the folders that hold the names asked for ("C:kn/temp" for "C:\kn\temp\x.ini"), so that
// names in one folder, found or missing, cost one stat for the folder instead of one per component.
QHash<QString, QString> g_folders;

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

void LoadLocked() {
  const QString machine = MachineFolder();
  if (g_loaded && g_loadedFor == machine) return;
  g_drives.clear();
  g_resolved.clear();
  g_folders.clear();
  QFile f(machine + "/drives");
  if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&f);
    while (!in.atEnd()) {
      const QString line = in.readLine().trimmed();
      if (line.size() < 4 || line.startsWith('#') || line.at(1) != ':') continue;
      const QString folder = line.mid(2).trimmed();
      if (!folder.startsWith('/')) continue;
      g_drives[Upper(line.at(0).unicode())] = QDir::cleanPath(folder);
    }
  }
  if (!g_drives.count(u'C')) g_drives[u'C'] = machine + "/drive_c";
  g_loaded = true;
  g_loadedFor = machine;
}

// The names in a folder, in the order the file system enumerates them, kept while the folder's stamp is
// unchanged: a name created, removed or renamed in it changes the folder's times, and a listing taken too soon
// after a change is not kept (FileStamp). Lookups of names that are missing list their folder every time
// otherwise.
struct FolderNames {
  FileStamp stamp;
  std::vector<QString> names;
};
QMutex g_namesLock;
QHash<QString, FolderNames> g_folderNames;
constexpr int kMaxFolders = 256;

std::vector<QString> ReadNames(const QByteArray& folder) {
  std::vector<QString> names;
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    names.push_back(QFile::decodeName(name));
  }
  ::closedir(dir);
  return names;
}

// The first name in `folder` (directory order) that equals `name` ignoring letter case; empty when none does
// or the folder cannot be read.
QString FindIgnoringCase(const QString& folder, const QString& name) {
  const QByteArray encoded = QFile::encodeName(folder);
  const FileStamp stamp = FileStamp::Of(encoded.constData());
  if (!stamp.exists) return QString();
  const auto first = [&name](const std::vector<QString>& names) {
    for (const QString& e : names)
      if (QString::compare(e, name, Qt::CaseInsensitive) == 0) return e;
    return QString();
  };
  {
    QMutexLocker lock(&g_namesLock);
    const auto known = g_folderNames.constFind(folder);
    if (known != g_folderNames.constEnd() && known->stamp.Unchanged(stamp)) return first(known->names);
  }
  std::vector<QString> names = ReadNames(encoded);
  const QString found = first(names);
  QMutexLocker lock(&g_namesLock);
  if (stamp.settled) {
    if (g_folderNames.size() >= kMaxFolders) g_folderNames.clear();
    g_folderNames.insert(folder, FolderNames{stamp, std::move(names)});
  } else {
    g_folderNames.remove(folder);
  }
  return found;
}

// Resolves one component below an existing native folder, ignoring letter case when the exact spelling is
// not there.
QString ResolveComponent(const QString& folder, const QString& name) {
  const QString exact = folder + "/" + name;
  if (QFileInfo::exists(exact)) return exact;
  const QString found = FindIgnoringCase(folder, name);
  return found.isEmpty() ? exact : folder + "/" + found;
}

}  // namespace

QString ToNative(const CString& path) {
  const QString& p = path.qstr();
  if (p.size() < 2 || p.at(1) != ':') return QString();
  const char16_t letter = Upper(p.at(0).unicode());
  if (letter < u'A' || letter > u'Z') return QString();
  QString root;
  {
    QMutexLocker lock(&g_lock);
    LoadLocked();
    auto it = g_drives.find(letter);
    if (it == g_drives.end()) return QString();
    root = it->second;
    const auto known = g_resolved.constFind(p);
    if (known != g_resolved.constEnd() && QFileInfo::exists(*known)) return *known;
  }
  QString rest = p.mid(2);
  rest.replace('\\', '/');
  const bool trailing = rest.endsWith('/');
  // "." and ".." are taken lexically, as the other platform does, and never climb above the drive root.
  QStringList parts;
  for (const QString& part : rest.split('/', Qt::SkipEmptyParts)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts << part;
  }
  QString native = root;
  qsizetype first = 0;
  const qsizetype last = parts.size() - 1;
  QString folderKey;
  if (last >= 1) {
    folderKey = QString(QChar(letter)) + ':' + parts.first(last).join('/');
    QMutexLocker lock(&g_lock);
    const auto known = g_folders.constFind(folderKey);
    if (known != g_folders.constEnd() && QFileInfo(*known).isDir()) {
      native = *known;
      first = last;
    }
  }
  for (qsizetype i = first; i <= last; ++i) {
    if (i == last && first == 0 && last >= 1 && QFileInfo(native).isDir()) {
      QMutexLocker lock(&g_lock);
      if (g_folders.size() >= kMaxResolved) g_folders.clear();
      if (g_drives.count(letter) && g_drives[letter] == root) g_folders.insert(folderKey, native);
    }
    native = ResolveComponent(native, parts[i]);
  }
  if (trailing || parts.isEmpty()) native += '/';
  if (!parts.isEmpty() && QFileInfo::exists(native)) {
    QMutexLocker lock(&g_lock);
    if (g_resolved.size() >= kMaxResolved) g_resolved.clear();
    if (g_drives.count(letter) && g_drives[letter] == root) g_resolved.insert(p, native);
  }
  return native;
}

QString ToNativeResolvedBefore(const CString& path, bool* resolvedBefore) {
  *resolvedBefore = false;
  {
    QMutexLocker lock(&g_lock);
    LoadLocked();
    const auto known = g_resolved.constFind(path.qstr());
    if (known != g_resolved.constEnd()) {
      *resolvedBefore = true;
      return *known;
    }
  }
  return ToNative(path);
}

bool HasMapping(const CString& path) { return !ToNative(path).isEmpty(); }

CString FromNative(const QString& native) {
  const QString clean = QDir::cleanPath(native);
  QMutexLocker lock(&g_lock);
  LoadLocked();
  for (const auto& [letter, root] : g_drives) {
    if (clean == root || clean.startsWith(root + "/")) {
      QString rest = clean.mid(root.size());
      rest.replace('/', '\\');
      if (rest.isEmpty()) rest = "\\";
      return CString(QString(QChar(letter)) + ":" + rest);
    }
  }
  return CString();
}

void SetDrive(char16_t letter, const QString& folder) {
  QMutexLocker lock(&g_lock);
  LoadLocked();
  g_drives[Upper(letter)] = QDir::cleanPath(folder);
  g_resolved.clear();
  g_folders.clear();
}

void ReloadDriveTable() {
  QMutexLocker lock(&g_lock);
  g_loaded = false;
}

}  // namespace fs
}  // namespace platform
