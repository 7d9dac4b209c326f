#include "platform/ipc/MessageNameRegistry.h"

#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileLockWait.h"
#include "platform/fs/SessionFile.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/trace/Trace.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <chrono>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

constexpr auto kLockWait = std::chrono::seconds(5);  // holders keep the lock only for one read and one append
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

// The table's text. Anything else at its name (a link, a FIFO, a device, another user's file, a file beyond
// the bound) is damage from outside: the table is started anew, as when it was removed.
QByteArray ReadTableFile(const QString& file) {
  QByteArray content;
  const fs::SessionFileRead read = fs::ReadSessionFile(QFile::encodeName(file), kMaxTableBytes, &content);
  if (read == fs::SessionFileRead::Read || read == fs::SessionFileRead::Missing) return content;
  TRACE(u"RegisterWindowMessage: the name table %s; it is started anew\n",
        fs::DescribeSessionFileRead(read, kMaxTableBytes));
  if (!fs::WriteFileAtomic(file, QByteArray(), fs::Durability::Session))
    TRACE(u"RegisterWindowMessage: the name table could not be started anew\n");
  return QByteArray();
}

// The id of `name` from the table, appended when the name is new. Every (case-folded) name the table held
// is passed to `seen` with its id: the table is only ever appended to, so an id, once given, stays.
UINT RegisterInTable(const QString& name, const std::function<void(const QString&, UINT)>& seen) {
  const platform::fs::ExclusiveFileLock lock(SessionFiles::RegisteredNamesLock(),
                                             std::chrono::steady_clock::now() + kLockWait);
  if (!lock.Held()) {
    TRACE(u"RegisterWindowMessage: the name table is not available (%s)\n", name);
    return 0;
  }
  const QString file = SessionFiles::RegisteredNamesFile();
  const QByteArray content = ReadTableFile(file);
  const QString folded = name.toCaseFolded();
  UINT last = MessageNameRegistry::kFirstId - 1;
  UINT found = 0;
  for (const TableEntry& e : ReadTable(content)) {
    const QString entryFolded = e.name.toCaseFolded();
    seen(entryFolded, e.id);
    if (found == 0 && entryFolded == folded) found = e.id;
    last = std::max(last, e.id);
  }
  if (found != 0) return found;
  if (last >= MessageNameRegistry::kLastId) {
    TRACE(u"RegisterWindowMessage: no free id left for %s\n", name);
    return 0;
  }
  const bool needsLineBreak = !content.isEmpty() && !content.endsWith('\n');
  if (!AppendEntry(file, needsLineBreak, last + 1, name)) return 0;
  return last + 1;
}

}  // namespace

UINT MessageNameRegistry::Register(const QString& name) {
  if (name.isEmpty()) return 0;
  const QString file = SessionFiles::RegisteredNamesFile() + QChar(0);
  const QString key = file + name.toCaseFolded();
  {
    QMutexLocker locker(&g_cacheLock);
    const auto it = Cache().constFind(key);
    if (it != Cache().constEnd()) return it.value();
  }
  // The names other processes registered come along, so that most later registrations need no file.
  QHash<QString, UINT> seen;
  const UINT id = RegisterInTable(name, [&](const QString& folded, UINT value) {
    if (!seen.contains(folded)) seen.insert(folded, value);  // the first line of a name holds
  });
  QMutexLocker locker(&g_cacheLock);
  for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
    if (!Cache().contains(file + it.key())) Cache().insert(file + it.key(), it.value());
  if (id == 0) return 0;
  Cache().insert(key, id);
  return id;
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
