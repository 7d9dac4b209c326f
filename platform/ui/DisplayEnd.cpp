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
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

#include <poll.h>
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

void SayWhyTheToolkitEnded() {
  if (!g_toolkitStarting.exchange(false)) return;
  std::fprintf(stderr, "corvane: the start failed: the connection to the X server \"%s\" was lost while the toolkit "
               "started\n", qgetenv("DISPLAY").constData());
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

}  // namespace

void FailStartWithoutDisplay(bool on) {
  if (on) {
    static const bool registered = std::atexit(SayWhyTheToolkitEnded) == 0;
    g_toolkitStarting = registered;
    g_previousMessageHandler = qInstallMessageHandler(OnToolkitStartMessage);
  } else {
    qInstallMessageHandler(g_previousMessageHandler);
    g_previousMessageHandler = nullptr;
  }
}

}  // namespace platform::ui
