#!/usr/bin/env python3
"""Local web servers for tests: HTTPS (certificate from a CA made here with openssl) and plain HTTP,
both on 127.0.0.1. Usage: local_server.py DIR. Prints "READY <https port> <http port> <ca file>"
and serves until killed. Every request is appended to DIR/requests.log as "path<TAB>authorization".

Paths (the first segment chooses the answer):
  /reply/<symbol>/<temp>/...   a weather reply with seven values (wind 3.2, dir 270, temp, uv 4,
                               min -5.1, symbol, max 7.8)
  /few/...      a reply with three values      /notxml/...   a body that is not XML
  /status/<n>/...  that status with a small body
  /stall/...    headers, then nothing for a minute     /huge/...  declares 5 GB and streams
  /endless/...  streams a little every 0.1 s without end
  /tohttp/...   a redirect to the same path on the plain HTTP server
  /feed/<name>  a promotion feed (see feed())     /pic/<w>x<h>.png  a PNG of that size
  /pic/broken.png  not a picture                 /pic/giant.png  a PNG header of 5000x5000
"""
import http.server
import os
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import zlib

DIR = sys.argv[1]
LOG = os.path.join(DIR, "requests.log")
PORTS = {}


def make_certificates():
    ca_key, ca = os.path.join(DIR, "ca.key"), os.path.join(DIR, "ca.pem")
    key, csr, cert = (os.path.join(DIR, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(DIR, "san.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    run = lambda *a: subprocess.run(["openssl", *a], check=True, capture_output=True)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", ca_key, "-out", ca, "-subj", "/CN=Railhaul Test CA", "-days", "2")
    run("req", *ec, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    run("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-CAcreateserial", "-out", cert, "-days", "2",
        "-extfile", ext)
    return ca, cert, key


def png(w, h, rgb=(200, 60, 40)):
    row = b"\x00" + bytes(rgb) * w
    raw = zlib.compress(row * h)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def giant_png():
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 5000, 5000, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\x00" * 64)))


def weather(symbol, temp, count=7):
    values = ["3.2", "270", temp, "4", "-5.1", symbol, "7.8"][:count]
    params = ["wind_speed_10m:ms", "wind_dir_10m:d", "t_2m:C", "uv:idx", "t_min_2m_24h:C",
              "weather_symbol_1h:idx", "t_max_2m_24h:C"]
    body = "".join(f'<parameter name="{p}"><location lat="47.5" lon="8.5"><value date="2026-01-05T10:00:00Z">'
                   f"{v}</value></location></parameter>" for p, v in zip(params, values))
    return f'<?xml version="1.0"?><meteomatics-api-response version="3.0"><data>{body}</data>' \
           f"</meteomatics-api-response>"


def feed(name, base):
    good = (f'imagel="{base}/pic/600x300.png" imagep="{base}/pic/300x600.png" '
            f'linkto="https://games.example.org/tanker" ratetext="Rate us" unlockmode="3" '
            f'downloadnow="{base}/pic/64x64.png" downloadnow_goto="https://games.example.org/get"')
    entries = {
        "good": f'<g1 {good}/>',
        "other": f'<g7 {good}/>',
        "brokenlarge": good.replace("/pic/600x300.png", "/pic/broken.png").join(["<g1 ", "/>"]),
        "hostile": (f'<g1 imagel="{base}/pic/600x300.png" linkto="javascript:alert(1)" '
                    f'downloadnow="{base}/pic/64x64.png" downloadnow_goto="https://x.example/$(reboot)"/>'),
        "filelink": f'<g1 imagel="{base}/pic/600x300.png" linkto="file:///etc/passwd" downloadnow_goto="a;b"/>',
    }
    return f'<?xml version="1.0"?><vellor promo="SPRING"><g0 linkto="https://zero.example"/>{entries[name]}</vellor>'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, body, ctype="application/xml", extra=()):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        with open(LOG, "a") as f:
            f.write(f"{self.path}\t{self.headers.get('Authorization', '')}\n")
        parts = self.path.split("/")
        kind = parts[1] if len(parts) > 1 else ""
        secure = isinstance(self.connection, ssl.SSLSocket)
        base = f"https://127.0.0.1:{PORTS['https']}" if secure else f"http://127.0.0.1:{PORTS['http']}"
        try:
            if kind == "reply":
                self.send(200, weather(parts[2], parts[3]))
            elif kind == "few":
                self.send(200, weather("3", "1.0", 3))
            elif kind == "notxml":
                self.send(200, "this is not <xml", "text/plain")
            elif kind == "status":
                self.send(int(parts[2]), f"<error>status {parts[2]}</error>")
            elif kind == "tohttp":
                target = f"http://127.0.0.1:{PORTS['http']}/reply/3/1.0/" + "/".join(parts[2:])
                self.send(302, "", "text/plain", [("Location", target)])
            elif kind == "stall":
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                time.sleep(60)
            elif kind == "huge":
                self.send_response(200)
                self.send_header("Content-Length", str(5 * 1024 ** 3))
                self.end_headers()
                block = b"<v>" * 20000
                for _ in range(200000):
                    self.wfile.write(block)
            elif kind == "endless":
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for _ in range(600):
                    self.wfile.write(b"4\r\n<v>\n\r\n")
                    self.wfile.flush()
                    time.sleep(0.1)
            elif kind == "feed":
                self.send(200, feed(parts[2].removesuffix(".xml"), base))
            elif kind == "pic":
                name = parts[2]
                if name == "broken.png":
                    self.send(200, b"\x89PNG\r\n\x1a\n garbage that is no picture", "image/png")
                elif name == "giant.png":
                    self.send(200, giant_png(), "image/png")
                else:
                    w, h = name.removesuffix(".png").split("x")
                    self.send(200, png(int(w), int(h)), "image/png")
            else:
                self.send(404, "<error>no such page</error>")
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    # Descriptors inherited from the test's own parents (a lock file held by whoever runs the
    # suite, say) must not stay open for as long as the servers live.
    os.closerange(3, 1024)
    parent = os.getppid()
    ca, cert, key = make_certificates()
    secure = Server(("127.0.0.1", 0), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    secure.socket = ctx.wrap_socket(secure.socket, server_side=True)
    plain = Server(("127.0.0.1", 0), Handler)
    PORTS["https"], PORTS["http"] = secure.server_address[1], plain.server_address[1]
    for s in (secure, plain):
        threading.Thread(target=s.serve_forever, daemon=True).start()
    print(f"READY {PORTS['https']} {PORTS['http']} {ca}", flush=True)
    # Serve until killed, or until the test that started us is gone (a crashed or killed test
    # never gets to stop us, and nothing else would).
    while os.getppid() == parent:
        time.sleep(0.5)


if __name__ == "__main__":
    main()
