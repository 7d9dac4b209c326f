// The application object's outside objects: the instance handler, the base system's communication object,
// login manager and its companion, list communication, common print, the signal connector, the colour
// setting tool and the options dialog; the application's event sinks on them.

#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComTypes.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"

namespace {

using platform::com::GuidFromText;
using platform::com::TryInvokeByName;

// Class ids and interfaces of the outside objects, with their failure texts.
struct OutsideObject {
  // Both ids stay as text in the table; Create turns them into GUIDs at the moment it makes the
  // object.
  const char16_t* clsid;
  const char16_t* iid;
  // Passed to CoCreateInstance unchanged. CLSCTX_INPROC_SERVER accepts nothing but a server loaded
  // into this process.
  DWORD context;
  // String resource used as the format in ShowCreationFailure, which supplies a single long, the
  // failure code. The text must hold no more than one placeholder, and one that fits a long.
  UINT failureText;
};

// CLSCTX_ALL lets COM use a server in another process as well, so calls on this object may cross a
// process boundary. The entries below are tied to in-process servers.
const OutsideObject kInstanceHandler{u"{69CC867D-36EE-4B2D-9B3B-31A70F744FFC}",
                                     u"{1CF98165-513F-4B97-BF58-18ED1BFAA8AC}", CLSCTX_ALL, 181};
const OutsideObject kCommunication{u"{E13734B4-A5D4-4802-BDF2-BB0B02412BA3}",
                                   u"{5E4CFE97-0D32-4DFB-8F33-980AFAC2D307}", CLSCTX_INPROC_SERVER, 184};
const OutsideObject kLoginManager{u"{A94564AE-3DA4-473C-B236-9EA38DE28B59}",
                                  u"{3C4E3C20-5BA5-4B44-947A-C52C17B6E434}", CLSCTX_INPROC_SERVER, 154};
const OutsideObject kCommCompanion{u"{1BC17A80-BD13-42C6-BE5D-B439EF914382}",
                                   u"{F920C685-1C4F-4E57-9539-85E03EA39B2E}", CLSCTX_INPROC_SERVER, 159};
const OutsideObject kListComm{u"{B75F3F44-194D-45B9-B7DB-49B801ED0829}",
                              u"{BD7DCCAC-82CA-499A-BA0A-8BE1695BF054}", CLSCTX_INPROC_SERVER, 153};
const OutsideObject kCommonPrint{u"{36A1719C-1A55-460C-A5B7-10161040A9A2}",
                                 u"{A474B60F-02A3-4739-856E-AD2D5A93E93B}", CLSCTX_INPROC_SERVER, 179};
const OutsideObject kSignalConnector{u"{4D7858F4-EF45-4E04-9B54-7BB4B200C7FA}",
                                     u"{09F48A9E-F5C9-4E91-A201-4B1C0F327C70}", CLSCTX_INPROC_SERVER, 312};
const OutsideObject kColorSettingTool{u"{851C0C6E-BEDB-4677-AD0B-4A0DFE8F16A6}",
                                      u"{728FF441-8429-4DF2-8EAA-DD87C3CF9020}", CLSCTX_INPROC_SERVER, 148};
// Text 159 also belongs to the companion above, so rewording that resource changes the message for
// both objects.
const OutsideObject kOptionsDialog{u"{FA159B83-15F5-49A0-8F38-47605148B2A3}",
                                   u"{195C4FAE-4A1D-4FE9-BF73-72140A01B82B}", CLSCTX_INPROC_SERVER, 159};

// Event interfaces.
const GUID kSignalConnectorEvents = GuidFromText(u"{CE91CC72-E49F-44E0-BBC7-F93F0C076FBF}");
// Each event id is needed twice with the same value: for connecting, and again for finding the
// connection point when the connection is taken down.
const GUID kLoginManagerEvents = GuidFromText(u"{E27F41EE-83EE-40A8-8D8F-4F7493EE6BDB}");
const GUID kCommunicationEvents = GuidFromText(u"{BEE28F8C-BA97-4FA7-BEA1-E2361EB0C12A}");
const GUID kColorSettingToolEvents = GuidFromText(u"{CB090F03-E379-4452-B131-27B049EA7E43}");
const GUID kOptionsDialogEvents = GuidFromText(u"{D7153CD0-74A1-4F81-8862-33DEFCB7AA95}");

// Clears the pointer first, so a failed creation leaves the member null and the "already there"
// tests in the methods below let a later call try again. On success the caller's member owns the
// one reference. The result is treated as an IDispatch whatever iid was asked for, so an id put
// into the table must name an interface derived from IDispatch. COM has to be initialised on the
// calling thread.
HRESULT Create(const OutsideObject& kind, IDispatch*& object) {
  object = nullptr;
  return CoCreateInstance(GuidFromText(kind.clsid), nullptr, kind.context, GuidFromText(kind.iid),
                          reinterpret_cast<void**>(&object));
}

// Hands the communication object to an object made after it.
HRESULT HandCommunication(IDispatch* object, IDispatch* communication) {
  // A late-bound call with the communication object as its one argument. The result goes back to
  // the creator, and creators differ in their use of it: CreateCommonPrint throws on failure,
  // CreateEABListComm turns it into FALSE.
  return TryInvokeByName(object, u"TakeCommunication", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH,
                         communication);
}

}  // namespace

// Shared by the creators for a failed CoCreateInstance. It only tells the user; the caller still
// has to return its own failure value.
void CCorvaneApp::ShowCreationFailure(UINT textId, long code) {
  CString text;
  text.Format(CNLSResourceLoader::LoadLocalizedString(textId), code);
  DoMessageBox(text, MB_ICONERROR);
}

// ---------------------------------------------------------------------------------------------------------
// Creation

HRESULT CCorvaneApp::CreateSingleton() {
  TRACE(u"CCorvaneApp::CreateSingleton()\n");
  // Makes repeated calls harmless to the held object: they end here, without publishing again or
  // sending a second CleanExit.
  if (m_instanceHandler) return S_OK;
  const HRESULT hr = Create(kInstanceHandler, m_instanceHandler);
  if (FAILED(hr)) {
    ShowCreationFailure(kInstanceHandler.failureText, hr);
    return hr;
  }
  // Runs after the member has been filled, so that the new pointer is there when the outside
  // objects are published. The login manager and list communication follow the same order.
  PublishOutsideObjects();
  RefreshCrashCleanExitValues();
  const HRESULT notice = TryInvokeByName(m_instanceHandler, u"CleanExit", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                         VTS_BOOL, TRUE);
  // Failure is reported in two ways: a failed creation comes back as an HRESULT after a message,
  // while a failed CleanExit call leaves through an OLE exception. In the second case
  // m_instanceHandler is already set and stays set.
  if (FAILED(notice)) AfxThrowOleException(notice);
  return S_OK;
}

// Unlike the other creators, which keep an object they already have, this one replaces it. A
// successful result means all three steps worked: creation, event connection and start. The
// message box appears for the first step alone; the other two just return their code.
HRESULT CCorvaneApp::CreateTORMANCommunication() {
  TRACE(u"CCorvaneApp::CreateTORMANCommunication()\n");
  // The caller released the previous object; one still held would be lost, so it goes here.
  if (m_communication) {
    // Must come before the Release, because disconnecting needs the source pointer. It also resets
    // the cookie; with the old cookie left in place, AdviseSink would refuse the new object with
    // CONNECT_E_ADVISELIMIT.
    UnadviseCommunicationEvents();
    m_communication->Release();
    m_communication = nullptr;
  }
  HRESULT hr = Create(kCommunication, m_communication);
  if (FAILED(hr)) {
    ShowCreationFailure(kCommunication.failureText, hr);
    return hr;
  }
  // The sink is connected before Start, so events raised while the communication is starting can
  // already reach the application.
  hr = AdviseCommunicationEvents();
  if (FAILED(hr)) return hr;
  return CCommunicationDriver(m_communication).Start();
}

// The login manager and its companion are handled separately, each skipped when already held, so a
// call with one of them missing makes just that one. Both are given m_communication, so
// CreateTORMANCommunication belongs before this call.
BOOL CCorvaneApp::CreateCommObjects() {
  TRACE(u"CCorvaneApp::CreateCommObjects()\n");
  if (!m_loginManager) {
    const HRESULT hr = Create(kLoginManager, m_loginManager);
    if (FAILED(hr)) {
      ShowCreationFailure(kLoginManager.failureText, hr);
      return FALSE;
    }
    PublishOutsideObjects();
    if (FAILED(HandCommunication(m_loginManager, m_communication))) return FALSE;
    if (FAILED(AdviseLoginManagerEvents())) return FALSE;
  }
  if (!m_commCompanion) {
    const HRESULT hr = Create(kCommCompanion, m_commCompanion);
    if (FAILED(hr)) {
      ShowCreationFailure(kCommCompanion.failureText, hr);
      return FALSE;
    }
    HandCommunication(m_commCompanion, m_communication);
  }
  return m_loginManager && m_commCompanion;
}

BOOL CCorvaneApp::CreateEABListComm() {
  TRACE(u"CCorvaneApp::CreateEABListComm()\n");
  // An object already held is reported as success without handing the communication object over
  // again.
  if (m_listComm) return TRUE;
  const HRESULT hr = Create(kListComm, m_listComm);
  if (FAILED(hr)) {
    ShowCreationFailure(kListComm.failureText, hr);
    return FALSE;
  }
  PublishOutsideObjects();
  return SUCCEEDED(HandCommunication(m_listComm, m_communication));
}

BOOL CCorvaneApp::CreateCommonPrint() {
  TRACE(u"CCorvaneApp::CreateCommonPrint()\n");
  if (m_commonPrint) return TRUE;
  const HRESULT hr = Create(kCommonPrint, m_commonPrint);
  if (FAILED(hr)) {
    ShowCreationFailure(kCommonPrint.failureText, hr);
    return FALSE;
  }
  const HRESULT handed = HandCommunication(m_commonPrint, m_communication);
  // Callers meet three outcomes: TRUE, FALSE after a message when creation failed, and an OLE
  // exception when the hand-over failed.
  if (FAILED(handed)) AfxThrowOleException(handed);
  return TRUE;
}

// Makes the connector and gives it the communication object, but connects no events.
// AdviseSignalConnectorEvents does that separately and returns E_POINTER as long as
// m_signalConnector is null.
HRESULT CCorvaneApp::CreateOPCHandler() {
  TRACE(u"CCorvaneApp::CreateOPCHandler()\n");
  if (m_signalConnector) return S_OK;
  const HRESULT hr = Create(kSignalConnector, m_signalConnector);
  if (FAILED(hr)) {
    ShowCreationFailure(kSignalConnector.failureText, hr);
    return hr;
  }
  return HandCommunication(m_signalConnector, m_communication);
}

// S_OK says that the tool exists, not that its events are connected. The tool is not given the
// communication object.
HRESULT CCorvaneApp::CreateColorSettingTool() {
  TRACE(u"CCorvaneApp::CreateColorSettingTool()\n");
  if (m_colorSettingTool) return S_OK;
  const HRESULT hr = Create(kColorSettingTool, m_colorSettingTool);
  if (FAILED(hr)) {
    ShowCreationFailure(kColorSettingTool.failureText, hr);
    return hr;
  }
  ConnectAutomationSink(m_colorSettingTool, kColorSettingToolEvents, m_colorSettingToolConnection,
                        m_colorSettingToolCookie);
  return S_OK;
}

HRESULT CCorvaneApp::CreateOptionsDialog() {
  TRACE(u"CCorvaneApp::CreateOptionsDialog()\n");
  if (m_optionsDialog) return S_OK;
  const HRESULT hr = Create(kOptionsDialog, m_optionsDialog);
  if (FAILED(hr)) {
    ShowCreationFailure(kOptionsDialog.failureText, hr);
    return hr;
  }
  // The dialog and the colour setting tool report to the same m_automationSink, but each has its
  // own connection point and cookie, so they can be disconnected separately.
  ConnectAutomationSink(m_optionsDialog, kOptionsDialogEvents, m_optionsDialogConnection, m_optionsDialogCookie);
  return S_OK;
}

BOOL CCorvaneApp::CheckMemVarValid(BOOL recreate) {
  TRACE(u"CCorvaneApp::CheckMemVarValid(...)\n");
  // CreateCommObjects decides the result just when the login manager is missing and recreate is
  // set. In the other cases the answer is TRUE, and the companion is not looked at.
  if (!m_loginManager && recreate) return CreateCommObjects();
  return TRUE;
}

// Differs from AdviseSink in keeping the connection point: on success the caller's connection
// member owns a reference to it, which together with the cookie is what a later Unadvise needs.
// The member is overwritten, so it must not hold a connection on entry; the creators ensure this
// by connecting right after making the object.
HRESULT CCorvaneApp::ConnectAutomationSink(IDispatch* tool, const GUID& events, IConnectionPoint*& connection,
                                           DWORD& cookie) {
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = tool->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  // A success code with a null pointer is turned into E_NOINTERFACE, so the caller is not told of
  // success without a container.
  if (FAILED(hr) || container == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  hr = container->FindConnectionPoint(events, &connection);
  container->Release();
  if (FAILED(hr) || connection == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  return connection->Advise(static_cast<IDispatch*>(&m_automationSink), &cookie);
}

BOOL CCorvaneApp::GetSysInfoValues(CString& controlPanel, CString& systemConsole, CString& product,
                                   CString& revision, CString& packageStatus, CString& releaseDate,
                                   CString& majorRelease, CString& minorRelease, CString& patchLevel) {
  // The instance handler is not created on demand here; without it the nine strings stay
  // untouched.
  if (!m_instanceHandler) return FALSE;
  PublishOutsideObjects();
  const std::pair<const char16_t*, CString*> values[] = {
      {u"SYS_CONTROL_PANEL", &controlPanel},        {u"SYS_NOTIFY_WINDOW", &systemConsole},
      {u"SYSINFO_PRODUCT", &product},               {u"SYSINFO_REVISION", &revision},
      {u"SYSINFO_PACKAGE_STATUS", &packageStatus},  {u"SYSINFO_RELEASE_DATE", &releaseDate},
      {u"SYSINFO_MAJOR_RELEASE", &majorRelease},    {u"SYSINFO_MINOR_RELEASE", &minorRelease},
      {u"SYSINFO_PATCH_LEVEL", &patchLevel}};
  BOOL allTexts = TRUE;
  for (const auto& value : values) {
    const COleVariant answer = GetInstanceHandlerNamedValue(value.first);
    // An answer of another type leaves the caller's string as it was, and the loop goes on. With
    // eight texts and one empty answer, eight strings are filled and the result is FALSE.
    if (answer.vt == VT_BSTR) *value.second = answer.ToString();
    else allTexts = FALSE;
  }
  return allTexts;
}

// ---------------------------------------------------------------------------------------------------------
// Event sinks

HRESULT CCorvaneApp::AdviseSink(CEventSink* sink, IDispatch* source, const GUID& events, DWORD& cookie) {
  // The cookie doubles as the connected state. A second connection would overwrite it, and the
  // first could then no longer be taken down.
  if (cookie != kUnadvisedCookie) return CONNECT_E_ADVISELIMIT;
  if (source == nullptr) return E_POINTER;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr) || container == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(events, &point);
  container->Release();
  if (FAILED(hr) || point == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;
  // Received in a local, so a failed Advise leaves the caller's cookie at kUnadvisedCookie and a
  // new attempt stays possible.
  DWORD made = 0;
  hr = point->Advise(static_cast<IDispatch*>(sink), &made);
  // The connection outlives this reference; UnadviseSink finds the point again from the source and
  // the event id.
  point->Release();
  if (SUCCEEDED(hr)) cookie = made;
  return hr;
}

// Does nothing when not connected, so it can be called without a check. The source must still be
// held at this point.
void CCorvaneApp::UnadviseSink(IDispatch* source, const GUID& events, DWORD& cookie) {
  if (cookie == kUnadvisedCookie) return;
  AfxConnectionUnadvise(source, events, nullptr, FALSE, cookie);
  // Reset whatever the disconnect returned, so the next AdviseSink is not refused.
  cookie = kUnadvisedCookie;
}

HRESULT CCorvaneApp::AdviseSignalConnectorEvents() {
  const HRESULT hr = AdviseSink(m_signalConnectorSink, m_signalConnector, kSignalConnectorEvents,
                                m_signalConnectorCookie);
  // The flag follows the cookie: set on success alone. A repeated call while connected fails with
  // CONNECT_E_ADVISELIMIT and leaves it at 1.
  if (SUCCEEDED(hr)) m_signalConnectorAdvised = 1;
  return hr;
}

void CCorvaneApp::UnadviseSignalConnectorEvents() {
  UnadviseSink(m_signalConnector, kSignalConnectorEvents, m_signalConnectorCookie);
  m_signalConnectorAdvised = 0;
}

HRESULT CCorvaneApp::AdviseLoginManagerEvents() {
  return AdviseSink(m_loginManagerSink, m_loginManager, kLoginManagerEvents, m_loginManagerCookie);
}

void CCorvaneApp::UnadviseLoginManagerEvents() {
  UnadviseSink(m_loginManager, kLoginManagerEvents, m_loginManagerCookie);
}

HRESULT CCorvaneApp::AdviseCommunicationEvents() {
  return AdviseSink(m_communicationSink, m_communication, kCommunicationEvents, m_communicationCookie);
}

void CCorvaneApp::UnadviseCommunicationEvents() {
  UnadviseSink(m_communication, kCommunicationEvents, m_communicationCookie);
}
