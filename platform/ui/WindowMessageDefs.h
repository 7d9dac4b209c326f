#pragma once
// Values and records of the window messages that come from the window system rather than from the program:
// dropped files, the mouse wheel, system commands, menu initialisation, moving and placement, activation,
// the cursor and the window's own scroll bars. Numeric values follow the other platform, because they travel
// in messages. Included by UiDefs.h; see WindowSystemBridge.h for how each is raised here.

#include "platform/ui/UiDefs.h"

// ---- messages ------------------------------------------------------------------------------------------
// (WM_MOVE, WM_ACTIVATE, WM_SETCURSOR, WM_SYSCOMMAND and WM_MOUSEWHEEL are in UiDefs.h.)
#define WM_SYSCOLORCHANGE 0x0015
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_GESTURE 0x0119
#define WM_GESTURENOTIFY 0x011A
#define WM_MOVING 0x0216
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_APPCOMMAND 0x0319

// WM_APPCOMMAND: wParam the window where it happened, bits 16 to 27 of lParam the command, bits 28 to 31 the
// device (FAPPCOMMAND_MOUSE for the mouse's extra buttons). The default processing of a child window hands it
// to its parent window.
#define GET_APPCOMMAND_LPARAM(lp) (static_cast<int>(static_cast<WORD>(HIWORD(lp)) & 0x0FFF))
#define FAPPCOMMAND_MOUSE 0x8000
#define APPCOMMAND_BROWSER_BACKWARD 1
#define APPCOMMAND_BROWSER_FORWARD 2

// WM_SYSCOLORCHANGE: the system's colours changed; every top-level window gets it.
// WM_GESTURE / WM_GESTURENOTIFY: touch gestures; nothing on this platform raises them.

// GetWindowLongPtr / SetWindowLongPtr: the owner of a top-level window.
#define GWL_HWNDPARENT (-8)

// Keys pressed with Alt (and Alt itself) arrive as the system-key messages; the middle button as its own.
#define WM_SYSKEYUP 0x0105
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209

// WM_ACTIVATE: LOWORD(wParam) the state, HIWORD(wParam) non-zero when minimized, lParam the other window.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SYSCOMMAND: wParam the command; its low four bits are the window system's own, compare (wParam & 0xFFF0).
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// WM_SETCURSOR: wParam the window under the cursor, LOWORD(lParam) the hit-test code, HIWORD(lParam) the
// mouse message that caused it. Answering TRUE stops further processing.
#define HTNOWHERE 0
#define HTCLIENT 1

// WM_MOUSEWHEEL: LOWORD(wParam) the MK_ key flags, HIWORD(wParam) the signed delta in multiples of
// WHEEL_DELTA (positive: away from the user), lParam the cursor in screen coordinates.
#define WHEEL_DELTA 120
#define MK_MBUTTON 0x0010

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED: lParam a WINDOWPOS*. The window rectangle in screen coordinates
// for top-level windows, in the parent's client coordinates for child windows. A WM_WINDOWPOSCHANGING handler
// may change x, y, cx, cy or add SWP_NOMOVE / SWP_NOSIZE to keep the window where or as it was.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};
typedef WINDOWPOS* LPWINDOWPOS;

// Extended style of a window that takes dropped files (see DragAcceptFiles).
#define WS_EX_ACCEPTFILES 0x00000010L

// WM_DROPFILES: wParam the drop handle (DropFiles.h).
struct HDROP__;
typedef HDROP__* HDROP;

// ---- scroll bars ---------------------------------------------------------------------------------------
// Which bar: the window's horizontal or vertical bar, or both (ShowScrollBar).
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

// WM_HSCROLL / WM_VSCROLL: LOWORD(wParam) the code, HIWORD(wParam) the thumb position for SB_THUMBTRACK and
// SB_THUMBPOSITION, lParam 0 for the window's own bars.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SIF_RANGE 0x0001
#define SIF_PAGE 0x0002
#define SIF_POS 0x0004
#define SIF_DISABLENOSCROLL 0x0008
#define SIF_TRACKPOS 0x0010
#define SIF_ALL (SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS)

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;
