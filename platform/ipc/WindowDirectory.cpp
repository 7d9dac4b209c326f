#include "platform/ipc/WindowDirectory.h"

#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/SessionFiles.h"

#include "platform/fs/FileStamp.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include <dirent.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

const QByteArray kStartTag = "started\t";
// A hidden window's line ends with this field (titles are escaped, so they hold no tab).
const QByteArray kHiddenField = "\thidden";

void ReadEntries(std::uint32_t pid, const QList<QByteArray>& lines, std::vector<WindowDirectory::Entry>& out) {
  for (int i = 1; i < lines.size(); ++i) {
    const int tab = lines[i].indexOf('\t');
    if (tab <= 0) continue;
    bool ok = false;
    const std::uint32_t value = lines[i].left(tab).toUInt(&ok);
    HWND hwnd = platform::HandleFromValue(value);
    if (!ok || platform::HandleProcess(hwnd) != pid) continue;
    QByteArray rest = lines[i].mid(tab + 1);
    const bool hidden = rest.endsWith(kHiddenField);
    if (hidden) rest.chop(kHiddenField.size());
    const QString title = MessageNameRegistry::UnescapeName(QString::fromUtf8(rest));
    out.push_back({hwnd, pid, CString(title), !hidden});
  }
}

}  // namespace

namespace {

// What this process last published, per file (tests change the runtime folder), and how often it wrote.
struct LastPublished {
  std::mutex lock;
  std::map<QString, QByteArray> data;
  unsigned long long startedPid = 0;
  unsigned long long started = 0;
  std::atomic<long long> writes{0};
};

LastPublished& Last() {
  static LastPublished* last = new LastPublished;  // never destroyed: windows may go during static destruction
  return *last;
}

}  // namespace

long long WindowDirectory::WriteCount() { return Last().writes.load(); }

bool WindowDirectory::PublishStates(const std::vector<Published>& windows) {
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  const QString file = SessionFiles::WindowsFile(pid);
  LastPublished& last = Last();
  const std::lock_guard<std::mutex> guard(last.lock);
  if (windows.empty()) {
    last.data.erase(file);
    return QFile::remove(file) || !QFile::exists(file);
  }
  if (last.startedPid != pid) {
    last.started = ProcessStartTime(pid);
    last.startedPid = pid;
  }
  QByteArray data = kStartTag + QByteArray::number(last.started) + '\n';
  for (const Published& w : windows) {
    data += QByteArray::number(platform::HandleValue(w.hwnd)) + '\t' +
            MessageNameRegistry::EscapeName(w.title.qstr()).toUtf8() + (w.visible ? QByteArray() : kHiddenField) + '\n';
  }
  // Other processes read the file whenever it is replaced: a list as published stays as it is.
  const auto known = last.data.find(file);
  if (known != last.data.end() && known->second == data && QFile::exists(file)) return true;
  last.writes.fetch_add(1);
  if (!platform::fs::WriteFileAtomic(file, data, platform::fs::Durability::Session)) {
    last.data.erase(file);
    return false;
  }
  last.data[file] = data;
  return true;
}

bool WindowDirectory::Publish(const std::vector<std::pair<HWND__*, CString>>& windowsAndTitles) {
  std::vector<Published> windows;
  for (const auto& [hwnd, title] : windowsAndTitles) windows.push_back({hwnd, title, true});
  return PublishStates(windows);
}

namespace {

// One process's file as last read: its windows stay known while the file keeps its stamp (files are only
// ever replaced whole, never written in place).
struct ReadFile {
  fs::FileStamp stamp;
  unsigned long long started = 0;  // the start time the file names; 0 when it names none
  std::vector<WindowDirectory::Entry> entries;
};

// What List read last; the folder's listing is kept while the folder keeps its stamp.
struct DirectoryCache {
  std::mutex lock;
  QString folder;
  fs::FileStamp folderStamp;
  std::vector<QString> names;  // "<pid>.txt", sorted
  std::map<QString, ReadFile> files;
};

DirectoryCache& Cache() {
  static DirectoryCache* cache = new DirectoryCache;  // never destroyed: may be used during static destruction
  return *cache;
}

// Another runtime folder (tests change it) starts afresh. Called with the cache locked.
void Follow(DirectoryCache& cache, const QString& windows) {
  if (cache.folder == windows) return;
  cache.folder = windows;
  cache.folderStamp = fs::FileStamp();
  cache.names.clear();
  cache.files.clear();
}

std::vector<QString> ListFolder(const QString& folder) {
  std::vector<QString> names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name.endsWith(QLatin1String(".txt")) && SessionFiles::PidOfFileName(name) != 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The file of `pid` (named `name` in `folder`), read again only when it changed; null when it is gone or
// does not belong to a live process (then what it left behind is removed). Called with the cache locked.
const ReadFile* FileOf(DirectoryCache& cache, const QString& folder, const QString& name, std::uint32_t pid) {
  const QByteArray path = QFile::encodeName(folder + "/" + name);
  const fs::FileStamp stamp = fs::FileStamp::Of(path.constData());
  auto it = cache.files.find(name);
  if (!stamp.exists) {
    if (it != cache.files.end()) cache.files.erase(it);
    return nullptr;
  }
  if (it == cache.files.end() || !it->second.stamp.Unchanged(stamp)) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QList<QByteArray> lines = file.readAll().split('\n');
    ReadFile read;
    read.stamp = stamp;
    const QByteArray first = lines.value(0);
    if (first.startsWith(kStartTag)) read.started = first.mid(kStartTag.size()).trimmed().toULongLong();
    ReadEntries(pid, lines, read.entries);
    it = cache.files.insert_or_assign(name, std::move(read)).first;
  }
  // The process id may have been taken by another process since: the start time tells.
  if (it->second.started == 0 || WindowDirectory::ProcessStartTime(pid) != it->second.started) {
    cache.files.erase(it);
    if (!SessionFiles::ProcessExists(pid)) SessionFiles::RemoveLeftovers(pid);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

std::vector<WindowDirectory::Entry> WindowDirectory::List() {
  std::vector<Entry> result;
  const QString windows = SessionFiles::WindowsFolder();
  if (windows.isEmpty()) return result;
  DirectoryCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  Follow(cache, windows);
  const fs::FileStamp folderStamp = fs::FileStamp::Of(QFile::encodeName(windows).constData());
  if (!cache.folderStamp.Unchanged(folderStamp)) {
    cache.names = ListFolder(windows);
    cache.folderStamp = folderStamp;
    // Files no longer listed are forgotten.
    for (auto it = cache.files.begin(); it != cache.files.end();) {
      if (std::binary_search(cache.names.begin(), cache.names.end(), it->first))
        ++it;
      else
        it = cache.files.erase(it);
    }
  }
  for (const QString& name : cache.names) {
    if (const ReadFile* file = FileOf(cache, windows, name, SessionFiles::PidOfFileName(name)))
      result.insert(result.end(), file->entries.begin(), file->entries.end());
  }
  return result;
}

bool WindowDirectory::Find(HWND__* hwnd, Entry* found) {
  const std::uint32_t pid = platform::HandleProcess(hwnd);
  if (pid == 0) return false;
  const QString windows = SessionFiles::WindowsFolder();
  if (windows.isEmpty()) return false;
  DirectoryCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  Follow(cache, windows);
  const ReadFile* file = FileOf(cache, windows, QString("%1.txt").arg(pid), pid);
  if (file == nullptr) return false;
  for (const Entry& entry : file->entries) {
    if (entry.hwnd != hwnd) continue;
    *found = entry;
    return true;
  }
  return false;
}

unsigned long long WindowDirectory::ProcessStartTime(std::uint32_t pid) { return platform::ProcessStartTime(pid); }

}  // namespace platform::ipc
