#pragma once
// A mutex, shared between processes when it has a name (see Sync.h for the scopes). One object per process
// and name, shared by all of the process's handles to that name: threads of the process contend through it,
// and it takes the cross-process lock on their behalf. Thread-safe.
//
// Ownership is per thread and recursive. Abandonment: a thread that ends while owning the mutex, or the
// process closing its last handle while owning it, gives it up but leaves the owner record behind, so that
// the next owner (in any process) is told WAIT_ABANDONED; a killed process leaves the record the same way.

#include "platform/sync/KernelObject.h"
#include "platform/sync/LockFile.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class NamedMutex : public KernelObject, public std::enable_shared_from_this<NamedMutex> {
 public:
  NamedMutex() = default;
  ~NamedMutex() override;

  // Creates or opens the mutex. `error` receives ERROR_SUCCESS, ERROR_ALREADY_EXISTS (opened; initialOwner
  // not applied) or the failure (then null). An empty name makes a mutex of this process alone.
  static std::shared_ptr<NamedMutex> Create(const QString& name, bool initialOwner, DWORD* error);
  // Opens the mutex when some process holds a handle to it, else null with ERROR_FILE_NOT_FOUND.
  static std::shared_ptr<NamedMutex> Open(const QString& name, DWORD* error);
  // The lock file of a name, or empty when the name is empty or the session's folder of mutexes failed its
  // check (Create then fails with ERROR_ACCESS_DENIED).
  static QString LockFilePath(const QString& name);
  // Why no mutex of the session can be made now (a message for the user that names the folder), empty when
  // its folder is fine.
  static QString SessionFolderProblem();

  DWORD Wait(DWORD milliseconds) override;
  // Gives back one level of the calling thread's ownership; false when the thread does not own it.
  bool Release();
  // Called when a thread that may own mutexes ends: gives up its ownership as abandoned.
  void AbandonBy(std::thread::id thread);

 private:
  static std::shared_ptr<NamedMutex> Attach(const QString& name, bool create, bool initialOwner, DWORD* error);
  bool JoinHolders(bool* existed, DWORD* error);
  void TakeInitialOwnership();
  DWORD WaitFor(DWORD milliseconds);
  DWORD Acquire(const Deadline& deadline, std::unique_lock<std::mutex>& guard);
  void BecomeOwner();
  void GiveUp(bool abandoned);

  // Waits at least this long are traced (with the name).
  static constexpr long kLongWaitMs = 100;

  QString m_name;   // empty for a mutex of this process alone
  LockFile m_file;  // not open for a mutex of this process alone
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::thread::id m_owner;
  int m_count = 0;        // recursion depth of the owner
  bool m_pending = false; // a thread of this process is taking the cross-process lock
  bool m_abandonedLocal = false;  // an unnamed mutex whose owner thread ended
};

}  // namespace platform
