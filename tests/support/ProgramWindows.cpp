/*
 * Finds the programs behind the window files of a runtime folder by the process id in each file's
 * name, and ends them.
 */
#include "ProgramWindows.h"

#include "TestFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace testenv {

QString WindowTitle(const QString& runtime, qint64 pid) {
  QFile file(runtime + QString("/windows/%1.txt").arg(pid));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<qint64> WindowPrograms(const QString& runtime) {
  QList<qint64> pids;
  for (const QString& file : QDir(runtime + "/windows").entryList({"*.txt"})) {
    const qint64 pid = file.section('.', 0, 0).toLongLong();
    // Signal 0 only asks whether the process exists, which drops files left by ended ones; a name
    // that is no number gives 0.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) pids << pid;
  }
  return pids;
}

void EndWindowPrograms(const QString& runtime, int boundMs) {
  for (const qint64 pid : WindowPrograms(runtime)) ::kill(static_cast<pid_t>(pid), SIGTERM);
  WaitFor([&] { return WindowPrograms(runtime).isEmpty(); }, boundMs);
  // Listed afresh, so SIGKILL goes only to those that outlived the wait.
  for (const qint64 pid : WindowPrograms(runtime)) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace testenv
