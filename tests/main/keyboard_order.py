"""Tells whether the keyboard goes by the order of the operator's input: a window takes it as the answer to the
operator's input only when nothing was typed or clicked elsewhere since, however long it took to show, and
nothing the operator did not cause takes it from where the operator types.

Run by KeyboardOrderTest under the test's X server, beside a workplace window A logged in as USER and named
A (-windowname:A), with CORVANE_TEST_HOLD_DIALOG (HOLD: the pipe that holds the next dialog's set-up) and
CORVANE_TEST_BAR_MAP (BARMAP: where each window publishes its bars' items) in the environment. The steps:
  the window's own keys right after the start
                      no other window on the display, nothing clicked or focused by the script: A has the
                      keyboard, also under a window manager (its own window had it), and Ctrl+L shows A's
                      Logout dialog, also after a click into the display; Ctrl+H shows full screen and Escape
                      leaves it;
  a request answered by a click gives the keyboard back
                      the demo's messaging service asks A's next login for control of an area: the request comes
                      up in front of A without the keyboard, asking for attention, and stays so through full
                      screen on and off; a click on its Accept answers it, and the keyboard is back on A
                      (Ctrl+L, the pointer away from A, shows A's Logout dialog);
  (under a window manager) a close's question and a click into the window beside
                      A and a New Window B (opened by Ctrl+N: it takes the keyboard) side by side; B's
                      title-bar close (the server's time, as a window manager stamps it) shows B's question
                      with the keyboard; the operator clicks into A's
                      zoom-factor box and types 77 and Return: all of it reaches A, and B and its question stay
                      (Yes then ends B);
  late dialog         Ctrl+L in A, the login dialog's set-up held 4 s: it comes up with the keyboard;
  late dialog after a click elsewhere
                      the same, the operator clicking into another program's window during the hold: the
                      dialog comes up in front of A without the keyboard (under a window manager asking for
                      attention), and the next key reaches the other window;
  a dialog turned to as it comes up
                      the same, the operator turning to the dialog (the X focus set there) the moment it has
                      mapped, while the program is held between reading where the focus is and setting it there
                      again: the dialog keeps the keyboard;
  a password typed while a hand-over brings a box
                      A logged out by the Logout of its login dialog; the password typed slowly into the login
                      dialog A then shows stays whole (Return logs in) while a -windowname:A start hands A a
                      display that is not there and A's box tells so; the box is in front of A (under a window
                      manager asking for attention) and is answered by a click into it and Return;
  a password typed while starts come up
                      A logged out again; SCRIPT_START_PAUSE after the last key into its login dialog a plain
                      start (nobody launched it from here) comes up: its login dialog is in front of A (under a window manager
                      below A's dialog), asks for attention, maps with the user time 0 and has no keyboard, and
                      the rest of the password typed after it showed logs A in; A's
                      window then has the keyboard and Ctrl+L there shows its Logout dialog; then a -login start whose DESKTOP_STARTUP_ID tells a
                      time later than the last key (a click into A): the window it starts takes the keyboard;
  digits typed while a -lumen start becomes the receiver
  digits typed while a -lumen start hands a display to the receiver
  digits typed while another client closes the receiver
                      digits typed slowly into A's zoom-factor box (A brought to the front and clicked into),
                      then START_PAUSE, then the rest typed a moment after what came up showed, stay whole
                      while the window of another start comes up, while the running receiver is handed a
                      display (and raised), and while a close that tells no time (another client's, not the
                      operator's) makes the receiver ask;
  keys typed under PointerRoot while a start launched ahead comes up
                      (without a window manager) the X focus PointerRoot, the pointer on another program's window
                      that tells the time of each key (_NET_WM_USER_TIME) half a second late: keys typed there without a pause
                      while a start whose DESKTOP_STARTUP_ID tells a time 10 s ahead of the X server's clock
                      comes up all reach that window (its windows come up below it);
  a close's question while nobody has the keyboard
                      (without a window manager) the X focus set to nobody, a close that tells no time makes A
                      ask: the question gets no keyboard, also once the toolkit asked for it; Escape keeps A;
  the keyboard comes back after a window manager ended
                      (without a window manager) the root window names a check window that is gone: A's Logout
                      dialog closed by Escape gives the keyboard back to A;
  the keys right after a restart in full screen
                      (without a window manager) a window of ENGINEER, whose layout was never saved here, in full
                      screen, logged out (its layout saved so) and ended; another start logged in as ENGINEER in
                      its login dialog comes up in full screen, and Escape, the first key, brings its bars back;
  the keyboard after the automatic logout
                      (without a window manager) a window B of a machine folder of its own (a copy of A's whose
                      installation ends a session after a minute) logged in and clicked into: once its session
                      ended by itself, its login dialog or the box that says so has the keyboard (Return answers
                      the box and leaves it with the dialog), and the user name and password typed then log B in.
Each step waits for what the program shows (a window, the keyboard, a title, the bar's text); while another
program's window comes up the operator pauses and presses no key. Each step starts from the same state,
whatever the step before left: A logged in with no dialog, box or question of it open (one left open is
answered by Escape, a login dialog logs in, and the step's line names what was found). One line per step: "STEP: held" or "STEP:
lost: why". Exits 0 when every step held, 1 when one did not, 2 when window A was not found.

Arguments: USER PASSWORD PROGRAM HOLD BARMAP SERVICE [--window-manager], SERVICE being the demo's messaging
service (scripts/demo-messaging), which serves the machine folder of CORVANE_MACHINE_DIR.
"""
import os
import shutil
import signal
import subprocess
import sys
import threading
import time

from Xlib import X, Xatom, display
import xwindows
from xwindows import (d, root, title, mapped, wait_for, pid_of, window_manager, close, xdotool,
                      seen_then_pause, alive, user_time, server_time, stacking, above, urgent, new_window_of)

USER, PASSWORD, PROGRAM, HOLD, BARMAP, SERVICE = sys.argv[1:7]
UNDER_WINDOW_MANAGER = "--window-manager" in sys.argv[7:]
BOUND = 60
KEY_DELAY_MS = "120"
# How long the login dialog's set-up is held: longer than any answer time a clock might have allowed.
HOLD_SECONDS = 4
# The operator's pause between the last key and another program's start: the start is later than any key.
START_PAUSE = 2
# A script's start after the last key into a login dialog: long enough for a window manager's own rule for a
# window that comes up after a moment without input.
SCRIPT_START_PAUSE = 5


def focused():
    return xwindows.focused()


def has_keyboard(window):
    """Whether the X input focus is on the window or a window inside it."""
    try:
        focus = d.get_input_focus().focus
        while hasattr(focus, "id") and focus.id != root.id:
            if focus.id == window.id:
                return True
            focus = focus.query_tree().parent
    except Exception:
        pass
    return False


def focus_on(window):
    return lambda: has_keyboard(window) or None


def focus_title():
    window = focused()
    return f"'{title(window)}' of {pid_of(window)}" if window is not None else "nobody"










def zoom_box(pid):
    return xwindows.bar_item(BARMAP, pid, "tbZoomScale")


def click(x, y):
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


def click_into(window, x, y, raised=False):
    """A click into the window at (x, y) of the screen, which a window manager answers by giving it the
    keyboard; without one, the click is given the keyboard as such a window manager would. `raised`: the
    operator brings the window to the front first. Whether the window has the keyboard then."""
    if raised:
        if UNDER_WINDOW_MANAGER:
            xdotool("windowactivate", "--sync", str(window.id))
        else:
            xdotool("windowraise", str(window.id))
        wait_for(lambda: mapped()[-1].id == window.id, 10)
    if not UNDER_WINDOW_MANAGER:
        xdotool("windowfocus", "--sync", str(window.id))
    click(x, y)
    return bool(wait_for(focus_on(window)))


class OtherProgram:
    """Another program's window, on a connection of its own, which tells the keys it gets."""

    def __init__(self, x, y):
        self.display = display.Display()
        screen = self.display.screen()
        self.window = screen.root.create_window(x, y, 300, 200, 0, screen.root_depth,
                                                background_pixel=screen.white_pixel,
                                                event_mask=X.KeyPressMask | X.ButtonPressMask)
        self.window.set_wm_name("Another program")
        self.window.map()
        self.display.flush()
        self.id = self.window.id

    def tell_keys(self, late=0.0):
        """From now on, counts the keys it gets in a thread of its own and writes the X server's time of each
        into its _NET_WM_USER_TIME, as toolkits do; `late`: that many seconds after the key came, as a program
        on a busy machine tells it. Its connection is the thread's until close()."""
        self.keys = 0
        self.stop = False
        user_time_atom = self.display.intern_atom("_NET_WM_USER_TIME")

        def run():
            untold = []  # (when it came, its X server time)
            while not self.stop:
                while self.display.pending_events():
                    event = self.display.next_event()
                    if event.type == X.KeyPress:
                        self.keys += 1
                        untold.append((time.monotonic(), event.time))
                while untold and untold[0][0] + late <= time.monotonic():
                    self.window.change_property(user_time_atom, Xatom.CARDINAL, 32, [untold.pop(0)[1]])
                    self.display.flush()
                time.sleep(0.002)
        self.thread = threading.Thread(target=run, daemon=True)
        self.thread.start()

    def key_came(self):
        while self.display.pending_events():
            if self.display.next_event().type == X.KeyPress:
                return True
        return None

    def centre(self):
        geometry = self.window.get_geometry()
        position = self.window.translate_coords(root, 0, 0)
        return -position.x + geometry.width // 2, -position.y + geometry.height // 2

    def close(self):
        if getattr(self, "thread", None) is not None:
            self.stop = True
            self.thread.join()
        self.window.destroy()
        self.display.flush()


def held_login_dialog(frame, meanwhile=None):
    """Ctrl+L in the window with the login dialog's set-up held HOLD_SECONDS (meanwhile runs in the hold); the
    dialog once it has mapped, or None."""
    os.mkfifo(HOLD)
    before = {w.id for w in mapped()}
    pipe = None
    end = time.monotonic() + BOUND
    pressed = 0
    while pipe is None and time.monotonic() < end:
        if time.monotonic() - pressed > 5:
            # Pressed again while nothing reads the pipe: the window may still take no input.
            click_into(frame, *centre_of(frame))
            xdotool("key", "ctrl+l")
            pressed = time.monotonic()
        # Opened once the program reads it: its dialog's set-up is held from now on.
        pipe = nonblocking_writer(HOLD)
        if pipe is None:
            time.sleep(0.05)
    if pipe is None:
        os.remove(HOLD)
        return None
    held = time.monotonic()
    if meanwhile:
        meanwhile()
    time.sleep(max(0.0, HOLD_SECONDS - (time.monotonic() - held)))
    os.close(pipe)
    return wait_for(lambda: next((w for w in mapped() if w.id not in before
                                  and title(w).startswith("Skylet - Log")), None))


def centre_of(window):
    geometry = window.get_geometry()
    position = window.translate_coords(root, 0, 0)
    return -position.x + geometry.width // 2, -position.y + geometry.height // 2


def close_dialog(dialog):
    xdotool("windowfocus", "--sync", str(dialog.id), "key", "Escape")
    wait_for(lambda: dialog.id not in [w.id for w in mapped()], 10)


def late_dialog(frame):
    dialog = held_login_dialog(frame)
    if dialog is None:
        return f"Ctrl+L showed no login dialog ({stacking()})"
    try:
        if not wait_for(focus_on(dialog), 10):
            return f"the dialog came up without the keyboard (focus: {focus_title()})"
        return None
    finally:
        close_dialog(dialog)


def dialog_after_a_click_elsewhere(frame, then, meanwhile=None):
    """Ctrl+L in the window, the login dialog's set-up held while the operator clicks into another program's
    window (and meanwhile() runs): then(dialog, other) once the dialog has mapped."""
    other = OtherProgram(1100, 600)
    try:
        if not wait_for(lambda: other.id in [w.id for w in mapped()], 10):
            return "the other program's window did not show"
        clicked = []

        def click_other():
            clicked.append(click_into(other.window, *other.centre()))
            if meanwhile:
                meanwhile()
        dialog = held_login_dialog(frame, click_other)
        if dialog is None:
            return f"Ctrl+L showed no login dialog ({stacking()})"
        try:
            if not clicked or not clicked[0]:
                return f"the click did not give the other window the keyboard (focus: {focus_title()})"
            return then(dialog, other)
        finally:
            close_dialog(dialog)
    finally:
        other.close()


def late_dialog_after_a_click_elsewhere(frame):
    def then(dialog, other):
        if not above(dialog, frame):
            return f"the dialog is not in front of its window ({stacking()})"
        if UNDER_WINDOW_MANAGER and not wait_for(lambda: urgent(dialog), 10):
            return "the dialog that came up without the keyboard does not ask for attention"
        other.key_came()
        xdotool("key", "k")
        if not wait_for(other.key_came, 10):
            return f"the key did not reach the window clicked into (focus: {focus_title()})"
        return None
    return dialog_after_a_click_elsewhere(frame, then)


def dialog_turned_to_as_it_comes_up(frame):
    """A dialog that comes up without the keyboard (another program's window has it), which the operator turns
    to the moment it maps, while the program is still about to set the focus again where it was: the program
    leaves it with the dialog."""
    keeper = HOLD + ".focus"

    def then(dialog, other):
        # Opened once the program has read where the focus is and holds before setting it there again.
        pipe = wait_for(lambda: nonblocking_writer(keeper), 10)
        if pipe is None:
            return "the program did not read where the focus is as the dialog came up"
        xdotool("windowfocus", "--sync", str(dialog.id))
        os.close(pipe)
        if not wait_for(lambda: not os.path.exists(keeper) or None, 10):
            return "the program did not set the focus again"
        if not has_keyboard(dialog):
            return f"the keyboard went from the dialog the operator turned to (focus: {focus_title()})"
        return None
    try:
        return dialog_after_a_click_elsewhere(frame, then, lambda: os.mkfifo(keeper))
    finally:
        if os.path.exists(keeper):
            os.remove(keeper)


def nonblocking_writer(path):
    """The writing end of the named pipe once a reader has opened it, else None."""
    try:
        return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
    except OSError:
        return None


def typed_whole(frame, while_what, comes_up):
    """Digits typed slowly into A's zoom-factor box, the first half before while_what() runs, the operator
    typing on until comes_up() gives something, the second half after: None when the box shows them all."""
    ours = pid_of(frame)
    box = wait_for(lambda: zoom_box(ours))
    if box is None:
        return "the window shows no zoom-factor box"
    if not click_into(frame, box[0] + box[2] // 2, box[1] + box[3] // 2, raised=True):
        return f"a click did not give A the keyboard (focus: {focus_title()})"
    xdotool("key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", KEY_DELAY_MS, "1234")
    time.sleep(START_PAUSE)
    while_what()
    seen = seen_then_pause(comes_up)
    if seen is None:
        return f"nothing came up ({stacking()})"
    xdotool("type", "--delay", KEY_DELAY_MS, "5678")
    if not wait_for(lambda: (zoom_box(ours) or [None] * 5)[4] == "12345678", 10):
        return (f"the zoom-factor box shows '{(zoom_box(ours) or [None] * 5)[4]}', not '12345678' "
                f"(focus: {focus_title()}; {stacking()})")
    return None


def start(*arguments, launched_at=None):
    """Starts the program as a script or another program does; `launched_at`: as a launcher does that tells the
    time of the operator's input that launched it (DESKTOP_STARTUP_ID)."""
    # With CORVANE_TRACE set, the starts' trace goes to KEYBOARD_ORDER_TRACE.
    trace = os.environ.get("KEYBOARD_ORDER_TRACE")
    errors = open(trace, "ab") if trace and "CORVANE_TRACE" in os.environ else subprocess.DEVNULL
    environment = {k: v for k, v in os.environ.items() if k != "DESKTOP_STARTUP_ID"}
    if launched_at is not None:
        environment["DESKTOP_STARTUP_ID"] = f"keyboard_order-{os.getpid()}_TIME{launched_at}"
    return subprocess.Popen([PROGRAM, *arguments], stdout=subprocess.DEVNULL, stderr=errors, env=environment)


def window_of(pid, titled):
    return lambda: next((w for w in mapped() if pid_of(w) == pid and title(w) == titled), None)


def end(process):
    process.terminate()
    if not wait_for(lambda: not alive(process.pid), 20):
        process.kill()
    process.wait()


def receiver_steps(frame):
    """The three steps with the -lumen receiver; their outcomes."""
    ours = pid_of(frame)
    receiver = {}

    def becomes_receiver():
        return start("-lumen", r"C:\kn\apl\DEMO\PICT\bay1.v")

    def receiver_window():
        window = next((w for w in mapped() if pid_of(w) not in (None, ours) and "bay1" in title(w)), None)
        if window is not None:
            receiver["window"] = window
        return window

    outcomes = [("digits typed while a -lumen start becomes the receiver",
                 typed_whole(frame, becomes_receiver, receiver_window))]
    window = receiver.get("window")
    if window is None:
        return outcomes + [("the other receiver steps", "lost: no receiver")]

    def hands_display():
        return start("-lumen", r"C:\kn\apl\DEMO\PICT\bay2.v")
    outcomes.append(("digits typed while a -lumen start hands a display to the receiver",
                     typed_whole(frame, hands_display, lambda: "bay2" in title(window))))

    pid = pid_of(window)
    before = {w.id for w in mapped()}

    def forged_close():
        close(window, forged=True)
    outcomes.append(("digits typed while another client closes the receiver",
                     typed_whole(frame, forged_close, lambda: new_window_of(pid, before=before))))
    return outcomes


def logged_in(frame):
    return f"[User : {USER}]" in title(frame)


def log_out_by_its_dialog(frame, user):
    """Ctrl+L in the window (which has the keyboard) and a click on the Logout button of the Logout dialog it
    shows: the login dialog the window shows once `user` is logged out, else why not."""
    ours = pid_of(frame)
    xdotool("key", "ctrl+l")
    logout = wait_for(window_of(ours, "Skylet - Logout"), 20)
    if logout is None:
        return f"Ctrl+L showed no logout dialog ({stacking()})"
    # Its Logout button lies at (97, 159) of the dialog's 255 x 175 units.
    geometry = logout.get_geometry()
    position = logout.translate_coords(root, 0, 0)
    click_into(logout, -position.x + geometry.width * 97 // 255, -position.y + geometry.height * 159 // 175)
    dialog = wait_for(window_of(ours, "Skylet - Login"), 20)
    if dialog is None or not wait_for(lambda: f"[User : {user}]" not in title(frame), 20):
        return f"the Logout did not log out ({title(frame)}; {stacking()})"
    return dialog


def logged_out(frame):
    """A logged out by the Logout of its login dialog (Ctrl+L); the login dialog A then shows, with the
    keyboard, its user name and the first half of the password typed; else why not."""
    click_into(frame, *centre_of(frame))
    dialog = log_out_by_its_dialog(frame, USER)
    if isinstance(dialog, str):
        return dialog
    if not wait_for(focus_on(dialog), 10):
        return f"the login dialog came up without the keyboard (focus: {focus_title()})"
    xdotool("key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", KEY_DELAY_MS, USER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[:len(PASSWORD) // 2])
    return dialog


def password_while_a_hand_over_brings_a_box(frame):
    """The password typed slowly into the login dialog of A logged out, half before and half after a
    -windowname:A start hands A a display that is not there and A's box tells so: Return logs in, the box is
    in front of A (under a window manager asking for attention) and a click into it and Return answer it."""
    ours = pid_of(frame)
    dialog = logged_out(frame)
    if isinstance(dialog, str):
        return dialog
    half = len(PASSWORD) // 2
    before = {w.id for w in mapped()}
    start("-windowname:A", "nope.v")
    box = seen_then_pause(lambda: new_window_of(ours, before=before))
    if box is None:
        return f"the hand-over showed no box ({stacking()})"
    xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[half:])
    xdotool("key", "Return")
    if not wait_for(lambda: logged_in(frame), 20):
        return (f"the password did not all go to A's login dialog: no login (focus: {focus_title()}; "
                f"{stacking()})")
    if not above(box, frame):
        return f"the box is not in front of A ({stacking()})"
    if UNDER_WINDOW_MANAGER and not wait_for(lambda: urgent(box), 10):
        return "the box that came up without the keyboard does not ask for attention"
    if not click_into(box, *centre_of(box)):
        return f"a click into the box did not give it the keyboard (focus: {focus_title()})"
    xdotool("key", "Return")
    if not wait_for(lambda: box.id not in [w.id for w in mapped()], 10):
        return f"Return did not answer the box (focus: {focus_title()})"
    return None


def password_while_starts_come_up(frame):
    """The password typed slowly into the login dialog of A logged out: a start nobody launched from here,
    made START_PAUSE after the last key, comes up in front of A (asking for attention, telling the window
    manager not to focus it) without the keyboard, and the rest typed after its login dialog showed stays in
    A (Return logs in). Then a -login start whose launch tells a time later than the last key
    (DESKTOP_STARTUP_ID): the window it starts and logs in takes the keyboard from A, clicked into before."""
    dialog = logged_out(frame)
    if isinstance(dialog, str):
        return dialog
    time.sleep(SCRIPT_START_PAUSE)
    other = start()
    try:
        others = seen_then_pause(window_of(other.pid, "Skylet - Login"))
        if others is None:
            return f"the other start showed no login dialog ({stacking()})"
        if has_keyboard(others) or not has_keyboard(dialog):
            return f"the other start's login dialog took the keyboard (focus: {focus_title()})"
        if user_time(others) != 0:
            return f"the other start's login dialog mapped with the user time {user_time(others)}, not 0"
        # Without a window manager it comes up in front of A (no window manager would give it the keyboard);
        # under one below the dialog being typed into, as the window manager would otherwise give it the
        # keyboard next.
        placed = above(dialog, others) if UNDER_WINDOW_MANAGER else above(others, frame)
        if not urgent(others) or not placed:
            where = "below A's dialog" if UNDER_WINDOW_MANAGER else "in front of A"
            return f"the other start's login dialog is not {where} asking for attention ({stacking()})"
        xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[len(PASSWORD) // 2:])
        xdotool("key", "Return")
        if not wait_for(lambda: logged_in(frame), 20):
            return (f"the password did not all go to A's login dialog: no login (focus: {focus_title()}; "
                    f"{stacking()})")
        # The keyboard goes back to A's window, not to the other start's dialog (a window manager would give it
        # to the window mapped last), and A passes the next key on.
        if not wait_for(focus_on(frame), 10):
            return f"A's window has no keyboard after its login (focus: {focus_title()}; {stacking()})"
        xdotool("key", "ctrl+l")
        logout = wait_for(window_of(pid_of(frame), "Skylet - Logout"), 20)
        if logout is None:
            return f"Ctrl+L after the login showed no Logout dialog (focus: {focus_title()}; {stacking()})"
        close_dialog(logout)
    finally:
        end(other)
    if not click_into(frame, *centre_of(frame)):
        return f"a click did not give A the keyboard (focus: {focus_title()})"
    # A -login start: the new instance it starts and logs in answers the launch too.
    before = {pid_of(w) for w in mapped()}
    launched = start("-windowname:C", "-login", USER, PASSWORD, "DEMO", launched_at=server_time())
    window = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, *before)
                                    and f"[User : {USER}]" in title(w)), None))
    if window is None:
        end(launched)
        return f"the launched -login start showed no window ({stacking()})"
    pid = pid_of(window)
    try:
        if not wait_for(focus_on(window), 10):
            return f"the launched -login start's window came up without the keyboard (focus: {focus_title()})"
    finally:
        end(launched)
        os.kill(pid, signal.SIGTERM)
        wait_for(lambda: not alive(pid), 20)
    return None


def own_keys_after_the_start(frame):
    """Right after A's -login start, no other window on the display and nothing clicked or focused by the
    script: A has the keyboard and Ctrl+L shows A's Logout dialog;
    a click into A's display, and Ctrl+L again; Ctrl+H and Escape: full screen (the zoom-factor box goes with
    the toolbars) and back."""
    ours = pid_of(frame)
    # A start nobody launched takes the keyboard where nobody has it, under a window manager too (its own
    # window has it then).
    if not wait_for(focus_on(frame), 10):
        return f"A came up without the keyboard (focus: {focus_title()})"
    for how in ("right after the start", "after a click into the display"):
        if how != "right after the start":
            click(*centre_of(frame))
        xdotool("key", "ctrl+l")
        logout = wait_for(window_of(ours, "Skylet - Logout"), 20)
        if logout is None:
            return f"Ctrl+L {how} showed no Logout dialog (focus: {focus_title()}; {stacking()})"
        close_dialog(logout)
        if not wait_for(focus_on(frame), 10):
            return f"the keyboard did not go back to A from its Logout dialog (focus: {focus_title()})"
    if not wait_for(lambda: zoom_box(ours)):
        return "A shows no zoom-factor box"
    return full_screen_on_and_off(ours)


def full_screen_on_and_off(pid):
    """Ctrl+H and Escape typed into the window of `pid`, which has the keyboard: full screen (its zoom-factor
    box goes with the toolbars) and back; else why not."""
    xdotool("key", "ctrl+h")
    if not wait_for(lambda: zoom_box(pid) is None, 20):
        return f"Ctrl+H did not show full screen (focus: {focus_title()})"
    xdotool("key", "Escape")
    if not wait_for(lambda: zoom_box(pid), 20):
        return f"Escape did not leave full screen (focus: {focus_title()})"
    return None


def keys_stay_under_pointer_root(frame):
    """(Without a window manager) the X focus is PointerRoot and the pointer rests on another program's window,
    which writes the time of each key into its _NET_WM_USER_TIME half a second late: keys typed there without a
    pause, while a start whose launch tells a time 10 s ahead of the X server's clock comes up, all reach that
    window."""
    other = OtherProgram(1100, 600)
    process = None
    try:
        if not wait_for(lambda: other.id in [w.id for w in mapped()], 10):
            return "the other program's window did not show"
        x, y = other.centre()
        other.tell_keys(late=0.5)
        d.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
        d.sync()
        xdotool("mousemove", "--sync", str(x), str(y))
        # One typist without a pause: keys every 25 ms from before the start until after its dialog showed.
        typed = 0
        dialog = None
        while dialog is None and typed < 2000:
            keys = ["k"] * 40
            typist = subprocess.Popen(["xdotool", "key", "--delay", "25", *keys],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if process is None:
                time.sleep(0.3)
                process = start(launched_at=(server_time() + 10000) & 0xFFFFFFFF)
            while typist.poll() is None:
                dialog = dialog or window_of(process.pid, "Skylet - Login")()
                time.sleep(0.05)
            typed += len(keys)
            dialog = dialog or window_of(process.pid, "Skylet - Login")()
        if dialog is None:
            return f"the start showed no login dialog ({stacking()})"
        wait_for(lambda: other.keys >= typed or None, 10)
        if other.keys != typed:
            return (f"{typed - other.keys} of {typed} keys did not reach the window under the pointer "
                    f"(focus: {focus_title()})")
        return None
    finally:
        if process is not None:
            end(process)
        other.close()


def question_while_nobody_has_the_keyboard(frame):
    """(Without a window manager) nobody has the keyboard; another client's close (no time) makes A ask: the
    question comes up without the keyboard, also after the toolkit asked for it as the modal window mapped
    (its user time set then); Escape typed into it after the operator turned to it keeps A."""
    ours = pid_of(frame)
    # The pointer on no window: under PointerRoot the window under the pointer would have the keyboard.
    xdotool("mousemove", "--sync", "1599", "999")
    if root.query_pointer().child:
        return f"a window lies in the screen's corner ({stacking()})"
    d.set_input_focus(X.PointerRoot, X.RevertToPointerRoot, X.CurrentTime)
    d.sync()
    before = {w.id for w in mapped()}
    close(frame, forged=True)
    question = wait_for(lambda: new_window_of(ours, before=before), 20)
    if question is None:
        return f"the close showed no question ({stacking()})"
    if not wait_for(lambda: user_time(question), 10):
        return "the toolkit did not ask for the keyboard for the question"
    if wait_for(focus_on(question), 2):
        return "the question of a close nobody here made took the keyboard"
    xdotool("windowfocus", "--sync", str(question.id), "key", "Escape")
    if not wait_for(lambda: question.id not in [w.id for w in mapped()], 10) or not alive(ours):
        return f"Escape did not keep A (focus: {focus_title()}; {stacking()})"
    return None


def in_left_half(window):
    """Whether the window lies in the left half of the screen (A's place beside B)."""
    try:
        position = window.translate_coords(root, 0, 0)
        return -position.x + window.get_geometry().width <= 800
    except Exception:
        return False


def question_and_click_beside(frame):
    """A and a New Window B side by side, B opened by Ctrl+N and taking the keyboard; B's close asks with the
    keyboard; a click into A's zoom-factor box and 77, Return, 3 typed reach A; B and its question stay."""
    ours = pid_of(frame)
    xdotool("windowsize", str(frame.id), "780", "900", "windowmove", str(frame.id), "0", "0")
    if not wait_for(lambda: in_left_half(frame)):
        return "A did not move to the left half of the screen"
    before = {pid_of(w) for w in mapped()}
    if not click_into(frame, *centre_of(frame)):
        return f"a click did not give A the keyboard (focus: {focus_title()})"
    xdotool("key", "ctrl+n")
    other = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, *before)), None))
    if other is None:
        return f"Ctrl+N opened no window ({stacking()})"
    pid = pid_of(other)
    if not wait_for(lambda: f"[User : {USER}]" in title(other) and title(other).startswith("Process Display")):
        return f"the New Window's start did not end ({title(other)})"
    if not wait_for(focus_on(other), 10):
        return f"the New Window's window came up without the keyboard (focus: {focus_title()})"
    xdotool("windowsize", str(other.id), "780", "900", "windowmove", str(other.id), "810", "0")
    if not wait_for(lambda: not in_left_half(other) and centre_of(other)[0] > 800):
        return "B did not move to the right half of the screen"
    box = wait_for(lambda: (zoom_box(ours) or [10 ** 6])[0] < 780 and zoom_box(ours))
    if not box:
        return f"A shows no zoom-factor box within its half of the screen ({zoom_box(ours)})"
    shown = {w.id for w in mapped()}
    close(other)
    question = wait_for(lambda: new_window_of(pid, before=shown))
    if question is None:
        return f"B's close showed no question ({stacking()})"
    if not wait_for(focus_on(question), 10):
        return f"B's question came up without the keyboard (focus: {focus_title()})"
    if not click_into(frame, box[0] + box[2] // 2, box[1] + box[3] // 2):
        return f"the click did not give A the keyboard (focus: {focus_title()})"
    xdotool("key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", KEY_DELAY_MS, "77")
    if not wait_for(lambda: (zoom_box(ours) or [None] * 5)[4] == "77", 10):
        return f"77 did not reach A's zoom-factor box (it shows '{(zoom_box(ours) or [None] * 5)[4]}'; focus: {focus_title()})"
    xdotool("key", "Return")
    xdotool("type", "--delay", KEY_DELAY_MS, "3")
    if not wait_for(lambda: (zoom_box(ours) or [""] * 5)[4].endswith("3"), 10):
        return f"what was typed after Return did not reach A (focus: {focus_title()}; {stacking()})"
    if not alive(pid) or question.id not in [w.id for w in mapped()]:
        return "B or its question went: the Return answered it"
    # Yes ends B.
    xdotool("windowfocus", "--sync", str(question.id), "key", "Return")
    if not wait_for(lambda: not alive(pid)):
        return "B did not end on Yes"
    return None


def request_answered_by_a_click(frame):
    """The messaging service (SERVICE) asks A's next login for control of an area at once: the request comes up
    in front of A without the keyboard, asking for attention, and stays so through full screen on and off
    (Ctrl+H, Escape); a click on its Accept answers it, and the keyboard is back on A: with the pointer away
    from A, Ctrl+L shows A's Logout dialog."""
    ours = pid_of(frame)
    ready = os.path.join(os.path.dirname(HOLD), "service-ready")
    # What the service says: among it each answer it got.
    said = os.path.join(os.path.dirname(HOLD), "service-said")
    with open(said, "wb") as errors:
        service = subprocess.Popen(["/usr/bin/python3", SERVICE, "--delay", "0", "--ready", ready],
                                   stdout=subprocess.DEVNULL, stderr=errors)

    def answered(how):
        return lambda: f"the operator {how} the request" in open(said, errors="replace").read()

    request = None
    try:
        # Its start makes its certificates, which at load takes a while.
        if not wait_for(lambda: os.path.exists(ready) and os.path.getsize(ready) > 0 or service.poll() is not None,
                        BOUND) or service.poll() is not None:
            return "the messaging service did not come up"
        dialog = logged_out(frame)
        if isinstance(dialog, str):
            return dialog
        xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD[len(PASSWORD) // 2:])
        xdotool("key", "Return")
        if not wait_for(lambda: logged_in(frame), 20):
            return f"A did not log in again ({title(frame)})"
        request = seen_then_pause(window_of(ours, "Skylet - Area of Responsibility request"))
        if request is None:
            return f"the messaging service's request did not come up ({stacking()})"
        if has_keyboard(request) or not above(request, frame) or not urgent(request):
            return (f"the request is not in front of A without the keyboard asking for attention (focus: "
                    f"{focus_title()}; {stacking()})")
        if not wait_for(focus_on(frame), 10) or not wait_for(lambda: zoom_box(ours)):
            return f"A has no keyboard after its login (focus: {focus_title()})"
        outcome = full_screen_on_and_off(ours)
        if outcome:
            return outcome
        if not wait_for(lambda: above(request, frame) and urgent(request), 10):
            return (f"after full screen on and off the request is not in front of A asking for attention "
                    f"(urgent: {urgent(request)}; {stacking()})")
        # Its Accept button lies at (119, 98) of the dialog's 205 x 112 units.
        geometry = request.get_geometry()
        position = request.translate_coords(root, 0, 0)
        click(-position.x + geometry.width * 119 // 205, -position.y + geometry.height * 98 // 112)
        if not wait_for(lambda: request.id not in [w.id for w in mapped()], 10):
            return f"the click on Accept did not answer the request ({stacking()})"
        if not wait_for(answered("accepted"), 20):
            return f"the service did not get A's acceptance ({stacking()})"
        xdotool("mousemove", "--sync", "1599", "999")
        if not wait_for(focus_on(frame), 10):
            return f"the keyboard did not come back to A from the request (focus: {focus_title()})"
        xdotool("key", "ctrl+l")
        logout = wait_for(window_of(ours, "Skylet - Logout"), 20)
        if logout is None:
            return f"Ctrl+L after the answer showed no Logout dialog (focus: {focus_title()}; {stacking()})"
        close_dialog(logout)
        return None
    finally:
        if request is not None and request.id in [w.id for w in mapped()]:
            close_dialog(request)  # rejected, so that it does not stay for the steps after
            # A sends the answer once the dialog closed: a service ended before it got it would leave A's box
            # telling that the answer could not be sent.
            wait_for(answered("rejected"), 20)
        end(service)
        trace = os.environ.get("KEYBOARD_ORDER_TRACE")
        if trace and "CORVANE_TRACE" in os.environ:
            with open(trace, "ab") as to, open(said, "rb") as what:
                to.write(what.read())


def keyboard_back_after_a_window_manager_ended(frame):
    """(Without a window manager) the root window still names the check window of a window manager that ended:
    A's Logout dialog (Ctrl+L) closed by Escape gives the keyboard back to A, with the pointer away from A."""
    ours = pid_of(frame)
    check = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
    gone = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent)
    gone.change_property(check, Xatom.WINDOW, 32, [gone.id])
    root.change_property(check, Xatom.WINDOW, 32, [gone.id])
    gone.destroy()
    d.sync()
    try:
        # Given as a click gives it (a window of an earlier step may lie over A's middle).
        xdotool("windowfocus", "--sync", str(frame.id))
        if not wait_for(focus_on(frame), 10):
            return f"A did not get the keyboard (focus: {focus_title()})"
        xdotool("mousemove", "--sync", "1599", "999")
        xdotool("key", "ctrl+l")
        logout = wait_for(window_of(ours, "Skylet - Logout"), 20)
        if logout is None:
            return f"Ctrl+L showed no Logout dialog (focus: {focus_title()}; {stacking()})"
        if not wait_for(focus_on(logout), 10):
            return f"the Logout dialog came up without the keyboard (focus: {focus_title()})"
        xdotool("key", "Escape")
        if not wait_for(lambda: logout.id not in [w.id for w in mapped()], 10):
            return f"Escape did not close the Logout dialog (focus: {focus_title()})"
        if not wait_for(focus_on(frame), 10):
            return f"the keyboard did not come back to A from its Logout dialog (focus: {focus_title()})"
        return None
    finally:
        root.delete_property(check)
        d.sync()


def keys_after_a_restart_in_full_screen(frame):
    """(Without a window manager) a window B of ENGINEER (whose layout this machine has never saved) in full
    screen is logged out, which saves its layout so, and ended; another start, logged in as ENGINEER in its
    login dialog, comes up in full screen, and Escape, the first key, brings its bars back."""
    before = {pid_of(w) for w in mapped()}
    start("-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER").wait()
    b = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, *before)
                               and "[User : ENGINEER]" in title(w)
                               and title(w).startswith("Process Display (station)")), None))
    if b is None:
        return f"the ENGINEER start showed no window ({stacking()})"
    pid = pid_of(b)
    restarted = None
    try:
        if not click_into(b, *centre_of(b)) or not wait_for(lambda: zoom_box(pid)):
            return f"a click did not give B the keyboard (focus: {focus_title()})"
        xdotool("key", "ctrl+h")
        if not wait_for(lambda: zoom_box(pid) is None, 20):
            return f"Ctrl+H did not show B full screen (focus: {focus_title()})"
        login = log_out_by_its_dialog(b, "ENGINEER")
        if isinstance(login, str):
            return f"B: {login}"
        close_dialog(login)
        shown = {w.id for w in mapped()}
        close(b)
        question = wait_for(lambda: new_window_of(pid, before=shown), 20)
        if question is None:
            return f"B's close showed no question ({stacking()})"
        xdotool("windowfocus", "--sync", str(question.id), "key", "Return")
        if not wait_for(lambda: not alive(pid), 30):
            return "B did not end on Yes"
        # Its trace tells when the login dialog asks for one of ENGINEER's two roles.
        trace = os.path.join(os.path.dirname(HOLD), "restart-trace")
        environment = {k: v for k, v in os.environ.items() if k != "DESKTOP_STARTUP_ID"}
        environment["CORVANE_TRACE"] = "1"
        with open(trace, "wb") as errors:
            restarted = subprocess.Popen([PROGRAM], stdout=subprocess.DEVNULL, stderr=errors, env=environment)
        login = seen_then_pause(window_of(restarted.pid, "Skylet - Login"))
        if login is None or not click_into(login, *centre_of(login)):
            return f"the new start showed no login dialog to click into ({stacking()}; focus: {focus_title()})"
        xdotool("key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", KEY_DELAY_MS, "ENGINEER")
        xdotool("key", "Tab")
        xdotool("type", "--delay", KEY_DELAY_MS, "Engineer-2")
        xdotool("key", "Return")
        if not seen_then_pause(lambda: "InitializeRoleComboBox" in open(trace, errors="replace").read(), 30):
            return "the login dialog did not ask for ENGINEER's role"
        xdotool("key", "Return")
        again = seen_then_pause(lambda: next((w for w in mapped() if pid_of(w) == restarted.pid
                                              and "[User : ENGINEER]" in title(w)
                                              and title(w).startswith("Process Display (station)")
                                              and xwindows.bar_item(BARMAP, restarted.pid, "tbFullscreenClose")),
                                             None))
        if again is None:
            return f"the new start did not log in and come up in full screen ({stacking()})"
        xdotool("key", "Escape")
        if not wait_for(lambda: zoom_box(restarted.pid), 20):
            return f"Escape did not bring the bars back (focus: {focus_title()})"
        return None
    finally:
        if alive(pid):
            os.kill(pid, signal.SIGTERM)
            wait_for(lambda: not alive(pid), 20)
        if restarted is not None:
            end(restarted)


def keyboard_after_the_automatic_logout(frame):
    """(Without a window manager) a window B of a machine folder of its own, whose installation ends a session
    after a minute, logged in and clicked into: once the session ended by itself, the login dialog B shows
    or the box that says so has the keyboard, and Return and the password reach it there."""
    machine = os.path.join(os.path.dirname(HOLD), "auto-logout-machine")
    runtime = os.path.join(os.path.dirname(HOLD), "auto-logout-runtime")
    shutil.copytree(os.environ["CORVANE_MACHINE_DIR"], machine, ignore=shutil.ignore_patterns("*.lock"))
    os.makedirs(runtime, mode=0o700)
    system = os.path.join(machine, "demo", "basesystem", "system.cfg")
    with open(system) as f:
        text = f.read()
    with open(system, "w") as f:
        f.write(text.replace("session_timeout = 0", "session_timeout = 1"))
    environment = {k: v for k, v in os.environ.items() if k not in ("DESKTOP_STARTUP_ID", "CORVANE_TEST_HOLD_DIALOG")}
    environment.update(CORVANE_MACHINE_DIR=machine, CORVANE_RUNTIME_DIR=runtime)
    ours = pid_of(frame)
    subprocess.run([PROGRAM, "-login", USER, PASSWORD, "DEMO"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=environment)
    b = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, ours) and logged_in(w)
                               and title(w).startswith("Process Display (station)")), None))
    if b is None:
        return f"the start with the minute's session showed no window ({stacking()})"
    pid = pid_of(b)
    try:
        if not click_into(b, *centre_of(b)):
            return f"a click did not give B the keyboard (focus: {focus_title()})"
        login = wait_for(window_of(pid, "Skylet - Login"), 2 * BOUND)
        if login is None or logged_in(b):
            return f"B's session did not end by itself ({title(b)}; {stacking()})"
        box = wait_for(lambda: new_window_of(pid, before={b.id, login.id}), 20)
        if box is None:
            return f"no box told why B was logged out ({stacking()})"
        if not wait_for(lambda: has_keyboard(login) or has_keyboard(box) or None, 10):
            return f"neither B's login dialog nor its box has the keyboard (focus: {focus_title()}; {stacking()})"
        if has_keyboard(box):
            xdotool("key", "Return")
            if not wait_for(lambda: box.id not in [w.id for w in mapped()] or None, 10):
                return f"Return did not answer the box that had the keyboard (focus: {focus_title()})"
            if not wait_for(focus_on(login), 10):
                return f"the keyboard did not go from the box to the login dialog (focus: {focus_title()})"
        xdotool("key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", KEY_DELAY_MS, USER)
        xdotool("key", "Tab", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD)
        xdotool("key", "Return")
        if not wait_for(lambda: logged_in(b), 20):
            return f"the keys typed after the logout did not log B in (focus: {focus_title()}; {stacking()})"
        return None
    finally:
        os.kill(pid, signal.SIGTERM)
        wait_for(lambda: not alive(pid), 20)


def known_state(frame):
    """Brings A back to where each step starts from, whatever the step before left: logged in, its window
    alone on the display, no dialog, box or question of it open (each answered by Escape; a login dialog
    logs in). What it found, else None."""
    ours = pid_of(frame)
    found = []
    for _ in range(5):
        left = [w for w in mapped() if pid_of(w) == ours and w.id != frame.id]
        if not left:
            break
        window = left[-1]
        found.append(f"'{title(window)}'")
        if title(window) == "Skylet - Login":
            xdotool("windowfocus", "--sync", str(window.id), "key", "ctrl+a", "BackSpace")
            xdotool("type", "--delay", KEY_DELAY_MS, USER)
            xdotool("key", "Tab", "ctrl+a", "BackSpace")
            xdotool("type", "--delay", KEY_DELAY_MS, PASSWORD)
            xdotool("key", "Return")
            wait_for(lambda: logged_in(frame), 20)
        else:
            xdotool("windowfocus", "--sync", str(window.id), "key", "Escape")
        wait_for(lambda: window.id not in [w.id for w in mapped()], 10)
    return f"found open: {', '.join(found)}" if found else None


def step(name, run, frame):
    """Runs one step from the known state; prints "NAME: held" or "NAME: lost: why" (with what the step
    before left open, if anything)."""
    before = known_state(frame)
    return report(name, run(frame), before)


def report(name, outcome, before=None):
    if outcome and before:
        outcome += f" ({before} before the step)"
    print(f"{name}: " + (f"lost: {outcome}" if outcome else "held"), flush=True)
    return outcome is None


def main():
    if UNDER_WINDOW_MANAGER and not wait_for(window_manager):
        print("no window manager came up", flush=True)
        return 2
    # Its start is over once it shows its start display.
    frame = wait_for(lambda: next((w for w in mapped() if f"[User : {USER}]" in title(w)
                                   and title(w).startswith("Process Display (station)")), None))
    if frame is None:
        print(f"window A was not found ({stacking()})", flush=True)
        return 2
    held = step("the window's own keys right after the start", own_keys_after_the_start, frame)
    held &= step("a request answered by a click gives the keyboard back", request_answered_by_a_click, frame)
    if UNDER_WINDOW_MANAGER:
        held &= step("a close's question and a click into the window beside", question_and_click_beside, frame)
    held &= step("late dialog", late_dialog, frame)
    held &= step("late dialog after a click elsewhere", late_dialog_after_a_click_elsewhere, frame)
    held &= step("a dialog turned to as it comes up", dialog_turned_to_as_it_comes_up, frame)
    held &= step("a password typed while a hand-over brings a box", password_while_a_hand_over_brings_a_box, frame)
    held &= step("a password typed while starts come up", password_while_starts_come_up, frame)
    # The three receiver steps run as one from the known state.
    before = known_state(frame)
    for name, outcome in receiver_steps(frame):
        held &= report(name, outcome, before)
    if not UNDER_WINDOW_MANAGER:
        held &= step("keys typed under PointerRoot while a start launched ahead comes up", keys_stay_under_pointer_root,
                     frame)
        held &= step("a close's question while nobody has the keyboard", question_while_nobody_has_the_keyboard, frame)
        held &= step("the keyboard comes back after a window manager ended", keyboard_back_after_a_window_manager_ended,
                     frame)
        held &= step("the keys right after a restart in full screen", keys_after_a_restart_in_full_screen, frame)
        held &= step("the keyboard after the automatic logout", keyboard_after_the_automatic_logout, frame)
    return 0 if held else 1


sys.exit(main())
