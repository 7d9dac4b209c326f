#!/usr/bin/python3
"""An operator's session with the real program on a fresh copy of the demo installation.

Started by ctest as `e2e_login.py <corvane> <output folder>`: the script runs itself again under its own
Xvfb (xvfb-run -a, retried when another test takes the display number first) and drives the program with
xdotool (XTEST) and a small X client for the close request. Pictures go to the output folder.

Every step waits for what the program shows, never for a time: a login for the start display that follows
it (wait_start_display: the window takes input again), a hand-over (hand_over) for the window to take it and
for its title to name what it was handed, a zoom or a moving curve for the picture to change.

Steps: the login dialog at start, a wrong password refused, no list rows or values on the accessibility bus
(steps_listsecrecy; again on bay 1 and after the logout), the operator logged in with live values, bay 1's
alarm acknowledged in the alarm row, later starts handing two displays to the running window, Back to the
display before, a list handed over, the alarm list frozen, updating again and acknowledged (steps_alarmlist),
the alarm list's application preconfiguration and the trends, live and tabular (steps_listpreconf), the hourly
report with its page and interval combos, its next page and the application pictures toolbar's bay 3 tool
(steps_reports), the View commands (steps_viewcmds), a note placed from the note-symbol menu with a typed text and
shown by a new window (steps_notes), a -lumen receiver following the logins later starts hand it while the
operator's window stays logged in (steps_lumen), a -login start's window, named as every window of the run
is (steps_programname), the restricted file chooser opening bay 4 (steps_chooser), logout, the bar
customization by ADMIN (steps_barcust), a user tool that opens bay 6 made by ADMIN (steps_custcmd), the bar's
keys, typed zoom factor and new toolbar by ADMIN (steps_barevents), the operator
logged in again, and the close while logged in: the program logs out (the user's settings file gains the window
position) and ends with nothing left behind.
"""

import fcntl
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import types

import barmap
import steps_alarmrow
import steps_barcust
import steps_custcmd
import steps_menuenable
import steps_viewcmds

import steps_aor

import steps_notes
import steps_programname

STEP_TIMEOUT = 30
WINDOW_NAME = "E2E"
USER = "OPERATOR"
PASSWORD = "Operator-1"  # the demo installation's operator (README)
HINT_TEXT = "Nobody is logged in. Press Ctrl+L to log in."  # the logged-out display's hint (demo's startup.v)


class Failure(Exception):
    pass


def need(tool):
    path = shutil.which(tool)
    if not path:
        raise Failure(f"{tool} is not installed (scripts/setup installs it)")
    return path


def xdotool(*args, timeout=STEP_TIMEOUT):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=timeout)
    return result.returncode, result.stdout.strip()


def visible_windows(pattern):
    code, out = xdotool("search", "--onlyvisible", "--name", pattern)
    return out.split() if code == 0 and out else []


def window_name(window):
    code, out = xdotool("getwindowname", window)
    return out if code == 0 else ""


def wait_for(what, probe, timeout=STEP_TIMEOUT):
    started = time.monotonic()
    end = started + timeout
    while time.monotonic() < end:
        value = probe()
        if value:
            # Long waits are named: a loaded machine shows where the run spends its time.
            if time.monotonic() - started > 5.0:
                print(f"e2e: waited {time.monotonic() - started:.0f} s for {what}", flush=True)
            return value
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {what}")


def wait_window(pattern, timeout=STEP_TIMEOUT):
    return wait_for(f'a window named "{pattern}"', lambda: visible_windows(pattern), timeout)[0]


def login_hint_shown_whole(frame):
    """The logged-out window's display says how to log in, drawn at the window's size: its hint (an object
    of the display, named on the accessibility bus) spans a good part of the window, not a few pixels; and
    a screen reader is told what it says: the display's description on the bus holds the hint's text."""
    Atspi = steps_notes._atspi()
    pid = window_pid(frame)

    def hint_width():
        for app in steps_notes._children(Atspi.get_desktop(0)):
            try:
                if app.get_process_id() != pid:
                    continue
            except Exception:  # a program that went while it was looked at
                continue
            for node in steps_notes._all(app, 0):
                try:
                    if node.get_name() == "LoginHint":
                        width = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN).width
                        said = node.get_parent().get_description() or ""
                        return width if width and HINT_TEXT in said else 0
                except Exception:
                    continue
        return 0

    width = wait_for("the login hint of the logged-out display, its text the display's description", hint_width)
    frame_width = int(xdotool("getwindowgeometry", "--shell", frame)[1].split("WIDTH=")[1].split()[0])
    if width < frame_width // 4:
        raise Failure(f"the logged-out display's login hint is {width} pixels wide in a window of {frame_width}")
    print(f"e2e: the logged-out display's login hint is {width} pixels wide and read out", flush=True)


def window_pid(window):
    code, out = xdotool("getwindowpid", window)
    return int(out) if code == 0 and out.isdigit() else None


def frame_state(window):
    """(title, enabled) of the program's main window as the program itself answers on the accessibility bus,
    or None. The program answers on the thread that handles its messages, so the answer comes after any
    message it was handling when asked."""
    pid = window_pid(window)
    if pid is None:
        return None
    Atspi = steps_notes._atspi()
    for app in steps_notes._children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() != pid:
                continue
            for node in steps_notes._children(app):
                name = node.get_name() or ""
                states = node.get_state_set()
                if node.get_role_name() == "frame" and " - Skylet" in name and states.contains(Atspi.StateType.VISIBLE):
                    return name, states.contains(Atspi.StateType.ENABLED)
        except Exception:  # a window that went while it was looked at
            continue
    return None


def _accessible_window(window, role):
    """The accessible node of one of the program's top-level windows (by its process and title), or None."""
    pid = window_pid(window)
    title = window_name(window)
    if pid is None or not title:
        return None
    for app in steps_notes._children(steps_notes._atspi().get_desktop(0)):
        try:
            if app.get_process_id() != pid:
                continue
            for node in steps_notes._children(app):
                if node.get_role_name() == role and node.get_name() == title:
                    return node
        except Exception:  # a window that went while it was looked at
            continue
    return None


def controls(window, role):
    """[(name, enabled)] of the controls of that accessible role in a dialog window, in their order."""
    Atspi = steps_notes._atspi()
    found = []
    for node in steps_notes._all(_accessible_window(window, "dialog")):
        try:
            if node.get_role_name() == role:
                found.append((node.get_name() or "", node.get_state_set().contains(Atspi.StateType.ENABLED)))
        except Exception:
            continue
    return found


def button_enabled(window, caption):
    return (caption, True) in controls(window, "push button")


def wait_start_display(window):
    """After a login the window waits for the user's start display with its input switched off (the login
    dialog's delayed start display); this waits until the login dialog is gone and the window takes input
    again, that is, until the start display has been opened. A display handed over before that would be
    replaced by the start display."""
    def ready():
        if [w for w in visible_windows("^Skylet - Log(in|out)$") if window_pid(w) == window_pid(window)]:
            return False
        state = frame_state(window)
        return state is not None and state[1]
    wait_for("the start display after the login (the window taking input again)", ready)


# The title's beginning of each list view a step hands over.
LIST_TITLES = {"EVENTLIST": "Event Display", "ALARMLIST_TEMP1": "Alarm Display Template 1",
               "ALARMLIST_TEMP2": "Alarm Display Template 2"}


def shows(title, argument):
    """Whether a window title shows the display file or list view that a start argument names."""
    first = argument.split()[0]
    if first.lower().endswith((".v", ".sd")):
        name = first.replace("\\", "/").rsplit("/", 1)[-1].rsplit(".", 1)[0]
        return title.startswith(f"Process Display ({name})")
    if first.upper() not in LIST_TITLES:
        raise Failure(f"the run knows no title of the list {first} (LIST_TITLES)")
    return title.startswith(LIST_TITLES[first.upper()])


def hand_over_pending(runtime, window_name_):
    """Whether the instance records still hold a hand-over that the named window has not taken."""
    try:
        with open(os.path.join(runtime, "instance-records.json"), encoding="utf-8") as f:
            records = json.load(f)
    except (OSError, ValueError):
        return True
    return "handOver" in records.get("windowNames", {}).get(window_name_.upper(), {})


_run_started = time.monotonic()


def picture(out, name, quiet=False):
    subprocess.run(["import", "-window", "root", os.path.join(out, name)], check=True, timeout=STEP_TIMEOUT)
    # Where the run got to, also when it is stopped later for taking too long.
    if not quiet:
        print(f"e2e: {name} after {time.monotonic() - _run_started:.0f} s", flush=True)


def differing_pixels(out, first, second):
    # ImageMagick prints the count of differing pixels on stderr; its exit code 1 only means "they differ".
    result = subprocess.run(["compare", "-metric", "AE", os.path.join(out, first), os.path.join(out, second),
                             "null:"], capture_output=True, text=True, timeout=STEP_TIMEOUT)
    match = re.match(r"\s*([0-9.e+]+)", result.stderr)
    if not match:
        raise Failure(f"compare failed: {result.stderr}")
    return float(match.group(1))


# Pixels of the screen that a zoom of the display changes at the least (some 45,000 on bay 1); live values
# and the clock change a few thousand at the most.
ZOOM_CHANGE = 15000


def wait_picture_change(out, before, name, what, least=1):
    """Takes the picture `name` until it differs from the picture `before` in at least `least` pixels."""
    def changed():
        picture(out, name, quiet=True)
        return differing_pixels(out, before, name) >= least
    wait_for(what, changed)
    print(f"e2e: {name} after {time.monotonic() - _run_started:.0f} s", flush=True)


def wait_picture_steady(out, name, what):
    """Takes the picture `name` until two in a row differ in fewer pixels than a zoom changes (live values may
    still change them): the display is drawn as it stays."""
    previous = os.path.join(out, "e2e-steady-previous.png")
    picture(out, os.path.basename(previous), quiet=True)

    def steady():
        picture(out, name, quiet=True)
        same = differing_pixels(out, os.path.basename(previous), name) < ZOOM_CHANGE
        shutil.copyfile(os.path.join(out, name), previous)
        return same
    wait_for(what, steady)
    os.remove(previous)
    print(f"e2e: {name} after {time.monotonic() - _run_started:.0f} s", flush=True)


def stays_unchanged(change, seconds):
    """Watches for `seconds` that `change()` reports nothing (that input changes nothing can only be watched
    for a while); returns the first change it reports, or None."""
    end = time.monotonic() + seconds
    while True:
        found = change()
        if found or time.monotonic() >= end:
            return found
        time.sleep(0.2)


def program_windows(pid):
    """The shown windows of the program `pid` (its popups and menus included)."""
    code, out = xdotool("search", "--onlyvisible", "--pid", str(pid), ".*")
    return set(out.split()) if code == 0 and out else set()


def focus_and_type(window, text):
    xdotool("windowfocus", "--sync", window)
    xdotool("type", "--delay", "20", text)


def key(window, *keys):
    xdotool("windowfocus", "--sync", window)
    xdotool("key", *keys)


def pointer_to(x, y):
    """Moves the pointer to (x, y) and waits until it is there. (xdotool's waiting move to where the pointer
    is already waits for a motion that never comes, some fifteen seconds.)"""
    code, out = xdotool("getmouselocation", "--shell")
    here = dict(line.split("=", 1) for line in out.splitlines() if "=" in line) if code == 0 else {}
    if (here.get("X"), here.get("Y")) != (str(x), str(y)):
        xdotool("mousemove", "--sync", str(x), str(y))


def click_at(window, fx, fy):
    """Clicks at a fraction of the window's size (there is no window manager: the window is its client area,
    and it is raised first, since nothing else keeps a dialog above the window it belongs to)."""
    xdotool("windowraise", window)
    code, out = xdotool("getwindowgeometry", "--shell", window)
    if code != 0:
        raise Failure(f"no geometry of window {window}")
    geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    x = int(geometry["X"]) + int(int(geometry["WIDTH"]) * fx)
    y = int(geometry["Y"]) + int(int(geometry["HEIGHT"]) * fy)
    pointer_to(x, y)
    xdotool("click", "1")


def send_close(window):
    """Asks the window to close the way a window manager does (WM_DELETE_WINDOW)."""
    from Xlib import X, display, protocol

    d = display.Display()
    target = d.create_resource_object("window", int(window))
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=target, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    # A window that went meanwhile has nothing left to close: no error to report.
    target.send_event(event, event_mask=X.NoEventMask, onerror=lambda *_: None)
    # A round trip before the connection goes: an X server that finds a client's connection closed drops the
    # requests it has not read yet, and a busy one often has not (a third of such closes never arrived).
    d.sync()
    d.close()


def user_settings(machine):
    """The operator's settings file in the simulated machine (names are matched without regard to case)."""
    for folder, _, files in os.walk(machine):
        parts = [p.lower() for p in folder.split(os.sep)]
        if parts[-2:] == ["par", USER.lower()]:
            for name in files:
                if name.lower() == "corvane.ini":
                    return os.path.join(folder, name)
    raise Failure("the operator's settings file was not found")


def read_profile(path):
    with open(path, "rb") as f:
        data = f.read()
    return data[2:].decode("utf-16-le") if data.startswith(b"\xff\xfe") else data.decode("cp1252")


def forget_window_position(path):
    """Takes the section "WINDOW_POSITION" out of a settings file, keeping its encoding."""
    with open(path, "rb") as f:
        data = f.read()
    wide = data.startswith(b"\xff\xfe")
    text = data[2:].decode("utf-16-le") if wide else data.decode("cp1252")
    kept, skipping = [], False
    for line in text.splitlines(keepends=True):
        if line.startswith("["):
            skipping = line.strip().upper() == "[WINDOW_POSITION]"
        if not skipping:
            kept.append(line)
    text = "".join(kept)
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le") if wide else text.encode("cp1252"))


def mutexes_free(folders):
    held = []
    for folder in folders:
        for path in glob.glob(os.path.join(folder, "**", "*.mutex"), recursive=True):
            with open(path, "a+b") as f:
                try:
                    fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
                    fcntl.lockf(f, fcntl.LOCK_UN)
                except OSError:
                    held.append(path)
    return held


def session(program, out):
    for tool in ("xdotool", "import", "compare"):
        need(tool)
    work = tempfile.mkdtemp(prefix="corvane-e2e-")
    machine = os.path.join(work, "machine")
    runtime = os.path.join(work, "runtime")
    os.makedirs(machine)
    os.makedirs(runtime, mode=0o700)
    bars = barmap.folder(work)
    os.makedirs(bars)
    # The accessibility bridge on, for the steps that find menu items and controls by name; the bars' test
    # map for the steps that find them in the bars (barmap).
    env = dict(os.environ, CORVANE_MACHINE_DIR=machine, CORVANE_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", CORVANE_TEST_BAR_MAP=bars)
    for name in ("CORVANE_DEMO_DIR", "CORVANE_BASESYSTEM_DIR"):
        env.pop(name, None)

    def start(*args):
        return subprocess.Popen([program, *os.environ.get("E2E_EXTRA", "").split(), f"-windowname:{WINDOW_NAME}", *args], env=env,
                                stdout=subprocess.DEVNULL, stderr=open(os.path.join(out, "e2e-stderr.txt"), "ab"))

    aor_server = steps_aor.prepare(machine, work)
    steps_notes.start_accessibility_bus()
    main = start(r"C:\kn\apl\DEMO\PICT\bay1.v")
    try:
        # 1. The login dialog at start.
        login = wait_window("^Skylet - Login")
        wait_for("the login dialog's fields", lambda: (lambda f: f and all(f))(steps_barcust._fields(
            sys.modules[__name__], login)))
        picture(out, "e2e-login-dialog.png")
        frame = wait_for("the main window", lambda: [w for w in visible_windows("Skylet")
                                                        if not window_name(w).startswith("Skylet - Login")])[0]
        steps_programname.check(sys.modules[__name__], "at the start")

        # 2. A wrong password: the login manager's message, and the dialog stays.
        focus_and_type(login, USER)
        key(login, "Tab")
        focus_and_type(login, "wrong-password")
        before = set(visible_windows("."))
        key(login, "Return")
        message = wait_for("the refusal", lambda: [w for w in visible_windows(".") if w not in before])[0]
        time.sleep(0.3)  # drawn, for the picture only
        picture(out, "e2e-wrong-password.png")
        key(message, "Return")
        wait_for("the refusal to close", lambda: message not in visible_windows("."))
        if login not in visible_windows("."):
            raise Failure("the login dialog closed after a wrong password")
        __import__("steps_listsecrecy").run(sys.modules[__name__], frame, "before the first login")
        login_hint_shown_whole(frame)

        # 3. The right password: the title names the user and bay 1 shows live values.
        for (fx, fy), text in (((88 + 71) / 255, (76 + 6) / 175), USER), (((88 + 71) / 255, (96 + 6) / 175), PASSWORD):
            click_at(login, fx, fy)
            key(login, "ctrl+a")
            focus_and_type(login, text)
        picture(out, "e2e-typed.png")
        key(login, "Return")
        wait_for("the user in the title", lambda: f"[User : {USER}]" in window_name(frame))
        wait_start_display(frame)
        if not shows(window_name(frame), r"C:\kn\apl\DEMO\PICT\bay1.v"):
            raise Failure(f"the start display named at the start is not shown: {window_name(frame)}")
        picture(out, "e2e-loggedin.png")
        __import__("steps_listsecrecy").run(sys.modules[__name__], frame, "the operator on bay 1")
        # Live values change the picture.
        started = time.monotonic()
        wait_picture_change(out, "e2e-loggedin.png", "e2e-live.png", "the values on bay 1 to change")
        print(f"e2e: the live values changed {time.monotonic() - started:.1f} s after the first picture", flush=True)
        steps_alarmrow.run(sys.modules[__name__], frame, out, bars, main.pid, machine)

        # 4. Later starts hand their displays to the running window and end; Back (the mouse's back button)
        # opens the display before the last; then a list is handed over.
        def hand_over(argument, shot):
            """A start with the session's window name hands `argument` to the running window and ends; the
            window has taken it once the instance records no longer hold it, and it shows it once its title
            (asked of the program, which answers after that hand-over's work) names it."""
            code = start(argument).wait(timeout=STEP_TIMEOUT)
            if code != 0:
                raise Failure(f"the start with {argument} ended with {code}, not with 0 after its hand-over")
            wait_for(f"the window to take {argument}", lambda: not hand_over_pending(runtime, WINDOW_NAME))
            wait_for(f"the window to show {argument}", lambda: (lambda state: state is not None and state[1]
                                                                and shows(state[0], argument))(frame_state(frame)))
            if shot:
                time.sleep(0.5)  # the display or list drawn, for the picture only
                picture(out, shot)
        hand_over(r"C:\kn\apl\DEMO\PICT\bay2.v", "e2e-other-display.png")
        if differing_pixels(out, "e2e-live.png", "e2e-other-display.png") == 0:
            raise Failure("bay 2 did not replace bay 1")
        hand_over(r"C:\kn\apl\DEMO\PICT\bay3.v", None)
        wait_for("bay 3 in the title", lambda: "(bay3)" in window_name(frame))
        click_at(frame, 0.5, 0.6)
        xdotool("click", "8")
        wait_for("Back to bay 2", lambda: "(bay2)" in window_name(frame))
        time.sleep(0.5)  # drawn, for the picture only
        picture(out, "e2e-back.png")
        hand_over("EVENTLIST", "e2e-list.png")
        __import__("steps_alarmlist").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_listmodes").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_listpreconf").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_zoompan").run(sys.modules[__name__], frame, out, hand_over)
        __import__("steps_viewinput").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_objectclick").run(sys.modules[__name__], frame, out, hand_over, machine, bars, main.pid)
        __import__("steps_toolclick").run(frame, out, sys.modules[__name__], hand_over, bars, main.pid)
        __import__("steps_listmouse").run(sys.modules[__name__], frame, out, bars, main.pid, machine)
        __import__("steps_reports").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        steps_aor.run(aor_server, frame, out)
        steps_menuenable.run(frame, out, types.SimpleNamespace(**globals(), start=start, hand_over=hand_over), bars, main.pid)
        steps_viewcmds.run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        def start_second(argument):
            return subprocess.Popen([program, *os.environ.get("E2E_EXTRA", "").split(), argument], env=env,
                                    stdout=subprocess.DEVNULL,
                                    stderr=open(os.path.join(out, "e2e-stderr.txt"), "ab"))
        steps_notes.run(sys.modules[__name__], frame, out, hand_over, machine, start_second, USER, PASSWORD)
        __import__("steps_lumen").run(sys.modules[__name__], frame, out, program, env, runtime,
                                      os.path.join(out, "e2e-stderr.txt"))
        steps_programname.run(sys.modules[__name__], program, env, os.path.join(out, "e2e-stderr.txt"))
        __import__("steps_demo").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_menuicons").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_chooser").run(sys.modules[__name__], frame, out, hand_over, machine, bars, main.pid)
        __import__("steps_history").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over)

        # 5. Logout from the login dialog (Ctrl+L): the title loses the user.
        steps_barcust._log_out(sys.modules[__name__], frame, USER)
        time.sleep(0.5)  # the logged-out window drawn, for the picture only
        picture(out, "e2e-loggedout.png")
        __import__("steps_listsecrecy").run(sys.modules[__name__], frame, "after the logout")
        steps_barcust.run(sys.modules[__name__], frame, out, bars, main.pid)
        steps_custcmd.run(sys.modules[__name__], frame, out, bars, main.pid)
        __import__("steps_toolclick").custom_tool(sys.modules[__name__], frame, out, bars, main.pid, hand_over)
        __import__("steps_barevents").run(sys.modules[__name__], frame, out, bars, main.pid, hand_over, machine)

        # 6. The operator logs in again in the dialog that stayed open.
        steps_barcust._log_in(sys.modules[__name__], frame, USER, PASSWORD)
        settings = user_settings(machine)
        forget_window_position(settings)

        # 7. The close while logged in: one close, asked once, the program logs out and ends in order.
        send_close(frame)
        question = wait_for("the close question", lambda: [w for w in visible_windows(".") if w != frame])[0]
        key(question, "Return")
        code = main.wait(timeout=20)
        if code != 18:
            raise Failure(f"the program ended with {code}, not with the workplace's exit code 18")
        if "[WINDOW_POSITION]" not in read_profile(settings):
            raise Failure("the close did not log out: the user's settings file has no window position")
        left = os.listdir(os.path.join(runtime, "endpoints")) if os.path.isdir(os.path.join(runtime, "endpoints")) else []
        if left:
            raise Failure(f"endpoints left behind: {left}")
        held = mutexes_free([runtime, machine])
        if held:
            raise Failure(f"mutexes still held: {held}")
    except Failure as e:
        # What the screen showed when the step failed, and the windows' names.
        subprocess.run(["import", "-window", "root", os.path.join(out, "e2e-failure.png")], timeout=STEP_TIMEOUT)
        names = [window_name(w) for w in visible_windows(".")]
        raise Failure(f"{e}; windows: {names}") from e
    finally:
        if main.poll() is None:
            main.kill()
            main.wait()
        aor_server.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--inner":
        try:
            session(sys.argv[2], sys.argv[3])
        except (Failure, subprocess.TimeoutExpired) as e:
            print(f"e2e: {e}", file=sys.stderr)
            return 1
        print("e2e: the operator's session ran through")
        return 0
    if len(sys.argv) != 3:
        print("usage: e2e_login.py <corvane> <output folder>", file=sys.stderr)
        return 2
    program, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    try:
        need("xvfb-run")
        need("dbus-run-session")
    except Failure as e:
        print(f"e2e: {e}", file=sys.stderr)
        return 1
    for _ in range(3):
        # A D-Bus session of its own: the accessibility bus runs on it. Display numbers away from the other
        # tests' (they start at 99), so that two servers do not race for one number.
        result = subprocess.run(["xvfb-run", "-a", "-n", str(200 + os.getpid() % 500),
                                 "--server-args=-screen 0 1600x1000x24", "dbus-run-session", "--",
                                 sys.executable, __file__, "--inner", program, out], capture_output=True, text=True)
        if "Xvfb failed to start" not in result.stderr:
            break
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
