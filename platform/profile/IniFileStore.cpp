#include "platform/profile/IniFileStore.h"

#include "platform/core/LastError.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace profile {
namespace {

constexpr size_t kMaxCachedFiles = 32;
std::atomic<long long> g_writes{0};
// A writer that holds a file's lock longer than this makes other writers of that file fail, not hang.
constexpr auto kDefaultLockWait = std::chrono::milliseconds(10000);

// The writers of this process line up for a folder in the order they came before they ask the kernel for
// its lock: the kernel wakes every waiter on an unlock and lets them race, so one writer could wait behind
// many later ones.
class ArrivalQueue {
 public:
  // Waits for the caller's turn until the deadline. False, holding no turn, when the deadline came first.
  bool Enter(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 ticket = m_next++;
    if (m_changed.wait_until(lock, deadline, [&] { return m_serving == ticket; })) return true;
    m_givenUp.insert(ticket);  // later tickets pass over it
    return false;
  }
  int InLine() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_next - m_serving - m_givenUp.size());
  }
  // Ends the turn that Enter gave.
  void Leave() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_serving;
      while (m_givenUp.erase(m_serving)) ++m_serving;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  quint64 m_next = 0;
  quint64 m_serving = 0;
  std::set<quint64> m_givenUp;
};

// The queue of one folder, made on first use and kept for the life of the process.
ArrivalQueue& QueueOf(const QByteArray& folder) {
  static std::mutex mutex;
  static std::map<QByteArray, std::unique_ptr<ArrivalQueue>> queues;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<ArrivalQueue>& queue = queues[folder];
  if (!queue) queue = std::make_unique<ArrivalQueue>();
  return *queue;
}

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  static Identity Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
  bool operator==(const Identity& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// Closes a descriptor (and so releases its lock) on every path out of a scope.
class Fd {
 public:
  explicit Fd(int fd) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return m_fd; }

 private:
  int m_fd;
};

bool ReadAll(int fd, QByteArray* bytes) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  bytes->resize(static_cast<qsizetype>(st.st_size));
  qsizetype done = 0;
  for (;;) {
    if (done == bytes->size()) bytes->resize(done + 4096);
    const ssize_t n = ::read(fd, bytes->data() + done, static_cast<size_t>(bytes->size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += n;
  }
  bytes->resize(done);
  return true;
}

QByteArray NativeBytes(const QString& path) { return QFile::encodeName(path); }

}  // namespace

struct IniFileStore::Impl {
  struct Entry {
    Identity identity;
    std::shared_ptr<const IniDocument> doc;
    quint64 lastUse = 0;
    QByteArray native;  // the path as the system takes it
  };

  QMutex lock;
  std::atomic<std::chrono::milliseconds::rep> lockWaitMs{kDefaultLockWait.count()};
  std::map<QString, Entry> entries;
  quint64 useCounter = 0;

  std::shared_ptr<const IniDocument> Cached(const QString& path, const Identity& id) {
    QMutexLocker guard(&lock);
    auto it = entries.find(path);
    if (it == entries.end()) return nullptr;
    if (!(it->second.identity == id)) {
      entries.erase(it);
      return nullptr;
    }
    it->second.lastUse = ++useCounter;
    return it->second.doc;
  }

  void Store(const QString& path, const Identity& id, std::shared_ptr<const IniDocument> doc) {
    QMutexLocker guard(&lock);
    if (entries.size() >= kMaxCachedFiles && !entries.count(path)) EvictOldest();
    entries[path] = Entry{id, std::move(doc), ++useCounter, NativeBytes(path)};
  }

  // The path as the system takes it, converted once for a file the store holds.
  QByteArray Encoded(const QString& path) {
    {
      QMutexLocker guard(&lock);
      const auto it = entries.find(path);
      if (it != entries.end()) return it->second.native;
    }
    return NativeBytes(path);
  }

  void Forget(const QString& path) {
    QMutexLocker guard(&lock);
    entries.erase(path);
  }

  void EvictOldest() {
    auto oldest = entries.begin();
    for (auto it = entries.begin(); it != entries.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    if (oldest != entries.end()) entries.erase(oldest);
  }

  // Parses the file behind an open descriptor, reusing the cached parse of the same version.
  std::shared_ptr<const IniDocument> LoadFromFd(const QString& path, int fd, DWORD* error) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      *error = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    const Identity id = Identity::Of(st);
    if (auto doc = Cached(path, id)) return doc;
    QByteArray bytes;
    if (!ReadAll(fd, &bytes)) {
      *error = ERROR_ACCESS_DENIED;
      return nullptr;
    }
    auto doc = std::make_shared<const IniDocument>(IniDocument::Parse(bytes));
    Store(path, id, doc);
    return doc;
  }
};

IniFileStore& IniFileStore::Instance() {
  static IniFileStore store;
  return store;
}

IniFileStore::IniFileStore() : d(std::make_unique<Impl>()) {}
IniFileStore::~IniFileStore() = default;

void IniFileStore::SetLockWait(std::chrono::milliseconds wait) { d->lockWaitMs = wait.count(); }

void IniFileStore::Clear() {
  QMutexLocker guard(&d->lock);
  d->entries.clear();
}

std::shared_ptr<const IniDocument> IniFileStore::Load(const QString& nativePath, DWORD* error) {
  const QByteArray native = d->Encoded(nativePath);
  struct stat st;
  if (::stat(native.constData(), &st) != 0) {
    *error = ErrorFromErrno(errno);
    d->Forget(nativePath);
    return nullptr;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  // Unchanged since the last read: no need to open the file at all.
  if (auto doc = d->Cached(nativePath, Identity::Of(st))) return doc;
  Fd fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  return d->LoadFromFd(nativePath, fd.get(), error);
}

namespace {

// Creates an empty file (owner only) unless one exists; false with *error when the folder is missing or not
// writable.
bool CreateEmpty(const QByteArray& native, DWORD* error) {
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EEXIST) return true;
  *error = (errno == ENOENT || errno == ENOTDIR) ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
  return false;
}

// Read-only means the owner write bit is clear (as for the file attributes), or no write access for us.
bool IsWritable(const QByteArray& native, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(st.st_mode & S_IWUSR)) return false;
  return ::access(native.constData(), W_OK) == 0;
}

// True while the path still names the file behind the descriptor (no writer replaced it meanwhile).
bool StillCurrent(const QByteArray& native, int fd) {
  struct stat byPath, byFd;
  if (::stat(native.constData(), &byPath) != 0 || ::fstat(fd, &byFd) != 0) return false;
  return byPath.st_dev == byFd.st_dev && byPath.st_ino == byFd.st_ino;
}

}  // namespace

long long IniFileStore::WriteCount() { return g_writes.load(std::memory_order_relaxed); }

int IniFileStore::WritersInLine(const QString& nativeFolder) const {
  return QueueOf(NativeBytes(QFileInfo(nativeFolder).absoluteFilePath())).InLine();
}

bool IniFileStore::Update(const QString& nativePath, bool createIfMissing,
                          const std::function<bool(IniDocument&)>& change, DWORD* error) {
  const QByteArray native = NativeBytes(nativePath);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(d->lockWaitMs.load());
  // Writers queue first on the folder, which stays while files in it are replaced: a lock on the file
  // alone would wake its waiters on a file that is gone, to queue again behind later writers. A folder
  // that cannot be opened leaves the file's own lock as the only one.
  const QByteArray folderPath = NativeBytes(QFileInfo(nativePath).absolutePath());
  ArrivalQueue& queue = QueueOf(folderPath);
  if (!queue.Enter(deadline)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  const std::unique_ptr<ArrivalQueue, void (*)(ArrivalQueue*)> turn(&queue, [](ArrivalQueue* q) { q->Leave(); });
  const Fd folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0 && !fs::LockWholeExclusive(folder.get(), deadline)) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  for (;;) {
    // Open for writing: the lock is a write lock. A file we may not write fails here (EACCES).
    Fd fd(::open(native.constData(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno != ENOENT) {
        *error = ErrorFromErrno(errno);
        return false;
      }
      if (!createIfMissing) return true;  // nothing to delete in a file that is not there
      if (!CreateEmpty(native, error)) return false;
      continue;
    }
    // A read-only file stays as it is, although the folder would let us replace it.
    if (!IsWritable(native, fd.get())) {
      *error = ERROR_ACCESS_DENIED;
      return false;
    }
    // Writers wait in the kernel and are woken as the holder lets go; past the deadline the write fails.
    if (!fs::LockFileExclusive(fd.get(), deadline)) {
      *error = ERROR_ACCESS_DENIED;
      return false;
    }
    if (!StillCurrent(native, fd.get())) continue;  // replaced while we waited: lock the new file
    auto current = d->LoadFromFd(nativePath, fd.get(), error);
    if (!current) return false;
    IniDocument doc = *current;
    if (!change(doc)) return true;
    d->Forget(nativePath);
    g_writes.fetch_add(1, std::memory_order_relaxed);
    if (!fs::WriteFileAtomic(nativePath, doc.Serialize())) {
      *error = ERROR_ACCESS_DENIED;
      return false;
    }
    return true;
  }
}

}  // namespace profile
}  // namespace platform
