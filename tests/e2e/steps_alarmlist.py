"""The alarm list on the running program, with the menus and tools found by name through the bars' test map
(barmap): the alarm list's tool (template 1) shows the alarm list with its mode and alarm counts in the status bar
(e2e-alarmlist.png); the list's Stop Updating shows "Mode: Frozen" (e2e-alarmlist-frozen.png); the station
overview and the alarm list's tool again show the list updating, and Stop Updating freezes it again
(e2e-alarmlist-refrozen.png); Keep Updating and Acknowledge All turn the blinking Harbour alarm steady, and the
unacknowledged count drops (e2e-alarmlist-ack.png). The program is left on bay 1.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import re
import time

import barmap

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
STATION = r"C:\kn\apl\DEMO\PICT\station.v"


def _status(map_folder, pid, prefix):
    """The text of the shown status-bar pane that starts with `prefix`, or None."""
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


def _command(e2e, frame, map_folder, pid, menu, entry, tool):
    """Runs a list command from its menu entry, else from its toolbar tool; fails when neither is enabled."""
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name=menu))
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name=entry)
    if item.enabled:
        barmap.click(e2e, item)
        return True
    e2e.xdotool("key", "Escape")
    e2e.wait_for("the menu to close", lambda: barmap.find(map_folder, pid, "menu") is None)
    button = barmap.find(map_folder, pid, "tool", name=tool)
    if button is not None and button.enabled:
        barmap.click(e2e, button)
        return True
    raise e2e.Failure(f"the alarm list offers neither {entry} nor {tool}")


def run(e2e, frame, out, map_folder, pid, hand_over):
    # The alarm list's tool beside the view name (template 1).
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list's counts", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: _status(map_folder, pid, "Active Alarms:"))
    e2e.wait_for("the alarm list's mode", lambda: _status(map_folder, pid, "Mode: Updating"))
    active = _count(e2e, map_folder, pid, "Active Alarms:")
    unacknowledged = _count(e2e, map_folder, pid, "Unack. Alarms:")
    if unacknowledged < 1:
        raise e2e.Failure("the demo's alarm list has no alarm waiting for an acknowledgement")
    print(f"e2e: the alarm list shows {active} alarms, {unacknowledged} unacknowledged", flush=True)
    e2e.picture(out, "e2e-alarmlist.png")

    if _command(e2e, frame, map_folder, pid, "miAlarmListTemplate1", "miAL1FrozenMode", "tbAL1ChangePresMode"):
        e2e.wait_for("Mode: Frozen", lambda: _status(map_folder, pid, "Mode: Frozen"))
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-alarmlist-frozen.png")
        # The station overview and back: the list shown again updates, and its tools work.
        hand_over(STATION, None)
        e2e.xdotool("windowraise", frame)
        barmap.click_until(e2e, "the alarm list again", map_folder, pid, "tool", "tbAlarmListTemplate1",
                           lambda: _status(map_folder, pid, "Active Alarms:"))
        e2e.wait_for("Mode: Updating after the return", lambda: _status(map_folder, pid, "Mode: Updating"))
        _command(e2e, frame, map_folder, pid, "miAlarmListTemplate1", "miAL1FrozenMode", "tbAL1ChangePresMode")
        e2e.wait_for("Mode: Frozen again", lambda: _status(map_folder, pid, "Mode: Frozen"))
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-alarmlist-refrozen.png")
        if _command(e2e, frame, map_folder, pid, "miAlarmListTemplate1", "miAL1UpdatingMode", "tbAL1ChangePresMode"):
            e2e.wait_for("Mode: Updating again", lambda: _status(map_folder, pid, "Mode: Updating"))
    if _command(e2e, frame, map_folder, pid, "miAlarmListTemplate1", "miAL1All", "tbAL1All"):
        e2e.wait_for("the unacknowledged count to drop",
                     lambda: _count(e2e, map_folder, pid, "Unack. Alarms:") < unacknowledged)
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-alarmlist-ack.png")
        if e2e.differing_pixels(out, "e2e-alarmlist.png", "e2e-alarmlist-ack.png") == 0:
            raise e2e.Failure("acknowledging changed nothing in the alarm list")

    hand_over(BAY1, None)
