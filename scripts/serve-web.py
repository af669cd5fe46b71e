#!/usr/bin/env python3
"""Serves a built page on this machine only (127.0.0.1), as a phone should receive it:

  - NAME.br or NAME.gz in place of NAME to a browser whose Accept-Encoding takes it, with
    Content-Encoding and Vary; the file itself otherwise;
  - the types browsers insist on (application/wasm streams, the manifest, the worker's script);
  - Cache-Control: no-cache with an ETag, so a browser always checks for a newer build and a
    service worker's update check sees the new sw.js at once;
  - only regular files inside the folder, and never through a link: no listings, no dot
    files, nothing reached through "..", an encoded slash or a link; a compressed copy is
    checked exactly as the file is;
  - each socket read and write times out (TIMEOUT_SECONDS; a kept-alive connection waits
    IDLE_SECONDS for its next request), and at most MAX_CONNECTIONS are served at once: a
    connection beyond them waits for one to end, so idle or half-sent requests cannot hold
    threads for ever.

    scripts/serve-web.py DIR PORT
"""
import email.utils
import http.server
import os
import socketserver
import stat
import sys
import threading
import urllib.parse

TIMEOUT_SECONDS = 10
IDLE_SECONDS = 2
MAX_CONNECTIONS = 32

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

    def handle(self):
        # Between requests a kept-alive connection waits IDLE_SECONDS, not a full timeout: the
        # browser keeps several open and each holds one of the server's threads.
        self.close_connection = True
        self.handle_one_request()
        while not self.close_connection:
            self.connection.settimeout(self.server.idle_timeout)
            self.handle_one_request()

    def parse_request(self):
        self.connection.settimeout(self.server.socket_timeout)  # the request line is in
        return super().parse_request()

    def do_GET(self):
        self.respond(body=True)

    def do_HEAD(self):
        self.respond(body=False)

    def resolve(self):
        """The path a request names inside the folder, or None: decoded once, checked segment
        by segment."""
        path = urllib.parse.urlsplit(self.path).path
        if not path.startswith("/"):
            return None
        parts = [urllib.parse.unquote(p, errors="strict") for p in path.split("/")[1:]]
        if parts[-1] == "":
            parts[-1] = "index.html"
        for p in parts:
            if not p or p.startswith(".") or "/" in p or "\\" in p or "\0" in p:
                return None
        return os.path.join(self.server.root, *parts)

    def open_inside(self, path):
        """An open file object for `path` when it is a regular file inside the folder and
        neither it nor any folder on the way is a link; None otherwise. Checked on the open
        file itself, so nothing swapped in after the check is served."""
        if os.path.realpath(path) != path or os.path.commonpath([path, self.server.root]) != self.server.root:
            return None
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK | os.O_CLOEXEC)
        except OSError:
            return None
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            os.close(fd)
            return None
        return os.fdopen(fd, "rb")

    def respond(self, body):
        try:
            full = self.resolve()
        except (UnicodeDecodeError, ValueError):
            full = None
        fh = self.open_inside(full) if full else None
        if fh is None:
            return self.fail(404, "Not found")
        with fh:
            fh, encoding = self.compressed_copy(full, fh)
            with fh:
                self.send_file(full, fh, encoding, body)

    def compressed_copy(self, full, fh):
        """The copy to send in place of the file and its coding, or the file itself."""
        taken = accepted(self.headers.get("Accept-Encoding"))
        for name, ext in ENCODINGS:
            if name not in taken:
                continue
            copy = self.open_inside(full + ext)
            # A copy older than its file was not made from it: the file goes out as it is.
            if copy and os.fstat(copy.fileno()).st_mtime_ns >= os.fstat(fh.fileno()).st_mtime_ns:
                return copy, name
            if copy:
                copy.close()
        return os.fdopen(os.dup(fh.fileno()), "rb"), None

    def send_file(self, full, fh, encoding, body):
        st = os.fstat(fh.fileno())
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
    """A thread per connection, at most MAX_CONNECTIONS of them; each socket times out."""
    daemon_threads = True

    def __init__(self, root, port, max_connections=MAX_CONNECTIONS, timeout=TIMEOUT_SECONDS, idle=IDLE_SECONDS):
        self.root = os.path.realpath(root)
        self.slots = threading.BoundedSemaphore(max_connections)
        self.socket_timeout = timeout
        self.idle_timeout = idle
        super().__init__(("127.0.0.1", port), Handler)

    def process_request(self, request, client_address):
        # Full: the next connection waits (the rest queue in the kernel) until one ends, which
        # the timeouts make certain; one that waited a whole timeout is closed.
        if not self.slots.acquire(timeout=self.socket_timeout):
            self.shutdown_request(request)
            return
        request.settimeout(self.socket_timeout)
        try:
            super().process_request(request, client_address)
        except BaseException:
            self.slots.release()
            raise

    def handle_error(self, request, client_address):
        # A client gone or too slow (a write timed out): one line, not a traceback.
        print("serve-web: %s: %s" % (client_address[0], sys.exc_info()[1]), file=sys.stderr)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()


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
