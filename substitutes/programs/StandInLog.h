#pragma once
// What every stand-in program records of its start: "<name> <arguments>[ [stdin <text>]]" appended to
// "<runtime folder>/standin-calls.log". Standard input is read only when it is a pipe or a socket (a
// starter that hands a text over), never from a terminal.

#include "platform/core/PlatformConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace standin {

inline QByteArray ReadGivenInput() {
  struct stat info {};
  if (::fstat(0, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) return QByteArray();
  QByteArray text;
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(0, buffer, sizeof buffer)) > 0 && text.size() < 65536) text.append(buffer, got);
  while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
  return text;
}

inline bool RecordLine(const QString& line) {
  // The session's runtime folder named for the workplace's processes is made and checked as they make it.
  const QString folder = !qEnvironmentVariableIsEmpty("CORVANE_RUNTIME_DIR")
                             ? platform::RuntimeFolder()
                             : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return false;
  QFile log(QDir(folder).filePath("standin-calls.log"));
  if (!log.open(QIODevice::Append | QIODevice::WriteOnly)) return false;
  return log.write((line + '\n').toUtf8()) > 0;
}

inline bool RecordStart() {
  // The name it was started by (a link keeps its own name).
  QStringList line{QFileInfo(QCoreApplication::arguments().value(0)).fileName()};
  line << QCoreApplication::arguments().mid(1);
  const QByteArray input = ReadGivenInput();
  if (!input.isEmpty()) line << "[stdin " + QString::fromUtf8(input) + "]";
  return RecordLine(line.join(' '));
}

}  // namespace standin
