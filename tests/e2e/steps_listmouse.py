"""The alarm list with the mouse, in a new window: the first window shows its alarm list, an alarm is raised (a
blinking alarm added to the installation's alarms.cfg) and shows up in that open list, and Main > New Window
opens a second window logged in as the operator (a program of its own); its alarm list's tool shows the alarm
list, in which only the raised alarm waits: the Harbour alarms that the first window acknowledged
(steps_alarmrow, steps_alarmlist) are acknowledged here too. A click on the blinking alarm's row enables the
list's Acknowledge Alarm tool, and a click on the tool acknowledges that alarm: the unacknowledged count drops
to 0 (e2e-list-ackalarm.png), and the first window's list, never opened again, shows the alarm acknowledged
too; the mouse's back button over the list goes back to the display shown before it (e2e-list-back.png). The
second window is closed again.

Tools are found by name in the second program's bar map (barmap), the alarm's row through the accessibility
interface (AT-SPI). The helpers come from e2e_login (passed in as `e2e`, the module).
"""

import os
import time

import barmap
import steps_alarmlist
import steps_notes
import steps_programname


def _cell(Atspi, pid, text):
    """A shown table cell of the program `pid` that reads `text`, or None."""
    for app in steps_notes._children(Atspi.get_desktop(0)):
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for node in steps_notes._all(app):
            try:
                if node.get_role_name() == "table cell" and node.get_name() == text and \
                        node.get_state_set().contains(Atspi.StateType.SHOWING):
                    return node
            except Exception:
                continue
    return None


def _close(e2e, window, program_pid):
    """Closes the second window with one close, answering its close question, until its program has ended."""
    e2e.send_close(window)

    def gone():
        code, _ = e2e.xdotool("search", "--pid", str(program_pid))
        if code != 0:
            return True
        questions = [w for w in e2e.visible_windows(".") if w != window and e2e.window_pid(w) == program_pid]
        for question in questions:
            e2e.key(question, "Return")
            e2e.wait_for("the close question to go", lambda: question not in e2e.visible_windows("."))
        return False
    e2e.wait_for("the second window's program to end", gone)


RAISED_TEXT = "Mill Road: breaker failure"
RAISED = """
[alarm 7]
application = DEMO
time = 2024-05-01 08:20:00
object = BAY2
identification = Mill Road
text = Mill Road: breaker failure
state = blinking
priority = 1
"""


def _waiting(e2e, Atspi, map_folder, pid):
    """What the alarm list of the program `pid` shows of the raised alarm: "waiting" while its row blinks and
    the status bar counts one unacknowledged alarm, "acknowledged" once no row blinks and it counts none; None
    otherwise, also while the list shows no row of it."""
    if _cell(Atspi, pid, RAISED_TEXT) is None:
        return None
    blinking = _cell(Atspi, pid, "BLINKING") is not None
    count = steps_alarmlist._count(e2e, map_folder, pid, "Unack. Alarms:")
    if blinking and count == 1:
        return "waiting"
    if not blinking and count == 0:
        return "acknowledged"
    return None


def run(e2e, frame, out, map_folder, pid, machine):
    Atspi = steps_notes._atspi()
    user = e2e.USER
    # The first window's alarm list stays open from here on: it follows the installation by itself.
    barmap.click_until(e2e, "the alarm list in the first window", map_folder, pid, "tool", "tbAlarmListTemplate1",
                       lambda: e2e.window_name(frame).startswith("Alarm"))
    with open(os.path.join(machine, "demo", "basesystem", "alarms.cfg"), "a", encoding="utf-8") as alarms:
        alarms.write(RAISED)
    e2e.wait_for("the raised alarm waiting in the first window's open list",
                 lambda: _waiting(e2e, Atspi, map_folder, pid) == "waiting")
    before = set(e2e.visible_windows("."))
    barmap.menu_path(e2e, frame, map_folder, pid, "miMain", "miMNewWindow")
    second = e2e.wait_for("the new window logged in", lambda: [
        w for w in e2e.visible_windows(r"\[User : ") if w not in before and f"[User : {user}]" in e2e.window_name(w)])[0]
    code, text = e2e.xdotool("getwindowpid", second)
    if code != 0:
        raise e2e.Failure("the new window's program is not known")
    second_pid = int(text)
    try:
        steps_programname.check(e2e, "with a new window")
        # The start display shown (its name in the title) before the list: the new window logs in and opens
        # the user's start display after the login's delay.
        e2e.wait_start_display(second)
        display_title = e2e.wait_for("the new window's display", lambda: [
            name for name in [e2e.window_name(second)] if "(" in name and ")" in name.split("(")[-1]])[0]
        e2e.xdotool("windowraise", second)
        barmap.click_until(e2e, "the alarm list in the new window", map_folder, second_pid, "tool",
                           "tbAlarmListTemplate1", lambda: e2e.window_name(second).startswith("Alarm"))
        # The first window's acknowledgements hold in this one: only the raised alarm waits.
        unacknowledged = steps_alarmlist._count(e2e, map_folder, second_pid, "Unack. Alarms:")
        if unacknowledged != 1:
            raise e2e.Failure(f"the new window's alarm list shows {unacknowledged} unacknowledged alarms, not only "
                              "the one raised: what the first window acknowledged waits again")

        # A blinking alarm's row, chosen with the mouse, and the list's Acknowledge Alarm tool.
        cell = e2e.wait_for("a blinking alarm in the list", lambda: _cell(Atspi, second_pid, "BLINKING"))
        x, y = steps_notes._centre(Atspi, cell)
        e2e.pointer_to(x, y)
        e2e.xdotool("click", "1")
        tool = e2e.wait_for("the Acknowledge Alarm tool enabled", lambda: [
            item for item in [barmap.find(map_folder, second_pid, "tool", name="tbAL1Alarm")]
            if item is not None and item.enabled])[0]
        barmap.click(e2e, tool)
        e2e.wait_for("the unacknowledged count to drop to 0", lambda: steps_alarmlist._count(
            e2e, map_folder, second_pid, "Unack. Alarms:") == 0)
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-list-ackalarm.png")
        e2e.wait_for("the first window's open list to show the alarm acknowledged in the second",
                     lambda: _waiting(e2e, Atspi, map_folder, pid) == "acknowledged")
        if not e2e.window_name(frame).startswith("Alarm"):
            raise e2e.Failure(f"the first window left its alarm list: {e2e.window_name(frame)}")

        # The mouse's back button over the list: the display before the list again.
        e2e.pointer_to(x, y)
        e2e.xdotool("click", "8")
        e2e.wait_for("Back to the display", lambda: e2e.window_name(second) == display_title)
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-list-back.png")
    finally:
        _close(e2e, second, second_pid)
