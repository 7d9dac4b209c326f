"""The View commands on the running program, with the menus found by name through the bars' test map
(barmap): the wheel over bay 1 zooms in (the pictures differ), Navigate > Zoom > Normal Size shows the display
whole again, View > Full Screen hides the menu bar (e2e-fullscreen.png) and Escape leaves full screen with the
menu bar back. The program is left on bay 1, not in full screen, with no menu open.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
EMPTY = (0.62, 0.72)  # inside bay 1's switching-state panel, away from every clickable object


def run(e2e, frame, out, map_folder, pid, hand_over):
    hand_over(BAY1, None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))
    time.sleep(1.0)
    e2e.click_at(frame, *EMPTY)
    time.sleep(0.5)
    e2e.picture(out, "e2e-view-whole.png")

    # The wheel over the display zooms in (one step after the wheel's short pause).
    e2e.xdotool("click", "4")
    time.sleep(1.0)
    e2e.picture(out, "e2e-view-wheel.png")
    zoomed = e2e.differing_pixels(out, "e2e-view-whole.png", "e2e-view-wheel.png")
    if zoomed == 0:
        raise e2e.Failure("the wheel over the display changed nothing")

    # Navigate > Zoom > Normal Size: the whole display again (only live values may still differ).
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miVZoomControl", "miVNormalSize")
    e2e.picture(out, "e2e-view-reset.png")
    if e2e.differing_pixels(out, "e2e-view-wheel.png", "e2e-view-reset.png") == 0:
        raise e2e.Failure("Normal Size changed nothing")
    if e2e.differing_pixels(out, "e2e-view-whole.png", "e2e-view-reset.png") >= zoomed:
        raise e2e.Failure("Normal Size did not show the display whole again")

    # View > Full Screen: the menu bar goes; Escape brings it back.
    barmap.menu_path(e2e, frame, map_folder, pid, "miView", "miVFullScreen")
    e2e.wait_for("the menu bar to go", lambda: barmap.find(map_folder, pid, "menubar", name="miView") is None)
    time.sleep(0.5)
    e2e.picture(out, "e2e-fullscreen.png")
    # The display keeps the keyboard through the menu's use: Escape goes to it (no click, which might hit an
    # object of the display now drawn over the whole window).
    e2e.key(frame, "Escape")
    barmap.wait_item(e2e, map_folder, pid, "menubar", name="miView")
    time.sleep(0.5)
