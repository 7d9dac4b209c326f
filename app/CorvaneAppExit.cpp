// CCorvaneApp: the shut-down after the message loop (every outside object released, the instance handler
// told, the control windows destroyed, the one exit message), and the release of the login manager's
// objects that the logout shares.

#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "services/LoginHandlerState.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/ConnectionPointInterfaces.h"
#include "platform/com/DispatchByName.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"

#include <QDateTime>

#include <initializer_list>

namespace {

// Takes the application down in a fixed order and supplies the pieces that a logout or a new login
// can use alone. ExitInstance is the main path: it stops the events, builds the exit text while
// the language resources are still loaded, releases the outside objects, sends the clean-exit
// notice, destroys the windows and only then shows the text. Released pointers are set to null, so
// the steps can be repeated without a second release. PublishOutsideObjects is called after such
// changes and must follow them, not come before.
constexpr UINT kBaseSystemLostText = 313;
constexpr UINT kSessionTimeoutText = 327;
constexpr UINT kInactivityTimeoutText = 328;
constexpr UINT kUserLoggedOutText = 322;

void ReleaseObject(IDispatch*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

// An outside tool with its event connection: the connection goes first, then the tool.
void ReleaseTool(IDispatch*& tool, IConnectionPoint*& connection, DWORD& cookie) {
  if (tool == nullptr) return;
  if (connection) {
    // Cookie 0 means that no event connection was made, so there is nothing to undo; the
    // connection point itself still holds a reference and is released either way.
    if (cookie != 0) connection->Unadvise(cookie);
    cookie = 0;
    connection->Release();
    connection = nullptr;
  }
  ReleaseObject(tool);
}

// The outside object's own closing call; a failure only means it is already closed.
void CloseObject(IDispatch* object) {
  const HRESULT hr =
      platform::com::TryInvokeByName(object, u"Close", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  if (FAILED(hr)) TRACE(u"CCorvaneApp, closing an outside object failed (%ld)\n", static_cast<long>(hr));
}

void DestroyIfWindow(CWnd& window) {
  if (window.GetSafeHwnd()) window.DestroyWindow();
}

}  // namespace

void HandleCleanExit() {
  if (auto* app = dynamic_cast<CCorvaneApp*>(AfxGetApp())) app->SendCleanExitNotice();
}

// Collects what the instance handler is told at a clean exit. Without a handler the values stay at
// their defaults, which SendCleanExitNotice relies on when it refreshes them after clearing the
// pointer.
CCrashNotice::CleanExit CCorvaneApp::CleanExitValues() const {
  CCrashNotice::CleanExit values;
  if (!m_instanceHandler) return values;
  values.instanceHandler = TRUE;
  if (m_windowNameRegistered && m_cmdLine.m_windowNameGiven) values.windowName = m_cmdLine.GetWindowName();
  values.instanceRegistered = m_instanceRegistered;
  values.instanceId = CCorvaneApp::GetInstanceId();
  values.mainWindow = platform::HandleValue(m_mainWindowHandle);
  values.logoffTsSession = m_logoffTsSessionAtExit;
  return values;
}

// Sends the notice at most once: the handler pointer is cleared afterwards, so a second call
// returns at once.
void CCorvaneApp::SendCleanExitNotice() {
  if (!m_instanceHandler) return;
  // Every call is tried on its own: a failing instance handler must not stop the exit half-way.
  CCrashNotice::SendCleanExit(m_instanceHandler, CleanExitValues());
  // The local pointer keeps the reference until the end, while the cleared member already makes
  // the refresh and the publishing below see no handler.
  IDispatch* handler = m_instanceHandler;
  m_instanceHandler = nullptr;
  // The notice is out: a fault from here on has nothing more to tell the instance handler.
  RefreshCrashCleanExitValues();
  PublishOutsideObjects();
  handler->Release();
}

// Only one reason is told, the first that is set: a lost base system comes before a session
// timeout, then inactivity, then a logout. With none set the text is empty, without even the time,
// and ExitInstance shows no box.
CString CCorvaneApp::BuildExitMessage(const CString& timePrefix, const CString& logoutReason) const {
  CString text;
  if (m_exitMsgBaseSystemLost) {
    text = CNLSResourceLoader::LoadLocalizedString(kBaseSystemLostText);
  } else if (m_exitMsgSessionTimeout) {
    text = CNLSResourceLoader::LoadLocalizedString(kSessionTimeoutText);
  } else if (m_exitMsgInactivityTimeout) {
    text = CNLSResourceLoader::LoadLocalizedString(kInactivityTimeoutText);
  } else if (m_exitMsgUserLoggedOut) {
    // The closing bracket is added here, so the loaded text has to bring the opening one and the
    // reason lands between them.
    text = CNLSResourceLoader::LoadLocalizedString(kUserLoggedOutText) + logoutReason + CString(u").");
  } else {
    return CString();
  }
  return timePrefix + text;
}

void CCorvaneApp::FinalReleaseCommObjects() {
  TRACE(u"CCorvaneApp::FinalReleaseCommObjects()\n");
  if (m_loginManager) {
    // Close needs a live object, and the events are disconnected before the last reference held
    // here is given up.
    CloseObject(m_loginManager);
    UnadviseLoginManagerEvents();
    ReleaseObject(m_loginManager);
  }
  ReleaseObject(m_commCompanion);
  PublishOutsideObjects();
}

// Gives the controls a fresh start on new communication objects. The old windows are destroyed
// before the new ones are created. It stops with 0 at the first control that fails and leaves
// those already created in place; 1 means all of them exist.
int CCorvaneApp::ReleaseAndCreateCommObjects() {
  TRACE(u"CCorvaneApp::ReleaseAndCreateCommObjects()\n");
  FinalReleaseCommObjects();
  CreateCommObjects();
  for (CWnd* control : std::initializer_list<CWnd*>{&m_alarmListCtl, &m_eventListCtl, &m_blockingListCtl,
                                                    &m_ualListCtl, &m_trendControl, &m_measControl}) {
    DestroyIfWindow(*control);
  }
  if (!CreateListsControls()) {
    TRACE(u"CCorvaneApp::ReleaseAndCreateCommObjects, CreateListsControls() FAILED\n");
    return 0;
  }
  if (!CreateTrendsControl()) {
    TRACE(u"CCorvaneApp::ReleaseAndCreateCommObjects, CreateTrendsControl() FAILED\n");
    return 0;
  }
  if (!CreateMeasReportsControl()) {
    TRACE(u"CCorvaneApp::ReleaseAndCreateCommObjects, CreateMeasReportsControl() FAILED\n");
    return 0;
  }
  return 1;
}

void CCorvaneApp::DestroyControlWindows(BOOL destroyViews) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_dvPlayer, &m_alarmListCtl, &m_eventListCtl,
                                                    &m_blockingListCtl, &m_ualListCtl, &m_trendControl,
                                                    &m_measControl}) {
    DestroyIfWindow(*control);
  }
  ReleaseCustomDisplayControls(destroyViews);
  // The views are destroyed and forgotten only on request; ExitInstance passes FALSE and leaves
  // them and the list alone.
  if (!destroyViews) return;
  for (CView* view : m_views) {
    if (view && view->GetSafeHwnd()) view->DestroyWindow();
  }
  m_views.clear();
}

void CCorvaneApp::ReleaseOutsideTools() {
  TRACE(u"CCorvaneApp::ReleaseColorSettingTool()\n");
  ReleaseTool(m_colorSettingTool, m_colorSettingToolConnection, m_colorSettingToolCookie);
  TRACE(u"CCorvaneApp::ReleaseOptionsDialog()\n");
  ReleaseTool(m_optionsDialog, m_optionsDialogConnection, m_optionsDialogCookie);
}

void CCorvaneApp::UnloadLanguages() {
  if (!m_languageLoader) return;
  m_languageLoader->UnLoadDLLResourceFile();
  m_languageLoader->UnLoadDLLDefaultResourceFile();
  delete m_languageLoader;
  m_languageLoader = nullptr;
}

int CCorvaneApp::ExitInstance() {
  TRACE(u"CCorvaneApp::ExitInstance(...)\n");
  if (m_communication) UnadviseCommunicationEvents();
  ReleaseSessionMutex();
  const QDateTime now = QDateTime::currentDateTime();
  const CString prefix = now.isValid() ? CString(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss: "))) : CString();
  // Built this early because the text comes from the language resources, which UnloadLanguages
  // drops further down.
  const CString exitMessage = BuildExitMessage(prefix, m_logoutReasonText);
  delete m_loginHandler;
  m_loginHandler = nullptr;
  ReleaseOutsideTools();
  FinalReleaseCommObjects();
  ReleaseObject(m_listComm);
  ReleaseObject(m_commonPrint);
  PublishOutsideObjects();
  SendCleanExitNotice();
  DestroyControlWindows(FALSE);
  // The box waits for the user, so it comes after the notice and the window clean-up, which are
  // not held up by it.
  if (!m_cmdLine.m_silentExit && !exitMessage.IsEmpty()) {
    ::MessageBox(nullptr, exitMessage, nullptr, MB_OK | MB_ICONINFORMATION);
  }
  UnloadLanguages();
  // The communication object goes last; its events were already disconnected at the top, so none
  // arrives during the steps between.
  if (m_communication) {
    CloseObject(m_communication);
    ReleaseObject(m_communication);
    PublishOutsideObjects();
  }
  return CWinApp::ExitInstance();
}
