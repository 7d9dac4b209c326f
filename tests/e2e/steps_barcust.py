"""The bar customization, run after the logout with the login dialog open, by ADMIN (the
demo gives him the customize rights):

- ADMIN's first login shows the status bar;
- Settings > Customize... begins the customization with the bar's customize dialog; a click on a toolbar tool
  names it in the status bar's customize tool (e2e-customize.png); closing the dialog ends the customization
  and empties that tool;
- Settings > Save Layout keeps the layout with the main toolbar shown; the main toolbar, hidden from the
  toolbars menu (View > Toolbars), comes back with Settings > Reset Layout... and the saved layout file of the
  reset dialog (e2e-layout-reset.png): the reset takes the toolbar arrangement saved with that layout (the
  reset to the installation layout would keep the user's arrangement, the hidden toolbar with it);
- ADMIN logs out again: the login dialog stays open, as the step before left it.

Menus, entries and tools are found by name through the bar map of the program (barmap).
"""

import time

import barmap

ADMIN, ADMIN_PASSWORD = "ADMIN", "Admin-5"  # the demo installation's administrator (README)
STATUS_TOOL = "sbStatusBarCustomizeModeTool"
STATUS_PANE = "sbStatusBarNorvikLogo"  # always shown while the status bar is
TOOL = "tbMSave"
TOOLBAR_CAPTION_TOOL = "tbFileOpen"  # a tool of the main toolbar, shown while the toolbar is


LOGIN_BUTTON = ((14 + 25) / 255, (152 + 7) / 175)
LOGOUT_BUTTON = ((72 + 25) / 255, (152 + 7) / 175)
FIELDS = (((88 + 71) / 255, (76 + 6) / 175), ((88 + 71) / 255, (96 + 6) / 175))  # user, password


def _fields(e2e, dialog):
    """[enabled] of the login dialog's user and password fields (its first text and password fields)."""
    return [enabled for _, enabled in e2e.controls(dialog, "text")[:1] + e2e.controls(dialog, "password text")[:1]]


def _log_in(e2e, frame, user, password):
    """Logs the user in through the login dialog (open, or opened by the caller) and waits for the start
    display that follows the login."""
    dialog = e2e.wait_window("^Skylet - Log(in|out)$")
    # A dialog opened by a logout takes names once the logout's work is done.
    e2e.wait_for("the login dialog's fields", lambda: (lambda f: f and all(f))(_fields(e2e, dialog)))
    for (fx, fy), text in zip(FIELDS, (user, password)):
        e2e.click_at(dialog, fx, fy)
        e2e.key(dialog, "ctrl+a")
        e2e.focus_and_type(dialog, text)
    e2e.key(dialog, "Return")

    # A user of several roles is asked for one: the dialog keeps the name and password fields off and offers
    # the role of the session, and Login takes it.
    def role_asked():
        return dialog in e2e.visible_windows(".") and e2e.button_enabled(dialog, "Login") and \
            not any(_fields(e2e, dialog))

    def logged_in():
        if f"[User : {user}]" in e2e.window_name(frame) and dialog not in e2e.visible_windows("."):
            return True
        if role_asked():
            e2e.click_at(dialog, *LOGIN_BUTTON)
            try:
                e2e.wait_for("the role taken", lambda: not role_asked(), timeout=10)
            except e2e.Failure:
                pass  # a click lost in the dialog's drawing is made again
        return False
    e2e.wait_for(f"{user} logged in", logged_in)
    e2e.wait_start_display(frame)


def _log_out(e2e, frame, user):
    e2e.click_at(frame, 0.5, 0.5)
    e2e.key(frame, "ctrl+l")
    dialog = e2e.wait_window("^Skylet - Log(in|out)$")
    e2e.wait_for("the Logout button", lambda: e2e.button_enabled(dialog, "Logout"))
    e2e.click_at(dialog, *LOGOUT_BUTTON)
    e2e.wait_for(f"{user} to leave the title", lambda: f"[User : {user}]" not in e2e.window_name(frame))


def _menu_entry(e2e, frame, map_folder, pid, menu, *entries):
    """Opens the menu-bar menu of that tool name and clicks the entries of those tool names in turn."""
    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name=menu))
    for name in entries:
        entry = barmap.wait_item(e2e, map_folder, pid, "menu", name=name)
        if not entry.enabled:
            raise e2e.Failure(f"the menu entry {name} is disabled")
        barmap.click(e2e, entry)


def _close_notice(e2e, frame, what, before):
    """Answers the message box that a command shows at its end: a window that was not shown `before` it (other
    programs' windows of earlier steps may still be on the screen)."""
    notice = e2e.wait_for(what, lambda: [w for w in e2e.visible_windows(".")
                                         if w != frame and w not in before
                                         and "Customize" not in e2e.window_name(w)
                                         and not e2e.window_name(w).startswith("Skylet - Log")])[0]
    e2e.key(notice, "Return")
    e2e.wait_for(f"{what} to close", lambda: notice not in e2e.visible_windows("."))


def _status_text(map_folder, pid):
    item = barmap.find(map_folder, pid, "tool", name=STATUS_TOOL)
    return item.caption if item else ""


def run(e2e, frame, out, map_folder, pid):
    Failure = e2e.Failure
    _log_in(e2e, frame, ADMIN, ADMIN_PASSWORD)
    # The status bar (it holds the customize tool) shows at a first login: nothing of ADMIN's is stored yet.
    e2e.wait_for("the status bar after the login", lambda: barmap.find(map_folder, pid, "tool", name=STATUS_PANE))

    # Settings > Customize...: the bar's dialog opens; a click on a tool names it in the status bar.
    _menu_entry(e2e, frame, map_folder, pid, "miSettings", "miTCustomize")
    dialog = e2e.wait_window("^Customize$")
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "tool", name=TOOL))
    named = e2e.wait_for("the tool named in the status bar", lambda: TOOL in _status_text(map_folder, pid))
    if not named:
        raise Failure("the status bar does not name the clicked tool")
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-customize.png")
    e2e.key(dialog, "Escape")
    e2e.wait_for("the customize dialog to close", lambda: not e2e.visible_windows("^Customize$"))
    e2e.wait_for("the status bar emptied", lambda: _status_text(map_folder, pid).strip() == "")

    # Settings > Save Layout with the main toolbar shown; View > Toolbars hides it; Settings > Reset Layout...
    # with the saved layout file (the dialog's choice once a saved layout exists) brings it back.
    before = set(e2e.visible_windows("."))
    _menu_entry(e2e, frame, map_folder, pid, "miSettings", "miTSaveLayout")
    _close_notice(e2e, frame, "the save's notice", before)
    _menu_entry(e2e, frame, map_folder, pid, "miView", "miToolbars", "tbMain_MenuToolbarItem")
    e2e.wait_for("the main toolbar hidden", lambda: barmap.find(map_folder, pid, "tool", name=TOOLBAR_CAPTION_TOOL) is None)
    before = set(e2e.visible_windows("."))
    _menu_entry(e2e, frame, map_folder, pid, "miSettings", "miTResetLayout")
    reset = e2e.wait_window("^Skylet - Layout Reset Confirmation$")
    e2e.key(reset, "Return")
    _close_notice(e2e, frame, "the reset's notice", before | {reset})
    e2e.wait_for("the main toolbar back", lambda: barmap.find(map_folder, pid, "tool", name=TOOLBAR_CAPTION_TOOL))
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-layout-reset.png")
    _log_out(e2e, frame, ADMIN)
