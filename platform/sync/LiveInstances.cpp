#include "platform/sync/LiveInstances.h"

#include "platform/core/PlatformConfig.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/sync/LockFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace platform {
namespace {

std::atomic<int> g_serial{0};

// Empty when the runtime folder was refused: nothing is registered or counted then.
QString GroupFolder(const QString& group) { return RuntimeSubFolder(QString(kInstancesFolder) + "/" + group); }

std::uint32_t NumberOfName(const QString& fileName) {
  bool ok = false;
  const std::uint32_t number = fileName.section('-', 0, 0).toUInt(&ok);
  return ok ? number : 0;
}

// A registration that is being made carries the temporary suffix until its lock is held, so a count never
// takes it for a leftover; one whose process is gone is removed.
void RemoveAbandonedTemporary(const QDir& folder, const QString& name) {
  if (!ipc::SessionFiles::ProcessLives(NumberOfName(name))) QFile::remove(folder.filePath(name));
}

// Live when another open file description holds the lock; a file nobody locks is a leftover.
bool ProbeLive(const QString& path) {
  LockFile probe;
  if (!probe.Open(path, false)) return false;
  switch (probe.TryLock(LockFile::kOwnership, true)) {
    case LockFile::Result::Busy:
      return true;
    case LockFile::Result::Locked:
      QFile::remove(path);
      return false;
    case LockFile::Result::Failed:
      return false;
  }
  return false;
}

// The live registrations of the group folder `folder`; what ended processes left there goes.
int SweepGroup(const QString& folderPath) {
  if (folderPath.isEmpty()) return 0;
  const QDir folder(folderPath);
  int live = 0;
  for (const QString& name : folder.entryList(QDir::Files)) {
    if (name.endsWith(".tmp")) RemoveAbandonedTemporary(folder, name);
    else if (name.endsWith(".lock") && ProbeLive(folder.filePath(name))) ++live;
  }
  return live;
}

}  // namespace

InstanceRegistration::InstanceRegistration(const QString& group) : m_file(new LockFile) {
  const QString folderPath = GroupFolder(group);
  if (folderPath.isEmpty()) return;
  const QDir folder(folderPath);
  // Named by the process's number, which no other live process of the session has in any pid namespace.
  const QString stem = QString("%1-%2").arg(ipc::ProcessNumber::Claim()).arg(g_serial.fetch_add(1));
  const QString temporary = folder.filePath(stem + ".tmp");
  const QString path = folder.filePath(stem + ".lock");
  if (!m_file->Open(temporary, true)) return;
  if (m_file->TryLock(LockFile::kOwnership, true) != LockFile::Result::Locked ||
      !QFile::rename(temporary, path)) {
    QFile::remove(temporary);
    return;
  }
  m_path = path;
}

InstanceRegistration::~InstanceRegistration() {
  if (!m_path.isEmpty()) QFile::remove(m_path);
  m_file.reset();
}

int InstanceRegistration::CountLive(const QString& group) { return SweepGroup(GroupFolder(group)); }

void InstanceRegistration::RemoveEnded() {
  const QString root = RuntimeSubFolder(kInstancesFolder);
  if (root.isEmpty()) return;
  for (const QString& group : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    SweepGroup(QDir(root).filePath(group));
  }
}

QString InstanceRegistration::ProgramGroup() { return GroupOf(QFileInfo("/proc/self/exe").symLinkTarget()); }

QString InstanceRegistration::GroupOf(const QString& program) {
  const QByteArray digest = QCryptographicHash::hash(program.toUtf8(), QCryptographicHash::Sha256).toHex();
  return QString::fromLatin1(digest.left(16));
}

}  // namespace platform
