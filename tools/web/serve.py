#!/usr/bin/env python3
"""A small static server for build/web: the right types (.wasm above all), the
.br or .gz copy where the browser takes it, and nothing outside the folder.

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


class Handler(http.server.BaseHTTPRequestHandler):
    def version_string(self):
        return "glacette"
    root = ""
    quiet = False

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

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
        if os.path.commonpath([full, self.root]) != self.root or not os.path.isfile(full):
            return None
        return full

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def serve(self, head):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        ext = os.path.splitext(full)[1]
        kind = TYPES.get(ext)
        if kind is None:
            self.send_error(404)
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        body, encoding = full, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(full + suffix):
                body, encoding = full + suffix, name
                break
        try:
            with open(body, "rb") as f:
                data = f.read()
        except OSError:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        # The service worker keeps the game; the server always answers afresh.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if not head:
            self.wfile.write(data)

    def send_error(self, code, message=None, explain=None):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", "10")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(b"not found\n")

    def do_POST(self):
        self.send_error(404)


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
    a = p.parse_args()
    Handler.root = os.path.realpath(a.root)
    Handler.quiet = a.quiet
    if not os.path.isfile(os.path.join(Handler.root, "index.html")):
        sys.exit("serve.py: no page in %s: build it with tools/web/build.sh" % Handler.root)
    host = "0.0.0.0" if a.lan else "127.0.0.1"
    server = http.server.ThreadingHTTPServer((host, a.port), Handler)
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
