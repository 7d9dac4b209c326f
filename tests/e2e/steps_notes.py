"""Note markers in the end-to-end session, with menu items and controls found by name through the
accessibility interface (AT-SPI) of the program.

run(): bay 1 handed back; Tools > Notes > "Note 3 (Green)" places a note at the centre of the display; a click
on it opens the note dialog, a text is typed and OK stores it (e2e-note.png shows the note
after OK); a second window started on bay 1 shows the note within a second of its display (e2e-notes.png) and
is closed again. The program is left on bay 1 with the operator logged in.

The program runs with the accessibility bridge switched on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON) on the session's
own D-Bus, whose accessibility bus is started before the program (start_accessibility_bus()).
"""

import codecs
import glob
import os
import time

BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"
NOTE_TEXT = "Check the earthing switch"


def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    return Atspi


def start_accessibility_bus():
    """Asks for the desktop once, which starts the accessibility bus the program's bridge then finds."""
    try:
        _atspi().get_desktop(0).get_child_count()
    except Exception as e:  # the step itself reports what is missing
        print(f"e2e: no accessibility bus: {e}", flush=True)


def _children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    return [child for child in (node.get_child_at_index(i) for i in range(count)) if child is not None]


def _find(node, role, name, depth=0):
    if node is None or depth > 14:
        return None
    try:
        if node.get_role_name() == role and node.get_name() == name:
            return node
    except Exception:
        return None
    for child in _children(node):
        found = _find(child, role, name, depth + 1)
        if found is not None:
            return found
    return None


def _dialog(title):
    """The dialog window of that title of any program on the accessibility bus, or None. Top-level windows are
    the children of their program's node: the dialog is found without a walk through the main window's
    bars and menus."""
    for app in _children(_atspi().get_desktop(0)):
        for window in _children(app):
            try:
                if window.get_role_name() == "dialog" and window.get_name() == title:
                    return window
            except Exception:  # a window that went while it was looked at
                continue
    return None


def _frames(title_part):
    """The program's top-level windows (AT-SPI frames) whose name holds the text."""
    Atspi = _atspi()
    desktop = Atspi.get_desktop(0)
    frames = []
    for app in _children(desktop):
        if (app.get_name() or "") != "corvane":
            continue
        for window in _children(app):
            if window.get_role_name() == "frame" and title_part in (window.get_name() or ""):
                frames.append(window)
    return frames


def _menu_path(window, *names):
    """The menu item at the end of a path of menu captions under the window's menu bar."""
    node = _find(window, "menu bar", "")
    for name in names:
        node = _find(node, "menu item", name) if node is not None else None
    return node


def _dump(node, depth=0, lines=None):
    """The captions under a node, indented, for a failure's message."""
    lines = [] if lines is None else lines
    if node is None or depth > 6:
        return lines
    lines.append("  " * depth + f"{node.get_role_name()}: {node.get_name()!r}")
    for child in _children(node):
        _dump(child, depth + 1, lines)
    return lines


def _note_item(window):
    """Tools > Notes > "Note 3 (Green)"."""
    notes = _menu_path(window, "Tools", "Notes")
    return _find(notes, "menu item", "Note 3 (Green)") if notes is not None else None


def _unanswered(error):
    """Whether an accessibility call failed only for want of the program's answer in time (at-spi waits 0.8 s
    for it): the call was delivered and the program carries it out once it gets to it."""
    return "Did not receive a reply" in str(error)


def _ask(call, *args):
    """Makes an accessibility call that asks the program to do something (press, type) and does not wait for
    its answer: the program answers once the work is done, which on a busy machine may be after at-spi stops
    waiting. The caller waits for what the work makes the program show."""
    try:
        call(*args)
    except Exception as e:
        if not _unanswered(e):
            raise


def _press(Atspi, node):
    _ask(Atspi.Action.do_action, node, 0)


def _centre(Atspi, node):
    extents = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return extents.x + extents.width // 2, extents.y + extents.height // 2


def _wait_find(e2e, what, node, role, name):
    """The node of that role and name under `node`, waited for: a walk that met a call the program did not
    answer in time finds nothing and is made again."""
    def found():
        try:
            return _find(node, role, name)
        except Exception:
            return None
    return e2e.wait_for(what, found)


def _note_file(machine):
    found = glob.glob(os.path.join(machine, "**", "PICT", "bay1", "NoteMarker.ini"), recursive=True)
    if not found:
        return ""
    with open(found[0], "rb") as f:
        return codecs.decode(f.read(), "utf-16")


def _all(node, depth=0):
    if node is None or depth > 10:
        return []
    found = [node]
    for child in _children(node):
        found += _all(child, depth + 1)
    return found


def run(e2e, frame, out, hand_over, machine, start_second, user, password):
    """e2e: the session's module (xdotool, wait_for, window_name, visible_windows, picture, send_close, key,
    Failure, STEP_TIMEOUT); start_second(argument): starts another instance of the program without the
    session's window name and returns its process."""
    Atspi = _atspi()
    Failure = e2e.Failure
    hand_over(BAY1, None)
    main = e2e.wait_for("the main window through the accessibility bus", lambda: _frames("(bay1)"))[0]

    # The note-symbol menu: Tools > Notes > Note 3 (Green) places the note at the display's centre.
    try:
        item = e2e.wait_for("the note-symbol menu item", lambda: _note_item(main), timeout=10)
    except Failure:
        print("\n".join(_dump(_menu_path(main, "Tools"))), flush=True)
        raise
    notes_before = _note_file(machine)
    _press(Atspi, item)
    e2e.wait_for("the note placed (in the note markers file)", lambda: _note_file(machine) != notes_before)

    def display_centre():
        try:
            display = _find(main, "filler", "Process display")
            return _centre(Atspi, display) if display is not None else None
        except Exception:  # not answered in time: asked again
            return None
    x, y = e2e.wait_for("the process display by its name", display_centre)

    # A click on the note opens its dialog; the text is typed and OK stores it.
    e2e.pointer_to(x, y)
    e2e.xdotool("click", "1")
    dialog = e2e.wait_window("^Skylet - Note$")
    e2e.xdotool("windowfocus", "--sync", dialog)
    e2e.xdotool("type", "--delay", "20", NOTE_TEXT)
    note_dialog = e2e.wait_for("the note dialog through the accessibility bus",
                               lambda: _dialog("Skylet - Note"))
    _press(Atspi, _wait_find(e2e, "the note dialog's OK", note_dialog, "push button", "OK"))
    e2e.wait_for("the note dialog to close", lambda: not e2e.visible_windows("^Skylet - Note$"))
    e2e.wait_for("the note's text in the note markers file", lambda: NOTE_TEXT in _note_file(machine))

    e2e.picture(out, "e2e-note.png")

    # A new window on the display shows the note too. Main > New Window opens a window logged in as the
    # operator on the user's start display, not on bay 1, so the second window is started on bay 1 as the
    # first one was, and the operator logs in there through its login dialog; it is closed again.
    before = set(e2e.visible_windows("."))
    second_program = start_second(BAY1)
    login = e2e.wait_for("the second window's login dialog",
                         lambda: _dialog("Skylet - Login"))

    def fields():
        try:
            found = [node for node in _all(login) if node.get_role_name() in ("text", "password text")]
        except Exception:  # not answered in time: asked again
            return None
        return found if len(found) >= 2 else None
    texts = e2e.wait_for("the second window's user and password fields", fields)
    login_button = _wait_find(e2e, "the second window's Login button", login, "push button", "Login")
    # Delivered in this order, and carried out in it, whenever the program answers.
    _ask(Atspi.EditableText.set_text_contents, texts[0], user)
    _ask(Atspi.EditableText.set_text_contents, texts[1], password)
    _press(Atspi, login_button)
    second = e2e.wait_for("the second window on bay 1 with the user",
                          lambda: [w for w in e2e.visible_windows(r"\(bay1\)")
                                   if w not in before and f"[User : {user}]" in e2e.window_name(w)])[0]
    e2e.wait_start_display(second)
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-notes.png")
    e2e.send_close(second)

    def closed():
        extras = [w for w in e2e.visible_windows(".") if w not in before and w != second]
        for extra in extras:
            e2e.key(extra, "Return")  # the close question of the second window
            e2e.wait_for("the close question to go", lambda: extra not in e2e.visible_windows("."))
        return second_program.poll() is not None
    e2e.wait_for("the new window to close", closed)
