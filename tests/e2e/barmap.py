"""Menus and tools of the running program found by name: the program, started with CORVANE_TEST_BAR_MAP naming
a folder, keeps "<folder>/bar-<pid>.txt" up to date with its bars' items (kind, tool name, caption, screen
rectangle, enabled, combo entries). The helpers read it and click items at the rectangle the program gives.
"""

import os
import time


class Item:
    def __init__(self, fields):
        self.kind, self.name, self.caption = fields[0], fields[1], fields[2]
        self.x, self.y, self.width, self.height = (int(v) for v in fields[3:7])
        self.enabled = fields[7] == "1"
        self.entries = int(fields[8])

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2

    def __repr__(self):
        return f"{self.kind}:{self.name}:{self.caption}"


def folder(work):
    return os.path.join(work, "barmap")


def items(map_folder, pid):
    try:
        with open(os.path.join(map_folder, f"bar-{pid}.txt"), encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    return [Item(line.split("\t")) for line in lines if line.count("\t") == 8]


def find(map_folder, pid, kind, name=None, caption=None):
    """The first shown item of that kind with that tool name (or caption, without its "&"), or None."""
    for item in items(map_folder, pid):
        if item.kind != kind or item.width <= 0 or item.height <= 0:
            continue
        if name is not None and item.name != name:
            continue
        if caption is not None and item.caption.strip() != caption:
            continue
        return item
    return None


def wait_item(e2e, map_folder, pid, kind, name=None, caption=None, timeout=None):
    what = name or caption
    return e2e.wait_for(f"the {kind} item {what}", lambda: find(map_folder, pid, kind, name, caption),
                        timeout or e2e.STEP_TIMEOUT)


def click(e2e, item):
    """A click at the item's middle. (The bar may be rendered anew between a press and its release, which
    loses the click: callers that must not miss one use click_until.)"""
    x, y = item.centre()
    e2e.pointer_to(x, y)
    time.sleep(0.2)  # the pointer rests on the item before the press, as a hand's does
    e2e.xdotool("click", "1")


def click_until(e2e, what, map_folder, pid, kind, name, done, tries=3, wait=3.0):
    """Clicks the named item until `done()` holds (checked for `wait` seconds after each click)."""
    for _ in range(tries):
        click(e2e, wait_item(e2e, map_folder, pid, kind, name=name))
        end = time.monotonic() + wait
        while time.monotonic() < end:
            value = done()
            if value:
                return value
            time.sleep(0.1)
    raise e2e.Failure(f"timed out waiting for {what}")


def menu_command(e2e, frame, map_folder, pid, menu_name, caption):
    """Opens the menu-bar menu of that tool name and clicks its entry of that caption (both found by name)."""
    e2e.xdotool("windowraise", frame)
    click(e2e, wait_item(e2e, map_folder, pid, "menubar", name=menu_name))
    entry = wait_item(e2e, map_folder, pid, "menu", caption=caption)
    if not entry.enabled:
        raise e2e.Failure(f"the menu entry {caption} is disabled")
    click(e2e, entry)


def menu_path(e2e, frame, map_folder, pid, menu, *entries):
    """Opens the menu-bar menu of that tool name and clicks through its entries by tool name, each once it
    shows; the caller waits for what the last one does."""
    e2e.xdotool("windowraise", frame)
    click(e2e, wait_item(e2e, map_folder, pid, "menubar", name=menu))
    for entry in entries:
        item = wait_item(e2e, map_folder, pid, "menu", name=entry)
        if not item.enabled:
            raise e2e.Failure(f"the menu entry {entry} is disabled")
        click(e2e, item)
