#!/usr/bin/env python3
"""scripts/serve-web.py against what a hostile folder or client brings: compressed copies that
are links or not files, sockets left half-sent, more connections than it serves at once."""
import gzip
import http.client
import importlib.util
import os
import socket
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
loader_spec = importlib.util.spec_from_file_location("serve_web", os.path.join(HERE, "../../scripts/serve-web.py"))
serve_web = importlib.util.module_from_spec(loader_spec)
loader_spec.loader.exec_module(serve_web)
os.environ["SERVE_WEB_QUIET"] = "1"


class Served(unittest.TestCase):
    """A folder served on a free loopback port, with a secret file beside it."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "site")
        os.mkdir(self.root)
        self.secret = os.path.join(self.tmp.name, "secret.txt")
        with open(self.secret, "wb") as f:
            f.write(b"outside the folder")
        self.server = None

    def tearDown(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
        self.tmp.cleanup()

    def serve(self, max_connections=8, timeout=5):
        self.server = serve_web.Server(self.root, 0, max_connections=max_connections, timeout=timeout)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self.server.server_address[1]

    def put(self, name, data):
        path = os.path.join(self.root, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def get(self, port, path, encoding="gzip, br"):
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        c.request("GET", path, headers={"Accept-Encoding": encoding})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, r.getheader("Content-Encoding"), body


class CompressedCopies(Served):
    def test_a_copy_is_served_only_when_it_is_a_regular_file_inside_the_folder_and_no_link(self):
        plain = b"the page itself"
        packed = gzip.compress(b"the page itself")
        cases = [
            # (what app.js.gz is, the coding served, the body served)
            ("a regular file", lambda p: self.put("app.js.gz", packed), "gzip", packed),
            ("a link out of the folder", lambda p: os.symlink(self.secret, p), None, plain),
            ("a link inside the folder", lambda p: os.symlink(self.put("other.gz", packed), p), None, plain),
            ("a folder", lambda p: os.mkdir(p), None, plain),
            ("a FIFO", lambda p: os.mkfifo(p), None, plain),
            ("a dangling link", lambda p: os.symlink(os.path.join(self.root, "gone"), p), None, plain),
        ]
        port = self.serve()
        for what, make, coding, body in cases:
            with self.subTest(what):
                for name in os.listdir(self.root):
                    path = os.path.join(self.root, name)
                    os.rmdir(path) if os.path.isdir(path) and not os.path.islink(path) else os.remove(path)
                self.put("app.js", plain)
                make(os.path.join(self.root, "app.js.gz"))
                self.assertEqual(self.get(port, "/app.js"), (200, coding, body))

    def test_the_file_itself_is_refused_when_it_is_a_link(self):
        port = self.serve()
        self.put("inside.txt", b"inside")
        os.symlink(self.secret, os.path.join(self.root, "out.txt"))
        os.symlink(os.path.join(self.root, "inside.txt"), os.path.join(self.root, "in.txt"))
        os.symlink(self.tmp.name, os.path.join(self.root, "up"))
        for path, status in [("/inside.txt", 200), ("/out.txt", 404), ("/in.txt", 404), ("/up/secret.txt", 404),
                             ("/%2e%2e/secret.txt", 404), ("/..%2fsecret.txt", 404)]:
            with self.subTest(path):
                self.assertEqual(self.get(port, path, encoding="identity")[0], status)


class SlowClients(Served):
    def test_a_half_sent_request_is_closed_once_its_socket_times_out(self):
        port = self.serve(timeout=0.5)
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(b"GET /index.html HTTP/1.1\r\nHost: x")  # and never the rest
        s.settimeout(5)
        start = time.monotonic()
        self.assertEqual(s.recv(100), b"", "closed by the server")
        self.assertLess(time.monotonic() - start, 3)
        s.close()

    def test_connections_beyond_the_limit_wait_for_one_to_end_and_the_threads_stay_bounded(self):
        self.put("index.html", b"hello")
        # More connections than slots, none sending anything: they hang up after 1 s, well
        # inside the 3 s a waiting connection is given, so the wait ends by that alone (a race
        # with the idle ones' own timeout made this depend on the machine's load).
        port = self.serve(max_connections=3, timeout=3)
        before = threading.active_count()
        idle = [socket.create_connection(("127.0.0.1", port)) for _ in range(5)]
        time.sleep(0.3)
        self.assertLessEqual(threading.active_count() - before, 3)
        threading.Timer(1.0, lambda: [c.close() for c in idle]).start()
        start = time.monotonic()
        self.assertEqual(self.get(port, "/"), (200, None, b"hello"))
        waited = time.monotonic() - start
        self.assertGreater(waited, 0.5, "served only once a slot was free")
        self.assertLess(waited, 2.9, "served when the slot came free, not at the waiting one's timeout")


    def test_a_kept_alive_connection_waits_the_idle_time_for_its_next_request(self):
        self.put("index.html", b"hello")
        self.server = serve_web.Server(self.root, 0, timeout=5, idle=0.3)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        c = http.client.HTTPConnection("127.0.0.1", self.server.server_address[1], timeout=10)
        c.request("GET", "/")
        self.assertEqual(c.getresponse().read(), b"hello")
        start = time.monotonic()
        self.assertEqual(c.sock.recv(1), b"", "closed by the server")
        self.assertLess(time.monotonic() - start, 3)
        c.close()

if __name__ == "__main__":
    unittest.main()
