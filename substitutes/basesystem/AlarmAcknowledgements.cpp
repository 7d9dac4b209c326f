#include "substitutes/basesystem/AlarmAcknowledgements.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/FileStamp.h"
#include "platform/text/String.h"
#include "platform/trace/Trace.h"
#include "substitutes/basesystem/BaseSystemWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <cstring>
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

// The file of one installation as this process knows it.
struct Kept {
  fs::FileStamp stamp;    // as it was when last read (or found refused, or found missing)
  bool read = false;      // read (or found missing or refused) at least once
  QSet<QString> ids;      // lower case: as last taken from the file (kept while the file cannot be taken)
  bool refused = false;   // the file could not be taken at its last reading (and that was told)
  int watches = 0;        // list watches that look at the file once per period
  bool stale = true;      // watched: a look found the file changed since it was read
};

std::mutex g_lock;

std::map<QString, Kept>& KeptFiles() {
  static auto* kept = new std::map<QString, Kept>;  // never destroyed: signals may be read at exit
  return *kept;
}

QString CleanFolder(const QString& folder) {
  return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString FileIn(const QString& cleanFolder) { return cleanFolder + '/' + kAcknowledgedAlarmsFile; }

// An id that reads back as itself from a line of the file.
bool FitsOnALine(const QString& id) {
  return !id.isEmpty() && id.trimmed() == id && !id.contains('\n') && !id.contains('\r');
}

// The same file with the same contents as far as the stamps tell; a file that neither was nor is there has
// not changed either.
bool SameFile(const fs::FileStamp& before, const fs::FileStamp& now) {
  return (!before.exists && !now.exists) || before.Unchanged(now);
}

enum class Reading { Missing, Taken, Refused };

// The file's bytes, at most kAcknowledgedAlarmsMaxBytes of them, with the stamp they were read under (a
// refused file's stamp too, so that it is not read again until it changes). A file that is not a regular
// one (a pipe would block, a device never end) or is larger is refused unread; `why` says why.
Reading ReadBounded(const QString& path, QByteArray* bytes, fs::FileStamp* stamp, QString* why) {
  bytes->clear();
  *stamp = fs::FileStamp();
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return Reading::Missing;
    *why = QString::fromLocal8Bit(std::strerror(errno));
    *stamp = fs::FileStamp::Of(name.constData());
    return Reading::Refused;
  }
  struct stat st;
  Reading result = Reading::Refused;
  *stamp = fs::FileStamp::OfDescriptor(fd);
  if (::fstat(fd, &st) != 0) {
    *why = QString::fromLocal8Bit(std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    *why = QStringLiteral("it is not a regular file");
  } else if (st.st_size > kAcknowledgedAlarmsMaxBytes) {
    *why = QStringLiteral("it is larger than 1 MiB");
  } else {
    result = Reading::Taken;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        result = Reading::Refused;
      }
      if (n <= 0) break;
      bytes->append(buffer, static_cast<qsizetype>(n));
      // Grown since it was looked at: no more than the bound is taken.
      if (bytes->size() > kAcknowledgedAlarmsMaxBytes) {
        *why = QStringLiteral("it is larger than 1 MiB");
        result = Reading::Refused;
        break;
      }
    }
  }
  ::close(fd);
  if (result != Reading::Taken) bytes->clear();
  return result;
}

QSet<QString> LowerCase(const QStringList& ids) {
  QSet<QString> lower;
  for (const QString& id : ids) lower.insert(id.toLower());
  return lower;
}

// Tells once that the file cannot be taken: the trace, and the base system's notice where this program has
// windows (on their thread, whichever thread read the file).
void TellUnreadable(const QString& path, const QString& why) {
  TRACE(u"AlarmAcknowledgements: %s cannot be read (%s): the alarms acknowledged before stay acknowledged here; "
        u"no acknowledgement can be stored until it can be read\n",
        CString(path), CString(why));
  QCoreApplication* app = QCoreApplication::instance();
  if (qobject_cast<QApplication*>(app) == nullptr) return;
  const QStringList lines = {
      QStringLiteral("The alarm acknowledgements of this installation cannot be read:"), path,
      QStringLiteral("(%1).").arg(why), QString(),
      QStringLiteral("The alarms acknowledged before stay acknowledged in this window. No alarm can be "),
      QStringLiteral("acknowledged until the file can be read again (or is removed, which lets every alarm wait).")};
  QMetaObject::invokeMethod(
      app,
      [lines] {
        const QWidget* notice = ShowBaseSystemWindow(QStringLiteral("Alarm acknowledgements"), lines);
        TRACE(u"AlarmAcknowledgements: the notice (0x%x) is shown\n", static_cast<unsigned>(notice->internalWinId()));
      },
      Qt::QueuedConnection);
}

// The ids the installation's file acknowledges now, as far as this process knows; read again only when the
// file changed. Call with g_lock held.
const QSet<QString>& CurrentIds(const QString& path) {
  Kept& kept = KeptFiles()[path];
  if (kept.watches > 0) {
    // The watch looks for changes; the readers take its word.
    if (kept.read && !kept.stale) return kept.ids;
  } else if (kept.read && SameFile(kept.stamp, fs::FileStamp::Of(QFile::encodeName(path).constData()))) {
    return kept.ids;
  }
  kept.stale = false;
  kept.read = true;
  QByteArray bytes;
  QStringList ids;
  QString why;
  fs::FileStamp stamp;
  const Reading reading = ReadBounded(path, &bytes, &stamp, &why);
  kept.stamp = stamp;
  const bool wasRefused = kept.refused;
  if (reading == Reading::Missing) {
    // Removing the file lets every alarm wait again.
    kept.ids.clear();
    kept.refused = false;
  } else if (reading == Reading::Taken && ParseAcknowledgedAlarms(bytes, &ids)) {
    kept.ids = LowerCase(ids);
    kept.refused = false;
  } else {
    if (why.isEmpty()) why = QStringLiteral("it holds more than 65,536 alarms");
    if (!kept.refused) TellUnreadable(path, why);
    kept.refused = true;
  }
  if (wasRefused && !kept.refused) {
    TRACE(u"AlarmAcknowledgements: %s can be read again (%s)\n", CString(path),
          CString(reading == Reading::Missing ? u"it is missing" : u"it was read"));
  }
  return kept.ids;
}

// Adds the ids to the installation's file under the folder's lock; false (and the file as it was) when that
// cannot be done. Call with g_lock held.
bool Store(const QString& cleanFolder, const QStringList& add) {
  const QString path = FileIn(cleanFolder);
  // Writers queue on the folder, which stays while the file in it is replaced.
  const int folder = ::open(QFile::encodeName(cleanFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    TRACE(u"AlarmAcknowledgements: the installation folder %s cannot be opened: %s\n", CString(cleanFolder),
          CString(QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  bool stored = false;
  if (!fs::LockWholeExclusive(folder, std::chrono::steady_clock::now() + kLockWait)) {
    TRACE(u"AlarmAcknowledgements: another program held %s for more than 2 s\n", CString(cleanFolder));
  } else {
    QByteArray bytes;
    fs::FileStamp stamp;
    QStringList ids;
    QString why;
    const Reading reading = ReadBounded(path, &bytes, &stamp, &why);
    // A file we cannot take is left for a person to look at rather than replaced with what little we read.
    if (reading == Reading::Missing || (reading == Reading::Taken && ParseAcknowledgedAlarms(bytes, &ids))) {
      QSet<QString> there = LowerCase(ids);
      QByteArray added;
      for (const QString& id : add) {
        if (there.contains(id.toLower())) continue;
        there.insert(id.toLower());
        ids << id;
        added += id.toUtf8() + '\n';
      }
      if (added.isEmpty()) {
        stored = true;
      } else if (ids.size() <= kAcknowledgedAlarmsMaxIds) {
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
        bytes += added;
        stored = bytes.size() <= kAcknowledgedAlarmsMaxBytes && fs::WriteFileAtomic(path, bytes);
        if (!stored) TRACE(u"AlarmAcknowledgements: %s cannot be written\n", CString(path));
      } else {
        TRACE(u"AlarmAcknowledgements: %s would hold more than 65,536 alarms\n", CString(path));
      }
    } else {
      TRACE(u"AlarmAcknowledgements: %s cannot be read (%s) and is left as it is\n", CString(path),
            CString(why.isEmpty() ? QStringLiteral("it holds more than 65,536 alarms") : why));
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
  if (clean.isEmpty()) return false;
  const std::lock_guard<std::mutex> hold(g_lock);
  return CurrentIds(FileIn(clean)).contains(alarmId.toLower());
}

bool AcknowledgeAlarms(const QString& folder, const QStringList& alarmIds) {
  const QString clean = CleanFolder(folder);
  for (const QString& id : alarmIds) {
    if (!FitsOnALine(id)) {
      TRACE(u"AlarmAcknowledgements: alarm id \"%s\" cannot be stored\n", CString(id));
      return false;
    }
  }
  if (alarmIds.isEmpty()) return true;
  if (clean.isEmpty()) return false;
  const std::lock_guard<std::mutex> hold(g_lock);
  const bool stored = Store(clean, alarmIds);
  if (stored) {
    // Read back at the next question: this program shows what the file holds.
    KeptFiles()[FileIn(clean)].stale = true;
  } else {
    TRACE(u"AlarmAcknowledgements: alarms %s of %s not acknowledged: the installation's file cannot take them\n",
          CString(alarmIds.join(", ")), CString(clean));
  }
  return stored;
}

bool AcknowledgeAlarm(const QString& folder, const QString& alarmId) {
  return AcknowledgeAlarms(folder, QStringList{alarmId});
}

void BeginAcknowledgementsWatch(const QString& folder) {
  const QString clean = CleanFolder(folder);
  if (clean.isEmpty()) return;
  const std::lock_guard<std::mutex> hold(g_lock);
  Kept& kept = KeptFiles()[FileIn(clean)];
  ++kept.watches;
  // What was read before the watch began is read again once.
  kept.stale = true;
}

void EndAcknowledgementsWatch(const QString& folder) {
  const QString clean = CleanFolder(folder);
  if (clean.isEmpty()) return;
  const std::lock_guard<std::mutex> hold(g_lock);
  Kept& kept = KeptFiles()[FileIn(clean)];
  if (kept.watches > 0) --kept.watches;
}

void AcknowledgementsLookedAt(const QString& folder, const fs::FileStamp& stamp) {
  const QString clean = CleanFolder(folder);
  if (clean.isEmpty()) return;
  const std::lock_guard<std::mutex> hold(g_lock);
  Kept& kept = KeptFiles()[FileIn(clean)];
  if (!SameFile(kept.stamp, stamp)) kept.stale = true;
}

bool AcknowledgementsUnreadable(const QString& folder) {
  const QString clean = CleanFolder(folder);
  if (clean.isEmpty()) return false;
  const std::lock_guard<std::mutex> hold(g_lock);
  const auto found = KeptFiles().find(FileIn(clean));
  return found != KeptFiles().end() && found->second.refused;
}

}  // namespace basesys
