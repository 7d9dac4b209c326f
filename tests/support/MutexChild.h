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
