"""The Navigate menu's list of visited displays in the end-to-end session: the station overview and then bay 1
are handed to the window; Navigate lists bay 1 first and the station second, most recent first
(e2e-history-menu.png). The menu is found through the bars' test map (barmap); the demo's settings template
seeds the list's slots in the operator's settings file.
"""

import barmap

STATION = r"C:\kn\apl\DEMO\PICT\station.v"
BAY1 = r"C:\kn\apl\DEMO\PICT\bay1.v"


def _history(map_folder, pid):
    """The shown history entries of the open menu, in menu order (top first)."""
    entries = [item for item in barmap.items(map_folder, pid)
               if item.kind == "menu" and item.name.endswith("_HistoryNavItem") and item.width > 0]
    return [item.caption.replace("&", "").strip() for item in sorted(entries, key=lambda item: item.y)]


def run(e2e, frame, out, map_folder, pid, hand_over):
    hand_over(STATION, None)
    e2e.wait_for("the station in the title", lambda: "(station)" in e2e.window_name(frame))
    hand_over(BAY1, None)
    e2e.wait_for("bay 1 in the title", lambda: "(bay1)" in e2e.window_name(frame))

    e2e.xdotool("windowraise", frame)
    barmap.click(e2e, barmap.wait_item(e2e, map_folder, pid, "menubar", name="miNavigate"))
    wanted = ["1 Process - bay1", "2 Process - station"]
    shown = e2e.wait_for("bay 1 and the station listed under Navigate",
                         lambda: (lambda h: h if h[:2] == wanted else None)(_history(map_folder, pid)))
    print(f"e2e: Navigate lists {shown}", flush=True)
    e2e.picture(out, "e2e-history-menu.png")

    e2e.xdotool("key", "Escape")
    e2e.wait_for("the Navigate menu to close", lambda: barmap.find(map_folder, pid, "menu") is None)
