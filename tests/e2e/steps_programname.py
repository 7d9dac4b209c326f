"""Every window of the run carries the name of the program users start, "corvane": its window class (both
parts), its process (its name, and the program name of its argument vector, which pidof reads) and its
application on the accessibility bus. check() looks at every window shown at that moment; the session calls
it at the start, and the new window of Main > New Window (steps_listmouse) and of a -login start (run) are
looked at while they show. run() makes the -login start, waits for its window to log in, and closes it.
"""

import os
import subprocess

import steps_notes

NAME = "corvane"


def _proc(pid, entry):
    try:
        with open(f"/proc/{pid}/{entry}", "rb") as f:
            return f.read()
    except OSError:
        return b""


def _accessible_names(pids):
    """{pid: name} of the applications of those processes on the accessibility bus."""
    names = {}
    for app in steps_notes._children(steps_notes._atspi().get_desktop(0)):
        try:
            if app.get_process_id() in pids:
                names[app.get_process_id()] = app.get_name()
        except Exception:  # an application that went while it was looked at
            continue
    return names


def _misnamed(e2e):
    """The shown windows not named NAME in any of those ways, with what they are named; None without a window."""
    from Xlib import display
    windows = [(w, e2e.window_pid(w)) for w in e2e.visible_windows(".")]
    if not windows:
        return None
    pidof = subprocess.run(["pidof", NAME], capture_output=True, text=True).stdout.split()
    accessible = _accessible_names({pid for _, pid in windows})
    wrong = []
    x = display.Display()
    try:
        for window, pid in windows:
            wm_class = x.create_resource_object("window", int(window)).get_wm_class()
            program = os.path.basename(_proc(pid, "cmdline").split(b"\0")[0].decode(errors="replace"))
            found = {"class": wm_class, "process": _proc(pid, "comm").decode(errors="replace").strip(),
                     "program": program, "pidof": str(pid) in pidof, "accessible": accessible.get(pid)}
            if found != {"class": (NAME, NAME), "process": NAME, "program": NAME, "pidof": True, "accessible": NAME}:
                wrong.append(f"{e2e.window_name(window)!r} ({pid}): {found}")
    finally:
        x.close()
    return wrong


def check(e2e, when):
    """Fails unless every shown window, and its process, is named NAME (a new program's application may join
    the accessibility bus a little after its window shows)."""
    last = [None]

    def named():
        last[0] = _misnamed(e2e)
        return last[0] == []
    try:
        e2e.wait_for(f"every window named {NAME} {when}", named)
    except e2e.Failure:
        raise e2e.Failure(f"windows not named {NAME} {when}: {last[0] if last[0] is not None else 'no window'}")


def run(e2e, program, env, stderr_path):
    import steps_listmouse  # it looks at its own new window with check()
    before = set(e2e.visible_windows("."))
    code = subprocess.Popen([program, "-login", e2e.USER, e2e.PASSWORD, "DEMO"], env=env, stdout=subprocess.DEVNULL,
                            stderr=open(stderr_path, "ab")).wait(timeout=e2e.STEP_TIMEOUT)
    if code != 0:
        raise e2e.Failure(f"the -login start ended with {code}, not with 0 after its new window took the login")
    window = e2e.wait_for("the -login start's window logged in", lambda: [
        w for w in e2e.visible_windows(r"\[User : ")
        if w not in before and f"[User : {e2e.USER}]" in e2e.window_name(w)])[0]
    pid = e2e.window_pid(window)
    try:
        e2e.wait_start_display(window)
        check(e2e, "with a -login start's window")
    finally:
        steps_listmouse._close(e2e, window, pid)
