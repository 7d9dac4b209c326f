/*
 * Keeps a table of window procedures by handle in which a missing entry means the window runs its
 * own WindowProc; lookups, calls and replacements all fall back to OwnWindowProc by that rule.
 */
#include "platform/ui/WindowSubclass.h"

#include "platform/ui/Wnd.h"

#include <map>

namespace {

// Windows running a procedure set from outside, by handle. UI thread only.
std::map<HWND, WNDPROC>& Procs() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}

}  // namespace

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The null that SubclassProcOf returns for a window without an entry can thus be passed straight
  // in.
  if (!proc) proc = &platform::ui::OwnWindowProc;
  return proc(hwnd, message, wParam, lParam);
}

namespace platform::ui {

LRESULT OwnWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  return wnd ? wnd->WindowProc(message, wParam, lParam) : 0;
}

WNDPROC SubclassProcOf(HWND hwnd) {
  const auto it = Procs().find(hwnd);
  return it == Procs().end() ? nullptr : it->second;
}

WNDPROC WindowProcOf(HWND hwnd) {
  WNDPROC proc = SubclassProcOf(hwnd);
  return proc ? proc : &OwnWindowProc;
}

WNDPROC SetWindowProcOf(HWND hwnd, WNDPROC proc) {
  // Read before the table changes, which would lose it; never null, so the caller can chain to it
  // or set it back.
  const WNDPROC previous = WindowProcOf(hwnd);
  // The window's own procedure is stored as no entry, so SubclassProcOf reports null again once it
  // is set back.
  if (!proc || proc == &OwnWindowProc)
    Procs().erase(hwnd);
  else
    Procs()[hwnd] = proc;
  return previous;
}

}  // namespace platform::ui
