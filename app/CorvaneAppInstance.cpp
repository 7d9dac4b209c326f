// CCorvaneApp: starting a new instance that logs in once, and handing this start's display to a running
// instance named by -windowname or to the receiver of the distribution-management product (-lumen).

#include "app/CmdLineArgs.h"
#include "app/CorvaneApp.h"
#include "app/InstanceEventsSink.h"
#include "app/InstanceHandOverDriver.h"
#include "app/NewInstanceStarter.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/SafeArray.h"
#include "platform/ipc/Ipc.h"
#include "platform/sync/Sync.h"
#include "platform/sync/WaitBound.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"
#include "protocol/BaseSystemIds.h"
#include "protocol/WindowMessages.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

constexpr UINT kStartWithoutStartupIniAndLoginDlg = wm::kStartWithoutStartupIniAndLoginDlg;
constexpr const char16_t* kLumenMessageName = u"MessageFromLumenCommandlineUsing";
// "This window does not receive the displays that the distribution-management product hands over: ..."
constexpr UINT kIdsReceiverRoleNotTaken = 64992;

// A window of this process or a published top-level window of another workplace process of the session.
BOOL IsSessionWindow(HWND window) {
  if (window == nullptr) return FALSE;
  if (::IsWindow(window)) return TRUE;
  for (const auto& w : platform::ui::ListTopLevelWindows()) {
    if (w.hwnd == window) return TRUE;
  }
  return FALSE;
}

COleVariant TextArray(const CString& first, const CString& second) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
  const CString texts[] = {first, second};
  for (LONG i = 0; i < 2; ++i) {
    BSTR text = SysAllocString(texts[i]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  return COleVariant::FromArray(array);
}

void TraceFailure(const char16_t* what, HRESULT hr) {
  TRACE(u"CCorvaneApp, instance handler call %s FAILED (%ld)\n", what, static_cast<long>(hr));
}

// Why a hand-over to `whom` was refused: the bound on what waits for one window was reached.
CString QueueFull(const char16_t* whom) {
  return CString::Formatted(u"as many displays as it keeps (%d, or %lld MiB of their texts) wait for %s already: it "
                            u"refused this one",
                            basesys::instance::kMaxWaitingHandOvers, basesys::instance::kMaxWaitingBytes >> 20,
                            CString(whom));
}

// Why a hand-over call failed, as the start tells it: `otherwise` where the shared records do not say more.
CString HandOverFailure(HRESULT hr, const char16_t* otherwise) {
  if (hr == basesys::instance::kRecordsLocked) return CString(u"the instance records stayed locked");
  if (hr == basesys::instance::kWindowNameOtherForm)
    return CString(u"a window of another version of the program holds the name, and this version cannot hand over "
                   u"to it; the name stays with that window");
  if (hr == basesys::instance::kWindowNameNoProcess)
    return CString(u"the name's record names no running window of this program (no process: a record of an older "
                   u"version, or one planted from outside), which would not take the display; the name stays with "
                   u"it");
  if (hr == basesys::instance::kWindowNameNotTaken)
    return CString(
        u"the window that holds the name runs but did not take the display within 5 s (it is stopped or "
        u"does not answer, or is of an older version, which reads no hand-over of this one); the name "
        u"stays with that window");
  if (hr == basesys::instance::kWindowNameQueueFull) return QueueFull(u"the window that holds the name");
  if (hr == basesys::instance::kWindowNameLost)
    return CString(u"the display went with the instance records, which were removed or written over from outside "
                   u"while the start waited, before the window that holds the name took it");
  return CString::Formatted(u"%s (error 0x%08X)", otherwise, static_cast<unsigned>(hr));
}

// Why the -lumen receiver did not take a start's display, as the instance handler tells it.
CString ReceiverFailure(HRESULT hr) {
  namespace instance = basesys::instance;
  struct Reason {
    HRESULT hr;
    const char16_t* text;
  };
  static const Reason kReasons[] = {
      {instance::kReceiverNotAsked, u"the start's wait (25 s in all) ran out before it could ask the receiver"},
      {instance::kReceiverNone, u"no program holds the receiver role (the receiver has ended)"},
      {instance::kReceiverOlder,
       u"a program of an older version holds the receiver role, which cannot prove to this version that it holds "
       u"it: it was sent nothing"},
      {instance::kReceiverNotListening, u"nothing listens at the receiver's socket (the receiver has ended)"},
      {instance::kReceiverBacklogFull,
       u"the receiver's socket has as many connections waiting as it takes in (the receiver is busy or stopped): "
       u"nothing was handed over"},
      {instance::kReceiverNoProc,
       u"this start cannot connect through its own handle on the receiver's socket file, as it must, without "
       u"/proc/self/fd (/proc is not mounted): nothing was handed over"},
      {instance::kReceiverNoFileIdentity,
       u"the file system of the session's runtime folder tells neither the birth time nor a handle of a file, "
       u"without which no receiver can prove that it holds the role: nothing was handed over"},
      {instance::kReceiverUnansweredBefore, u"the receiver did not answer this start's first try"},
      {instance::kReceiverNoDiagnostics,
       u"the kernel has no socket diagnostics for Unix-domain sockets (unix_diag), without which no receiver can "
       u"prove that it holds the role: nothing was handed over"},
      {instance::kReceiverNotProven,
       u"what listens at the receiver's socket did not prove that it holds the receiver role: it was sent "
       u"nothing"},
      {instance::kReceiverNoProof, u"the receiver did not prove in time that it holds the receiver role"},
      {instance::kReceiverGone, u"the receiver ended, or closed the connection, during the hand-over"},
      {instance::kReceiverRefused, u"the receiver refused the display"},
      {instance::kReceiverNoAnswer, u"the receiver did not answer in time"},
  };
  if (hr == instance::kReceiverFull) return QueueFull(u"the receiver");
  for (const Reason& r : kReasons) {
    if (r.hr == hr) return CString(r.text);
  }
  if (hr >= instance::kReceiverSystemErrorBase && hr <= instance::kReceiverSystemErrorLast) {
    return CString::Formatted(u"a call of this start on the receiver's socket failed: %s; nothing was handed over",
                              CString(QString::fromLocal8Bit(std::strerror(hr - instance::kReceiverSystemErrorBase))));
  }
  return HandOverFailure(hr, u"the receiver did not take the display");
}

// Whether, by the reason a hand-over failed, a process held the receiver role while the start tried: not
// where nobody held it or its holder ended.
bool RoleWasHeld(HRESULT hr) {
  return hr != basesys::instance::kReceiverNone && hr != basesys::instance::kReceiverNotListening &&
         hr != basesys::instance::kReceiverGone;
}

// A later try's reason that says less than an earlier try's: that the start did not ask the receiver again,
// or that nobody holds the role any more (the receiver the earlier try met has ended since).
bool SaysLessThanAnEarlierTry(HRESULT hr) {
  namespace instance = basesys::instance;
  return hr == instance::kReceiverNotAsked || hr == instance::kReceiverUnansweredBefore ||
         hr == instance::kReceiverNone || hr == instance::kReceiverNotListening;
}

}  // namespace

HRESULT CCorvaneApp::CreateNewCVProcess(const CString& folder, const CString& user, const CString& password,
                                        const CString& application, const CString& role,
                                        const CString& startDisplay, const CString& startDisplayArg,
                                        BOOL useRecordedStartDisplay) {
  TRACE(u"CCorvaneApp::CreateNewCVProcess()\n");
  const HRESULT deposited =
      SetSessionInfoForLoginOnce(user, password, application, role, startDisplay, startDisplayArg);
  if (FAILED(deposited)) return deposited;
  const CString parameters = CCmdLineArgs::NewInstanceParameters(m_cmdLine, GetInstanceId(), startDisplay,
                                                                 startDisplayArg, useRecordedStartDisplay);
  return CNewInstanceStarter::StartAndWait(folder, parameters, GetInstanceHandler());
}

BOOL CCorvaneApp::HandStartToNamedWindow(BOOL& registerLater) {
  registerLater = FALSE;
  const CString name = m_cmdLine.GetWindowName();
  if (!m_cmdLine.m_windowNameGiven || name.IsEmpty()) return FALSE;
  CInstanceHandOverDriver handler(GetInstanceHandler());
  LONG owner = -1;
  COleVariant value;
  BOOL flag = FALSE;
  const CString option = m_cmdLine.m_windowNameOption + u": ";
  // The windows that hold names are asked once in a start, within one wait for their answers.
  HRESULT hr = handler.LookUpWindowName(name, owner, value, flag, m_windowNamesAsked ? FALSE : TRUE);
  if (FAILED(hr)) {
    // Nobody can be asked: start as a window of its own, without claiming the name.
    TraceFailure(u"LookUpWindowName", hr);
    m_handOverMiss = option + HandOverFailure(hr, u"the window name could not be looked up");
    return FALSE;
  }
  if (owner == -1) {
    m_windowNamesAsked = true;
    // Windows that hold names were asked whether one holds this one, and some did not answer: the start takes
    // the name over them (such a window that held it learns, once it goes on, that the name is this start's).
    if (value.vt == VT_BSTR) {
      // After an earlier try's reason (its hand-over went with the records), this one.
      m_handOverMiss = (m_handOverMiss.IsEmpty() ? CString() : m_handOverMiss + u"; ") + option +
                       CString::Formatted(
                                    u"the windows of processes %s, which hold window names, did not "
                                    u"answer within 5 s whether one holds this name (they are stopped "
                                    u"or hang); this start takes it",
                                    CString(value.bstrVal));
    }
    registerLater = TRUE;
    return FALSE;
  }
  // The window that holds the name did not take an earlier try's hand-over: it is not asked again.
  if (m_namedWindowUnanswered) return FALSE;
  const CString start = m_cmdLine.GetStartDisplay();
  COleVariant texts;
  BOOL hidden = FALSE;
  if (CCmdLine::IsListKeyword(start)) {
    texts = TextArray(start, m_cmdLine.GetStartDisplayArgument());
    hidden = m_cmdLine.m_startDisplayArgHidden;
  } else {
    texts = TextArray(m_cmdLine.m_processDisplay ? CString(u"process") : start, GetZoomRectangleArg(FALSE));
    hidden = m_cmdLine.m_startDisplayHidden && !m_cmdLine.m_processDisplay;
  }
  // A display or preconfiguration of the login range may be a password typed in another place: the owner
  // is told so and hides it as this start does.
  hr = handler.HandOverToWindowName(name, owner, texts, flag, hidden);
  if (hr == basesys::instance::kWindowNameQueueFull) return EndRefusedHandOver(option + HandOverFailure(hr, u""));
  if (FAILED(hr)) {
    // The owner did not get the display: this start opens it in a window of its own.
    TraceFailure(u"HandOverToWindowName", hr);
    m_namedWindowUnanswered = hr == basesys::instance::kWindowNameNotTaken;
    m_handOverMiss = option + (hr == E_INVALIDARG ? CString(u"the window that held the name has ended")
                                                  : HandOverFailure(hr, u"the window did not get the display"));
    return FALSE;
  }
  return TRUE;
}

BOOL CCorvaneApp::RegisterWindowName() {
  const CString name = m_cmdLine.GetWindowName();
  const HRESULT hr =
      CInstanceHandOverDriver(GetInstanceHandler()).RegisterWindowName(name, GetInstanceId(), COleVariant());
  if (SUCCEEDED(hr)) {
    m_windowNameRegistered = 1;
    RefreshCrashCleanExitValues();
    return TRUE;
  }
  TraceFailure(u"RegisterWindowName", hr);
  if (hr != E_ACCESSDENIED) return FALSE;
  // Another window holds the name (one that took it while this one was stopped, or a start that raced this
  // one): this window takes no hand-over for it and leaves it alone at its end.
  TRACE(u"CCorvaneApp::RegisterWindowName, the window name %s is held by another window: this window %s\n",
        CString(name.qstr().toUpper()), m_windowNameRegistered ? u"no longer holds it" : u"goes on without it");
  m_windowNameRegistered = 0;
  RefreshCrashCleanExitValues();
  return FALSE;
}

BOOL CCorvaneApp::EndRefusedHandOver(const CString& why) {
  TRACE(u"CCorvaneApp::InitInstance, %s; the start ends without a window of its own\n", why);
  std::fprintf(stderr, "corvane: %s; the start ends without a window of its own\n",
               why.qstr().toLocal8Bit().constData());
  std::fflush(stderr);
  m_exitCode = kExitHandOverNotTaken;
  return TRUE;
}

// The display `start` (with this start's zoom rectangle) and, `withLogin`, the login of the command line go
// to the receiver (the deposit is handed on with the notice, to the receiver only). A display of the login
// range may be a password typed in another place: it goes in the deposit, not as the hand-over text, and the
// receiver hides it as this start does.
HRESULT CCorvaneApp::HandToReceiver(CInstanceHandOverDriver& handler, const CString& start, const CString& zoom,
                                    bool withLogin) {
  const bool hiddenDisplay =
      m_cmdLine.m_startDisplayHidden && !start.IsEmpty() && !CCmdLine::IsListKeyword(start);
  HRESULT hr = S_OK;
  if (withLogin || hiddenDisplay) {
    CString password = withLogin ? m_cmdLine.GetLoginPassword() : CString();
    CString zoomArgument(zoom);
    hr = handler.SetSessionInfoForLoginOnce(GetInstanceId(), withLogin ? m_cmdLine.GetLoginUserName() : CString(),
                                            password, withLogin ? m_cmdLine.GetLoginApplication() : CString(),
                                            withLogin ? m_cmdLine.GetLoginRole() : CString(),
                                            hiddenDisplay ? start : CString(),
                                            hiddenDisplay ? zoomArgument.Trim() : CString());
    password.SecureEmpty();
    if (FAILED(hr)) TraceFailure(u"SetSessionInfoForLoginOnce", hr);
  }
  if (SUCCEEDED(hr)) hr = handler.SetHandOverText(hiddenDisplay ? CString() : start + zoom);
  if (SUCCEEDED(hr)) hr = handler.NotifyReceiver();
  return hr;
}

BOOL CCorvaneApp::CanCloseThisInstance(HWND& receiver, BOOL lastTry) {
  TRACE(u"CCorvaneApp::CanCloseThisInstance(...)\n");
  receiver = nullptr;
  CInstanceHandOverDriver handler(GetInstanceHandler());
  if (!handler.IsEmpty() && FAILED(handler.GetReceiverWindow(receiver))) receiver = nullptr;
  const long value = static_cast<long>(platform::HandleValue(receiver));
  if (!IsSessionWindow(receiver)) {
    TRACE(u"CCorvaneApp::CanCloseThisInstance, window does not exist (%ld)!\n", value);
    return FALSE;
  }
  TRACE(u"CCorvaneApp::CanCloseThisInstance, window exists (%ld)!\n", value);
  const bool withLogin = m_cmdLine.m_login && m_cmdLine.HasCompleteLoginValues();
  HRESULT hr = HandToReceiver(handler, m_cmdLine.GetStartDisplay(), GetZoomRectangleArg(FALSE), withLogin);
  if (hr == basesys::instance::kReceiverFull) return EndRefusedHandOver(CString(u"-lumen: ") + ReceiverFailure(hr));
  if (FAILED(hr)) {
    // The receiver did not take it: this start goes on, as the receiver itself or with a window of its own.
    // A start with a login goes on to a logged-in window of its own, which never takes the receiver role
    // (where a start without one says so): the user is told here, while another process holds the role.
    TraceFailure(u"NotifyReceiver", hr);
    NoteReceiverMiss(hr);
    if (withLogin && lastTry && RoleWasHeld(hr)) ShowReceiverRoleHeldBox();
    return FALSE;
  }
  m_cmdLine.EmptyLoginPassword();
  return TRUE;
}

void CCorvaneApp::NoteReceiverMiss(HRESULT hr) {
  if (!m_receiverMiss.IsEmpty() && SaysLessThanAnEarlierTry(hr)) return;
  m_receiverMiss = ReceiverFailure(hr);
  m_handOverMiss = CString(u"-lumen: ") + m_receiverMiss;
}

void CCorvaneApp::ShowReceiverRoleHeldBox() {
  CString text = nls::Text(kIdsReceiverRoleNotTaken);
  if (!m_receiverMiss.IsEmpty()) {
    text += CString(u"\n\nThis start's display was not handed to it: ") + m_receiverMiss + u".";
  }
  DoMessageBox(text, MB_ICONERROR);
}

BOOL CCorvaneApp::BecomeLumenReceiver(HWND receiver) {
  CInstanceHandOverDriver handler(GetInstanceHandler());
  const CString start = m_cmdLine.GetStartDisplay();
  const HWND mainWindow = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
  const bool hasMainWindow = ::IsWindow(mainWindow) != FALSE;
  bool notify = false;
  HRESULT hr = S_OK;
  // A receiver that runs now (one appeared while this instance started, or the one the last try met) takes
  // the display, asked only within what is left of the start's wait: once that is over, it is not asked.
  HWND current = receiver;
  if (current == nullptr && !handler.IsEmpty() && FAILED(handler.GetReceiverWindow(current))) current = nullptr;
  if (IsSessionWindow(current)) {
    std::optional<platform::WaitBound> rest;
    if (HandOverTimeLeft() != INFINITE) rest.emplace(HandOverTimeLeft());
    hr = HandToReceiver(handler, start, CString(), false);
    if (SUCCEEDED(hr)) return FALSE;
    TraceFailure(u"NotifyReceiver", hr);
    NoteReceiverMiss(hr);
  }
  if (receiver != nullptr || m_lumenMsg == 0) {
    m_lumenMsg = RegisterWindowMessage(kLumenMessageName);
    m_isLumenReceiver = 1;
    UINT current = 0;
    if (receiver == nullptr && FAILED(handler.GetHandOverMessage(current))) current = 0;
    if (receiver != nullptr || current == 0) hr = handler.SetHandOverMessage(m_lumenMsg);
    if (FAILED(hr)) TraceFailure(u"SetHandOverMessage", hr);
  }
  bool showHere = false;
  if (hasMainWindow) {
    hr = handler.SetReceiverWindow(mainWindow);
    if (FAILED(hr)) {
      // Another process holds the receiver role: what the product hands over goes there, not here. This
      // window goes its own way and shows its display itself, as the receiver shows its own.
      TraceFailure(u"SetReceiverWindow", hr);
      if (m_receiverMiss.IsEmpty()) {
        m_receiverMiss = CString(u"another program holds the receiver role, and this start found no window of it "
                                 u"to hand its display to");
        m_handOverMiss = CString(u"-lumen: ") + m_receiverMiss;
      }
      ShowReceiverRoleHeldBox();
      showHere = m_isLumenReceiver && m_lumenMsg != 0 && SUCCEEDED(handler.SetHandOverText(start));
    } else {
      // Should another process of the user take the role from this window, its operator is told so, as a
      // start that cannot take it is.
      if (!CInstanceEventsSink::Connect(GetInstanceHandler(),
                                        [this] { DoMessageBox(nls::Text(kIdsReceiverRoleNotTaken), MB_ICONERROR); })) {
        TRACE(u"CCorvaneApp::BecomeLumenReceiver, the instance handler tells no loss of the receiver role\n");
      }
      hr = handler.SetHandOverText(start);
      if (FAILED(hr)) TraceFailure(u"SetHandOverText", hr);
      notify = SUCCEEDED(hr);
    }
  }
  if (mainWindow) ::PostMessage(mainWindow, kStartWithoutStartupIniAndLoginDlg, 0, 0);
  if (notify) {
    hr = handler.NotifyReceiver();
    if (FAILED(hr)) TraceFailure(u"NotifyReceiver", hr);
  }
  if (showHere) ::PostMessage(mainWindow, m_lumenMsg, 0, 0);
  return TRUE;
}
