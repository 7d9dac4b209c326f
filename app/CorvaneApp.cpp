/*
 * Builds and tears down the application object and answers questions about its frame and login
 * state. The constructor makes three event sinks whose callbacks forward into this object and then
 * publishes it as the application services. The destructor works in the opposite direction:
 * connections are cut before the objects behind them are released. Login answers come from
 * m_loginHandler, which is null until the start-up makes it, so the queries check it first.
 */
#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "app/Receiver.h"
#include "app/SplashDlg.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/ControlHost.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/sync/LiveInstances.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApi.h"
#include "app/CorvaneListsViews.h"

namespace {

// Takes the pointer by reference so that the member itself becomes null and a second call does
// nothing.
void ReleaseObject(IDispatch*& object) {
  if (object == nullptr) return;
  object->Release();
  object = nullptr;
}

// Unadvise needs the connection point alive, so it comes before Release.
void ReleaseConnection(IConnectionPoint*& point, DWORD& cookie) {
  if (point == nullptr) return;
  point->Unadvise(cookie);
  point->Release();
  point = nullptr;
  cookie = 0;
}

}  // namespace

CCorvaneApp::CCorvaneApp() : CCorvaneApp(CMtxHandle::kDefaultWait) {}

CCorvaneApp::CCorvaneApp(DWORD mutexWaitMilliseconds)
    : CAppServices(mutexWaitMilliseconds), m_automationSink(this) {
  m_instanceRegistration =
      std::make_unique<platform::InstanceRegistration>(platform::InstanceRegistration::ProgramGroup());
  // These four names are references to the services' own members, so the values set here, which
  // mean that no mode was chosen yet, are what the base class sees too.
  m_trendsMode = 1000;
  m_reportsMode = 2000;
  m_startViewTrendsMode = 1000;
  m_startViewReportsMode = 2000;
  // The callbacks capture this, so no sink may stay connected once the object is gone.
  m_signalConnectorSink = CEventSink::Create();
  m_signalConnectorSink->On(1, [this](CDispArgs& a) { OpcItemValuesChanged(a.Variant(0), a.Variant(1)); });
  m_loginManagerSink = CEventSink::Create();
  m_loginManagerSink->On(2, [this](CDispArgs& a) { DialogCommand(a.String(0)); });
  m_loginManagerSink->On(3, [this](CDispArgs& a) { DialogCommand2(a.String(0), a.Variant(1)); });
  m_communicationSink = CEventSink::Create();
  m_communicationSink->On(1, [this](CDispArgs& a) { OnLogoutEvent(a.Long(0), a.Long(1)); });
  // Comes last, so that the services are published with their modes and sinks in place.
  SetAppServices(this);
}

CCorvaneApp::~CCorvaneApp() {
  m_instanceRegistration.reset();
  DeleteReceiver();
  // The connected objects hold the sinks: disconnect before anything here goes away.
  UnadviseSignalConnectorEvents();
  UnadviseLoginManagerEvents();
  UnadviseCommunicationEvents();
  // Gives up the references obtained from Create.
  for (CEventSink* sink : {m_signalConnectorSink, m_loginManagerSink, m_communicationSink}) sink->Release();
  ReleaseConnection(m_colorSettingToolConnection, m_colorSettingToolCookie);
  ReleaseConnection(m_optionsDialogConnection, m_optionsDialogCookie);
  ReleaseCustomDisplayControls(FALSE);
  // The views go with their windows and are not deleted here; a list view still alive must not
  // keep a pointer to the slot list. An empty slot fails the cast and is skipped.
  for (CView* view : m_views) {
    if (auto* listsView = dynamic_cast<CCorvaneListsViews*>(view)) listsView->SetSlotList(nullptr);
  }
  for (IDispatch** object : {&m_colorSettingTool, &m_instanceHandler, &m_listComm, &m_loginManager,
                             &m_communication, &m_optionsDialog, &m_commCompanion, &m_commonPrint,
                             &m_signalConnector}) {
    ReleaseObject(*object);
  }
  // The members are null by now, so this clears the services' borrowed pointers, which would
  // otherwise dangle.
  PublishOutsideObjects();
  delete m_loginHandler;
  m_loginHandler = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// The application

CFrameWnd* CCorvaneApp::GetMainFrame() const {
  // The pointer can outlast its window, so the handle is tested as well.
  if (m_pMainWnd == nullptr || !::IsWindow(m_pMainWnd->GetSafeHwnd())) return nullptr;
  return dynamic_cast<CFrameWnd*>(m_pMainWnd);
}

// A cast across to another base of the frame; a null frame gives null.
CFrameServices* CCorvaneApp::GetFrameServices() const { return dynamic_cast<CFrameServices*>(GetMainFrame()); }

CLayoutHandling* CCorvaneApp::GetFrameLayout() const { return dynamic_cast<CLayoutHandling*>(GetMainFrame()); }

int CCorvaneApp::GetRunningInstanceCount() const {
  // With two other registered processes and no registration of its own, the result is 2 + 1 = 3.
  const int registered = platform::InstanceRegistration::CountLive(platform::InstanceRegistration::ProgramGroup());
  // This instance runs whether or not its registration could be made (a lock the file system refused): it
  // counts all the same.
  return m_instanceRegistration && m_instanceRegistration->IsRegistered() ? registered : registered + 1;
}

std::uint32_t CCorvaneApp::GetMainWindowValue() const {
  return m_pMainWnd ? platform::HandleValue(m_pMainWnd->GetSafeHwnd()) : 0;
}

void CCorvaneApp::PublishOutsideObjects() {
  SetInstanceHandler(m_instanceHandler);
  SetLoginManager(m_loginManager);
  SetListComm(m_listComm);
}

CString GetAppDirectory() { return CNLSResourceLoader::GetAppPath(); }

BOOL ConvertSystemTimeToOleDate(const SYSTEMTIME& time, DATE* date) {
  if (date == nullptr) AfxThrowOleException(E_FAIL);
  if (!SystemTimeToVariantTime(&time, date)) return FALSE;
  // SystemTimeToVariantTime repairs impossible days instead of refusing them: 29 February 2001
  // becomes 1 March, so the month comes back as 3 instead of 2 and the result is FALSE. The date
  // has already been written by then. Milliseconds and the day of the week are not compared.
  SYSTEMTIME back{};
  if (!VariantTimeToSystemTime(*date, &back)) return FALSE;
  return back.wYear == time.wYear && back.wMonth == time.wMonth && back.wDay == time.wDay &&
         back.wHour == time.wHour && back.wMinute == time.wMinute && back.wSecond == time.wSecond;
}

// ---------------------------------------------------------------------------------------------------------
// Login state

BOOL CCorvaneApp::IsUserLoggedIn() const {
  return m_loginHandler != nullptr && m_loginHandler->m_connected && m_loginHandler->m_appNumber != -1;
}

// The login handler is the source of the session answers.
HRESULT CCorvaneApp::GetCurrentUserDir(CString& folder) {
  if (m_loginHandler) return m_loginHandler->GetCurrentUserDir(folder);
  return CAppServices::GetCurrentUserDir(folder);
}

HRESULT CCorvaneApp::GetSessionUserName(CString& name) {
  // Also guards the next line, since a logged-in user implies a login handler.
  if (!IsUserLoggedIn()) return E_FAIL;
  return m_loginHandler->GetSessionUserName(m_communication, name);
}

BOOL CCorvaneApp::IsAnonymousSession() const {
  if (m_loginHandler) return m_loginHandler->IsAnonymousSession(m_communication);
  // Without a handler the communication object is asked directly, and a failed query counts as not
  // anonymous.
  BOOL anonymous = FALSE;
  return SUCCEEDED(CCommunicationDriver(m_communication).IsAnonymousSession(anonymous)) && anonymous;
}

BOOL CCorvaneApp::IsSessionWithoutStartupSettings() const {
  return IsUserLoggedIn() && m_loginHandler->m_externalLogin;
}

CString CCorvaneApp::GetLoggedInApplicationName() const {
  return IsUserLoggedIn() ? m_loginHandler->m_appName : CString();
}

LONG CCorvaneApp::GetLoggedInApplicationNumber() const {
  return IsUserLoggedIn() ? m_loginHandler->m_appNumber : -1;
}

HRESULT CCorvaneApp::CheckTimeFormat(const CString& format) {
  if (m_loginManager == nullptr) return E_NOINTERFACE;
  // No return value is requested, so the HRESULT alone carries the verdict on the format.
  return platform::com::TryInvokeByName(m_loginManager, u"CheckTimeFormat", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                        VTS_BSTR, format);
}
