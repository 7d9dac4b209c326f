#pragma once
// Keyboard, mouse and clipboard state: key state as the input events seen by the application last left it,
// the cursor position, the time of the last input (on the window system's clock, see UiClock.h), and the
// clipboard with Unicode text in movable global memory. UI thread, except GetTickCount.

#include "platform/ui/UiDefs.h"

// A key is down when the result is negative (high bit); for toggles the low bit tells the state.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);
// TRUE while the application shows the system's wait cursor over its windows (CWinApp::DoWaitCursor).
BOOL IsWaitCursorShown();
BOOL SetCursorPos(int x, int y);
BOOL GetLastInputInfo(LASTINPUTINFO* info);
// Milliseconds on the window system's clock (virtual while tests run it so).
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Clipboard: one process-wide owner at a time; SetClipboardData takes the memory over.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE memory);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
std::size_t GlobalSize(HGLOBAL memory);

namespace platform::ui {
// Starts following the application's input events (done by the first window).
void EnsureInputTracking();
// Test seam: a global-memory allocation fails while this is set.
void SetGlobalAllocFailsForTest(bool fail);
}  // namespace platform::ui
