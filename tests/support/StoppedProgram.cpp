#include "StoppedProgram.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace testenv {

bool StopOutsideMutexes(const QString& machine, const QString& runtime, pid_t pid, int boundMs) {
  const auto stopped = [pid] {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    const QByteArray text = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    return text.mid(text.lastIndexOf(')') + 1).trimmed().startsWith('T');
  };
  // The mutex's lock itself, not its owner record: the record is written just after the lock is taken and
  // cleared just before it is let go, and the program may be stopped in between.
  const auto ownsOne = [&] {
    for (const QString& folder : {runtime + "/mutexes", QDir::cleanPath(machine) + "-mutexes"}) {
      for (const QFileInfo& file : QDir(folder).entryInfoList({"*.mutex"}, QDir::Files)) {
        const int fd = ::open(QFile::encodeName(file.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        struct flock ownership {};
        ownership.l_type = F_WRLCK;
        ownership.l_whence = SEEK_SET;
        ownership.l_start = 0;
        ownership.l_len = 1;
        const bool held = fd >= 0 && ::fcntl(fd, F_OFD_GETLK, &ownership) == 0 && ownership.l_type != F_UNLCK;
        if (fd >= 0) ::close(fd);
        if (held) return true;
      }
    }
    return false;
  };
  return WaitFor(
      [&] {
        if (::kill(pid, SIGSTOP) != 0 || !WaitFor(stopped, boundMs)) return false;
        if (!ownsOne()) return true;
        ::kill(pid, SIGCONT);
        return false;
      },
      boundMs);
}

}  // namespace testenv
