"""The zoom and pan step of the operator's session, and object clicks on bay 1.

run(): bay 1 handed back; Ctrl+click zooms in and Ctrl+Shift+click zooms out, each centring the display on
the click (the pictures differ); bay 1 handed back again; a right click on its breaker shows the object's
context menu from the demo's menu folders (e2e-contextmenu.png), Escape closes it. The program is left on
bay 1 with no popup open.

object_click(): a left click on bay 1's busbar opens busbar.v (e2e-objectclick.png) through the custom-command
executor, then bay 1 is handed back; it runs right after run(), with the display as run() leaves it.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
# Points of bay 1 as fractions of the main window (1280 x 800 with the bar at the top), as the display shows
# after a list view was handed over: the breaker's box beside the lead through it, and the busbar left of
# that lead.
BREAKER = (0.224, 0.4625)
BUSBAR = (0.145, 0.30)
EMPTY = (0.62, 0.72)  # inside the switching-state panel, away from every clickable object


def _windows_of_program(e2e):
    code, out = e2e.xdotool("search", "--onlyvisible", "--class", "corvane")
    return set(out.split()) if code == 0 and out else set()


def _point(e2e, window, fx, fy):
    code, out = e2e.xdotool("getwindowgeometry", "--shell", window)
    if code != 0:
        raise e2e.Failure(f"no geometry of window {window}")
    geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return (int(geometry["X"]) + int(int(geometry["WIDTH"]) * fx),
            int(geometry["Y"]) + int(int(geometry["HEIGHT"]) * fy))


def _bay1(e2e, frame, hand_over):
    hand_over(BAY1, None)


def _modified_click(e2e, frame, out, where, modifiers, before, name, what):
    """A click with the modifier keys held; waits for the zoom it makes (picture `name`, compared with the
    picture `before`)."""
    x, y = _point(e2e, frame, *where)
    e2e.pointer_to(x, y)
    # The keys and the click reach the program in their order, the click with the keys held.
    for modifier in modifiers:
        e2e.xdotool("keydown", modifier)
    e2e.xdotool("click", "1")
    for modifier in reversed(modifiers):
        e2e.xdotool("keyup", modifier)
    e2e.wait_picture_change(out, before, name, what, e2e.ZOOM_CHANGE)


def run(e2e, frame, out, hand_over):
    _bay1(e2e, frame, hand_over)
    # Focus on the display without an object action: a click inside the switching-state panel.
    e2e.click_at(frame, *EMPTY)
    time.sleep(0.5)  # drawn after the click, for the picture only
    e2e.picture(out, "e2e-zoom-before.png")
    _modified_click(e2e, frame, out, (0.75, 0.62), ["ctrl"], "e2e-zoom-before.png", "e2e-zoom-in.png",
                    "Ctrl+click to zoom in")
    _modified_click(e2e, frame, out, (0.3, 0.62), ["ctrl", "shift"], "e2e-zoom-in.png", "e2e-zoom-out.png",
                    "Ctrl+Shift+click to zoom out")

    # The breaker's context menu: a popup of the program's that Escape closes.
    _bay1(e2e, frame, hand_over)
    before = _windows_of_program(e2e)
    x, y = _point(e2e, frame, *BREAKER)
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "3")
    popups = e2e.wait_for("the context menu", lambda: _windows_of_program(e2e) - before)
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-contextmenu.png")
    e2e.xdotool("key", "Escape")
    e2e.wait_for("the context menu to close", lambda: not (_windows_of_program(e2e) & popups))


def object_click(e2e, frame, out, hand_over):
    _bay1(e2e, frame, hand_over)
    e2e.click_at(frame, *BUSBAR)
    e2e.wait_for("busbar.v in the title", lambda: "(busbar)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-objectclick.png")
    _bay1(e2e, frame, hand_over)
