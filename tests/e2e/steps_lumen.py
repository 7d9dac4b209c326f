"""The receiver of the distribution-management product's hand-overs (a -lumen start with a display) follows the
logins handed to it, while the operator's window stays logged in:

- the receiver starts logged out and offers the login the operator's window left (without its password);
- a later -lumen start with a complete -login (ENGINEER) logs the receiver in and hands it bay 2, and ends
  with 0; the login offered at the start is still offered: the operator types the password there, and the
  receiver is OPERATOR in ENGINEER's place with bay 1, the display the offer came with; ENGINEER's -login
  start is handed over again;
- the operator's window, activated, leaves its login (without its password) for the receiver; a later -lumen
  start without a login hands bay 3: the receiver shows it and offers OPERATOR in its login dialog
  (e2e-lumen-offered.png), and Close leaves the receiver logged in as ENGINEER;
- the operator's window leaves its login again; a later -lumen start without a login hands bay 5: the
  receiver shows it and offers OPERATOR; the operator types the password and confirms: the receiver is
  OPERATOR and still shows bay 5 once the login's start display delay has ended (e2e-lumen-offer-taken.png);
- a later -lumen start with ENGINEER's complete -login replaces the receiver's session and hands it bay 4
  (e2e-lumen-replaced.png);
- the receiver is closed in order (asked once, exit code 18).
"""

import os
import subprocess

import steps_barcust

CLOSE_BUTTON = ((133 + 25) / 255, (152 + 7) / 175)


def bay(number):
    return rf"C:\kn\apl\DEMO\PICT\bay{number}.v"


def _deposited_user(runtime):
    """The user of the last login a window left for the receiver (the instance records hold no password)."""
    import json
    try:
        with open(os.path.join(runtime, "instance-records.json"), encoding="utf-8") as f:
            records = json.load(f)
    except (OSError, ValueError):
        return None
    last = str(records.get("lastLoginOnce", ""))
    return records.get("loginOnce", {}).get(last, {}).get("user")


def run(e2e, frame, out, program, env, runtime, stderr_path):
    def start(*args, errors=stderr_path, traced=False):
        return subprocess.Popen([program, *args], env=dict(env, CORVANE_TRACE="1") if traced else env,
                                stdout=subprocess.DEVNULL, stderr=open(errors, "ab"))

    # The operator's window, activated, leaves its login: the receiver offers it at its start.
    e2e.click_at(frame, 0.5, 0.6)
    e2e.wait_for("the operator's login left for the receiver's start", lambda: _deposited_user(runtime) == e2e.USER)
    # The receiver's trace goes to a file of its own: what it did is there when a step fails.
    receiver = start("-lumen", bay(1), errors=os.path.join(out, "e2e-lumen-receiver.txt"), traced=True)

    def windows():
        """The receiver's shown windows (xdotool's search matches a window of any process by the name alone, so
        each is asked for its process)."""
        return [w for w in e2e.program_windows(receiver.pid) if e2e.window_pid(w) == receiver.pid]

    def main_window():
        """The receiver's main window (its title names the display it shows), or None."""
        found = [w for w in windows() if e2e.window_name(w).startswith("Process Display (")]
        return found[0] if found else None

    def offered_login(what, before):
        """The receiver's login dialog that offers a login, shown since `before` (the receiver's login dialogs
        then): its user and password fields and its Login button take input, as the program answers once the
        hand-over's work is done."""
        def offering():
            for w in windows():
                if w in before or e2e.window_name(w) != "Skylet - Login":
                    continue
                try:
                    fields = steps_barcust._fields(e2e, w)
                    if fields and all(fields) and e2e.button_enabled(w, "Login"):
                        return w
                except Exception:  # a question the busy receiver did not answer in time: asked again
                    continue
            return None
        return e2e.wait_for(what, offering)

    def take_offer(dialog):
        """The operator's password typed into an offered login and confirmed: the receiver is the operator's
        once the login's start display delay has ended."""
        e2e.click_at(dialog, *steps_barcust.FIELDS[1])
        e2e.focus_and_type(dialog, e2e.PASSWORD)
        e2e.key(dialog, "Return")
        e2e.wait_for("the receiver logged in as OPERATOR",
                     lambda: f"[User : {e2e.USER}]" in e2e.window_name(main_window() or ""))
        e2e.wait_start_display(main_window())

    def login_dialogs():
        return {w for w in windows() if e2e.window_name(w) == "Skylet - Login"}

    try:
        e2e.wait_for("the receiver's window with bay 1", lambda: "(bay1)" in e2e.window_name(main_window() or ""))
        start_offer = offered_login("the receiver's start offering the operator's login", set())

        def hand(*args):
            code = start(*args).wait(timeout=e2e.STEP_TIMEOUT)
            if code != 0:
                raise e2e.Failure(f"the start {' '.join(args)} ended with {code}, not with 0 after its hand-over")

        def shows(user, shown):
            window = main_window()
            title = e2e.window_name(window) if window else ""
            return f"[User : {user}]" in title and f"({shown})" in title

        hand("-lumen", "-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER", bay(2))
        e2e.wait_for("the receiver logged in as ENGINEER with bay 2", lambda: shows("ENGINEER", "bay2"))

        # The login offered at the start, taken after the hand-over logged ENGINEER in: the operator's
        # password logs the operator in in ENGINEER's place, with the display the offer came with.
        take_offer(start_offer)
        if not shows(e2e.USER, "bay1"):
            raise e2e.Failure("the login offered at the start, taken over ENGINEER's session, did not show its "
                              f"display: {e2e.window_name(main_window() or '')}")
        hand("-lumen", "-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER", bay(2))
        e2e.wait_for("the receiver logged in as ENGINEER with bay 2 again", lambda: shows("ENGINEER", "bay2"))

        # The operator's window, activated, leaves its login for the receiver.
        e2e.click_at(frame, 0.5, 0.6)
        e2e.wait_for("the operator's login left for the receiver", lambda: _deposited_user(runtime) == e2e.USER)
        before = login_dialogs()
        hand("-lumen", bay(3))
        e2e.wait_for("the receiver to show bay 3", lambda: shows("ENGINEER", "bay3"))
        dialog = offered_login("the receiver's login dialog offering the operator's login", before)
        e2e.picture(out, "e2e-lumen-offered.png")
        e2e.click_at(dialog, *CLOSE_BUTTON)
        e2e.wait_for("the receiver's login dialog to close", lambda: dialog not in e2e.visible_windows("."))
        if not shows("ENGINEER", "bay3"):
            raise e2e.Failure("closing the offered login changed the receiver's session: "
                              f"{e2e.window_name(main_window() or '')}")

        # The offered login taken: the receiver keeps what it was handed, not the user's start display.
        e2e.click_at(frame, 0.5, 0.6)
        e2e.wait_for("the operator's login left for the receiver again",
                     lambda: _deposited_user(runtime) == e2e.USER)
        before = login_dialogs()
        hand("-lumen", bay(5))
        e2e.wait_for("the receiver to show bay 5", lambda: shows("ENGINEER", "bay5"))
        take_offer(offered_login("the receiver's login dialog offering the login again", before))
        if not shows(e2e.USER, "bay5"):
            raise e2e.Failure("the receiver did not keep the display it was handed after the offered login: "
                              f"{e2e.window_name(main_window() or '')}")
        e2e.picture(out, "e2e-lumen-offer-taken.png")

        hand("-lumen", "-login", "ENGINEER", "Engineer-2", "DEMO", "ENGINEER", bay(4))
        e2e.wait_for("the receiver logged in as ENGINEER with bay 4", lambda: shows("ENGINEER", "bay4"))
        e2e.picture(out, "e2e-lumen-replaced.png")

        # The close while logged in: asked once, then the receiver ends in order.
        window = main_window()

        # One close, also while the window is still busy: it is kept until the window can ask.
        e2e.send_close(window)
        question = e2e.wait_for("the receiver's close question",
                                lambda: [w for w in windows() if w != window and e2e.window_name(w)])[0]
        e2e.key(question, "Return")
        code = receiver.wait(timeout=20)
        if code != 18:
            raise e2e.Failure(f"the receiver ended with {code}, not with the workplace's exit code 18")
    except e2e.Failure as e:
        raise e2e.Failure(f"{e} (the receiver {'runs' if receiver.poll() is None else f'ended with {receiver.poll()}'};"
                          " its trace: e2e-lumen-receiver.txt)") from e
    finally:
        if receiver.poll() is None:
            receiver.kill()
            receiver.wait()
