// CMainFrame: the login dialog, a member for the frame's whole life; its window is made on first showing and
// then shown and hidden.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "login/MenuLoginDlg.h"
#include "services/LoginHandlerState.h"
#include "platform/trace/Trace.h"

void CMainFrame::LoginDlgDeleter::operator()(CMenuLoginDlg* dialog) const { delete dialog; }

CMenuLoginDlg& CMainFrame::GetLoginDialog() {
  if (!m_loginDialog) m_loginDialog.reset(new CMenuLoginDlg(this));
  return *m_loginDialog;
}

void CMainFrame::OnMainLogin() { ShowTheLoginDialog(FALSE, FALSE, TRUE, TRUE); }

BOOL CMainFrame::ShowTheLoginDialog(BOOL skipCheck, BOOL knownConnected, BOOL closeExisting, BOOL automaticLogin) {
  TRACE(u"CMainFrame::ShowTheLoginDialog(...)\n");
  CCorvaneApp* app = App();
  if (!app) return FALSE;
  // The preselected user and application: -setlogin over a logged-out or anonymous session, else the
  // -login values once (they are emptied after their first use).
  CCmdLine& cmdLine = app->m_cmdLine;
  const BOOL loggedIn = app->IsUserLoggedIn();
  const BOOL anonymous =
      loggedIn && app->m_loginHandler && app->m_loginHandler->IsAnonymousSession(app->m_communication);
  CString user;
  CString application;
  if ((loggedIn && anonymous && cmdLine.m_setLogin) || (!loggedIn && cmdLine.m_setLogin)) {
    user = cmdLine.GetSetLoginUserName();
    application = cmdLine.GetSetLoginApplication();
  } else if (!loggedIn) {
    user = cmdLine.GetLoginUserName();
    application = cmdLine.GetLoginApplication();
    cmdLine.ClearLoginValues();
  }
  return ShowLoginDialogFilled(skipCheck, knownConnected, closeExisting, automaticLogin, user, application, FALSE);
}

BOOL CMainFrame::ShowLoginDialogFilled(BOOL skipCheck, BOOL knownConnected, BOOL closeExisting, BOOL automaticLogin,
                                       const CString& user, const CString& application, BOOL handedOver) {
  CMenuLoginDlg& dialog = GetLoginDialog();
  dialog.m_takeOver = FALSE;
  dialog.m_offeredDisplay.Empty();
  if (handedOver) dialog.BeginHandedOverLogin();
  if (dialog.GetSafeHwnd() && closeExisting) dialog.DestroyWindow();
  if (!dialog.GetSafeHwnd()) {
    dialog.m_dialogLogoFile = GetFilePathGen().GetDialogLogoFile();
    dialog.m_appDialogLogoFile = GetFilePathGen().GetAppDialogLogoFile();
    if (!dialog.CreateLoginWindow()) return FALSE;
  }
  if (!dialog.InitializeDialogContents(skipCheck, knownConnected, application, user, automaticLogin)) return FALSE;
  if (!dialog.GetSafeHwnd()) return FALSE;
  TakeOverBarLook(dialog);
  dialog.CenterWindow(this);
  dialog.UpdateWindow();
  dialog.ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CMainFrame::ShowLoginDialogForHandOver(const CString& user, const CString& application, const CString& role,
                                            const CString& display) {
  // Not the user: one a start's command line handed over may be a password typed in the wrong place.
  TRACE(u"CMainFrame::ShowLoginDialogForHandOver(...)\n");
  CCorvaneApp* app = App();
  if (!app) return FALSE;
  const BOOL loggedIn = app->IsUserLoggedIn();
  // No automatic login: the user asked for is the one handed over.
  if (!ShowLoginDialogFilled(FALSE, TRUE, TRUE, FALSE, user, application, loggedIn)) return FALSE;
  GetLoginDialog().OfferHandedOverLogin(application, user, role, display);
  return TRUE;
}

void CMainFrame::MakeLoginDialogCenter(BOOL reset, BOOL refont, BOOL centre) {
  TRACE(u"CMainFrame::MakeLoginDialogCenter(...)\n");
  if (!m_loginDialog || !m_loginDialog->GetSafeHwnd() || !m_loginDialog->IsWindowVisible()) return;
  CMenuLoginDlg& dialog = *m_loginDialog;
  // While a login is busy the session's look is being set up: the dialog keeps the one it has.
  if (refont && !m_bLoginBusy) TakeOverBarLook(dialog);
  if (reset) dialog.InitDlgLoggedOut();
  if (centre) dialog.CenterWindow(this);
  dialog.UpdateWindow();
  dialog.ShowWindow(SW_SHOW);
  dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CMainFrame::DestroyLoginDialogWindow() {
  if (m_loginDialog && m_loginDialog->GetSafeHwnd()) m_loginDialog->DestroyWindow();
}
