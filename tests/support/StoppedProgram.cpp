#include "StoppedProgram.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

namespace testenv {
namespace {

QByteArray ReadProcFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every thread of the process, not only its main one: a thread still running may take a lock yet.
bool EveryThreadStopped(pid_t pid) {
  const QStringList threads = QDir(QString("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (threads.isEmpty()) return false;
  for (const QString& thread : threads) {
    const QByteArray stat = ReadProcFile(QString("/proc/%1/task/%2/stat").arg(pid).arg(thread));
    if (stat.isEmpty()) continue;  // ended meanwhile
    if (!stat.mid(stat.lastIndexOf(')') + 1).trimmed().startsWith('T')) return false;
  }
  return true;
}

}  // namespace

// The kernel lists the locks of each description with its descriptor, as
// "lock:\t1: OFDLCK ADVISORY  WRITE -1 <dev>:<inode> <start> <end|EOF>" (FLOCK for a flock() lock).
// A mutex file's lock counts where another process waits for it or will; any lock on the name table's lock file
// does.
bool HoldsSessionLock(const QString& machine, const QString& runtime, pid_t pid) {
  const QStringList folders = {QDir::cleanPath(runtime + "/mutexes"), QDir::cleanPath(machine) + "-mutexes"};
  const QString nameTable = QDir::cleanPath(runtime + "/registered-messages.lock");
  const QString fds = QString("/proc/%1/fd").arg(pid);
  // The descriptors are links: without QDir::Files those that name a regular file would be left out.
  for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(fds + "/" + fd);
    const bool mutex = target.endsWith(".mutex") && folders.contains(QFileInfo(target).path());
    if (!mutex && target != nameTable) continue;
    for (const QByteArray& line : ReadProcFile(QString("/proc/%1/fdinfo/%2").arg(pid).arg(fd)).split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() < 9 || fields[0] != "lock:") continue;
      if (!mutex) return true;
      const qulonglong start = fields[7].toULongLong();
      const qulonglong end = fields[8] == "EOF" ? ~0ULL : fields[8].toULongLong();
      const auto covers = [&](qulonglong byte) { return start <= byte && byte <= end; };
      if (covers(0) || covers(2) || (covers(1) && fields[4] == "WRITE")) return true;
    }
  }
  return false;
}

bool StopOutsideMutexes(const QString& machine, const QString& runtime, pid_t pid, int boundMs) {
  const bool stopped = WaitFor(
      [&] {
        if (::kill(pid, SIGSTOP) != 0 || !WaitFor([pid] { return EveryThreadStopped(pid); }, boundMs)) return false;
        if (!HoldsSessionLock(machine, runtime, pid)) return true;
        ::kill(pid, SIGCONT);
        return false;
      },
      boundMs);
  if (!stopped) ::kill(pid, SIGCONT);
  return stopped;
}

}  // namespace testenv
