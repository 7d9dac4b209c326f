#pragma once
// Files dropped on a window. A window that takes dropped files (DragAcceptFiles) gets WM_DROPFILES with a drop
// handle in wParam when the user drops files from the desktop on it or on a child window that does not take
// them itself. The handle names the dropped files in the program's path form (drive letter, backslashes);
// files outside the simulated machine's drives are left out, and a drop of none of them sends nothing.
//
// A drop handle lives until DragFinish, and at the latest until the WM_DROPFILES that carried it has been
// handled; afterwards every query on it answers 0. UI thread.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <vector>

// Lets the window take dropped files (WS_EX_ACCEPTFILES), or stops it.
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files. buffer null: the length of the index-th name without its terminating
// zero. Otherwise copies at most size - 1 characters and a zero and returns the number of characters copied.
// 0 for a finished or unknown handle and for an index out of range.
UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size);
// The drop point in the client coordinates of the window that got the drop; TRUE when it lies in the client
// area. FALSE (and the point untouched) for a finished or unknown handle.
BOOL DragQueryPoint(HDROP drop, LPPOINT point);
// Frees the handle (a finished or unknown handle is ignored).
void DragFinish(HDROP drop);

namespace platform::ui {
// A drop handle for these files (program paths) and client point; the window-system bridge and tests make them.
HDROP MakeDrop(std::vector<CString> files, POINT point, bool inClient);
}  // namespace platform::ui
