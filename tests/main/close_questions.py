"""Closes New Windows the way a title bar's close button does, without a window manager, and tells whether
each close asked its question where the operator sees it.

Run by WindowCloseTest under the test's X server, beside a workplace window logged in as USER: presses Ctrl+N
in that window COUNT times; each new window gets WM_DELETE_WINDOW as soon as it maps. Once the window's title
names its user and the start display DISPLAY (its start is over: it has logged in, shown a first display and
then the start display, raising itself on the way), its question must be a window of its own, above it, and
the answer Yes (Return, its default button) must end the window's program before the next window starts. Per
window, with its process id: a line once it has mapped and been closed, and one with what came of it ("asked"
or "lost: why") and the seconds it took.

Arguments: USER DISPLAY COUNT. Exits 0 when every window asked; 2 when the first window is not found.
"""
import os
import signal
import subprocess
import sys
import time

from Xlib import X
from xwindows import root, pid_of, title, mapped, wait_for, alive, next_mapped, close

USER, DISPLAY, COUNT = sys.argv[1], sys.argv[2], int(sys.argv[3])
BOUND = 60

root.change_attributes(event_mask=X.SubstructureNotifyMask)


def question_above(frame, pid):
    """The window of that process, other than its frame, that lies above the frame; None when there is none."""
    stack = mapped()
    ids = [w.id for w in stack]
    if frame.id not in ids:
        return None
    above = stack[ids.index(frame.id) + 1:]
    return next((w for w in above if pid_of(w) == pid), None)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def one_window(number, first, first_pid):
    """What became of the close of one New Window; its lines are printed as they are known, so that a run
    stopped from outside still shows the windows it went through."""
    began = time.monotonic()
    frame = None
    for _ in range(10):  # Ctrl+N again while nothing came (the first window may still be starting)
        xdotool("windowfocus", "--sync", str(first.id), "key", "ctrl+n")
        frame = next_mapped([first_pid], 6)
        if frame is not None:
            break
    if frame is None:
        outcome = "lost: Ctrl+N opened no window"
        print(f"window {number}: {outcome}", flush=True)
        return outcome
    pid = pid_of(frame)  # before the close: a window that has gone tells no process
    if pid is None:
        outcome = "lost: the window went before its process was known"
        print(f"window {number}: {outcome}", flush=True)
        return outcome
    close(frame)
    print(f"window {number} ({pid}): mapped and closed", flush=True)
    try:
        outcome = asked(frame, pid)
    finally:
        if alive(pid):
            os.kill(pid, signal.SIGTERM)
            wait_for(lambda: not alive(pid))
    print(f"window {number} ({pid}): {outcome} ({time.monotonic() - began:.1f} s)", flush=True)
    return outcome


def asked(frame, pid):
    started = lambda: title(frame).startswith(f"Process Display ({DISPLAY})") and f"[User : {USER}]" in title(frame)
    if not wait_for(lambda: started() or not alive(pid)):
        return f"lost: the window did not show {DISPLAY} logged in (its title: {title(frame)})"
    if not alive(pid):
        return "lost: the window ended without asking"
    question = wait_for(lambda: question_above(frame, pid), 10)
    if question is None:
        shown = [title(w) for w in mapped() if pid_of(w) == pid]
        return f"lost: no question above the window (its windows: {shown})"
    xdotool("windowfocus", "--sync", str(question.id), "key", "Return")
    if not wait_for(lambda: not alive(pid)):
        return "lost: the window did not end after Yes"
    return "asked"


def main():
    first = wait_for(lambda: next((w for w in mapped() if f"[User : {USER}]" in title(w)), None))
    if first is None:
        print("the first window was not found", flush=True)
        return 2
    first_pid = pid_of(first)
    outcomes = [one_window(number, first, first_pid) for number in range(1, COUNT + 1)]
    return 0 if all(o == "asked" for o in outcomes) else 1


sys.exit(main())
