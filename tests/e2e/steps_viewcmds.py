"""The View commands on the running program, with the menus found by name through the bars' test map
(barmap): bay 1 at Navigate > Zoom > Normal Size, the wheel over it zooms in (the pictures differ), Normal
Size shows the display whole again, View > Full Screen hides the menu bar (e2e-fullscreen.png) and Escape leaves full screen with the
menu bar back. The program is left on bay 1, not in full screen, with no menu open.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import time

import barmap

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
EMPTY = (0.62, 0.72)  # inside bay 1's switching-state panel, away from every clickable object


def run(e2e, frame, out, map_folder, pid, hand_over):
    hand_over(BAY1, None)
    # The display whole to begin with: Normal Size, after the switch back from the list has laid the window
    # out (a zoom reset of the hand-over may have come before it).
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miVZoomControl", "miVNormalSize")
    e2e.wait_for("the menu to close", lambda: barmap.find(map_folder, pid, "menu") is None)
    e2e.click_at(frame, *EMPTY)
    e2e.wait_picture_steady(out, "e2e-view-whole.png", "the display drawn whole")

    # The wheel over the display zooms in (one step after the wheel's short pause): most of the picture
    # changes, far more than live values change it.
    e2e.xdotool("click", "4")
    e2e.wait_picture_change(out, "e2e-view-whole.png", "e2e-view-wheel.png", "the wheel to zoom the display",
                            e2e.ZOOM_CHANGE)
    zoomed = e2e.differing_pixels(out, "e2e-view-whole.png", "e2e-view-wheel.png")

    # Navigate > Zoom > Normal Size: the whole display again (only live values may still differ).
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miVZoomControl", "miVNormalSize")
    e2e.wait_picture_change(out, "e2e-view-wheel.png", "e2e-view-reset.png", "Normal Size to change the display",
                            e2e.ZOOM_CHANGE)
    if e2e.differing_pixels(out, "e2e-view-whole.png", "e2e-view-reset.png") >= zoomed:
        raise e2e.Failure("Normal Size did not show the display whole again")

    # View > Full Screen: the menu bar goes; Escape brings it back.
    barmap.menu_path(e2e, frame, map_folder, pid, "miView", "miVFullScreen")
    e2e.wait_for("the menu bar to go", lambda: barmap.find(map_folder, pid, "menubar", name="miView") is None)
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-fullscreen.png")
    # The display keeps the keyboard through the menu's use: Escape goes to it (no click, which might hit an
    # object of the display now drawn over the whole window).
    e2e.key(frame, "Escape")
    barmap.wait_item(e2e, map_folder, pid, "menubar", name="miView")
