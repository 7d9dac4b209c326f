#include "platform/ipc/MessageNameRegistry.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/SessionFile.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

constexpr auto kLockWait = std::chrono::milliseconds(5000);  // holders keep it only for one read and one append
// The largest table that is read: every id given, each with a long name.
constexpr qint64 kMaxTableBytes = 4LL << 20;

QMutex g_cacheLock;
QHash<QString, UINT>& Cache() {
  static QHash<QString, UINT> cache;
  return cache;
}

struct TableEntry {
  UINT id;
  QString name;
};

QList<TableEntry> ReadTable(const QByteArray& content) {
  QList<TableEntry> entries;
  for (const QByteArray& line : content.split('\n')) {
    const int tab = line.indexOf('\t');
    if (tab <= 0) continue;
    bool ok = false;
    const UINT id = line.left(tab).toUInt(&ok);
    if (!ok || id < MessageNameRegistry::kFirstId || id > MessageNameRegistry::kLastId) continue;
    entries.append({id, MessageNameRegistry::UnescapeName(QString::fromUtf8(line.mid(tab + 1)))});
  }
  return entries;
}

bool AppendEntry(const QString& file, bool needsLineBreak, UINT id, const QString& name) {
  QByteArray line = needsLineBreak ? QByteArray("\n") : QByteArray();
  line += QByteArray::number(id) + '\t' + MessageNameRegistry::EscapeName(name).toUtf8() + '\n';
  // Only into the table as it was read: this user's regular file, never through a link or into a FIFO.
  const int fd = ::open(QFile::encodeName(file).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st;
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                  ::write(fd, line.constData(), line.size()) == line.size();
  ::close(fd);
  return ok;
}

using SeenName = std::function<void(const QString&, UINT)>;

// Passes every (case-folded) name of `content` to `seen` with its id, the first line of a name only (the table
// is only ever appended to, so an id, once given, stays); returns the highest id.
UINT ReadNames(const QByteArray& content, const SeenName& seen) {
  UINT last = MessageNameRegistry::kFirstId - 1;
  QSet<QString> known;
  for (const TableEntry& e : ReadTable(content)) {
    const QString folded = e.name.toCaseFolded();
    if (!known.contains(folded)) {
      known.insert(folded);
      seen(folded, e.id);
    }
    last = std::max(last, e.id);
  }
  return last;
}

// The table's text. Anything else at its name (a link, a FIFO, a device, another user's file, a file beyond
// the bound) is damage from outside: under the table's lock it is started anew, as when it was removed; read
// without the lock it counts as empty.
QByteArray ReadTableFile(bool locked) {
  const QString file = SessionFiles::RegisteredNamesFile();
  QByteArray content;
  const fs::SessionFileRead read = fs::ReadSessionFile(QFile::encodeName(file), kMaxTableBytes, &content);
  if (read == fs::SessionFileRead::Read || read == fs::SessionFileRead::Missing) return content;
  if (!locked) return QByteArray();
  TRACE(u"RegisterWindowMessage: the name table %s; it is started anew\n",
        fs::DescribeSessionFileRead(read, kMaxTableBytes));
  if (!fs::WriteFileAtomic(file, QByteArray(), fs::Durability::Session))
    TRACE(u"RegisterWindowMessage: the name table could not be started anew\n");
  return QByteArray();
}

// The table as it stands, read without its lock: only whole lines count, since a line that is being appended
// may be read in part.
void ReadWithoutLock(const SeenName& seen) {
  const QByteArray content = ReadTableFile(false);
  ReadNames(content.left(content.lastIndexOf('\n') + 1), seen);
}

// Ids for those of `names` (case-folded) that `seen` has not been given yet, appended to the table under its
// lock, waited for at most `wait`; every name of the table goes to `seen`. False with the reason when the lock
// could not be had within `wait` (`*lockHeld` true then) or the table could not be written.
bool AppendNames(const QStringList& names, std::chrono::milliseconds wait, const SeenName& seen, QString* problem,
                 bool* lockHeld) {
  *lockHeld = false;
  const platform::fs::ExclusiveFileLock lock(SessionFiles::RegisteredNamesLock(),
                                             std::chrono::steady_clock::now() + wait);
  if (!lock.Held()) {
    *lockHeld = true;
    *problem = wait >= std::chrono::seconds(1)
                   ? QStringLiteral("the session's table of message names stayed locked by another process for %1 s (%2)")
                         .arg(std::chrono::duration_cast<std::chrono::seconds>(wait).count())
                         .arg(SessionFiles::RegisteredNamesLock())
                   : QStringLiteral("another process holds the lock of the session's table of message names (%1)")
                         .arg(SessionFiles::RegisteredNamesLock());
    return false;
  }
  const QByteArray content = ReadTableFile(true);
  QSet<QString> known;
  UINT last = ReadNames(content, [&](const QString& folded, UINT id) {
    known.insert(folded);
    seen(folded, id);
  });
  bool needsLineBreak = !content.isEmpty() && !content.endsWith('\n');
  for (const QString& name : names) {
    const QString folded = name.toCaseFolded();
    if (known.contains(folded)) continue;
    if (last >= MessageNameRegistry::kLastId) {
      *problem = QStringLiteral("no free id is left in the session's table of message names for %1").arg(name);
      return false;
    }
    if (!AppendEntry(SessionFiles::RegisteredNamesFile(), needsLineBreak, last + 1, name)) {
      *problem = QStringLiteral("the session's table of message names could not be written (%1)")
                     .arg(SessionFiles::RegisteredNamesFile());
      return false;
    }
    needsLineBreak = false;
    known.insert(folded);
    seen(folded, ++last);
  }
  return true;
}

// The ids of the table, kept by the process: filled from every read, looked up by table file and name.
class CachedIds {
 public:
  CachedIds() : m_file(SessionFiles::RegisteredNamesFile() + QChar(0)) {}
  UINT Find(const QString& name) const {
    QMutexLocker locker(&g_cacheLock);
    return Cache().value(m_file + name.toCaseFolded(), 0);
  }
  SeenName Keeper() const {
    return [this](const QString& folded, UINT id) {
      QMutexLocker locker(&g_cacheLock);
      if (!Cache().contains(m_file + folded)) Cache().insert(m_file + folded, id);
    };
  }

 private:
  QString m_file;
};

}  // namespace

UINT MessageNameRegistry::IdOf(const QString& name, std::chrono::milliseconds wait, QString* problem,
                               bool* lockHeld) {
  *lockHeld = false;
  if (name.isEmpty()) {
    *problem = QStringLiteral("a message name is empty");
    return 0;
  }
  const CachedIds ids;
  if (const UINT id = ids.Find(name)) return id;
  // A name the table holds needs no lock (the table only grows); the names other processes registered come
  // along, so that most later registrations need no file.
  ReadWithoutLock(ids.Keeper());
  if (const UINT id = ids.Find(name)) return id;
  if (!AppendNames({name}, wait, ids.Keeper(), problem, lockHeld)) return 0;
  return ids.Find(name);
}

UINT MessageNameRegistry::Register(const QString& name) {
  if (name.isEmpty()) return 0;
  QString problem;
  bool lockHeld = false;
  const UINT id = IdOf(name, kLockWait, &problem, &lockHeld);
  if (id == 0) {
    TRACE(u"RegisterWindowMessage: %s has no id: %s\n", name, problem);
    std::fprintf(stderr, "corvane: the message %s has no id, it is neither sent nor received: %s\n",
                 name.toLocal8Bit().constData(), problem.toLocal8Bit().constData());
  }
  return id;
}

bool MessageNameRegistry::RegisterAll(const QStringList& names, QString* problem) {
  const CachedIds ids;
  QStringList missing;
  for (const QString& name : names)
    if (!name.isEmpty() && ids.Find(name) == 0) missing.append(name);
  if (missing.isEmpty()) return true;
  ReadWithoutLock(ids.Keeper());
  QStringList newNames;
  for (const QString& name : missing)
    if (ids.Find(name) == 0) newNames.append(name);
  if (newNames.isEmpty()) return true;
  QString why;
  bool lockHeld = false;
  if (AppendNames(newNames, kLockWait, ids.Keeper(), &why, &lockHeld)) return true;
  if (problem) *problem = why;
  return false;
}

QString MessageNameRegistry::EscapeName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

QString MessageNameRegistry::UnescapeName(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    const QChar n = text[++i];
    out += n == 't' ? QChar('\t') : n == 'n' ? QChar('\n') : n == 'r' ? QChar('\r') : n;
  }
  return out;
}

}  // namespace platform::ipc
