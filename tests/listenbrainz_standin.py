#!/usr/bin/env python3
"""A stand-in for a server that speaks the ListenBrainz API, for the tests of
sending plays. Written from the API's published description; standard library
only; listens on 127.0.0.1 alone.

    listenbrainz_standin.py --record ACCEPTED.jsonl [--control CONTROL.json]
                            [--token TOKEN]... [--log REQUESTS.jsonl] [--port N]
                            [--tls CERTIFICATE KEY]

Prints the port it listens on (one line) and serves until killed.

  POST /1/submit-listens   {"listen_type": "single"|"import"|"playing_now",
                            "payload": [listen, ...]} with
                           "Authorization: Token T"; every listen of an
                           accepted request is appended to ACCEPTED.jsonl as
                           {"request": N, "listen_type": ..., "listen": {...}}
                           (playing_now is answered but not recorded).
  GET  /1/validate-token   {"code": 200, "valid": true, "user_name": ...} or
                           {"code": 200, "valid": false, ...}

Tokens: with --token, only those are valid; without, any non-empty token.
The control file's "tokens" (below) overrides --token while it stands.
With --tls it speaks HTTPS with that certificate chain and key (PEM files).

With --log, every request it meets is appended to REQUESTS.jsonl as it ends:
  {"n": N, "method": ..., "path": ..., "listen_type": ..., "listens": COUNT,
   "mode": MODE MET, "token_valid": BOOL, "status": HTTP STATUS or null (no
   answer: hang, not-http), "request": the number in ACCEPTED.jsonl or null,
   "start": UNIX SECONDS, "end": UNIX SECONDS}
"start" is when its headers were read, "end" when its answer was written (or
the connection dropped). A refused connection meets no request.

The control file (JSON, read again whenever it changes) tells it how to
misbehave:
  {"mode": "ok"}                         answer as a good server does
  {"mode": "refuse"}                     stop listening (connections refused)
  {"mode": "hang"}                       accept, read, never answer
  {"mode": "error", "status": 503}       answer that 5xx status
  {"mode": "rate", "reset_in": 2}        429 with X-RateLimit-Remaining: 0 and
                                         X-RateLimit-Reset-In
  {"mode": "unauthorized"}               401 whatever the token
  {"mode": "not-json"}                   200 with an HTML body
  {"mode": "not-http"}                   bytes that are no HTTP answer, then close
Any mode may add:
  "times": N            the mode holds for the next N requests only (counted
                        from when the file changed), then "ok"
  "refuse_tracks": [..] a request holding a listen with one of these
                        track_names is answered 400 naming it (in every mode
                        that answers)
  "delay": SECONDS      wait before answering
  "tokens": [..]        only these tokens are valid (a token revoked, another
                        made), whatever --token said
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LISTEN_TYPES = ("single", "import", "playing_now")


class Control:
    """The control file's latest content, and how many requests it has met."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        self.text = None
        self.settings = {"mode": "ok"}
        self.used = 0

    def refresh(self):
        if not self.path:
            return
        try:
            with open(self.path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            text = ""
        with self.lock:
            if text == self.text:
                return
            self.text = text
            self.used = 0
            try:
                settings = json.loads(text) if text.strip() else {}
            except ValueError:
                settings = {}
            self.settings = settings if isinstance(settings, dict) else {}

    def mode(self):
        """The mode in force now, without counting a request."""
        self.refresh()
        with self.lock:
            times = self.settings.get("times")
            if times is not None and self.used >= times:
                return "ok"
            return self.settings.get("mode", "ok")

    def take(self):
        """The settings a request meets, counting it against "times"."""
        self.refresh()
        with self.lock:
            settings = dict(self.settings)
            times = settings.get("times")
            if times is not None and self.used >= times:
                settings["mode"] = "ok"
            self.used += 1
            return settings


class State:
    def __init__(self, record_path, tokens, control, log_path=None):
        self.record_path = record_path
        self.tokens = tokens
        self.control = control
        self.log_path = log_path
        self.lock = threading.Lock()
        self.requests = 0
        self.met = 0

    def token_valid(self, token, settings):
        if not token:
            return False
        tokens = settings.get("tokens")
        tokens = set(tokens) if isinstance(tokens, list) else self.tokens
        return token in tokens if tokens else True

    def log(self, entry):
        if not self.log_path:
            return
        with self.lock:
            self.met += 1
            entry = dict(entry, n=self.met)
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")
                f.flush()

    def record(self, listen_type, payload):
        with self.lock:
            self.requests += 1
            number = self.requests
            with open(self.record_path, "a", encoding="utf-8") as f:
                for listen in payload:
                    f.write(json.dumps({"request": number, "listen_type": listen_type, "listen": listen},
                                       ensure_ascii=False) + "\n")
                f.flush()
            return number


def check_listen(listen, listen_type):
    """None when the listen is well formed, else what is wrong with it."""
    if not isinstance(listen, dict):
        return "a listen is not an object"
    meta = listen.get("track_metadata")
    if not isinstance(meta, dict):
        return "track_metadata is missing"
    for field in ("artist_name", "track_name"):
        value = meta.get(field)
        if not isinstance(value, str) or not value:
            return f"track_metadata.{field} is missing or empty"
    if "release_name" in meta and not isinstance(meta["release_name"], str):
        return "track_metadata.release_name is not a string"
    if "additional_info" in meta and not isinstance(meta["additional_info"], dict):
        return "track_metadata.additional_info is not an object"
    if listen_type == "playing_now":
        if "listened_at" in listen:
            return "playing_now listens have no listened_at"
    else:
        at = listen.get("listened_at")
        if not isinstance(at, int) or isinstance(at, bool) or at <= 0:
            return "listened_at is missing or not a positive whole number"
    return None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ListenBrainzStandIn/1"

    def log_message(self, format, *args):  # quiet
        pass

    def answer(self, status, body, extra_headers=()):
        self.entry["status"] = status
        data = body if isinstance(body, bytes) else json.dumps(body).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json" if not isinstance(body, bytes) else "text/html")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("X-RateLimit-Limit", "100")
        headers = dict(extra_headers)
        self.send_header("X-RateLimit-Remaining", headers.pop("X-RateLimit-Remaining", "99"))
        self.send_header("X-RateLimit-Reset-In", headers.pop("X-RateLimit-Reset-In", "10"))
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)
        self.wfile.flush()

    def misbehave(self, settings):
        """Answers as the control says; True when nothing more is to be done."""
        mode = settings.get("mode", "ok")
        delay = settings.get("delay")
        if delay:
            time.sleep(float(delay))
        if mode == "hang":
            # Hold the connection until the client gives up (or the mode changes).
            while self.server.state.control.mode() == "hang":
                time.sleep(0.05)
            self.close_connection = True
            return True
        if mode == "error":
            status = int(settings.get("status", 503))
            self.answer(status, {"code": status, "error": "The stand-in is having trouble."})
            return True
        if mode == "rate":
            reset = str(settings.get("reset_in", 1))
            self.answer(429, {"code": 429, "error": "Too many requests."},
                        {"X-RateLimit-Remaining": "0", "X-RateLimit-Reset-In": reset})
            return True
        if mode == "unauthorized":
            self.answer(401, {"code": 401, "error": "Invalid authorization token."})
            return True
        if mode == "not-json":
            self.answer(200, b"<html><body>Everything is fine</body></html>")
            return True
        if mode == "not-http":
            self.wfile.write(b"this is no answer of the web\r\n\r\n")
            self.wfile.flush()
            self.close_connection = True
            return True
        return False

    def token(self):
        value = self.headers.get("Authorization", "")
        return value[len("Token "):].strip() if value.startswith("Token ") else ""

    def do_GET(self):
        self.met(self.validate_token)

    def do_POST(self):
        self.met(self.submit_listens)

    def met(self, handle):
        """Handles the request, then logs it (--log) however it ended."""
        self.entry = {"method": self.command, "path": self.path.split("?")[0], "listen_type": None, "listens": 0,
                      "mode": None, "token_valid": None, "status": None, "request": None, "start": time.time()}
        try:
            handle()
        finally:
            self.entry["end"] = time.time()
            self.server.state.log(self.entry)

    def take_settings(self):
        settings = self.server.state.control.take()
        self.entry["mode"] = settings.get("mode", "ok")
        self.entry["token_valid"] = self.server.state.token_valid(self.token(), settings)
        return settings

    def validate_token(self):
        settings = self.take_settings()
        if self.path.split("?")[0] != "/1/validate-token":
            self.answer(404, {"code": 404, "error": "Not found."})
            return
        if self.misbehave(settings):
            return
        if self.entry["token_valid"]:
            self.answer(200, {"code": 200, "message": "Token valid.", "valid": True, "user_name": "standin"})
        else:
            self.answer(200, {"code": 200, "message": "Token invalid.", "valid": False})

    def submit_listens(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        try:
            body = json.loads(raw.decode("utf-8"))
        except (ValueError, UnicodeDecodeError):
            body = None
        if isinstance(body, dict):
            self.entry["listen_type"] = body.get("listen_type")
            if isinstance(body.get("payload"), list):
                self.entry["listens"] = len(body["payload"])
        settings = self.take_settings()
        if self.path.split("?")[0] != "/1/submit-listens":
            self.answer(404, {"code": 404, "error": "Not found."})
            return
        if self.misbehave(settings):
            return
        if not self.entry["token_valid"]:
            self.answer(401, {"code": 401, "error": "Invalid authorization token."})
            return
        if body is None:
            self.answer(400, {"code": 400, "error": "Cannot parse JSON document."})
            return
        if not isinstance(body, dict) or body.get("listen_type") not in LISTEN_TYPES:
            self.answer(400, {"code": 400, "error": "JSON document must contain a valid listen_type."})
            return
        listen_type = body["listen_type"]
        payload = body.get("payload")
        if not isinstance(payload, list) or not payload:
            self.answer(400, {"code": 400, "error": "JSON document must contain a non-empty payload."})
            return
        if listen_type in ("single", "playing_now") and len(payload) != 1:
            self.answer(400, {"code": 400, "error": f"JSON document of type {listen_type} must hold one listen."})
            return
        if len(payload) > 1000:
            self.answer(400, {"code": 400, "error": "Too many listens in one request."})
            return
        refused = set(settings.get("refuse_tracks", []))
        for listen in payload:
            problem = check_listen(listen, listen_type)
            if problem is None:
                track = listen["track_metadata"]["track_name"]
                if track in refused:
                    problem = f"The stand-in does not take the track '{track}'."
            if problem is not None:
                self.answer(400, {"code": 400, "error": problem})
                return
        if listen_type != "playing_now":
            self.entry["request"] = self.server.state.record(listen_type, payload)
        self.answer(200, {"status": "ok"})


def serve(port, state):
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    if state.tls is not None:
        # The handshake comes with each accepted connection; one that fails
        # (a client refusing the certificate) ends that connection alone.
        server.socket = state.tls.wrap_socket(server.socket, server_side=True)
    server.daemon_threads = True
    server.state = state
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
    thread.start()
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--record", required=True, help="the JSON-lines file of accepted listens")
    parser.add_argument("--control", help="the control file (JSON)")
    parser.add_argument("--token", action="append", default=[], help="a valid token (any when none is given)")
    parser.add_argument("--log", help="the JSON-lines file of every request met")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls", nargs=2, metavar=("CERTIFICATE", "KEY"), help="speak HTTPS with these PEM files")
    args = parser.parse_args()

    control = Control(args.control)
    state = State(args.record, set(args.token), control, args.log)
    state.tls = None
    if args.tls:
        state.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        state.tls.load_cert_chain(args.tls[0], args.tls[1])
    open(args.record, "a").close()
    if args.log:
        open(args.log, "a").close()
    server = serve(args.port, state)
    port = server.server_address[1]
    print(port, flush=True)
    # Stop listening while the control says "refuse", and listen again on the
    # same port after.
    while True:
        time.sleep(0.05)
        refusing = control.mode() == "refuse"
        if refusing and server is not None:
            server.shutdown()
            server.server_close()
            server = None
        elif not refusing and server is None:
            for _ in range(100):
                try:
                    server = serve(port, state)
                    break
                except OSError:
                    time.sleep(0.05)


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit(0)
