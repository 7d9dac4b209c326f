"""Closes windows of the real program in each phase of a start and a login, the way a title bar's close button
does (WM_DELETE_WINDOW), without a window manager, and tells whether each close asked its question where the
operator sees it and ended the window on Yes.

Run by WindowCloseTest under the test's X server, with the machine folder in the environment. The phases:
  before the login      a window started without a login, closed as soon as it maps;
  start display delay   the window a -login start hands its login to, closed once it names its user while its
                        start display still waits (the application's StartupDisplayDelay is set long, so the
                        window waits there, disabled, for the whole check);
  dialog login delay    a window logged in from its login dialog, closed in the same wait;
  new window            a New Window (Ctrl+N in a window whose start is over), closed as soon as it maps;
  waiting for another start
                        a New Window closed while it waits for another New Window's start (held stopped with its
                        session lock), which its waiting dialog shows; the other start goes on after the close;
  three new windows     Ctrl+N three times 0.15 s apart in a window whose start is over, each New Window closed
                        the moment it first maps: their starts run side by side and wait for each other. Each
                        question must come up in front (above every window there is then, but for the other
                        New Windows' questions) and a question must have the keyboard.
Under a window manager (one runs on the display) only the phases named are meant to be run. Each close must show the window's question above it, and Yes (Return, its default button) must end the
window's program. One line per phase: "<phase>: asked" or "<phase>: lost: why".

Arguments: PROGRAM SETTINGS USER PASSWORD APPLICATION [--window-manager] [PHASE...], where SETTINGS is the application's settings file
in the machine folder's copy of the demo (made by the first start); the phases named, all when none is;
--window-manager: wait for the window manager to come up first. Exits 0 when every phase asked.
"""
import os
import re
import signal
import subprocess
import sys
import threading
import time

from Xlib import X
from xwindows import d, root, pid_of, title, mapped, wait_for, alive, next_mapped, first_map, close
import xwindows

PROGRAM, SETTINGS, USER, PASSWORD, APPLICATION = sys.argv[1:6]
BOUND = 60
LONG_DELAY_MS = 600000
LOGIN_DIALOGS = ("Skylet - Login", "Skylet - Logout")
# The lock a window's start holds until its login; its file names the owning process.
SESSION_LOCK = os.path.normpath(os.environ["CORVANE_MACHINE_DIR"]) + "-mutexes/CorvaneSessionMutex.mutex"

root.change_attributes(event_mask=X.SubstructureNotifyMask)


MAPPED_AT = {}  # window id: when its first map was seen


def note(event):
    """Notes when the window an event names first mapped, and forgets a window that went (the X server gives
    its id to a later window, of another client too); the window that first mapped, else None."""
    if event.type == X.DestroyNotify:
        MAPPED_AT.pop(event.window.id, None)
    window = first_map(event)
    if window is not None:
        MAPPED_AT[window.id] = time.monotonic()
    return window


def drain():
    """Takes the events that came, noting when each window first mapped."""
    while d.pending_events():
        note(d.next_event())


def focused():
    try:
        return title(d.get_input_focus().focus)
    except Exception:
        return "?"


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def set_delay(ms):
    if not os.path.exists(SETTINGS) and ms == 100:
        return  # the demo's own, which the first start copies
    with open(SETTINGS, encoding="latin-1") as f:
        text = f.read()
    text = re.sub(r"(?m)^StartupDisplayDelay=\d+", f"StartupDisplayDelay={ms}", text)
    with open(SETTINGS, "w", encoding="latin-1") as f:
        f.write(text)


def start(*arguments):
    # With CORVANE_TRACE set, the windows' trace (also of the New Windows they start) goes to CLOSE_PHASES_TRACE.
    trace = os.environ.get("CLOSE_PHASES_TRACE")
    errors = open(trace, "ab") if trace and "CORVANE_TRACE" in os.environ else subprocess.DEVNULL
    return subprocess.Popen([PROGRAM, *arguments], stdout=subprocess.DEVNULL, stderr=errors)


def logged_in(window):
    return f"[User : {USER}]" in title(window)


def windows_of(pid):
    return {w.id for w in mapped() if pid_of(w) == pid}


def close_and_answer(frame, pid, after_close=None):
    """Closes the frame (then runs after_close, if given); its question is a window of the frame's process that
    was not there before the close and lies above the frame; the login dialog, which a logged-out window may
    show only after the close, is no question. Yes must end the process."""
    before = windows_of(pid)
    dialog_open = any(title(w) in LOGIN_DIALOGS for w in mapped() if w.id in before)
    close(frame)
    if after_close:
        after_close()

    def question():
        stack = mapped()
        ids = [w.id for w in stack]
        if frame.id not in ids:
            return None
        return next((w for w in stack[ids.index(frame.id) + 1:]
                     if pid_of(w) == pid and w.id not in before and title(w) not in LOGIN_DIALOGS), None)

    found = wait_for(lambda: question() or not alive(pid))
    if found is None and dialog_open:
        # The login dialog had mapped by the time of the close: the toolkit gives a window that an open modal
        # dialog blocks no close, and the operator sees why.
        return "asked: by the login dialog, which was open at the close"
    if found is None:
        return f"lost: no question above the window (its windows: {[title(w) for w in mapped() if pid_of(w) == pid]})"
    if not alive(pid):
        return "lost: the window ended without asking"
    # Yes, again while the window lives: the rest of a start may take the keyboard focus from the question,
    # as it may from an operator, who then clicks the question and answers again.
    for _ in range(BOUND // 5):
        xdotool("windowfocus", "--sync", str(found.id), "key", "Return")
        if wait_for(lambda: not alive(pid), 5):
            return "asked"
    return f"lost: the window did not end after Yes (focus on {focused()})"


def phase(name, run):
    try:
        outcome = run()
    except Exception as error:  # reported as the phase's loss
        outcome = f"lost: {error!r}"
    print(f"{name}: {outcome}", flush=True)
    return outcome.startswith("asked")


def ended(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(BOUND)
        except subprocess.TimeoutExpired:
            process.kill()


def before_the_login():
    drain()
    program = start()
    try:
        frame = next_mapped([])
        if frame is None:
            return "lost: no window mapped"
        return close_and_answer(frame, pid_of(frame))
    finally:
        ended(program)


def start_display_delay():
    set_delay(LONG_DELAY_MS)
    drain()
    starter = start("-login", USER, PASSWORD, APPLICATION)
    frame = next_mapped([starter.pid])
    starter.wait(BOUND)
    if frame is None:
        return "lost: no window mapped"
    pid = pid_of(frame)
    try:
        if not wait_for(lambda: logged_in(frame)):
            return f"lost: the window did not log in (its title: {title(frame)})"
        return close_and_answer(frame, pid)
    finally:
        if alive(pid):
            os.kill(pid, signal.SIGTERM)


def dialog_login_delay():
    set_delay(LONG_DELAY_MS)
    program = start()
    try:
        login = wait_for(lambda: next((w for w in mapped()
                                       if pid_of(w) == program.pid and title(w).startswith("Skylet - Login")), None))
        frame = wait_for(lambda: next((w for w in mapped() if pid_of(w) == program.pid
                                       and not title(w).startswith("Skylet - Login")), None))
        if login is None or frame is None:
            return "lost: no login dialog and window"
        xdotool("windowfocus", "--sync", str(login.id), "type", "--delay", "20", USER)
        xdotool("windowfocus", "--sync", str(login.id), "key", "Tab")
        xdotool("windowfocus", "--sync", str(login.id), "type", "--delay", "20", PASSWORD)
        xdotool("windowfocus", "--sync", str(login.id), "key", "Return")
        if not wait_for(lambda: logged_in(frame)):
            return f"lost: the window did not log in (its title: {title(frame)})"
        return close_and_answer(frame, program.pid)
    finally:
        ended(program)


def first_window():
    """The window of a -login start once it is logged in and its start is over (its start display shown), and
    None; else None and the reason."""
    set_delay(100)
    drain()
    starter = start("-login", USER, PASSWORD, APPLICATION)
    first = next_mapped([starter.pid])
    pid = pid_of(first) if first is not None else None
    starter.wait()
    if pid is None:
        return None, "no first window mapped"

    def frame():
        return next((w for w in mapped() if pid_of(w) == pid and logged_in(w)
                     and not title(w).startswith("Process Display (logo)")), None)

    # A start takes what it takes on a busy machine: the wait ends with the start, or with its program. The window
    # that mapped first may be one the start replaces.
    seen = []
    while alive(pid):
        found = frame()
        if found is not None:
            return found, None
        for w in mapped():
            if pid_of(w) == pid and title(w) not in seen:
                seen.append(title(w))
        time.sleep(0.05)
    return None, f"the first window's program ended during its start (its windows were titled {seen})"


def new_window_of(first, skip):
    """The window a Ctrl+N in `first` maps, waited for as long as a start on a busy machine takes: a window
    still busy takes the key when it comes to it, and a second press would start a second New Window."""
    drain()
    xdotool("windowfocus", "--sync", str(first.id), "key", "ctrl+n")
    return next_mapped(skip, 2 * BOUND)


def end_all(*pids):
    for pid in pids:
        if pid is not None and alive(pid):
            os.kill(pid, signal.SIGCONT)
            os.kill(pid, signal.SIGTERM)
            wait_for(lambda: not alive(pid))


def new_window():
    first, why = first_window()
    if first is None:
        return f"lost: {why}"
    first_pid = pid_of(first)
    pid = None
    try:
        set_delay(LONG_DELAY_MS)
        frame = new_window_of(first, [first_pid])
        if frame is None:
            return "lost: Ctrl+N opened no window"
        pid = pid_of(frame)
        return close_and_answer(frame, pid)
    finally:
        end_all(pid, first_pid)


def session_lock_owner():
    try:
        with open(SESSION_LOCK, encoding="latin-1") as f:
            return f.read().split()[0]
    except (OSError, IndexError):
        return ""


def waiting_for_another_start():
    """A New Window that waits for another window's start (the session lock that window holds until its login)
    is closed while its waiting dialog shows; the close must ask once the wait is over."""
    first, why = first_window()
    if first is None:
        return f"lost: {why}"
    first_pid = pid_of(first)
    holder = pid = None
    try:
        other = new_window_of(first, [first_pid])
        if other is None:
            return "lost: Ctrl+N opened no window"
        holder = pid_of(other)
        if not wait_for(lambda: session_lock_owner() == str(holder)):
            return "lost: the other window's start took no session lock"
        os.kill(holder, signal.SIGSTOP)  # its start, and with it the lock, is held up
        frame = new_window_of(first, [first_pid, holder])
        if frame is None:
            return "lost: the second Ctrl+N opened no window"
        pid = pid_of(frame)
        if not wait_for(lambda: any(pid_of(w) == pid and title(w).startswith("Skylet - Waiting") for w in mapped())):
            return "lost: the window showed no wait for the other start"
        return close_and_answer(frame, pid, lambda: os.kill(holder, signal.SIGCONT))
    finally:
        end_all(pid, holder, first_pid)


def three_new_windows():
    """Ctrl+N three times 0.15 s apart; each New Window is closed as it first maps. Each close must show its
    question in front (see Questions), looked at from the moment it comes, also while later New Windows still
    map; Yes must end each window."""
    first, why = first_window()
    if first is None:
        return f"lost: {why}"
    first_pid = pid_of(first)
    frames = {}  # pid: frame
    try:
        set_delay(100)
        drain()
        xdotool("windowfocus", "--sync", str(first.id))
        presses = threading.Thread(target=lambda: xdotool("key", "--delay", "150", "ctrl+n", "ctrl+n", "ctrl+n"))
        presses.start()
        questions = Questions(frames)
        end = time.monotonic() + BOUND
        last = looked = time.monotonic()
        while len(frames) < 3 and time.monotonic() < end or questions.looking() and not questions.over():
            if len(frames) < 3 and time.monotonic() - last > 20 and not presses.is_alive():
                # A press that opened nothing (a question that came up in between, or a window manager, may have
                # had the keyboard): pressed again in the first window. Not sooner: a later press is the
                # operator's latest input, and the New Window it opens rightly takes the keyboard from the
                # questions.
                xdotool("windowfocus", "--sync", str(first.id), "key", "ctrl+n")
                last = time.monotonic()
            while d.pending_events():
                window = note(d.next_event())
                pid = pid_of(window) if window is not None else None
                if pid not in (None, first_pid) and pid not in frames and len(frames) < 3:
                    close(window)  # the moment it first maps
                    frames[pid] = window
                    last = time.monotonic()
            if frames and time.monotonic() - looked >= 0.05:
                questions.look()
                looked = time.monotonic()
                if not any(alive(p) for p in frames):
                    break
            time.sleep(0.005)
        presses.join()
        if len(frames) < 3:
            return f"lost: three Ctrl+N mapped {len(frames)} New Windows"
        return questions.outcome()
    finally:
        end_all(*frames, first_pid)


def question_of(pid, frame, stack):
    """The window of the process other than its frame and its waiting dialog (its question), else None. A window
    that went while it was looked at (a waiting dialog as its wait ends: its title can no longer be read) is none."""
    for window in stack:
        if pid_of(window) != pid or window.id == frame.id:
            continue
        name = title(window)
        if name and not name.startswith("Skylet - Waiting"):
            return window
    return None


class Questions:
    """The closes' questions of the New Windows in `frames` (pid: frame; more may come while they are looked
    at). Each question (a window of the frame's process above the frame) must, once it has come up, lie above
    every window mapped before it, and a question must have the keyboard; looked at from when it comes up until
    5 s later, all windows at once. The New Windows that show their own questions may lie above it: only one of
    them can be on top. Yes must end each process. One outcome for all."""

    def __init__(self, frames):
        self.frames = frames
        self.came = {}       # pid: when its question mapped
        self.in_front = set()
        self.seen = {}       # pid: the stack and the keyboard when its question was last seen not in front
        self.end = time.monotonic() + 3 * BOUND

    def looking(self):
        """Whether a question is still to come or to be looked at."""
        return len(self.came) < len(self.frames) or any(
            p not in self.in_front and time.monotonic() - self.came[p] < 5 for p in self.came)

    def over(self):
        return time.monotonic() >= self.end

    def look(self):
        """Looks at the windows once; the caller takes the events that came first (and closes the New Windows
        among them)."""
        stack = mapped()
        ids = [w.id for w in stack]
        keyboard = xwindows.focused()
        questions = {p: question_of(p, f, stack) for p, f in self.frames.items()}
        asking = {p for p, q in questions.items() if q is not None}
        for pid, frame in self.frames.items():
            question = questions[pid]
            if question is None or frame.id not in ids or ids.index(question.id) < ids.index(frame.id):
                continue
            self.came.setdefault(pid, MAPPED_AT.get(question.id, time.monotonic()))
            # Another New Window that shows its own question may lie above (only one can be on top).
            covering = [w for w in stack[ids.index(question.id) + 1:]
                        if MAPPED_AT.get(w.id, 0) <= self.came[pid] and pid_of(w) not in asking]
            if not covering and keyboard is not None and keyboard.id in [q.id for q in questions.values() if q]:
                self.in_front.add(pid)
            elif pid not in self.in_front:
                self.seen[pid] = (f"stack: {[(title(w)[:20], pid_of(w), round(MAPPED_AT.get(w.id, 0) - self.came[pid], 1)) for w in stack]}; "
                                  f"keyboard on {title(keyboard)[:20] if keyboard else None} of "
                                  f"{pid_of(keyboard) if keyboard else None}, "
                                  f"{round(time.monotonic() - self.came[pid], 1)} s after it came")

    def outcome(self):
        lost = []
        for pid, frame in self.frames.items():
            if not alive(pid):
                lost.append(f"lost: {pid} ended without asking")
            elif pid not in self.came:
                lost.append(f"lost: no question of {pid} "
                            f"(its windows: {[title(w) for w in mapped() if pid_of(w) == pid]})")
            elif pid not in self.in_front:
                lost.append(f"lost: the question of {pid} was not in front with the keyboard (last seen: "
                            f"{self.seen.get(pid)})")
        for pid, frame in self.frames.items():
            if pid not in self.came or not alive(pid):
                continue
            for _ in range(BOUND // 5):
                # Looked for on each try: the question of a window whose start still waits comes only after the
                # others'.
                question = question_of(pid, frame, mapped())
                if question is not None:
                    xdotool("windowfocus", "--sync", str(question.id), "key", "Return")
                if wait_for(lambda: not alive(pid), 5):
                    break
            else:
                lost.append(f"lost: {pid} did not end after Yes (focus on {focused()})")
        return "; ".join(lost) if lost else "asked, all three"


PHASES = {"before the login": before_the_login, "start display delay": start_display_delay,
          "dialog login delay": dialog_login_delay, "new window": new_window,
          "waiting for another start": waiting_for_another_start, "three new windows": three_new_windows}


def main():
    chosen = [a for a in sys.argv[6:] if a != "--window-manager"] or list(PHASES)
    if "--window-manager" in sys.argv[6:] and not wait_for(xwindows.window_manager):
        print("no window manager came up", flush=True)
        return 2
    results = [phase(name, PHASES[name]) for name in chosen]
    return 0 if all(results) else 1


sys.exit(main())
