#include "substitutes/basesystem/InstanceRecords.h"

#include "platform/core/PlatformConfig.h"
#include "platform/fs/AtomicFile.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

constexpr DWORD kLockWaitMs = 5000;

class RecordsLock {
 public:
  RecordsLock() : m_mutex(CreateMutex(nullptr, FALSE, u"CorvaneInstanceRecords")) {
    if (!m_mutex) return;
    const DWORD r = WaitForSingleObject(m_mutex, kLockWaitMs);
    // An abandoned lock is ours all the same: the file is replaced atomically, so it is whole.
    m_owned = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
  }
  ~RecordsLock() {
    if (m_owned && !ReleaseMutex(m_mutex)) TRACE(u"CInstanceRecords: lock not given back (%lu)\n", GetLastError());
    if (m_mutex) CloseHandle(m_mutex);
  }
  bool Owned() const { return m_owned; }

 private:
  HANDLE m_mutex;
  bool m_owned = false;
};

QJsonObject ReadFile() {
  QFile file(CInstanceRecords::FilePath());
  if (!file.open(QIODevice::ReadOnly)) return QJsonObject();
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

QString CInstanceRecords::FilePath() {
  const QString runtime = platform::RuntimeFolder();
  return runtime.isEmpty() ? QString() : QDir(runtime).filePath("instance-records.json");
}

bool CInstanceRecords::Update(const std::function<void(QJsonObject&)>& change) {
  RecordsLock lock;
  if (!lock.Owned()) {
    TRACE(u"CInstanceRecords: lock not obtained\n");
    return false;
  }
  QJsonObject records = ReadFile();
  const QJsonObject before = records;
  change(records);
  // Nothing changed: nothing to write (a full disk does not fail a step that changes nothing).
  if (records == before) return true;
  return platform::fs::WriteFileAtomic(FilePath(), QJsonDocument(records).toJson(QJsonDocument::Compact),
                                       platform::fs::Durability::Session);
}

QJsonObject CInstanceRecords::Read() {
  RecordsLock lock;
  return ReadFile();
}
