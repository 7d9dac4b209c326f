"""The tool-click step of the end-to-end run: a click on the alarm list's toolbar tool, found by its name in
the bars' test map (barmap), shows the alarm list, and the process display comes back (handed over, as the
steps before did).
"""

import time

import barmap


def run(frame, out, e2e, hand_over, map_folder, pid):
    # The alarm list's tool ("Alarm Display Template 1"): the title names the alarm list.
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list in the title", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: e2e.window_name(frame).startswith("Alarm"))
    time.sleep(1.0)
    e2e.picture(out, "e2e-toolclick-alarmlist.png")

    # The process display back.
    hand_over(r"C:\kn\apl\DEMO\PICT\bay3.v", None)
    e2e.wait_for("bay 3 in the title", lambda: "(bay3)" in e2e.window_name(frame))
