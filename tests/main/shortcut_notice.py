"""Tells whether the box that says the display shortcuts could not be written stays on the screen until the
operator answers it, on a full disk, with a quick click on OK and with OK held.

Run by ShortcutNoticeTest under the test's X server without a window manager, with the machine folder on a
small file system of its own (MACHINE) and the program's trace going to TRACE. It starts window A logged in by
-login, fills the file system, and then, ROUNDS times: opens Configure Shortcuts from A's bar, chooses the user
specific set, adds a display to it and clicks OK (quickly, the last round holding it 0.3 s). Each time the save
fails and A's box says so: the box must show in front of A, and still show once the dialog's window has gone
and what the dialog left to do has run (the trace shows its toolbar synchronised after the box came up), until
the operator answers it; and nothing may say that a box went unanswered.
One line per round: "ROUND: held" or "ROUND: lost: why". Exits 0 when every round held, 1 when one did not, 2
when A did not come up or the file system could not be filled.

Arguments: USER PASSWORD PROGRAM BARMAP MACHINE TRACE ROUNDS.
"""
import errno
import os
import subprocess
import sys
import time

import xwindows
from xwindows import root, title, mapped, wait_for, pid_of, xdotool, stacking, shows, above

USER, PASSWORD, PROGRAM, BARMAP, MACHINE, TRACE, ROUNDS = sys.argv[1:8]
NOT_WRITTEN = "The display shortcuts could not be written"
AFTER_THE_BOX = "SynhronizeAppToolbarWithHistory"
DIALOG = "Skylet - Process Displays Visibility"


def trace_lines():
    try:
        with open(TRACE, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except OSError:
        return []








def click(x, y, hold=0.0):
    if hold:
        xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1")
        time.sleep(hold)
        xdotool("mouseup", "1")
    else:
        xdotool("mousemove", "--sync", str(x), str(y), "click", "1")


def fill(folder):
    """Fills the file system of `folder` to the last byte; whether it is full."""
    path = os.path.join(folder, "filler")
    with open(path, "wb", buffering=0) as f:
        for size in (1 << 16, 1 << 10, 1):
            try:
                while True:
                    f.write(b"\0" * size)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    return False
    return os.statvfs(folder).f_bavail == 0


def save_round(frame, hold):
    """One save on the full disk; None when its box stayed until it was answered, else why not."""
    pid = pid_of(frame)
    tool = xwindows.bar_item(BARMAP, pid, "tbConfigureShortcuts")
    if tool is None:
        return "A shows no Configure Shortcuts tool"
    xdotool("windowfocus", "--sync", str(frame.id))
    click(tool[0] + tool[2] // 2, tool[1] + tool[3] // 2)
    dialog = wait_for(lambda: next((w for w in mapped() if pid_of(w) == pid and title(w) == DIALOG), None), 20)
    if dialog is None:
        return f"Configure Shortcuts showed no dialog ({stacking()})"
    geometry = dialog.get_geometry()
    position = dialog.translate_coords(root, 0, 0)

    def at(x, y):
        """A point of the dialog given in its 593 x 359 pixels, on the screen."""
        return -position.x + geometry.width * x // 593, -position.y + geometry.height * y // 359
    # User specific, the first display of All, ">" (each click waits for the pointer, as an operator's hand does).
    for x, y in ((36, 273), (60, 62), (269, 73)):
        click(*at(x, y))
        time.sleep(0.2)
    before = {w.id for w in mapped()}
    asked = sum(1 for line in trace_lines() if NOT_WRITTEN in line)
    click(*at(337, 336), hold)
    if not wait_for(lambda: sum(1 for line in trace_lines() if NOT_WRITTEN in line) > asked, 20):
        return "OK did not end in the notice that the shortcuts could not be written"
    box = wait_for(lambda: next((w for w in mapped() if w.id not in before and pid_of(w) == pid), None), 20)
    if box is None:
        return f"the notice's box did not show ({stacking()})"

    def after_the_box():
        lines = trace_lines()
        box_line = max(i for i, line in enumerate(lines) if NOT_WRITTEN in line)
        return any(AFTER_THE_BOX in line for line in lines[box_line:])
    # The state after which nothing of the dialog's is left to end the box: its window gone, its last
    # message served.
    if not wait_for(lambda: not shows(dialog) and after_the_box(), 20):
        return f"the dialog's window or its last message stayed ({stacking()})"
    if not shows(box):
        return f"the box went before it was answered ({stacking()})"
    if not above(box, frame):
        return f"the box is not in front of A ({stacking()})"
    xdotool("windowfocus", "--sync", str(box.id), "key", "Return")
    if not wait_for(lambda: not shows(box), 10):
        return "Return did not answer the box"
    unanswered = [line for line in trace_lines() if "was not answered" in line]
    if unanswered:
        return f"a box went unanswered: {unanswered[-1]}"
    return None


def main():
    with open(TRACE, "ab") as errors:
        subprocess.run([PROGRAM, "-windowname:A", "-login", USER, PASSWORD, "DEMO"],
                       stdout=subprocess.DEVNULL, stderr=errors)
    frame = wait_for(lambda: next((w for w in mapped() if f"[User : {USER}]" in title(w)
                                   and title(w).startswith("Process Display (station)")), None))
    if frame is None or not wait_for(lambda: xwindows.bar_item(BARMAP, pid_of(frame), "tbConfigureShortcuts")):
        print(f"window A was not found ({stacking()})", flush=True)
        return 2
    if not fill(MACHINE):
        print("the file system of the machine folder could not be filled", flush=True)
        return 2
    held = True
    rounds = int(ROUNDS)
    for number in range(rounds):
        hold = 0.3 if number == rounds - 1 else 0.0
        outcome = save_round(frame, hold)
        name = f"save {number + 1} ({'OK held 0.3 s' if hold else 'a quick click on OK'})"
        print(f"{name}: " + (f"lost: {outcome}" if outcome else "held"), flush=True)
        held &= outcome is None
    return 0 if held else 1


sys.exit(main())
