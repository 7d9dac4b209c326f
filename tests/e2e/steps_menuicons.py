"""Note colours, menu pictures and the base system's tools in the end-to-end session, with menus found in the
bars' test map (barmap) and the display through the accessibility bus (as in steps_notes).

run(): on bay 3 the five standard notes are placed from Tools > Notes, each dragged off the display's centre;
each shows in the colour its caption names (e2e-notes-colours.png, its pixels checked where each note is
drawn). On bay 1 the Process menu shows its entries with their pictures (e2e-menu-icons.png). Process > Bay
check reports in a window of the base system, Tools > System Console and Tools > Calendar open a window named
after the tool; each window is closed again. The program is left on bay 1.
"""

import os
import re
import subprocess
import time

import barmap
import steps_notes as atspi

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
BAY3 = r"C:\kn\apl\DEMO\PICT\bay3.v"
# Tool name, caption and the colour the demo's colour table gives the note (its caption's colour), with where
# the note is dragged to from the display's centre (pixels).
NOTES = [
    ("miTNoteMarkerSymbol1", "Note 1 (Yellow)", (0xF0, 0xC0, 0x00), (-150, -100)),
    ("miTNoteMarkerSymbol2", "Note 2 (Red)", (0xDA, 0x44, 0x53), (0, -100)),
    ("miTNoteMarkerSymbol3", "Note 3 (Green)", (0x27, 0xAE, 0x60), (150, -100)),
    ("miTNoteMarkerSymbol4", "Note 4 (Magenta)", (0xB0, 0x3C, 0xB0), (-75, 100)),
    ("miTNoteMarkerSymbol5", "Note 5 (Cyan)", (0x1C, 0xB6, 0xC8), (75, 100)),
]
# Entries of bay 1's Process menu whose pictures are checked.
PROCESS_ENTRIES = ["Displays", "Bay check", "Events of the station", "Open bay 2"]


def _pixel(source, x, y):
    """The colour of one pixel of a picture file or, for "root", of the screen, as (r, g, b)."""
    command = ["import", "-window", "root"] if source == "root" else ["convert", source]
    result = subprocess.run(command + ["-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                            capture_output=True, text=True, timeout=30)
    match = re.search(r"#([0-9A-Fa-f]{6})", result.stdout)
    if not match:
        return None
    value = int(match.group(1), 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)


def _near(colour, wanted, tolerance=24):
    return colour is not None and all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def _colours_in(picture, x, y, width, height):
    """How many different colours a rectangle of a picture file holds."""
    result = subprocess.run(["convert", picture, "-crop", f"{width}x{height}+{x}+{y}", "-format", "%k", "info:"],
                            capture_output=True, text=True, timeout=30)
    return int(result.stdout.strip() or "0")


def _drag(e2e, start, end):
    """A left press at `start`, a drag in steps and the release at `end`."""
    e2e.xdotool("mousemove", "--sync", str(start[0]), str(start[1]))
    e2e.xdotool("mousedown", "1")
    for step in range(1, 9):
        x = start[0] + (end[0] - start[0]) * step // 8
        y = start[1] + (end[1] - start[1]) * step // 8
        e2e.xdotool("mousemove", "--sync", str(x), str(y))
    e2e.xdotool("mouseup", "1")


def _close_window(e2e, pattern):
    """Waits for the window and closes it as a window manager does, with one close."""
    window = e2e.wait_window(pattern)
    e2e.send_close(window)
    e2e.wait_for(f"the window {pattern} to close", lambda: window not in e2e.visible_windows(pattern))


def _notes(e2e, frame, out, bars, pid, hand_over):
    hand_over(BAY3, None)
    e2e.wait_for("bay 3 in the title", lambda: "(bay3)" in e2e.window_name(frame))
    main = e2e.wait_for("the main window through the accessibility bus", lambda: atspi._frames("(bay3)"))[0]
    display = e2e.wait_for("the process display", lambda: atspi._find(main, "filler", "Process display"))
    centre = atspi._centre(atspi._atspi(), display)
    for tool, caption, colour, (dx, dy) in NOTES:
        barmap.menu_path(e2e, frame, bars, pid, "miTools", "miTNoteMarker", tool)
        e2e.wait_for(f"{caption} at the display's centre", lambda: _near(_pixel("root", *centre), colour))
        target = (centre[0] + dx, centre[1] + dy)
        _drag(e2e, centre, target)
        e2e.wait_for(f"{caption} dragged off the centre", lambda: _near(_pixel("root", *target), colour))
    e2e.picture(out, "e2e-notes-colours.png")
    picture = os.path.join(out, "e2e-notes-colours.png")
    for _, caption, colour, (dx, dy) in NOTES:
        shown = _pixel(picture, centre[0] + dx, centre[1] + dy)
        if not _near(shown, colour):
            raise e2e.Failure(f"{caption} is drawn in {shown}, not in {colour}")


def _process_menu(e2e, frame, out, bars, pid, hand_over):
    hand_over(BAY1, None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menubar", name="miPictureSpecific"))
    entries = [barmap.wait_item(e2e, bars, pid, "menu", caption=caption) for caption in PROCESS_ENTRIES]
    time.sleep(0.5)
    e2e.picture(out, "e2e-menu-icons.png")
    picture = os.path.join(out, "e2e-menu-icons.png")
    for entry in entries:
        # The picture sits at the entry's left end: a plain entry shows the menu's background there.
        if _colours_in(picture, entry.x, entry.y, min(28, entry.width), entry.height) < 4:
            raise e2e.Failure(f"the Process menu's entry {entry.caption} shows no picture")
    e2e.key(frame, "Escape")


def _tools(e2e, frame, bars, pid):
    # Process > Bay check: its script reports bay 1's displays in a window of the base system.
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menubar", name="miPictureSpecific"))
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menu", caption="Bay check"))
    _close_window(e2e, "^Bay check$")
    # The base system's program and one of its tools, each a window named after it.
    for entry, pattern in (("miHSystemConsole", "^System Console$"), ("miTCalendar", "^Calendar$")):
        barmap.menu_path(e2e, frame, bars, pid, "miTools", entry)
        _close_window(e2e, pattern)


def run(e2e, frame, out, bars, pid, hand_over):
    """e2e: the session's module; bars, pid: the bar map's folder and the program's process id; hand_over
    hands a display to the running window."""
    _notes(e2e, frame, out, bars, pid, hand_over)
    _process_menu(e2e, frame, out, bars, pid, hand_over)
    _tools(e2e, frame, bars, pid)
