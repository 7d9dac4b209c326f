#pragma once
// What the X server tells about the keyboard: who has the input focus and when its window was last used. For
// the keyboard rule and the window stacking; off the X server (offscreen) there is no connection and nobody
// has the focus. UI thread only.

#include <cstdint>

#include <xcb/xcb.h>

namespace platform::ui::detail {

// The toolkit's connection to the X server; null when the program runs on no X server or the connection broke.
xcb_connection_t* XConnection();

// Whether the X window is one of this program's.
bool IsOurs(xcb_window_t id);

// The atom of that name (XCB_ATOM_NONE when the server does not answer).
xcb_atom_t AtomNamed(xcb_connection_t* connection, const char* name);

// Whether a window manager runs: the check window the root window names is there and names itself (one that
// ended may leave the root window's properties behind).
bool WindowManagerRuns(xcb_connection_t* connection);

// Whether the running window manager lists the atom of that name in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(xcb_connection_t* connection, const char* name);

// The window a running window manager manages (one of its _NET_CLIENT_LIST) that `window` is or lies in;
// none without a window manager.
xcb_window_t ManagedWindowOf(xcb_connection_t* connection, xcb_window_t window);

// The X input focus as the server holds it (a window, None or PointerRoot).
xcb_window_t XInputFocus(xcb_connection_t* connection);

enum class FocusHolder { Nobody, Ours, Other };

// Who has the X input focus: nobody (none, the root, a window not shown), a window of this program, or a shown
// window of another program; `focus` is set to the window that has it. While the focus is PointerRoot the
// window under the pointer has it (nobody when the pointer rests on the root).
FocusHolder XFocusHolder(xcb_connection_t* connection, xcb_window_t* focus = nullptr);

// The X server's time now (a round trip on a connection of its own); 0 when it cannot tell.
std::uint32_t XServerNow();

// The _NET_WM_USER_TIME that the window (or the top-level window it lies in) tells, read where its
// _NET_WM_USER_TIME_WINDOW says; false when it tells none.
bool UserTimeOf(xcb_connection_t* connection, xcb_window_t window, std::uint32_t* time);

}  // namespace platform::ui::detail
