"""A tool with a custom command, made by ADMIN after the bar customization step (the login dialog open):

- Settings > Customize... begins the customization; a right click on a toolbar tool opens its customization
  popup, whose "Copy as New Item" adds a user tool to the toolbar;
- a right click on the new tool opens its popup (e2e-customize-popup.png); the command box's "Open Display"
  opens the Specify Display dialog, where a type clicked with the mouse enables OK, and bay 6 is chosen as a
  process display in the current window (e2e-dlg-179.png), and OK stores the command;
- closing the customize dialog ends the customization; a click on the new tool opens bay 6
  (e2e-custom-command.png);
- ADMIN logs out: the login dialog stays open, as the step before left it.

Menus, entries and tools are found by name through the bar map of the program (barmap), the dialog's type
list through the accessibility interface (AT-SPI).
"""

import time

import barmap
import steps_barcust
import steps_notes

SOURCE_TOOL = "tbMSave"
NEW_TOOL_PREFIX = "mCustomItem_"
BAY6 = r"C:\kn\apl\DEMO\PICT\bay6.v"
DIALOG = "^Skylet - Specify Display$"
# Dialog 179 in dialog units (257 x 399): the arguments field.
ARGUMENTS_AT = ((14 + 114) / 257, (122 + 7) / 399)


def _user_tools(map_folder, pid):
    return {item.name for item in barmap.items(map_folder, pid)
            if item.kind == "tool" and item.name.startswith(NEW_TOOL_PREFIX) and item.width > 0}


def _right_click(e2e, item):
    x, y = item.centre()
    e2e.pointer_to(x, y)
    time.sleep(0.2)  # the pointer rests on the item before the press, as a hand's does
    e2e.xdotool("click", "3")


def _popup_entry(e2e, map_folder, pid, tool, entry):
    """Right-clicks the toolbar tool until its customization popup lists the entry; returns the entry."""
    for _ in range(3):
        _right_click(e2e, barmap.wait_item(e2e, map_folder, pid, "tool", name=tool))
        try:
            return barmap.wait_item(e2e, map_folder, pid, "menu", name=entry, timeout=5)
        except e2e.Failure:
            e2e.xdotool("key", "Escape")
            e2e.wait_for("the popup to close", lambda: barmap.find(map_folder, pid, "menu") is None)
    raise e2e.Failure(f"the customization popup of {tool} has no {entry}")


def _list_item(Atspi, name):
    """The entry of that name in the Specify Display dialog's type list, or None."""
    for node in steps_notes._all(steps_notes._dialog("Skylet - Specify Display")):
        try:
            if node.get_name() == name and node.get_role_name() in ("list item", "table cell"):
                return node
        except Exception:
            continue
    return None


def _field_holds(Atspi, text):
    dialog = steps_notes._dialog("Skylet - Specify Display")
    for node in steps_notes._all(dialog):
        try:
            if node.get_role_name() == "text" and Atspi.Text.get_text(node, 0, -1) == text:
                return True
        except Exception:
            continue
    return False


def _ok_enabled(Atspi):
    dialog = steps_notes._dialog("Skylet - Specify Display")
    ok = steps_notes._find(dialog, "push button", "OK")
    return ok is not None and ok.get_state_set().contains(Atspi.StateType.ENABLED)


def run(e2e, frame, out, map_folder, pid):
    Failure = e2e.Failure
    Atspi = steps_notes._atspi()
    steps_barcust._log_in(e2e, frame, steps_barcust.ADMIN, steps_barcust.ADMIN_PASSWORD)
    before = _user_tools(map_folder, pid)

    # Customization: Copy as New Item on a toolbar tool adds a user tool.
    steps_barcust._menu_entry(e2e, frame, map_folder, pid, "miSettings", "miTCustomize")
    customize = e2e.wait_window("^Customize$")
    barmap.click(e2e, _popup_entry(e2e, map_folder, pid, SOURCE_TOOL, "popEditToolCreateNewCommand"))
    made = e2e.wait_for("the new user tool", lambda: _user_tools(map_folder, pid) - before)
    new_tool = sorted(made)[0]

    # Its popup: Command: Open Display opens dialog 179.
    combo = _popup_entry(e2e, map_folder, pid, new_tool, "popEditToolSetCommand")
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-customize-popup.png")
    if combo.entries < 2:
        raise Failure(f"the command box offers {combo.entries} entries")
    before = e2e.program_windows(pid)
    barmap.click(e2e, combo)
    e2e.wait_for("the command box's list", lambda: e2e.program_windows(pid) - before)
    e2e.xdotool("key", "Home", "Down", "Return")
    dialog = e2e.wait_window(DIALOG)

    # Bay 6 as a process display in the current window (the window a new command starts with). The sorted
    # type list may not show Process Display: its first entry is clicked and "p" finds it.
    first = e2e.wait_for("the type list", lambda: _list_item(Atspi, "Alarm Display Template 1"))
    x, y = steps_notes._centre(Atspi, first)
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "1")
    # The type chosen with the mouse is the dialog's: a list view needs nothing more, OK is enabled.
    e2e.wait_for("OK enabled by the type clicked", lambda: _ok_enabled(Atspi))
    # The keys and clicks reach the dialog in their order: "p" is taken before the click on the field.
    e2e.xdotool("type", "--delay", "100", "p")
    e2e.click_at(dialog, *ARGUMENTS_AT)
    e2e.key(dialog, "ctrl+a")
    e2e.focus_and_type(dialog, BAY6)
    e2e.wait_for("bay 6 in the arguments field", lambda: _field_holds(Atspi, BAY6))
    e2e.picture(out, "e2e-dlg-179.png")
    e2e.key(dialog, "Return")
    e2e.wait_for("the dialog to close", lambda: not e2e.visible_windows(DIALOG))

    # The end of the customization; a click on the tool runs its command.
    e2e.key(customize, "Escape")
    e2e.wait_for("the customize dialog to close", lambda: not e2e.visible_windows("^Customize$"))
    barmap.click_until(e2e, "bay 6 in the title", map_folder, pid, "tool", new_tool,
                       lambda: "(bay6)" in e2e.window_name(frame))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-custom-command.png")

    steps_barcust._log_out(e2e, frame, steps_barcust.ADMIN)
