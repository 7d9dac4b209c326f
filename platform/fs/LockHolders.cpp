#include "platform/fs/LockHolders.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QSet>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {
namespace fs {
namespace {

QByteArray ReadWholeProcFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One lock as the kernel lists it: "<id>: [-> ]<FLOCK|POSIX|OFDLCK> <ADVISORY> <READ|WRITE> <pid>
// <major>:<minor>:<inode> <start> <end|EOF>" (in /proc/locks; in fdinfo after "lock:\t"). Blocked requests
// ("->") hold nothing.
struct ListedLock {
  QByteArray kind;
  qint64 pid = 0;
  QByteArray file;  // "<major>:<minor>:<inode>" as the kernel writes it
  qulonglong start = 0;
  qulonglong end = 0;
};

bool ParseLock(const QByteArray& line, ListedLock* lock) {
  const QList<QByteArray> fields = line.simplified().split(' ');
  if (fields.size() < 8 || fields.contains("->")) return false;
  lock->kind = fields[1];
  lock->pid = fields[4].toLongLong();
  lock->file = fields[5];
  lock->start = fields[6].toULongLong();
  lock->end = fields[7] == "EOF" ? ~0ULL : fields[7].toULongLong();
  return true;
}

struct Wanted {
  QByteArray file;
  bool whole;
  qulonglong first;
  qulonglong last;

  // flock() locks and byte-range locks do not conflict with each other; an exclusive request conflicts with
  // every lock of its kind that it overlaps.
  bool ConflictsWith(const ListedLock& lock) const {
    if (lock.file != file) return false;
    if (whole) return lock.kind == "FLOCK";
    return lock.kind != "FLOCK" && lock.start <= last && first <= lock.end;
  }
};

QString Described(qint64 pid) {
  const QString base = QString("/proc/%1/").arg(pid);
  const QByteArray program = ReadWholeProcFile(base + "comm").trimmed();
  const QByteArray stat = ReadWholeProcFile(base + "stat");
  const bool stopped = stat.mid(stat.lastIndexOf(')') + 1).trimmed().startsWith('T');
  return QString("process %1 (%2%3)")
      .arg(pid)
      .arg(program.isEmpty() ? QStringLiteral("ended") : QString::fromLocal8Bit(program))
      .arg(stopped ? QStringLiteral(", stopped") : QString());
}

// The processes with a description of the file (device, inode) that holds a lock the wanted one conflicts with.
QList<qint64> DescriptionHolders(dev_t device, ino_t inode, const Wanted& wanted) {
  QList<qint64> found;
  const qint64 self = ::getpid();
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number || pid == self) continue;
    const QString fds = QString("/proc/%1/fd").arg(pid);
    bool holds = false;
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
      struct stat info;
      if (::stat(QFile::encodeName(fds + "/" + fd).constData(), &info) != 0) continue;
      if (info.st_dev != device || info.st_ino != inode) continue;
      const QByteArray fdinfo = ReadWholeProcFile(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
      for (const QByteArray& line : fdinfo.split('\n')) {
        ListedLock lock;
        if (line.startsWith("lock:") && ParseLock(line.mid(5), &lock) && wanted.ConflictsWith(lock)) holds = true;
      }
      if (holds) break;
    }
    if (holds) found.append(pid);
  }
  return found;
}

}  // namespace

QString LockHolders(int fd, bool whole, off_t start, off_t length) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return QString();
  const Wanted wanted{QString("%1:%2:%3")
                          .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                          .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                          .arg(static_cast<qulonglong>(info.st_ino))
                          .toLatin1(),
                      whole, static_cast<qulonglong>(start),
                      length == 0 ? ~0ULL : static_cast<qulonglong>(start + length - 1)};
  QList<qint64> pids;
  bool unnamed = false;  // open file description locks: the kernel names no process
  for (const QByteArray& line : ReadWholeProcFile("/proc/locks").split('\n')) {
    ListedLock lock;
    if (!ParseLock(line, &lock) || !wanted.ConflictsWith(lock)) continue;
    if (lock.pid > 0 && !pids.contains(lock.pid))
      pids.append(lock.pid);
    else if (lock.pid <= 0)
      unnamed = true;
  }
  if (unnamed)
    for (const qint64 pid : DescriptionHolders(info.st_dev, info.st_ino, wanted))
      if (!pids.contains(pid)) pids.append(pid);
  QStringList described;
  for (const qint64 pid : pids) described.append(Described(pid));
  return described.join(QStringLiteral(", "));
}

}  // namespace fs
}  // namespace platform
