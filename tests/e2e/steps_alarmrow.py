"""The alarm row after the login, on bay 1: the row offers bay 1's unacknowledged trip and its lamp blinks
(e2e-alarmrow.png); while the base system cannot store acknowledgements (a folder in the place of the
machine folder's acknowledgements file), the row's acknowledge button answered Yes shows the error box "Could
not acknowledge alarm." (e2e-alarm-not-acked.png) and the row still offers the trip; mended, the button
(found by its tool name), answered Yes, acknowledges it: the row no longer offers it, and two pictures of the
lamp a second apart are equal (e2e-alarm-acked.png).

The lamp is the bay's "Alarm" lamp of bay1.v, found from its place in the display's world coordinates and
the display area below the bars (the display fills the area, keeping its proportions); the square looked at
is large enough to hold it wherever the bars leave the display, with the alarm's state text beside it and
no live value.
"""

import os
import subprocess
import time

import barmap

EXTENT = (-8000, -4400, 8000, 4400)  # bay1.v
LAMP = (3350, -3030)  # the middle of the lamp beside "Alarm", world coordinates
LAMP_SIZE = 100
STATUS_BAR = 20  # pixels at the window's bottom while the status bar is hidden
ROW_TEXT = "Harbour: breaker tripped by overcurrent protection"


def _geometry(e2e, window):
    code, out = e2e.xdotool("getwindowgeometry", "--shell", window)
    if code != 0:
        raise e2e.Failure(f"no geometry of window {window}")
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def _lamp_box(e2e, frame, map_folder, pid):
    x, y, width, height = _geometry(e2e, frame)
    bars = [item for item in barmap.items(map_folder, pid)
            if item.kind in ("menubar", "tool") and item.width > 0 and item.height > 0]
    # The bars above the display end in the window's upper half; the status bar's panes, when it shows, begin
    # in its lower half.
    middle = y + height / 2
    above = [item.y + item.height for item in bars if item.y + item.height <= middle]
    below = [item.y for item in bars if item.y > middle]
    top = max(above) + 4 if above else y
    bottom = min(below) - 2 if below else y + height - STATUS_BAR
    scale = min(width / (EXTENT[2] - EXTENT[0]), (bottom - top) / (EXTENT[3] - EXTENT[1]))
    cx = x + width / 2 + LAMP[0] * scale
    cy = (top + bottom) / 2 - LAMP[1] * scale
    return int(cx) - LAMP_SIZE // 2, int(cy) - LAMP_SIZE // 2


def _lamp_picture(e2e, out, box, name):
    """The lamp's square of a picture of the screen; the lamp's red must be in it."""
    whole = os.path.join(out, "e2e-lamp-screen.png")
    subprocess.run(["import", "-window", "root", whole], check=True, timeout=e2e.STEP_TIMEOUT)
    path = os.path.join(out, name)
    subprocess.run(["convert", whole, "-crop", f"{LAMP_SIZE}x{LAMP_SIZE}+{box[0]}+{box[1]}", "+repage", path],
                   check=True, timeout=e2e.STEP_TIMEOUT)
    os.remove(whole)
    return _has_red(e2e, path)


def _has_red(e2e, path):
    result = subprocess.run(["convert", path, "-fx", "r > 0.6 && g < 0.4 && b < 0.4", "-format", "%[fx:mean]",
                             "info:"], capture_output=True, text=True, timeout=e2e.STEP_TIMEOUT)
    try:
        # The lamp (about 20 pixels wide where the display fits the window) fills some 2 % of the square.
        return float(result.stdout.strip()) > 0.01
    except ValueError:
        return False


def _offers_trip(item):
    return item is not None and item.entries > 0 and ROW_TEXT in item.caption


def _box_saying(text):
    """The X window of the program's box whose label says `text` (through the accessibility bus), or None."""
    import steps_notes
    for app in steps_notes._children(steps_notes._atspi().get_desktop(0)):
        for window in steps_notes._children(app):
            try:
                if window.get_role_name() not in ("dialog", "alert"):
                    continue
                if any(node.get_role_name() == "label" and text in (node.get_name() or "")
                       for node in steps_notes._all(window)):
                    return window.get_name() or ""
            except Exception:  # a window that went while it was looked at
                continue
    return None


def _not_stored(e2e, out, machine, map_folder, pid):
    """The acknowledgement the base system cannot store is told, and the trip still waits in the row."""
    blocked = os.path.join(machine, "demo", "basesystem", "acknowledged-alarms.txt")
    os.makedirs(blocked)
    # The window finds the file unreadable at its next look and tells it once, with the base system's notice.
    notice = e2e.wait_window("^Alarm acknowledgements$")
    # One close, sent the moment the notice shows, closes it.
    e2e.send_close(notice)
    e2e.wait_for("the notice to close", lambda: notice not in e2e.visible_windows("."))
    before = set(e2e.visible_windows("."))
    question = barmap.click_until(e2e, "the acknowledge question", map_folder, pid, "tool", "tbAck",
                                  lambda: [w for w in e2e.visible_windows(".") if w not in before])[0]
    e2e.key(question, "Return")
    e2e.wait_for('the error box "Could not acknowledge alarm."', lambda: _box_saying("Could not acknowledge alarm."))
    box = e2e.wait_for("the error box's window", lambda: [
        w for w in e2e.visible_windows(".") if w not in before and w != question])[0]
    e2e.picture(out, "e2e-alarm-not-acked.png")
    e2e.key(box, "Return")
    e2e.wait_for("the error box to close", lambda: box not in e2e.visible_windows("."))
    os.rmdir(blocked)
    row = barmap.find(map_folder, pid, "tool", name="cbAlarmRow")
    ack = barmap.find(map_folder, pid, "tool", name="tbAck")
    if not _offers_trip(row) or ack is None or not ack.enabled:
        raise e2e.Failure("the alarm row no longer offers the trip whose acknowledgement was not stored")


def run(e2e, frame, out, map_folder, pid, machine):
    row = barmap.wait_item(e2e, map_folder, pid, "tool", name="cbAlarmRow")
    if not _offers_trip(row) and row.entries > 0:
        # The trip is chosen in the row's list with the keyboard: the first entry, then the next ones.
        for index in range(row.entries):
            before = e2e.program_windows(pid)
            barmap.click(e2e, row)
            shown = e2e.wait_for("the alarm row's list", lambda: e2e.program_windows(pid) - before)
            e2e.xdotool("key", "Home", *(["Down"] * index), "Return")
            e2e.wait_for("the alarm row's list to close", lambda: not (e2e.program_windows(pid) & shown))
            try:
                e2e.wait_for("the entry chosen in the alarm row", lambda: _offers_trip(
                    barmap.find(map_folder, pid, "tool", name="cbAlarmRow")), timeout=3)
                break
            except e2e.Failure:
                continue
    e2e.wait_for("bay 1's trip in the alarm row",
                 lambda: _offers_trip(barmap.find(map_folder, pid, "tool", name="cbAlarmRow")))
    ack = barmap.wait_item(e2e, map_folder, pid, "tool", name="tbAck")
    if not ack.enabled:
        raise e2e.Failure("the alarm row's acknowledge button is disabled while the trip waits")

    # The lamp blinks: its pictures differ within a few seconds.
    box = _lamp_box(e2e, frame, map_folder, pid)
    lit = _lamp_picture(e2e, out, box, "e2e-lamp-0.png")
    blinked = False
    for i in range(1, 13):
        time.sleep(0.3)  # the next picture of the lamp
        lit = _lamp_picture(e2e, out, box, "e2e-lamp-1.png") or lit
        if lit and e2e.differing_pixels(out, "e2e-lamp-0.png", "e2e-lamp-1.png") > 0:
            blinked = True
            break
    e2e.picture(out, "e2e-alarmrow.png")
    if not blinked:
        raise e2e.Failure("bay 1's alarm lamp does not blink while its trip waits")

    _not_stored(e2e, out, machine, map_folder, pid)
    # Acknowledge, Yes: the question is the window that appears; Return is its default button, Yes.
    before = set(e2e.visible_windows("."))
    question = barmap.click_until(e2e, "the acknowledge question", map_folder, pid, "tool", "tbAck",
                                  lambda: [w for w in e2e.visible_windows(".") if w not in before])[0]
    e2e.key(question, "Return")
    answered = time.monotonic()

    def acknowledged():
        row = barmap.find(map_folder, pid, "tool", name="cbAlarmRow")
        ack = barmap.find(map_folder, pid, "tool", name="tbAck")
        # The row lists only alarms that wait; the button stays usable while another one does.
        return not _offers_trip(row) and ack is not None and (not ack.enabled or (row is not None and row.entries > 0))
    e2e.wait_for("the alarm row to let go of the acknowledged trip", acknowledged)
    took = time.monotonic() - answered
    # The lamp stays lit: two pictures a second apart are equal. (The bars may have changed their height: the
    # lamp is looked for where they leave it now.)
    box = e2e.wait_for("bay 1's alarm lamp lit after the acknowledgement", lambda: (lambda b: b if _lamp_picture(
        e2e, out, b, "e2e-lamp-0.png") else None)(_lamp_box(e2e, frame, map_folder, pid)), timeout=5)
    time.sleep(1.0)  # the second picture a second after the first
    lit = _lamp_picture(e2e, out, box, "e2e-lamp-1.png")
    e2e.picture(out, "e2e-alarm-acked.png")
    if not lit:
        raise e2e.Failure("bay 1's alarm lamp is not lit after the acknowledgement")
    if e2e.differing_pixels(out, "e2e-lamp-0.png", "e2e-lamp-1.png") > 0:
        raise e2e.Failure("bay 1's alarm lamp still blinks after the acknowledgement")
    print(f"e2e: the alarm row let go of the acknowledged trip {took:.1f} s after Yes", flush=True)
