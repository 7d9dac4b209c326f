#include "platform/ipc/SessionFiles.h"

#include "platform/core/PlatformConfig.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

QString PrivateSubFolder(const QString& name) {
  const QString folder = platform::RuntimeFolder() + "/" + name;
  if (!QDir(folder).exists()) {
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
  }
  return folder;
}

}  // namespace

QString SessionFiles::RegisteredNamesFile() { return platform::RuntimeFolder() + "/registered-messages.txt"; }
QString SessionFiles::RegisteredNamesLock() { return platform::RuntimeFolder() + "/registered-messages.lock"; }
QString SessionFiles::EndpointFolder() { return PrivateSubFolder("endpoints"); }
QString SessionFiles::EndpointPath(std::uint32_t pid) { return EndpointFolder() + QString("/%1.sock").arg(pid); }
QString SessionFiles::WindowsFolder() { return PrivateSubFolder("windows"); }
QString SessionFiles::WindowsFile(std::uint32_t pid) { return WindowsFolder() + QString("/%1.txt").arg(pid); }

std::uint32_t SessionFiles::PidOfFileName(const QString& fileName) {
  const int dot = fileName.indexOf('.');
  if (dot <= 0) return 0;
  const QString suffix = fileName.mid(dot);
  if (suffix != ".sock" && suffix != ".txt") return 0;
  bool ok = false;
  const uint pid = fileName.left(dot).toUInt(&ok);
  return ok ? pid : 0;
}

bool SessionFiles::ProcessExists(std::uint32_t pid) {
  if (pid == 0) return false;
  // EPERM means it exists but belongs to someone else; only ESRCH says it is gone.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void SessionFiles::RemoveLeftovers(std::uint32_t pid) {
  QFile::remove(EndpointPath(pid));
  QFile::remove(WindowsFile(pid));
}

}  // namespace platform::ipc
