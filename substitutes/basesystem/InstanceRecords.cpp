#include "substitutes/basesystem/InstanceRecords.h"

#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/SessionFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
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

// The records; `damaged` where something is at the file's name that holds no whole records: a file emptied or
// torn from outside (the program's own writes are whole), or anything but this user's regular file within
// kMaxBytes (a link, a FIFO, a device, a file too large), which is never followed, waited on or read whole.
QJsonObject ReadFile(bool* damaged) {
  *damaged = false;
  QByteArray bytes;
  const platform::fs::SessionFileRead read =
      platform::fs::ReadSessionFile(QFile::encodeName(CInstanceRecords::FilePath()), CInstanceRecords::kMaxBytes, &bytes);
  if (read == platform::fs::SessionFileRead::Missing) return QJsonObject();
  if (read != platform::fs::SessionFileRead::Read) {
    TRACE(u"CInstanceRecords: the records file %s\n",
          platform::fs::DescribeSessionFileRead(read, CInstanceRecords::kMaxBytes));
    *damaged = true;
    return QJsonObject();
  }
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  *damaged = !document.isObject();
  return document.object();
}

// The windows of the session take their names back into records started anew (they keep no other copy).
void TellRenewed() {
  platform::ipc::WhenNamed(QString::fromUtf16(CInstanceRecords::kRenewedMessage),
                           [](UINT message) { platform::ipc::BroadcastToOthers(message, 0, 0); });
}

// The collections an older program kept as arrays of ids.
bool HadArrayForm(const QString& name) {
  return name == QLatin1String("instances") || name == QLatin1String("mainWindows");
}

// An array of whole numbers: the older form of such a collection.
bool IsArrayOfIds(const QJsonValue& value) {
  if (!value.isArray()) return false;
  for (const QJsonValue& id : value.toArray()) {
    if (!id.isDouble() || id.toDouble() != static_cast<double>(id.toInteger())) return false;
  }
  return true;
}

using platform::ipc::ProcessNumber;

}  // namespace

QJsonObject CInstanceRecords::Collection(const QJsonObject& records, const QString& name) {
  const QJsonValue value = records.value(name);
  if (value.isObject()) return value.toObject();
  QJsonObject entries;
  if (!HadArrayForm(name) || !IsArrayOfIds(value)) return entries;
  for (const QJsonValue& id : value.toArray()) entries.insert(QString::number(id.toInteger()), QJsonObject());
  return entries;
}

bool CInstanceRecords::Writable(const QJsonObject& records, const QString& name) {
  const QJsonValue value = records.value(name);
  return value.isUndefined() || value.isObject() || (HadArrayForm(name) && IsArrayOfIds(value));
}

QJsonObject CInstanceRecords::Owned(QJsonObject entry) {
  // The number goes under "pid" and the start time stays beside it, so that a program of the last version,
  // which names a process by its id and start time, still finds this process (in its own pid namespace).
  entry["pid"] = static_cast<qint64>(ProcessNumber::Claim());
  entry["started"] = QString::number(platform::OwnStartTime());
  entry["life"] = ProcessNumber::OwnMark();
  return entry;
}

bool CInstanceRecords::OwnerRuns(const QJsonObject& entry) {
  const qint64 number = entry.value("pid").toInteger();
  if (entry.contains("life")) {
    const QString life = entry.value("life").toString();
    if (number <= 0 || number >= ProcessNumber::kEndOfNumbers) return true;
    // A mark that cannot be read (damaged from outside): whoever holds the number may be the owner, and nobody
    // holding it is the fact that it has ended.
    return ProcessNumber::Lives(static_cast<std::uint32_t>(number), ProcessNumber::IsMark(life) ? life : QString());
  }
  if (!entry.value("pid").isDouble()) return true;
  return platform::ProcessRuns(static_cast<std::uint32_t>(number), entry.value("started").toString().toULongLong());
}

bool CInstanceRecords::OwnedHere(const QJsonObject& entry) {
  return entry.value("life").toString() == ProcessNumber::OwnMark();
}

QString CInstanceRecords::FilePath() {
  const QString runtime = platform::RuntimeFolder();
  return runtime.isEmpty() ? QString() : QDir(runtime).filePath("instance-records.json");
}

CInstanceRecords::Outcome CInstanceRecords::Change(const std::function<void(QJsonObject&)>& change) {
  RecordsLock lock;
  if (!lock.Owned()) {
    TRACE(u"CInstanceRecords: lock not obtained\n");
    return Outcome::kLocked;
  }
  // The records name this process by its number: a number file that went is made again first.
  ProcessNumber::Restore();
  bool damaged = false;
  QJsonObject records = ReadFile(&damaged);
  const QJsonObject before = records;
  change(records);
  // Nothing changed: nothing to write (a full disk does not fail a step that changes nothing). Damaged records
  // are started anew all the same, and the windows are told.
  if (records == before && !damaged) return Outcome::kDone;
  const QByteArray text = QJsonDocument(records).toJson(QJsonDocument::Compact);
  // Records beyond the bound would read as damaged: the change that makes them so is not written.
  if (text.size() > kMaxBytes) {
    TRACE(u"CInstanceRecords: a change would make the records larger than %lld bytes; it is not written\n",
          static_cast<long long>(kMaxBytes));
    return Outcome::kNotWritten;
  }
  const bool written = platform::fs::WriteFileAtomic(FilePath(), text, platform::fs::Durability::Session);
  if (!written) return Outcome::kNotWritten;
  if (damaged) {
    TRACE(u"CInstanceRecords: the records were damaged from outside and are started anew\n");
    TellRenewed();
  }
  return Outcome::kDone;
}

QJsonObject CInstanceRecords::Read(bool* damaged) {
  RecordsLock lock;
  bool none = false;
  return ReadFile(damaged ? damaged : &none);
}
