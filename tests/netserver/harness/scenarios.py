#!/usr/bin/env python3
"""Loopback scenarios against the headless server harness: every client talks to 127.0.0.1,
every loop is bounded in count and time, and the harness ends by itself if left alone."""
import base64, concurrent.futures, glob, os, re, signal, socket, subprocess, sys, tempfile, threading, time, http.client

HARNESS = sys.argv[1]
ACCESS = re.compile(r'^(\S+) - - \[[^\]]+\] "([^"]*)" (\d{3}) (\S+) "([^"]*)" "([^"]*)" "([^"]*)"$')
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what, flush=True)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


class Harness:
    def __init__(self, *args, life=120):
        self.data = tempfile.mkdtemp(prefix="harness~")
        self.port = free_port()
        self.p = subprocess.Popen([HARNESS, "--port", str(self.port), "--data", self.data, "--max-life", str(life)] + list(args),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        self.cv = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        check(self.wait_for("LISTENING", 10) is not None, "harness listens")

    def _read(self):
        for line in self.p.stdout:
            with self.cv:
                self.lines.append(line.rstrip("\n"))
                self.cv.notify_all()

    def wait_for(self, prefix, seconds):
        end = time.time() + seconds
        with self.cv:
            while time.time() < end:
                for l in self.lines:
                    if l.startswith(prefix):
                        self.lines.remove(l)
                        return l
                self.cv.wait(0.1)
        return None

    def cmd(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        verb = line.split()[0]
        check(self.wait_for("OK " + verb, 5) is not None, "command " + line)

    def log_lines(self):
        self.cmd("flush")
        lines = []
        for f in glob.glob(os.path.join(self.data, "*", "Files", "Logs", "Vorantis", "Vorantis#*.TXT")):
            if "-BANNED" in f or "-TRAFFIC" in f:
                continue
            with open(f, encoding="latin-1") as h:
                lines += [l.rstrip("\r\n") for l in h]
        return lines

    def log_text(self):
        return "\n".join(self.log_lines())

    def stop(self):
        if self.p.poll() is None:
            try:
                self.cmd("close")
            except Exception:
                pass
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()


def raw(port, data, half_close=False, timeout=3.0, read=True):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    s.sendall(data)
    if half_close:
        s.shutdown(socket.SHUT_WR)
    out = b""
    end = time.time() + timeout
    try:
        while read and time.time() < end:
            b = s.recv(65536)
            if not b:
                break
            out += b
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
    return out


def get(port, path, headers=None, method="GET", body=None):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    c.request(method, path, body=body, headers=headers or {})
    r = c.getresponse()
    data = r.read()
    c.close()
    return r.status, dict(r.getheaders()), data


def well_formed(reply):
    if not reply:
        return True
    m = re.match(rb"HTTP/1\.0 (\d{3}) [^\r\n]*\r\n", reply)
    if not m:
        return False
    head, sep, body = reply.partition(b"\r\n\r\n")
    n = re.search(rb"(?i)\r\ncontent-length: (\d+)", head)
    return bool(sep) and (n is None or int(n.group(1)) == len(body))


def scenario_http():
    h = Harness("--basic", "--set", "1=1")
    p = h.port
    try:
        # Smoke: exact header lines, the 403 page, HEAD.
        reply = raw(p, b"GET /ok?id=smoke HTTP/1.0\r\n\r\n")
        check(re.fullmatch(rb"HTTP/1\.0 200 OK\r\nDate: [^\r]+ GMT\r\nServer: Vorantis/2\.00\.655\r\nContent-Type: text/plain\r\n"
                           rb"Content-Length: 2\r\nConnection: close\r\n\r\nok", reply) is not None, "smoke /ok bytes: %r" % reply[:200])
        reply = raw(p, b"GET /empty HTTP/1.0\r\n\r\n")
        check(reply.startswith(b"HTTP/1.0 403 ") and b"HTTP Error 403" in reply and well_formed(reply), "403 page")
        reply = raw(p, b"GET /nolen HTTP/1.0\r\n\r\n")
        check(b"Content-Length: 15\r\n" in reply and well_formed(reply), "a missing length is added")

        # Accounted load: 2,000 requests, 32 at a time, each logged once with its id.
        ids = ["n%05d" % i for i in range(2000)]
        def one(i):
            try:
                s, _, d = get(p, "/ok?id=" + i)
                return i, s, d
            except Exception as e:
                return i, 0, repr(e).encode()
        with concurrent.futures.ThreadPoolExecutor(32) as ex:
            results = list(ex.map(one, ids, timeout=120))
        ok = [r for r in results if r[1] == 200 and r[2] == b"ok"]
        check(len(ok) == 2000, "2000 replies of 200 ok (got %d)" % len(ok))
        seen = {}
        for l in h.log_lines():
            m = ACCESS.match(l)
            if m and "id=n" in m.group(2):
                i = m.group(2).split("id=")[1].split()[0]
                seen.setdefault(i, []).append(m.group(3))
        check(len(seen) == 2000 and all(v == ["200"] for v in seen.values()), "exactly 2000 access lines by id (%d)" % len(seen))

        # Endless header line: closed without a byte, logged 913.
        s = socket.create_connection(("127.0.0.1", p), timeout=3)
        try:
            s.sendall(b"G" * 40000)
            got = s.recv(100)
        except (ConnectionResetError, socket.timeout, BrokenPipeError):
            got = b""
        s.close()
        check(got == b"", "a header without end gets no reply")
        time.sleep(0.3)
        check(any(ACCESS.match(l) and ACCESS.match(l).group(3) == "913" for l in h.log_lines()), "913 logged")

        # Body limit: the handler sees 32,767 bytes and the client gets them back, not a reset.
        body = bytes(range(256)) * 400
        reply = raw(p, b"POST /echo HTTP/1.0\r\nContent-Length: 102400\r\n\r\n" + body, timeout=5)
        head, _, echoed = reply.partition(b"\r\n\r\n")
        check(reply.startswith(b"HTTP/1.0 200") and echoed == body[:32767], "body cut to the limit and echoed (%d)" % len(echoed))

        # Half-close after the request: the reply still arrives and is logged as sent.
        reply = raw(p, b"GET /size/5000?id=half HTTP/1.0\r\n\r\n", half_close=True)
        check(reply.startswith(b"HTTP/1.0 200") and well_formed(reply) and len(reply.partition(b"\r\n\r\n")[2]) == 5000,
              "half-closed peer gets its reply (%d bytes)" % len(reply))

        # Basic authorisation: 401 without or with wrong credentials, 200 with them; the
        # credentials never reach the log, however the line is spelled.
        h.cmd("set 2 1"); h.cmd("set 3 Aladdin"); h.cmd("set 4 open sesame"); h.cmd("set 21 1"); h.cmd("apply")
        token = base64.b64encode(b"Aladdin:open sesame").decode()
        s, hd, d = get(p, "/ok?id=auth0")
        check(s == 401 and "Basic realm" in hd.get("WWW-Authenticate", "") and hd.get("Pragma") == "no-cache", "401 without credentials")
        s, _, _ = get(p, "/ok?id=auth1", {"Authorization": "Basic " + base64.b64encode(b"Aladdin:wrong").decode()})
        check(s == 401, "401 with a wrong password")
        s, _, d = get(p, "/ok?id=auth2", {"Authorization": "Basic " + token})
        check(s == 200 and d == b"ok", "200 with credentials")
        raw(p, ("GET /ok?id=auth3 HTTP/1.0\r\nAuthorization:Basic %s\r\nCookie: secret=1\r\n\r\n" % token).encode())
        text = h.log_text()
        check(token not in text and base64.b64encode(token.encode()).decode()[:20] not in text and "secret=1" not in text,
              "credentials never logged")
        h.cmd("set 2 0"); h.cmd("apply")

        # Filters: A refuses *.mp3 for this client (before authorisation), B allows good agents.
        h.cmd("set 13 1"); h.cmd("set 14 i:127.0.0.1=*.mp3"); h.cmd("apply")
        check(get(p, "/a.mp3")[0] == 403, "filter A refuses /a.mp3")
        check(get(p, "/a.mp3?x")[0] == 403 and get(p, "/a%2Emp3")[0] == 403, "no bypass by query or escapes")
        check(get(p, "/ok")[0] == 200, "filter A passes /ok")
        h.cmd("set 13 0"); h.cmd("set 15 2"); h.cmd("set 16 u:good*=*"); h.cmd("apply")
        check(get(p, "/ok", {"User-Agent": "good/1"})[0] == 200, "filter B allows a good agent")
        check(get(p, "/ok", {"User-Agent": "bad"})[0] == 403, "filter B refuses others")
        h.cmd("set 15 0"); h.cmd("apply")

        # Per-address limits, each with its own forwarded address.
        h.cmd("set 5 3"); h.cmd("apply")
        st = [get(p, "/ok", {"proxy-sourceip": "192.0.2.7"})[0] for _ in range(5)]
        check(st == [200, 200, 200, 403, 403], "hit limit bans the fourth request: %s" % st)
        h.cmd("set 5 0"); h.cmd("apply")

        # Bad input: a few hundred mutated requests each end in a well-formed reply or a close.
        import random
        rnd = random.Random(26)
        seeds = [b"GET /ok HTTP/1.0\r\n\r\n", b"POST /echo HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello",
                 b"GET /ok HTTP/1.0\r\nContent-Length: -4\r\n\r\n", b"GET /ok\r\n\r\n", b"GET  /ok HTTP/1.0\n\n",
                 b"GET http://x/ok HTTP/1.0\r\nproxy-sourceip: 999.1\r\n\r\n"]
        def mutate(k):
            d = bytearray(rnd.choice(seeds))
            for _ in range(rnd.randint(0, 4)):
                op = rnd.randint(0, 3)
                if op == 0 and d: d[rnd.randrange(len(d))] ^= 1 << rnd.randrange(8)
                elif op == 1: d.insert(rnd.randrange(len(d) + 1), rnd.choice([0, 9, 10, 13, 0xE9, 0x7F]))
                elif op == 2 and d: del d[rnd.randrange(len(d)):]
                else: d += b"\r\n\r\n"
            return bytes(d)
        cases = [mutate(k) for k in range(3000)]
        def run(c):
            try:
                return well_formed(raw(p, c, half_close=True, timeout=3))
            except (ConnectionError, socket.timeout, OSError):
                return True
        with concurrent.futures.ThreadPoolExecutor(16) as ex:
            bad = [c for c, good in zip(cases, ex.map(run, cases, timeout=150)) if not good]
        check(not bad, "every bad-input case ends well (%d not)" % len(bad))
        check(get(p, "/ok")[0] == 200, "/ok after the bad input")

        # Raw mode: a length-prefixed echo; a zero prefix is complete at once.
        h.cmd("mode raw")
        r = raw(p, b"\x00\x05hello")
        check(r == b"\x00\x05hello", "raw echo: %r" % r)
        check(raw(p, b"\x00\x00") == b"\x00\x00", "raw empty request")
        h.cmd("mode http")

        # Pool full: a sixth connection is closed at once; the server serves afterwards.
        h.cmd("pool 5")
        hold = [socket.create_connection(("127.0.0.1", p), timeout=3) for _ in range(5)]
        for s in hold:
            s.sendall(b"GET /ok HTTP/1.0\r\n")
        time.sleep(0.5)
        check(raw(p, b"GET /ok HTTP/1.0\r\n\r\n", timeout=2) == b"", "a full pool closes the sixth at once")
        for s in hold:
            s.close()
        time.sleep(0.5)
        check(get(p, "/ok")[0] == 200, "/ok once the pool frees")
        h.cmd("pool 100")

        # UDP: a datagram is echoed and logged as "GET / UDP".
        up = free_port()
        h.cmd("udp %d" % up)
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.settimeout(1)
        echoed = b""
        end = time.time() + 4
        while time.time() < end and not echoed:
            u.sendto(b"ping", ("127.0.0.1", up))
            try:
                echoed = u.recv(100)
            except socket.timeout:
                pass
        u.close()
        check(echoed == b"ping", "a datagram is echoed (%r)" % echoed)
        check('"GET / UDP"' in h.log_text(), "the datagram is logged as GET / UDP")

        # Shutdown on SIGTERM: the buffered lines are on disk.
        raw(p, b"GET /ok?id=last HTTP/1.0\r\n\r\n")
        time.sleep(0.3)
        h.p.send_signal(signal.SIGTERM)
        check(h.wait_for("EXIT 0", 5) is not None, "SIGTERM ends with EXIT 0")
        h.p.wait(5)
        files = glob.glob(os.path.join(h.data, "*", "Files", "Logs", "Vorantis", "Vorantis#*[0-9].TXT"))
        check(files and "id=last" in open(files[0], encoding="latin-1").read(), "buffered lines written at shutdown")
    finally:
        h.stop()


def scenario_slow():
    # Slow clients: a header trickling a byte a second is closed by the header deadline.
    h = Harness("--set", "12=10")
    try:
        s = socket.create_connection(("127.0.0.1", h.port), timeout=20)
        start = time.time()
        closed = False
        for b in b"GET /ok HTTP/1.0\r\nX-Slow: " + b"a" * 30:
            try:
                s.sendall(bytes([b]))
                s.settimeout(1)
                if s.recv(1) == b"":
                    closed = True
                    break
            except socket.timeout:
                continue
            except (ConnectionResetError, BrokenPipeError):
                closed = True
                break
        elapsed = time.time() - start
        s.close()
        check(closed and 9 <= elapsed <= 14, "slow header closed after 10-12 s (%.1f)" % elapsed)
        check(get(h.port, "/ok")[0] == 200, "serves after a slow client")
    finally:
        h.stop()


started = time.time()
scenario_http()
scenario_slow()
print("scenarios took %.0f s" % (time.time() - started))
if failures:
    print("%d failure(s)" % len(failures))
    sys.exit(1)
print("all scenarios passed")
