"""The main menu's Current and the display's own menu on the running program, with the menus found by name
through the bars' test map (barmap).

The event list is handed over first; Navigate > Current brings the process display back over it
(e2e-current.png). Bay 1, handed back by a second start, opens its own menu (e2e-picmenu.png). The program is
left with the event list shown again.
"""

import time

import barmap


def run(frame, out, h, map_folder, pid):
    """h: the session's helpers (hand_over, wait_for, window_name, key, picture, xdotool, Failure)."""

    def hand_over(argument):
        h.hand_over(argument, None)

    # The main menu's Current (Navigate > Current) brings the process display back over the event list.
    hand_over("EVENTLIST")
    h.wait_for("the event list in the title", lambda: "(bay" not in h.window_name(frame))
    barmap.menu_path(h, frame, map_folder, pid, "miNavigate", "miMCurrent")
    h.wait_for("the process display back after Current", lambda: "(bay" in h.window_name(frame))
    h.picture(out, "e2e-current.png")

    # Bay 1, handed back by a second start, opens its own menu ("Process", after Tools).
    hand_over(r"C:\kn\apl\DEMO\PICT\bay1.v")
    h.wait_for("bay 1 in the title", lambda: "(bay1)" in h.window_name(frame))
    h.xdotool("windowraise", frame)
    barmap.click(h, barmap.wait_item(h, map_folder, pid, "menubar", name="miPictureSpecific"))
    barmap.wait_item(h, map_folder, pid, "menu")
    time.sleep(0.5)  # the open menu drawn, for the picture only
    h.picture(out, "e2e-picmenu.png")
    h.key(frame, "Escape", "Escape")
    h.wait_for("the display's menu to close", lambda: barmap.find(map_folder, pid, "menu") is None)

    # Main > New window is not clicked here: its place in the Main menu follows the installation's products,
    # and a second window started by a stray click would outlive the step (steps_notes starts a second
    # window on its own).

    # The event list again, as the session had it.
    hand_over("EVENTLIST")
    h.wait_for("the event list in the title", lambda: "(bay" not in h.window_name(frame))
