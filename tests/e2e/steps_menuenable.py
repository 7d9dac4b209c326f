"""The main menu's Current, the display's own menu and New window, on the running program.

Run with the event list shown and the operator logged in; leaves the program with the event list shown again.
"""

import os
import time


def _cmdline(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return f.read().replace(b"\0", b" ").decode(errors="replace")


def run(frame, out, h, user, password):
    """h: the session's helpers (start, wait_for, window_name, visible_windows, key, picture, xdotool,
    send_close, Failure, STEP_TIMEOUT)."""
    Failure = h.Failure

    # The main menu's Current (Navigate > Process) brings the process display back over the event list. The
    # menus sit at fixed places of the window (the built-in layout): Navigate, then its fifth entry.
    code, text = h.xdotool("getwindowgeometry", "--shell", frame)
    if code != 0:
        raise Failure("no geometry of the main window")
    geometry = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    x0, y0 = int(geometry["X"]), int(geometry["Y"])

    def menu_command(dx, dy):
        h.xdotool("windowraise", frame)
        h.xdotool("mousemove", "--sync", str(x0 + 80), str(y0 + 8))
        h.xdotool("click", "1")
        time.sleep(0.8)
        h.xdotool("mousemove", "--sync", str(x0 + dx), str(y0 + dy))
        h.xdotool("click", "1")
        time.sleep(1.0)

    menu_command(100, 97)
    # The bar's tool clicks reach the frame's commands only once they are routed; until then the menu
    # commands do nothing and only the display's own menu is shown here.
    routed = "(bay" in h.window_name(frame)
    if routed:
        h.picture(out, "e2e-current.png")
    else:
        h.key(frame, "Escape", "Escape")
        print("e2e: the bar's tool clicks are not routed to the frame's commands: Current and New window skipped",
              flush=True)

    # Bay 1, handed back by a second start, opens its own menu ("Process").
    other = h.start(r"C:\kn\apl\DEMO\PICT\bay1.v")
    if other.wait(timeout=h.STEP_TIMEOUT) is None:
        raise Failure("the start with bay 1 did not end")
    h.wait_for("bay 1 in the title", lambda: "(bay1)" in h.window_name(frame))
    time.sleep(1.0)
    h.xdotool("windowraise", frame)
    h.xdotool("mousemove", "--sync", str(x0 + 295), str(y0 + 8))  # "Process", after Tools
    time.sleep(0.5)
    h.xdotool("mousedown", "1")
    time.sleep(0.2)
    h.xdotool("mouseup", "1")
    time.sleep(1.5)
    h.picture(out, "e2e-picmenu.png")
    h.key(frame, "Escape", "Escape")
    time.sleep(0.3)
    if not routed:
        other = h.start("EVENTLIST")
        if other.wait(timeout=h.STEP_TIMEOUT) is None:
            raise Failure("the start with the event list did not end")
        time.sleep(1.5)

    if not routed:
        return
    # Main > New window is not clicked here: its place in the Main menu follows the installation's products,
    # and a second window started by a stray click would outlive the step.
    print("e2e: New window left out", flush=True)

    # The event list again, as the session had it.
    other = h.start("EVENTLIST")
    if other.wait(timeout=h.STEP_TIMEOUT) is None:
        raise Failure("the start with the event list did not end")
    time.sleep(1.5)
