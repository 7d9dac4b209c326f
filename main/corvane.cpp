// Entry point of the workplace: it puts the demo installation in place on the first start, registers the
// stand-in components and runs the application object (its start-up sequence, the message loop and its
// shut-down) the way the class library's main function does. A start by an automation client or a
// registration needs no installation and goes to the application object at once.

#include "app/CorvaneApp.h"
#include "app/CorvaneDoc.h"
#include "app/CrashNotice.h"
#include "app/DemoInstall.h"
#include "app/StartFailure.h"
#include "frame/MainFrame.h"
#include "login/LoginHandler.h"
#include "platform/com/AutomationBus.h"
#include "platform/core/PlatformConfig.h"
#include "platform/crash/CrashHandler.h"
#include "platform/ipc/SessionFiles.h"
#include "platform/shell/StartChannel.h"
#include "platform/shell/UserProgram.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/DisplayEnd.h"
#include "platform/ui/InputApplication.h"
#include "platform/ui/LoginSecrets.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminationSignals.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/ServerObject.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"
#include "view/CorvaneView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <fontconfig/fontconfig.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

sigset_t TerminationSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// The program's first step, before any static object is made. No core file is written from here on: a
// fault this early would leave one holding the arguments. From here on no other process of the user may
// attach to the program or read its memory (passwords are held there), and the system writes no core file
// of it at all; the program's own fault dumps are written by the program itself. Every user of the machine
// can read the argument vector (/proc/<pid>/cmdline): every argument of a login range (the -login password
// among them) leaves it next; the program's parse reads them from the copy kept for it. Started by its
// first stage ("corvane"), the program finds them gone already and takes that copy from the stage's sealed
// file; one it cannot read ends the start. SIGTERM, SIGINT and SIGHUP wait until their handlers are
// installed: the refusal of a runtime folder is printed while the statics are made, and a starter that stops
// the program on seeing it must end it in order, not by the signal's default action. The C library hands a
// constructor the program's arguments.
__attribute__((constructor(101))) void FirstStep(int argc, char** argv, char**) {
  platform::crash::TurnCoreFilesOff();
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const platform::ui::SealedSecrets sealed = platform::ui::TakeSealedLoginSecrets(argc, argv);
  if (sealed != platform::ui::SealedSecrets::kTaken) platform::ui::WipeLoginSecrets(argc, argv);
  if (sealed == platform::ui::SealedSecrets::kFaulty) {
    std::fputs("corvane: the start failed: the -login arguments it was handed could not be read\n", stderr);
    ::_exit(1);
  }
  const sigset_t set = TerminationSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // However it was started, the process carries the name users know it by (ps, pgrep, killall).
  ::prctl(PR_SET_NAME, platform::shell::kUserProgramName, 0, 0, 0);
}

void ReleaseTerminationSignals() {
  const sigset_t set = TerminationSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

QString DemoSource() {
  const QString fromEnvironment = qEnvironmentVariable("CORVANE_DEMO_DIR");
  return fromEnvironment.isEmpty() ? QString(CORVANE_DEMO_DIR) : fromEnvironment;
}

// Files the build made for the demo (the icon files), laid over it when it is copied.
QString DemoOverlay() {
  const QString fromEnvironment = qEnvironmentVariable("CORVANE_DEMO_OVERLAY_DIR");
  return fromEnvironment.isEmpty() ? QString(CORVANE_DEMO_OVERLAY_DIR) : fromEnvironment;
}

// The base system's installation folder must be set before: the displays and lists read it.
void RegisterComponents() {
  // Nothing in the program reads what the simulated servers were called with: a long run keeps none of it.
  CServerObject::SetCallRecording(false);
  RegisterDisplayEngineFactories();
  RegisterBarControlFactories();
  RegisterListControlFactories();
  RegisterBaseSystemFactories();
  basesys::ConnectSubstitutes();
}

// Reads the machine's font configuration (a few dozen XML files) on a helper thread while the program starts,
// so that the first text the window draws finds it ready instead of reading it then. The toolkit's own call
// to FcInit returns at once when this one has finished, and does the same work itself when it has not.
class FontConfigurationReader {
 public:
  FontConfigurationReader() : m_thread([] { FcInit(); }) {}
  ~FontConfigurationReader() { m_thread.join(); }
  FontConfigurationReader(const FontConfigurationReader&) = delete;
  FontConfigurationReader& operator=(const FontConfigurationReader&) = delete;

 private:
  std::thread m_thread;
};

// A start by an automation client, or a registration: no installation, no window.
bool IsAutomationStart() {
  CCommandLineInfo info;
  platform::ui::ParseProgramCommandLine(info);
  return info.m_bRunEmbedded || info.m_bRunAutomated || info.m_nShellCommand == CCommandLineInfo::AppRegister ||
         info.m_nShellCommand == CCommandLineInfo::AppUnregister;
}

// Puts the demo installation in place on a helper thread while the toolkit connects to the display: a first
// start copies some hundred files and syncs them, which takes about as long. Nothing else of the program runs
// until Ready() has waited for it.
class DemoInstallation {
 public:
  explicit DemoInstallation(bool wanted) : m_demo(DemoSource(), platform::MachineFolder(), DemoOverlay()) {
    if (wanted) m_thread = std::thread([this] { m_ready = m_demo.Ensure(&m_error); });
  }
  ~DemoInstallation() { Wait(); }
  DemoInstallation(const DemoInstallation&) = delete;
  DemoInstallation& operator=(const DemoInstallation&) = delete;

  // Waits for the copy: false with the reason when there is none. The drives whose folders are missing are
  // told here, on the main thread: the windows the start starts inherit what it told.
  bool Ready(QString* error) {
    Wait();
    m_demo.TellMissingDrives();
    *error = m_error;
    return m_ready;
  }
  const CDemoInstall& Demo() const { return m_demo; }

 private:
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }
  CDemoInstall m_demo;
  QString m_error;
  bool m_ready = false;
  std::thread m_thread;
};

// Writes each window as it is shown, with the texts of its entry fields and choices (a masked field left
// out), so that a test sees what the user would.
class CShownWindowsOnStderr : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(object);
    if (event->type() != QEvent::Show || !window || !window->isWindow()) return false;
    QStringList fields;
    for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
      if (edit->echoMode() == QLineEdit::Normal) fields << edit->text();
    }
    for (const QComboBox* combo : window->findChildren<QComboBox*>()) fields << combo->currentText();
    std::fprintf(stderr, "corvane: window shown: %s, fields: [%s]\n", window->windowTitle().toLocal8Bit().constData(),
                 fields.join("] [").toLocal8Bit().constData());
    return false;
  }
};

// Runs without anybody at the screen (the start-up tests): every message box and the usage dialog go to
// stderr and are answered with their first button; the windows shown are written there too.
void AnswerDialogsOnStderr() {
  qApp->installEventFilter(new CShownWindowsOnStderr(qApp));
  platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest& box) {
    std::fprintf(stderr, "corvane: message box: %s\n", box.text.qstr().toLocal8Bit().constData());
    const auto buttons = box.buttons.empty() ? platform::ui::DefaultButtons(box.style) : box.buttons;
    return buttons.empty() ? IDOK : buttons.front().id;
  });
  theApp.SetUsageDialogAnswerer([](const CString& text) {
    std::fprintf(stderr, "corvane: usage dialog: %s\n", text.qstr().toLocal8Bit().constData());
  });
}

}  // namespace

int main(int argc, char** argv) {
  // A channel the starter gave this program (a login handed to it): taken now, so that no program this one
  // starts inherits it.
  platform::shell::start_channel::Adopt();
  // The arguments as typed, those the first step wiped included, for the program's parse.
  platform::ui::SetProgramArguments(argc, argv);
  // The toolkit takes the window class (both parts) and the accessibility name from the program name it is
  // given: every window, the fault notice's included, carries the name users know, also when the workplace
  // program was started other than through its first stage.
  static char programName[sizeof platform::shell::kUserProgramName];
  std::memcpy(programName, platform::shell::kUserProgramName, sizeof programName);
  argv[0] = programName;
  // Dumps go to the folder that is current now until the installation's temporary folder is known, also when
  // the working folder changes meanwhile.
  platform::crash::SetDumpFolder(QDir::currentPath());
  // A write to a pipe whose reader has gone (stderr of a starter that ended, a closed log pipe) fails with
  // EPIPE instead of ending the program. Programs it starts get default handling back from the launcher.
  std::signal(SIGPIPE, SIG_IGN);
  // A fault's notice runs as a copy of the program started by the fault handler; nothing else starts then.
  // It keeps the signals' default actions.
  if (argc >= 2 && std::strcmp(argv[1], CCrashNotice::kArgument) == 0) ReleaseTerminationSignals();
  const int notice = CCrashNotice::RunIfRequested(argc, argv, &RegisterBaseSystemFactories);
  if (notice >= 0) return notice;
  // The toolkit gets the program name alone, so that none of the arguments (-style, -reverse, -platform ...)
  // is taken as a toolkit option before the program's parser sees it.
  static int toolkitArgc = 1;
  static char* toolkitArgv[] = {argv[0], nullptr};
  const bool automationStart = IsAutomationStart();
  // The session's runtime folder must be this user's alone (the refusal is on stderr already), and short
  // enough for the session's sockets, without which no other start or window could reach this one; a refused
  // start copies nothing.
  QString runtimeProblem = automationStart ? QString() : platform::RuntimeFolderProblem();
  if (!automationStart && runtimeProblem.isEmpty()) {
    runtimeProblem = platform::ipc::SessionFiles::RuntimeFolderLengthProblem(platform::RuntimeFolder());
    if (!runtimeProblem.isEmpty()) std::fprintf(stderr, "%s\n", runtimeProblem.toLocal8Bit().constData());
  }
  DemoInstallation demo(!automationStart && runtimeProblem.isEmpty());
  const FontConfigurationReader fontConfiguration;
  platform::com::bus::KeepToolkitOffMissingBus();
  // A display that went before this start reached it fails the start, with its code, instead of a signal.
  platform::ui::FailStartWithoutDisplay(true);
  platform::ui::InputApplication qapp(toolkitArgc, toolkitArgv);
  platform::ui::FailStartWithoutDisplay(false);
  platform::com::bus::ToolkitStarted();
  // From here on SIGTERM, SIGINT and SIGHUP end the program in order: the main window is closed once the
  // loop runs, or the loop ends at once when there is no window yet.
  CTerminationSignals closeOnSignals;
  ReleaseTerminationSignals();
  if (qEnvironmentVariableIsSet("CORVANE_TEST_DIALOGS")) AnswerDialogsOnStderr();
  theApp.SetStartupClasses({[] { return new CMainFrame; }, [] { return new CCorvaneView; },
                            [] { return new CLoginHandler(theApp); }});
  if (automationStart) return AfxWinMain();

  if (!runtimeProblem.isEmpty()) {
    ::MessageBox(nullptr, CString(runtimeProblem), u"Skylet", MB_OK | MB_ICONERROR);
    return 1;
  }
  QString error;
  if (!demo.Ready(&error)) {
    // Nothing of the workplace runs without its installation: the user at the screen is told why.
    CStartFailure::Report(CString(error), TRUE, CStartFailure::Source::kInstallation);
    return 1;
  }
  // Programs the workplace starts read the same base system.
  basesys::SetInstallationFolder(demo.Demo().BaseSystemFolder());
  qputenv("CORVANE_BASESYSTEM_DIR", demo.Demo().BaseSystemFolder().toLocal8Bit());
  RegisterComponents();
  // A damaged installation is told at once; the workplace still starts, its values shown as not available,
  // and the run ends with 1 however it is closed.
  const bool installationSound = basesys::ReportInstallationFault(nullptr);
  // Also the end when the display goes (DisplayEnd.h).
  AfxSetProgramEnd([installationSound](int code) {
    code = theApp.FinalExitCode(code);
    basesys::DisconnectSubstitutes();
    return installationSound ? code : 1;
  });
  return AfxProgramEnd(AfxWinMain());
}
