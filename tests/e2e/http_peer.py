"""A small web server on 127.0.0.1 for the checks of the Windows build's HTTP
client (the scenario send_winhttp of run_e2e.py), in a thread of the driver:

  /echo          200 with a JSON body telling the request's method, path,
                 headers and body, and a header "X-Peer: two words"
  /moved         302 to /echo
  /big           200 with a body of BIG_BODY bytes
  /no-http       a status line that is not of HTTP, then the connection closed
  /hang          reads the request and never answers (until the server stops)

With a certificate and key, the same over TLS.
"""
import json
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

BIG_BODY = 1536 * 1024


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        path = self.path.split("?")[0]
        if path == "/echo":
            told = {"method": self.command, "path": self.path, "headers": [[k, v] for k, v in self.headers.items()],
                    "body": body.decode("utf-8", "replace")}
            self.reply(200, json.dumps(told).encode(), [("Content-Type", "application/json"),
                                                        ("X-Peer", "two words")])
        elif path == "/moved":
            self.reply(302, b"moved", [("Location", "/echo")])
        elif path == "/big":
            self.reply(200, b"x" * BIG_BODY)
        elif path == "/no-http":
            self.wfile.write(b"SPIN 200 TALLIES\r\nContent-Length: 2\r\n\r\nok")
            self.wfile.flush()
            self.close_connection = True
        elif path == "/hang":
            while not self.server.stopping:
                time.sleep(0.05)
            self.close_connection = True
        else:
            self.reply(404, b"not here")

    do_GET = handle_any
    do_POST = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    stopping = False

    def handle_error(self, request, client_address):
        pass  # a client that closes early (the long body, a refused certificate) is no fault here


class Peer:
    def __init__(self, certificate=None, key=None):
        self.server = Server(("127.0.0.1", 0), Handler)
        if certificate:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(certificate, key)
            self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.05},
                                       daemon=True)
        self.thread.start()

    def stop(self):
        self.server.stopping = True
        self.server.shutdown()
        self.server.server_close()
