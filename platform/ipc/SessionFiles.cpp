#include "platform/ipc/SessionFiles.h"

#include "platform/core/PlatformConfig.h"
#include "platform/core/ProcessInfo.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/sync/LifeLock.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

// Empty when the runtime folder or the sub-folder failed its check (which says why on stderr): then nothing is
// published or looked up.
QString PrivateSubFolder(const char* name) { return platform::RuntimeSubFolder(QString::fromLatin1(name)); }

QString InRuntime(const QString& name) {
  const QString runtime = platform::RuntimeFolder();
  return runtime.isEmpty() ? QString() : runtime + "/" + name;
}

QString InFolder(const QString& folder, const QString& name) { return folder.isEmpty() ? QString() : folder + "/" + name; }

// Whether a process with that id exists in this process's pid namespace (a zombie still counts until it is
// reaped); EPERM means it exists but belongs to someone else, only ESRCH says it is gone.
bool IdExists(std::uint32_t pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

}  // namespace

QString SessionFiles::RegisteredNamesFile() { return InRuntime("registered-messages.txt"); }
QString SessionFiles::RegisteredNamesLock() { return InRuntime("registered-messages.lock"); }
QString SessionFiles::EndpointFolder() { return PrivateSubFolder(kEndpointsFolder); }
QString SessionFiles::EndpointPath(std::uint32_t number) {
  return InFolder(EndpointFolder(), QString("%1.sock").arg(number));
}
QString SessionFiles::WindowsFolder() { return PrivateSubFolder(kWindowsFolder); }
QString SessionFiles::WindowsFile(std::uint32_t number) {
  return InFolder(WindowsFolder(), QString("%1.txt").arg(number));
}
QString SessionFiles::NumbersFolder() { return PrivateSubFolder(kNumbersFolder); }
QString SessionFiles::NumberFile(std::uint32_t number) {
  return InFolder(NumbersFolder(), QString("%1.lock").arg(number));
}
QString SessionFiles::ClaimSocket(const QString& role) {
  if (role.isEmpty() || role.size() > kLongestRoleName) return QString();
  return InFolder(PrivateSubFolder(kClaimsFolder), role + ".sock");
}
QString SessionFiles::ClaimLock(const QString& role) {
  return InFolder(PrivateSubFolder(kClaimsFolder), role + ".lock");
}

std::uint32_t SessionFiles::NumberOfFileName(const QString& fileName) {
  const int dot = fileName.indexOf('.');
  if (dot <= 0) return 0;
  const QString suffix = fileName.mid(dot);
  if (suffix != ".sock" && suffix != ".txt" && suffix != ".lock") return 0;
  for (int i = 0; i < dot; ++i) {
    if (fileName[i] < u'0' || fileName[i] > u'9') return 0;
  }
  bool ok = false;
  const uint number = fileName.left(dot).toUInt(&ok);
  return ok ? number : 0;
}

int SessionFiles::LongestRuntimeFolder() {
  // "/endpoints/<number>.sock" and "/claims/<role>.sock" below the folder; a socket's path holds at most
  // sizeof sun_path - 1 bytes.
  const int endpoint = static_cast<int>(std::strlen("/endpoints/.sock")) +
                       static_cast<int>(std::to_string(ProcessNumber::kEndOfNumbers - 1).size());
  const int claim = static_cast<int>(std::strlen("/claims/.sock")) + kLongestRoleName;
  return static_cast<int>(sizeof(sockaddr_un::sun_path)) - 1 - std::max(endpoint, claim);
}

QString SessionFiles::RuntimeFolderLengthProblem(const QString& folder) {
  const qsizetype length = QFile::encodeName(folder).size();
  if (length <= LongestRuntimeFolder()) return QString();
  return QString("The runtime folder \"%1\" cannot be used: its path is %2 bytes long, and the sockets of the "
                 "session below it need a path of at most %3 bytes. Set CORVANE_RUNTIME_DIR to a shorter folder "
                 "and start again.")
      .arg(folder)
      .arg(length)
      .arg(LongestRuntimeFolder());
}

bool SessionFiles::ProcessLives(std::uint32_t number) {
  if (number == 0) return false;
  switch (ProcessNumber::StateOf(number)) {
    case LifeLock::State::Held:
      return true;
    case LifeLock::State::Free:
      return false;
    case LifeLock::State::Missing:
      break;
  }
  return IdExists(number);
}

void SessionFiles::RemoveLeftovers(std::uint32_t number) {
  const QString endpoint = EndpointPath(number);
  const QString windows = WindowsFile(number);
  if (!endpoint.isEmpty()) QFile::remove(endpoint);
  if (!windows.isEmpty()) QFile::remove(windows);
}

bool SessionFiles::RemoveIfEnded(std::uint32_t number) {
  if (number == 0 || number == ProcessNumber::Own()) return false;
  const QString path = NumberFile(number);
  if (path.isEmpty()) return false;
  switch (LifeLock::StateOf(path)) {
    case LifeLock::State::Held:
      return false;
    case LifeLock::State::Missing:
      // Nobody claims the number: a program that claims none, whose process is gone, left the files (or the
      // number's file was removed from outside while its process lives, which shows it by its life socket).
      // They go under the number's lock all the same, which a process claiming the number this moment takes
      // first.
      if (IdExists(number) || ProcessNumber::ShowsLife(number)) return false;
      break;
    case LifeLock::State::Free:
      break;
  }
  LifeLock held;
  if (held.TakeOn(path) != LifeLock::Take::Taken) return false;
  RemoveLeftovers(number);
  held.RemoveAndRelease();
  return true;
}

void SessionFiles::RemoveRecordsOfEndedProcesses() {
  const std::uint32_t self = ProcessNumber::Own();
  std::set<std::uint32_t> looked;
  for (const QString& folder : {EndpointFolder(), WindowsFolder(), NumbersFolder()}) {
    if (folder.isEmpty()) continue;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::System)) {
      const std::uint32_t number = NumberOfFileName(name);
      if (number != 0 && number != self && looked.insert(number).second) RemoveIfEnded(number);
    }
  }
}

}  // namespace platform::ipc
