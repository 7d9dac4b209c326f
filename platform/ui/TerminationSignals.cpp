#include "platform/ui/TerminationSignals.h"

#include "platform/fs/FileLockWait.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DisplayEnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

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
  // A wait for a lock that another process holds (stopped, or hung) ends within a second, and so do the end's
  // own waits, all together: the loop that serves the signal comes within a moment.
  platform::fs::GiveUpLockWaits();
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
  // A display that went first ends the program as it does (the signal's close would reach the window system);
  // once its end was taken, a signal changes nothing.
  if (n > 0 && platform::ui::EndIfDisplayLost()) return;
  for (ssize_t i = 0; i < n; ++i) {
    TRACE(u"Termination signal %d: ending the session of the main window\n", static_cast<int>(numbers[i]));
    CMessageQueue::ForCurrentThread()->EndModalLoops(IDCANCEL, EndSession);
    // A loop past the program's own (a toolkit dialog's exec()) ends with its window.
    platform::ui::CloseWaitingBoxes();
  }
}

void ClosePipe() {
  for (int& fd : g_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

CTerminationSignals::CTerminationSignals() {
  platform::ui::WatchDisplay();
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
  m_active = true;
}

CTerminationSignals::~CTerminationSignals() {
  platform::ui::StopWatchingDisplay();
  if (!m_active) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
  delete g_notifier;
  g_notifier = nullptr;
  ClosePipe();
  g_installed = false;
  platform::fs::ResumeLockWaits();
}
