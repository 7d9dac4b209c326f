"""Keys and clicks on the process display, and a list view's control in its place, in the operator's session.

run(): the station overview handed over and a click on it away from its objects (the display has the
keyboard); Alt pressed and released alone with the cursor resting on bay 2 (the menu bar takes the keyboard);
a Ctrl+click on bay 2 then zooms in (bay 2 grows, e2e-lonealt-zoom.png) and a plain click on bay 2 opens
bay2.v; the alarm list's tool shows the alarm list, whose table lies inside the window above the status bar
(the table's place through the accessibility interface, the status bar's panes through the bars' test map,
e2e-alarmlist-fit.png). The program is left on bay 1.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import barmap
import steps_notes as atspi

STATION = r"C:\kn\apl\DEMO\PICT\station.v"
BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
# The status bar's panes while the alarm list shows.
STATUS_PANES = ("Active Alarms:", "Unack. Alarms:", "Mode:")


def _show(e2e, frame, hand_over, display, title):
    hand_over(display, None)
    e2e.wait_for(f"{title} in the title", lambda: title in e2e.window_name(frame))


def _extents(Atspi, node):
    e = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def _bay2(Atspi):
    """Bay 2 of the shown station overview, its screen centre and width, or None while it does not show."""
    for window in atspi._frames("(station)"):
        display = atspi._find(window, "filler", "Process display")
        bay = atspi._find(display, "image", "Bay2") if display is not None else None
        if bay is None:
            continue
        x, y, width, height = _extents(Atspi, bay)
        if width > 0:
            return (x + width // 2, y + height // 2), width
    return None


def _display_corner(Atspi):
    """A point of the shown display near its top left corner, away from every object."""
    for window in atspi._frames("(station)"):
        display = atspi._find(window, "filler", "Process display")
        if display is not None:
            x, y, width, height = _extents(Atspi, display)
            if width > 0 and height > 0:
                return x + width // 40, y + height // 40
    return None


def _focused_menu_bar(Atspi):
    """The program's menu bar, when it has the keyboard."""
    for window in atspi._frames(""):
        bar = atspi._find(window, "menu bar", "")
        if bar is not None and bar.get_state_set().contains(Atspi.StateType.FOCUSED):
            return bar
    return None


def _table_and_status(Atspi, map_folder, pid):
    """The shown table of the program (its extents) and the top of the status bar's panes, once both show."""
    panes = [item for item in barmap.items(map_folder, pid)
             if item.kind == "tool" and item.width > 0 and item.caption.startswith(STATUS_PANES)]
    if not panes:
        return None
    for node in atspi._all(Atspi.get_desktop(0)):
        try:
            if node.get_role_name() == "table" and node.get_state_set().contains(Atspi.StateType.SHOWING):
                x, y, width, height = _extents(Atspi, node)
                if width > 0 and height > 0:
                    return (x, y, width, height), min(item.y for item in panes)
        except Exception:
            continue
    return None


def run(e2e, frame, out, map_folder, pid, hand_over):
    Atspi = atspi._atspi()

    # A lone Alt over the display: the menu bar takes the keyboard; the display keeps no pan mode from it.
    _show(e2e, frame, hand_over, STATION, "(station)")
    (x, y), width = e2e.wait_for("bay 2 of the station overview through the accessibility bus", lambda: _bay2(Atspi))
    # The display takes the keyboard at a click on it, away from its objects.
    corner = e2e.wait_for("the process display through the accessibility bus", lambda: _display_corner(Atspi))
    e2e.xdotool("windowfocus", "--sync", frame)
    e2e.xdotool("mousemove", "--sync", str(corner[0]), str(corner[1]))
    e2e.xdotool("click", "1")
    e2e.xdotool("mousemove", "--sync", str(x), str(y))
    e2e.xdotool("key", "alt")
    e2e.wait_for("the menu bar to take the keyboard", lambda: _focused_menu_bar(Atspi))
    e2e.xdotool("keydown", "ctrl")
    e2e.xdotool("click", "1")
    e2e.xdotool("keyup", "ctrl")
    (x, y), _ = e2e.wait_for("the Ctrl+click to zoom in on bay 2",
                             lambda: [found for found in [_bay2(Atspi)] if found and found[1] > width * 1.2])[0]
    e2e.picture(out, "e2e-lonealt-zoom.png")
    e2e.xdotool("mousemove", "--sync", str(x), str(y))
    e2e.xdotool("click", "1")
    e2e.wait_for("bay 2 opened by the click after the lone Alt", lambda: "(bay2)" in e2e.window_name(frame))

    # The alarm list: its table inside the window, above the status bar.
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: _table_and_status(Atspi, map_folder, pid))
    code, out_text = e2e.xdotool("getwindowgeometry", "--shell", frame)
    if code != 0:
        raise e2e.Failure(f"no geometry of window {frame}")
    geometry = dict(line.split("=", 1) for line in out_text.splitlines() if "=" in line)
    right = int(geometry["X"]) + int(geometry["WIDTH"])

    def fits():
        found = _table_and_status(Atspi, map_folder, pid)
        if found is None:
            return None
        (tx, ty, tw, th), status_top = found
        return found if ty + th <= status_top and tx + tw <= right else None
    try:
        e2e.wait_for("the alarm list's table inside the window above the status bar", fits)
    except e2e.Failure:
        raise e2e.Failure(f"the alarm list's table and the status bar's top: {_table_and_status(Atspi, map_folder, pid)}, "
                          f"the window's right edge {right}")
    e2e.picture(out, "e2e-alarmlist-fit.png")
    _show(e2e, frame, hand_over, BAY1, "(bay1)")
