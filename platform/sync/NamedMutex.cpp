#include "platform/sync/NamedMutex.h"

#include "platform/core/LastError.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/PrivateFolder.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <chrono>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace platform {
namespace {

const QString kGlobalPrefix = QStringLiteral("Global\\");
const QString kLocalPrefix = QStringLiteral("Local\\");
// Long names are hashed so that a lock file name stays well below the file system's limit.
constexpr int kMaxFileNameLength = 200;
const auto kGuardWait = std::chrono::seconds(10);

struct Registry {
  std::mutex lock;
  std::map<QString, std::weak_ptr<NamedMutex>> byPath;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: handles may close during static destruction
  return *registry;
}

// The mutexes the current thread owns, abandoned when the thread ends without giving them back.
struct OwnedByThread {
  std::vector<std::weak_ptr<NamedMutex>> mutexes;
  ~OwnedByThread() {
    const auto self = std::this_thread::get_id();
    for (auto& weak : mutexes)
      if (auto mutex = weak.lock()) mutex->AbandonBy(self);
  }
};

OwnedByThread& ThreadOwned() {
  thread_local OwnedByThread owned;
  return owned;
}

void ForgetOwned(const NamedMutex* mutex) {
  auto& list = ThreadOwned().mutexes;
  for (auto it = list.begin(); it != list.end(); ++it) {
    auto locked = it->lock();
    if (!locked || locked.get() == mutex) {
      list.erase(it);
      return;
    }
  }
}

QString EscapedName(const QString& name) {
  QString out;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                       u == '_' || u == '-';
    if (plain)
      out += c;
    else
      out += QStringLiteral("%%1").arg(static_cast<unsigned>(u), 4, 16, QLatin1Char('0')).toUpper();
  }
  if (out.size() <= kMaxFileNameLength) return out;
  // '%' followed by a letter beyond F never comes out of the escaping above.
  return QStringLiteral("%long-") +
         QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString GlobalFolder() { return QDir::cleanPath(MachineFolder()) + QStringLiteral("-mutexes"); }

// The folder of a lock file: the machine's folder of global mutexes is created owner-only; the session's is
// made and checked when the lock file's path is (LockFilePath).
bool EnsureLockFolder(const QString& path) {
  const QString folder = QFileInfo(path).path();
  return folder != GlobalFolder() || fs::CreateFoldersOwnerOnly(folder);
}

}  // namespace

NamedMutex::~NamedMutex() {
  // A thread of this process still owning the mutex abandons it: the owner record stays behind and the
  // kernel drops the lock when the file closes.
}

QString NamedMutex::LockFilePath(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.startsWith(kGlobalPrefix))
    return GlobalFolder() + "/" + EscapedName(name.mid(kGlobalPrefix.size())) + ".mutex";
  const QString local = name.startsWith(kLocalPrefix) ? name.mid(kLocalPrefix.size()) : name;
  // A folder that failed its check holds no mutex (the check says why on stderr).
  const QString folder = RuntimeSubFolder(kMutexesFolder);
  if (folder.isEmpty()) return QString();
  return folder + "/" + EscapedName(local) + ".mutex";
}

QString NamedMutex::SessionFolderProblem() {
  QString problem;
  RuntimeSubFolder(kMutexesFolder, &problem);
  return problem;
}

std::shared_ptr<NamedMutex> NamedMutex::Create(const QString& name, bool initialOwner, DWORD* error) {
  return Attach(name, true, initialOwner, error);
}

std::shared_ptr<NamedMutex> NamedMutex::Open(const QString& name, DWORD* error) {
  if (name.isEmpty()) {
    *error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  return Attach(name, false, false, error);
}

std::shared_ptr<NamedMutex> NamedMutex::Attach(const QString& name, bool create, bool initialOwner,
                                               DWORD* error) {
  if (name.isEmpty()) {
    auto local = std::make_shared<NamedMutex>();
    if (initialOwner) local->TakeInitialOwnership();
    *error = ERROR_SUCCESS;
    return local;
  }
  const QString path = LockFilePath(name);
  if (path.isEmpty()) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> registryGuard(registry.lock);
  if (auto existing = registry.byPath[path].lock()) {
    *error = create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
    return existing;
  }
  if (create && !EnsureLockFolder(path)) {
    *error = ERROR_PATH_NOT_FOUND;
    return nullptr;
  }
  auto mutex = std::make_shared<NamedMutex>();
  mutex->m_name = name;
  if (!mutex->m_file.Open(path, create)) {
    *error = ::GetLastError();
    return nullptr;
  }
  bool existed = false;
  if (!mutex->JoinHolders(&existed, error)) return nullptr;
  if (!existed && !create) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  if (!existed) {
    // Nobody held a handle, so this is a new mutex: an owner record left by an earlier one is history.
    mutex->m_file.ClearOwnerRecord();
    if (initialOwner) mutex->TakeInitialOwnership();
  }
  mutex->m_file.Unlock(LockFile::kGuard);
  registry.byPath[path] = mutex;
  *error = existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return mutex;
}

// Registers this process as a holder under the guard, telling whether another process already held it.
// Leaves the guard locked for the caller to finish creating.
bool NamedMutex::JoinHolders(bool* existed, DWORD* error) {
  const LockFile::Result guard = m_file.Lock(LockFile::kGuard, true, Clock::now() + kGuardWait);
  if (guard != LockFile::Result::Locked) {
    *error = guard == LockFile::Result::Busy ? ERROR_TIMEOUT : ::GetLastError();
    return false;
  }
  // Under the guard only shared locks exist on the holders byte, so an exclusive attempt fails exactly
  // when another process holds a handle.
  const LockFile::Result probe = m_file.TryLock(LockFile::kHolders, true);
  *existed = probe == LockFile::Result::Busy;
  if (m_file.TryLock(LockFile::kHolders, false) != LockFile::Result::Locked) {
    *error = ERROR_ACCESS_DENIED;
    return false;
  }
  return true;
}

void NamedMutex::TakeInitialOwnership() {
  std::unique_lock<std::mutex> guard(m_lock);
  if (m_file.IsOpen() && m_file.TryLock(LockFile::kOwnership, true) != LockFile::Result::Locked) return;
  if (m_file.IsOpen()) m_file.WriteOwnerRecord();
  BecomeOwner();
}

DWORD NamedMutex::Wait(DWORD milliseconds) {
  const auto started = std::chrono::steady_clock::now();
  const DWORD result = WaitFor(milliseconds);
  // A long wait for a mutex between processes is worth a line of the trace: instances that hold each
  // other up show there.
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (!m_name.isEmpty() && waited >= kLongWaitMs) {
    TRACE(u"Named mutex %s: waited %ld ms (result %lu)\n", CString(m_name), static_cast<long>(waited),
          static_cast<unsigned long>(result));
  }
  return result;
}

DWORD NamedMutex::WaitFor(DWORD milliseconds) {
  const Deadline deadline = DeadlineAfter(milliseconds);
  std::unique_lock<std::mutex> guard(m_lock);
  if (m_owner == std::this_thread::get_id()) {
    ++m_count;
    return WAIT_OBJECT_0;
  }
  auto isFree = [this] { return m_owner == std::thread::id() && !m_pending; };
  // Once the program ends, a mutex that another thread of the process owns, or is taking (as a wait the end
  // gave up, further up the stack), is not waited for either.
  if (!isFree() && fs::LockWaitsGivenUp()) return WAIT_TIMEOUT;
  if (!deadline)
    m_changed.wait(guard, isFree);
  else if (!m_changed.wait_until(guard, *deadline, isFree))
    return WAIT_TIMEOUT;
  return Acquire(deadline, guard);
}

// With the mutex free inside this process: takes the cross-process lock for the calling thread.
DWORD NamedMutex::Acquire(const Deadline& deadline, std::unique_lock<std::mutex>& guard) {
  if (!m_file.IsOpen()) {
    const bool abandoned = m_abandonedLocal;
    m_abandonedLocal = false;
    BecomeOwner();
    return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
  }
  m_pending = true;
  guard.unlock();
  const LockFile::Result result = m_file.Lock(LockFile::kOwnership, true, deadline);
  const DWORD failure = ::GetLastError();
  bool abandoned = false;
  if (result == LockFile::Result::Locked) {
    abandoned = m_file.HasOwnerRecord();
    m_file.WriteOwnerRecord();
  }
  guard.lock();
  m_pending = false;
  if (result != LockFile::Result::Locked) {
    m_changed.notify_all();
    if (result == LockFile::Result::Busy) return WAIT_TIMEOUT;
    ::SetLastError(failure);
    return WAIT_FAILED;
  }
  BecomeOwner();
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

void NamedMutex::BecomeOwner() {
  m_owner = std::this_thread::get_id();
  m_count = 1;
  ThreadOwned().mutexes.push_back(weak_from_this());
}

bool NamedMutex::Release() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_owner != std::this_thread::get_id()) return false;
  if (--m_count > 0) return true;
  ForgetOwned(this);
  GiveUp(false);
  return true;
}

void NamedMutex::AbandonBy(std::thread::id thread) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_owner != thread) return;
  GiveUp(true);
}

void NamedMutex::GiveUp(bool abandoned) {
  if (m_file.IsOpen()) {
    if (!abandoned) m_file.ClearOwnerRecord();
    m_file.Unlock(LockFile::kOwnership);
  } else {
    m_abandonedLocal = abandoned;
  }
  m_owner = std::thread::id();
  m_count = 0;
  m_changed.notify_all();
}

}  // namespace platform
