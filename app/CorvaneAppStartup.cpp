// CCorvaneApp: the start-up sequence, from the automation steps to the one start-up message posted to the
// main frame, and the session mutex that serialises the starting instances of the machine.

#include "app/CorvaneApp.h"

#include "app/CmdLineHelpDlg.h"
#include "app/EndedWritersFiles.h"
#include "app/NewInstanceStarter.h"
#include "app/StartFailure.h"
#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "app/WaitServiceDlg.h"
#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "foundation/IniFileHandling.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "view/CorvaneView.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/core/Memory.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/MessageNameRegistry.h"
#include "platform/ipc/ProcessNumber.h"
#include "platform/sync/LiveInstances.h"
#include "platform/sync/Sync.h"
#include "platform/sync/WaitBound.h"
#include "platform/trace/Trace.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/IpcBridge.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApi.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

constexpr const char16_t* kSessionMutexName = u"Global\\CorvaneSessionMutex";
constexpr DWORD kViewWaitStepMs = 250;
constexpr std::int64_t kViewWaitLimitMs = 20000;
constexpr LPARAM kTraceProcessNeither = 1001;
// The bound of a -windowname or -lumen start's waits up to its hand-over: no longer than the start-up mutex's
// wait alone.
constexpr DWORD kHandOverBoundMs = CMtxHandle::kDefaultWait;

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

HRESULT CallHandler(IDispatch* handler, LPCOLESTR name, const CString& text) {
  return platform::com::TryInvokeByName(handler, name, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, text);
}

// What failed when the new instance of a complete -login did not take the login. It names no login value:
// what the command line gave as the user may be a password typed in the wrong place.
CString LoginHandOverFailure(HRESULT hr) {
  if (hr == CNewInstanceStarter::kHandOverTimedOut) return CString(u"the new window did not take the login in time");
  return CString::Formatted(u"the new window could not be started or ended without taking the login (error 0x%08X)",
                            static_cast<unsigned>(hr));
}

constexpr const char16_t* kContradictoryOptions = u"contradictory options (the usage says which)";

// The messages a start and its window register besides StartupMessageNames: the ones the start sends, the
// -lumen hand-over's (CorvaneAppInstance.cpp) and the platform's own.
const char16_t* const kOtherStartMessageNames[] = {u"SkylDebugOrNoTraceProcessMsg", u"SkylNotifyProcessMsg",
                                                   u"MessageFromLumenCommandlineUsing",
                                                   platform::ui::detail::kWindowCommandMessageName};

// What the usage text and the start's last word say of a mistyped login option: its name, never a value
// after it. Empty without one.
CString MistypedLoginNote(const CCmdLine& cmdLine) {
  if (cmdLine.m_mistypedLoginOption.IsEmpty()) return CString();
  return CString(u"\"") + cmdLine.m_mistypedLoginOption +
         u"\" is no option: a login option is written -login, -setlogin or -loginonce, with one \"-\" (not a "
         u"dash) or \"/\" before its word and its values as arguments of their own, as below.";
}

}  // namespace

UINT CCorvaneApp::ChooseStartupMessage(const StartupMessageCase& c) {
  if (c.startDisplayEmpty && !c.loginOnce) {
    return c.startViewNamed ? kMsgStartWithStartupIniAndLoginDlg : kMsgStartWithLoginDlg;
  }
  if (!c.anyOption) return c.listGiven ? kMsgStartWithCmdListView : kMsgStartWithLoginDlg;
  if (c.lumen) return kMsgStartWithoutStartupIniAndLoginDlg;
  if (c.loginOnce) return kMsgStartWithLoginOnce;
  if (c.listGiven) return kMsgStartWithCmdListView;
  return kMsgStartWithLoginDlg;
}

void CCorvaneApp::WaitForViewReady(const std::function<BOOL()>& ready, const std::function<std::int64_t()>& now,
                                   const std::function<void(DWORD)>& wait) {
  const std::int64_t start = now();
  for (;;) {
    if (now() - start > kViewWaitLimitMs) return;
    const BOOL wasReady = ready();
    wait(kViewWaitStepMs);
    if (wasReady) return;
  }
}

void CCorvaneApp::ShowUsageDialog() {
  CString usage = CNLSResourceLoader::LoadLocalizedString(185);
  if (usage != u"-") {
    usage += CNLSResourceLoader::LoadLocalizedString(222);
  } else {
    usage.Empty();
    for (UINT id = 351; id <= 355; ++id) usage += CNLSResourceLoader::LoadLocalizedString(id);
  }
  const CString mistyped = MistypedLoginNote(m_cmdLine);
  if (!mistyped.IsEmpty()) usage = mistyped + u"\n\n" + usage;
  if (m_usageAnswerer) {
    m_usageAnswerer(usage);
    return;
  }
  CCmdLineHelpDlg dialog;
  dialog.SetTexts(CString(), usage);
  dialog.DoModal();
}

int CCorvaneApp::CreateSessionMutex() {
  if (!GetMainFrame()) return 1;
  SetLastError(0);
  m_sessionMutex = CreateMutex(nullptr, TRUE, kSessionMutexName);
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    if (m_sessionMutex) CloseHandle(m_sessionMutex);
    m_sessionMutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, kSessionMutexName);
    return 0;
  }
  if (error == ERROR_ALREADY_EXISTS) return 0;
  return 1;
}

// "End": the start stops here; after the start-up mutex was taken it is given back first.
BOOL CCorvaneApp::EndStartup(BOOL releaseStartUpMutex) {
  if (releaseStartUpMutex) GetMtxHandle().ReleaseStartUpMutex(TRUE);
  return FALSE;
}

// An end after the start did its work without a window of its own (the display handed to a running
// instance, a message sent to one): no failure, the program ends with 0.
BOOL CCorvaneApp::EndStartupDone(BOOL releaseStartUpMutex) {
  m_startCompleted = TRUE;
  return EndStartup(releaseStartUpMutex);
}

BOOL CCorvaneApp::IsMaintenanceStart() const {
  return m_cmdLine.m_touch || m_cmdLine.m_updateIcons || m_cmdLine.m_refreshCat;
}

void CCorvaneApp::BeginMaintenanceStart() {
  m_maintenance = MaintenanceOutcome();
  platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& box) {
    std::fprintf(stderr, "corvane: %s\n", box.text.qstr().toLocal8Bit().constData());
    if ((box.style & MB_ICONMASK) == MB_ICONERROR) m_maintenance.failed = TRUE;
    // The box's default button, as Enter would press it.
    const auto buttons = box.buttons.empty() ? platform::ui::DefaultButtons(box.style) : box.buttons;
    const size_t index = static_cast<size_t>((box.style & MB_DEFMASK) >> 8);
    if (buttons.empty()) return IDOK;
    return index < buttons.size() ? buttons[index].id : buttons.front().id;
  });
}

BOOL CCorvaneApp::EndMaintenanceStart(BOOL releaseStartUpMutex) {
  const BOOL succeeded = m_maintenance.done && !m_maintenance.failed;
  const char16_t* option = m_cmdLine.m_touch ? u"-touch" : (m_cmdLine.m_refreshCat ? u"-refreshcat" : u"-updateicons");
  TRACE(u"CCorvaneApp::InitInstance, %s start %s\n", option, succeeded ? u"done" : u"FAILED");
  return succeeded ? EndStartupDone(releaseStartUpMutex) : EndStartup(releaseStartUpMutex);
}

void CCorvaneApp::ApplyLanguageOption() {
  if (!m_cmdLine.m_lang || m_cmdLine.GetLang().IsEmpty()) return;
  BOOL supported = FALSE;
  CString used;
  int index = 0;
  LoadResourceFileHelper(m_cmdLine.GetLang(), supported, used, index);
}

BOOL CCorvaneApp::InitInstance() {
  TRACE(u"CCorvaneApp::InitInstance()\n");
  // Common controls, OLE, COM security and control containment have nothing to set up on this platform.
  m_strAppName = u"Skylet";

  // The automation steps: a start by an automation client serves it without a main window; a registration
  // or unregistration ends here.
  switch (InitAutomation(platform::ui::ProgramArguments(), m_startupClasses.makeFrame, m_startupClasses.makeView)) {
    case AutomationStart::kServe:
    case AutomationStart::kEnd:
      return TRUE;
    case AutomationStart::kFailed:
      return FALSE;
    case AutomationStart::kContinue:
      break;
  }

  InstallCrashHandling();
  platform::ui::ParseProgramCommandLine(m_cmdLine);

  // The program's own table is the default library, English the first language.
  m_languageLoader = new CNLSResourceLoader;
  m_languageLoader->LoadDefaultResourceDll(GetAppDirectory() + CNLSResourceLoader::GetAppFileName());
  {
    BOOL supported = FALSE;
    CString used;
    int index = 0;
    LoadResourceFileHelper(CString(u"EN"), supported, used, index);
  }

  BOOL registerWindowNameLater = FALSE;
  HWND lumenReceiver = nullptr;
  BOOL listGiven = FALSE;
  if (IsMaintenanceStart()) BeginMaintenanceStart();
  if (RefusedAtOnce()) return EndStartup(FALSE);
  if (!m_cmdLine.m_touch) {
    if (!StartupHandOvers(registerWindowNameLater, lumenReceiver, listGiven)) return FALSE;
  } else if (FAILED(CreateSingleton())) {
    // -touch hands nothing over, but the installation's folders come from the instance handler.
    return EndMaintenanceStart(FALSE);
  }
  if (!StartupCreateFrame()) {
    if (IsMaintenanceStart()) return EndMaintenanceStart(!m_cmdLine.m_touch);
    CStartFailure::Report(CString(u"the main window could not be made"), TRUE,
                          CStartFailure::Source::kInstallation);
    return EndStartup(TRUE);
  }
  if (!StartupDisplayControl(listGiven)) return EndStartup(TRUE);
  if (!StartupFinish(listGiven, registerWindowNameLater, lumenReceiver)) return EndStartupDone(TRUE);
  m_instanceRegistered = 1;
  GoOnWithOwnWindow();
  RefreshCrashCleanExitValues();
  GetMtxHandle().ReleaseStartUpMutex(TRUE);
  // The start's parsing and loading leave megabytes of freed heap behind.
  platform::ReturnFreedMemory();
  return TRUE;
}

// The instance handler, the starts that only control or feed another instance, the start-up mutex, the
// refused combinations and the complete -login handed to a new instance.
BOOL CCorvaneApp::StartupHandOvers(BOOL& registerWindowNameLater, HWND& lumenReceiver, BOOL& listGiven) {
  // A start that may hand its display over (-windowname, -lumen) passes all the waits up to the hand-over
  // within one bound, each with what is left of it: the instance records' lock, the start-up mutex, the
  // receiver's answer. Once it has passed, the start goes on with a window of its own and says why.
  const BOOL handOverStart = (m_cmdLine.m_windowNameGiven && !m_cmdLine.GetWindowName().IsEmpty()) ||
                             m_cmdLine.m_lumen;
  std::optional<platform::WaitBound> bound;
  // The -wait dialog waits for the user: the bound begins after it.
  const auto startBound = [&] {
    bound.emplace(kHandOverBoundMs);
    m_handOverEndMs = SteadyMs() + kHandOverBoundMs;
  };
  if (handOverStart && !m_cmdLine.m_wait) startBound();
  // Every message of the start and its window gets its id now, before anything is handed over or shown: a name
  // new to the session's table that gets none (another process holds the table's lock, stopped or hung) would
  // leave the window deaf to it, so the start ends here and says why.
  QStringList messageNames;
  for (const RegisteredMessage& m : StartupMessageNames()) messageNames.append(QString::fromUtf16(m.name));
  for (const char16_t* name : kOtherStartMessageNames) messageNames.append(QString::fromUtf16(name));
  QString registerProblem;
  if (!platform::ipc::MessageNameRegistry::RegisterAll(messageNames, &registerProblem)) {
    CStartFailure::Report(CString(registerProblem), TRUE, CStartFailure::Source::kStart);
    return FALSE;
  }
  if (FAILED(CreateSingleton()) || !m_instanceHandler) {
    // The creation's box said so.
    CStartFailure::Report(CString(u"the instance handler could not be made"), FALSE,
                          CStartFailure::Source::kStart);
    return FALSE;
  }
  if (CCmdLine::IsTraceOnSwitchSet() && !CCmdLine::IsTraceOffSwitchSet()) {
    platform::com::TryInvokeByName(m_instanceHandler, u"SetTracing", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                   VTS_BOOL VTS_I4, TRUE, 0L);
  }
  // The window names and instances that instances which ended without a clean exit left go: each by whether
  // the process it names still runs, so that the windows of the session started from other program files
  // (another installation, a copy) keep theirs.
  CallHandler(m_instanceHandler, u"RemoveWindowName", CString());
  platform::com::TryInvokeByName(m_instanceHandler, u"RemoveInstance", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, -1L);
  // So do their registrations, each by whether its process still holds it.
  platform::InstanceRegistration::RemoveEnded();
  const BOOL traceOn = CCmdLine::IsTraceOnSwitchSet();
  const BOOL traceOff = CCmdLine::IsTraceOffSwitchSet();
  // A start that only tells another window by its process id hands nothing over: with -lumen it would end as
  // if the receiver had taken its display.
  const BOOL tellsAnotherWindow =
      m_cmdLine.m_traceProcessId != -1 || (m_cmdLine.m_notify && m_cmdLine.m_notifyProcessId != -1);
  if ((traceOn && traceOff) || (tellsAnotherWindow && m_cmdLine.m_lumen)) {
    ShowUsageDialog();
    CStartFailure::Report(CString(kContradictoryOptions), FALSE, CStartFailure::Source::kStart);
    return FALSE;
  }
  m_uSkylDebugOrNoTraceProcessMsg = RegisterWindowMessage(u"SkylDebugOrNoTraceProcessMsg");
  if (m_cmdLine.m_traceProcessId != -1) {
    const LPARAM which = traceOn ? 1 : (traceOff ? 0 : kTraceProcessNeither);
    if (!PostToInstanceProcess(m_cmdLine.m_traceProcessOption, m_cmdLine.m_traceProcessId,
                               m_uSkylDebugOrNoTraceProcessMsg, which))
      return FALSE;
    return EndStartupDone(FALSE);
  }
  m_uSkylNotifyProcessMsg = RegisterWindowMessage(u"SkylNotifyProcessMsg");
  if (m_cmdLine.m_notify && m_cmdLine.m_notifyProcessId != -1) {
    if (!PostToInstanceProcess(m_cmdLine.m_notifyProcessOption, m_cmdLine.m_notifyProcessId,
                               m_uSkylNotifyProcessMsg, 0))
      return FALSE;
    return EndStartupDone(FALSE);
  }
  ApplyLanguageOption();
  if (m_cmdLine.m_noClose && (m_cmdLine.m_light || m_cmdLine.m_noBorder)) {
    ShowUsageDialog();
    CStartFailure::Report(CString(kContradictoryOptions), FALSE, CStartFailure::Source::kStart);
    return FALSE;
  }
  if (m_cmdLine.m_wait) {
    CWaitServiceDlg wait;
    if (wait.DoModal() == CWaitServiceDlg::kExit) return FALSE;
    if (handOverStart) startBound();
  }

  int listKind = -1;
  int listTemplate = -1;
  CheckIfOneOfTheListViews(m_cmdLine.GetStartDisplay(), listKind, listTemplate);
  if (listKind != -1) {
    listGiven = TRUE;
    if (listKind == 1) m_alarmListTemplate = listTemplate;
    if (listKind == 4) m_trendsMode = listTemplate == -1 ? 1000 : listTemplate;
    if (listKind == 5) m_reportsMode = listTemplate == -1 ? 2000 : listTemplate;
  }
  // The start-up mutex serialises starts, so that a second start of one name finds the registration of the
  // first: a window or receiver that runs already takes the display without it.
  if (handOverStart && HandStartOver(registerWindowNameLater, lumenReceiver, FALSE)) return EndStartupDone(FALSE);
  // A wait that fails lets the start go on: a stuck instance must not block every later one. The first try's
  // reason stays unless a later step has one of its own: a window or receiver that ended meanwhile leaves the
  // last try nobody to hand to, and the start must still say why it did not hand over.
  if (!GetMtxHandle().CheckStartUpMutexUnLocked() && handOverStart && platform::WaitBound::Passed()) {
    m_handOverMiss = (m_cmdLine.m_windowNameGiven ? m_cmdLine.m_windowNameOption : CString(u"-lumen")) +
                     u": the start-up of another window held the start-up lock";
  }
  GetInstanceId();
  if (handOverStart && HandStartOver(registerWindowNameLater, lumenReceiver, TRUE)) return EndStartupDone(TRUE);
  bound.reset();
  const CCmdLine::Refusal refusal = m_cmdLine.GetRefusedCombination();
  if (refusal == CCmdLine::kParseError || refusal == CCmdLine::kLoginWithLoginOnce ||
      refusal == CCmdLine::kIncompleteLoginWithSetLogin) {
    ShowUsageDialog();
    CStartFailure::Report(CString(kContradictoryOptions), FALSE, CStartFailure::Source::kStart);
    return EndStartup(TRUE);
  }
  ApplyCommandLineInstanceId();
  if (m_cmdLine.m_login && m_cmdLine.HasCompleteLoginValues()) {
    const CString user = m_cmdLine.GetLoginUserName();
    const CString password = m_cmdLine.GetLoginPassword();
    const CString application = m_cmdLine.GetLoginApplication();
    const CString role = m_cmdLine.GetLoginRole();
    // The password lives on only in the hand-over to the new instance.
    m_cmdLine.EmptyLoginPassword();
    const CString startDisplayArg = m_cmdLine.GetStartDisplayArgument();
    if (!user.IsEmpty() && !application.IsEmpty()) {
      const CString start = m_cmdLine.GetStartDisplay();
      const BOOL useStartDisplay = !listGiven && !start.IsEmpty();
      // This start ends here: the start-up mutex goes before the new instance starts, which takes it in its
      // own start while this one waits for it to take the hand-over.
      GetMtxHandle().ReleaseStartUpMutex(TRUE);
      // The new instance starts in this start's working folder, as the user started this one.
      const HRESULT started = CreateNewCVProcess(CString(), user, password, application, role, start,
                                                 startDisplayArg, useStartDisplay);
      if (SUCCEEDED(started)) {
        GoOnWithOwnWindow();
        return EndStartupDone(FALSE);
      }
      CStartFailure::Report(LoginHandOverFailure(started), TRUE, CStartFailure::Source::kInstallation);
      return EndStartup(FALSE);
    }
  }
  return TRUE;
}

// A mistyped login option may stand before a login typed the way other programs take it: whatever else the
// start names (a window or receiver to hand its display to, another window to control, a maintenance task),
// nothing of it runs. A process id that is no number a process can have names no window either.
BOOL CCorvaneApp::RefusedAtOnce() {
  const CString mistyped = MistypedLoginNote(m_cmdLine);
  if (!mistyped.IsEmpty()) {
    // A maintenance start shows no dialog: its line says it all.
    if (!IsMaintenanceStart()) ShowUsageDialog();
    CStartFailure::Report(mistyped, FALSE, CStartFailure::Source::kStart);
    return TRUE;
  }
  if (!m_cmdLine.m_refusedProcessOption.IsEmpty()) {
    const CString what = m_cmdLine.m_refusedProcessOption +
                         CString::Formatted(u": the value is no process id (a number from 1 to %u)",
                                            platform::ipc::ProcessNumber::kEndOfNumbers - 1);
    TRACE(u"CCorvaneApp::InitInstance, %s\n", what);
    CStartFailure::Report(what, FALSE, CStartFailure::Source::kStart);
    return TRUE;
  }
  return FALSE;
}

// Said only once nothing more is handed over: a receiver that appears while the window is made may still
// take the display.
void CCorvaneApp::GoOnWithOwnWindow() {
  m_wentOnWithOwnWindow = TRUE;
  if (m_handOverMiss.IsEmpty()) return;
  TRACE(u"CCorvaneApp::InitInstance, %s; the start goes on with a window of its own\n", m_handOverMiss.GetString());
  std::fprintf(stderr, "corvane: %s; the start goes on with a window of its own\n",
               m_handOverMiss.qstr().toLocal8Bit().constData());
  std::fflush(stderr);
}

DWORD CCorvaneApp::HandOverTimeLeft() const {
  if (m_handOverEndMs < 0) return INFINITE;
  const std::int64_t left = m_handOverEndMs - SteadyMs();
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

int CCorvaneApp::FinalExitCode(int code) const {
  if (!m_wentOnWithOwnWindow || m_receiverMiss.IsEmpty() || code == 1) return code;
  return kExitHandOverNotTaken;
}

BOOL CCorvaneApp::HandStartOver(BOOL& registerWindowNameLater, HWND& lumenReceiver, BOOL lastTry) {
  if (m_cmdLine.m_windowNameGiven && HandStartToNamedWindow(registerWindowNameLater)) return TRUE;
  return m_cmdLine.m_lumen && CanCloseThisInstance(lumenReceiver, lastTry);
}

// The document, the main frame with its bar and the view, through the template.
BOOL CCorvaneApp::StartupCreateFrame() {
  TRACE(u"CCorvaneApp::InitInstance, before ProcessShellCommand(cmdInfo)\n");
  CSingleDocTemplate* docTemplate = GetDocTemplate();
  if (!docTemplate || !docTemplate->OpenDocumentFile(nullptr, FALSE)) return FALSE;
  TRACE(u"CCorvaneApp::InitInstance, after ProcessShellCommand(cmdInfo)\n");
  if (IsMaintenanceStart()) return FALSE;
  CFrameWnd* frame = GetMainFrame();
  if (!frame) return FALSE;
  m_mainWindowHandle = frame->GetSafeHwnd();
  RefreshCrashCleanExitValues();
  // The template's view is the process display view: slot 0 when the frame's creation left no slot.
  if (m_views.empty() && frame->GetActiveView()) m_views.push_back(frame->GetActiveView());
  if (auto* layout = dynamic_cast<CLayoutHandling*>(frame)) SetCrashDumpFolder(layout->GetFilePathGen().GetTempFolder());
  if (auto* layout = dynamic_cast<CLayoutHandling*>(frame)) RemoveEndedWritersFiles(layout->GetFilePathGen());
  return TRUE;
}

// The start display, the wait for the view, the process display control, the session mutex and the default
// start-up display.
BOOL CCorvaneApp::StartupDisplayControl(BOOL listGiven) {
  CFrameWnd* frame = GetMainFrame();
  auto* layout = dynamic_cast<CLayoutHandling*>(frame);
  const CString startDisplay = m_cmdLine.GetStartDisplay();
  if (!listGiven && !startDisplay.IsEmpty() && layout) {
    // From here on the start display is the file found, or none: the choice of the start-up message, the
    // receiver's hand-over text and the frame's start-up paths all take this one.
    // Finding the file traces its name: not for a display that may be a password.
    const bool traceOn = platform::IsTraceOn();
    if (m_cmdLine.m_startDisplayHidden) platform::SetTraceOn(false);
    const CString path = layout->GetCommonUtils().DoThePictInstStuff(startDisplay, TRUE);
    platform::SetTraceOn(traceOn);
    m_cmdLine.m_startDisplay = DocumentStartupHandle(path, TRUE);
  }
  if (GetCorvaneView()) {
    // No messages are served meanwhile: the view's initial update has run while the frame was created.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WaitForViewReady([this] { return GetCorvaneView() && GetCorvaneView()->m_viewReady ? TRUE : FALSE; }, SteadyMs,
                     [event](DWORD ms) { WaitForSingleObject(event, ms); });
    CloseHandle(event);
  }
  if (!CreateDVPlayerControl()) {
    // The control's creation showed its box.
    CStartFailure::Report(CString(u"the process display control could not be made"), FALSE,
                          CStartFailure::Source::kStart);
    return FALSE;
  }
  if (m_dvPlayer.GetSafeHwnd()) {
    m_dvPlayer.ShowWindow(SW_SHOW);
    m_dvPlayer.BringWindowToTop();
  }
  CCommonUtils* utils = layout ? &layout->GetCommonUtils() : nullptr;
  if (utils && utils->AreWeRunningTerminalServices()) {
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    if (CreateSessionMutex() == 0 && m_sessionMutex) {
      CWaitServiceDlg wait(m_sessionMutex, frame);
      if (wait.DoModal() == CWaitServiceDlg::kExit) {
        ReleaseSessionMutex();
        return FALSE;
      }
    }
  }
  ReloadTheTormanClutFile(CString(), FALSE);
  if (utils) utils->SetUpdateValuesForDVPlayer(-1, -1);
  if (!m_cmdLine.m_loginOnce && m_dvPlayer.GetSafeHwnd() && layout) {
    const CString file = layout->GetIniFileHandling().SetDefaultStartingPictureName();
    CFrameServices* services = GetFrameServices();
    if (!file.IsEmpty() && services) services->OpenDocumentFileHelper(file, 1, 0, 1, 1);
    // A frame without its own way of opening displays gets the display through the application.
    if (!file.IsEmpty() && !services) OpenDocumentFile(file);
  }
  return TRUE;
}

const std::vector<CCorvaneApp::RegisteredMessage>& CCorvaneApp::StartupMessageNames() {
  static const std::vector<RegisteredMessage> names = {
      {u"RulesInDisplayObject", &CCorvaneApp::m_uRulesInDisplayObjectMsg},
      {u"CorvaneClosed", &CCorvaneApp::m_uCorvaneClosedMsg},
      {u"CorvaneActivated", &CCorvaneApp::m_uCorvaneActivatedMsg},
      {u"CorvaneLogout", &CCorvaneApp::m_uCorvaneLogoutMsg},
      {u"OpcServerDown", &CCorvaneApp::m_uOpcServerDownMsg},
      {u"SignalConnectorDataChanged", &CCorvaneApp::m_uSignalConnectorDataChangedMsg},
      {u"InstanceHandlerNotRunning", &CCorvaneApp::m_uInstanceHandlerNotRunningMsg},
      {u"CloseWindowWhenExited", &CCorvaneApp::m_uCloseWindowWhenExitedMsg},
      {u"SkylAppWindowLogoutOnce", &CCorvaneApp::m_uSkylAppWindowLogoutOnceMsg},
      {u"SkylAppWindowCloseOnce", &CCorvaneApp::m_uSkylAppWindowCloseOnceMsg},
      {u"VariableChangeMessage", &CCorvaneApp::m_uVariableChangeMessageMsg},
      {u"RefreshDisplayShortcuts", &CCorvaneApp::m_uRefreshDisplayShortcutsMsg},
      {u"SkylWindowName", &CCorvaneApp::m_uSkylWindowNameMsg},
      {u"InstanceRecordsRenewed", &CCorvaneApp::m_uInstanceRecordsRenewedMsg},
      {basesys::instance::kWindowNameAskedMessage, &CCorvaneApp::m_uWindowNameAskedMsg},
      {u"CSToolColorsChanged", &CCorvaneApp::m_uCSToolColorsChangedMsg},
      {u"KELVDownFromSkyl", &CCorvaneApp::m_uKELVDownFromSkylMsg},
      {u"SkylUserLogsIn", &CCorvaneApp::m_uSkylUserLogsInMsg},
      {u"SkylUserLogsOut", &CCorvaneApp::m_uSkylUserLogsOutMsg},
      {u"SkylClosed", &CCorvaneApp::m_uSkylClosedMsg},
      {u"OpenCST", &CCorvaneApp::m_uOpenCSTMsg},
      {u"ProcessDisplaySaved", &CCorvaneApp::m_uProcessDisplaySavedMsg},
      {u"NoteMarkersChanged", &CCorvaneApp::m_uNoteMarkersChangedMsg},
      {u"OptSettingsChanged", &CCorvaneApp::m_uOptSettingsChangedMsg},
      {u"SkylProcessStarted", &CCorvaneApp::m_uSkylProcessStartedMsg},
      {u"SkylSessionSync", &CCorvaneApp::m_uSkylSessionSyncMsg},
      {u"SkylUserInput", &CCorvaneApp::m_uSkylUserInputMsg},
      {u"OstrelAppLogout", &CCorvaneApp::m_uOstrelAppLogoutMsg},
      {u"AorUIAppLogout", &CCorvaneApp::m_uAorUIAppLogoutMsg},
  };
  return names;
}

void CCorvaneApp::RegisterStartupMessages() {
  for (const RegisteredMessage& m : StartupMessageNames()) this->*m.member = RegisterWindowMessage(m.name);
}

// The login handler, the registered messages, the start-up message and the instance handler's records of
// this window. FALSE when a -lumen receiver appeared meanwhile and took the display.
BOOL CCorvaneApp::StartupFinish(BOOL listGiven, BOOL registerWindowNameLater, HWND lumenReceiver) {
  if (m_startupClasses.makeLoginHandler) {
    delete m_loginHandler;
    m_loginHandler = m_startupClasses.makeLoginHandler();
  }
  m_currentView = kProcessDisplaySlot;
  RegisterStartupMessages();
  // The OLE message filter and the values lock need no set-up here.
  CFrameWnd* frame = GetMainFrame();
  const HWND mainWindow = frame ? frame->GetSafeHwnd() : nullptr;
  StartupMessageCase c;
  c.startDisplayEmpty = m_cmdLine.GetStartDisplay().IsEmpty();
  c.loginOnce = m_cmdLine.m_loginOnce;
  c.startViewNamed = m_startViewKind != -1;
  c.anyOption = m_cmdLine.m_anyOption;
  c.listGiven = listGiven;
  c.lumen = m_cmdLine.m_lumen;
  const UINT message = ChooseStartupMessage(c);
  TRACE(u"CCorvaneApp::InitInstance, start-up message WM_USER+0x%02x\n", message - WM_USER);
  if (c.lumen && message == kMsgStartWithoutStartupIniAndLoginDlg) {
    // The -lumen rule decided: this start becomes the receiver, which posts the message itself.
    if (!BecomeLumenReceiver(lumenReceiver)) return FALSE;
  } else {
    ::PostMessage(mainWindow, message, 0, 0);
  }
  if (m_cmdLine.m_topmost && frame) frame->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const HRESULT hr = platform::com::TryInvokeByName(m_instanceHandler, u"AddMainWindow", DISPATCH_METHOD, VT_EMPTY,
                                                    nullptr, VTS_I4,
                                                    static_cast<LONG>(platform::HandleValue(mainWindow)));
  if (FAILED(hr)) TRACE(u"CCorvaneApp::InitInstance, adding main window failed (%ld)\n", static_cast<long>(hr));
  SetCVWindowTitle();
  if (registerWindowNameLater) RegisterWindowName();
  return TRUE;
}
