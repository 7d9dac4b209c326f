#pragma once
// Main frames for tests and benchmarks of the message dispatch: an application object whose process display
// view can be a test view, the thirty window messages registered as the start-up registers them, a login
// to the simulated base system, probe windows that record registered messages, and a whole workplace
// instance for a helper child (RunFrameInstance).
//
// A child instance is started with: <installation root> <ready file> <report file> [options...]
//   login           creates the outside objects and logs OPERATOR in to DEMO
//   appnumber=N     the login handler's application number (default 1)
//   instance=N      this process's instance id
//   closeonce / logoutonce    the -closeonce / -logoutonce options
//   closewindow=PID,FLAG      the -closewindow option
//   notice          publishes the user-input notice once, 100 ms after start, then ends
//   quitonnotice    ends once a "SkylUserInput" notice arrived
// It writes "<frame handle>" into the ready file once its windows are published, runs the message loop, and
// ends with the loop's code after writing its report: "exit <code>", one "call <stand-in call>" per
// recorded stand-in call, and "<probe> <message name>" for every registered message each probe window got
// (probes: "skylet", an owned window whose title holds the product name; "other", an owned window without
// it; "plain", a window of its own with the product name). The registered message "FrameTestFinish" ends it.

#include "substitutes/BaseSystemTestSupport.h"

#include "app/CorvaneApp.h"
#include "support/StandInLog.h"
#include "services/LoginHandlerState.h"
#include "app/ProcessIdentity.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/fs/AtomicFile.h"
#include "platform/ipc/Ipc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"
#include "support/LoginHandlerStub.h"

#include <QFile>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace frametest {

constexpr DWORD kShortWait = 300;

// The names the start-up registers, in its order: the two of the hand-overs, then the frame's.
inline const std::vector<std::pair<const char16_t*, UINT CCorvaneApp::*>>& MessageNames() {
  static const std::vector<std::pair<const char16_t*, UINT CCorvaneApp::*>> names = [] {
    std::vector<std::pair<const char16_t*, UINT CCorvaneApp::*>> all = {
        {u"SkylDebugOrNoTraceProcessMsg", &CCorvaneApp::m_uSkylDebugOrNoTraceProcessMsg},
        {u"SkylNotifyProcessMsg", &CCorvaneApp::m_uSkylNotifyProcessMsg}};
    for (const CCorvaneApp::RegisteredMessage& m : CCorvaneApp::StartupMessageNames()) {
      all.emplace_back(m.name, m.member);
    }
    return all;
  }();
  return names;
}

inline void RegisterFrameMessages(CCorvaneApp& app) {
  for (const auto& [name, member] : MessageNames()) app.*member = RegisterWindowMessage(name);
}

// The name of a registered message of the session (empty for any other id).
inline QString MessageName(UINT id) {
  for (const auto& entry : MessageNames()) {
    if (RegisterWindowMessage(entry.first) == id) return CString(entry.first).qstr();
  }
  if (id == RegisterWindowMessage(u"FrameTestFinish")) return "FrameTestFinish";
  return QString();
}

// Points this process at an installation another process wrote (drive C:, the base system's folder).
inline void UseInstallation(const QString& root) {
  platform::fs::SetDrive(u'C', root + "/drive_c");
  basesys::SetInstallationFolder(root + "/basesystem");
  RegisterBaseSystemFactories();
}

inline void LoadStringTable() {
  static CNLSResourceLoader* const loader = [] {
    auto* created = new CNLSResourceLoader();
    created->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
    return created;
  }();
  (void)loader;
}

// A process display view that records the pans it is asked for.
class RecordingView : public CCorvaneView {
 public:
  void DoThePanning(LONG mode, LONG x, LONG y, LONG coordSystem, LONG report) override {
    pans.push_back({mode, x, y, coordSystem, report});
  }
  // The view has no display window here: where the cursor is, is the test's to say.
  BOOL IsCursorOverDisplay() override { return cursorOverDisplay; }
  void SetupScrollbars() override { ++scrollbarSetups; }
  void UpdateNoteMarkerObjectsOnTheView(const CString& noteFile) override { noteUpdates.push_back(noteFile); }
  std::vector<CString> noteUpdates;
  BOOL cursorOverDisplay = TRUE;
  int scrollbarSetups = 0;
  std::vector<std::vector<LONG>> pans;
};

// The application object with a process display view of the test's choice (none by default).
class TestApp : public CCorvaneApp {
 public:
  explicit TestApp(DWORD wait) : CCorvaneApp(wait) {}
  CCorvaneView* GetCorvaneView() const override { return view; }
  CCorvaneView* view = nullptr;
};

// Creates the outside objects as the start-up does and logs OPERATOR in to DEMO; the login handler then
// reports application `appNumber`.
inline bool LogIn(CCorvaneApp& app, LONG appNumber = 1) {
  if (FAILED(app.CreateSingleton()) || FAILED(app.CreateTORMANCommunication()) || !app.CreateCommObjects() ||
      !app.CreateEABListComm()) {
    return false;
  }
  LONG detail = 0;
  if (bstest::Call(COleDispatchDriver(app.m_communication, FALSE), basesys::comm::kUserLogin,
                   VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1", u"DEMO", &detail) != S_OK) {
    return false;
  }
  if (!app.m_loginHandler) app.m_loginHandler = new testenv::LoginHandlerStub;
  app.m_loginHandler->m_connected = TRUE;
  app.m_loginHandler->m_appNumber = appNumber;
  app.m_loginHandler->m_appName = u"DEMO";
  app.m_loginHandler->m_userDir = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\";
  return true;
}

// A top-level window that records the registered messages it gets; with an owner it is that window's.
class ProbeWindow : public CWnd {
 public:
  bool Open(const char16_t* title, HWND owner) {
    const RECT rect{0, 0, 120, 80};
    if (!Create(nullptr, title, WS_OVERLAPPED, rect, nullptr, 0)) return false;
    if (owner) SetOwnerHandle(owner);
    return true;
  }
  std::vector<std::pair<UINT, WPARAM>> got;
  std::function<void(UINT, WPARAM)> onMessage;
  int Count(const char16_t* name) const {
    const UINT id = RegisterWindowMessage(name);
    int n = 0;
    for (const auto& m : got) n += m.first == id ? 1 : 0;
    return n;
  }
  int Count(const char16_t* name, WPARAM wParam) const {
    const UINT id = RegisterWindowMessage(name);
    int n = 0;
    for (const auto& m : got) n += (m.first == id && m.second == wParam) ? 1 : 0;
    return n;
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= 0xC000 && message <= 0xFFFF) {
      got.emplace_back(message, wParam);
      if (onMessage) onMessage(message, wParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

inline int RunFrameInstance(int argc, char** argv) {
  if (argc < 3) return 90;
  const QString readyFile = QString::fromLocal8Bit(argv[1]);
  const QString reportFile = QString::fromLocal8Bit(argv[2]);
  QStringList options;
  for (int i = 3; i < argc; ++i) options << QString::fromLocal8Bit(argv[i]);
  UseInstallation(QString::fromLocal8Bit(argv[0]));
  LoadStringTable();
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDYES; });
  LONG appNumber = 1;
  for (const QString& option : options) {
    if (option.startsWith("instance=")) CProcessIdentity::SetInstanceId(option.mid(9).toLong());
    if (option.startsWith("appnumber=")) appNumber = option.mid(10).toLong();
  }
  TestApp app(kShortWait);
  RegisterFrameMessages(app);
  if (options.contains("login") && !LogIn(app, appNumber)) return 91;
  app.m_cmdLine.m_closeOnce = options.contains("closeonce");
  app.m_cmdLine.m_logoutOnce = options.contains("logoutonce");
  for (const QString& option : options) {
    if (!option.startsWith("closewindow=")) continue;
    const QStringList values = option.mid(12).split(',');
    app.m_cmdLine.m_closeWindow = app.m_cmdLine.m_closeWindowPidGiven = TRUE;
    app.m_cmdLine.m_closeWindowPid = values.value(0).toLong();
    app.m_cmdLine.m_closeWindowFlagGiven = values.size() > 1;
    app.m_cmdLine.m_closeWindowFlag = values.value(1, "1").toLong();
  }
  auto frame = std::make_unique<testenv::StandInLog<CMainFrame>>();
  const RECT rect{0, 0, 640, 480};
  if (!frame->Create(nullptr, u"Skylet workplace", WS_OVERLAPPEDWINDOW, rect, nullptr, 0)) return 92;
  app.m_pMainWnd = frame.get();
  const HWND frameWindow = frame->GetSafeHwnd();
  ProbeWindow skylet, other, plain;
  if (!skylet.Open(u"Skylet tool", frameWindow) || !other.Open(u"Tool", frameWindow) ||
      !plain.Open(u"Skylet panel", nullptr)) {
    return 93;
  }
  const UINT finish = RegisterWindowMessage(u"FrameTestFinish");
  const bool quitOnNotice = options.contains("quitonnotice");
  // An instance that waits for the notice runs its inactivity countdown; input elsewhere stops it.
  if (quitOnNotice) frame->StartFrameTimer(CActBarHelper::kInactivityTimerId, 600000);
  plain.onMessage = [&](UINT message, WPARAM) {
    if (message == finish || (quitOnNotice && message == app.m_uSkylUserInputMsg)) PostQuitMessage(0);
  };
  if (options.contains("notice")) {
    // While the inactivity timer runs, the notice timer ends after its first expiry.
    frame->StartFrameTimer(CActBarHelper::kInactivityTimerId, 600000);
    frame->StartFrameTimer(CActBarHelper::kUserInputNoticeTimerId, 100);
  }
  if (!platform::fs::WriteFileAtomic(readyFile, QByteArray::number(platform::HandleValue(frameWindow)))) return 94;
  int code = 0;
  if (options.contains("notice")) {
    // Ends once the notice went out.
    const bool sent = platform::ui::ProcessEventsUntil(
        [&] { return !frame->IsFrameTimerRunning(CActBarHelper::kUserInputNoticeTimerId); }, 10000);
    code = sent ? 0 : 94;
  } else {
    code = platform::ui::RunMessageLoop();
  }
  QStringList report{QString("exit %1").arg(code)};
  for (const CString& call : frame->StandInCalls()) report << "call " + call.qstr();
  if (auto* handler = dynamic_cast<testenv::LoginHandlerStub*>(app.m_loginHandler)) {
    for (const CString& call : handler->calls) report << "call " + call.qstr();
  }
  if (quitOnNotice) {
    report << (frame->IsFrameTimerRunning(CActBarHelper::kInactivityTimerId) ? "inactivity running"
                                                                             : "inactivity stopped");
  }
  const std::pair<const char*, ProbeWindow*> probes[] = {{"skylet", &skylet}, {"other", &other}, {"plain", &plain}};
  for (const auto& [name, probe] : probes) {
    for (const auto& m : probe->got) report << QString("%1 %2").arg(name, MessageName(m.first));
  }
  app.m_pMainWnd = nullptr;
  if (!platform::fs::WriteFileAtomic(reportFile, report.join('\n').toUtf8())) return 95;
  return code;
}

// The lines of a child's report.
inline QStringList ReadReport(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace frametest
