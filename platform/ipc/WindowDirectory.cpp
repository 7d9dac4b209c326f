#include "platform/ipc/WindowDirectory.h"

#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"

#include "platform/fs/FileStamp.h"
#include "platform/fs/SessionFile.h"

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
// The second line names the writer's mark: the holder of the file's number must be that process.
const QByteArray kLifeTag = "life\t";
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
  const std::uint32_t pid = platform::OwnProcessId();
  const std::uint32_t number = ProcessNumber::Claim();
  const QString file = SessionFiles::WindowsFile(number);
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
  // The start time stays for programs that tell a list's process by its id and start time.
  QByteArray data =
      kStartTag + QByteArray::number(last.started) + '\n' + kLifeTag + ProcessNumber::OwnMark().toLatin1() + '\n';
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
  unsigned long long checkedIn = 0;  // the folder look under which the stamp was last compared
  unsigned long long started = 0;    // the start time the file names; 0 when it names none
  QString life;                      // the writer's mark; empty in a list of a program that names none
  std::vector<WindowDirectory::Entry> entries;
  // Whether the process the file names still runs: the holder of its number with its mark, asked each time
  // (in any pid namespace); in a list without a mark, its id and start time, watched while it runs or asked
  // each time where it cannot be watched. A file of a process that has ended is kept (without windows) until
  // it goes.
  platform::ProcessWatch watch;
  bool unwatched = false;
  bool ended = false;
};

// What List and Find read last. Files are replaced by renaming a new file of the same folder over them, so
// a folder that keeps its stamp holds the very files it held when the stamp was taken: what was read of
// them since then is still current without looking at each file.
struct DirectoryCache {
  std::mutex lock;
  QString folder;
  fs::FileStamp folderStamp;
  unsigned long long look = 0;      // counts the looks at the folder that found it changed (or unsettled)
  unsigned long long listedIn = 0;  // the look `names` was listed in
  std::vector<QString> names;       // "<pid>.txt", sorted
  std::map<QString, ReadFile> files;
};

DirectoryCache& Cache() {
  static DirectoryCache* cache = new DirectoryCache;  // never destroyed: may be used during static destruction
  return *cache;
}

// Looks at the folder (another runtime folder, as tests use, starts afresh). Called with the cache locked.
void LookAtFolder(DirectoryCache& cache, const QString& windows) {
  if (cache.folder != windows) {
    cache.folder = windows;
    cache.folderStamp = fs::FileStamp();
    cache.names.clear();
    cache.files.clear();
  }
  const fs::FileStamp stamp = fs::FileStamp::Of(QFile::encodeName(windows).constData());
  if (cache.folderStamp.Unchanged(stamp)) return;
  cache.folderStamp = stamp;
  ++cache.look;
}

std::vector<QString> ListFolder(const QString& folder) {
  std::vector<QString> names;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name.endsWith(QLatin1String(".txt")) && SessionFiles::NumberOfFileName(name) != 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// A process's window list, read as a session file (fs::ReadSessionFile): anything else at its name, or a list
// beyond the bound, is no list.
constexpr qint64 kMaxWindowsFileBytes = 4LL << 20;
bool ReadWindowsFile(const QByteArray& path, QByteArray* bytes, fs::FileStamp* stamp) {
  fs::SessionFileRead outcome;
  const int fd = fs::OpenSessionFile(path, &outcome);
  if (fd < 0) return false;
  *stamp = fs::FileStamp::OfDescriptor(fd);
  const bool read = stamp->exists && fs::ReadSessionFile(fd, kMaxWindowsFileBytes, bytes) == fs::SessionFileRead::Read;
  ::close(fd);
  return read;
}

// The file `name` of `pid` as it is now (read again only when it was replaced); null when it is gone.
// Whether its process runs is not checked here. Called with the cache locked.
ReadFile* FileOf(DirectoryCache& cache, const QString& name, std::uint32_t pid) {
  auto it = cache.files.find(name);
  if (it != cache.files.end() && it->second.checkedIn == cache.look) return &it->second;
  const QByteArray path = QFile::encodeName(cache.folder + "/" + name);
  const fs::FileStamp stamp = fs::FileStamp::Of(path.constData());
  if (!stamp.exists) {
    if (it != cache.files.end()) cache.files.erase(it);
    return nullptr;
  }
  if (it == cache.files.end() || !it->second.stamp.Unchanged(stamp)) {
    ReadFile read;
    QByteArray bytes;
    if (!ReadWindowsFile(path, &bytes, &read.stamp)) return nullptr;
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray first = lines.value(0);
    if (first.startsWith(kStartTag)) read.started = first.mid(kStartTag.size()).trimmed().toULongLong();
    const QByteArray second = lines.value(1);
    if (second.startsWith(kLifeTag)) read.life = QString::fromLatin1(second.mid(kLifeTag.size()).trimmed());
    if (!read.life.isEmpty() && !ProcessNumber::IsMark(read.life)) read.ended = true;
    ReadEntries(pid, lines, read.entries);
    if (!read.life.isEmpty()) {
      // Asked at each look.
    } else if (it != cache.files.end() && it->second.life.isEmpty() && it->second.started == read.started &&
               !it->second.ended) {
      // The same process published again: it is still watched.
      read.watch = std::move(it->second.watch);
      read.unwatched = it->second.unwatched;
    } else if (read.started == 0) {
      read.ended = true;
    } else {
      const platform::ProcessWatch::Start start = read.watch.Open(pid, read.started);
      read.ended = start == platform::ProcessWatch::Start::NotRunning;
      read.unwatched = start == platform::ProcessWatch::Start::Unwatched;
    }
    it = cache.files.insert_or_assign(name, std::move(read)).first;
  }
  it->second.checkedIn = cache.look;
  return &it->second;
}

// Marks the files in `files` whose process has ended; the watched ones are asked together.
void CheckProcesses(const std::vector<std::pair<std::uint32_t, ReadFile*>>& files) {
  std::vector<const platform::ProcessWatch*> watches;
  std::vector<ReadFile*> watched;
  for (const auto& [pid, file] : files) {
    if (file->ended) continue;
    if (!file->life.isEmpty()) {
      file->ended = !ProcessNumber::Lives(pid, file->life);
    } else if (file->watch.Watching()) {
      watches.push_back(&file->watch);
      watched.push_back(file);
    } else if (!platform::ProcessRuns(pid, file->started)) {
      file->ended = true;
    }
  }
  std::vector<bool> ended;
  if (platform::ProcessWatch::Ended(watches, &ended)) {
    for (std::size_t i = 0; i < watched.size(); ++i)
      if (ended[i]) watched[i]->ended = true;
  } else {
    for (const auto& [pid, file] : files)
      if (file->watch.Watching() && !platform::ProcessRuns(pid, file->started)) file->ended = true;
  }
  for (const auto& [pid, file] : files) {
    if (!file->ended) continue;
    file->entries.clear();
    file->watch = platform::ProcessWatch();
    file->unwatched = false;
  }
}

// A file whose process has ended is removed (with the process's endpoint) once no process holds its number
// any more: a later process with the same number may be about to replace it.
void RemoveIfLeftOver(std::uint32_t number, const ReadFile& file) {
  if (file.ended) SessionFiles::RemoveIfEnded(number);
}

}  // namespace

std::vector<WindowDirectory::Entry> WindowDirectory::List() {
  std::vector<Entry> result;
  const QString windows = SessionFiles::WindowsFolder();
  if (windows.isEmpty()) return result;
  DirectoryCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  LookAtFolder(cache, windows);
  if (cache.listedIn != cache.look) {
    cache.names = ListFolder(windows);
    cache.listedIn = cache.look;
    // Files no longer listed are forgotten.
    for (auto it = cache.files.begin(); it != cache.files.end();) {
      if (std::binary_search(cache.names.begin(), cache.names.end(), it->first))
        ++it;
      else
        it = cache.files.erase(it);
    }
  }
  std::vector<std::pair<std::uint32_t, ReadFile*>> files;
  for (const QString& name : cache.names) {
    const std::uint32_t pid = SessionFiles::NumberOfFileName(name);
    if (ReadFile* file = FileOf(cache, name, pid)) files.emplace_back(pid, file);
  }
  CheckProcesses(files);
  for (const auto& [pid, file] : files) {
    result.insert(result.end(), file->entries.begin(), file->entries.end());
    RemoveIfLeftOver(pid, *file);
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
  LookAtFolder(cache, windows);
  ReadFile* file = FileOf(cache, QString("%1.txt").arg(pid), pid);
  if (file == nullptr) return false;
  CheckProcesses({{pid, file}});
  RemoveIfLeftOver(pid, *file);
  for (const Entry& entry : file->entries) {
    if (entry.hwnd != hwnd) continue;
    *found = entry;
    return true;
  }
  return false;
}

unsigned long long WindowDirectory::ProcessStartTime(std::uint32_t pid) { return platform::ProcessStartTime(pid); }

}  // namespace platform::ipc
