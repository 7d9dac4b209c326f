#include "services/MtxHandle.h"

#include "platform/sync/NamedMutex.h"
#include "platform/trace/Trace.h"

namespace {

// A mutex this thread owns goes back; a failure (it was not owned after all) is only traced.
void GiveBack(HANDLE mutex) {
  if (!ReleaseMutex(mutex)) TRACE(u"CMtxHandle: ReleaseMutex failed (%lu)\n", GetLastError());
}

}  // namespace

CMtxHandle::CMtxHandle(DWORD waitMilliseconds) : m_wait(waitMilliseconds) {}

CMtxHandle::~CMtxHandle() {
  Drop(m_startUp);
  Drop(m_layout);
  Drop(m_iniFile);
  Drop(m_shadowKeplFile);
  Drop(m_logoutCleaning);
  Drop(m_noteMarker);
  Drop(m_errorLog);
}

BOOL CMtxHandle::CheckStartUpMutexUnLocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_startUp, iCounthStartUpMutex,
               _T("CMtxHandle::CheckStartUpMutexUnLocked(), iCounthStartUpMutex=%d\n"), _T("mtxHandleStartUp"),
               m_wait, false);
}

BOOL CMtxHandle::ReleaseStartUpMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Release(m_startUp, iCounthStartUpMutex, count,
                 _T("CMtxHandle::ReleaseStartUpMutex, iCounthStartUpMutex=%d\n"), false);
}

BOOL CMtxHandle::CheckLayoutMutexUnLocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_layout, iCounthLayoutMutex, _T("CMtxHandle::CheckLayoutMutexUnLocked(), iCounthLayoutMutex=%d\n"),
               _T("mtxHandleLayout"), m_wait, false);
}

void CMtxHandle::ReleaseLayoutMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  Release(m_layout, iCounthLayoutMutex, count, _T("CMtxHandle::ReleaseLayoutMutex, iCounthLayoutMutex=%d\n"),
          false);
}

BOOL CMtxHandle::CheckIniFileWriteUnlocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_iniFile, iCounthIniFileMutex,
               _T("CMtxHandle::CheckIniFileWriteUnlocked(), iCounthIniFileMutex=%d\n"), _T("mtxWriteIniFile"),
               m_wait, false);
}

void CMtxHandle::ReleaseIniFileWrite(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  Release(m_iniFile, iCounthIniFileMutex, count, _T("CMtxHandle::ReleaseIniFileWrite, iCounthIniFileMutex=%d\n"),
          false);
}

BOOL CMtxHandle::CheckShadowKeplFileMutexUnLocked(DWORD waitMilliseconds) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_shadowKeplFile, iCounthShadowKeplFileMutex,
               _T("CMtxHandle::CheckShadowKeplFileMutexUnLocked(...), iCounthShadowKeplFileMutex=%d\n"),
               _T("mtxShadowKeplFile"), waitMilliseconds, false);
}

void CMtxHandle::ReleaseShadowKeplFileMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  Release(m_shadowKeplFile, iCounthShadowKeplFileMutex, count,
          _T("CMtxHandle::ReleaseShadowKeplFileMutex, iCounthShadowKeplFileMutex=%d\n"), false);
}

BOOL CMtxHandle::CheckLogoutCleaningMutexUnLocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_logoutCleaning, iCounthLogoutCleaningMutex,
               _T("CMtxHandle::CheckLogoutCleaningMutexUnLocked(), iCounthLogoutCleaningMutex=%d\n"),
               _T("mtxLogoutClean"), m_wait, false);
}

void CMtxHandle::ReleaseLogoutCleaningMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // This line shows the counter before the decrement.
  Release(m_logoutCleaning, iCounthLogoutCleaningMutex, count,
          _T("CMtxHandle::ReleaseLogoutCleaningMutex, iCounthLogoutCleaningMutex=%d\n"), true);
}

BOOL CMtxHandle::CheckNoteMarkerIniFileWriteUnLocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Check(m_noteMarker, iCounthNoteMarkerIniFileWriteMutex,
               _T("CMtxHandle::CheckNoteMarkerIniFileWriteUnLocked(), iCounthNoteMarkerIniFileWriteMutex=%d\n"),
               _T("mtxNoteMarkerWrite"), m_wait, true);
}

BOOL CMtxHandle::ReleaseNoteMarkerIniFileWriteMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  return Release(m_noteMarker, iCounthNoteMarkerIniFileWriteMutex, count,
                 _T("CMtxHandle::ReleaseNoteMarkerIniFileWriteMutex, iCounthNoteMarkerIniFileWriteMutex=%d\n"),
                 false);
}

BOOL CMtxHandle::CheckWriteErrorLogMutexUnLocked() {
  CORVANE_CHECK_THREAD(m_threadChecker);
  // The error log's writer gives the mutex back only when it obtained it, so an abandoned mutex is given
  // back at once here instead of staying owned.
  return Check(m_errorLog, iCounthErrorLogMutex,
               _T("CMtxHandle::CheckWriteErrorLogMutexUnLocked(), iCounthErrorLogMutex=%d\n"),
               _T("mtxWriteErrorLog"), m_wait, true);
}

void CMtxHandle::ReleaseWriteErrorLogMutex(BOOL count) {
  CORVANE_CHECK_THREAD(m_threadChecker);
  Release(m_errorLog, iCounthErrorLogMutex, count,
          _T("CMtxHandle::ReleaseWriteErrorLogMutex, iCounthErrorLogMutex=%d\n"), false);
}

BOOL CMtxHandle::Check(Held& held, int& counter, LPCTSTR traceFormat, LPCTSTR name, DWORD waitMilliseconds,
                       bool giveBackAbandoned) {
  ++counter;
  TRACE(traceFormat, counter);
  if (!held.handle) held.handle = CreateOrOpen(name);
  if (!held.handle) return FALSE;
  const DWORD result = WaitForSingleObject(held.handle, waitMilliseconds);
  if (result == WAIT_OBJECT_0) {
    ++held.owned;
    return TRUE;
  }
  if (result == WAIT_ABANDONED) {
    // The thread owns it now. A caller that gives up without a Release must not keep it owned.
    if (giveBackAbandoned)
      GiveBack(held.handle);
    else
      ++held.owned;
  }
  return FALSE;
}

BOOL CMtxHandle::Release(Held& held, int& counter, BOOL count, LPCTSTR traceFormat, bool traceBeforeDecrement) {
  if (!held.handle) return FALSE;
  if (count) {
    if (traceBeforeDecrement) TRACE(traceFormat, counter);
    --counter;
    if (!traceBeforeDecrement) TRACE(traceFormat, counter);
  }
  if (held.owned > 0) {
    GiveBack(held.handle);
    // An enclosing Check still owns it: keep the handle for its Release.
    if (--held.owned > 0) return TRUE;
  }
  const BOOL closed = CloseHandle(held.handle);
  held.handle = nullptr;
  return closed;
}

CString CMtxHandle::FolderProblemText(const CString& notDone) {
  const QString problem = platform::NamedMutex::SessionFolderProblem();
  return problem.isEmpty() ? CString() : notDone + u" " + CString(problem);
}

HANDLE CMtxHandle::CreateOrOpen(LPCTSTR name) {
  HANDLE created = CreateMutex(nullptr, FALSE, name);
  if (!created || GetLastError() != ERROR_ALREADY_EXISTS) return created;
  // Open the existing mutex before closing the created handle, so that it cannot vanish in between. The
  // created handle was not initially owned, so it has no ownership to give back.
  HANDLE opened = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
  CloseHandle(created);
  return opened;
}

void CMtxHandle::Drop(Held& held) {
  if (!held.handle) return;
  for (; held.owned > 0; --held.owned) GiveBack(held.handle);
  CloseHandle(held.handle);
  held.handle = nullptr;
}
