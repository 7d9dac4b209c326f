"""Tells whether every way the operator ends a window while a box of it waits takes one path: the end waits
until the box is answered (the box in front, asking for attention), and nothing runs in a window that ended.

Run by BoxEndsTest under the test's X server without a window manager, with the programs' trace going to
TRACE. It starts window A (-windowname:A, logged in by -login), then R, a -lumen start that becomes the receiver
of the hand-overs, and logs in in R's login dialog. Each step clicks into R (R has the keyboard), hands it a
display that is not there (another start, -lumen nope.v), so that R's box "Can not open file nope.v" comes up
without the keyboard and blocks nothing, and ends R a way the operator would while the box waits:
  Ctrl+Q        Ctrl+Q and Return typed into R;
  Main > Exit   the Main menu opened by a click and Exit chosen in it;
  Logout        Ctrl+L and the Logout button of the dialog it shows;
  title bar     a title bar's close (WM_DELETE_WINDOW with the server's time).
First, two -windowname hand-overs to A while A's box for a display that is not there waits: each start must end
0 (A took its display while the box waits) and, once the box is answered, A must show both in the order they
came (the second in its title, the first as its Back). Then, a second hand-over while R's first one's box waits:
its box must wait behind the first, not open inside it, and show once the first has been answered; and two -lumen
starts with a login while R's box waits: both end 0, and R shows both in order once the box is answered.
Each time R's trace must say that the end waits for the box, and R and the box must still show, the box in
front of R and asking for attention; once the operator has answered the box, the end runs: a close asks its
question, answered No the first times (R stays as it was) and Yes at the title bar's close (R ends); the
Logout logs R out (and the operator logs in again). Throughout, R must never trace that a caller found its
window ended (the check the program makes after a hand-over's box).
Then window E of an engineer (-windowname:E, logged in by -login with a session limit of a minute) opens
Settings > Busbar Colouring, and its sheet must be gone once the automatic logout has come; logged in again, E
opens the sheet again, and it must be gone after Ctrl+L and the Logout of the dialog it shows. Logged in once
more, E opens Settings > Change menu font (the toolkit's own font dialog, a nested loop like any box) and is
sent SIGTERM: it must end with 18, the dialog closed first (the script adopts E's process, whose start ended,
to read how it ends).
Last, windows are left for the test to end the X server under them: A with a box (a hand-over of a display
that is not there) and B, a second window logged in by -login, without one, their process ids said on a line of
their own; and the display's end table: each state is taken by windows of a machine and session of their own
under TABLE, twice, the reference ended by SIGTERM there and then (it must end 18), the other left (its folders
and process ids said on a line "display end row ..."): a close question asked by Ctrl+Q and by another client's
close (WM_DELETE_WINDOW without a time), Ctrl+Q kept behind a box, full screen, the font dialog, a property sheet
(the coloring settings), the login dialog of a window started without a login, two windows, a plain window
with the toolkit's warnings switched off by QT_LOGGING_RULES and by the user's qtlogging.ini, and Settings > Save
layout, whose save (the reference's) shows its box "Layout has been successfully saved": the window left waits in
its save for a lock on its settings folders that another process holds until the X server has ended, and then
has its box to show on a display that went. The table's windows preload X_WATCH, which says each window request
made once the X connection broke.
One line per step: "STEP: held" or "STEP: lost: why". Exits 0 when every step held, 1 when one did not, 2 when
A or R did not come up.

Arguments: USER PASSWORD PROGRAM BARMAP TRACE MACHINE (the machine folder of the programs) TABLE X_WATCH.
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

from xwindows import (bar_records, root, title, mapped, wait_for, pid_of, close, xdotool, alive, stacking, shows, above,
                      urgent, new_window_of, seen_then_pause, full_screen)

USER, PASSWORD, PROGRAM, BARMAP, TRACE, MACHINE, TABLE, X_WATCH = sys.argv[1:9]
ENDED_IN_BOX = "the window ended while"


def start(*arguments):
    with open(TRACE, "ab") as errors:
        return subprocess.Popen([PROGRAM, *arguments], stdout=subprocess.DEVNULL, stderr=errors)


def trace():
    try:
        with open(TRACE, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def boxes_about(name):
    """How many boxes the trace says were asked about `name`."""
    return sum(1 for line in trace().splitlines() if "MessageBox(...), " in line and name in line)












def back_caption(pid):
    """The caption of the window's Back tool, from its published bars ("" where it shows none)."""
    try:
        with open(os.path.join(BARMAP, f"bar-{pid}.txt"), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return ""
    return next((fields[2] for fields in (line.split("\t") for line in lines)
                 if len(fields) >= 3 and fields[0] == "tool" and fields[2].startswith("Back")), "")


def shown_in_order(frame, first, second):
    """None when the window shows `second` and its Back leads to `first`, else what it shows."""
    pid = pid_of(frame)
    # Back names the display as the history keeps it, in capitals: "Back (BAY2.V)".
    if wait_for(lambda: f"({second})" in title(frame) and f"({first.upper()}.V)" in back_caption(pid), 30):
        return None
    return f"it shows {title(frame)!r}, its Back {back_caption(pid)!r}"


WAITING_HAND_OVER = "The hand-over of window "


def hand_overs_while_box_waits(frame, box, name, arguments):
    """Two starts that hand `frame` bay2 and then bay3 (each with `arguments`) while its box waits: None when each
    ends 0, the window's trace says that each waits, nothing shows before the box is answered, and both show in
    order after it; else why not."""
    done = trace().count(WAITING_HAND_OVER)
    for display in ("bay2", "bay3"):
        try:
            code = start(*arguments, rf"C:\kn\apl\DEMO\PICT\{display}.v").wait(60)
        except subprocess.TimeoutExpired:
            code = "nothing in 60 s"
        if code != 0:
            return f"the start that hands {name} {display} ended {code}"
    if not wait_for(lambda: trace().count(WAITING_HAND_OVER) >= done + 2, 20):
        return f"{name}'s trace does not say that both hand-overs wait for the box"
    if "(bay2)" in title(frame) or "(bay3)" in title(frame):
        return f"{name} showed a hand-over while its box waits ({title(frame)})"
    xdotool("windowfocus", "--sync", str(box.id), "key", "Return")
    if not wait_for(lambda: not shows(box), 10):
        return "the box was not answered by Return"
    why = shown_in_order(frame, "bay2", "bay3")
    return f"{name} did not show both hand-overs in order: {why}" if why else None


def named_hand_overs(a):
    """Two -windowname hand-overs to A while A's box waits (see hand_overs_while_box_waits)."""
    pid = pid_of(a)
    before = {w.id for w in mapped()}
    asked = boxes_about("nope.v")
    start("-windowname:A", "nope.v")
    if not wait_for(lambda: boxes_about("nope.v") > asked, 30):
        return "the hand-over to A asked no box"
    box = wait_for(lambda: new_window_of(pid, before))
    if box is None:
        return f"A's box did not show ({stacking()})"
    return hand_overs_while_box_waits(a, box, "A", ["-windowname:A"])


def logged_in(frame):
    return f"[User : {USER}]" in title(frame)


def centre_of(window):
    position = window.translate_coords(root, 0, 0)
    geometry = window.get_geometry()
    return -position.x + geometry.width // 2, -position.y + geometry.height // 2


def click(x, y):
    xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


class Steps:
    def __init__(self, frame):
        self.frame = frame
        self.pid = pid_of(frame)

    def hand_over_box(self):
        """R's box for a display another start hands it, with R clicked into first: (box, None) or (None, why)."""
        xdotool("windowfocus", "--sync", str(self.frame.id))
        click(*centre_of(self.frame))
        before = {w.id for w in mapped()}
        asked = boxes_about("nope.v")
        start("-lumen", "nope.v")
        if not wait_for(lambda: boxes_about("nope.v") > asked, 30):
            return None, "the hand-over asked no box"
        box = wait_for(lambda: new_window_of(self.pid, before))
        if box is None:
            return None, f"the hand-over's box did not show ({stacking()})"
        return box, None

    def waits_for(self, box, end, done):
        """After `end` (done: the number of waiting lines before): None when R's trace says it waits for the
        box and R and the box show, the box in front and urgent; else why not."""
        line = wait_for(lambda: trace().count(f'waits until the box "{title(box)}" is answered') > done, 20)
        if not line:
            return f"R's trace does not say that its {end} waits for the box ({stacking()})"
        if not alive(self.pid) or not shows(self.frame):
            return f"R went while its box waited ({stacking()})"
        if not shows(box):
            return f"the box went before it was answered ({stacking()})"
        if not above(box, self.frame):
            return f"the box is not in front of R ({stacking()})"
        if not urgent(box):
            return "the box does not ask for attention"
        return None

    def answer(self, box):
        """The operator turns to the box and answers it."""
        xdotool("windowfocus", "--sync", str(box.id), "key", "Return")
        return bool(wait_for(lambda: not shows(box), 10))

    def question(self, before, yes):
        """R's close question, once its box is answered: answered Yes or No. None, or why not."""
        question = wait_for(lambda: new_window_of(self.pid, before, "Skylet"), 20)
        if question is None:
            return f"the close that waited asked no question once the box was answered ({stacking()})"
        # Yes is the default button; No is the other one, Tab away, and Space presses it.
        xdotool("windowfocus", "--sync", str(question.id), "key", *(["Return"] if yes else ["Tab", "space"]))
        if yes:
            return None if wait_for(lambda: not alive(self.pid), 60) else "R did not end on Yes"
        if not wait_for(lambda: not shows(question), 10):
            return "No did not answer the question"
        if not alive(self.pid) or not shows(self.frame) or not logged_in(self.frame):
            return f"R did not stay as it was on No ({title(self.frame)}; {stacking()})"
        return None

    def close_while_box_waits(self, end, act, yes=False):
        box, why = self.hand_over_box()
        if why:
            return why
        done = trace().count("is answered")
        why = act() or self.waits_for(box, end, done)
        if why:
            return why
        before = {w.id for w in mapped()}
        if not self.answer(box):
            return "the box was not answered by Return"
        return self.question(before, yes)

    def second_hand_over(self):
        """A second hand-over while the first one's box waits: its box waits behind the first instead of opening
        inside it; once the first is answered, the second shows, and is answered in turn."""
        box, why = self.hand_over_box()
        if why:
            return why
        waiting = "The hand-over of window "
        done = trace().count(waiting)
        before = {w.id for w in mapped()}
        start("-lumen", "nope.v")
        if not wait_for(lambda: trace().count(waiting) > done, 20):
            return f"R's trace does not say that the second hand-over waits for the box ({stacking()})"
        if new_window_of(self.pid, before) is not None:
            return f"the second hand-over opened a window while the first box waits ({stacking()})"
        if not self.answer(box):
            return "the first box was not answered by Return"
        second = wait_for(lambda: new_window_of(self.pid, before), 20)
        if second is None:
            return f"the hand-over that waited showed no box once the first was answered ({stacking()})"
        if not self.answer(second):
            return "the second box was not answered by Return"
        return None

    def lumen_hand_overs_with_login(self):
        """Two -lumen starts, each with the operator's login and a display, while R's box waits."""
        box, why = self.hand_over_box()
        if why:
            return why
        return hand_overs_while_box_waits(self.frame, box, "R", ["-lumen", "-login", USER, PASSWORD, "DEMO"])

    def ctrl_q(self):
        def act():
            xdotool("key", "ctrl+q")
            # The operator's Return after it: the close must not be answered by it in the box's place.
            xdotool("key", "Return")
            return None
        return self.close_while_box_waits("close", act)

    def main_exit(self):
        def act():
            item = menu_item(self.pid, "miMain")
            if item is None:
                return "R publishes no Main menu"
            before = {w.id for w in mapped()}
            click(item[0] + item[2] // 2, item[1] + item[3] // 2)
            if wait_for(lambda: new_window_of(self.pid, before), 10) is None:
                return f"a click on Main opened no menu ({stacking()})"
            # Exit is the menu's last item: Up from none chosen reaches it.
            xdotool("key", "Up", "Return")
            return None
        return self.close_while_box_waits("close", act)

    def title_bar(self):
        return self.close_while_box_waits("close", lambda: close(self.frame) or None, yes=True)

    def logout(self):
        box, why = self.hand_over_box()
        if why:
            return why
        before = {w.id for w in mapped()}
        xdotool("windowfocus", "--sync", str(self.frame.id), "key", "ctrl+l")
        dialog = wait_for(lambda: new_window_of(self.pid, before, "Skylet - Logout"), 20)
        if dialog is None:
            return f"Ctrl+L showed no logout dialog ({stacking()})"
        done = trace().count("is answered")
        # Its Logout button lies at (97, 159) of the dialog's 255 x 175 units.
        geometry = dialog.get_geometry()
        position = dialog.translate_coords(root, 0, 0)
        xdotool("windowfocus", "--sync", str(dialog.id))
        click(-position.x + geometry.width * 97 // 255, -position.y + geometry.height * 159 // 175)
        why = self.waits_for(box, "logout", done)
        if why:
            return why
        if not logged_in(self.frame):
            return "R logged out while its box waited"
        if not self.answer(box):
            return "the box was not answered by Return"
        if not wait_for(lambda: not logged_in(self.frame), 20):
            return f"the Logout that waited did not log out once the box was answered ({title(self.frame)})"
        login = wait_for(lambda: next((w for w in mapped() if title(w) == "Skylet - Login"), None), 20)
        if login is None:
            return f"the logged-out window shows no login dialog ({stacking()})"
        # Logged in again through it, for the steps after.
        xdotool("windowfocus", "--sync", str(login.id), "key", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", "20", USER)
        xdotool("key", "Tab")
        xdotool("type", "--delay", "20", PASSWORD)
        xdotool("key", "Return")
        if not wait_for(lambda: logged_in(self.frame) and title(self.frame).startswith("Process Display")):
            return f"the login after the Logout did not end ({title(self.frame)})"
        return None


def menu_bar_item(pid, kind, name, enabled_only=False):
    """(x, y, width, height) of an item of the window's published bars: kind "menubar" for the menu bar,
    "menu" for the open popup menu, "tool" for a toolbar's tool (enabled_only: only an enabled one)."""
    for fields in bar_records(BARMAP, pid):
        if len(fields) >= 7 and fields[0] == kind and fields[1] == name and (
                not enabled_only or (len(fields) >= 8 and fields[7] == "1")):
            return int(fields[3]), int(fields[4]), int(fields[5]), int(fields[6])
    return None


def menu_item(pid, name):
    return menu_bar_item(pid, "menubar", name)


def popup_item(pid, name):
    return menu_bar_item(pid, "menu", name, enabled_only=True)
    for line in lines:
        fields = line.split("\t")
        if len(fields) >= 8 and fields[0] == "menu" and fields[1] == name and fields[7] == "1":
            return int(fields[3]), int(fields[4]), int(fields[5]), int(fields[6])
    return None


ENGINEER, ENGINEER_PASSWORD = "ENGINEER", "Engineer-2"
SHEET = "Network Topology Coloring Settings"
ROLES_OFFERED = "CMenuLoginDlg::LoggedInDlgItemsInit()"


def session_limit(minutes):
    """Sets the installation's session limit, which each login from then on reads."""
    path = os.path.join(MACHINE, "demo", "basesystem", "system.cfg")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(re.sub(r"(?m)^session_timeout = \d+$", f"session_timeout = {minutes}", text))


def engineer_window():
    return next((w for w in mapped() if f"[User : {ENGINEER}]" in title(w)
                 and title(w).startswith("Process Display")), None)


def engineer_logged_in():
    """The engineer's window once logged in, None when it did not; the engineer has several roles: the first one
    offered is taken."""
    role = wait_for(lambda: engineer_window() or next((w for w in mapped() if title(w) == "Skylet - Select Role"), None))
    if role is not None and title(role) == "Skylet - Select Role":
        xdotool("windowfocus", "--sync", str(role.id), "key", "Return")
    # The operator sees the window come up for the user and acts a moment later.
    return seen_then_pause(engineer_window)


def log_in_engineer(frame):
    """The engineer logged in again in the login dialog of the logged-out `frame`. None, or why not."""
    login = wait_for(lambda: new_window_of(pid_of(frame), (), "Skylet - Login"), 20)
    if login is None:
        return f"the logged-out window shows no login dialog ({stacking()})"
    offered = trace().count(f"[{pid_of(frame)}] {ROLES_OFFERED}")
    xdotool("windowfocus", "--sync", str(login.id), "key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", "20", ENGINEER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", ENGINEER_PASSWORD)
    xdotool("key", "Return")
    # The dialog offers a user of several roles the role of the session, and its Login button (at (39, 159) of
    # its 255 x 175 units) takes the one offered.
    if not wait_for(lambda: engineer_window() or trace().count(f"[{pid_of(frame)}] {ROLES_OFFERED}") > offered, 20):
        return f"the login did not end, nor offered a role ({title(frame)}; {stacking()})"
    if not engineer_window():
        geometry = login.get_geometry()
        position = login.translate_coords(root, 0, 0)
        click(-position.x + geometry.width * 39 // 255, -position.y + geometry.height * 159 // 175)
    return None if engineer_logged_in() else f"the login did not end ({title(frame)}; {stacking()})"


def settings_entry(frame, name):
    """The Settings menu of `frame` opened by a click: where its enabled entry `name` lies, or None."""
    pid = pid_of(frame)
    item = wait_for(lambda: menu_item(pid, "miSettings"), 20)
    if item is None:
        return None
    xdotool("windowraise", str(frame.id), "windowfocus", "--sync", str(frame.id))
    click(item[0] + item[2] // 2, item[1] + item[3] // 2)
    return wait_for(lambda: popup_item(pid, name), 20)


def open_sheet(frame):
    """Settings > Busbar Colouring clicked in `frame`: (the sheet it shows, None), or (None, why not)."""
    pid = pid_of(frame)
    entry = settings_entry(frame, "miTBusbarColoring")
    if entry is None:
        return None, f"the Settings menu shows no enabled Busbar Colouring ({stacking()})"
    click(entry[0] + entry[2] // 2, entry[1] + entry[3] // 2)
    sheet = wait_for(lambda: new_window_of(pid, (), SHEET), 20)
    return (sheet, None) if sheet else (None, f"Busbar Colouring showed no sheet ({stacking()})")


def sheet_ends_with_the_session(e):
    """E's busbar colouring sheet open at the automatic logout, and again at the Logout of its login dialog:
    gone each time once E is logged out. E is logged in again after each. None, or why not."""
    pid = pid_of(e)
    sheet, why = open_sheet(e)
    if why:
        return why
    before = {w.id for w in mapped()}
    # The minute of the session runs out with the sheet open.
    if not wait_for(lambda: f"[User : {ENGINEER}]" not in title(e), 150):
        return f"the automatic logout did not come ({title(e)})"
    if shows(sheet):
        return f"the sheet stays after the automatic logout ({stacking()})"
    # It says why it logged out, in a box of its own.
    box = wait_for(lambda: new_window_of(pid, before, "Skylet"), 20)
    if box is None:
        return f"the automatic logout said nothing ({stacking()})"
    xdotool("windowfocus", "--sync", str(box.id), "key", "Return")
    why = log_in_engineer(e)
    if why:
        return "after the automatic logout, " + why
    sheet, why = open_sheet(e)
    if why:
        return why
    xdotool("windowfocus", "--sync", str(e.id), "key", "ctrl+l")
    dialog = wait_for(lambda: new_window_of(pid, (), "Skylet - Logout"), 20)
    if dialog is None:
        return f"Ctrl+L showed no logout dialog ({stacking()})"
    # Its Logout button lies at (97, 159) of the dialog's 255 x 175 units.
    geometry = dialog.get_geometry()
    position = dialog.translate_coords(root, 0, 0)
    xdotool("windowfocus", "--sync", str(dialog.id))
    click(-position.x + geometry.width * 97 // 255, -position.y + geometry.height * 159 // 175)
    if not wait_for(lambda: f"[User : {ENGINEER}]" not in title(e), 20):
        return f"the Logout did not log out ({title(e)})"
    if shows(sheet):
        return f"the sheet stays after the Logout ({stacking()})"
    why = log_in_engineer(e)
    return "after the Logout, " + why if why else None


def open_font_dialog(frame):
    """Settings > Change menu font in `frame`: None once its dialog shows, else why not."""
    pid = pid_of(frame)
    font = settings_entry(frame, "miTChangeMenuFont")
    if font is None:
        return f"the Settings menu shows no enabled Change menu font ({stacking()})"
    before = {w.id for w in mapped()}
    click(font[0] + font[2] // 2, font[1] + font[3] // 2)
    if wait_for(lambda: new_window_of(pid, before), 20) is None:
        return f"Change menu font showed no dialog ({stacking()})"
    return None


def font_dialog_then_sigterm(frame):
    """`frame` with Settings > Change menu font open: SIGTERM ends it with 18. None, or why not."""
    pid = pid_of(frame)
    why = open_font_dialog(frame)
    if why:
        return f"E: {why}"
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        return "E's process is no child of the steps: how it ends cannot be read"
    began = time.monotonic()
    os.kill(pid, signal.SIGTERM)
    # Bounded: where the dialog keeps the window, it never ends.
    code = end_code(pid, 30)
    if code is None:
        return "SIGTERM left E running behind its font dialog for 30 s"
    print(f"E ended {code}, {time.monotonic() - began:.1f} s after SIGTERM", flush=True)
    return None if code == 18 else f"E ended with {code}, not 18"


def end_code(pid, bound):
    """The exit code of the child `pid` once it ended (negative: the signal that ended it); None when it still ran
    after `bound` seconds, and was killed."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            return os.waitstatus_to_exitcode(status)
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def step(name, outcome):
    if outcome is None and ENDED_IN_BOX in trace():
        outcome = "R traced that a caller found its window ended"
    print(f"{name}: " + (f"lost: {outcome}" if outcome else "held"), flush=True)
    return outcome is None


def main():
    # A -login start ends once its window runs: the window's process, orphaned, is adopted by this script,
    # which can then read how it ends.
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    start("-windowname:A", "-login", USER, PASSWORD, "DEMO").wait()
    a = wait_for(lambda: next((w for w in mapped() if f"[User : {USER}]" in title(w)
                               and title(w).startswith("Process Display (station)")), None))
    if a is None:
        print(f"window A was not found ({stacking()})", flush=True)
        return 2
    # R: a -lumen start, which becomes the receiver of the hand-overs; the operator logs in in its dialog.
    start("-lumen", r"C:\kn\apl\DEMO\PICT\bay1.v")
    frame = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, pid_of(a))
                                   and "bay1" in title(w)), None))
    login = frame and wait_for(lambda: next((w for w in mapped() if pid_of(w) == pid_of(frame)
                                             and title(w) == "Skylet - Login"), None))
    if not login:
        print(f"the receiver R did not come up with its login dialog ({stacking()})", flush=True)
        return 2
    # A click into its User name field (at 280, 133 of its 446 x 284 pixels), which may be filled already.
    geometry = login.get_geometry()
    position = login.translate_coords(root, 0, 0)
    xdotool("windowfocus", "--sync", str(login.id))
    click(-position.x + geometry.width * 280 // 446, -position.y + geometry.height * 133 // 284)
    xdotool("key", "ctrl+a", "BackSpace")
    xdotool("type", "--delay", "20", USER)
    xdotool("key", "Tab")
    xdotool("type", "--delay", "20", PASSWORD)
    xdotool("key", "Return")
    if not wait_for(lambda: logged_in(frame)):
        print(f"the receiver R did not log in ({title(frame)}; {stacking()})", flush=True)
        return 2
    held = step("two -windowname hand-overs while A's box waits", named_hand_overs(a))
    steps = Steps(frame)
    ways = [("a second hand-over while a box waits", steps.second_hand_over),
            ("two -lumen hand-overs with a login while a box waits", steps.lumen_hand_overs_with_login),
            ("Ctrl+Q while a box waits", steps.ctrl_q), ("Main > Exit while a box waits", steps.main_exit),
            ("Logout while a box waits", steps.logout), ("a title bar's close while a box waits", steps.title_bar)]
    for number, (name, way) in enumerate(ways):
        held &= step(name, way())
        if number + 1 < len(ways) and not alive(steps.pid):
            print(f"R has ended: the steps after '{name}' are not taken", flush=True)
            return 1
    # E: a window of a user who may change the busbar colouring and the menu font, whose first session may
    # last a minute (a login reads the limit: the later ones have none).
    session_limit(1)
    try:
        start("-windowname:E", "-login", ENGINEER, ENGINEER_PASSWORD, "DEMO").wait()
        e = engineer_logged_in()
    finally:
        session_limit(0)
    held &= step("the busbar colouring sheet at the automatic logout and at a Logout",
                 sheet_ends_with_the_session(e) if e else f"window E was not found ({stacking()})")
    held &= step("SIGTERM while a menu font dialog is open",
                 font_dialog_then_sigterm(e) if e and engineer_logged_in() else f"E is not logged in ({stacking()})")
    held &= step("windows left for the display's end", display_end_windows(a))
    held &= step("the display's end table", display_end_table())
    return 0 if held else 1


def display_end_windows(a):
    """Leaves A with a box (a hand-over of a display that is not there) and B, a second window logged in
    without one, for the test to end the X server under them; says their process ids. None, or why not."""
    start("-windowname:B", "-login", USER, PASSWORD, "DEMO").wait()
    b = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in (None, pid_of(a)) and logged_in(w)
                               and title(w).startswith("Process Display (station)")), None))
    if b is None:
        return f"window B did not come up logged in ({stacking()})"
    before = {w.id for w in mapped()}
    asked = boxes_about("nope.v")
    start("-windowname:A", "nope.v").wait()
    if not wait_for(lambda: boxes_about("nope.v") > asked, 30) or wait_for(lambda: new_window_of(pid_of(a), before)) is None:
        return f"A's box for the display handed to it did not show ({stacking()})"
    print(f"display end: A with a box {pid_of(a)}, B without one {pid_of(b)}", flush=True)
    return None


# The display's end in each state of the table: the state is taken twice, each time by a window of a machine and
# session of its own; the reference is ended by SIGTERM there and then, the other is left for the X server's end.
# The windows of the table preload X_WATCH, which says every window request made once the connection broke.


def table_env(folder, extra):
    env = dict(os.environ)
    env.update(CORVANE_MACHINE_DIR=os.path.join(folder, "machine"), CORVANE_RUNTIME_DIR=os.path.join(folder, "runtime"))
    env["LD_PRELOAD"] = " ".join(filter(None, [X_WATCH, env.get("LD_PRELOAD")]))
    env.update(extra)
    return env


def start_in(env, *arguments):
    with open(TRACE, "ab") as errors:
        return subprocess.Popen([PROGRAM, *arguments], env=env, stdout=subprocess.DEVNULL, stderr=errors)


def logged_in_window(env, name, user=USER, password=PASSWORD):
    """A -login start's logged-in window (-windowname:`name`), the first role taken where the user has several."""
    known = {pid_of(w) for w in mapped()}
    start_in(env, f"-windowname:{name}", "-login", user, password, "DEMO").wait()

    def frame():
        return next((w for w in mapped() if pid_of(w) not in known and f"[User : {user}]" in title(w)
                     and title(w).startswith("Process Display (station)")), None)
    role = wait_for(lambda: frame() or next((w for w in mapped() if pid_of(w) not in known
                                             and title(w) == "Skylet - Select Role"), None))
    if role is not None and title(role) == "Skylet - Select Role":
        xdotool("windowfocus", "--sync", str(role.id), "key", "Return")
    return wait_for(frame)


def question_of(frame, act):
    """`act` on the window; None once its close question shows, else why not."""
    pid = pid_of(frame)
    before = {w.id for w in mapped()}
    act()
    return None if wait_for(lambda: new_window_of(pid, before, "Skylet"), 20) else f"no close question ({stacking()})"


def key_into(frame, key):
    xdotool("windowfocus", "--sync", str(frame.id), "key", key)


def kept_behind_box(env, frame):
    """A box (a display handed over that is not there), then Ctrl+Q, which waits for the box. The operator is at
    the window first, so that the box comes up without the keyboard and blocks nothing."""
    pid = pid_of(frame)
    xdotool("windowraise", str(frame.id), "windowfocus", "--sync", str(frame.id))
    click(*centre_of(frame))
    before = {w.id for w in mapped()}
    start_in(env, "-windowname:T", "nope.v").wait()
    if wait_for(lambda: new_window_of(pid, before), 30) is None:
        return f"the hand-over showed no box ({stacking()})"
    key_into(frame, "ctrl+q")
    waiting = f"[{pid}] The close of window "
    if not wait_for(lambda: any(line.startswith(waiting) and "waits until the box" in line
                                for line in trace().splitlines()), 20):
        return "the trace does not say that the close waits for the box"
    return None


def full_screen_by_ctrl_h(frame):
    key_into(frame, "ctrl+h")
    return None if wait_for(lambda: full_screen(frame), 20) else "Ctrl+H did not make the window full screen"


def property_sheet(frame):
    """The coloring settings (a property sheet) by their tool: None once the sheet shows, else why not."""
    pid = pid_of(frame)
    tool = wait_for(lambda: menu_bar_item(pid, "tool", "tbBusbarSettings", enabled_only=True), 20)
    if tool is None:
        return "the window publishes no enabled Coloring Settings tool"
    before = {w.id for w in mapped()}
    xdotool("windowraise", str(frame.id))
    click(tool[0] + tool[2] // 2, tool[1] + tool[3] // 2)
    return None if wait_for(lambda: new_window_of(pid, before), 20) else f"no property sheet showed ({stacking()})"


def quiet_home(folder):
    """A home whose toolkit settings switch every warning off, as a user may."""
    home = os.path.join(folder, "home")
    os.makedirs(os.path.join(home, ".config", "QtProject"), exist_ok=True)
    with open(os.path.join(home, ".config", "QtProject", "qtlogging.ini"), "w") as f:
        f.write("[Rules]\n*.warning=false\n")
    return {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config")}


# Holds an exclusive lock on each folder named until the X server of DISPLAY has ended; says "held" once it holds
# them all. A writer of the program's settings waits for such a lock before it writes into the folder.
FOLDER_HOLDER = r'''
import fcntl, os, sys
from Xlib import display
held = []
for folder in sys.argv[1:]:
    held.append(os.open(folder, os.O_RDONLY | os.O_DIRECTORY))
    fcntl.flock(held[-1], fcntl.LOCK_EX)
connection = display.Display()
print("held", flush=True)
try:
    while True:
        connection.next_event()
except Exception:
    pass
'''


def waits_for_lock(pid):
    """Whether the process waits for a file lock (a waiter's line of /proc/locks)."""
    with open("/proc/locks") as f:
        return any(" -> " in line and f" {pid} " in line for line in f)


def save_layout(frame, folder, left):
    """Settings > Save layout in `frame`. The reference's save shows its box; a window `left` for the display's
    end waits in its save, its settings folders below `folder` held until the X server has ended. None once
    that is so, else why not."""
    pid = pid_of(frame)
    holder = None
    if left:
        settings = os.path.join(folder, "machine", "demo", "drive_c", "kn", "apl", "DEMO", "par")
        folders = [path for path, _, _ in os.walk(settings)]
        holder = subprocess.Popen([sys.executable, "-c", FOLDER_HOLDER, *folders], stdout=subprocess.PIPE)
        if holder.stdout.readline().strip() != b"held":
            return "the settings folders could not be held"
    entry = settings_entry(frame, "miTSaveLayout")
    if entry is None:
        return f"the Settings menu shows no enabled Save layout ({stacking()})"
    before = {w.id for w in mapped()}
    click(entry[0] + entry[2] // 2, entry[1] + entry[3] // 2)
    if left:
        return None if wait_for(lambda: waits_for_lock(pid), 20) else "the save did not wait for its folders"
    return None if wait_for(lambda: new_window_of(pid, before, "Skylet"), 20) else f"the save showed no box ({stacking()})"


def table_state(row, folder, left=False):
    """Takes the state of `row` with windows of the machine in `folder`: (their process ids, None), or
    (None, why not). `left`: the windows are left for the display's end."""
    extra = {"QT_LOGGING_RULES": "default.warning=false"} if row == "warnings off by QT_LOGGING_RULES" else {}
    if row == "warnings off by qtlogging.ini":
        extra = quiet_home(folder)
    env = table_env(folder, extra)
    if row == "login dialog":
        known = {pid_of(w) for w in mapped()}
        start_in(env, "-windowname:T")
        dialog = wait_for(lambda: next((w for w in mapped() if pid_of(w) not in known and title(w) == "Skylet - Login"),
                                       None))
        return ([pid_of(dialog)], None) if dialog else (None, f"no login dialog ({stacking()})")
    # The engineer may change the menu font and save the layout.
    user, password = (ENGINEER, ENGINEER_PASSWORD) if row in ("font dialog", "Save layout held") else (USER, PASSWORD)
    frames = [logged_in_window(env, name, user, password) for name in (("T", "U") if row == "two windows" else ("T",))]
    if None in frames:
        return None, f"a window did not come up logged in ({stacking()})"
    frame = frames[0]
    acts = {
        "close question by Ctrl+Q": lambda: question_of(frame, lambda: key_into(frame, "ctrl+q")),
        "close question by another client's close": lambda: question_of(frame, lambda: close(frame, forged=True)),
        "Ctrl+Q kept behind a box": lambda: kept_behind_box(env, frame),
        "full screen": lambda: full_screen_by_ctrl_h(frame),
        "font dialog": lambda: open_font_dialog(frame),
        "property sheet": lambda: property_sheet(frame),
        "Save layout held": lambda: save_layout(frame, folder, left),
    }
    why = acts[row]() if row in acts else None
    return (None, why) if why else ([pid_of(f) for f in frames], None)


TABLE_ROWS = ("close question by Ctrl+Q", "close question by another client's close", "Ctrl+Q kept behind a box",
              "full screen", "font dialog", "property sheet", "login dialog", "two windows",
              "warnings off by QT_LOGGING_RULES", "warnings off by qtlogging.ini", "Save layout held")


def sigterm_ends(pids):
    """SIGTERM to each of the processes (children of this script): None when each ended 18, else why not."""
    for pid in pids:
        os.kill(pid, signal.SIGTERM)
    for pid in pids:
        code = end_code(pid, 30)
        if code != 18:
            return f"{pid} ended {code} after SIGTERM, not 18"
    return None


def display_end_table():
    """Each state of the table, taken twice: the reference is ended by SIGTERM at once (the files it writes are
    what the display's end must write), the other left for the test to end the X server under it. Says each
    state's folders and the processes left, one line each. None, or why a state could not be taken."""
    for number, row in enumerate(TABLE_ROWS):
        folders = [os.path.join(TABLE, f"{number}-{end}") for end in ("sigterm", "display")]
        reference, why = table_state(row, folders[0])
        if why:
            return f"{row}: {why}"
        why = sigterm_ends(reference)
        if why:
            return f"{row}, the reference: {why}"
        left, why = table_state(row, folders[1], left=True)
        if why:
            return f"{row}: {why}"
        print(f"display end row {number} {folders[0]} {folders[1]} {','.join(map(str, left))}: {row}", flush=True)
    return None


sys.exit(main())
