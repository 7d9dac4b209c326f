"""The bar as a bar, by ADMIN after the custom-command step (the login dialog open):

- Ctrl+F on bay 1 opens the Find dialog (the key has one owner in the bar; nothing in the program's output
  says a key is ambiguous);
- 2.0 typed into the zoom-factor box makes Zoom In double the display's zoom factor, read from the run-time
  information page (Ctrl+Alt+Shift+D on the display) before and after (e2e-zoom-factor.png);
- Settings > Customize..., a right click on a tool and Create Toolbar of its popup ask for the toolbar's name;
  the new toolbar shows its first item, which a right click and the popup's Name entry, typed in place, name
  "Bay 2"; closing the dialog ends the customization; after a logout and a login the toolbar and its tool
  are still there (e2e-new-toolbar.png);
- bay 2's display file, dragged from outside the program onto that toolbar (XDND), becomes its tool "Open
  Display", whose click opens bay 2 (e2e-drop.png);
- ADMIN logs out: the login dialog stays open, as the step before left it.
"""

import glob
import os
import re
import time

import barmap
import steps_barcust
import steps_custcmd
import steps_notes
import xdnd

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
EMPTY = (0.62, 0.72)  # inside bay 1's switching-state panel, away from every clickable object
TOOLBAR = "E2E Tools"
NAMED = "Bay 2"
USER_TOOL = "mCustomItem_"


def _page_text(Atspi):
    dialog = steps_notes._dialog("Skylet - Runtime Information")
    for node in steps_notes._all(dialog):
        try:
            if node.get_role_name() in ("text", "terminal", "paragraph"):
                text = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
                if "Current Scale Factor" in text:
                    return text
        except Exception:
            continue
    return None


def _scale_factor(e2e, frame, button):
    """The display's zoom factor from the run-time information page, asked for with the display holding the
    keyboard (a click gives it the keyboard; the right button opens at most a menu, closed again)."""
    Atspi = steps_notes._atspi()
    e2e.xdotool("windowraise", frame)
    if button == 1:
        e2e.click_at(frame, *EMPTY)
    else:
        pid = e2e.window_pid(frame)
        before = e2e.program_windows(pid)
        _right_click_at(e2e, frame, *EMPTY)
        # A menu shows only where the zoomed display has an object under the pointer: watched for a while.
        menu = e2e.stays_unchanged(lambda: e2e.program_windows(pid) - before, 1.0)
        if menu:
            e2e.xdotool("key", "Escape")
            e2e.wait_for("the menu to close", lambda: not (e2e.program_windows(pid) & menu))
    e2e.key(frame, "ctrl+alt+shift+d")
    dialog = e2e.wait_window("^Skylet - Runtime Information$")
    page = e2e.wait_for("the run-time information page", lambda: _page_text(Atspi))
    e2e.key(dialog, "Return")
    e2e.wait_for("the page to close", lambda: not e2e.visible_windows("^Skylet - Runtime Information$"))
    found = re.search(r"Current Scale Factor:\s*([0-9.]+)", page)
    if not found:
        raise e2e.Failure(f"no scale factor on the page: {page!r}")
    return float(found.group(1))


def _right_click_at(e2e, frame, fx, fy):
    code, out = e2e.xdotool("getwindowgeometry", "--shell", frame)
    geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    x = int(geometry["X"]) + int(int(geometry["WIDTH"]) * fx)
    y = int(geometry["Y"]) + int(int(geometry["HEIGHT"]) * fy)
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "3")


def _type_into(e2e, item, text):
    # The keys follow the click in the program's input: they reach the box the click gave the keyboard.
    barmap.click(e2e, item)
    e2e.xdotool("key", "ctrl+a")
    e2e.xdotool("type", "--delay", "50", text)


def _user_tools(map_folder, pid, caption=None):
    return [item for item in barmap.items(map_folder, pid)
            if item.kind == "tool" and item.name.startswith(USER_TOOL) and item.width > 0
            and (caption is None or item.caption.strip() == caption)]


def _stderr_says_ambiguous(out):
    path = os.path.join(out, "e2e-stderr.txt")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [line.strip() for line in f if "Ambiguous shortcut" in line]


def _bay2_native(machine):
    found = glob.glob(os.path.join(machine, "**", "PICT", "bay2.v"), recursive=True)
    if not found:
        raise FileNotFoundError("bay2.v of the demo installation")
    return found[0]


def run(e2e, frame, out, map_folder, pid, hand_over, machine):
    Failure = e2e.Failure
    steps_barcust._log_in(e2e, frame, steps_barcust.ADMIN, steps_barcust.ADMIN_PASSWORD)
    hand_over(BAY1, None)

    # Ctrl+F: the Find dialog, with no key of the bar ambiguous.
    e2e.click_at(frame, *EMPTY)
    e2e.key(frame, "ctrl+f")
    find = e2e.wait_window("^Skylet - Find$")
    e2e.key(find, "Escape")
    e2e.wait_for("the Find dialog to close", lambda: not e2e.visible_windows("^Skylet - Find$"))
    ambiguous = _stderr_says_ambiguous(out)
    if ambiguous:
        raise Failure(f"ambiguous keys: {ambiguous}")

    # 2.0 typed into the zoom-factor box: Zoom In doubles the zoom factor.
    before = _scale_factor(e2e, frame, 1)
    _type_into(e2e, barmap.wait_item(e2e, map_folder, pid, "tool", name="tbZoomScale"), "2.0")
    e2e.picture(out, "e2e-zoom-factor-before.png", quiet=True)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "tool", name="tbVZoomIn"))
    e2e.wait_picture_change(out, "e2e-zoom-factor-before.png", "e2e-zoom-factor.png", "the display zoomed in",
                            e2e.ZOOM_CHANGE)
    after = _scale_factor(e2e, frame, 3)
    print(f"e2e: zoom factor {before} -> {after}", flush=True)
    if abs(after - 2.0 * before) > 1e-3:
        raise Failure(f"Zoom In with 2.0 typed took the factor from {before} to {after}")
    barmap.menu_path(e2e, frame, map_folder, pid, "miNavigate", "miVZoomControl", "miVNormalSize")

    # Create Toolbar from the customization popup: the name typed into its prompt; the new toolbar's first
    # item named in place.
    steps_barcust._menu_entry(e2e, frame, map_folder, pid, "miSettings", "miTCustomize")
    customize = e2e.wait_window("^Customize$")
    barmap.click(e2e, steps_custcmd._popup_entry(e2e, map_folder, pid, steps_barcust.TOOL,
                                                 "popEditToolCreateNewToolbar"))
    prompt = e2e.wait_window("^New Toolbar$")
    e2e.focus_and_type(prompt, TOOLBAR)
    e2e.key(prompt, "Return")
    first = e2e.wait_for("the new toolbar's first item", lambda: _user_tools(map_folder, pid, "New Item"))[0]
    entry = steps_custcmd._popup_entry(e2e, map_folder, pid, first.name, "popEditToolChangeName")
    _type_into(e2e, entry, NAMED)
    e2e.xdotool("key", "Return")
    e2e.wait_for("the item named in place", lambda: _user_tools(map_folder, pid, NAMED))
    e2e.key(customize, "Escape")
    e2e.wait_for("the customize dialog to close", lambda: not e2e.visible_windows("^Customize$"))

    # After a logout and a login the toolbar is still there.
    steps_barcust._log_out(e2e, frame, steps_barcust.ADMIN)
    steps_barcust._log_in(e2e, frame, steps_barcust.ADMIN, steps_barcust.ADMIN_PASSWORD)
    kept = e2e.wait_for("the toolbar after the next login", lambda: _user_tools(map_folder, pid, NAMED))[0]
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-new-toolbar.png")

    drop_on_toolbar(e2e, frame, out, map_folder, pid, machine, kept)
    steps_barcust._log_out(e2e, frame, steps_barcust.ADMIN)


def drop_on_toolbar(e2e, frame, out, map_folder, pid, machine, kept):
    """Bay 2's file dropped on the user's toolbar: a tool that opens the display."""
    Failure = e2e.Failure
    x, y = kept.centre()
    if not xdnd.drop_file(x, y, _bay2_native(machine)):
        raise Failure("the bar did not take the dropped file")
    made = e2e.wait_for("the dropped file's tool", lambda: _user_tools(map_folder, pid, "Open Display"))[0]
    barmap.click_until(e2e, "bay 2 in the title", map_folder, pid, "tool", made.name,
                       lambda: "(bay2)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-drop.png")

