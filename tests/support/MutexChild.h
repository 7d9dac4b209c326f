#pragma once
// Another process that holds or tries a named mutex: the helper children every mutex test shares. They take
// the mutex directly by name, the way any other workplace process takes it.

#include "ChildProcess.h"

#include <QString>

#include <memory>

namespace testenv {

// A child that takes the named mutex (creating it owned, or waiting for it when it exists), writes a
// ready marker once it owns it, and keeps it until a command or its death. Holding() is true once the
// marker is there.
class MutexHolder {
 public:
  explicit MutexHolder(const QString& name, const QString& runtimeFolder = QString());
  bool Holding() const { return m_holding; }
  // "release" or "close" (the handle, while owning) and wait until done; "exit" (while owning) and wait for
  // the end.
  bool Command(const QString& what);
  void Kill() { m_child->Kill(); }
  std::uint32_t Pid() const { return m_child->Pid(); }

 private:
  QString m_ready;
  std::unique_ptr<ChildProcess> m_child;
  bool m_holding = false;
};

// A child that holds the lock of the session's table of message names, as a registration of a new name does,
// from the moment Holding() is true until Release() (or its death).
class NameTableLockHolder {
 public:
  explicit NameTableLockHolder(const QString& runtimeFolder = QString());
  bool Holding() const { return m_holding; }
  // Lets the lock go and waits until it is gone (the child stays).
  bool Release();
  std::uint32_t Pid() const { return m_child->Pid(); }

 private:
  QString m_ready;
  std::unique_ptr<ChildProcess> m_child;
  bool m_holding = false;
};

// Wait results of another process as exit codes.
enum MutexTry { kMutexObtained = 0, kMutexTimedOut = 1, kMutexAbandoned = 2, kMutexFailed = 3 };

// Another process tries the named mutex for waitMs and gives it back when it got it.
int TryMutexInOtherProcess(const QString& name, int waitMs);

}  // namespace testenv
