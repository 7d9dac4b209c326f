#pragma once
// The window system's functions on handles: messages, timers, window state, the message loop and the
// process's top-level windows. Any thread may call SendMessage, PostMessage, PostQuitMessage, IsWindow and
// GetWindowThreadProcessId; the others belong to the thread that owns the window.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Calls the window procedure and returns its result. From another thread it blocks until the owner thread has
// run it. 0 for an unknown window or a window of another process.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Appends the message to the owner thread's queue (FIFO) and returns at once. A window of another process of
// the session gets it through the message transport; HWND_BROADCAST reaches every top-level window of this
// process and of the others. FALSE when the window does not exist.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// The oldest pending message of the calling thread for `hwnd` (nullptr: any) in [min, max] (0, 0: any).
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT min, UINT max, UINT removeFlags);
// Keys reach windows as they are (no character messages are made from them): FALSE, nothing posted.
BOOL TranslateMessage(const MSG* msg);
// Runs the window procedure of the message's window, a window of the calling thread; 0 for any other.
LRESULT DispatchMessage(const MSG* msg);
// Ends the calling thread's message loops once its queue is empty; the loop's result is `exitCode`.
void PostQuitMessage(int exitCode);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* unused = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL DestroyWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
// GWL_HWNDPARENT only: the owner of a window of this process (see CWnd::GetOwnerHandle); 0 for a window of
// another process or another index. Setting returns the previous owner.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);
int GetWindowText(HWND hwnd, LPTSTR buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// A top-level window of another process of the session is shown, restored or raised by its own process once
// the request reaches it (ShowWindow then returns FALSE, not knowing the window's previous state); its title
// is the one that process published.
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
// The thread id is not kept; the process id comes from the handle (windows of other processes included): the
// process's number in the session (platform::ipc::ProcessNumber), its id unless another pid namespace has it.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
// This process's number in the session, as its windows carry it.
DWORD GetCurrentProcessId();

typedef BOOL (*WNDENUMPROC)(HWND hwnd, LPARAM lParam);
// Every top-level window of the session: this process's first, then the published windows of the others.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

namespace platform::ui {

struct TopLevelWindow {
  HWND hwnd;
  std::uint32_t pid;
  CString title;
  bool visible = true;  // shown (a minimized window counts as shown)
};
// The top-level windows of this process and of the other workplace processes of the session.
std::vector<TopLevelWindow> ListTopLevelWindows();

// Dispatches the calling thread's pending messages (for tests and for loops that are not Qt's). Returns the
// number dispatched.
int PumpMessages();
// Runs a message loop on the calling thread until PostQuitMessage; returns its exit code.
int RunMessageLoop();
// Runs the Qt event loop of the calling thread until `done` holds or `timeoutMs` passes; true when done.
bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs);

// A private message that carries an owned object: the receiver takes it with TakePayload. When the message is
// never dispatched (the window is gone), the object is freed.
template <typename T>
BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload);
template <typename T>
std::unique_ptr<T> TakePayload(LPARAM lParam) {
  return std::unique_ptr<T>(reinterpret_cast<T*>(lParam));
}

namespace detail {
BOOL PostWithDrop(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::function<void()> drop);
}

template <typename T>
BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload) {
  T* raw = payload.release();
  return detail::PostWithDrop(hwnd, message, wParam, reinterpret_cast<LPARAM>(raw), [raw] { delete raw; });
}

}  // namespace platform::ui
