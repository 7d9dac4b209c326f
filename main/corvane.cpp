// Entry point of the workplace: first the automation steps of the start (serving an automation client,
// "/RegServer", "/UnregServer"); then it puts the demo installation in place on the first start, registers
// the stand-in components and shows the start window with the start display (or the display named by the
// first argument). "--screenshot <file.png>" saves a picture of the window once the display is shown, then
// exits.

#include "app/CrashNotice.h"
#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "foundation/NLSResourceLoader.h"
#include "main/StartFrame.h"
#include "main/StartView.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TerminationSignals.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/basesystem/SubstituteWiring.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Time for the bar's layout and the display's first value update before the picture is taken.
constexpr int kScreenshotDelayMs = 1500;

struct Options {
  QString displayArgument;
  QString screenshot;
  bool valid = true;
};

Options ParseOptions(const QStringList& args) {
  Options options;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot") {
      if (i + 1 >= args.size()) options.valid = false;
      else options.screenshot = QFileInfo(args[++i]).absoluteFilePath();  // the text loader moves the cwd
    } else if (options.displayArgument.isEmpty()) {
      options.displayArgument = args[i];
    } else {
      options.valid = false;
    }
  }
  return options;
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
  RegisterDisplayEngineFactories();
  RegisterBarControlFactories();
  RegisterListControlFactories();
  RegisterBaseSystemFactories();
  basesys::ConnectSubstitutes();
}

// The automation steps of the start: -1 for a normal start (the program's entries are written), else the
// process's exit code: a start by an automation client serves it without a window until it lets go of its
// object (0), a registration or unregistration ends at once (0), a failure ends with 1.
int RunAutomationSteps() {
  std::vector<CString> arguments;
  const QStringList all = QApplication::arguments();
  for (int i = 1; i < all.size(); ++i) arguments.emplace_back(all[i]);
  // The start window is made below, not by the template: the template makes documents only.
  switch (theApp.InitAutomation(arguments, [] { return nullptr; }, [] { return nullptr; })) {
    case CCorvaneApp::AutomationStart::kServe: return theApp.Run();
    case CCorvaneApp::AutomationStart::kEnd: return 0;
    case CCorvaneApp::AutomationStart::kFailed: return 1;
    case CCorvaneApp::AutomationStart::kContinue: break;
  }
  return -1;
}

int Fail(const QString& text) {
  std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
  return 1;
}

void TakeScreenshot(CStartFrame* frame, const QString& file) {
  QTimer::singleShot(kScreenshotDelayMs, [frame, file] {
    const bool saved = frame->GetWidget() != nullptr && frame->GetWidget()->grab().save(file, "PNG");
    if (!saved) std::fprintf(stderr, "corvane: cannot save the screenshot \"%s\"\n", file.toLocal8Bit().constData());
    PostQuitMessage(saved ? 0 : 1);
  });
}

// Shows the start window with `display` and serves it until it is closed (or the screenshot is taken). A
// damaged base-system installation is reported at once (a message box, and stderr) and ends the run with
// exit code 1 however the window is closed; the screenshot run reports it on stderr only.
int RunWorkplace(const CString& display, const QString& screenshot) {
  CWinApp& app = theApp;
  app.m_strAppName = u"Skylet";
  auto frame = std::make_unique<CStartFrame>();
  CString failure;
  if (!frame->CreateWorkplace(CString(u"Skylet"), &failure)) return Fail(failure.qstr());
  app.m_pMainWnd = frame.get();
  frame->ActivateFrame();
  frame->LayOutBar();
  if (!frame->GetStartView()->ShowDisplay(display, &failure)) {
    const QString text = QString("The display \"%1\" cannot be shown: %2").arg(display.qstr(), failure.qstr());
    if (!screenshot.isEmpty()) {
      frame->DestroyWindow();
      return Fail(text);
    }
    frame->MessageBox(CString(text), u"Skylet", MB_OK | MB_ICONWARNING);
  }
  const bool installationSound = basesys::ReportInstallationFault(frame->GetSafeHwnd(), screenshot.isEmpty());
  if (!screenshot.isEmpty()) TakeScreenshot(frame.get(), screenshot);
  const int code = app.Run();
  if (frame->GetSafeHwnd() != nullptr) frame->DestroyWindow();
  return code == 0 && !installationSound ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
  // A fault's notice runs as a copy of the program started by the fault handler; nothing else starts then.
  const int notice = CCrashNotice::RunIfRequested(argc, argv, &RegisterBaseSystemFactories);
  if (notice >= 0) return notice;
  QApplication qapp(argc, argv);
  // From here on SIGTERM, SIGINT and SIGHUP end the program in order: the main window is closed once the
  // loop runs, or the loop ends at once when there is no window yet.
  CTerminationSignals closeOnSignals;
  const int automation = RunAutomationSteps();
  if (automation >= 0) return automation;
  const Options options = ParseOptions(QApplication::arguments());
  if (!options.valid) return Fail("usage: corvane [display file] [--screenshot <file.png>]");
  // The session's runtime folder must be this user's alone (the refusal is on stderr already).
  const QString runtimeProblem = platform::RuntimeFolderProblem();
  if (!runtimeProblem.isEmpty()) {
    if (options.screenshot.isEmpty()) ::MessageBox(nullptr, CString(runtimeProblem), u"Skylet", MB_OK | MB_ICONERROR);
    return 1;
  }

  CDemoInstall demo(DemoSource(), platform::MachineFolder(), DemoOverlay());
  QString error;
  if (!demo.Ensure(&error)) return Fail(error);
  // Programs the workplace starts read the same base system.
  basesys::SetInstallationFolder(demo.BaseSystemFolder());
  qputenv("CORVANE_BASESYSTEM_DIR", demo.BaseSystemFolder().toLocal8Bit());
  // Before the text loader makes the program folder the current directory.
  const CString display = demo.StartDisplay(options.displayArgument);
  RegisterComponents();
  CNLSResourceLoader texts;
  texts.LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
  const int code = RunWorkplace(display, options.screenshot);
  basesys::DisconnectSubstitutes();
  return code;
}
