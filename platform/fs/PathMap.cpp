#include "platform/fs/PathMap.h"

#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileStamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QTextStream>
#include <QVarLengthArray>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs {

namespace {

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// The folder of the machine's own copy below a machine folder, as older versions wrote it for C: absolutely.
constexpr char16_t kOwnCopyDriveC[] = u"/demo/drive_c";

// A line as written: its letter and its folder, a relative one below `machine`; false for a comment, an empty
// or a malformed line.
bool ParseDriveTableLine(const QString& text, const QString& machine, DriveTableEntry* entry, bool* absolute) {
  const QString line = text.trimmed();
  if (line.size() < 4 || line.startsWith('#') || line.at(1) != ':') return false;
  const QString folder = line.mid(2).trimmed();
  if (folder.isEmpty()) return false;
  entry->letter = Upper(line.at(0).unicode());
  entry->olderOwnCopy = false;
  *absolute = folder.startsWith('/');
  entry->folder = QDir::cleanPath(*absolute ? folder : machine + "/" + folder);
  return true;
}

// The C: folder the drive table of the machine folder `machine` names as written (its last C: line); empty
// when it names none or cannot be read.
QString DriveCOfTable(const QString& machine) {
  QFile file(machine + "/drives");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
  QString driveC;
  // A drive table is a few lines: a file far longer is no drive table of this program.
  constexpr qint64 kMaxTable = 64 * 1024;
  for (const QByteArray& line : file.read(kMaxTable).split('\n')) {
    DriveTableEntry entry;
    bool absolute = false;
    if (ParseDriveTableLine(QString::fromUtf8(line), machine, &entry, &absolute) && entry.letter == u'C')
      driveC = entry.folder;
  }
  return driveC;
}

// What the absolute C: folder `folder`, "<base>/demo/drive_c", is as an older version may have named the
// machine's own copy. Own: the copy of this machine folder, or of another machine folder of this program (one
// whose own drive table maps C: to its own copy and whose copy is this user's, as the program makes it).
// Missing: its base is not there (a home moved, restored or renamed, whose table came along; or a drive not
// mounted yet), so nothing shows whose it is. Other: any other folder of that name (the demo installation of a
// checkout, a shared one), a drive the user chose.
enum class OlderCopy { kOwn, kMissing, kOther };

OlderCopy ClassifyOlderCopy(const QString& folder, const QString& machine) {
  const QString base = folder.chopped(static_cast<qsizetype>(std::char_traits<char16_t>::length(kOwnCopyDriveC)));
  if (base == QDir::cleanPath(machine)) return OlderCopy::kOwn;
  struct stat st;
  if (::stat(QFile::encodeName(base).constData(), &st) != 0)
    return errno == ENOENT ? OlderCopy::kMissing : OlderCopy::kOther;
  if (!S_ISDIR(st.st_mode) || DriveCOfTable(base) != folder) return OlderCopy::kOther;
  const bool own = ::stat(QFile::encodeName(base + "/demo").constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                   st.st_uid == ::geteuid();
  return own ? OlderCopy::kOwn : OlderCopy::kOther;
}

}  // namespace

bool ReadDriveTableLine(const QString& text, const QString& machine, DriveTableEntry* entry) {
  bool absolute = false;
  entry->missingFolder.clear();
  if (!ParseDriveTableLine(text, machine, entry, &absolute)) return false;
  const QString ownCopy = QString::fromUtf16(kOwnCopyDriveC);
  if (!absolute || entry->letter != u'C' || !entry->folder.endsWith(ownCopy) || entry->folder.size() <= ownCopy.size())
    return true;
  switch (ClassifyOlderCopy(entry->folder, machine)) {
    case OlderCopy::kOther:
      return true;
    case OlderCopy::kMissing:
      entry->missingFolder = entry->folder;
      break;
    case OlderCopy::kOwn:
      entry->olderOwnCopy = true;
      break;
  }
  entry->folder = QDir::cleanPath(machine) + ownCopy;
  return true;
}

namespace {

QMutex g_lock;
bool g_loaded = false;
QString g_loadedFor;
std::map<char16_t, QString> g_drives;
// Program paths resolved before, by their spelling, to native paths that existed then. An entry holds while
// its native path still exists (one stat instead of one per component); it goes with the drive table.
QHash<QString, QString> g_resolved;
constexpr int kMaxResolved = 4096;
// The same for the folders on the way ("C:kn/temp" for "C:\kn\temp\x.ini"), so that a name below a folder
// resolved before, found or missing, costs one stat for that folder instead of one per component.
QHash<QString, QString> g_folders;
// Program paths that did not exist, with the native path they were given and the deepest folder on the way
// that existed then. The answer holds while that folder is unchanged: nothing was created, removed or renamed
// in it since (FileStamp), so the missing name is still missing and nothing below it exists.
struct Missing {
  QString native;
  QString folder;
  FileStamp stamp;
};
QHash<QString, Missing> g_missing;

void LoadLocked() {
  const QString machine = MachineFolder();
  if (g_loaded && g_loadedFor == machine) return;
  g_drives.clear();
  g_resolved.clear();
  g_folders.clear();
  g_missing.clear();
  QFile f(machine + "/drives");
  if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&f);
    DriveTableEntry entry;
    while (!in.atEnd()) {
      if (ReadDriveTableLine(in.readLine(), machine, &entry)) g_drives[entry.letter] = entry.folder;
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
// or the folder cannot be read. `stamp` is the folder's, taken before.
QString FindIgnoringCase(const QString& folder, const QByteArray& encoded, const FileStamp& stamp,
                         QStringView name) {
  if (!stamp.exists) return QString();
  const auto first = [name](const std::vector<QString>& names) {
    for (const QString& e : names)
      if (QStringView(e).compare(name, Qt::CaseInsensitive) == 0) return e;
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

bool Exists(const QString& native, bool* isFolder = nullptr) {
  struct stat st;
  if (::stat(QFile::encodeName(native).constData(), &st) != 0) return false;
  if (isFolder) *isFolder = S_ISDIR(st.st_mode);
  return true;
}

bool IsFolder(const QString& native) {
  bool folder = false;
  return Exists(native, &folder) && folder;
}

// Resolves one component below a native folder, ignoring letter case when the exact spelling is not there;
// `found` tells whether the name exists (a missing name keeps its spelling). For a missing name `folderStamp`
// is the folder's stamp, taken before the folder was looked at for the name.
QString ResolveComponent(const QString& folder, QStringView name, bool& found, FileStamp& folderStamp) {
  QString exact = folder;
  exact += u'/';
  exact += name;
  found = Exists(exact);
  if (found) return exact;
  // Stamped first, then looked at again: a name created from now on changes the stamp.
  const QByteArray encoded = QFile::encodeName(folder);
  folderStamp = FileStamp::Of(encoded.constData());
  found = Exists(exact);
  if (found) return exact;
  const QString other = FindIgnoringCase(folder, encoded, folderStamp, name);
  if (other.isEmpty()) return exact;
  QString native = folder + u'/' + other;
  found = Exists(native);
  folderStamp = FileStamp();  // a name that is listed but cannot be looked at is not kept as missing
  return native;
}

// Remembers a resolved native path unless the drive table changed meanwhile. With g_lock held.
template <typename Value>
void RememberLocked(QHash<QString, Value>& cache, const QString& key, Value value, char16_t letter,
                    const QString& root) {
  const auto drive = g_drives.find(letter);
  if (drive == g_drives.end() || drive->second != root) return;
  if (cache.size() >= kMaxResolved) cache.clear();
  cache.insert(key, std::move(value));
}

}  // namespace

QString ToNative(const CString& path) {
  const QString& p = path.qstr();
  if (p.size() < 2 || p.at(1) != ':') return QString();
  const char16_t letter = Upper(p.at(0).unicode());
  if (letter < u'A' || letter > u'Z') return QString();
  QString root;
  Missing missing;
  bool missingBefore = false;
  {
    QMutexLocker lock(&g_lock);
    LoadLocked();
    auto it = g_drives.find(letter);
    if (it == g_drives.end()) return QString();
    root = it->second;
    const auto known = g_resolved.constFind(p);
    if (known != g_resolved.constEnd() && Exists(*known)) return *known;
    const auto absent = g_missing.constFind(p);
    if (absent != g_missing.constEnd()) {
      missing = *absent;
      missingBefore = true;
    }
  }
  if (missingBefore && missing.stamp.Unchanged(FileStamp::Of(QFile::encodeName(missing.folder).constData())))
    return missing.native;

  // "." and ".." are taken lexically, as the other platform does, and never climb above the drive root.
  const QStringView rest = QStringView(p).mid(2);
  const bool trailing = rest.endsWith(u'\\') || rest.endsWith(u'/');
  QVarLengthArray<QStringView, 16> parts;
  for (qsizetype begin = 0; begin < rest.size();) {
    qsizetype end = begin;
    while (end < rest.size() && rest[end] != u'\\' && rest[end] != u'/') ++end;
    const QStringView part = rest.mid(begin, end - begin);
    begin = end + 1;
    if (part.isEmpty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.isEmpty()) parts.removeLast();
      continue;
    }
    parts.append(part);
  }
  const qsizetype count = parts.size();
  // The key of the folder that holds parts[i] ("C:kn/temp"), for 1 <= i < count.
  const auto folderKey = [&parts, letter](qsizetype i) {
    QString key = QString(QChar(letter)) + u':';
    for (qsizetype j = 0; j < i; ++j) {
      if (j > 0) key += u'/';
      key += parts[j];
    }
    return key;
  };
  // Start below the deepest folder resolved before that is still there.
  QString native = root;
  qsizetype first = 0;
  if (count >= 2) {
    QString known;
    {
      QMutexLocker lock(&g_lock);
      for (qsizetype i = count - 1; i >= 1 && first == 0; --i) {
        const auto it = g_folders.constFind(folderKey(i));
        if (it == g_folders.constEnd()) continue;
        known = *it;
        first = i;
      }
    }
    if (first > 0 && IsFolder(known)) native = known;
    else first = 0;
  }
  bool exists = true;
  FileStamp missingFolderStamp;
  QString missingFolder;
  for (qsizetype i = first; i < count; ++i) {
    if (!exists) {
      // Nothing exists below a missing name.
      native += u'/';
      native += parts[i];
      continue;
    }
    QString folder = native;
    native = ResolveComponent(folder, parts[i], exists, missingFolderStamp);
    if (!exists) {
      missingFolder = std::move(folder);
    } else if (i + 1 < count) {
      QMutexLocker lock(&g_lock);
      RememberLocked(g_folders, folderKey(i + 1), native, letter, root);
    }
  }
  if (trailing || parts.isEmpty()) native += u'/';
  if (parts.isEmpty()) return native;
  if (exists) {
    if (!trailing || Exists(native)) {
      QMutexLocker lock(&g_lock);
      RememberLocked(g_resolved, p, native, letter, root);
    }
  } else if (missingFolderStamp.settled) {
    QMutexLocker lock(&g_lock);
    RememberLocked(g_missing, p, Missing{native, missingFolder, missingFolderStamp}, letter, root);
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

bool LiesInFolder(const QString& native, const QString& folder) {
  if (native.isEmpty() || folder.isEmpty()) return false;
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QFileInfo info(native);
  QString path = info.canonicalFilePath();
  if (path.isEmpty()) {
    // A name not made yet: where its folder really is.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!parent.isEmpty()) path = parent + "/" + info.fileName();
  }
  if (root.isEmpty() || path.isEmpty()) return false;
  return path == root || path.startsWith(root.endsWith('/') ? root : root + "/");
}

void SetDrive(char16_t letter, const QString& folder) {
  QMutexLocker lock(&g_lock);
  LoadLocked();
  g_drives[Upper(letter)] = QDir::cleanPath(folder);
  g_resolved.clear();
  g_folders.clear();
  g_missing.clear();
}

void ReloadDriveTable() {
  QMutexLocker lock(&g_lock);
  g_loaded = false;
}

}  // namespace fs
}  // namespace platform
