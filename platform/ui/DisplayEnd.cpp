#include "platform/ui/DisplayEnd.h"

#include "platform/fs/FileLockWait.h"
#include "platform/text/String.h"
#include "platform/trace/Trace.h"
#include "platform/ui/HeldWindows.h"
#include "platform/ui/KeptCloses.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WinApp.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

// Xlib's functions used here, declared alone: Xlib.h's macros (Bool, Status, True, None ...) would reach the
// files compiled after this one in its batch. Display is the toolkit's (qguiapplication_platform.h).
extern "C" {
using XIOErrorHandlerFunction = int (*)(Display*);
XIOErrorHandlerFunction XSetIOErrorHandler(XIOErrorHandlerFunction handler);
void XSetIOErrorExitHandler(Display* display, void (*handler)(Display*, void*), void* data);
}

namespace platform::ui {
namespace {

// Written on the UI thread; read also where another thread's queue serves its messages.
std::atomic<int> g_watching{0};
std::atomic<bool> g_ending{false};
std::atomic<xcb_connection_t*> g_connection{nullptr};
std::atomic<QThread*> g_uiThread{nullptr};
XIOErrorHandlerFunction g_previousIOErrorHandler = nullptr;
// From the toolkit's start until the program watches its connection: a break found meanwhile is Xlib's or the
// toolkit's to handle, and they end the process with exit(1) and their own words only.
std::atomic<bool> g_toolkitStarting{false};

void EndWithTheDisplay(const char16_t* where, bool atExit);

int OnXlibIOError(Display*) {
  TRACE(u"Xlib found the connection to the X server broken\n");
  // Xlib goes back into the request that found the break, which it can no longer make (its buffer is gone): the
  // end runs here, where Xlib's own handler would end the process.
  if (!g_ending && g_watching > 0 && QThread::currentThread() == g_uiThread)
    EndWithTheDisplay(u"found by Xlib", false);
  return 0;
}

void KeepXlibFromEndingTheProcess(Display* display) {
  XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
  g_previousIOErrorHandler = XSetIOErrorHandler(OnXlibIOError);
}

// The one question: the connection broke when xcb found it broken, or when the X server closed its end of the
// socket and the toolkit's reader has not read that yet (a busy machine).
bool ConnectionBroken(xcb_connection_t* connection) {
  if (xcb_connection_has_error(connection) != 0) return true;
  pollfd socket{xcb_get_file_descriptor(connection), POLLRDHUP, 0};
  return ::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// From any thread: a wait for a lock on the UI thread gives up when the display goes, so that the end runs.
bool ConnectionBrokenFromAnyThread() {
  xcb_connection_t* connection = g_connection;
  return g_watching > 0 && connection && ConnectionBroken(connection);
}

bool DisplayLost() {
  if (g_watching == 0 || g_ending || QThread::currentThread() != g_uiThread) return false;
  xcb_connection_t* connection = g_connection;
  return connection && ConnectionBroken(connection);
}

// Returns only where the application's exit runs already and this is not the exit of the process: that exit goes
// on, its boxes cancelled, and ends the program.
void EndWithTheDisplay(const char16_t* where, bool atExit) {
  g_ending = true;
  platform::fs::GiveUpLockWaits();  // the end's steps wait for locks one second in all
  TRACE(u"The connection to the X server was lost (%s): the session of the main window ends without a loop\n",
        CString(where));
  std::fputs("corvane: the connection to the X server was lost: the program ends\n", stderr);
  std::fflush(stderr);
  HoldWindows();
  CMessageQueue::ForCurrentThread()->AbandonLoops(IDCANCEL);
  DropKeptSteps();
  if (AfxExitRuns() && !atExit) {
    TRACE(u"The application's exit runs already: it goes on without the display\n");
    return;
  }
  std::exit(AfxEndWithoutLoop());
}

// Run by exit() before the static objects' destructors (a destructor of the UI thread's). exit() may be the
// toolkit's, which found the broken connection first; the end's own exit() in here runs the destructors left and
// ends the process with the end's code (the C library runs every handler once and takes the last exit's code).
void AtThreadExit(void*) {
  if (DisplayLost()) EndWithTheDisplay(u"at the toolkit's exit", true);
}

}  // namespace

void WatchDisplay() {
  g_toolkitStarting = false;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  if (g_watching++ == 0) {
    g_connection = x11->connection();
    g_uiThread = QThread::currentThread();
    TRACE(u"The program watches its connection to the X server\n");
    if (Display* display = x11->display()) KeepXlibFromEndingTheProcess(display);
    platform::fs::SetLockWaitEnd(ConnectionBrokenFromAnyThread, [] { EndIfDisplayLost(); });
  }
  // Registered as a thread-local object's destructor is (with an object of this image to tell the image).
  abi::__cxa_thread_atexit(AtThreadExit, nullptr, &g_watching);
}

void StopWatchingDisplay() {
  if (g_watching == 0 || --g_watching > 0) return;
  if (g_previousIOErrorHandler) XSetIOErrorHandler(g_previousIOErrorHandler);
  g_previousIOErrorHandler = nullptr;
  platform::fs::SetLockWaitEnd(nullptr, nullptr);
  g_connection = nullptr;
}

bool EndIfDisplayLost() {
  if (DisplayLost()) EndWithTheDisplay(u"found by the program", false);
  return g_ending;
}

namespace {

QtMessageHandler g_previousMessageHandler = nullptr;

// What a start says whose X server went while the toolkit started (the display's name fills it in).
constexpr const char* kLostWhileTheToolkitStarted =
    "corvane: the start failed: the connection to the X server \"%s\" was lost while the toolkit started\n";

void SayWhyTheToolkitEnded() {
  if (!g_toolkitStarting.exchange(false)) return;
  std::fprintf(stderr, kLostWhileTheToolkitStarted, qgetenv("DISPLAY").constData());
  std::fflush(stderr);
}

void OnToolkitStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previousMessageHandler) g_previousMessageHandler(type, context, message);
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "corvane: the start failed: the toolkit could not start on the display \"%s\"\n",
               qgetenv("DISPLAY").constData());
  std::fflush(stderr);
  // Nothing of the program runs yet: nothing is left to end in order.
  std::_Exit(1);
}

// A fault inside the toolkit's start (a reply it takes for granted is missing once the X server has gone, and it
// reads through the null pointer it got) is the display's end where the X server closed a connection of the
// program's own as well, made to the same display before the toolkit connected: the X server closes every
// connection as it ends. Anything else stays the fault it is, ended as before.
constexpr int kToolkitFaults[] = {SIGSEGV, SIGBUS};
struct sigaction g_previousFaultActions[sizeof kToolkitFaults / sizeof kToolkitFaults[0]];
xcb_connection_t* g_startProbe = nullptr;
std::atomic<int> g_startProbeSocket{-1};
char g_lostAtTheStart[512];
constexpr int kProbeCloseWaitMs = 2000;

std::int64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Whether the X server closes the socket `fd` within `boundMs` (async-signal-safe). Nothing else reads it: what
// comes on it (nothing is asked) is read and dropped.
bool ServerCloses(int fd, int boundMs) {
  const std::int64_t end = MonotonicMs() + boundMs;
  for (;;) {
    const std::int64_t left = end - MonotonicMs();
    if (left <= 0) return false;
    pollfd socket{fd, POLLIN | POLLRDHUP, 0};
    const int ready = ::poll(&socket, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
    if (socket.revents & POLLNVAL) return false;
    char dropped[256];
    const ssize_t n = ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return true;
  }
}

void RestoreFaultActions() {
  for (std::size_t i = 0; i < sizeof kToolkitFaults / sizeof kToolkitFaults[0]; ++i)
    ::sigaction(kToolkitFaults[i], &g_previousFaultActions[i], nullptr);
}

void OnToolkitStartFault(int signal, siginfo_t* info, void*) {
  const int fd = g_startProbeSocket.exchange(-1);
  if (fd >= 0 && ServerCloses(fd, kProbeCloseWaitMs)) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, g_lostAtTheStart, std::strlen(g_lostAtTheStart));
    // Nothing of the program runs yet: nothing is left to end in order.
    ::_exit(1);
  }
  // The fault is the program's: the action before takes it, as the faulting instruction runs again (or anew for
  // one that was sent).
  RestoreFaultActions();
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

// The probe connection and the fault's handling, from the toolkit's start on the X server until it has started.
void WatchToolkitStartFaults(bool on) {
  if (!on) {
    if (!g_startProbe) return;
    g_startProbeSocket = -1;
    RestoreFaultActions();
    xcb_disconnect(g_startProbe);
    g_startProbe = nullptr;
    return;
  }
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (qgetenv("DISPLAY").isEmpty() || !(platform.isEmpty() || platform.startsWith("xcb"))) return;
  xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(probe) != 0) {
    xcb_disconnect(probe);
    return;
  }
  std::snprintf(g_lostAtTheStart, sizeof g_lostAtTheStart, kLostWhileTheToolkitStarted,
                qgetenv("DISPLAY").left(400).constData());
  g_startProbe = probe;
  g_startProbeSocket = xcb_get_file_descriptor(probe);
  struct sigaction action {};
  action.sa_sigaction = OnToolkitStartFault;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < sizeof kToolkitFaults / sizeof kToolkitFaults[0]; ++i)
    ::sigaction(kToolkitFaults[i], &action, &g_previousFaultActions[i]);
}

}  // namespace

void FailStartWithoutDisplay(bool on) {
  if (on) {
    static const bool registered = std::atexit(SayWhyTheToolkitEnded) == 0;
    g_toolkitStarting = registered;
    g_previousMessageHandler = qInstallMessageHandler(OnToolkitStartMessage);
    WatchToolkitStartFaults(true);
  } else {
    WatchToolkitStartFaults(false);
    qInstallMessageHandler(g_previousMessageHandler);
    g_previousMessageHandler = nullptr;
  }
}

}  // namespace platform::ui
