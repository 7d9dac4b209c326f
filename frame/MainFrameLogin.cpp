// CMainFrame: the frame's side of login and logout that the frame itself carries: the worker channels, the
// update-blocking flags, the cached answers about the application and the command line's list
// preconfiguration.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "platform/trace/Trace.h"

void CMainFrame::HandleListPreconfs(const CString& name) { HandleListPreconfs(name, -1, 1, 1, 1, 1, 0); }

void CMainFrame::QuietWorkerChannels() {
  // The clock keeps running for the logged-out frame; the user's channels stop until the next login.
  for (int channel : {CMessageWorkers::kBlinkingTool, CMessageWorkers::kListCallback,
                      CMessageWorkers::kAlarmIndicators, CMessageWorkers::kSessionTimeout}) {
    m_messageWorkers.DisableChannel(channel);
  }
  KillAutoLogoutTimers();
}

void CMainFrame::SetListCommCallBackPeriod(int period) {
  // The list-communication call-backs come at the period the list communication object was given, the
  // first one at once.
  m_iListCommCallBackPeriod = period;
  m_messageWorkers.SetChannelThreshold(CMessageWorkers::kListCallback, period);
  m_messageWorkers.EnableChannel(CMessageWorkers::kListCallback, true);
  m_messageWorkers.ForceChannel(CMessageWorkers::kListCallback);
}

void CMainFrame::SetUpdateBlockingFlags(BOOL blocked) {
  m_bClockBlocked = blocked;
  m_bToolsBlocked = blocked;
  m_bEnablingBlocked = blocked;
}

void CMainFrame::ResetCachedLoginAnswers() {
  m_iAppValidAnswer = -1001;
  m_iAppConfiguredAnswer = -1001;
  m_iAlarmAckPermission = -1;
}

BOOL CMainFrame::IsBarInCustomizeMode() { return m_bBarCustomizing ? TRUE : FALSE; }

void CMainFrame::LogOutThroughLoginHandler(BOOL exiting) {
  CCorvaneApp* app = App();
  if (app && app->m_loginHandler) app->m_loginHandler->LogoutCleaning(exiting, FALSE, FALSE);
}

void CMainFrame::ClearListLoginFields() { GetFSMenu().SetLoginContext(false, CString(), nullptr); }
