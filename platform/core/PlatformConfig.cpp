#include "platform/core/PlatformConfig.h"

#include "platform/fs/PrivateFolder.h"
#include "platform/sync/LiveInstances.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace platform {
namespace {

QMutex g_lock;
QString g_machine;
QString g_runtime;
bool g_runtimeChecked = false;
QString g_runtimeProblem;
QSet<QString> g_told;

QString DefaultMachineFolder() {
  const QByteArray env = qgetenv("CORVANE_MACHINE_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
  return data + "/corvane/machine";
}

// The runtime folder as a base that exists already and the levels below it that this program owns.
struct RuntimeLocation {
  QString base;
  QStringList levels;
  QString Folder() const { return QDir::cleanPath(base + "/" + levels.join('/')); }
};

RuntimeLocation Explicit(const QString& folder) {
  const QFileInfo info(QDir::cleanPath(folder));
  return {info.absolutePath(), {info.fileName()}};
}

RuntimeLocation DefaultRuntimeLocation() {
  const QByteArray env = qgetenv("CORVANE_RUNTIME_DIR");
  if (!env.isEmpty()) return Explicit(QString::fromLocal8Bit(env));
  const QString session = LogonSessionId();
  const QString sessionLevel = "session-" + (session.isEmpty() ? QString("user") : session);
  const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (!xdg.isEmpty() && QDir(xdg).exists()) return {xdg, {"corvane", sessionLevel}};
  return {QDir::tempPath(), {QString("corvane-%1").arg(::getuid()), sessionLevel}};
}

// The folders below the runtime folder that every program of the session uses: a start that could not use
// one of them would run without it (no instance count, no mutexes, unreachable by the session's other
// programs), so they are checked with the runtime folder's own levels.
QStringList SessionSubFolders() {
  const QString group = QString(kInstancesFolder) + "/" + InstanceRegistration::ProgramGroup();
  return {kMutexesFolder, kInstancesFolder, group, kEndpointsFolder, kWindowsFolder, kNumbersFolder, kClaimsFolder};
}

// A refusal goes to stderr once: a folder asked for again and again (each window list written) says so once.
// Called with g_lock held.
void TellOnce(const QString& problem) {
  if (problem.isEmpty() || g_told.contains(problem)) return;
  g_told.insert(problem);
  std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
}

// Called with g_lock held.
void CheckRuntimeFolder(const RuntimeLocation& location) {
  g_runtime = location.Folder();
  g_runtimeChecked = true;
  g_runtimeProblem.clear();
  // The base of an explicitly named folder may be missing (a fresh scratch folder): it is the caller's.
  if (!QDir(location.base).exists()) fs::CreateFoldersOwnerOnly(location.base);
  if (fs::EnsurePrivateFolderChain(location.base, location.levels, &g_runtimeProblem)) {
    for (const QString& folder : SessionSubFolders()) {
      if (!fs::EnsurePrivateFolderChain(g_runtime, folder.split('/'), &g_runtimeProblem)) break;
    }
  }
  TellOnce(g_runtimeProblem);
}

}  // namespace

QString MachineFolder() {
  QMutexLocker lock(&g_lock);
  if (g_machine.isEmpty()) g_machine = DefaultMachineFolder();
  return g_machine;
}

void SetMachineFolder(const QString& folder) {
  QMutexLocker lock(&g_lock);
  g_machine = folder;
}

QString RuntimeFolder() {
  QMutexLocker lock(&g_lock);
  if (!g_runtimeChecked) CheckRuntimeFolder(g_runtime.isEmpty() ? DefaultRuntimeLocation() : Explicit(g_runtime));
  return g_runtimeProblem.isEmpty() ? g_runtime : QString();
}

QString RuntimeFolderProblem() {
  RuntimeFolder();
  QMutexLocker lock(&g_lock);
  return g_runtimeProblem;
}

QString RuntimeSubFolder(const QString& relative, QString* problem) {
  QString ignored;
  if (!problem) problem = &ignored;
  const QString runtime = RuntimeFolder();
  const QStringList levels = relative.split('/', Qt::SkipEmptyParts);
  if (runtime.isEmpty()) {
    *problem = RuntimeFolderProblem();
    return QString();
  }
  if (levels.isEmpty()) {
    *problem = QString("no folder below the runtime folder is named by \"%1\"").arg(relative);
    return QString();
  }
  problem->clear();
  if (fs::EnsurePrivateFolderChain(runtime, levels, problem)) return runtime + "/" + levels.join('/');
  QMutexLocker lock(&g_lock);
  TellOnce(*problem);
  return QString();
}

void SetRuntimeFolder(const QString& folder) {
  QMutexLocker lock(&g_lock);
  g_runtime = folder;
  g_runtimeChecked = false;
  g_runtimeProblem.clear();
  g_told.clear();
}

QString LogonSessionId() {
  QFile f("/proc/self/sessionid");
  if (!f.open(QIODevice::ReadOnly)) return QString();
  const QString id = QString::fromLatin1(f.readAll()).trimmed();
  // 4294967295 means "no audit session" (not set at login).
  if (id.isEmpty() || id == "4294967295") return QString();
  return id;
}

}  // namespace platform
