#pragma once
// What the benchmarks that run the real workplace program share: a fresh session runtime folder (this
// user's alone) and the program's environment on a machine folder.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace benchsupport {

// Empties (or makes) `runtime` with the owner-only mode the program asks of it.
inline void FreshRuntimeFolder(const QString& runtime) {
  QDir(runtime).removeRecursively();
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The environment of a workplace on `machine` and `runtime`; `platform` names the window system plugin
// (empty: the offscreen one unless a display server is there).
inline QProcessEnvironment WorkplaceEnvironment(const QString& machine, const QString& runtime,
                                                const QString& platform) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("CORVANE_MACHINE_DIR", machine);
  env.insert("CORVANE_RUNTIME_DIR", runtime);
  if (!platform.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", platform);
  } else if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY")) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  }
  return env;
}

// Resident memory of a process in megabytes (0 when it is gone).
inline double ResidentMegabytes(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

}  // namespace benchsupport
