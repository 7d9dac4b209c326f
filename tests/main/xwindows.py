"""The top-level windows of the X server a test script runs on (DISPLAY), as the scripts look at them: their
programs, titles and stacking order, and a bounded wait for a state they show."""
import time

from Xlib import X, Xatom, display, protocol

d = display.Display()
root = d.screen().root
NET_WM_PID = d.intern_atom("_NET_WM_PID")
WM_PROTOCOLS = d.intern_atom("WM_PROTOCOLS")
WM_DELETE_WINDOW = d.intern_atom("WM_DELETE_WINDOW")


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


def mapped():
    """The mapped top-level windows, bottom to top."""
    shown = []
    for window in root.query_tree().children:
        try:
            if window.get_attributes().map_state == X.IsViewable:
                shown.append(window)
        except Exception:
            pass
    return shown


def wait_for(check, bound=60):
    """What check() gives once it is something, or None when bound seconds went by first."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        found = check()
        if found:
            return found
        time.sleep(0.05)
    return None


def alive(pid):
    """Whether the process runs (an ended one that nobody reaped yet does not)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def next_mapped(skip, bound=60):
    """The next window that a process not in `skip` maps, taken from the map events as they come (the caller
    has asked the root window for SubstructureNotifyMask)."""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        while d.pending_events():
            event = d.next_event()
            if event.type == X.MapNotify and pid_of(event.window) not in (None, *skip):
                return event.window
        time.sleep(0.005)
    return None


def close(window):
    """What a title bar's close button sends the window."""
    event = protocol.event.ClientMessage(window=window, client_type=WM_PROTOCOLS,
                                         data=(32, [WM_DELETE_WINDOW, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
