"""The restricted file chooser in the end-to-end session: Main > Open on the process display shows the chooser
in the picture folder (e2e-chooser.png); "../par" typed is refused with the picture-folder message and the
chooser stays (e2e-chooser-refused.png); with bay4.v selected in its file list, Delete, F2 and a right click
change nothing (no menu shows, the file is still there under its name); Return on it opens bay 4
(e2e-chooser-opened.png). The program's messages name no shortcut taken twice.

The file list is found through the accessibility interface (AT-SPI), as in steps_notes; the menu through the
bars' test map (barmap).
"""

import glob
import os
import time

import barmap
import steps_notes

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
QUIET = 1.5  # seconds the chooser is watched for a change after keys and a click that must change nothing


def _picture_file(machine, name):
    found = glob.glob(os.path.join(machine, "**", "PICT", name), recursive=True)
    return found[0] if found else ""


def _named(node, name):
    """Whether the list's entry still reads `name` (an entry that went answers no more)."""
    try:
        return node.get_name() == name
    except Exception:
        return False


def _selected(Atspi, node):
    try:
        return node is not None and node.get_state_set().contains(Atspi.StateType.SELECTED)
    except Exception:
        return False


def _file_cell(Atspi, name):
    chooser = steps_notes._dialog("Open File")
    if chooser is None:
        return None
    for node in steps_notes._all(chooser):
        try:
            if node.get_name() == name and node.get_role_name() in ("table cell", "list item", "tree item"):
                return node
        except Exception:
            continue
    return None


def run(e2e, frame, out, hand_over, machine, map_folder, pid):
    Atspi = steps_notes._atspi()
    Failure = e2e.Failure
    hand_over(BAY1, None)
    bay4 = _picture_file(machine, "bay4.v")
    if not bay4:
        raise Failure("bay4.v is not in the picture folder")
    stderr = os.path.join(out, "e2e-stderr.txt")
    logged_before = os.path.getsize(stderr) if os.path.exists(stderr) else 0

    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miMain"))
    item = barmap.wait_item(e2e, map_folder, pid, "menu", name="miFileOpen")
    if not item.enabled:
        raise Failure("Main > Open is disabled")
    barmap.click(e2e, item)
    chooser = e2e.wait_window("^Open File$")
    cell = e2e.wait_for("bay4.v in the chooser's list", lambda: _file_cell(Atspi, "bay4.v"))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-chooser.png")

    # A name typed that leads out of the picture folder is refused with the picture-folder message
    # (e2e-chooser-refused.png); the chooser stays, still in the picture folder.
    windows = set(e2e.visible_windows("."))
    e2e.focus_and_type(chooser, "../par")
    e2e.key(chooser, "Return")
    notice = e2e.wait_for("the picture-folder message", lambda: [w for w in e2e.visible_windows(".")
                                                                if w not in windows and e2e.window_name(w)])[0]
    time.sleep(0.3)  # drawn, for the picture only
    e2e.picture(out, "e2e-chooser-refused.png")
    e2e.key(notice, "Return")
    e2e.wait_for("the message to close", lambda: notice not in e2e.visible_windows("."))
    if chooser not in e2e.visible_windows("^Open File$"):
        raise Failure("the chooser closed on a name outside the picture folder")
    cell = e2e.wait_for("bay4.v still in the chooser's list", lambda: _file_cell(Atspi, "bay4.v"))

    # bay4.v selected; Delete and F2 on it, then a right click on it: nothing may change, which the step can
    # only watch for a while.
    x, y = steps_notes._centre(Atspi, cell)
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "1")
    e2e.wait_for("bay4.v selected", lambda: _selected(Atspi, cell))
    windows = set(e2e.visible_windows("."))
    e2e.xdotool("key", "Delete")
    e2e.xdotool("key", "F2")
    e2e.xdotool("click", "3")

    def changed():
        appeared = [w for w in e2e.visible_windows(".") if w not in windows]
        if appeared:
            return f"the chooser showed windows after Delete, F2 and a right click: {appeared}"
        if not os.path.exists(bay4):
            return "bay4.v was deleted from the chooser"
        if chooser not in e2e.visible_windows("^Open File$"):
            return "the chooser closed"
        return None
    change = e2e.stays_unchanged(changed, QUIET)
    if change:
        raise Failure(change)
    if not _named(cell, "bay4.v"):
        raise Failure("bay4.v is no longer listed under its name")

    # Return on the selected file opens it.
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "1")
    e2e.key(chooser, "Return")
    e2e.wait_for("bay 4 in the title", lambda: "(bay4)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-chooser-opened.png")

    with open(stderr, "rb") as f:
        f.seek(logged_before)
        logged = f.read().decode("utf-8", "replace")
    if "Ambiguous shortcut" in logged:
        raise Failure("a shortcut is taken twice: " + logged.strip().splitlines()[-1])
