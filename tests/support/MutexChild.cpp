#include "MutexChild.h"

#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include "platform/fs/FileLockWait.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/sync/Sync.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

LPCTSTR U(const QString& text) { return reinterpret_cast<LPCTSTR>(text.utf16()); }

int CodeOf(DWORD result) {
  switch (result) {
    case WAIT_OBJECT_0: return testenv::kMutexObtained;
    case WAIT_TIMEOUT: return testenv::kMutexTimedOut;
    case WAIT_ABANDONED: return testenv::kMutexAbandoned;
    default: return testenv::kMutexFailed;
  }
}

}  // namespace

// Takes the mutex <name> (as its creator, initially owned, or by a wait when it exists), writes <ready>,
// then follows the command written to <ready>.cmd: release, close (the handle while owning), exit (while
// owning); "kill" is never written — the parent kills the child.
TESTENV_CHILD_ROLE(holdMutex) {
  if (argc < 2) return 90;
  const QString name = QString::fromLocal8Bit(argv[0]);
  const QString ready = QString::fromLocal8Bit(argv[1]);
  HANDLE mutex = CreateMutex(nullptr, TRUE, U(name));
  if (!mutex) return 91;
  if (GetLastError() == ERROR_ALREADY_EXISTS && WaitForSingleObject(mutex, testenv::kChildBoundMs) != WAIT_OBJECT_0)
    return 92;
  testenv::WriteTextFileAtomic(ready, "held");
  const QString command = ready + ".cmd";
  testenv::WaitFor([&] { return QFile::exists(command); }, 6 * testenv::kChildBoundMs);
  const QString what = testenv::ReadTextFile(command);
  if (what == "exit") return 0;
  if (what == "release" && !ReleaseMutex(mutex)) return 5;
  if (what == "close") CloseHandle(mutex);
  testenv::WriteTextFileAtomic(ready + ".ack", what);
  QThread::msleep(6 * testenv::kChildBoundMs);  // until killed
  return 0;
}

// Tries the mutex <name> for <milliseconds>; the exit code tells how the wait ended (MutexTry).
TESTENV_CHILD_ROLE(tryMutex) {
  if (argc < 2) return 90;
  HANDLE mutex = CreateMutex(nullptr, FALSE, U(QString::fromLocal8Bit(argv[0])));
  if (!mutex) return testenv::kMutexFailed;
  const DWORD result = WaitForSingleObject(mutex, static_cast<DWORD>(std::atoi(argv[1])));
  const bool owned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  const bool givenBack = !owned || ReleaseMutex(mutex);
  CloseHandle(mutex);
  return givenBack ? CodeOf(result) : testenv::kMutexFailed;
}

// Takes the lock of the session's table of message names, writes <ready>, and lets it go once <ready>.cmd is
// there (writing <ready>.ack then); stays until killed.
TESTENV_CHILD_ROLE(holdNameTableLock) {
  if (argc < 1) return 90;
  const QString ready = QString::fromLocal8Bit(argv[0]);
  std::optional<platform::fs::ExclusiveFileLock> lock;
  lock.emplace(platform::ipc::SessionFiles::RegisteredNamesLock(),
               std::chrono::steady_clock::now() + std::chrono::milliseconds(testenv::kChildBoundMs));
  if (!lock->Held()) return 91;
  testenv::WriteTextFileAtomic(ready, "held");
  testenv::WaitFor([&] { return QFile::exists(ready + ".cmd"); }, 6 * testenv::kChildBoundMs);
  lock.reset();
  testenv::WriteTextFileAtomic(ready + ".ack", "released");
  QThread::msleep(6 * testenv::kChildBoundMs);  // until killed
  return 0;
}

namespace testenv {

NameTableLockHolder::NameTableLockHolder(const QString& runtimeFolder)
    : m_ready(NewScratchFolder("names") + "/ready"),
      m_child(std::make_unique<ChildProcess>(QStringList{"holdNameTableLock", m_ready}, runtimeFolder)) {
  m_holding = WaitForFile(m_ready, kChildBoundMs);
}

bool NameTableLockHolder::Release() {
  WriteTextFileAtomic(m_ready + ".cmd", "release");
  return WaitForFile(m_ready + ".ack", kChildBoundMs);
}

MutexHolder::MutexHolder(const QString& name, const QString& runtimeFolder)
    : m_ready(NewScratchFolder("hold") + "/ready"),
      m_child(std::make_unique<ChildProcess>(QStringList{"holdMutex", name, m_ready}, runtimeFolder)) {
  m_holding = WaitForFile(m_ready, kChildBoundMs);
}

bool MutexHolder::Command(const QString& what) {
  WriteTextFileAtomic(m_ready + ".cmd", what);
  if (what == "exit") return m_child->Finish() == 0;
  return WaitForFile(m_ready + ".ack", kChildBoundMs);
}

int TryMutexInOtherProcess(const QString& name, int waitMs) {
  ChildProcess child({"tryMutex", name, QString::number(waitMs)});
  return child.Finish();
}

}  // namespace testenv
