"""What the demo installation offers an operator, in the end-to-end session, with menus found by name (the
accessibility bus, the bar map).

run(): Tools > Notes holds the five standard note symbols and the custom ones by their titles
("Info note", "Check note", "Star note"); Process > Displays > Station overview opens the station overview
(e2e-demo-displays.png); a right click on a 20 kV busbar section offers the busbar's own context-menu item,
which opens the station overview again. The program is left on the station overview.
"""

import time

import barmap
import steps_notes as atspi
import steps_objectclick

STANDARD_NOTES = ["Note 1 (Yellow)", "Note 2 (Red)", "Note 3 (Green)", "Note 4 (Magenta)", "Note 5 (Cyan)"]
CUSTOM_NOTES = ["Info note", "Check note", "Star note"]


def _note_captions(window):
    notes = atspi._menu_path(window, "Tools", "Notes")
    popups = [child for child in atspi._children(notes) if child.get_role_name() == "popup menu"] if notes else []
    if not popups:
        return None
    return [item.get_name() for item in atspi._children(popups[0]) if item.get_role_name() == "menu item"]


def run(e2e, frame, out, bars, pid, hand_over):
    """e2e: the session's module; bars, pid: the bar map's folder and the program's process id; hand_over
    hands a display to the running window."""
    window = e2e.wait_for("the main window through the accessibility bus", lambda: atspi._frames("Skylet"))[0]
    captions = e2e.wait_for("the note-symbol menu", lambda: _note_captions(window))
    if captions != STANDARD_NOTES + CUSTOM_NOTES:
        raise e2e.Failure(f"the note-symbol menu offers {captions}")

    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menubar", name="miPictureSpecific"))
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menu", caption="Displays"))
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menu", caption="Station overview"))
    e2e.wait_for("the station overview opened from the Process menu", lambda: "(station)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-demo-displays.png")

    hand_over(r"C:\kn\apl\DEMO\PICT\busbar.v", None)
    steps_objectclick._click(e2e, steps_objectclick._object_centre(e2e, "(busbar)", "BusbarA"), "3")
    barmap.click(e2e, barmap.wait_item(e2e, bars, pid, "menu", caption="Station overview"))
    e2e.wait_for("the station overview opened from the busbar's context menu",
                 lambda: "(station)" in e2e.window_name(frame))
