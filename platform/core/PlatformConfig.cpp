#include "platform/core/PlatformConfig.h"

#include "platform/fs/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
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

// Called with g_lock held.
void CheckRuntimeFolder(const RuntimeLocation& location) {
  g_runtime = location.Folder();
  g_runtimeChecked = true;
  g_runtimeProblem.clear();
  // The base of an explicitly named folder may be missing (a fresh scratch folder): it is the caller's.
  if (!QDir(location.base).exists()) fs::CreateFoldersOwnerOnly(location.base);
  if (!fs::EnsurePrivateFolderChain(location.base, location.levels, &g_runtimeProblem))
    std::fprintf(stderr, "%s\n", g_runtimeProblem.toLocal8Bit().constData());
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

QString RuntimeSubFolder(const QString& relative) {
  const QString runtime = RuntimeFolder();
  const QStringList levels = relative.split('/', Qt::SkipEmptyParts);
  if (runtime.isEmpty() || levels.isEmpty()) return QString();
  if (!fs::EnsurePrivateFolderChain(runtime, levels, nullptr)) return QString();
  return runtime + "/" + levels.join('/');
}

void SetRuntimeFolder(const QString& folder) {
  QMutexLocker lock(&g_lock);
  g_runtime = folder;
  g_runtimeChecked = false;
  g_runtimeProblem.clear();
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
