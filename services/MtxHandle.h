#pragma once
// CMtxHandle: the named mutexes that serialise the workplace processes of one log-on session on their
// shared files (settings and definition INI files, layout files, note markers, error log, script files).
//
// Each mutex has a Check function, which obtains a handle when none is held and waits for the mutex, and a
// Release function, which gives back what the matching Check took. Check and Release pair up like brackets:
// a nested Check on the owning thread obtains the mutex again, and the mutex is free for other processes
// only after the outermost Release. A handle is closed when its last ownership is given back, or by the
// Release after a Check that did not obtain the mutex.
//
// One object per process, owned by the application object. Not thread-safe: every call comes from the
// user-interface thread, and each Release on the thread of its Check (debug builds check it).

#include "platform/core/ThreadCheck.h"
#include "platform/core/Types.h"
#include "platform/sync/Sync.h"
#include "platform/text/String.h"

#include <functional>
#include <utility>

class CMtxHandle {
 public:
  // Wait of the fixed-time Check functions.
  static constexpr DWORD kDefaultWait = 25000;

  // waitMilliseconds replaces the 25000 ms wait (tests use short waits).
  explicit CMtxHandle(DWORD waitMilliseconds = kDefaultWait);
  // Gives back every ownership still held and closes the handles.
  virtual ~CMtxHandle();
  CMtxHandle(const CMtxHandle&) = delete;
  CMtxHandle& operator=(const CMtxHandle&) = delete;

  // Check: TRUE when the calling thread now owns the mutex after a normal wait; FALSE after a time-out, a
  // failure, or an abandoned mutex (which the thread then owns, and the matching Release gives back).
  // Release: count non-zero decrements the trace counter; does nothing without a handle.
  BOOL CheckStartUpMutexUnLocked();
  BOOL ReleaseStartUpMutex(BOOL count);  // FALSE when no handle was held
  BOOL CheckLayoutMutexUnLocked();
  void ReleaseLayoutMutex(BOOL count);
  BOOL CheckIniFileWriteUnlocked();
  void ReleaseIniFileWrite(BOOL count);
  BOOL CheckShadowKeplFileMutexUnLocked(DWORD waitMilliseconds);
  void ReleaseShadowKeplFileMutex(BOOL count);
  BOOL CheckLogoutCleaningMutexUnLocked();
  void ReleaseLogoutCleaningMutex(BOOL count);
  // The note-marker writers stop without a Release when the Check fails, so an abandoned mutex is given
  // back at once here instead of staying owned.
  BOOL CheckNoteMarkerIniFileWriteUnLocked();
  BOOL ReleaseNoteMarkerIniFileWriteMutex(BOOL count);  // FALSE when no handle was held
  // The error log's writer gives the mutex back only after a successful Check; an abandoned mutex is given
  // back at once as well.
  BOOL CheckWriteErrorLogMutexUnLocked();
  void ReleaseWriteErrorLogMutex(BOOL count);

  // One ownership for the length of a scope: made by a Check, given back by the matching counted Release
  // when the scope ends (every way out, exceptions included) or at an earlier Release(). A Check that did
  // not obtain the mutex is paired with its Release as well, as the brackets above require. An empty Lock
  // (no owner, as when a piece runs without the application object) holds nothing.
  class Lock {
   public:
    Lock() = default;
    // Calls check on owner now and release(TRUE) when the scope ends. Release may return a value; it is
    // not needed here.
    template <class Owner, class Result>
    Lock(Owner& owner, BOOL (Owner::*check)(), Result (Owner::*release)(BOOL))
        : m_obtained((owner.*check)()), m_giveBack([&owner, release] { (owner.*release)(TRUE); }) {}
    ~Lock() { Release(); }
    Lock(Lock&& other) noexcept
        : m_obtained(other.m_obtained), m_giveBack(std::exchange(other.m_giveBack, nullptr)) {}
    Lock& operator=(Lock&& other) noexcept {
      if (this != &other) {
        Release();
        m_obtained = other.m_obtained;
        m_giveBack = std::exchange(other.m_giveBack, nullptr);
      }
      return *this;
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // What the Check answered (FALSE for an empty Lock).
    BOOL Obtained() const { return m_obtained; }
    // Gives the ownership back now; the end of the scope then does nothing.
    void Release() {
      if (auto giveBack = std::exchange(m_giveBack, nullptr)) giveBack();
    }

   private:
    BOOL m_obtained = FALSE;
    std::function<void()> m_giveBack;
  };

  // "mtxHandleLayout" and "mtxWriteIniFile" for a scope. The ...Of forms take the mutex handle of whatever
  // offers GetMtxHandle() (the application's services), and nothing when there is none.
  Lock LockLayout() { return Lock(*this, &CMtxHandle::CheckLayoutMutexUnLocked, &CMtxHandle::ReleaseLayoutMutex); }
  Lock LockIniFileWrite() {
    return Lock(*this, &CMtxHandle::CheckIniFileWriteUnlocked, &CMtxHandle::ReleaseIniFileWrite);
  }
  template <class Services>
  static Lock LockLayoutOf(Services* services) {
    return services ? services->GetMtxHandle().LockLayout() : Lock();
  }
  template <class Services>
  static Lock LockIniFileWriteOf(Services* services) {
    return services ? services->GetMtxHandle().LockIniFileWrite() : Lock();
  }

  // What the operator is told when a mutex of the session could not be had because the session's folder of
  // mutexes cannot be used (it went bad while the program ran): `notDone`, one sentence that says what the
  // operator asked for and did not happen, then the folder's name and what is wrong with it. Each feature shows
  // it in its own box. Empty when the folder is fine: a Check that failed then met another workplace holding
  // the mutex, or ran out of time.
  static CString FolderProblemText(const CString& notDone);

  // Check calls minus counted Release calls, per mutex; they feed the trace lines only.
  int iCounthStartUpMutex = 0;
  int iCounthLayoutMutex = 0;
  int iCounthIniFileMutex = 0;
  int iCounthShadowKeplFileMutex = 0;
  int iCounthLogoutCleaningMutex = 0;
  int iCounthNoteMarkerIniFileWriteMutex = 0;
  int iCounthErrorLogMutex = 0;

  // A mutex handle and the number of ownerships the thread took through it and has not given back. Owners
  // that keep a named mutex of their own (the bar layer's "mtxSaveLayout") use the same Check, Release and
  // Drop, so every mutex of the program follows one ownership and nesting rule.
  struct Held {
    HANDLE handle = nullptr;
    int owned = 0;
  };

  // Obtains a handle when none is held (created, or opened when it exists) and waits for the mutex. TRUE
  // after a normal wait; FALSE after a time-out, a failure, or an abandoned mutex, which the thread then
  // owns and the matching Release gives back (unless giveBackAbandoned gives it back at once).
  static BOOL Check(Held& held, int& counter, LPCTSTR traceFormat, LPCTSTR name, DWORD waitMilliseconds,
                    bool giveBackAbandoned);
  // Gives back what the matching Check took; closes the handle once no ownership is left. FALSE when no
  // handle was held.
  static BOOL Release(Held& held, int& counter, BOOL count, LPCTSTR traceFormat, bool traceBeforeDecrement);
  // Gives back every ownership still held and closes the handle.
  static void Drop(Held& held);

 private:
  static HANDLE CreateOrOpen(LPCTSTR name);

  const DWORD m_wait;
  Held m_startUp;
  Held m_layout;
  Held m_iniFile;
  Held m_shadowKeplFile;
  Held m_logoutCleaning;
  Held m_noteMarker;
  Held m_errorLog;
  // The owning thread (the user-interface thread): checked by the Check and Release functions.
  platform::ThreadChecker m_threadChecker;
};
