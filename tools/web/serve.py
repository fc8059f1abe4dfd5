#!/usr/bin/env python3
"""A small static server for build/web: the right types (.wasm above all), the
.br or .gz copy where the browser takes it, and nothing outside the folder.
Files go out in chunks; clients are served a bounded number at a time, each
for a bounded time, so a crowd of slow ones on the local network cannot take
the machine's memory or threads.

    tools/web/serve.py [--lan] [--port N] [--root DIR]

On 127.0.0.1 by default; --lan listens on every address, so a phone or tablet
on the same network can open the game, and prints the addresses to type.
"""
import argparse
import http.server
import os
import socket
import subprocess
import sys
import threading
import time
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".mp3": "audio/mpeg",
    ".txt": "text/plain; charset=utf-8",
}
# Preferred first: brotli packs the program better than gzip.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
CHUNK = 64 * 1024
# What one client may take: a phone on a slow network fetches the largest file
# well within this, and a client that goes silent is let go much sooner.
CONNECTION_SECONDS = 120


def accepted_encodings(header):
    """The content codings a client takes: those it names with q > 0, and through
    "*" those it does not name, unless "*" has q=0."""
    named, star = {}, None
    for item in header.split(","):
        fields = [f.strip() for f in item.split(";")]
        name = fields[0].lower()
        if not name:
            continue
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.partition("=")
            if k.strip().lower() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name == "*":
            star = q
        else:
            named[name] = q
    return {name for name, _ in ENCODINGS if named.get(name, star if star is not None else 0.0) > 0}


def inside(root, path):
    return os.path.commonpath([path, root]) == root


def opened_inside(root, f):
    """Whether the file actually opened lies inside root: a name checked before
    opening can be a link that leads elsewhere."""
    try:
        real = os.readlink("/proc/self/fd/%d" % f.fileno())
    except OSError:
        real = os.path.realpath(f.name)
    return inside(root, real) and os.path.isfile(real)


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    quiet = False
    # Seconds a client may stay silent; the whole connection gets CONNECTION_SECONDS.
    timeout = 10
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return "glacette"

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def setup(self):
        super().setup()
        self.deadline = time.monotonic() + CONNECTION_SECONDS

    def handle(self):
        try:
            super().handle()
        except (ConnectionResetError, BrokenPipeError, ConnectionAbortedError) as e:
            if not self.quiet:
                sys.stderr.write("%s reset the connection (%s)\n" % (self.address_string(), e.strerror or e))
        except (socket.timeout, TimeoutError):
            if not self.quiet:
                sys.stderr.write("%s was silent too long: connection closed\n" % self.address_string())

    def handle_one_request(self):
        if time.monotonic() > self.deadline:
            self.close_connection = True
            return
        super().handle_one_request()

    def resolve(self):
        """The file the request names inside the root, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if "\0" in path or "\\" in path:
            return None
        parts = [p for p in path.split("/") if p]
        # No dot files, no climbing: ".." never names anything here.
        if any(p.startswith(".") for p in parts):
            return None
        if not parts or path.endswith("/"):
            parts.append("index.html")
        full = os.path.realpath(os.path.join(self.root, *parts))
        if not inside(self.root, full) or not os.path.isfile(full):
            return None
        return full

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def open_body(self, full):
        """The smallest copy the client takes that really lies inside the folder,
        opened: (file, encoding) or (None, None)."""
        accepted = accepted_encodings(self.headers.get("Accept-Encoding", ""))
        for name, suffix in ENCODINGS + ((None, ""),):
            if name is not None and name not in accepted:
                continue
            try:
                f = open(full + suffix, "rb")
            except OSError:
                continue
            if opened_inside(self.root, f):
                return f, name
            f.close()
        return None, None

    def serve(self, head):
        full = self.resolve()
        kind = TYPES.get(os.path.splitext(full)[1]) if full else None
        if kind is None:
            self.send_error(404)
            return
        f, encoding = self.open_body(full)
        if f is None:
            self.send_error(404)
            return
        with f:
            size = os.fstat(f.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", self.cache_control)
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if head:
                return
            # In chunks: a client holds at most one chunk of the server's memory.
            while size > 0:
                if time.monotonic() > self.deadline:
                    self.close_connection = True
                    self.log_message("took longer than %d s: connection closed", CONNECTION_SECONDS)
                    return
                data = f.read(min(CHUNK, size))
                if not data:
                    break
                self.wfile.write(data)
                size -= len(data)

    # The service worker keeps the game; by default the server always answers afresh.
    cache_control = "no-cache"

    def send_error(self, code, message=None, explain=None):
        body = b"not found\n" if code == 404 else b"busy\n"
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_POST(self):
        self.send_error(404)


class Server(http.server.ThreadingHTTPServer):
    """One thread per connection, at most `limit` at once: a client over that is
    told the server is busy and closed at once."""
    daemon_threads = True
    limit = 64

    def server_activate(self):
        self.slots = threading.BoundedSemaphore(self.limit)
        super().server_activate()

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            try:
                request.settimeout(1)
                request.sendall(b"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 5\r\nConnection: close\r\n\r\nbusy\n")
            except OSError:
                pass
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except Exception:
            self.slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def handle_error(self, request, client_address):
        e = sys.exc_info()[1]
        sys.stderr.write("%s: %s\n" % (client_address[0], e if isinstance(e, OSError) else repr(e)))


def lan_addresses():
    found = set()
    try:
        out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"], capture_output=True, text=True,
                             timeout=5).stdout
        for line in out.splitlines():
            words = line.split()
            if "inet" in words:
                found.add(words[words.index("inet") + 1].split("/")[0])
    except (OSError, subprocess.SubprocessError):
        pass
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description="Serves build/web.")
    p.add_argument("--lan", action="store_true", help="listen on the local network too")
    p.add_argument("--port", type=int, default=8000)
    p.add_argument("--root", default=os.path.join(here, "..", "..", "build", "web"))
    p.add_argument("--quiet", action="store_true", help="log no requests")
    p.add_argument("--max-connections", type=int, default=Server.limit, help="clients served at once")
    p.add_argument("--timeout", type=float, default=Handler.timeout, help="seconds a silent client is kept")
    p.add_argument("--max-age", type=int, default=None,
                   help="send Cache-Control: max-age=N, as many static hosts do (tests of a new deploy)")
    a = p.parse_args()
    Handler.root = os.path.realpath(a.root)
    Handler.quiet = a.quiet
    Handler.timeout = a.timeout
    if a.max_age is not None:
        Handler.cache_control = "max-age=%d" % a.max_age
    Server.limit = max(1, a.max_connections)
    if not os.path.isfile(os.path.join(Handler.root, "index.html")):
        sys.exit("serve.py: no page in %s: build it with tools/web/build.sh" % Handler.root)
    host = "0.0.0.0" if a.lan else "127.0.0.1"
    server = Server((host, a.port), Handler)
    port = server.server_address[1]
    print("Glacette is at http://127.0.0.1:%d/" % port, flush=True)
    if a.lan:
        for addr in lan_addresses():
            print("  on this network: http://%s:%d/" % (addr, port), flush=True)
        print("  (a phone keeps no offline copy over plain http; it plays while the server runs)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == "__main__":
    main()
