"""Area-of-responsibility requests in the end-to-end session.

Before the program starts, `prepare` runs a WebSocket server on 127.0.0.1 over TLS with a certificate
authority made at run time, and writes the web interface's key (service address, origin, TLS and the
authority's file) into the machine's registry, so that the login starts the messaging session against it.
In the logged-in session, `run` pushes a request to give control of an area: the dialog shows, Enter
accepts, and the answer comes back with status 1, the request's registration id and the addressee; a second
request is then decided elsewhere (a request result) and its dialog closes without an answer.

Then the server turns hostile. It floods 20,000 requests: one dialog shows the oldest and counts the 99 kept
besides it, while Ctrl+L and the menus of the main window still work; Escape answers it and the next in order
of arrival follows, and results clear the rest. A request whose area name holds a NUL shows the name whole,
the NUL made visible. Last, requests with too long a name and ten of 25 MB: the first is refused, the big
ones close the connection, and the program's memory stays where it was.
"""

import asyncio
import json
import os
import queue
import re
import subprocess
import threading
import time

WEB_KEY = ["SOFTWARE", "Norvik", "Products", "Kelvane Pro", "Ostrel"]


def _openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True, timeout=60)


def make_certificates(folder):
    """A certificate authority and a server certificate for 127.0.0.1 signed by it (RSA 2048, SHA-256)."""
    os.makedirs(folder, exist_ok=True)
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj", "/CN=E2E CA",
             "-keyout", "ca.key", "-out", "ca.pem", cwd=folder)
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj", "/CN=127.0.0.1", "-keyout", "server.key",
             "-out", "server.csr", cwd=folder)
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\n")
    _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2",
             "-sha256", "-extfile", "server.ext", "-out", "server.pem", cwd=folder)
    return os.path.join(folder, "ca.pem"), os.path.join(folder, "server.pem"), os.path.join(folder, "server.key")


class AorServer:
    """The client-messaging service: logs the client in, registers it (id 42), answers every cookie it is
    sent, records every text and pushes the texts a step asks for."""

    def __init__(self, certificate, key):
        import ssl

        self.received = queue.Queue()
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(certificate, key)
        self._loop = asyncio.new_event_loop()
        self._clients = set()
        self._ready = threading.Event()
        self.port = 0
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._ready.wait(30):
            raise RuntimeError("the messaging server did not start")

    def _run(self):
        import websockets

        asyncio.set_event_loop(self._loop)

        async def serve(connection, *_):
            self._clients.add(connection)
            try:
                async for text in connection:
                    self.received.put(text)
                    message = json.loads(text)
                    if message.get("type") == "connect":
                        await connection.send(json.dumps({"login": "ok"}))
                    elif message.get("method") == "StartClientMessaging":
                        await connection.send(json.dumps({"response": {"type": 2,
                                                                       "registrationResult": {"registrationID": 42}}}))
                    elif "cookie" in message:
                        await connection.send(json.dumps({"response": {"type": 9}, "cookie": message["cookie"]}))
            except websockets.ConnectionClosed:
                pass
            finally:
                self._clients.discard(connection)

        async def start():
            server = await websockets.serve(serve, "127.0.0.1", 0, ssl=self._context, subprotocols=["ostrel-ap"])
            self.port = server.sockets[0].getsockname()[1]
            self._ready.set()

        self._loop.run_until_complete(start())
        self._loop.run_forever()

    def push(self, message):
        self.push_texts([json.dumps(message)])

    def push_texts(self, texts, timeout=120):
        """Sends the texts in order to every client; a connection that the client closes meanwhile ends its
        share."""
        import websockets

        async def send():
            for connection in list(self._clients):
                try:
                    for text in texts:
                        await connection.send(text)
                except websockets.ConnectionClosed:
                    pass
        asyncio.run_coroutine_threadsafe(send(), self._loop).result(timeout)

    def connected(self):
        return bool(self._clients)

    def next_text(self, predicate, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            try:
                text = self.received.get(timeout=max(0.05, end - time.monotonic()))
            except queue.Empty:
                break
            if predicate(text):
                return text
        return None

    def stop(self):
        self._loop.call_soon_threadsafe(self._loop.stop)


def _key(parent, name):
    for key in parent.setdefault("subkeys", []):
        if key["name"].lower() == name.lower():
            return key
    key = {"name": name}
    parent["subkeys"].append(key)
    return key


def write_web_key(machine, values):
    """Writes the values (all texts) into HKEY_LOCAL_MACHINE of the machine (docs/registry-format.md)."""
    folder = os.path.join(machine, "registry")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "HKLM.json")
    data = {"format": "corvane-registry", "version": 1, "root": {"name": ""}}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    key = data["root"]
    for name in WEB_KEY:
        key = _key(key, name)
    key["values"] = [v for v in key.get("values", []) if v["name"] not in values]
    key["values"] += [{"name": name, "type": "sz", "data": data_} for name, data_ in values.items()]
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        json.dump(data, f, indent=2)
    os.replace(path + ".tmp", path)


def prepare(machine, work):
    ca, certificate, key = make_certificates(os.path.join(work, "aor-tls"))
    server = AorServer(certificate, key)
    write_web_key(machine, {"Encrypted": "True", "WebOriginsWs": f"wss://127.0.0.1:{server.port}/",
                            "WebOriginsURL": "https://skylet.e2e", "WebOriginsCaFile": ca})
    return server


def _request(guid, registration, area="North", sender="bob"):
    return {"response": {"type": 7, "aor": {"registrationID": registration, "type": 1, "guid": guid,
                                            "aorName": area, "userName": "OPERATOR", "senderUserName": sender}}}


def _result(guid):
    return {"response": {"type": 8, "aorRequestResult": {"registrationID": 42, "guid": guid}}}


def _session_module():
    """The running session script's helpers (it runs as __main__; importing it again would make a second
    Failure class that its handler does not catch)."""
    import sys

    main = sys.modules.get("__main__")
    if main is not None and hasattr(main, "wait_window"):
        return main
    import e2e_login
    return e2e_login


REQUEST_TITLE = "^Skylet - Area of Responsibility request$"
KEPT = 100  # the pending requests the workplace keeps (README)


def _program_windows(e2e, pid):
    code, text = e2e.xdotool("search", "--onlyvisible", "--pid", str(pid), ".*")
    return set(text.split()) if code == 0 and text else set()


def _resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"^VmRSS:\s+(\d+) kB", f.read(), re.M).group(1))


def _request_dialog():
    """The request dialog through the accessibility bus, or None."""
    import steps_notes
    return steps_notes._dialog("Skylet - Area of Responsibility request")


def _texts(node):
    """The texts of the dialog's labels and fields."""
    import steps_notes
    Atspi = steps_notes._atspi()
    found = []
    for item in steps_notes._all(node):
        role = item.get_role_name()
        if role == "label":
            found.append(item.get_name() or "")
        elif role == "text":
            found.append(Atspi.Text.get_text(item, 0, -1))
    return found


def _trace_lines(out, part):
    try:
        with open(os.path.join(out, "e2e-stderr.txt"), encoding="utf-8", errors="replace") as f:
            return [line for line in f if part in line]
    except OSError:
        return []


def hostile(server, frame, out, e2e):
    """The flood, hidden characters and large requests (see the module's text)."""
    code, pid = e2e.xdotool("getwindowpid", frame)
    if code != 0:
        raise e2e.Failure("the main window names no process")

    # The flood: guids that sort against their order of arrival.
    guid = lambda n: f"F-{99999 - n:05d}"
    server.push_texts([json.dumps(_request(guid(n), 9, area=f"Flood {n}")) for n in range(20000)])
    waiting = f"Area-of-responsibility messages waiting after this one: {KEPT - 1}"
    e2e.wait_for("one request dialog counting the waiting requests",
                 lambda: waiting in _texts(_request_dialog()) and "Flood 0" in _texts(_request_dialog()))
    dialog = e2e.wait_window(REQUEST_TITLE)
    time.sleep(0.5)  # drawn, for the picture only
    e2e.picture(out, "e2e-aor-flood.png")
    if len(e2e.visible_windows(REQUEST_TITLE)) != 1:
        raise e2e.Failure("more than one request dialog")

    # The main window stays usable: Ctrl+L opens the login dialog, and a menu opens.
    e2e.click_at(frame, 0.5, 0.5)
    e2e.key(frame, "ctrl+l")
    login = e2e.wait_window("^Skylet - Log(in|out)$")
    e2e.key(login, "Escape")
    e2e.wait_for("the login dialog to close", lambda: not e2e.visible_windows("^Skylet - Log(in|out)$"))
    before = _program_windows(e2e, pid)
    code, text = e2e.xdotool("getwindowgeometry", "--shell", frame)
    geometry = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    e2e.xdotool("windowraise", frame)
    e2e.pointer_to(int(geometry["X"]) + 80, int(geometry["Y"]) + 8)  # Navigate

    # A click that only activates the window (the request dialog had the focus) opens nothing: click again.
    def menu_opened():
        e2e.xdotool("click", "1")
        try:
            return e2e.wait_for("a menu of the main window to open", lambda: _program_windows(e2e, pid) - before, 3)
        except e2e.Failure:
            return None

    menu = e2e.wait_for("a menu of the main window to open", menu_opened)
    e2e.picture(out, "e2e-aor-menu.png")
    e2e.key(frame, "Escape")
    e2e.wait_for("the menu to close", lambda: not (_program_windows(e2e, pid) & menu))

    # Escape rejects the oldest; the next in order of arrival follows.
    e2e.key(dialog, "Escape")
    reply = server.next_text(lambda t: "AorRequestReplyMessage" in t, e2e.STEP_TIMEOUT)
    if not reply or json.loads(reply)["arguments"].get("guid") != guid(0):
        raise e2e.Failure(f"the oldest request was not answered first: {reply}")
    e2e.wait_for("the second request", lambda: "Flood 1" in _texts(_request_dialog()))
    server.push_texts([json.dumps(_result(guid(n))) for n in range(1, KEPT)])
    e2e.wait_for("the flood to clear", lambda: not e2e.visible_windows(REQUEST_TITLE))

    # A NUL does not hide the rest of a name.
    server.push(_request("E2E-NUL", 10, area="North\u0000Hidden", sender="s" * 256))
    e2e.wait_for("the whole name", lambda: "North<U+0000>Hidden" in _texts(_request_dialog()))
    e2e.picture(out, "e2e-aor-hidden.png")
    e2e.key(e2e.wait_window(REQUEST_TITLE), "Escape")
    e2e.wait_for("the dialog to close", lambda: not e2e.visible_windows(REQUEST_TITLE))

    # Large requests: a name over its limit is refused; a message over the size limit closes the connection.
    resident = _resident_kib(pid)
    server.push(_request("E2E-LONG", 11, area="L" * 300))
    e2e.wait_for("the refusal's trace", lambda: _trace_lines(out, "area-of-responsibility request was refused"))
    big = json.dumps(_request("E2E-BIG", 12, area="B" * (25 * 1000 * 1000)))
    server.push_texts([big] * 10, timeout=300)
    e2e.wait_for("the connection to close", lambda: not server.connected())
    if not _trace_lines(out, "The WebSocket server sent a message longer than"):
        raise e2e.Failure("the refused message left no trace")
    if e2e.visible_windows(REQUEST_TITLE):
        raise e2e.Failure("a refused request was shown")
    grown = (_resident_kib(pid) - resident) // 1024
    print(f"e2e: the program grew by {grown} MB while 250 MB of requests were sent", flush=True)
    if grown > 100:
        raise e2e.Failure(f"the program grew by {grown} MB while large requests were refused")


def run(server, frame, out):
    e2e = _session_module()

    try:
        e2e.wait_for("the messaging session", server.connected)
        e2e.wait_for("the registration", lambda: server.next_text(lambda t: "StartClientMessaging" in t, 1))
        # A request to give control of an area: the dialog shows, Enter accepts.
        server.push(_request("E2E-1", 7))
        dialog = e2e.wait_window("^Skylet - Area of Responsibility request$")
        time.sleep(0.5)  # drawn, for the picture only
        e2e.picture(out, "e2e-aor-request.png")
        e2e.key(dialog, "Return")
        reply = server.next_text(lambda t: "AorRequestReplyMessage" in t, e2e.STEP_TIMEOUT)
        if not reply:
            raise e2e.Failure("no answer to the area-of-responsibility request")
        answer = json.loads(reply)
        arguments = answer["arguments"]
        if (arguments.get("replyStatus") != 1 or arguments.get("registrationID") != 7
                or arguments.get("guid") != "E2E-1" or arguments.get("senderUserName") != "OPERATOR"):
            raise e2e.Failure(f"unexpected answer: {reply}")
        e2e.wait_for("the request dialog to close", lambda: dialog not in e2e.visible_windows("."))
        # A second request is decided elsewhere: its dialog closes and nothing is answered.
        server.push(_request("E2E-2", 8))
        dialog = e2e.wait_window("^Skylet - Area of Responsibility request$")
        server.push({"response": {"type": 8, "aorRequestResult": {"registrationID": 42, "guid": "E2E-2"}}})
        e2e.wait_for("the decided request's dialog to close", lambda: dialog not in e2e.visible_windows("."))
        late = server.next_text(lambda t: "AorRequestReplyMessage" in t, 1.0)
        if late:
            raise e2e.Failure(f"a request decided elsewhere was answered: {late}")
        hostile(server, frame, out, e2e)
    finally:
        e2e.click_at(frame, 0.5, 0.5)
