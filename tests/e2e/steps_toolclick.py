"""The tool-click step of the end-to-end run, with tools and menu entries found by name in the bars' test map
(barmap):

run(): a click on the alarm list's toolbar tool shows the alarm list (e2e-toolclick-alarmlist.png), Navigate >
Event > No Preconfiguration shows the event list (e2e-menu-eventlist.png), and the process display comes back
(handed over, as the steps before did).

custom_tool(): after the custom-command step, with the login dialog open: ADMIN logs in, bay 1 is handed over,
a click on the user tool that step made runs its command and opens bay 6 (e2e-custom-tool.png), and ADMIN
logs out again.
"""

import time

import barmap
import steps_barcust
import steps_custcmd


def run(frame, out, e2e, hand_over, map_folder, pid):
    # The alarm list's tool ("Alarm Display Template 1"): the title names the alarm list.
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "the alarm list in the title", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: e2e.window_name(frame).startswith("Alarm"))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-toolclick-alarmlist.png")

    # Navigate > Event > No Preconfiguration (the entry opens the event list's preconfigurations while a user
    # is logged in): the title names the event list.
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miREventList")
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menu", caption="No Preconfiguration"))
    e2e.wait_for("the event list in the title", lambda: e2e.window_name(frame).startswith("Event"))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-menu-eventlist.png")

    # The process display back.
    hand_over(r"C:\kn\apl\DEMO\PICT\bay3.v", None)


def custom_tool(e2e, frame, out, map_folder, pid, hand_over):
    # The login waits for the start display that follows it: bay 1 handed over before would be replaced.
    steps_barcust._log_in(e2e, frame, steps_barcust.ADMIN, steps_barcust.ADMIN_PASSWORD)
    hand_over(r"C:\kn\apl\DEMO\PICT\bay1.v", None)
    tools = e2e.wait_for("ADMIN's user tool", lambda: sorted(steps_custcmd._user_tools(map_folder, pid)))
    e2e.xdotool("windowraise", frame)
    barmap.click_until(e2e, "bay 6 in the title", map_folder, pid, "tool", tools[0],
                       lambda: "(bay6)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-custom-tool.png")
    steps_barcust._log_out(e2e, frame, steps_barcust.ADMIN)
