/*
 * Implements the window functions that take a handle, choosing a route by who owns the window.
 * State and geometry calls resolve the handle to its CWnd on the owning thread and give a zero or
 * FALSE result elsewhere. Messages go through the owner thread's queue, or straight to the window
 * procedure when the sender is that thread. For a window of another process, posts and show or
 * raise requests travel as messages, and titles come from what that process published. The
 * functions in platform::ui list windows, run loops and post messages that own an object.
 */
#include "platform/ui/WinApi.h"

#include "platform/ipc/ProcessNumber.h"
#include "platform/ui/HeldWindows.h"
#include "platform/ui/IpcBridge.h"
#include "platform/ui/KeyboardRule.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/WindowStacking.h"
#include "platform/ui/WindowSubclass.h"
#include "platform/ui/Wnd.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QWidget>

#include <unistd.h>

namespace {

// False also for a handle that has no queue, so an unknown window counts as nobody's.
bool IsOwnerThread(HWND hwnd) {
  auto q = CWindowRegistry::QueueOf(hwnd);
  return q && q->IsCurrentThread();
}

// Null on a thread that does not own the window. The functions below rely on this to return their
// failure value before they touch a CWnd or its widget from the wrong thread.
CWnd* OwnWindow(HWND hwnd) { return IsOwnerThread(hwnd) ? CWnd::FromHandle(hwnd) : nullptr; }

// A window of another process of the session.
bool IsForeign(HWND hwnd) {
  // A handle that yields process 0 is not foreign: it falls through to the local lookup, which
  // decides whether the window exists.
  const std::uint32_t pid = platform::HandleProcess(hwnd);
  return pid != 0 && pid != CWindowRegistry::CurrentProcessId();
}

// The title another process published for its top-level window; FALSE when it published none.
BOOL ForeignTitle(HWND hwnd, CString& title) {
  return platform::ui::detail::FindSessionWindowTitle(hwnd, &title) ? TRUE : FALSE;
}

// Returns the characters copied without the terminator, for which one place is kept. A title of 10
// characters with maxCount 5 gives n = min(10, 4) = 4: four characters, the terminator at index 4,
// result 4. With maxCount 1 just the terminator is written and the result is 0.
int CopyTitle(const CString& title, LPTSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  const int n = std::min(title.GetLength(), maxCount - 1);
  for (int i = 0; i < n; ++i) buffer[i] = title[i];
  buffer[n] = 0;
  return n;
}

// Asks the process that owns a top-level window to show it (an SW_ command) or raise it; the owner runs it
// when the message arrives (platform::ui::detail::RunWindowCommand). A raise tells the time of the operator's
// input it answers, if any.
BOOL PostWindowCommand(HWND hwnd, WPARAM command) {
  const UINT message = platform::ui::detail::WindowCommandMessage();
  // Without a message number for window commands there is nothing to send, so the request fails
  // here.
  if (message == 0) return FALSE;
  const platform::ui::InputCause cause = platform::ui::CurrentCause();
  // Time stays 0 for a show command, and for a raise whose current cause is not input.
  const LPARAM time = command == platform::ui::detail::kRaiseWindowCommand &&
                              cause.kind == platform::ui::InputCause::Kind::Input
                          ? static_cast<LPARAM>(cause.time)
                          : 0;
  return platform::ui::detail::PostToProcess(platform::HandleProcess(hwnd), hwnd, message, command, time) ? TRUE
                                                                                                         : FALSE;
}

// `drop` releases whatever the message carries. Without a queue it runs here, before FALSE is
// returned; otherwise it moves into the queue along with the message. After the call the caller
// must not release the payload itself.
BOOL PostLocal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> drop) {
  auto queue = CWindowRegistry::QueueOf(hwnd);
  if (!queue) {
    if (drop) drop();
    return FALSE;
  }
  MSG msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = static_cast<DWORD>(platform::ui::ClockNowMs());
  return queue->Post(msg, std::move(drop)) ? TRUE : FALSE;
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = CWindowRegistry::QueueOf(hwnd);
  if (!queue) return 0;
  // On the owner thread the procedure runs at once, ahead of messages already posted to the queue.
  // Waiting on its own queue would block the thread that has to serve it.
  if (queue->IsCurrentThread()) {
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? AfxCallWndProc(wnd, message, wParam, lParam) : 0;
  }
  return queue->SendFromOtherThread(hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // The result of each single post is ignored: a broadcast returns TRUE even if a window
    // disappears meanwhile. The empty `drop` means that nothing is owned by these messages.
    for (const auto& w : CWindowRegistry::TopLevelWindows()) PostLocal(w.first, message, wParam, lParam, {});
    platform::ui::detail::BroadcastToOthers(message, wParam, lParam);
    return TRUE;
  }
  // Process 0 is not sent to the transport: PostLocal looks for a queue and returns FALSE when
  // there is none.
  const std::uint32_t pid = platform::HandleProcess(hwnd);
  if (pid != 0 && pid != CWindowRegistry::CurrentProcessId()) {
    return platform::ui::detail::PostToProcess(pid, hwnd, message, wParam, lParam) ? TRUE : FALSE;
  }
  return PostLocal(hwnd, message, wParam, lParam, {});
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  // Peeking on a thread without a queue answers FALSE, as nothing can be pending there.
  auto queue = CMessageQueue::CurrentIfAny();
  return queue && queue->Peek(msg, hwnd, min, max, removeFlags) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
  // A null message, or one for a window of another thread, yields 0 and no procedure runs.
  CWnd* wnd = msg ? OwnWindow(msg->hwnd) : nullptr;
  return wnd ? AfxCallWndProc(wnd, msg->message, msg->wParam, msg->lParam) : 0;
}

void PostQuitMessage(int exitCode) { CMessageQueue::ForCurrentThread()->PostQuit(exitCode); }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void*) {
  // The timer is kept by the queue of the window's owner, and KillTimer finds it there by the same
  // pair of handle and id. The last parameter is ignored.
  auto queue = CWindowRegistry::QueueOf(hwnd);
  if (!queue) return 0;
  queue->SetTimer(hwnd, id, elapseMs);
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto queue = CWindowRegistry::QueueOf(hwnd);
  return queue && queue->KillTimer(hwnd, id) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd) { return CWindowRegistry::IsLocal(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  return w && w->IsWindowVisible();
}

BOOL IsWindowEnabled(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  return w && w->IsWindowEnabled();
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  CWnd* w = OwnWindow(hwnd);
  return w ? w->EnableWindow(enable) : FALSE;
}

// Returns whether the window was visible before the command, not whether the command worked.
BOOL ShowWindow(HWND hwnd, int cmd) {
  if (IsForeign(hwnd)) {
    // The result of the post is dropped because FALSE is returned either way.
    PostWindowCommand(hwnd, static_cast<WPARAM>(cmd));
    return FALSE;
  }
  CWnd* w = OwnWindow(hwnd);
  if (!w || !w->GetWidget()) return FALSE;
  QWidget* widget = w->GetWidget();
  // The earlier state must be taken from this call, since the widget's visibility may have changed
  // once it returns.
  const BOOL wasVisible = platform::ui::ShowTopLevel(widget, cmd);
  // While windows are held, the dialog is not brought to the front.
  if (platform::ui::WindowsHeld()) return wasVisible;
  // A dialog shown is in front and active, also one that showed already (a dialog that first shows is
  // brought there as it shows).
  const bool activates = cmd != SW_HIDE && cmd != SW_MINIMIZE && cmd != SW_SHOWMINIMIZED &&
                         cmd != SW_SHOWMINNOACTIVE && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE;
  // SW_SHOW on a dialog already visible raises it, whereas SW_SHOWNA on the same dialog leaves the
  // stacking and activation alone.
  if (wasVisible && activates && platform::ui::IsDialogWindow(widget)) platform::ui::BringDialogToFront(widget);
  return wasVisible;
}

BOOL DestroyWindow(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  return w ? w->DestroyWindow() : FALSE;
}

HWND GetParent(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  CWnd* p = w ? w->GetParent() : nullptr;
  return p ? p->m_hWnd : nullptr;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  CWnd* w = OwnWindow(hwnd);
  // The window procedure is answered ahead of the owner test below, which turns away every index
  // other than GWL_HWNDPARENT.
  if (w && index == GWLP_WNDPROC) return reinterpret_cast<LONG_PTR>(platform::ui::WindowProcOf(hwnd));
  if (!w || index != GWL_HWNDPARENT) return 0;
  return static_cast<LONG_PTR>(platform::HandleValue(w->GetOwnerHandle()));
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  CWnd* w = OwnWindow(hwnd);
  if (w && index == GWLP_WNDPROC)
    return reinterpret_cast<LONG_PTR>(platform::ui::SetWindowProcOf(hwnd, reinterpret_cast<WNDPROC>(value)));
  if (!w || index != GWL_HWNDPARENT) return 0;
  // Owners travel as the number form of a handle, and just the low 32 bits of `value` are used to
  // rebuild it. The number returned for the previous owner has the same form, so it can be passed
  // back to restore that owner.
  const HWND owner = platform::HandleFromValue(static_cast<std::uint32_t>(value));
  return static_cast<LONG_PTR>(platform::HandleValue(w->SetOwnerHandle(owner)));
}

HWND GetDlgItem(HWND dialog, int id) {
  CWnd* w = OwnWindow(dialog);
  CWnd* c = w ? w->GetDlgItem(id) : nullptr;
  return c ? c->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  return w ? w->GetDlgCtrlID() : 0;
}

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  // Sent as a message, so a window class can handle its own text and a call from another thread
  // waits for the owner. A null text is sent as an empty string.
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPTSTR buffer, int maxCount) {
  CString title;
  // WM_GETTEXT carries a buffer address, which means nothing in another process, so the published
  // title is copied instead.
  if (IsForeign(hwnd)) {
    ForeignTitle(hwnd, title);
    return CopyTitle(title, buffer, maxCount);
  }
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  CString title;
  if (IsForeign(hwnd)) return ForeignTitle(hwnd, title) ? title.GetLength() : 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH));
}

HWND SetFocus(HWND hwnd) {
  CWnd* w = OwnWindow(hwnd);
  // Null can mean that no window had the focus before, or that this thread does not own `hwnd`.
  CWnd* old = w ? w->SetFocus() : nullptr;
  return old ? old->m_hWnd : nullptr;
}

HWND GetFocus() {
  CWnd* w = CWnd::GetFocus();
  return w ? w->m_hWnd : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (IsForeign(hwnd)) return PostWindowCommand(hwnd, platform::ui::detail::kRaiseWindowCommand);
  CWnd* w = OwnWindow(hwnd);
  return w ? w->SetForegroundWindow() : FALSE;
}

BOOL BringWindowToTop(HWND hwnd) {
  if (IsForeign(hwnd)) return PostWindowCommand(hwnd, platform::ui::detail::kRaiseWindowCommand);
  CWnd* w = OwnWindow(hwnd);
  if (!w) return FALSE;
  w->BringWindowToTop();
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  CWnd* w = OwnWindow(hwnd);
  if (!w) return FALSE;
  w->ClientToScreen(point);
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  CWnd* w = OwnWindow(hwnd);
  if (!w) return FALSE;
  w->ScreenToClient(point);
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  CWnd* w = OwnWindow(hwnd);
  if (!w) return FALSE;
  w->GetWindowRect(rect);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  CWnd* w = OwnWindow(hwnd);
  if (!w) return FALSE;
  w->GetClientRect(rect);
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  const std::uint32_t pid = platform::HandleProcess(hwnd);
  if (processId) *processId = pid;
  // The 1 merely says that the handle names a process; it is not a thread id to compare or pass
  // on. For a handle without one, `processId` receives 0.
  return pid ? 1 : 0;
}

// The id this process's windows carry (GetWindowThreadProcessId of its own windows answers it too).
DWORD GetCurrentProcessId() { return static_cast<DWORD>(platform::ipc::ProcessNumber::Own()); }

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (!callback) return FALSE;
  // The list is a snapshot, so a callback may open or close windows without disturbing the loop,
  // but a later handle may by then be gone. The first FALSE from the callback stops the
  // enumeration and becomes the result.
  for (const auto& w : platform::ui::ListTopLevelWindows()) {
    if (!callback(w.hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

namespace platform::ui {

std::vector<TopLevelWindow> ListTopLevelWindows() {
  std::vector<TopLevelWindow> out;
  const std::uint32_t self = CWindowRegistry::CurrentProcessId();
  for (const auto& w : CWindowRegistry::TopLevelWindows()) {
    out.push_back(TopLevelWindow{w.first, self, w.second, CWindowRegistry::IsVisible(w.first)});
  }
  for (const auto& f : detail::ListSessionTopLevelWindows()) {
    // The session list can contain this process too. Its windows were already added from the
    // registry, so they are skipped here to avoid duplicates.
    if (f.pid != self) out.push_back(TopLevelWindow{f.hwnd, f.pid, f.title, f.visible});
  }
  return out;
}

int PumpMessages() { return CMessageQueue::ForCurrentThread()->Pump(); }

int RunMessageLoop() { return CMessageQueue::ForCurrentThread()->RunLoop(); }

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  // `done` is tested before the time limit: with timeoutMs 0 a condition that already holds gives
  // true, and one that does not gives false without any event being run. It may be called twice in
  // a round, so it should be cheap and repeatable.
  while (!done()) {
    if (timer.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents leaves deferred deletions pending, so objects given to deleteLater would
    // otherwise survive while the loop waits for them to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A short sleep keeps the wait from using a full processor core when no events arrive.
    if (!done()) QThread::msleep(1);
  }
  return true;
}

namespace detail {
// Takes over the payload even on failure: `drop` runs here for a window outside this process, and
// in PostLocal when the window has no queue. PostPayload has already released its unique_ptr by
// then, so without these calls the object would leak.
BOOL PostWithDrop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> drop) {
  const std::uint32_t pid = platform::HandleProcess(hwnd);
  if (pid == 0 || pid != CWindowRegistry::CurrentProcessId()) {
    // An owned object cannot cross to another process.
    if (drop) drop();
    return FALSE;
  }
  return PostLocal(hwnd, message, wParam, lParam, std::move(drop));
}
}  // namespace detail

}  // namespace platform::ui
