"""The top-level windows of the X server a test script runs on (DISPLAY), as the scripts look at them: their
programs, titles and stacking order, and a bounded wait for a state they show. Without a window manager the
programs' windows are the root window's children; under one (which puts each into a frame of its own) they are
the clients it lists, in its stacking order."""
import os
import subprocess
import time

from Xlib import X, Xatom, display, protocol

d = display.Display()
# A window that went while it was looked at is no error to report (the calls that wait for an answer raise).
d.set_error_handler(lambda *_: None)
root = d.screen().root
NET_WM_PID = d.intern_atom("_NET_WM_PID")
WM_PROTOCOLS = d.intern_atom("WM_PROTOCOLS")
WM_DELETE_WINDOW = d.intern_atom("WM_DELETE_WINDOW")
NET_CLIENT_LIST_STACKING = d.intern_atom("_NET_CLIENT_LIST_STACKING")
NET_CLIENT_LIST = d.intern_atom("_NET_CLIENT_LIST")
NET_SUPPORTING_WM_CHECK = d.intern_atom("_NET_SUPPORTING_WM_CHECK")
NET_WM_STATE = d.intern_atom("_NET_WM_STATE")
MAXIMIZED_HORZ = d.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")
MAXIMIZED_VERT = d.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")


def pid_of(window):
    try:
        prop = window.get_full_property(NET_WM_PID, Xatom.CARDINAL)
        return prop.value[0] if prop else None
    except Exception:  # a window that went while it was looked at
        return None


def title(window):
    try:
        return window.get_wm_name() or ""
    except Exception:
        return ""


def window_manager():
    """Whether a window manager runs: the check window the root window names is there and names itself (one
    that ended leaves the root window's properties behind)."""
    try:
        named = root.get_full_property(NET_SUPPORTING_WM_CHECK, Xatom.WINDOW)
        if not named:
            return False
        check = d.create_resource_object("window", named.value[0])
        itself = check.get_full_property(NET_SUPPORTING_WM_CHECK, Xatom.WINDOW)
        return bool(itself) and itself.value[0] == check.id
    except Exception:  # the check window is gone
        return False


def managed_in_root_order():
    """The clients a window manager lists (_NET_CLIENT_LIST), bottom to top by the stacking of the root window's
    children they lie in: xfwm4 writes no stacking list for the windows it found at its start until one is
    restacked."""
    listed = root.get_full_property(NET_CLIENT_LIST, Xatom.WINDOW)
    clients = set(listed.value) if listed else set()
    ordered = []
    for top in root.query_tree().children:
        level = [top]
        for _ in range(3):
            found = [w for w in level if w.id in clients]
            if found:
                ordered.extend(found)
                break
            try:
                level = [child for w in level for child in w.query_tree().children]
            except Exception:  # a window that went while it was looked at
                break
    return ordered


def mapped():
    """The mapped top-level windows, bottom to top."""
    shown = []
    stacking = root.get_full_property(NET_CLIENT_LIST_STACKING, Xatom.WINDOW) if window_manager() else None
    if stacking:
        windows = [d.create_resource_object("window", w) for w in stacking.value]
    else:
        windows = managed_in_root_order() if window_manager() else root.query_tree().children
    for window in windows:
        try:
            if window.get_attributes().map_state == X.IsViewable:
                shown.append(window)
        except Exception:
            pass
    return shown


def full_screen(window):
    """Whether the window asks to fill the screen (no window manager makes it do so)."""
    try:
        state = window.get_full_property(NET_WM_STATE, Xatom.ATOM)
    except Exception:
        return False
    return state is not None and {MAXIMIZED_HORZ, MAXIMIZED_VERT} <= set(state.value)


URGENCY = 1 << 8  # of WM_HINTS' flags


def stacking():
    """The titles of the mapped windows, bottom to top."""
    return " < ".join(f"'{title(w)}'" for w in mapped())


def shows(window):
    return window.id in [w.id for w in mapped()]


def above(upper, lower):
    ids = [w.id for w in mapped()]
    return upper.id in ids and lower.id in ids and ids.index(upper.id) > ids.index(lower.id)


def urgent(window):
    try:
        hints = window.get_full_property(Xatom.WM_HINTS, Xatom.WM_HINTS)
    except Exception:
        return False
    return hints is not None and bool(hints.value[0] & URGENCY)


def new_window_of(pid, before=(), titled=None):
    """A mapped window of the process that was not there before (with that title), else None."""
    return next((w for w in mapped() if pid_of(w) == pid and w.id not in before
                 and (titled is None or title(w) == titled)), None)


def wait_for(check, bound=60):
    """What check() gives once it is something, or None when bound seconds went by first."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        found = check()
        if found:
            return found
        time.sleep(0.05)
    return None


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# How long an operator looks at a window that came up before typing on.
OPERATOR_PAUSE = 1.0


def seen_then_pause(check, bound=60, pause=OPERATOR_PAUSE):
    """What check() gives once it is something, after the operator's pause (no key pressed meanwhile: the
    operator sees the window come up and types on a moment later); None when bound seconds went by first."""
    found = wait_for(check, bound)
    if found:
        time.sleep(pause)
    return found


def bar_records(barmap, pid):
    """The records of the bars' items the program of `pid` publishes in the folder `barmap`
    (CORVANE_TEST_BAR_MAP), each split into its fields; none when it published nothing."""
    try:
        with open(os.path.join(barmap, f"bar-{pid}.txt"), encoding="utf-8") as f:
            return [line.split("\t") for line in f.read().splitlines()]
    except OSError:
        return []


def bar_item(barmap, pid, name):
    """(x, y, width, height, text) of the tool item of that name the program of `pid` shows, or None."""
    for fields in bar_records(barmap, pid):
        if len(fields) == 9 and fields[0] == "tool" and fields[1] == name and int(fields[5]) > 0:
            return int(fields[3]), int(fields[4]), int(fields[5]), int(fields[6]), fields[2]
    return None


def alive(pid):
    """Whether the process runs (an ended one that nobody reaped yet does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def first_map(event):
    """The window an event says has mapped for the first time, else None. Takes the events as they come (the
    caller has asked the root window for SubstructureNotifyMask): a window made on the root window is watched
    from then on, so that its own map is seen also when a window manager maps it in a frame."""
    if event.type == X.CreateNotify:
        event.window.change_attributes(event_mask=X.StructureNotifyMask)
        try:
            # Mapped before it was watched: its map is seen now.
            if event.window.get_attributes().map_state == X.IsUnmapped or event.window.id in _seen_mapped:
                return None
        except Exception:
            return None
        _seen_mapped.add(event.window.id)
        return event.window
    if event.type == X.DestroyNotify:
        _seen_mapped.discard(event.window.id)  # the server may give a later window its id
        return None
    if event.type != X.MapNotify or event.window.id in _seen_mapped:
        return None
    _seen_mapped.add(event.window.id)
    return event.window


_seen_mapped = set()


def next_mapped(skip, bound=60):
    """The next window that a process not in `skip` maps, taken from the map events as they come (see
    first_map)."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        while d.pending_events():
            window = first_map(d.next_event())
            if window is not None and pid_of(window) not in (None, *skip):
                return window
        time.sleep(0.005)
    return None


def focused():
    """The top-level window that has the keyboard (the focus may be on a child of it), else None."""
    try:
        window = d.get_input_focus().focus
        while window and not isinstance(window, int) and window.id != root.id:
            parent = window.query_tree().parent
            if parent.id == root.id or pid_of(window) is not None and pid_of(parent) is None:
                return window
            window = parent
    except Exception:
        pass
    return None


NET_WM_USER_TIME = d.intern_atom("_NET_WM_USER_TIME")
NET_WM_USER_TIME_WINDOW = d.intern_atom("_NET_WM_USER_TIME_WINDOW")


def user_time(window):
    """The _NET_WM_USER_TIME the window tells (where its _NET_WM_USER_TIME_WINDOW says), else None."""
    try:
        where = window.get_full_property(NET_WM_USER_TIME_WINDOW, Xatom.WINDOW)
        if where:
            window = d.create_resource_object("window", where.value[0])
        told = window.get_full_property(NET_WM_USER_TIME, Xatom.CARDINAL)
        return told.value[0] if told else None
    except Exception:
        return None


_clock = None


def server_time():
    """The X server's time now: a property changed on a window of a connection of its own (whose events nobody
    else reads) is told with the server's time."""
    global _clock
    if _clock is None:
        connection = display.Display()
        window = connection.screen().root.create_window(0, 0, 1, 1, 0, 0, X.InputOnly, X.CopyFromParent,
                                                        event_mask=X.PropertyChangeMask)
        _clock = (connection, window)
    connection, window = _clock
    window.change_property(Xatom.WM_NAME, Xatom.STRING, 8, b"")
    connection.flush()
    while True:
        event = connection.next_event()
        if event.type == X.PropertyNotify:
            return event.time


def close(window, forged=False):
    """What a title bar's close button sends the window: a window manager stamps it with the time of the click
    (the server's time now). A forged close (another client's) tells no time."""
    time = X.CurrentTime if forged else server_time()
    event = protocol.event.ClientMessage(window=window, client_type=WM_PROTOCOLS,
                                         data=(32, [WM_DELETE_WINDOW, time, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
