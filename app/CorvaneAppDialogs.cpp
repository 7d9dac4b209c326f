// The application object: its splash dialog and the session mutex the wait dialog waits for.

#include "app/CorvaneApp.h"

#include "app/SplashDlg.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"

CSplashDlg& CCorvaneApp::GetSplashDlg() {
  if (!m_splashDlg) m_splashDlg = std::make_unique<CSplashDlg>();
  return *m_splashDlg;
}

void CCorvaneApp::ReleaseSessionMutex() {
  if (m_sessionMutex == nullptr) return;
  TRACE(u"CCorvaneApp::ReleaseSessionMutex()\n");
  ReleaseMutex(m_sessionMutex);
  CloseHandle(m_sessionMutex);
  m_sessionMutex = nullptr;
}
