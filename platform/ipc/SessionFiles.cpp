#include "platform/ipc/SessionFiles.h"

#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/fs/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// Empty when the runtime folder or the sub-folder failed its check: then nothing is published or looked up.
QString PrivateSubFolder(const QString& name) {
  const QString runtime = platform::RuntimeFolder();
  if (runtime.isEmpty()) return QString();
  const QString folder = runtime + "/" + name;
  return platform::fs::EnsurePrivateFolder(folder, nullptr) ? folder : QString();
}

QString InRuntime(const QString& name) {
  const QString runtime = platform::RuntimeFolder();
  return runtime.isEmpty() ? QString() : runtime + "/" + name;
}

QString InFolder(const QString& folder, const QString& name) { return folder.isEmpty() ? QString() : folder + "/" + name; }

}  // namespace

QString SessionFiles::RegisteredNamesFile() { return InRuntime("registered-messages.txt"); }
QString SessionFiles::RegisteredNamesLock() { return InRuntime("registered-messages.lock"); }
QString SessionFiles::EndpointFolder() { return PrivateSubFolder("endpoints"); }
QString SessionFiles::EndpointPath(std::uint32_t pid) { return InFolder(EndpointFolder(), QString("%1.sock").arg(pid)); }
QString SessionFiles::WindowsFolder() { return PrivateSubFolder("windows"); }
QString SessionFiles::WindowsFile(std::uint32_t pid) { return InFolder(WindowsFolder(), QString("%1.txt").arg(pid)); }
QString SessionFiles::ClaimSocket(const QString& role) { return InFolder(PrivateSubFolder("claims"), role + ".sock"); }
QString SessionFiles::ClaimLock(const QString& role) { return InFolder(PrivateSubFolder("claims"), role + ".lock"); }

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
  const QString endpoint = EndpointPath(pid);
  const QString windows = WindowsFile(pid);
  if (!endpoint.isEmpty()) QFile::remove(endpoint);
  if (!windows.isEmpty()) QFile::remove(windows);
}

void SessionFiles::RemoveRecordsOfEndedProcesses() {
  const std::uint32_t self = platform::OwnProcessId();
  for (const QString& folder : {EndpointFolder(), WindowsFolder()}) {
    if (folder.isEmpty()) continue;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
      const std::uint32_t pid = PidOfFileName(name);
      if (pid != 0 && pid != self && !ProcessExists(pid)) RemoveLeftovers(pid);
    }
  }
}

}  // namespace platform::ipc
