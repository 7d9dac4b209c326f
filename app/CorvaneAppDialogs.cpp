// The application object: its splash dialog, the session mutex the wait dialog waits for and the notices
// the main frame runs for the application.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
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
  if (!ReleaseMutex(m_sessionMutex)) TRACE(u"CCorvaneApp::ReleaseSessionMutex, ReleaseMutex FAILED\n");
  CloseHandle(m_sessionMutex);
  m_sessionMutex = nullptr;
}

BOOL CCorvaneApp::RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) {
  CFrameServices* frame = GetFrameServices();
  return frame ? frame->RunPDVersionUpgradeDialog(title, text, dontShowAgain) : FALSE;
}
