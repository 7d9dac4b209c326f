// CLoginHandler: the logout sequence in its plain, login-failure and exiting forms, and the automatic logout.

#include "login/LoginHandler.h"

#include "app/CorvaneApp.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "foundation/UnsavedSettings.h"
#include "frame/MainFrame.h"
#include "login/LoginServerDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/NamedMessages.h"
#include "platform/trace/Trace.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "protocol/BarIds.h"
#include "view/CorvaneView.h"

#include <optional>

namespace {

constexpr UINT kProductNameText = 127;
constexpr UINT kScriptFailedText = 417;
constexpr UINT kSessionTimeoutText = 173;
constexpr UINT kInactivityTimeoutText = 177;
constexpr auto& kBarEndCustomize = barctl::kCustomize;

void WipeText(CString& text) {
  if (text.IsEmpty()) return;
  text.qstr().fill(QChar(0));
  text.Empty();
}

// Runs a call on a hosted control; a failing control is traced and the logout goes on.
template <typename Call>
void Guarded(const char16_t* what, Call call) {
  try {
    call();
  } catch (const COleException&) {
    TRACE(u"CLoginHandler::LogoutCleaning, %s FAILED\n", what);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Steps of the logout

void CLoginHandler::DecideReloginMode() {
  if (m_app.IsUserLoggedIn()) {
    BOOL anonymous = FALSE;
    const BOOL asked = SUCCEEDED(CLoginServerDriver(m_app.m_communication).GetBool(u"IsAnonymousSession", anonymous));
    if (IsAnonymousLoginEnabled()) {
      if (!asked || !anonymous) m_reloginMode = kUserLogoutWithAnonymousLogin;
      else m_reloginMode = kAnonymousSessionLogout;
    }
  }
  m_lastLogoutMode = m_reloginMode;
}

void CLoginHandler::DoTheDialogClosings(CMainFrame& frame) {
  TRACE(u"CLoginHandler::DoTheDialogClosings()\n");
  if (CCorvaneView* view = m_app.GetCorvaneView()) view->CloseNoteMarkerDialogs();
  if (frame.IsBarInCustomizeMode() && frame.m_actBar.GetSafeHwnd()) {
    Guarded(u"EndCustomize", [&] {
      frame.m_actBar.InvokeHelper(kBarEndCustomize, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1L);
    });
  }
  frame.CloseAutoLogoutNotifyDlg(TRUE);
  if (m_app.m_optionsDialog) CLoginServerDriver(m_app.m_optionsDialog).Call(u"Close");
  // The rest of the frame's windows that act for the user; a pass over every window owned by the frame
  // would also close windows that serve whoever is at it (the login dialog, Select Window).
  frame.CloseSessionDialogs();
  // The start-up is complete once there is a main frame to log out of.
  if (!m_app.m_instanceHandler || !MainFrame()) return;
  CLoginServerDriver handler(m_app.m_instanceHandler);
  const HRESULT hr = handler.Call(u"RemoveInstance", CCorvaneApp::GetInstanceId());
  if (FAILED(hr)) {
    TRACE(u"CLoginHandler::DoTheDialogClosings, instance handler FAILED (%ld)\n", static_cast<long>(hr));
  }
}

void CLoginHandler::CloseOwnedProgramWindows(CMainFrame& frame) {
  const CString product = CNLSResourceLoader::LoadLocalizedString(kProductNameText);
  CString ownTitle;
  frame.GetWindowText(ownTitle);
  for (const auto& window : platform::ui::ListTopLevelWindows()) {
    CWnd* wnd = CWnd::FromHandle(window.hwnd);
    if (!wnd || wnd == &frame || wnd->GetWindow(GW_OWNER) != &frame) continue;
    const CString title = window.title.Left(520);
    if (title.Find(product) < 0 || title == ownTitle) continue;
    TRACE(u"EnumWinProc, window \"%s\" to be closed\n", static_cast<LPCTSTR>(title));
    const HWND hwnd = window.hwnd;
    platform::ipc::WhenNamed(QStringLiteral("CloseWindowWhenExited"), [hwnd](UINT message) {
      ::PostMessage(hwnd, message, reinterpret_cast<WPARAM>(hwnd), 0);
    });
  }
}

void CLoginHandler::CallListControlsLogoutCleanup() {
  if (m_app.m_alarmListCtl.GetSafeHwnd()) Guarded(u"alarm list", [&] { m_app.m_alarmListCtl.LogoutCleanup(); });
  if (m_app.m_blockingListCtl.GetSafeHwnd()) {
    Guarded(u"blocking list", [&] { m_app.m_blockingListCtl.LogoutCleanup(); });
  }
  if (m_app.m_ualListCtl.GetSafeHwnd()) Guarded(u"user activity log", [&] { m_app.m_ualListCtl.LogoutCleanup(); });
  if (m_app.m_eventListCtl.GetSafeHwnd()) Guarded(u"event list", [&] { m_app.m_eventListCtl.LogoutCleanup(); });
}

void CLoginHandler::DisconnectKelvaneLoginManager() {
  TRACE(u"CLoginHandler::DisconnectKelvaneLoginManager()\n");
  CLoginServerDriver loginManager(m_app.m_loginManager);
  BOOL connected = FALSE;
  if (SUCCEEDED(loginManager.GetBool(u"IsConnected", connected)) && connected) loginManager.Call(u"Disconnect");
}

void CLoginHandler::DisconnectEABListComm() {
  TRACE(u"CLoginHandler::DisconnectEABListComm()\n");
  CLoginServerDriver listComm(m_app.m_listComm);
  BOOL connected = FALSE;
  if (FAILED(listComm.GetBool(u"IsConnected", connected)) || !connected || !MainFrame()) return;
  m_app.DeleteReceiver();
  listComm.Call(u"Disconnect");
}

void CLoginHandler::ReleaseCommObjects(BOOL exiting, BOOL wasLoggedIn, CMainFrame& frame, BOOL loggedOutReset) {
  if (!exiting) {
    if (wasLoggedIn) {
      frame.InitLoggedOut(loggedOutReset, TRUE);
      if (m_app.m_trendControl.GetSafeHwnd()) Guarded(u"trend refresh", [&] { m_app.m_trendControl.Refresh(); });
    }
    m_app.ReleaseAndCreateCommObjects();
    return;
  }
  // The program closes: the objects go for good.
  if (m_app.m_signalConnector) {
    CLoginServerDriver(m_app.m_signalConnector).Call(u"Stop");
    m_app.UnadviseSignalConnectorEvents();
    m_app.m_signalConnector->Release();
    m_app.m_signalConnector = nullptr;
  }
  m_app.FinalReleaseCommObjects();
}

void CLoginHandler::UpdateInstanceHandler(const CString& sessionUser, const CString& appName) {
  CLoginServerDriver handler(m_app.m_instanceHandler);
  if (handler.IsEmpty()) return;
  // A failing instance handler must not leave the logout half done: each failure is traced, the rest goes on.
  // -1 resets this instance's two notice keys: what the logged-out session published under them goes.
  const LONG id = CCorvaneApp::GetInstanceId();
  HRESULT hr = handler.Call(u"SetValue", id - 2, -1L);
  if (SUCCEEDED(hr)) hr = handler.Call(u"SetValue", id - 1, -1L);
  CString user;
  CString application;
  if (SUCCEEDED(hr)) hr = handler.GetTexts(u"SessionUser", user, application);
  if (SUCCEEDED(hr) && (user.IsEmpty() || application.IsEmpty() || user != sessionUser || application != appName)) {
    hr = handler.Call(u"SetSessionUser", sessionUser, appName);
  }
  if (FAILED(hr)) {
    TRACE(u"CLoginHandler::LogoutCleaning, instance handler FAILED (%ld)\n", static_cast<long>(hr));
  }
}

// ---------------------------------------------------------------------------------------------------------
// The sequence

void CLoginHandler::LogoutCleaning(BOOL exiting, BOOL loginFailure, BOOL loggedOutReset) {
  TRACE(u"CLoginHandler::LogoutCleaning(...)\n");
  CMainFrame* frame = MainFrame();
  if (!frame) return;
  const BOOL wasLoggedIn = m_appNumber != -1;
  const WPARAM window = reinterpret_cast<WPARAM>(frame->GetSafeHwnd());

  DecideReloginMode();                                                      // 1
  frame->CloseStartedOstrelApps();                                          // 2
  GetMessagingSession().Stop();
  m_logoutInProgress = TRUE;                                                // 3
  frame->ResetCachedLoginAnswers();
  m_externalLogin = FALSE;
  CString sessionUser;                                                      // 4
  GetSessionUserName(sessionUser);
  const CString appName = m_appName;
  const LONG appNumber = m_appNumber;
  frame->SubscribeColorEvent(2, 2);                                         // 5
  frame->SetInitialColorValuesSent(FALSE);
  frame->SetListControlParenting(FALSE);
  if (wasLoggedIn) DoTheDialogClosings(*frame);                             // 6
  frame->QuietWorkerChannels();                                             // 7
  frame->KillAutoLogoutTimers();
  if (exiting) frame->SetUpdateBlockingFlags(TRUE);                         // 8
  CActBarTool& fullScreen = frame->m_toolInitializations.m_miVFullScreen;   // 9
  if (!fullScreen.IsEmpty()) {
    Guarded(u"full screen tool", [&] {
      if (fullScreen.GetEnabled()) fullScreen.SetEnabled(FALSE);
    });
  }

  // 10. to 18. The saving steps: one instance at a time on this machine.
  CMtxHandle& mutex = m_app.GetMtxHandle();
  mutex.CheckLogoutCleaningMutexUnLocked();
  // Every settings write of the saving steps that fails is told, in one box once the mutex is free.
  std::optional<CUnsavedSettings> unsaved;
  if (!loginFailure) unsaved.emplace(frame->GetIniFileHandle());
  int viewConfigResult = -1;
  if (!loginFailure) {                                                      // 11
    frame->SaveWindowPlacementsInfo(TRUE);
    frame->GetProcessDisplayDefs().SaveAutoZoomingVals();
    // In full screen the bands show full screen's arrangement: it is saved as full screen's, and the view's
    // own stays as it was for the return from full screen.
    viewConfigResult = frame->DoTheViewConfigSaving(FALSE, frame->m_bFullScreen != 0, exiting);
  }
  if (m_app.m_signalConnector) {                                            // 12
    CLoginServerDriver(m_app.m_signalConnector).Call(u"Stop");
    m_app.UnadviseSignalConnectorEvents();
  }
  // A login that failed half-way may have connected what a logout disconnects: it goes the same way.
  const BOOL disconnect = wasLoggedIn || loginFailure;
  TRACE(u"CLoginHandler::DisconnectDMSManager()\n");                        // 13
  if (m_app.IsUserLoggedIn() || loginFailure) {
    GetDMSManager().DisconnectLumenPackage(Norvik::DMS::CDMSManager::kWorkstation);
    GetDMSManager().DisconnectLumenPackage(Norvik::DMS::CDMSManager::kNetworkEditor);
  }
  BOOL wasConnected = FALSE;
  if (wasLoggedIn) {                                                        // 14
    frame->ClearListLoginFields();
    frame->RebuildReportsMenu(FALSE, TRUE);
    frame->GetZoomAreaDefs().DeleteTempZoomAreaFiles();
    if (CNLSResourceLoader::GetDefaultTextsUsed()) frame->SetLocalizedLangCodeTB2Text(CString());
    BroadcastToInstances(u"CorvaneLogout", window, 0);
    wasConnected = m_connected;
  }
  WipeText(m_password);                                                     // 15
  m_appName.Empty();
  m_appNumber = -1;
  if (!exiting) {
    m_app.SetCorvaneLangs(CString());
  }
  if (!loginFailure) {                                                      // 16
    if (!frame->GetLayoutSaved()) {
      frame->SetLayoutSaved(TRUE);
      frame->SaveUserChanges(TRUE, FALSE);
    }
    if (wasLoggedIn && wasConnected) frame->ShadowLayoutFiles(TRUE, viewConfigResult == 0, FALSE);
  }
  if (!exiting && !frame->DoTheScreenSetting()) frame->GetWindowPlacementsInfo(FALSE);  // 17
  mutex.ReleaseLogoutCleaningMutex(TRUE);                                   // 18
  if (unsaved && !unsaved->IsEmpty()) {
    const CString text = unsaved->Message();
    unsaved.reset();
    DoMessageBox(text, MB_OK | MB_ICONERROR);
  }
  unsaved.reset();

  if (wasLoggedIn) CloseOwnedProgramWindows(*frame);                        // 19
  CallListControlsLogoutCleanup();                                          // 20
  if (disconnect) {                                                         // 21
    DisconnectKelvaneLoginManager();
    DisconnectEABListComm();
  }
  frame->DeleteHighLightObjects();                                          // 22
  ReleaseCommObjects(exiting, wasLoggedIn, *frame, loggedOutReset);         // 23
  CLoginServerDriver(m_app.m_communication).Call(u"Logout");                // 24
  m_app.SetCVWindowTitle();
  const BOOL rebuildBar = !exiting && !loginFailure;
  if (rebuildBar) {                                                         // 25
    frame->SetUpdateBlockingFlags(TRUE);
    frame->OnCVCreate(1, 0, 1, 0, 0);
    frame->SetUpdateBlockingFlags(FALSE);
    frame->m_keepSessionTimeoutsOnReload = FALSE;
  }
  if (wasLoggedIn) CNLSResourceLoader::SetDefaultTextsUsed(FALSE);          // 26
  if (!rebuildBar && !exiting) frame->NotLoggedInMIInit();                  // 27
  if (m_app.m_dvPlayer.GetSafeHwnd()) {                                     // 28
    Guarded(u"display search prefix", [&] { m_app.m_dvPlayer.SetDVPathPrefix(u""); });
  }
  frame->ClearAutoLogoutCountdownText();
  frame->ResetSessionTimeoutState();
  if (!loginFailure) {                                                      // 29
    if (!exiting) {
      frame->InitViewInfoVals();
      frame->CheckAuthLevelVal(CString());
    }
    UpdateInstanceHandler(sessionUser, appName);
    BroadcastToInstances(exiting ? u"SkylAppWindowCloseOnce" : u"SkylAppWindowLogoutOnce", window, 0);
  }
  if (wasLoggedIn) {                                                        // 30
    const CCmdLine& cmdLine = m_app.m_cmdLine;
    if (cmdLine.m_logoutScript) RunScriptFile(cmdLine.m_logoutScriptFile, CString());
    BroadcastToInstances(u"SkylUserLogsOut", window, appNumber);
  }
  m_reloginMode = 0;                                                        // 31
  m_logoutInProgress = FALSE;
}

HRESULT CLoginHandler::DoAutoLogout(BOOL sessionTimeout) {
  TRACE(u"CLoginHandler::DoAutoLogout, bLogoutDuration=%d\n", sessionTimeout);
  if (m_appNumber == -1) return S_OK;
  // A named session: the communication object is missing, cannot be asked or reports no anonymous one.
  BOOL anonymous = FALSE;
  const BOOL named = !m_app.m_communication ||
                     FAILED(CLoginServerDriver(m_app.m_communication).GetBool(u"IsAnonymousSession", anonymous)) ||
                     !anonymous;
  BOOL shown = FALSE;
  {
    // The session ended by itself: the login dialog takes the keyboard as a start's first window does, unless
    // something was typed or clicked here since (or another program has it). The box that tells why only tells.
    const platform::ui::CauseScope ended(platform::ui::SessionEndedByItself());
    LogoutCleaning(FALSE, FALSE, TRUE);
    CMainFrame* frame = MainFrame();
    shown = frame && frame->ShowTheLoginDialog(FALSE, FALSE, FALSE, named);
  }
  if (shown) DoMessageBoxId(sessionTimeout ? kSessionTimeoutText : kInactivityTimeoutText, MB_ICONINFORMATION);
  return S_OK;
}
