"""The tool-click step of the end-to-end run: a click on the alarm list's toolbar tool shows the alarm
list, and the process display comes back (handed over, as the steps before did) at the window's former
size.

The step sets the window to 800x600, where the demo layout puts its tools at known places (pixels of the
window, measured on the demo's layout at that size).
"""

import time

WIDTH, HEIGHT = 800, 600
# "Alarm Display Template 1": on the first toolbar row, which lies below the alarm row when that shows.
ALARM_LIST_TOOL_ROWS = ((147, 64), (608, 34))


def at(point):
    return point[0] / WIDTH, point[1] / HEIGHT


def size_of(e2e, window):
    code, out = e2e.xdotool("getwindowgeometry", "--shell", window)
    geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line) if code == 0 else {}
    return geometry.get("WIDTH"), geometry.get("HEIGHT")


def run(frame, out, e2e, hand_over):
    width, height = size_of(e2e, frame)
    e2e.xdotool("windowsize", "--sync", frame, str(WIDTH), str(HEIGHT))
    time.sleep(1.0)

    # The alarm list's tool: the title names the alarm list.
    def alarm_list_shown():
        for tool in ALARM_LIST_TOOL_ROWS:
            e2e.click_at(frame, *at(tool))
            for _ in range(10):
                time.sleep(0.3)
                if e2e.window_name(frame).startswith("Alarm"):
                    return True
            e2e.key(frame, "Escape")
        return False
    e2e.wait_for("the alarm list in the title", alarm_list_shown)
    time.sleep(1.0)
    e2e.picture(out, "e2e-toolclick-alarmlist.png")

    # The process display back, at the window's size before the step.
    hand_over(r"C:\kn\apl\DEMO\PICT\bay3.v", None)
    e2e.wait_for("bay 3 in the title", lambda: "(bay3)" in e2e.window_name(frame))
    if width and height:
        e2e.xdotool("windowsize", "--sync", frame, width, height)
        time.sleep(0.5)
