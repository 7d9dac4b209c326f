"""The report and pictures-toolbar step of the end-to-end run, with the tools found by name through the bars'
test map (barmap): the application pictures toolbar, filled by its refresh tool from the picture folder (the
demo has no display shortcuts), has a bay 3 tool that opens bay 3 (e2e-pictoolbar.png).

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap


def run(e2e, frame, out, map_folder, pid, hand_over):
    hand_over(r"C:\kn\apl\DEMO\PICT\bay1.v", None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the bay 3 tool", map_folder, pid, "tool", "tbUpdateToolbar",
                       lambda: barmap.find(map_folder, pid, "tool", name="bay3.v"))
    barmap.click_until(e2e, "bay 3 in the title", map_folder, pid, "tool", "bay3.v",
                       lambda: "(bay3)" in e2e.window_name(frame))
    time.sleep(1.0)
    e2e.picture(out, "e2e-pictoolbar.png")
