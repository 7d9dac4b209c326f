"""A list preconfiguration and the trends on the running program, with the menus found by name through the
bars' test map (barmap): the alarm list's preconfiguration menu (Navigate, Alarm List, Template 1) opens the
demo's application preconfiguration "Line bays": the list shows its rows and the title names it
(e2e-alarm-preconf.png); "No Preconfiguration" from the same menu takes the name out of the title again and
opens no dialog (e2e-alarm-nopreconf.png). The trend menu opens the demo's trend preconfiguration "Busbar
voltage" with its live curve (e2e-trends.png, drawn again a moment later) inside the chart's frame
(e2e-trends-chart.png), then the tabular presentation (e2e-trends-tabular.png). The program is left on bay 1.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap
import steps_charts

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"


def _open_entry(e2e, frame, map_folder, pid, path, entry):
    """Opens the Navigate menu, the submenus of `path` (tool names) and clicks the entry named `entry`, each
    once it shows; the caller waits for what the entry does."""
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miNavigate"))
    for name in path:
        barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menu", name=name))
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name=entry)
    if not item.enabled:
        raise e2e.Failure(f"the preconfiguration {entry} is disabled")
    barmap.click(e2e, item)


def run(e2e, frame, out, map_folder, pid, hand_over):
    # The alarm list's application preconfiguration from its menu: the opener switches to the list itself.
    _open_entry(e2e, frame, map_folder, pid, ["miRAlarmList", "miRAlarmListTemplate1"], "Line bays")
    e2e.wait_for("the title naming the preconfiguration", lambda: "(Line bays)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-alarm-preconf.png")
    if e2e.differing_pixels(out, "e2e-alarmlist.png", "e2e-alarm-preconf.png") == 0:
        raise e2e.Failure("the preconfiguration changed nothing in the alarm list")

    # "No Preconfiguration": the list without one, no dialog in front of it.
    _open_entry(e2e, frame, map_folder, pid, ["miRAlarmList", "miRAlarmListTemplate1"], "No Preconfiguration")
    e2e.wait_for("the title without the preconfiguration", lambda: "Line bays" not in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-alarm-nopreconf.png")
    if e2e.differing_pixels(out, "e2e-alarm-preconf.png", "e2e-alarm-nopreconf.png") == 0:
        raise e2e.Failure("No Preconfiguration changed nothing in the alarm list")

    # The trends with the demo's trend preconfiguration: the curve moves on by itself.
    _open_entry(e2e, frame, map_folder, pid, ["miRTrends"], "Busbar voltage")
    e2e.wait_for("the title naming the trends' preconfiguration",
                 lambda: "(Busbar voltage)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-trends.png")
    e2e.wait_picture_change(out, "e2e-trends.png", "e2e-trends-later.png", "the trend curve to move")
    steps_charts.wait_curve_inside_frame(e2e, out, "e2e-trends-chart.png", "the trend", 0.03)

    # The tabular presentation from the trend menu.
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miTrends"))
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name="miTViewTabular")
    if not item.enabled:
        raise e2e.Failure("Tabular View is disabled")
    barmap.click(e2e, item)
    e2e.wait_for("Graphical View enabled", lambda: (lambda i: i is None or i.enabled)(
        barmap.find(map_folder, pid, "menu", name="miTViewGraphical")))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-trends-tabular.png")
    if e2e.differing_pixels(out, "e2e-trends-later.png", "e2e-trends-tabular.png") == 0:
        raise e2e.Failure("the tabular presentation looks like the graph")

    hand_over(BAY1, None)
