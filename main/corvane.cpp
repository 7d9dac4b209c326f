// Entry point of the workplace: first the automation steps of the start (serving an automation client,
// "/RegServer", "/UnregServer"); then it puts the demo installation in place on the first start, registers
// the stand-in components and shows the main window, its bar built by the layout sequence (layout files in
// place, migrated, localized, with icons), with the start display (or the display named by the first
// argument). "--screenshot <file.png>" saves a picture of the window once the display is shown, then exits.

#include "app/CrashNotice.h"
#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "main/StartView.h"
#include "platform/ui/View.h"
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

// The bar's window lives in the client area's widget, not under the frame's window: it goes first.
void CloseWorkplace(CMainFrame& frame) {
  if (frame.GetActBarPtr()->GetSafeHwnd() != nullptr) frame.GetActBarPtr()->DestroyWindow();
  if (frame.GetSafeHwnd() != nullptr) frame.DestroyWindow();
}

int Fail(const QString& text) {
  std::fprintf(stderr, "corvane: %s\n", text.toLocal8Bit().constData());
  return 1;
}

void TakeScreenshot(CMainFrame* frame, const QString& file) {
  QTimer::singleShot(kScreenshotDelayMs, [frame, file] {
    const bool saved = frame->GetWidget() != nullptr && frame->GetWidget()->grab().save(file, "PNG");
    if (!saved) std::fprintf(stderr, "corvane: cannot save the screenshot \"%s\"\n", file.toLocal8Bit().constData());
    PostQuitMessage(saved ? 0 : 1);
  });
}

// The main window with the start view (the process display control) and the bar built by the layout
// sequence; null with the reason in `error` when a part cannot be made (the sequence has shown its message).
std::unique_ptr<CMainFrame> CreateWorkplace(CString* error) {
  auto frame = std::make_unique<CMainFrame>();
  CCreateContext context;
  context.m_newView = [] { return new CStartView; };
  RECT rect{0, 0, 1280, 800};
  if (!frame->Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, rect, nullptr, 0, &context)) {
    *error = CString(u"The main window could not be created.");
    return nullptr;
  }
  auto* view = dynamic_cast<CStartView*>(frame->GetActiveView());
  if (view == nullptr || !view->CreatePlayer()) {
    *error = CString(u"The process display control could not be created.");
    frame->DestroyWindow();
    return nullptr;
  }
  theApp.m_pMainWnd = frame.get();
  if (!frame->OnCVCreate(1, 0, 1, 0, 1)) {
    *error = CString(u"The bar layout could not be built.");
    theApp.m_pMainWnd = nullptr;
    CloseWorkplace(*frame);
    return nullptr;
  }
  return frame;
}

// Shows the main window with `display` and serves it until it is closed (or the screenshot is taken). A
// damaged base-system installation is reported at once (a message box, and stderr) and ends the run with
// exit code 1 however the window is closed; the screenshot run reports it on stderr only.
int RunWorkplace(const CString& display, const QString& screenshot) {
  CWinApp& app = theApp;
  app.m_strAppName = u"Skylet";
  CString failure;
  std::unique_ptr<CMainFrame> frame = CreateWorkplace(&failure);
  if (!frame) return Fail(failure.qstr());
  frame->ActivateFrame();
  frame->GetActBarPtr()->RecalcLayout();
  auto* view = dynamic_cast<CStartView*>(frame->GetActiveView());
  if (!view->ShowDisplay(display, &failure)) {
    const QString text = QString("The display \"%1\" cannot be shown: %2").arg(display.qstr(), failure.qstr());
    if (!screenshot.isEmpty()) {
      CloseWorkplace(*frame);
      return Fail(text);
    }
    frame->MessageBox(CString(text), u"Skylet", MB_OK | MB_ICONWARNING);
  }
  const bool installationSound = basesys::ReportInstallationFault(frame->GetSafeHwnd(), screenshot.isEmpty());
  if (!screenshot.isEmpty()) TakeScreenshot(frame.get(), screenshot);
  const int code = app.Run();
  CloseWorkplace(*frame);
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
  // The instance handler answers the installation root every file name is built on.
  if (FAILED(theApp.CreateSingleton())) return Fail("the instance handler cannot be created");
  CNLSResourceLoader texts;
  texts.LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
  const int code = RunWorkplace(display, options.screenshot);
  basesys::DisconnectSubstitutes();
  return code;
}
