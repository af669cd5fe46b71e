#!/usr/bin/env python3
"""Serves a built page on this machine only (127.0.0.1), as a phone should receive it:

  - NAME.br or NAME.gz in place of NAME to a browser whose Accept-Encoding takes it, with
    Content-Encoding and Vary; the file itself otherwise;
  - the types browsers insist on (application/wasm streams, the manifest, the worker's script);
  - Cache-Control: no-cache with an ETag, so a browser always checks for a newer build and a
    service worker's update check sees the new sw.js at once;
  - only regular files inside the folder: no listings, no dot files, nothing reached through
    "..", an encoded slash or a link that leads out.

    scripts/serve-web.py DIR PORT
"""
import email.utils
import http.server
import os
import socketserver
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ogg": "audio/ogg",
    ".ttf": "font/ttf",
}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]  # in order of preference


def accepted(header):
    """Content codings the client takes (q > 0), from an Accept-Encoding header."""
    taken, refused = set(), set()
    for item in (header or "").split(","):
        name, _, params = item.strip().partition(";")
        name = name.strip().lower()
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        (taken if q > 0 else refused).add(name)
    if "*" in taken:
        taken |= {e for e, _ in ENCODINGS} - refused
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "toytrain-serve"
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def resolve(self):
        """The file a request names, or None: decoded once, checked segment by segment."""
        path = urllib.parse.urlsplit(self.path).path
        if not path.startswith("/"):
            return None
        parts = [urllib.parse.unquote(p, errors="strict") for p in path.split("/")[1:]]
        if parts[-1] == "":
            parts[-1] = "index.html"
        for p in parts:
            if not p or p.startswith(".") or "/" in p or "\\" in p or "\0" in p:
                return None
        full = os.path.realpath(os.path.join(self.server.root, *parts))
        if os.path.commonpath([full, self.server.root]) != self.server.root or not os.path.isfile(full):
            return None
        return full

    def respond(self, body):
        try:
            full = self.resolve()
        except (UnicodeDecodeError, ValueError):
            full = None
        if full is None:
            return self.fail(404, "Not found")
        send, encoding = full, None
        for name, ext in ENCODINGS:
            copy = full + ext
            # A copy older than its file was not made from it: the file goes out as it is.
            if name in accepted(self.headers.get("Accept-Encoding")) and os.path.isfile(copy) \
                    and os.stat(copy).st_mtime_ns >= os.stat(full).st_mtime_ns:
                send, encoding = copy, name
                break
        st = os.stat(send)
        etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + encoding if encoding else "")
        headers = {
            "Content-Type": TYPES.get(os.path.splitext(full)[1].lower(), "application/octet-stream"),
            "Cache-Control": "no-cache",
            "ETag": etag,
            "Last-Modified": email.utils.formatdate(st.st_mtime, usegmt=True),
            "Vary": "Accept-Encoding",
            "X-Content-Type-Options": "nosniff",
        }
        if encoding:
            headers["Content-Encoding"] = encoding
        if etag in [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]:
            self.send_response(304)
            for k in ("Cache-Control", "ETag", "Vary"):
                self.send_header(k, headers[k])
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(st.st_size))
        self.end_headers()
        if body:
            with open(send, "rb") as fh:
                while block := fh.read(1 << 16):
                    self.wfile.write(block)

    def fail(self, code, text):
        data = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        if os.environ.get("SERVE_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, root, port):
        self.root = os.path.realpath(root)
        super().__init__(("127.0.0.1", port), Handler)


def main(argv):
    if len(argv) != 3 or not argv[2].isdigit():
        print("usage: serve-web.py DIR PORT", file=sys.stderr)
        return 2
    with Server(argv[1], int(argv[2])) as server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
