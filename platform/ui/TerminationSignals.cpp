#include "platform/ui/TerminationSignals.h"

#include "platform/trace/Trace.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/XKeyboardFacts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>

// Xlib's two functions used here, declared alone: Xlib.h's macros (Bool, Status, True, None ...) would reach the
// files compiled after this one in its batch. Display is the toolkit's (qguiapplication_platform.h).
extern "C" {
using XIOErrorHandlerFunction = int (*)(Display*);
XIOErrorHandlerFunction XSetIOErrorHandler(XIOErrorHandlerFunction handler);
void XSetIOErrorExitHandler(Display* display, void (*handler)(Display*, void*), void* data);
}

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_installed{false};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
QSocketNotifier* g_notifier = nullptr;

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe means a close is pending already; losing this byte changes nothing.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
  errno = saved;
}

// The session of the main window ends, or without one the loop; posted, so that it is served by the
// message loop and not inside whatever runs now.
void EndSession() {
  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) {
    ::PostMessage(main->GetSafeHwnd(), WM_ENDSESSION, TRUE, 0);
  } else {
    PostQuitMessage(0);
  }
}

// On the UI thread: one close for every signal read. Open dialogs and message boxes end first (as
// cancelled), and nothing opens any more; the session ends once the last of them has returned, so that no
// window is torn down under a dialog that still runs on the stack.
void ServeSignals() {
  unsigned char numbers[16];
  const ssize_t n = ::read(g_pipe[0], numbers, sizeof numbers);
  for (ssize_t i = 0; i < n; ++i) {
    TRACE(u"Termination signal %d: ending the session of the main window\n", static_cast<int>(numbers[i]));
    CMessageQueue::ForCurrentThread()->EndModalLoops(IDCANCEL, EndSession);
    // A loop past the program's own (a toolkit dialog's exec()) ends with its window.
    platform::ui::CloseWaitingBoxes();
  }
}

// The toolkit says what broke as a warning before it calls exit(1): on the UI thread, a warning that comes with
// the connection to the X server broken ends the session here, before exit() tears anything down. Once: a loop
// that still runs inside the end finds the connection broken again.
QtMessageHandler g_previousHandler = nullptr;
bool g_displayLost = false;

// Xlib finds the broken connection too, inside whichever of its calls the toolkit makes, and its handlers (the
// toolkit's warns and calls Xlib's default) end the process with exit(1) there, in the middle of that call. The
// handlers here return instead: the call fails, and the toolkit's own check finds the connection broken next,
// from its event handling, where the end can run.
XIOErrorHandlerFunction g_previousIOErrorHandler = nullptr;

int OnXlibIOError(Display*) {
  TRACE(u"Xlib found the connection to the X server broken\n");
  return 0;
}

void KeepXlibFromEndingTheProcess() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return;
  XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
  g_previousIOErrorHandler = XSetIOErrorHandler(OnXlibIOError);
}

void EndIfDisplayLost() {
  const QCoreApplication* app = QCoreApplication::instance();
  if (g_displayLost || !g_installed || !app || QThread::currentThread() != app->thread()) return;
  xcb_connection_t* connection = platform::ui::detail::XConnection();
  if (!connection || xcb_connection_has_error(connection) == 0) return;
  g_displayLost = true;
  TRACE(u"The connection to the X server was lost: the session of the main window ends without a loop\n");
  std::fputs("corvane: the connection to the X server was lost: the program ends\n", stderr);
  // The windows' native parts go first: a title or cursor the end sets on one would reach the broken
  // connection through Xlib, which cannot go on after that.
  for (QWindow* window : QGuiApplication::allWindows()) window->destroy();
  CMessageQueue::ForCurrentThread()->AbandonLoops(IDCANCEL);
  std::exit(AfxEndWithoutLoop());
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_previousHandler) g_previousHandler(type, context, text);
  if (type == QtWarningMsg) EndIfDisplayLost();
}

void ClosePipe() {
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

CTerminationSignals::CTerminationSignals() {
  if (g_installed.exchange(true)) return;
  if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_installed = false;
    return;
  }
  g_notifier = new QSocketNotifier(static_cast<qintptr>(g_pipe[0]), QSocketNotifier::Read);
  QObject::connect(g_notifier, &QSocketNotifier::activated, g_notifier, [] { ServeSignals(); });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &action, &g_previous[i]);
  g_previousHandler = qInstallMessageHandler(OnToolkitMessage);
  KeepXlibFromEndingTheProcess();
  m_active = true;
}

CTerminationSignals::~CTerminationSignals() {
  if (!m_active) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  qInstallMessageHandler(g_previousHandler);
  g_previousHandler = nullptr;
  if (g_previousIOErrorHandler) XSetIOErrorHandler(g_previousIOErrorHandler);
  g_previousIOErrorHandler = nullptr;
  delete g_notifier;
  g_notifier = nullptr;
  ClosePipe();
  g_installed = false;
}
