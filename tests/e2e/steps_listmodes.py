"""The alarm list's update items across a view switch on the running program, with the menus and tools found by
name through the bars' test map (barmap): the alarm list's tool (template 1), its menu's Stop Updating ("Mode:
Frozen"), the station overview handed over, the alarm list's tool again ("Mode: Updating"); the list's menu then
offers Stop Updating and not Keep Updating, the mode in force (e2e-listmodes-menu.png). The program is left on
bay 1.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
STATION = r"C:\kn\apl\DEMO\PICT\station.v"
MENU = "miAlarmListTemplate1"
STOP = "miAL1FrozenMode"
KEEP = "miAL1UpdatingMode"
TRIES = 3


def _pane(map_folder, pid, text):
    """The shown status-bar pane that reads `text`, or None."""
    for item in barmap.items(map_folder, pid):
        if item.kind == "tool" and item.width > 0 and item.caption == text:
            return item
    return None


def _shown_within(map_folder, pid, text, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if _pane(map_folder, pid, text):
            return True
        time.sleep(0.1)
    return False


def _open_menu(e2e, frame, map_folder, pid):
    """Opens the list's menu; its two update entries as the menu shows them."""
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name=MENU))
    return (barmap.wait_item(e2e, map_folder, pid, "menu", name=STOP),
            barmap.wait_item(e2e, map_folder, pid, "menu", name=KEEP))


def _close_menu(e2e, frame, map_folder, pid):
    if barmap.find(map_folder, pid, "menu", name=STOP) is not None:
        e2e.key(frame, "Escape")
    e2e.wait_for("the list's menu to close", lambda: barmap.find(map_folder, pid, "menu", name=STOP) is None)


def _stop_updating(e2e, frame, map_folder, pid):
    """Stop Updating from the list's menu until the status shows "Mode: Frozen" (the bar may be laid out anew
    between a press and its release, which loses the click)."""
    for _ in range(TRIES):
        stop, _keep = _open_menu(e2e, frame, map_folder, pid)
        if stop.enabled:
            barmap.click(e2e, stop)
        frozen = _shown_within(map_folder, pid, "Mode: Frozen", 3.0)
        _close_menu(e2e, frame, map_folder, pid)
        if frozen:
            return
    raise e2e.Failure("Stop Updating did not freeze the alarm list")


def run(e2e, frame, out, map_folder, pid, hand_over):
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: _pane(map_folder, pid, "Mode: Updating"))
    _stop_updating(e2e, frame, map_folder, pid)

    # The station overview and back with the list's tool: the list updates again.
    hand_over(STATION, None)
    e2e.wait_for("the station overview in the title", lambda: "(station)" in e2e.window_name(frame))
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list updating again", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: _pane(map_folder, pid, "Mode: Updating"))

    # The mode in force is the one the menu does not offer.
    stop, keep = _open_menu(e2e, frame, map_folder, pid)
    e2e.picture(out, "e2e-listmodes-menu.png")
    _close_menu(e2e, frame, map_folder, pid)
    print(f"e2e: after the return the alarm list's menu shows Stop Updating "
          f"{'enabled' if stop.enabled else 'disabled'}, Keep Updating {'enabled' if keep.enabled else 'disabled'}",
          flush=True)
    if not stop.enabled or keep.enabled:
        raise e2e.Failure("the updating alarm list's menu must offer Stop Updating and not Keep Updating")

    hand_over(BAY1, None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))
