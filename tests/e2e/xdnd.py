"""A file dragged onto a window as a file manager drags it: the XDND protocol (version 5) spoken from a small
window of this script's own, with the pointer moved to the drop point first (the program asks the pointer
where the drop went). The target's requests for the data are answered with the file's URI list.

    drop_file(x, y, "/path/to/bay2.v")   # True when the target took the drop
"""

import time
import urllib.parse

XDND_VERSION = 5


def _atoms(d, *names):
    return [d.intern_atom(name) for name in names]


def _toplevel_at(d, root, x, y):
    """The window under the point that carries XdndAware (a top-level window of the program)."""
    aware = d.intern_atom("XdndAware")
    window = root
    found = None
    for _ in range(12):
        pointer = window.query_pointer()
        child = pointer.child
        if not child:
            break
        window = child
        if window.get_full_property(aware, 0) is not None:
            found = window
            break
    return found


def _send(d, target, message_type, data):
    from Xlib import X, protocol

    event = protocol.event.ClientMessage(window=target, client_type=message_type, data=(32, data))
    target.send_event(event, event_mask=X.NoEventMask)
    d.flush()


def drop_file(x, y, path, timeout=10.0):
    from Xlib import X, Xatom, display, protocol

    d = display.Display()
    try:
        root = d.screen().root
        source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        enter, position, status, drop, finished, selection, copy, uri_list = _atoms(
            d, "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished", "XdndSelection",
            "XdndActionCopy", "text/uri-list")
        source.set_selection_owner(selection, X.CurrentTime)
        # The pointer goes to the drop point, as the user's pointer would be.
        root.warp_pointer(x, y)
        d.sync()
        target = _toplevel_at(d, root, x, y)
        if target is None:
            return False
        data = ("file://" + urllib.parse.quote(path) + "\r\n").encode()

        def answer(event):
            """Gives the URI list to the target that asks for it."""
            if event.type != X.SelectionRequest:
                return
            ok = event.target == uri_list
            if ok:
                event.requestor.change_property(event.property, uri_list, 8, data)
            notify = protocol.event.SelectionNotify(time=event.time, requestor=event.requestor,
                                                    selection=event.selection, target=event.target,
                                                    property=event.property if ok else X.NONE)
            event.requestor.send_event(notify)
            d.flush()

        def wait_for(message_type):
            end = time.monotonic() + timeout
            while time.monotonic() < end:
                while d.pending_events():
                    event = d.next_event()
                    answer(event)
                    if event.type == X.ClientMessage and event.client_type == message_type:
                        return event
                time.sleep(0.02)
            return None

        _send(d, target, enter, [source.id, XDND_VERSION << 24, uri_list, 0, 0])
        _send(d, target, position, [source.id, 0, (x << 16) | y, X.CurrentTime, copy])
        answered = wait_for(status)
        if answered is None or not (answered.data[1][1] & 1):
            _send(d, target, d.intern_atom("XdndLeave"), [source.id, 0, 0, 0, 0])
            return False
        _send(d, target, drop, [source.id, 0, X.CurrentTime, 0, 0])
        done = wait_for(finished)
        return done is not None and bool(done.data[1][1] & 1)
    finally:
        d.close()
