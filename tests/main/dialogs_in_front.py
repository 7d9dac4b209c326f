"""Tells whether the dialogs and boxes of a workplace window come up in front of it, without a window manager
(where nothing but the program keeps a dialog above the window it belongs to).

Run by DialogsInFrontTest under the test's X server, beside a workplace window that shows its login dialog.
The operator logs in by keys, then, each time checking that the dialog lies above the window in the X
server's stacking order:
  1. Ctrl+L after the login: the login dialog (kept since the login, shown again);
  2. the same after the window was raised and clicked into;
  3. the same over the full-screen window (Ctrl+H);
  4. Logout in that dialog: the login dialog the logged-out window shows;
  5. a wrong password there: the login manager's message box, above the dialog and the window.
One line per step: "STEP: in front" or "STEP: lost: why". Exits 0 when every step held, 1 when one did not,
2 when the window or its login dialog did not show.

Arguments: USER PASSWORD.
"""
import subprocess
import sys
import time

from Xlib import Xatom
from xwindows import d, root, title, mapped, wait_for

USER, PASSWORD = sys.argv[1], sys.argv[2]
BOUND = 60

NET_WM_STATE = d.intern_atom("_NET_WM_STATE")
MAXIMIZED_HORZ = d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")
MAXIMIZED_VERT = d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def login_dialog():
    return next((w for w in mapped() if title(w) in ("Skylet - Login", "Skylet - Logout")), None)


def frame_window():
    return next((w for w in mapped() if " - Skylet" in title(w)), None)


def stacking():
    return " < ".join(f"'{title(w)}'" for w in mapped())


def above(upper, lower):
    """Whether `upper` lies above `lower`, both mapped."""
    ids = [w.id for w in mapped()]
    return upper.id in ids and lower.id in ids and ids.index(upper.id) > ids.index(lower.id)


def in_front(window, *others):
    """None when `window` lies above each of `others`; else why not."""
    for other in others:
        if not above(window, other):
            return f"'{title(window)}' is not above '{title(other)}' (bottom to top: {stacking()})"
    return None


def logged_in(frame):
    return f"[User : {USER}]" in title(frame)


def open_login_dialog(frame):
    """Ctrl+L in the window; the dialog once it has mapped. Pressed again while nothing shows: the window may
    still take no input, waiting for its start display."""
    for _ in range(BOUND // 5):
        xdotool("windowfocus", "--sync", str(frame.id), "key", "ctrl+l")
        dialog = wait_for(login_dialog, 5)
        if dialog is not None:
            return dialog
    return None


def close_dialog(dialog):
    xdotool("windowfocus", "--sync", str(dialog.id), "key", "Escape")
    return wait_for(lambda: dialog.id not in [w.id for w in mapped()])


def full_screen(frame):
    """Whether the window asks to fill the screen (no window manager makes it do so)."""
    try:
        state = frame.get_full_property(NET_WM_STATE, Xatom.ATOM)
    except Exception:
        return False
    return state is not None and {MAXIMIZED_HORZ, MAXIMIZED_VERT} <= set(state.value)


def step(name, check):
    why = check()
    print(f"{name}: " + (f"lost: {why}" if why else "in front"), flush=True)
    return why is None


def main():
    dialog = wait_for(login_dialog)
    frame = wait_for(frame_window)
    if dialog is None or frame is None:
        print(f"the window or its login dialog did not show ({stacking()})")
        return 2
    # The user field has the keyboard when the dialog shows.
    xdotool("windowfocus", "--sync", str(dialog.id), "type", "--delay", "20", USER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", PASSWORD)
    xdotool("key", "Return")
    # Logged in once the title names the user and the start display (the window takes no input before).
    if not wait_for(lambda: logged_in(frame) and title(frame).startswith("Process Display (station)")):
        print(f"the login did not end ({stacking()})")
        return 2

    held = True

    def login_dialog_in_front():
        """Ctrl+L: (the login dialog, None) when it shows in front of the window; else (it or None, why not)."""
        shown = open_login_dialog(frame)
        if shown is None:
            return None, f"Ctrl+L showed no login dialog ({stacking()})"
        return shown, in_front(shown, frame)

    def ctrl_l_after_login():
        shown, why = login_dialog_in_front()
        if shown is not None:
            close_dialog(shown)
        return why
    held &= step("Ctrl+L after the login", ctrl_l_after_login)

    def ctrl_l_after_raise_and_click():
        xdotool("windowraise", str(frame.id))
        geometry = frame.get_geometry()
        xdotool("mousemove", "--sync", str(geometry.x + geometry.width // 2), str(geometry.y + geometry.height // 2),
                "click", "1")
        return ctrl_l_after_login()
    held &= step("Ctrl+L after a raise and a click", ctrl_l_after_raise_and_click)

    dialog = None

    def ctrl_l_over_full_screen():
        nonlocal dialog
        xdotool("windowfocus", "--sync", str(frame.id), "key", "ctrl+h")
        if not wait_for(lambda: full_screen(frame)):
            return "Ctrl+H did not make the window full screen"
        dialog, why = login_dialog_in_front()
        return why
    held &= step("Ctrl+L over the full-screen window", ctrl_l_over_full_screen)

    def after_logout():
        if dialog is None:
            return "no login dialog to log out in"
        # Logout is the dialog's second button (Alt+O), in its bottom row.
        geometry = dialog.get_geometry()
        position = dialog.translate_coords(root, 0, 0)
        x = -position.x + int(geometry.width * (72 + 25) / 255)
        y = -position.y + int(geometry.height * (152 + 7) / 175)
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        if not wait_for(lambda: not logged_in(frame)):
            return f"Logout did not log out ({stacking()})"
        shown = wait_for(login_dialog)
        if shown is None:
            return f"the logged-out window shows no login dialog ({stacking()})"
        return in_front(shown, frame)
    held &= step("the login dialog after a logout", after_logout)

    def box_over_dialog():
        dialog = wait_for(login_dialog)
        if dialog is None:
            return "no login dialog"
        before = {w.id for w in mapped()}
        xdotool("windowfocus", "--sync", str(dialog.id), "key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", "20", USER)
        xdotool("key", "Tab")
        xdotool("type", "--delay", "20", "wrong-" + PASSWORD)
        xdotool("key", "Return")
        box = wait_for(lambda: next((w for w in mapped() if w.id not in before), None))
        if box is None:
            return f"a wrong password showed no message box ({stacking()})"
        why = in_front(box, dialog, frame)
        xdotool("windowfocus", "--sync", str(box.id), "key", "Return")
        return why
    held &= step("the message box of a wrong password", box_over_dialog)
    return 0 if held else 1


sys.exit(main())
