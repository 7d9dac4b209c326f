#include "substitutes/basesystem/AlarmAcknowledgements.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/FileStamp.h"
#include "platform/text/String.h"
#include "platform/trace/Trace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace basesys {

namespace {

namespace fs = platform::fs;

// How long an acknowledgement waits for another program that is writing the file.
constexpr auto kLockWait = std::chrono::seconds(2);

// The file as this process read it last.
struct Kept {
  fs::FileStamp stamp;
  QSet<QString> ids;  // lower case
};

std::mutex g_lock;

std::map<QString, Kept>& KeptFiles() {
  static auto* kept = new std::map<QString, Kept>;  // never destroyed: signals may be read at exit
  return *kept;
}

// Acknowledgements that could not be stored, "<folder>\n<id in lower case>".
QSet<QString>& InMemory() {
  static auto* acknowledged = new QSet<QString>;
  return *acknowledged;
}

QString CleanFolder(const QString& folder) {
  return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString FileIn(const QString& cleanFolder) { return cleanFolder + '/' + kAcknowledgedAlarmsFile; }

// An id that reads back as itself from a line of the file.
bool FitsOnALine(const QString& id) {
  return !id.isEmpty() && id.trimmed() == id && !id.contains('\n') && !id.contains('\r');
}

enum class Reading { Missing, Taken, Refused };

// The file's bytes, at most kAcknowledgedAlarmsMaxBytes of them, with the stamp they were read under. A
// file that is not a regular one (a pipe would block, a device never end) or is larger is refused unread.
Reading ReadBounded(const QString& path, QByteArray* bytes, fs::FileStamp* stamp) {
  bytes->clear();
  *stamp = fs::FileStamp();
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? Reading::Missing : Reading::Refused;
  struct stat st;
  Reading result = Reading::Refused;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kAcknowledgedAlarmsMaxBytes) {
    *stamp = fs::FileStamp::OfDescriptor(fd);
    result = Reading::Taken;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) result = Reading::Refused;
      if (n <= 0) break;
      bytes->append(buffer, static_cast<qsizetype>(n));
      // Grown since it was looked at: no more than the bound is taken.
      if (bytes->size() > kAcknowledgedAlarmsMaxBytes) {
        result = Reading::Refused;
        break;
      }
    }
  }
  ::close(fd);
  if (result != Reading::Taken) {
    bytes->clear();
    *stamp = fs::FileStamp();
  }
  return result;
}

QSet<QString> LowerCase(const QStringList& ids) {
  QSet<QString> lower;
  for (const QString& id : ids) lower.insert(id.toLower());
  return lower;
}

// The ids of the file as it is now; read again only when its stamp changed. Call with g_lock held.
const QSet<QString>& CurrentIds(const QString& path) {
  static const QSet<QString> none;
  const fs::FileStamp now = fs::FileStamp::Of(QFile::encodeName(path).constData());
  auto& kept = KeptFiles();
  if (!now.exists) {
    kept.erase(path);
    return none;
  }
  const auto found = kept.find(path);
  if (found != kept.end() && found->second.stamp.Unchanged(now)) return found->second.ids;
  Kept read;
  QByteArray bytes;
  QStringList ids;
  const Reading reading = ReadBounded(path, &bytes, &read.stamp);
  if (reading == Reading::Missing) {
    kept.erase(path);
    return none;
  }
  if (reading == Reading::Taken && ParseAcknowledgedAlarms(bytes, &ids)) {
    read.ids = LowerCase(ids);
  } else {
    TRACE(u"AlarmAcknowledgements: %s cannot be taken (too big or unreadable): no alarm counts as acknowledged by it\n",
          CString(path));
    // Kept as looked at, so that a refused file is not read again on every question.
    read.stamp = now;
  }
  Kept& stored = kept[path];
  stored = std::move(read);
  return stored.ids;
}

// Adds the id to the installation's file under the folder's lock; false (and the file as it was) when that
// cannot be done. Call with g_lock held.
bool Store(const QString& cleanFolder, const QString& id) {
  const QString path = FileIn(cleanFolder);
  // Writers queue on the folder, which stays while the file in it is replaced.
  const int folder = ::open(QFile::encodeName(cleanFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool stored = false;
  if (fs::LockWholeExclusive(folder, std::chrono::steady_clock::now() + kLockWait)) {
    QByteArray bytes;
    fs::FileStamp stamp;
    QStringList ids;
    const Reading reading = ReadBounded(path, &bytes, &stamp);
    // A file we cannot take is left for a person to look at rather than replaced with what little we read.
    if (reading == Reading::Missing || (reading == Reading::Taken && ParseAcknowledgedAlarms(bytes, &ids))) {
      if (LowerCase(ids).contains(id.toLower())) {
        stored = true;
      } else if (ids.size() < kAcknowledgedAlarmsMaxIds) {
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
        bytes += id.toUtf8() + '\n';
        stored = bytes.size() <= kAcknowledgedAlarmsMaxBytes && fs::WriteFileAtomic(path, bytes);
      }
    }
  }
  ::close(folder);
  return stored;
}

}  // namespace

bool ParseAcknowledgedAlarms(const QByteArray& text, QStringList* ids) {
  ids->clear();
  if (text.size() > kAcknowledgedAlarmsMaxBytes) return false;
  for (const QByteArray& line : text.split('\n')) {
    const QString id = QString::fromUtf8(line).trimmed();
    if (id.isEmpty()) continue;
    if (ids->size() == kAcknowledgedAlarmsMaxIds) {
      ids->clear();
      return false;
    }
    ids->append(id);
  }
  return true;
}

bool IsAlarmAcknowledged(const QString& folder, const QString& alarmId) {
  const QString clean = CleanFolder(folder);
  const std::lock_guard<std::mutex> hold(g_lock);
  if (InMemory().contains(clean + '\n' + alarmId.toLower())) return true;
  return !clean.isEmpty() && CurrentIds(FileIn(clean)).contains(alarmId.toLower());
}

void AcknowledgeAlarm(const QString& folder, const QString& alarmId) {
  const QString clean = CleanFolder(folder);
  const std::lock_guard<std::mutex> hold(g_lock);
  if (!clean.isEmpty() && FitsOnALine(alarmId) && Store(clean, alarmId)) return;
  TRACE(u"AlarmAcknowledgements: alarm %s of %s acknowledged in this program only: the installation's file cannot take it\n",
        CString(alarmId), CString(clean));
  InMemory().insert(clean + '\n' + alarmId.toLower());
}

}  // namespace basesys
