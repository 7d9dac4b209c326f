#include "platform/shell/UserProgram.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform::shell {
namespace {

// This program's file, read from the kernel: a start through a link or with another program name still
// names the file that runs.
QString OwnFile() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

QString StageBeside(const QString& ownFile) {
  return QFileInfo(ownFile).absolutePath() + u'/' + QLatin1String(kUserProgramName);
}

bool SameFile(const QString& first, const QString& second) {
  struct stat a {}, b {};
  return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
         ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

QString UserProgram() {
  const QString own = OwnFile();
  if (own.isEmpty()) return QCoreApplication::applicationFilePath();
  const QString stage = StageBeside(own);
  return QFileInfo(stage).isExecutable() && !SameFile(stage, own) ? stage : own;
}

bool RunsThisProgram(const QString& program) {
  // The running file itself, also when a new build has replaced the one at its path meanwhile.
  if (SameFile(program, QStringLiteral("/proc/self/exe"))) return true;
  const QString own = OwnFile();
  return !own.isEmpty() && SameFile(program, StageBeside(own));
}

}  // namespace platform::shell
