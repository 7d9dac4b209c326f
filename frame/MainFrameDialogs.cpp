// CMainFrame: the dialogs the frame shows itself: the login dialog and the Select Window dialog, and the
// bar's look that every dialog the frame shows takes over.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "frame/SelectWindow.h"
#include "login/MenuLoginDlg.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleVariant.h"
#include "platform/trace/Trace.h"

void CMainFrame::LoginDlgDeleter::operator()(CMenuLoginDlg* dialog) const { delete dialog; }

void CMainFrame::SelectWindowDeleter::operator()(SelectWindow* dialog) const { delete dialog; }

CMenuLoginDlg& CMainFrame::GetLoginDialog() {
  if (!m_loginDialog) m_loginDialog.reset(new CMenuLoginDlg(this));
  return *m_loginDialog;
}

SelectWindow& CMainFrame::GetSelectWindowDialog() {
  if (!m_selectWindowDialog) m_selectWindowDialog.reset(new SelectWindow);
  return *m_selectWindowDialog;
}

void CMainFrame::TakeOverBarLook(CFontModifierDialog& dialog) {
  COLORREF fore = 0;
  COLORREF back = 0;
  COLORREF selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  // The bar's font object is released when the driver goes; the dialog keeps a copy of the font.
  const COleDispatchDriver barFont(GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  dialog.SetModifiedFont(font, fore);
  dialog.ApplyDialogFont();
}

// ---------------------------------------------------------------------------------------------------------
// Login dialog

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
  CMenuLoginDlg& dialog = GetLoginDialog();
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

// ---------------------------------------------------------------------------------------------------------
// Select Window dialog

void CMainFrame::FillSelectWindowDialog() {
  CCorvaneApp* app = App();
  if (!m_selectWindowDialog || !m_selectWindowDialog->GetSafeHwnd() || !app || !app->m_instanceHandler) return;
  COleVariant windows;
  const HRESULT hr =
      platform::com::TryInvokeByName(app->m_instanceHandler, u"WindowsOfAllInstances", DISPATCH_METHOD, VT_EMPTY,
                                     nullptr, VTS_PVARIANT, static_cast<VARIANT*>(&windows));
  if (FAILED(hr)) {
    TRACE(u"CMainFrame::FillSelectWindowDialog, instance handler FAILED (0x%lX)\n", static_cast<unsigned long>(hr));
    return;
  }
  m_selectWindowDialog->FillWindowList(windows);
}

void CMainFrame::ShowSelectWindowDialog() {
  TRACE(u"CMainFrame::ShowSelectWindowDialog()\n");
  SelectWindow& dialog = GetSelectWindowDialog();
  if (!dialog.GetSafeHwnd()) {
    if (!dialog.CreateSelectWindow()) return;
    dialog.m_ownWindow = m_hWnd;
  }
  if (!dialog.GetSafeHwnd()) return;
  FillSelectWindowDialog();
  TakeOverBarLook(dialog);
  dialog.CenterWindow(this);
  dialog.UpdateWindow();
  dialog.ShowWindow(SW_SHOW);
}

void CMainFrame::RefreshSelectWindowDialog() {
  TRACE(u"CMainFrame::RefreshSelectWindowDialog()\n");
  FillSelectWindowDialog();
}

void CMainFrame::DestroySelectWindowDialogWindow() {
  if (m_selectWindowDialog && m_selectWindowDialog->GetSafeHwnd()) m_selectWindowDialog->DestroyWindow();
}
