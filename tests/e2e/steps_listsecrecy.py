"""What any accessibility client of the desktop session reads of the lists where it should read nothing: the
program's windows on the accessibility bus are walked whole, and no row, cell or row header of a table may be
found, so neither alarm, event, blocking or user-activity rows nor trend or report values. Run when the
program has just started and nobody is logged in, while the operator sees a display (the list views are
hidden, the user activity log among them, which the operator may not open) and after a logout.

The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import steps_notes

# The roles a table's content takes on the accessibility bus.
CONTENT_ROLES = ("table cell", "row header", "table row")


def _content(node, depth=0):
    """(role, name, showing) of every node of table content under a node."""
    if node is None or depth > 40:
        return []
    found = []
    try:
        role = node.get_role_name()
        if role in CONTENT_ROLES:
            showing = node.get_state_set().contains(steps_notes._atspi().StateType.SHOWING)
            found.append((role, node.get_name() or "", showing))
    except Exception:  # a node that went while it was looked at
        return found
    for child in steps_notes._children(node):
        found += _content(child, depth + 1)
    return found


def _programs(pid):
    """The program's nodes on the accessibility bus."""
    found = []
    for app in steps_notes._children(steps_notes._atspi().get_desktop(0)):
        try:
            if app.get_process_id() == pid:
                found.append(app)
        except Exception:  # a program that went while it was looked at
            continue
    return found


def run(e2e, frame, when):
    pid = e2e.window_pid(frame)
    programs = e2e.wait_for("the program on the accessibility bus", lambda: _programs(pid))
    exposed = [item for program in programs for item in _content(program)]
    if exposed:
        showing = sum(1 for item in exposed if item[2])
        raise e2e.Failure(f"{when}: the program's windows expose {len(exposed)} table rows, cells or row headers "
                          f"({showing} of them claim to be showing), among them {exposed[:6]}")
    print(f"e2e: {when}: no list rows or values on the accessibility bus", flush=True)
