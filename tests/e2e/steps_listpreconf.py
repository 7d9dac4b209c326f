"""A list preconfiguration and the trends on the running program, with the menus found by name through the
bars' test map (barmap): the alarm list's preconfiguration menu (Navigate, Alarm List, Template 1) opens the
demo's application preconfiguration "Line bays": the list keeps only its rows (fewer active alarms) and the
name field shows it (e2e-alarm-preconf.png). The trend menu opens the demo's trend preconfiguration "Busbar
voltage" with its live curve (e2e-trends.png, drawn again a moment later), then the tabular presentation
(e2e-trends-tabular.png). The program is left on bay 1.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import re
import time

import barmap

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"


def _status(map_folder, pid, prefix):
    for item in barmap.items(map_folder, pid):
        if item.kind == "tool" and item.width > 0 and item.caption.startswith(prefix):
            return item.caption
    return None


def _count(e2e, map_folder, pid, prefix):
    text = e2e.wait_for(f"the pane {prefix}", lambda: _status(map_folder, pid, prefix))
    match = re.search(r"(\d+)$", text)
    if not match:
        raise e2e.Failure(f"the pane {text!r} shows no count")
    return int(match.group(1))


def _name_field(map_folder, pid):
    for item in barmap.items(map_folder, pid):
        if item.name == "tbViewInfoField" and item.width > 0:
            return item.caption
    return None


def _open_entry(e2e, frame, map_folder, pid, path, entry):
    """Opens the Navigate menu, the submenus of `path` (tool names) and clicks the entry named `entry`."""
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miNavigate"))
    for name in path:
        barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menu", name=name))
        time.sleep(0.5)
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name=entry)
    if not item.enabled:
        raise e2e.Failure(f"the preconfiguration {entry} is disabled")
    barmap.click(e2e, item)
    time.sleep(1.0)


def run(e2e, frame, out, map_folder, pid, hand_over):
    # The alarm list of template 1 with all its rows, then its application preconfiguration.
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list's counts", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: _status(map_folder, pid, "Active Alarms:"))
    before = _count(e2e, map_folder, pid, "Active Alarms:")
    _open_entry(e2e, frame, map_folder, pid, ["miRAlarmList", "miRAlarmListTemplate1"], "Line bays")
    e2e.wait_for("the name field showing the preconfiguration",
                 lambda: "LINE BAYS" in (_name_field(map_folder, pid) or "").upper())
    after = e2e.wait_for("fewer active alarms",
                         lambda: (lambda n: n if n < before else None)(_count(e2e, map_folder, pid, "Active Alarms:")))
    print(f"e2e: the preconfiguration keeps {after} of {before} active alarms", flush=True)
    time.sleep(0.5)
    e2e.picture(out, "e2e-alarm-preconf.png")

    # The trends with the demo's trend preconfiguration: the curve moves on by itself.
    _open_entry(e2e, frame, map_folder, pid, ["miRTrends"], "Busbar voltage")
    e2e.wait_for("the trends' name field", lambda: "BUSBAR VOLTAGE" in (_name_field(map_folder, pid) or "").upper())
    time.sleep(1.0)
    e2e.picture(out, "e2e-trends.png")
    time.sleep(6.0)
    e2e.picture(out, "e2e-trends-later.png")
    if e2e.differing_pixels(out, "e2e-trends.png", "e2e-trends-later.png") == 0:
        raise e2e.Failure("the trend curve did not move")

    # The tabular presentation from the trend menu.
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miTrends"))
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name="miTViewTabular")
    if not item.enabled:
        raise e2e.Failure("Tabular View is disabled")
    barmap.click(e2e, item)
    e2e.wait_for("Graphical View enabled", lambda: (lambda i: i is None or i.enabled)(
        barmap.find(map_folder, pid, "menu", name="miTViewGraphical")))
    time.sleep(1.5)
    e2e.picture(out, "e2e-trends-tabular.png")
    if e2e.differing_pixels(out, "e2e-trends-later.png", "e2e-trends-tabular.png") == 0:
        raise e2e.Failure("the tabular presentation looks like the graph")

    hand_over(BAY1, None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))
