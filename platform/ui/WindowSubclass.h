#pragma once
// A window procedure put on a window from outside its class (GWLP_WNDPROC): every message that reaches the
// window through AfxCallWndProc goes to the procedure set last, which hands on what it does not keep with
// CallWindowProc and the procedure it replaced. The procedure a window starts with is OwnWindowProc (the
// window's own WindowProc). Setting OwnWindowProc back ends the subclassing. UI thread of the window only.

#include "platform/ui/UiDefs.h"

typedef LRESULT (*WNDPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GetWindowLongPtr / SetWindowLongPtr: the window procedure (a WNDPROC as LONG_PTR).
#define GWLP_WNDPROC (-4)

// Runs `proc` for the message; a null procedure is the window's own.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform::ui {

// The window's own procedure: its class's WindowProc (nothing for a handle without a window here).
LRESULT OwnWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure in force for the window: the one set last, else OwnWindowProc.
WNDPROC WindowProcOf(HWND hwnd);
// Puts `proc` (null: OwnWindowProc) in force and returns the one it replaces.
WNDPROC SetWindowProcOf(HWND hwnd, WNDPROC proc);
// The procedure set from outside, null when the window runs its own.
WNDPROC SubclassProcOf(HWND hwnd);

}  // namespace platform::ui
