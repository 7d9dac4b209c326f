"""Tells whether the dialogs and boxes of a workplace window come up in front of it, without a window manager
(where nothing but the program keeps a dialog above the window it belongs to).

Run by DialogsInFrontTest under the test's X server, beside a workplace window that shows its login dialog.
The operator logs in by keys, then, each time checking that the dialog lies above the window in the X
server's stacking order:
  1. Ctrl+L after the login: the login dialog (kept since the login, shown again);
  2. the same after the window was raised and clicked into;
  3. the same over the full-screen window (Ctrl+H);
  4. Logout in that dialog: the login dialog the logged-out window shows;
  5. a wrong password there: the login manager's message box, above the dialog and the window, with the
     keyboard (Return answers it).
Then, checking where the keys go (typed slowly, into whatever has the keyboard, as an operator does):
  6. the password typed again after the wrong one goes to the emptied password field, the user name kept,
     also while another start of the program comes up with a box (the login succeeds);
  7. digits typed into the zoom-factor box all land there while the base system's notice comes up in this
     window and a third start's login dialog comes up;
  8. the window is closed: its question comes up, and a window of another program that the operator raises
     over it and types into stays above it with the keyboard.
When another start's window comes up the operator pauses, pressing no key, and types on: a start nobody
launched from here takes the keyboard from no window.
One line per step: "STEP: in front" or "STEP: lost: why". Exits 0 when every step held, 1 when one did not,
2 when the window or its login dialog did not show.

Under a window manager (--window-manager: one runs on the display, or comes up first) only steps 5 to 8 are
taken, from the login dialog the window shows at its start: keeping a dialog in front is then the window
manager's part, while where the keys go is still the program's.

Arguments: USER PASSWORD PROGRAM MACHINE BARMAP [--window-manager]: the program to start again, the machine
folder both starts share, and the folder the window publishes its bars' items in (CORVANE_TEST_BAR_MAP).
"""
import os
import signal
import subprocess
import sys
import time

import xwindows
from xwindows import (d, root, title, mapped, wait_for, pid_of, window_manager, close, xdotool, seen_then_pause,
                      full_screen)

USER, PASSWORD, PROGRAM, MACHINE, BARMAP = sys.argv[1:6]
UNDER_WINDOW_MANAGER = "--window-manager" in sys.argv[6:]
BOUND = 60
# Between two keys of an operator who types slowly: windows that come up meanwhile have time to take the keyboard.
KEY_DELAY_MS = "120"
APPLICATIONS = os.path.join(MACHINE, "demo", "basesystem", "applications.cfg")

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


def focus_title():
    """The title of the top-level window that has the keyboard, as far as the X server tells."""
    focus = d.get_input_focus().focus
    if not hasattr(focus, "id"):
        return "nobody"
    ids = {w.id: w for w in mapped()}
    window = focus
    while window is not None and window.id not in ids:
        try:
            window = window.query_tree().parent
        except Exception:
            return "a window that went"
        if window is None or window.id == root.id:
            return f"window {focus.id:#x}"
    return f"'{title(window)}' of {pid_of(window)}"


def bar_item(pid, name):
    return xwindows.bar_item(BARMAP, pid, name)


def step(name, check):
    why = check()
    print(f"{name}: " + (f"lost: {why}" if why else "in front"), flush=True)
    return why is None


def in_front_steps(frame, dialog):
    """Steps 1 to 4, from the login dialog the window shows at its start to the one it shows after a Logout:
    whether each held, or None when the first login did not end."""
    # The user field has the keyboard when the dialog shows.
    xdotool("windowfocus", "--sync", str(dialog.id), "type", "--delay", "20", USER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", PASSWORD)
    xdotool("key", "Return")
    # Logged in once the title names the user and the start display (the window takes no input before).
    if not wait_for(lambda: logged_in(frame) and title(frame).startswith("Process Display (station)")):
        print(f"the login did not end ({stacking()})")
        return None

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
        xdotool("mousemove", "--sync", str(geometry.x + geometry.width // 2),
                str(geometry.y + geometry.height // 2), "click", "1")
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
    return held


def main():
    if UNDER_WINDOW_MANAGER and not wait_for(window_manager):
        print("no window manager came up", flush=True)
        return 2
    dialog = wait_for(login_dialog)
    frame = wait_for(frame_window)
    if dialog is None or frame is None:
        print(f"the window or its login dialog did not show ({stacking()})")
        return 2
    held = True
    if not UNDER_WINDOW_MANAGER:
        held = in_front_steps(frame, dialog)
        if held is None:
            return 2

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
        # The box answers the Return that was typed: it has the keyboard, and Return answers it in turn.
        xdotool("key", "Return")
        if not wait_for(lambda: box.id not in [w.id for w in mapped()], 10):
            return why or f"the box did not take the keyboard: Return left it open (focus: {focus_title()})"
        return why
    held &= step("the message box of a wrong password", box_over_dialog)

    other = None

    def password_again():
        """The password typed again, half before and half after another start comes up with a box."""
        nonlocal other
        # The other start tells that the next login makes its user the administrator, in a box of its own.
        with open(APPLICATIONS, encoding="utf-8") as f:
            text = f.read()
        with open(APPLICATIONS, "w", encoding="utf-8") as f:
            f.write(text.replace("[application DEMO]\n", "[application DEMO]\nfirst_login = yes\n", 1))
        # The pointer rests over the window, away from the dialog, as a hand on the keyboard leaves it.
        geometry = frame.get_geometry()
        xdotool("mousemove", "--sync", str(geometry.x + 5), str(geometry.y + geometry.height - 5))
        half = len(PASSWORD) // 2
        seen = [f"before the keys: {focus_title()}"]
        xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[:half])
        seen.append(f"after the first half: {focus_title()}")
        ours = pid_of(frame)
        other = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box = seen_then_pause(lambda: next((w for w in mapped() if pid_of(w) not in (None, ours)
                                            and not title(w).startswith("Skylet - Log")
                                            and " - Skylet" not in title(w)), None))
        if box is None:
            return f"the other start showed no box ({stacking()})"
        seen.append(f"the other start's '{title(box)}' of {pid_of(box)} shown: {focus_title()}")
        xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[half:])
        seen.append(f"after the second half: {focus_title()}")
        xdotool("key", "Return")
        if not wait_for(lambda: logged_in(frame), 20):
            return (f"the password did not all go to the password field of {ours}: no login (focus {'; '.join(seen)}; "
                    f"now {focus_title()}; {stacking()})")
        return None
    held &= step("the password typed again after a wrong one", password_again)

    def zoom_factor_typed():
        """Digits typed into the zoom-factor box while a notice and another start's login dialog come up."""
        if other is None:
            return "no other start"
        ours = pid_of(frame)
        if not wait_for(lambda: title(frame).startswith("Process Display (station)")):
            return f"the window shows no start display after the login ({title(frame)})"
        # The window still fills the screen (Ctrl+H above), with the zoom toolbar hidden: back to its bars.
        leave = wait_for(lambda: bar_item(ours, "tbFullscreenClose") or bar_item(ours, "tbZoomScale"))
        if leave is not None and bar_item(ours, "tbZoomScale") is None:
            xdotool("mousemove", "--sync", str(leave[0] + leave[2] // 2), str(leave[1] + leave[3] // 2), "click", "1")
        box = wait_for(lambda: bar_item(ours, "tbZoomScale"))
        if box is None:
            return "the window shows no zoom-factor box"
        xdotool("windowfocus", "--sync", str(frame.id))
        xdotool("mousemove", "--sync", str(box[0] + box[2] // 2), str(box[1] + box[3] // 2), "click", "1")
        xdotool("key", "ctrl+a", "BackSpace")
        typed = "1234"
        xdotool("type", "--delay", KEY_DELAY_MS, typed)
        # The window finds the installation's acknowledgements unreadable and tells it in the base system's notice.
        os.makedirs(os.path.join(MACHINE, "demo", "basesystem", "acknowledged-alarms.txt"), exist_ok=True)
        notice = wait_for(lambda: next((w for w in mapped() if title(w) == "Alarm acknowledgements"), None))
        if notice is None:
            return f"no notice came up ({stacking()})"
        xdotool("type", "--delay", KEY_DELAY_MS, "5678")
        typed += "5678"
        # The other start ends (as at the desktop's logout: a start waits for one that shows a box), and a third
        # start comes up with its login dialog.
        others = {pid_of(w) for w in mapped()} - {None, ours}
        for pid in others:
            os.kill(pid, signal.SIGTERM)
        if not wait_for(lambda: not any(pid_of(w) in others for w in mapped()), 20):
            return f"the other start did not end ({stacking()})"
        with open(APPLICATIONS, encoding="utf-8") as f:
            text = f.read()
        with open(APPLICATIONS, "w", encoding="utf-8") as f:
            f.write(text.replace("first_login = yes\n", ""))
        before = {pid_of(w) for w in mapped()}
        subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        dialog = seen_then_pause(lambda: next((w for w in mapped() if pid_of(w) not in (None, *before)
                                               and title(w) == "Skylet - Login"), None))
        if dialog is None:
            return f"the third start showed no login dialog ({stacking()})"
        xdotool("type", "--delay", KEY_DELAY_MS, "9012")
        typed += "9012"
        shown = wait_for(lambda: (bar_item(ours, "tbZoomScale") or [None] * 5)[4] == typed, 10)
        if not shown:
            return (f"the zoom-factor box shows '{(bar_item(ours, 'tbZoomScale') or [None] * 5)[4]}', "
                    f"not '{typed}' (focus: {focus_title()}; {stacking()})")
        return None
    held &= step("the zoom-factor box typed into while windows come up", zoom_factor_typed)

    def question_under_another_program():
        """The window closed: its question comes up; a window of another program that the operator then raises
        and types into stays above it, with the keyboard (nothing brings the question back)."""
        ours = pid_of(frame)
        before = {w.id for w in mapped()}
        close(frame)
        question = wait_for(lambda: next((w for w in mapped() if w.id not in before and pid_of(w) == ours), None))
        if question is None:
            return f"the close showed no question ({stacking()})"
        other = root.create_window(40, 40, 300, 200, 0, d.screen().root_depth,
                                   background_pixel=d.screen().white_pixel)
        other.set_wm_name("Another program")
        other.map()
        d.flush()
        try:
            if not wait_for(lambda: other.id in [w.id for w in mapped()], 10):
                return "the other program's window did not show"
            if UNDER_WINDOW_MANAGER:
                xdotool("windowactivate", "--sync", str(other.id))
            else:
                xdotool("windowraise", str(other.id))
                xdotool("windowfocus", "--sync", str(other.id))
            # A question that guarded its place came back within half a second.
            end = time.monotonic() + 2
            while time.monotonic() < end:
                why = in_front(other, question)
                if why is None and not focus_title().startswith("'Another program'"):
                    why = f"the keyboard went to {focus_title()}"
                if why:
                    return why
                time.sleep(0.05)
            return None
        finally:
            other.destroy()
            d.flush()
            # Yes (the default button) ends the window.
            if question.id in [w.id for w in mapped()]:
                xdotool("windowfocus", "--sync", str(question.id), "key", "Return")
    held &= step("the close question under a window of another program", question_under_another_program)
    return 0 if held else 1


sys.exit(main())
