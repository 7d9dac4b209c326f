"""Object clicks in the end-to-end session, on display objects found by their names through the accessibility
interface (AT-SPI): the objects of a display are the children of the "Process display" window.

run(): the station overview handed over; a left click on bay 2 opens bay2.v (e2e-objectclick.png); bay 1 handed
over; a right click on its breaker shows the breaker's context menu, whose item "Record arguments" (a program of
the demo) writes the arguments it got to C:\\kn\\temp\\object-arguments.txt; the run checks that the breaker's
name, its authorization group and level and the operator's level are among them, in their places. The program
is left on bay 1 with no popup open.
"""

import os
import time

import barmap
import steps_notes as atspi

STATION = r"C:\kn\apl\DEMO\PICT\station.v"
BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
# Places of the object's values in the argument list of a menu item (the extended block).
OBJECT_NAME, GROUP, REQUIRED_LEVEL, USER_LEVEL = 19, 21, 22, 23


def _show(e2e, frame, hand_over, display, title):
    hand_over(display, None)
    e2e.wait_for(f"{title} in the title", lambda: title in e2e.window_name(frame))


def _object_centre(e2e, title, name):
    """The screen centre of the display object of that name in the window whose title holds `title`."""
    Atspi = atspi._atspi()

    def find():
        for window in atspi._frames(title):
            display = atspi._find(window, "filler", "Process display")
            found = atspi._find(display, "image", name) if display is not None else None
            if found is None:
                continue
            extents = Atspi.Component.get_extents(found, Atspi.CoordType.SCREEN)
            if extents.width > 0 and extents.height > 0:
                return atspi._centre(Atspi, found)
        return None

    try:
        return e2e.wait_for(f"the object {name} of the display through the accessibility bus", find)
    except e2e.Failure:
        for window in atspi._frames(title):
            print("\n".join(atspi._dump(atspi._find(window, "filler", "Process display"))), flush=True)
        raise


def _click(e2e, centre, button):
    x, y = centre
    e2e.pointer_to(x, y)
    time.sleep(0.2)  # the pointer rests on the object before the press, as a hand's does
    e2e.xdotool("click", button)


def _recorded(path):
    """The lines the menu item wrote, once it wrote them all."""
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
    except OSError:
        return None
    return lines if len(lines) > USER_LEVEL else None


def run(e2e, frame, out, hand_over, machine, bars, pid):
    """e2e: the session's module; machine: the simulated machine's folder; bars, pid: the bar map's folder and
    the program's process id."""
    _show(e2e, frame, hand_over, STATION, "(station)")
    _click(e2e, _object_centre(e2e, "(station)", "Bay2"), "1")
    e2e.wait_for("bay 2 opened by the click on it", lambda: "(bay2)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-objectclick.png")

    record = os.path.join(machine, "demo", "drive_c", "kn", "temp", "object-arguments.txt")
    if os.path.exists(record):
        os.remove(record)
    _show(e2e, frame, hand_over, BAY1, "(bay1)")
    _click(e2e, _object_centre(e2e, "(bay1)", "Breaker"), "3")
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menu", caption="Record arguments"))
    lines = e2e.wait_for("the arguments the breaker's menu item wrote", lambda: _recorded(record))
    got = {place: lines[place] for place in (OBJECT_NAME, GROUP, REQUIRED_LEVEL, USER_LEVEL)}
    if got != {OBJECT_NAME: "Breaker", GROUP: "GENERAL", REQUIRED_LEVEL: "0", USER_LEVEL: "1"}:
        raise e2e.Failure(f"the breaker's menu item got {got} in the object's places: {lines}")
