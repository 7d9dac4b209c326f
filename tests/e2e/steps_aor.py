"""Area-of-responsibility requests in the end-to-end session.

Before the program starts, `prepare` runs a WebSocket server on 127.0.0.1 over TLS with a certificate
authority made at run time, and writes the web interface's key (service address, origin, TLS and the
authority's file) into the machine's registry, so that the login starts the messaging session against it.
In the logged-in session, `run` pushes a request to give control of an area: the dialog shows, Enter
accepts, and the answer comes back with status 1, the request's registration id and the addressee; a second
request is then decided elsewhere (a request result) and its dialog closes without an answer.
"""

import asyncio
import json
import os
import queue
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
        async def send():
            for connection in list(self._clients):
                await connection.send(json.dumps(message))
        asyncio.run_coroutine_threadsafe(send(), self._loop).result(30)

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


def _request(guid, registration):
    return {"response": {"type": 7, "aor": {"registrationID": registration, "type": 1, "guid": guid,
                                            "aorName": "North", "userName": "OPERATOR", "senderUserName": "bob"}}}


def _session_module():
    """The running session script's helpers (it runs as __main__; importing it again would make a second
    Failure class that its handler does not catch)."""
    import sys

    main = sys.modules.get("__main__")
    if main is not None and hasattr(main, "wait_window"):
        return main
    import e2e_login
    return e2e_login


def run(server, frame, out):
    e2e = _session_module()

    try:
        e2e.wait_for("the messaging session", server.connected)
        e2e.wait_for("the registration", lambda: server.next_text(lambda t: "StartClientMessaging" in t, 1))
        # A request to give control of an area: the dialog shows, Enter accepts.
        server.push(_request("E2E-1", 7))
        dialog = e2e.wait_window("^Skylet - Area of Responsibility request$")
        time.sleep(0.5)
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
    finally:
        e2e.click_at(frame, 0.5, 0.5)
