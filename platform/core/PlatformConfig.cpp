#include "platform/core/PlatformConfig.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QMutex g_lock;
QString g_machine;
QString g_runtime;

QString EnsurePrivateFolder(const QString& folder) {
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return folder;
}

QString DefaultMachineFolder() {
  const QByteArray env = qgetenv("CORVANE_MACHINE_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) data = QDir::homePath() + "/.local/share";
  return data + "/corvane/machine";
}

QString DefaultRuntimeFolder() {
  const QByteArray env = qgetenv("CORVANE_RUNTIME_DIR");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  QString base = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
  if (base.isEmpty() || !QDir(base).exists())
    base = QDir::tempPath() + QString("/corvane-%1").arg(::getuid());
  else
    base += "/corvane";
  const QString session = LogonSessionId();
  return base + "/session-" + (session.isEmpty() ? QString("user") : session);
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
  if (g_runtime.isEmpty()) g_runtime = DefaultRuntimeFolder();
  return EnsurePrivateFolder(g_runtime);
}

void SetRuntimeFolder(const QString& folder) {
  QMutexLocker lock(&g_lock);
  g_runtime = folder;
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
