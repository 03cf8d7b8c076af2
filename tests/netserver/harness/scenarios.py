#!/usr/bin/env python3
"""Loopback scenarios against the headless server harness: every client talks to 127.0.0.1,
every loop is bounded in count and time, and the harness ends by itself if left alone."""
import base64, concurrent.futures, glob, os, re, resource, shutil, signal, socket, struct, subprocess, sys, tempfile, threading, time, http.client

HARNESS = sys.argv[1]
ACCESS = re.compile(r'^(\S+) - - \[[^\]]+\] "([^"]*)" (\d{3}) (\S+) "([^"]*)" "([^"]*)" "([^"]*)"$')
failures = []
data_folders = []  # every harness's, to see at the end that each went with its harness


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
    def __init__(self, *args, life=120, limit_fds=0):
        self.data = tempfile.mkdtemp(prefix="harness~")
        data_folders.append(self.data)
        self.port = free_port()
        def limit():
            if limit_fds:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit_fds, limit_fds))
        env = dict(os.environ)
        # A bounded quarantine, so the memory figures mean what they say under the address
        # sanitizer too.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=32"
        self.p = subprocess.Popen([HARNESS, "--port", str(self.port), "--data", self.data, "--max-life", str(life)] + list(args),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1, preexec_fn=limit,
                                  env=env)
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
        """Ends the harness (asked first, killed if it will not go) and removes its data
        folder."""
        if self.p.poll() is None:
            try:
                self.cmd("close")
            except Exception:
                pass
            try:
                self.p.wait(5)
            except subprocess.TimeoutExpired:
                self.p.kill()
                self.p.wait()
        shutil.rmtree(self.data, ignore_errors=True)


def log_files(h, kind):
    h.cmd("flush")
    return glob.glob(os.path.join(h.data, "*", "Files", "Logs", "Vorantis", "Vorantis#*%s.TXT" % kind))


def file_text(files):
    return "".join(open(f, encoding="latin-1").read() for f in files)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0


def statuses(h, marker):
    """The statuses of the access lines whose request holds the marker."""
    out = []
    for l in h.log_lines():
        m = ACCESS.match(l)
        if m and marker in m.group(2):
            out.append(m.group(3))
    return out


def check_stop(h, stop, marker, how):
    """Stops the harness: it must end with EXIT 0 within 2 s, with the buffered line that
    holds the marker on disk."""
    started = time.time()
    stop()
    check(h.wait_for("EXIT 0", 2) is not None and time.time() - started <= 2, how + " ends with EXIT 0 within 2 s")
    h.p.wait(5)
    files = glob.glob(os.path.join(h.data, "*", "Files", "Logs", "Vorantis", "Vorantis#*[0-9].TXT"))
    check(files and marker in open(files[0], encoding="latin-1").read(), how + ": the buffered lines are on disk")


def serves_within(port, seconds):
    """Whether /ok is served within the time (a listener may still be opening, or a pool
    emptying)."""
    end = time.time() + seconds
    while time.time() < end:
        try:
            if get(port, "/ok")[0] == 200:
                return True
        except OSError:
            pass
        time.sleep(0.1)
    return False


def ask_udp(u, port, data, seconds, wanted=None):
    """Sends the datagram again and again (the port may not be open yet, and a full socket
    drops it) until an answer comes, the wanted one when given, or the time is up; the last
    answer."""
    got, end = b"", time.time() + seconds
    while time.time() < end and (got != wanted if wanted is not None else not got):
        u.sendto(data, ("127.0.0.1", port))
        try:
            got = u.recv(8192)
        except socket.timeout:
            pass
    return got


def raw(port, data, half_close=False, timeout=30.0):
    """Sends the bytes and reads until the server closes, which it always does; timeout bounds
    each wait only. (A deadline for the whole reply made a loaded machine look like a lost
    reply.)"""
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout)
    s.sendall(data)
    if half_close:
        s.shutdown(socket.SHUT_WR)
    out = b""
    try:
        while True:
            b = s.recv(65536)
            if not b:
                break
            out += b
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
    return out


def reset_after_first_bytes(port, request):
    """Sends the request, takes the first bytes of the reply and resets the connection."""
    s = socket.create_connection(("127.0.0.1", port), timeout=3)
    s.sendall(request)
    s.recv(1024)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    s.close()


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


def grammar_case(rnd, k):
    """One request from a small HTTP/1.x grammar: a request line of method, target and version,
    header lines in their usual and unusual spellings, folding, lengths, chunked bodies and odd
    bytes; every fourth keeps to the plain choices. Returns the bytes and, for a request drawn
    only from the plain choices (which any server must understand), the body it must get with
    its 200; None otherwise."""
    clean = True
    wild = k % 4 != 0  # every fourth request keeps to the plain choices

    def pick(plain, odd, p_odd=0.3):
        nonlocal clean
        if wild and rnd.random() < p_odd:
            clean = False
            return rnd.choice(odd)
        return rnd.choice(plain)

    eol = pick([b"\r\n", b"\n"], [b"\r", b"\n\r", b"\r\r\n"], 0.1)
    method = pick([b"GET", b"POST"], [b"HEAD", b"PUT", b"DELETE", b"OPTIONS", b"TRACE", b"CONNECT", b"get", b"G\x00T",
                                      b"", b"M" * 300, b"GET\xe9", b"GET /ok"])
    path = pick([b"/ok", b"/ok?id=g%d" % k, b"/echo"],
                [b"/status/%d" % rnd.choice([100, 204, 301, 304, 401, 404, 500, 599, 99, 600]),
                 b"/size/%d" % rnd.choice([0, 1, 1460, 65536, 100000]), b"/stream/%d" % rnd.randint(0, 3),
                 b"/slow/%d" % rnd.randint(0, 50), b"/nolen", b"/empty", b"/missing", b"/", b"*", b"",
                 b"http://127.0.0.1/ok", b"HTTP://[::1]:80/echo", b"127.0.0.1:80", b"/%2e%2E/%2e%2e/etc/passwd",
                 b"/ok#frag", b"/ok?%zz=%00", b"/o k", b"/ok\x00tail", b"/\xc3\xa9\xff",
                 b"/" + b"p" * rnd.choice([1000, 32700, 32760, 32800])])
    version = pick([b"HTTP/1.0", b"HTTP/1.1"], [b"HTTP/0.9", b"HTTP/2.0", b"http/1.0", b"HTTP/1.", b"HTTP/", b"HTTP/1.0 extra",
                                               b"HTTP/99999999999999999999.0", b"", b"HTTP/1.0\x00", b"HTTP/1.0\t"])
    blank = pick([b" "], [b"  ", b"\t", b"", b" \x0b"], 0.1)
    line = method + blank + path + (blank + version if version or rnd.random() < 0.5 else b"")
    echo = path == b"/echo"

    body = b""
    if echo or rnd.random() < 0.2:
        body = bytes(rnd.randrange(256) for _ in range(rnd.choice([0, 1, 5, 100, 4000])))
    headers = []
    # The plain header lines: names in any case, one blank after the colon.
    plain_lines = [b"Host: 127.0.0.1", b"User-Agent: grammar/1.0", b"Accept: */*", b"X-Case: %d" % k,
                   b"referer: http://127.0.0.1/", b"CONNECTION: close", b"Accept-Language: en;q=0.8, *;q=0.1"]
    for _ in range(rnd.randint(0, 5)):
        headers.append(rnd.choice(plain_lines))
    length = pick([b"Content-Length: %d" % len(body), b"content-length: %d" % len(body)],
                  [b"Content-Length: %d" % (len(body) + rnd.choice([1, 7, 100000])), b"Content-Length: %d" % max(len(body) - 3, 0),
                   b"Content-Length: -1", b"Content-Length: 99999999999999999999", b"Content-Length: 2147483648",
                   b"Content-Length: five", b"Content-Length: +%d" % len(body), b"Content-Length: 0x10",
                   b"Content-Length: %d %d" % (len(body), len(body)), b"Content-Length: ", b"Content-Length:%d" % len(body),
                   b"Content-Length : %d" % len(body), b"Content-Length: 0%d" % len(body),
                   b"Content-Length: 3\r\nContent-Length: %d" % len(body)], 0.25)
    if body or echo or rnd.random() < 0.3:
        headers.insert(rnd.randint(0, len(headers)), length)
    odd_lines = [b"Transfer-Encoding: chunked", b"Transfer-Encoding: chunked, gzip", b"transfer-encoding:chunked",
                 b"Expect: 100-continue", b"Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", b"Authorization:Basic",
                 b"Authorization: Digest username=x", b"Proxy-Authorization: Basic eDp5", b"Cookie: session=1",
                 b"proxy-sourceip: 192.0.2.%d" % rnd.randint(0, 255), b"proxy-sourceip: 999.1.1.1", b"proxy-sourceip: ",
                 b"proxy-sourceip: 198.51.100.300", b"no colon here", b": empty name", b"Name\x00: nul",
                 b"X-High: \xe9\xff\x80", b"X-Tab:\tvalue\t", b"X-Long: " + b"v" * (rnd.choice([32767, 32768, 32769]) - 8)]
    for _ in range(rnd.choice([0, 0, 1, 2]) if wild else 0):
        clean = False
        headers.insert(rnd.randint(0, len(headers)), rnd.choice(odd_lines))
    if headers and rnd.random() < 0.15:  # a folded continuation of the line before
        headers.insert(rnd.randint(1, len(headers)), rnd.choice([b" continued", b"\tcontinued", b"  ", b" Content-Length: 9"]))
        clean = clean and headers.count(b" Content-Length: 9") == 0
    if any(h.lower().startswith(b"transfer-encoding") for h in headers):
        chunks = [b"%x" % len(body), b"5;ext=1", b"zz", b"-1", b"FFFFFFFFFFFFFFFF", b"0"]
        body = rnd.choice(chunks) + eol + body + eol + pick([b"0" + eol + eol], [b"", b"0", b"0" + eol + b"Trailer: x" + eol + eol], 0.5)

    head = line + eol + b"".join(h + eol for h in headers)
    end = pick([eol], [b"", b"\r\n\r", b"\n\r\n"], 0.15)
    data = head + end + body
    if wild and rnd.random() < 0.05:  # a second request behind the first: one request per connection
        clean = False
        data += b"GET /ok HTTP/1.0\r\n\r\n"
    if wild and rnd.random() < 0.1:  # an odd byte anywhere
        clean = False
        at = rnd.randrange(len(data) + 1)
        data = data[:at] + bytes([rnd.choice([0, 0x7F, 0xFF, 0x80, 0x0B, 0x0C, 0x1B, 0x09, 0x0D, 0x0A])]) + data[at:]
    if not clean:
        return data, None
    if echo:
        return data, body if method == b"POST" and any(h.lower().startswith(b"content-length") for h in headers) else None
    return data, b"ok"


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
        started = time.time()
        check(get(p, "/slow/400")[2] == b"slow" and time.time() - started >= 0.4, "a handler may begin its reply later")
        out = subprocess.run(["curl", "-sS", "-I", "--http1.0", "http://127.0.0.1:%d/ok?id=head" % p],
                             capture_output=True, timeout=10).stdout
        check(out.startswith(b"HTTP/1.0 200 OK\r\n") and b"Content-Length: 2\r\n" in out, "curl HEAD /ok: %r" % out[:80])
        time.sleep(0.3)
        heads = [l for l in h.log_lines() if "id=head" in l]
        check(len(heads) == 1 and ACCESS.match(heads[0]) and ACCESS.match(heads[0]).group(4) == "-",
              "HEAD is logged with - for its bytes: %s" % heads)

        # Accounted load: 2,000 requests, 32 at a time, each logged once with its id.
        ids = ["n%05d" % i for i in range(2000)]
        def one(i):
            try:
                s, _, d = get(p, "/ok?id=" + i, {"proxy-sourceip": "198.51.100.2"})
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
        traffic = file_text(log_files(h, "-TRAFFIC"))
        check(re.search(r"(?m)^198\.51\.100\.2\t0/2,000\t", traffic) is not None, "the traffic row counts 2,000 hits")
        time.sleep(1)
        before = cpu_seconds(h.p.pid)
        time.sleep(3)
        check(cpu_seconds(h.p.pid) - before < 0.3, "the server is quiet after the load")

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

        # Per-address connections: two partial headers held from this address, a third
        # request is refused by its own count; one that comes through the local proxy for
        # another address is counted under that one.
        h.cmd("set 10 2"); h.cmd("apply")
        hold = [socket.create_connection(("127.0.0.1", p), timeout=3) for _ in range(2)]
        for s_ in hold:
            s_.sendall(b"GET /ok HTTP/1.0\r\n")
        time.sleep(0.5)
        s_, _, _ = get(p, "/ok?id=third")
        check(s_ == 403, "a third connection from one address gets 403 (%d)" % s_)
        check(get(p, "/ok", {"proxy-sourceip": "203.0.113.6"})[0] == 200, "another address still passes")
        for s_ in hold:
            s_.close()
        h.cmd("set 10 0"); h.cmd("apply")

        # Body limit: the handler sees 32,767 bytes and the client gets them back, not a reset.
        body = bytes(range(256)) * 400
        reply = raw(p, b"POST /echo HTTP/1.0\r\nContent-Length: 102400\r\n\r\n" + body)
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
        # The endless header line again, with the header dump on: a dump block, and the server
        # stays healthy.
        s_ = socket.create_connection(("127.0.0.1", p), timeout=3)
        try:
            s_.sendall(b"GET /dumped" + b"D" * 40000)
            s_.recv(100)
        except (ConnectionResetError, socket.timeout, BrokenPipeError):
            pass
        s_.close()
        time.sleep(0.3)
        text = h.log_text()
        check(">base64: " in text and ">GET /dumped" in text, "a 913 request is dumped")

        # Filter A refuses before authorisation is asked: a 403, never a 401.
        h.cmd("set 13 1"); h.cmd("set 14 i:127.0.0.1=*.mp3"); h.cmd("apply")
        check(get(p, "/a.mp3")[0] == 403, "a filter refusal comes before authorisation")
        h.cmd("set 13 0"); h.cmd("apply")

        # Authorisation on with empty credentials: "-u :" passes (as documented).
        h.cmd("set 3 "); h.cmd("set 4 "); h.cmd("apply")
        out = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{http_code}", "--http1.0", "-u", ":",
                              "http://127.0.0.1:%d/ok" % p], capture_output=True, timeout=10).stdout
        check(out == b"200", "-u : passes empty credentials (%r)" % out)
        h.cmd("set 21 0"); h.cmd("set 2 0"); h.cmd("apply")

        # Filters: A refuses *.mp3 for this client (before authorisation), B allows good agents.
        h.cmd("set 13 1"); h.cmd("set 14 i:127.0.0.1=*.mp3"); h.cmd("apply")
        check(get(p, "/a.mp3")[0] == 403, "filter A refuses /a.mp3")
        check(get(p, "/a.mp3?x")[0] == 403 and get(p, "/a%2Emp3")[0] == 403, "no bypass by query or escapes")
        check(get(p, "/ok")[0] == 200, "filter A passes /ok")
        h.cmd("set 14 i:127.0.0.1=/index.html"); h.cmd("apply")
        check(get(p, "/")[0] == 403 and get(p, "/ok")[0] == 200, "/ is matched as /index.html")
        h.cmd("set 13 0"); h.cmd("set 15 2"); h.cmd("set 16 u:good*=*"); h.cmd("apply")
        check(get(p, "/ok", {"User-Agent": "good/1"})[0] == 200, "filter B allows a good agent")
        check(get(p, "/ok", {"User-Agent": "bad"})[0] == 403, "filter B refuses others")
        h.cmd("set 15 0"); h.cmd("apply")

        # Per-address limits, each with its own forwarded address.
        h.cmd("set 5 3"); h.cmd("apply")
        st = [get(p, "/ok", {"proxy-sourceip": "192.0.2.7"})[0] for _ in range(5)]
        check(st == [200, 200, 200, 403, 403], "hit limit bans the fourth request: %s" % st)
        h.cmd("set 5 0"); h.cmd("set 6 5"); h.cmd("apply")
        st = [get(p, "/status/404", {"proxy-sourceip": "192.0.2.8"})[0] for _ in range(6)]
        st.append(get(p, "/ok", {"proxy-sourceip": "192.0.2.8"})[0])
        check(st == [404] * 6 + [403], "six errors, then the error limit refuses: %s" % st)
        h.cmd("set 6 0"); h.cmd("set 7 1000"); h.cmd("apply")
        st = [get(p, "/size/600", {"proxy-sourceip": "192.0.2.9"})[0] for _ in range(3)]
        check(st == [200, 200, 403], "1,200 bytes sent, then the byte limit refuses: %s" % st)
        h.cmd("set 7 0"); h.cmd("apply")
        banned = file_text(log_files(h, "-BANNED"))
        for address, count in (("192.0.2.7", 2), ("192.0.2.8", 1), ("192.0.2.9", 1)):
            n = len(re.findall(r"(?m)^%s \[" % re.escape(address), banned))
            check(n == count, "%s has %d banned lines (%d)" % (address, count, n))

        # A reset in the middle of a long reply: logged as broken, and the server serves on.
        reset_after_first_bytes(p, b"GET /size/10000000?id=reset HTTP/1.0\r\n\r\n")
        time.sleep(1)
        check(h.p.poll() is None and get(p, "/ok")[0] == 200, "serves after a reset mid-transfer")
        check(statuses(h, "id=reset") == ["917"], "a reset reply is logged as broken: %s" % statuses(h, "id=reset"))

        # The log folder is gone (a file stands in its way): flushing fails quietly, requests
        # are still served, and logging resumes once the folder can be made again.
        folder = os.path.dirname(log_files(h, "")[0])
        shutil.rmtree(folder)
        open(folder, "w").close()
        check(get(p, "/ok?id=lost")[0] == 200, "served while the log cannot be written")
        h.cmd("flush")
        check(get(p, "/ok")[0] == 200 and h.p.poll() is None, "a failed flush harms nothing")
        os.remove(folder)
        get(p, "/ok?id=after")
        check(statuses(h, "id=after") == ["200"], "the log resumes once the folder is back")

        # Bad input: 3,000 mutated requests each end in a well-formed reply or a close.
        logged = sum(1 for l in h.log_lines() if ACCESS.match(l))
        import random
        rnd = random.Random(26)
        seeds = [b"GET /ok HTTP/1.0\r\n\r\n", b"POST /echo HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello",
                 b"GET /ok HTTP/1.0\r\nContent-Length: -4\r\n\r\n", b"GET /ok\r\n\r\n", b"GET  /ok HTTP/1.0\n\n",
                 b"GET http://x/ok HTTP/1.0\r\nproxy-sourceip: 999.1\r\n\r\n",
                 b"POST /echo HTTP/1.0\r\nContent-Length: 3\r\nContent-Length: 9\r\n\r\nabcdefghi",
                 b"POST /echo HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\nab",
                 b"POST /echo HTTP/1.0\r\nContent-Length: five\r\n\r\nhello",
                 b"GET /ok HTTP/1.0\r\nAuthorization: Basic\r\n\r\n",
                 b"GET /ok HTTP/1.0\r\nAuthorization:Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n",
                 b"GET /ok HTTP/1.0\r\nAuthorization: Basic !!!\r\nproxy-sourceip: 198.51.100.300\r\n\r\n",
                 b"GET /status/abc HTTP/1.0\r\n\tfolded: x\r\n\r\n", b"GET /slow/5 HTTP/1.0\r\n\r\n",
                 b"GET /stream/3 HTTP/1.0\r\n\r\n", b"GET /" + b"L" * 32750 + b" HTTP/1.0\r\n\r\n"]
        # Header lines about the limit: 32,767, 32,768 and 32,769 characters.
        seeds += [b"GET /ok HTTP/1.0\r\nX: " + b"v" * (n - 5) + b"\r\n\r\n" for n in (32767, 32768, 32769)]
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
                return well_formed(raw(p, c, half_close=True, timeout=20))
            except (ConnectionError, socket.timeout, OSError):
                return True
        with concurrent.futures.ThreadPoolExecutor(16) as ex:
            bad = [c for c, good in zip(cases, ex.map(run, cases, timeout=150)) if not good]
        check(not bad, "every bad-input case ends well (%d not)" % len(bad))

        # And 1,500 requests from the grammar: each ends well too, and those drawn only from
        # the plain choices get their 200 and their body, however they are spelled.
        grammar = [grammar_case(rnd, k) for k in range(1500)]
        def run_grammar(case):
            data, expected = case
            try:
                reply = raw(p, data, half_close=True, timeout=20)
            except (ConnectionError, socket.timeout, OSError):
                reply = None
            if reply is not None and not well_formed(reply):
                return "malformed"
            if expected is not None:
                served = reply and reply.startswith(b"HTTP/1.0 200 ") and reply.partition(b"\r\n\r\n")[2] == expected
                return "served" if served else "plain request not served"
            return "reply" if reply else "close"
        with concurrent.futures.ThreadPoolExecutor(16) as ex:
            outcomes = list(ex.map(run_grammar, grammar, timeout=150))
        wrong = [(o, c[0][:120]) for o, c in zip(outcomes, grammar) if o not in ("served", "reply", "close")]
        check(not wrong, "every grammar case ends well (%d not): %s" % (len(wrong), wrong[:5]))
        plain = outcomes.count("served") + outcomes.count("plain request not served")
        print("grammar cases: %d plain served, %d other replies, %d closes"
              % (outcomes.count("served"), outcomes.count("reply"), outcomes.count("close")), flush=True)
        check(plain >= 100 and outcomes.count("reply") >= 100 and outcomes.count("close") >= 50,
              "the grammar reaches plain, odd and refused requests alike (%d plain, %d replies, %d closes)"
              % (plain, outcomes.count("reply"), outcomes.count("close")))

        check(get(p, "/ok")[0] == 200, "/ok after the bad input")
        check(rss_mb(h.p.pid) < 300, "memory stays bounded (%.0f MB)" % rss_mb(h.p.pid))
        logged = sum(1 for l in h.log_lines() if ACCESS.match(l)) - logged
        check(logged <= len(cases) + len(grammar) + 1, "no more access lines than cases (%d)" % logged)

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
            s.sendall(b"GET /hang HTTP/1.0\r\n\r\n")  # complete requests keep their places
        time.sleep(0.5)
        started = time.time()
        check(raw(p, b"GET /ok HTTP/1.0\r\n\r\n", timeout=3) == b"" and time.time() - started < 2,
              "a full pool closes the sixth at once")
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
        echoed = ask_udp(u, up, b"ping", 4)
        u.close()
        check(echoed == b"ping", "a datagram is echoed (%r)" % echoed)
        check('"GET / UDP"' in h.log_text(), "the datagram is logged as GET / UDP")
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.settimeout(2)
        u.sendto(b"x" * 5000, ("127.0.0.1", up))
        try:
            echoed = u.recv(8192)
        except socket.timeout:
            echoed = b""
        check(echoed == b"x" * 4096, "a long reply is cut to 4,096 bytes (%d)" % len(echoed))
        u.close()

        # The datagram exchange, echoing what it hands out: 600 bytes come back as 512, and
        # after a flood a fresh datagram still gets through.
        xp = free_port()
        h.cmd("packets %d 10" % xp)
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.settimeout(0.5)
        echoed = ask_udp(u, xp, b"y" * 600, 4)
        check(echoed == b"y" * 512, "the exchange keeps the first 512 bytes (%d)" % len(echoed))
        flood = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        for _ in range(20000):
            flood.sendto(b"f" * 64, ("127.0.0.1", xp))
        flood.close()
        while True:  # drop the echoes of the first tries
            try:
                u.recv(2048)
            except socket.timeout:
                break
        u.settimeout(0.2)
        got = ask_udp(u, xp, b"fresh", 20, wanted=b"fresh")
        check(got == b"fresh", "a fresh datagram gets through after a flood")
        u.close()
        check(re.search(r'"GET / UDP" 200 5 "-" "-" "Client-port: \d+[",]', h.log_text()) is not None,
              "a datagram handed out is logged with its client port")

        # Shutdown on SIGTERM: the buffered lines are on disk.
        raw(p, b"GET /ok?id=last HTTP/1.0\r\n\r\n")
        time.sleep(0.3)
        check_stop(h, lambda: h.p.send_signal(signal.SIGTERM), "id=last", "SIGTERM")
    finally:
        h.stop()


def scenario_slow():
    # Slow clients under a 10 s time-out: a header trickling a byte a second is closed by the
    # header deadline, a connection that sends nothing by the idle time-out (logged 903), and
    # 100 slow connections that fill the pool are all gone after the time-out.
    h = Harness("--set", "12=10", "--set", "1=1")
    try:
        results = {}

        def trickle():
            s = socket.create_connection(("127.0.0.1", h.port), timeout=20)
            start, closed = time.time(), False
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
            results["trickle"] = (closed, time.time() - start)
            s.close()

        def idle():
            s = socket.create_connection(("127.0.0.1", h.port), timeout=20)
            start = time.time()
            s.settimeout(20)
            try:
                got = s.recv(1)
            except (socket.timeout, ConnectionResetError):
                got = None
            results["idle"] = (got, time.time() - start)
            s.close()

        before = cpu_seconds(h.p.pid)
        threads = [threading.Thread(target=trickle), threading.Thread(target=idle)]
        for t in threads:
            t.start()
        time.sleep(0.5)
        loris = []
        # More than the pool has room for, from another address: the excess takes the places
        # of the oldest of them, never those of the two above.
        for _ in range(100):
            try:
                c = connect_from("127.0.0.5", h.port)
                c.sendall(b"G")
                loris.append(c)
            except OSError:
                pass
        for t in threads:
            t.join()
        closed, elapsed = results["trickle"]
        check(closed and 9 <= elapsed <= 14, "slow header closed after 10-12 s (%.1f)" % elapsed)
        got, elapsed = results["idle"]
        check(got == b"" and 9 <= elapsed <= 14, "an idle connection is closed without a reply after 10-12 s (%r, %.1f)" % (got, elapsed))
        ended = 0
        for c in loris:
            c.settimeout(15)
            try:
                ended += c.recv(1) == b""
            except ConnectionResetError:
                ended += 1
            except socket.timeout:
                pass
            c.close()
        check(ended == len(loris), "every slow connection is gone after the time-out (%d of %d)" % (ended, len(loris)))
        used = cpu_seconds(h.p.pid) - before
        check(used < 3.0, "slow clients cost little CPU (%.2f s)" % used)
        check(get(h.port, "/ok")[0] == 200, "serves after slow clients")
        check("903" in [ACCESS.match(l).group(3) for l in h.log_lines() if ACCESS.match(l)], "the idle close is logged 903")
    finally:
        h.stop()


def connect_from(source, port, timeout=5):
    """A connection to the server from another loopback address (127.0.0.0/8 is all local)."""
    s = socket.socket()
    s.settimeout(timeout)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    return s


def scenario_lockout():
    # 300 slow clients from one address, each holding a partial header and adding a byte a
    # second, and reconnecting whenever the server drops it: clients from elsewhere are still
    # served at once. A header that trickles in has a deadline of its own, well before the
    # transfer time-out (120 s here). The per-address limit holds unfinished connections too.
    h = Harness("--set", "1=1")
    try:
        slow, stop = [], threading.Event()

        def attack():
            while not stop.is_set():
                while len(slow) < 300 and not stop.is_set():
                    try:
                        c = connect_from("127.0.0.2", h.port, 2)
                        c.sendall(b"GET /slow HTTP/1.0\r\nX-Slow: ")
                        c.setblocking(False)
                        slow.append(c)
                    except OSError:
                        time.sleep(0.01)
                for c in list(slow):
                    try:
                        gone = c.recv(1) == b""
                    except BlockingIOError:
                        gone = False
                    except OSError:
                        gone = True
                    if not gone:
                        try:
                            c.send(b"a")
                        except BlockingIOError:
                            pass
                        except OSError:
                            gone = True
                    if gone:
                        slow.remove(c)
                        c.close()
                stop.wait(1)

        trickle = {}

        def trickle_one():
            c = socket.create_connection(("127.0.0.1", h.port), timeout=1)
            start = time.time()
            c.sendall(b"GET /ok HTTP/1.0\r\n")
            while time.time() - start < 40:
                try:
                    c.sendall(b"X")
                    if c.recv(1) == b"":
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
            trickle["closed after"] = time.time() - start
            c.close()

        attacker = threading.Thread(target=attack)
        attacker.start()
        trickler = threading.Thread(target=trickle_one)
        trickler.start()
        end = time.time() + 10
        while len(slow) < 300 and time.time() < end:
            time.sleep(0.1)
        time.sleep(2)
        h.cmd("connections")
        full = h.wait_for("CONNECTIONS", 3)
        served = 0
        for k in range(10):
            try:
                c = connect_from("127.0.0.3", h.port, 2)
                started = time.time()
                c.sendall(b"GET /ok?id=amid%d HTTP/1.0\r\n\r\n" % k)
                reply = b""
                while time.time() - started < 2:
                    b = c.recv(4096)
                    if not b:
                        break
                    reply += b
                c.close()
                served += reply.startswith(b"HTTP/1.0 200") and reply.endswith(b"ok")
            except OSError:
                pass
            time.sleep(0.3)
        check(served >= 9, "%d of 10 requests from elsewhere served within 2 s amid slow clients" % served)
        check(full == "CONNECTIONS 100", "the slow clients took every place first (%s)" % full)
        trickler.join()
        closed_after = trickle.get("closed after", 0)
        check(19 <= closed_after <= 26,
              "a trickling header is closed at its deadline, not the transfer time-out (%.1f s)" % closed_after)
        stop.set()
        attacker.join()
        for c in slow:
            c.close()
        logged = [ACCESS.match(l).group(3) for l in h.log_lines() if ACCESS.match(l)]
        check("916" in logged and "903" in logged, "places given up for newcomers are logged 916, the deadline 903")

        # With a per-address limit of 2, an address holds at most three unfinished connections
        # (the third gets its 403 once its header is there); others are closed at once.
        h.cmd("set 10 2"); h.cmd("apply")
        time.sleep(1)
        partial = []
        for _ in range(8):
            c = connect_from("127.0.0.4", h.port, 2)
            c.sendall(b"GET /ok HTTP/1.0\r\n")
            partial.append(c)
            time.sleep(0.05)
        time.sleep(0.5)
        closed = 0
        for c in partial:
            c.settimeout(0.5)
            try:
                closed += c.recv(1) == b""
            except socket.timeout:
                pass
            except OSError:
                closed += 1
        check(closed == 5, "an address over its limit keeps three unfinished connections (%d of 8 closed)" % closed)
        partial[0].sendall(b"\r\n")
        partial[0].settimeout(3)
        check(partial[0].recv(100).startswith(b"HTTP/1.0 403"), "the held connections still count: the first gets 403")
        for c in partial:
            c.close()
    finally:
        h.stop()


def scenario_hostile():
    # What a hostile client sends never reaches the log raw, never steps around a filter, and
    # every connection the server ends has its line.
    h = Harness("--basic", "--set", "1=1", "--set", "21=1")
    p = h.port
    try:
        # A folded Authorization line: the rest of it is as secret as its first line.
        h.cmd("set 2 1"); h.cmd("set 3 Aladdin"); h.cmd("set 4 open sesame"); h.cmd("apply")
        token = base64.b64encode(b"Aladdin:open sesame")
        reply = raw(p, b"GET /ok?id=fold HTTP/1.0\r\nAuthorization: Basic\r\n " + token + b"\r\n\tmore\r\n\r\n")
        check(reply.startswith(b"HTTP/1.0 401"), "a folded token is refused")
        text = h.log_text()
        dumps = [base64.b64decode(l.split(">base64: ", 1)[1]) for l in text.splitlines() if l.startswith(">base64: ")]
        check(dumps and b"id=fold" in dumps[-1], "the refused request is dumped")
        check(token.decode() not in text and all(token not in d for d in dumps),
              "the folded token is in neither form of the dump")
        h.cmd("set 2 0"); h.cmd("apply")

        # Control bytes from the client are escaped in the access line and the dump.
        raw(p, b"GET /a\x1b[31mRED\x07?id=ctl HTTP/1.0\r\nUser-Agent: a\x00b\x7f\r\nX-Tab: \t\r\n\r\n")
        lines = h.log_lines()
        mine = [l for l in lines if "id=ctl" in l]
        check(mine and not any(re.search(r"[\x00-\x1f\x7f]", l) for l in lines),
              "no control byte reaches the log: %r" % mine[:3])
        check(any('"GET /a\\x1B[31mRED\\x07?id=ctl HTTP/1.0" 404' in l and '"a\\x00b\\x7F"' in l for l in mine),
              "control bytes are written as \\xHH: %r" % mine[:1])
        check(any(l.startswith(">X-Tab: \\x09") for l in lines), "the dump escapes them too")

        # Filter paths are resolved before they are matched.
        h.cmd("set 13 1"); h.cmd("set 14 i:127.0.0.1=*.mp3;/private/*"); h.cmd("apply")
        for target in (b"//private/a", b"/./private/a", b"/x/../private/a", b"/a.mp3.", b"/a.mp3/", b"/a.mp3%00",
                       b"/a.mp3%20", b"/%2e%2e/private/a"):
            reply = raw(p, b"GET " + target + b" HTTP/1.0\r\n\r\n")
            check(reply.startswith(b"HTTP/1.0 403"), "filter A refuses %r (%r)" % (target, reply[:12]))
        check(raw(p, b"GET /x/./ok HTTP/1.0\r\n\r\n").startswith(b"HTTP/1.0 404"), "other paths pass filter A")
        h.cmd("set 13 0"); h.cmd("apply")

        # The datagram server's access line has one set of transfer fields.
        up = free_port()
        h.cmd("udp %d" % up)
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.settimeout(1)
        check(ask_udp(u, up, b"ping", 4) == b"ping", "a datagram is echoed")
        u.close()
        udp = [l for l in h.log_lines() if '"GET / UDP"' in l]
        check(udp and ACCESS.match(udp[-1]), "the datagram's access line reads: %r" % udp[-1:])
        info = ACCESS.match(udp[-1]).group(7) if udp and ACCESS.match(udp[-1]) else ""
        check(re.fullmatch(r"transaction-time: [^,]*ms, recv: 4, sent: 4, rate: \d+", info) is not None,
              "one transfer set, the time as a duration: %r" % info)

        # Shrinking the pool under live connections ends each one it drops with a line, and
        # the count follows.
        hold = [socket.create_connection(("127.0.0.1", p), timeout=3) for _ in range(5)]
        for k, c in enumerate(hold):
            c.sendall(b"GET /hang?id=shrink%d HTTP/1.0\r\n\r\n" % k)
        time.sleep(0.5)
        h.cmd("pool 1")
        time.sleep(0.5)
        h.cmd("connections")
        count = h.wait_for("CONNECTIONS", 3)
        check(count == "CONNECTIONS 1", "the connection count follows the pool (%s)" % count)
        shrunk = statuses(h, "id=shrink")
        check(shrunk.count("904") == 4, "each dropped connection is logged 904 (%s)" % shrunk)
        for c in hold:
            c.close()
        h.cmd("pool 100")
    finally:
        h.stop()


def read_capped(s, seconds, cap):
    """What the server sends until it closes, the time is up or cap bytes have come."""
    out, end = b"", time.time() + seconds
    s.settimeout(0.5)
    while time.time() < end and len(out) < cap:
        try:
            b = s.recv(65536)
        except socket.timeout:
            continue
        except OSError:
            break
        if not b:
            break
        out += b
    return out


def scenario_requests():
    # One request must not reach into another: a place keeps no client's stream for the next,
    # a path a filter refuses is not served under another spelling, and what the log says of
    # a request is what came, never bytes that steer a terminal or a credential.
    h = Harness("--basic", "--set", "1=1", "--set", "21=1")
    p = h.port
    try:
        # The handler serves the path the filters judged, however it was spelled.
        h.cmd("set 13 1"); h.cmd("set 14 i:127.0.0.1=/size/*"); h.cmd("apply")
        check(raw(p, b"GET /size/1000 HTTP/1.0\r\n\r\n").startswith(b"HTTP/1.0 403"), "filter A refuses /size/1000")
        for target in (b"/size/1000/../..", b"/size/1000/%2e%2e/%2e%2e", b"/size/1000%2f..%2f..", b"/size/1000/.%2E/.."):
            reply = raw(p, b"GET " + target + b"?id=spelt HTTP/1.0\r\n\r\n")
            check(reply.startswith(b"HTTP/1.0 404") and b"abcdefghij" not in reply,
                  "%r is served as the path the filter judged (%r)" % (target, reply[:12]))
        check(raw(p, b"GET /x/%2e%2e/ok HTTP/1.0\r\n\r\n").endswith(b"\r\n\r\nok"), "a path that resolves to /ok is /ok")
        check(any('"GET /size/1000%2f..%2f..?id=spelt HTTP/1.0" 404' in l for l in h.log_lines()),
              "the log keeps the request line as it came")
        h.cmd("set 13 0"); h.cmd("apply")

        # C1 control bytes (an 8-bit terminal obeys them) are escaped like the others, in the
        # access line and in the header dump.
        raw(p, b"GET /c1\x9b31m\x9d0;title\x9c?id=c1 HTTP/1.0\r\nUser-Agent: u\x9b31m\r\nReferer: r\x85\x9f\r\n\r\n")
        lines = h.log_lines()
        check(not any(re.search("[\x80-\x9f]", l) for l in lines), "no C1 control byte reaches the log: %r"
              % [l for l in lines if re.search("[\x80-\x9f]", l)][:3])
        check(any('"GET /c1\\x9B31m\\x9D0;title\\x9C?id=c1 HTTP/1.0" 404' in l and '"r\\x85\\x9F" "u\\x9B31m"' in l
                  for l in lines), "C1 bytes are written as \\xHH: %r" % [l for l in lines if "id=c1" in l][:1])
        check(">User-Agent: u\\x9B31m" in lines, "the dump escapes them too")

        # A credential where the request line goes is no header: the check fails, and no line
        # of the log holds it.
        h.cmd("set 2 1"); h.cmd("set 3 admin"); h.cmd("set 4 pw"); h.cmd("apply")
        token = base64.b64encode(b"admin:pw")
        reply = raw(p, b"Authorization: Basic " + token + b"\r\n\r\n")
        check(reply.startswith(b"HTTP/1.0 401"), "a credential as the request line fails the check (%r)" % reply[:12])
        check(raw(p, b"GET /ok HTTP/1.0\r\nAuthorization: Basic " + token + b"\r\n\r\n").endswith(b"\r\n\r\nok"),
              "the credential as a header passes")
        text = h.log_text()
        dumps = [base64.b64decode(l.split(">base64: ", 1)[1]) for l in text.splitlines() if l.startswith(">base64: ")]
        check(token.decode() not in text and not any(token in d for d in dumps), "no log line shows the credential")
        check('"Authorization:" 401' in text, "the access line names the line without its credential")
        h.cmd("set 2 0"); h.cmd("apply")

        # The access line counts the bytes that came, not the length the client claims.
        for request in (b"POST /echo?id=claim1 HTTP/1.0\r\nContent-Length: 99999999999999999999\r\n\r\nab",
                        b"POST /echo?id=claim2 HTTP/1.0\r\nContent-Length: 1000\r\n\r\nabc",
                        b"POST /echo?id=claim3 HTTP/1.0\r\nContent-Length: 5\r\n\r\nhello"):
            raw(p, request, half_close=True, timeout=5)
            marker = request.split(b"?", 1)[1].split(b" ", 1)[0].decode()
            info = [ACCESS.match(l).group(7) for l in h.log_lines() if ACCESS.match(l) and marker in l]
            recv = re.search(r"recv: (\d+)", info[0]) if info else None
            check(recv is not None and int(recv.group(1)) == len(request),
                  "%s: recv is the %d bytes sent (%s)" % (marker, len(request), recv.group(0) if recv else info))

        # A client resets its endless stream; the next one, on the same place, gets its own
        # reply and nothing of the other's. (Last: a place that keeps the stream would lengthen
        # every reply after it.)
        reset_after_first_bytes(p, b"GET /stream/1000000?id=cut HTTP/1.0\r\n\r\n")
        time.sleep(0.5)
        s = socket.create_connection(("127.0.0.1", p), timeout=3)
        s.sendall(b"GET /ok?id=next HTTP/1.0\r\n\r\n")
        reply = read_capped(s, 3, 1 << 20)
        s.close()
        check(reply.startswith(b"HTTP/1.0 200") and reply.endswith(b"\r\n\r\nok"),
              "the next client on the place gets its own reply alone (%d bytes)" % len(reply))
    finally:
        h.stop()


def scenario_rate():
    # 65,536 bytes a second: 655,360 bytes take about ten seconds, and arrive whole.
    h = Harness("--set", "11=65536")
    try:
        start = time.time()
        status, _, body = get(h.port, "/size/655360", None)
        elapsed = time.time() - start
        check(status == 200 and body == bytes(ord("a") + i % 26 for i in range(655360)), "a paced reply arrives whole")
        check(8.5 <= elapsed <= 30, "a paced reply keeps its rate (%.1f s)" % elapsed)
    finally:
        h.stop()


def scenario_ports():
    # Port moves: a new port text closes the old listener at once and opens the new one
    # within about a second; a taken port is tried again until it is free.
    h = Harness()
    try:
        p1, p2 = h.port, free_port()
        h.cmd("set 0 %d" % p2); h.cmd("apply")
        time.sleep(1)
        try:
            socket.create_connection(("127.0.0.1", p1), timeout=1).close()
            refused = False
        except OSError:
            refused = True
        check(refused, "the old port refuses connections")
        check(serves_within(p2, 2.5), "the new port serves within 2 s")
        foreign = socket.socket()
        foreign.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        p3 = free_port()
        foreign.bind(("127.0.0.1", p3))
        foreign.listen(1)
        h.cmd("set 0 %d" % p3); h.cmd("apply")
        time.sleep(2)
        h.cmd("report")
        foreign.close()
        released = time.time()
        check(serves_within(p3, 7) and time.time() - released <= 6.5, "a taken port is listened on once it is free")
        # Shutdown by command: the buffered lines are on disk.
        get(p3, "/ok?id=closing")
        check_stop(h, lambda: (h.p.stdin.write("close\n"), h.p.stdin.flush()), "id=closing", "the close command")
    finally:
        h.stop()


def scenario_descriptors():
    # Only 64 descriptors and 80 clients: no crash, no spinning, and service once they go.
    h = Harness("--set", "1=1", limit_fds=64)
    try:
        # One request and a flush first: the undefined-behaviour sanitizer needs a pipe the
        # first time it checks an object's type, and with every descriptor taken it would
        # take any object it meets for the first time for a foreign one.
        check(get(h.port, "/ok")[0] == 200, "serves before the clients come")
        h.cmd("flush")
        h.cmd("report")
        clients = []
        for _ in range(80):
            try:
                c = socket.create_connection(("127.0.0.1", h.port), timeout=2)
                c.sendall(b"GET /ok HTTP/1.0\r\n")
                clients.append(c)
            except OSError:
                pass
        time.sleep(0.5)
        before = cpu_seconds(h.p.pid)
        time.sleep(5)
        check(cpu_seconds(h.p.pid) - before < 0.5, "out of descriptors, the server does not spin")
        for c in clients:
            c.close()
        ok = serves_within(h.port, 8)
        if not ok:
            h.cmd("report")
            time.sleep(0.5)
            print("\n".join(h.lines[:120]))
        check(ok and h.p.poll() is None, "serves again once the clients are gone (%d clients held)" % len(clients))
    finally:
        h.stop()


def scenario_timezone():
    # The access and banned lines carry the local time and its signed offset from UTC, as the
    # time zone the server runs in has it.
    h = Harness("--set", "1=1", "--set", "5=1")
    try:
        get(h.port, "/ok?id=zone", {"proxy-sourceip": "192.0.2.44"})
        get(h.port, "/ok?id=zone2", {"proxy-sourceip": "192.0.2.44"})
        offset = time.strftime("%z", time.localtime())
        lines = [l for l in h.log_lines() if "id=zone " in l]
        stamps = [re.search(r"\[(\d\d/[A-Z][a-z][a-z]/\d{4}:\d\d:\d\d:\d\d) ([+-]\d{4})\]", l) for l in lines]
        check(len(lines) == 1 and stamps[0] is not None and stamps[0].group(2) == offset,
              "the access line's offset is %s: %s" % (offset, lines))
        if stamps and stamps[0]:
            logged = time.mktime(time.strptime(stamps[0].group(1), "%d/%b/%Y:%H:%M:%S"))
            check(abs(logged - time.time()) < 60, "the access line's time is local time")
        banned = file_text(log_files(h, "-BANNED"))
        check(re.search(r"(?m)^192\.0\.2\.44 \[[^\]]+ %s\] " % re.escape(offset), banned) is not None,
              "the banned line's offset is %s" % offset)
    finally:
        h.stop()


def scenario_wrk():
    # wrk at 50 connections, then 200 against a pool of 100: every completed request is a
    # 2xx and logged; the excess is refused at once and the server serves afterwards.
    if not shutil.which("wrk"):
        print("wrk is not installed; its scenario is left out")
        return
    h = Harness("--set", "1=1")
    try:
        def run(c):
            out = subprocess.run(["wrk", "-t2", "-c%d" % c, "-d5s", "--latency", "http://127.0.0.1:%d/ok" % h.port],
                                 capture_output=True, text=True, timeout=60).stdout
            done = re.search(r"(\d+) requests in", out)
            non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
            timeouts = re.search(r"timeout (\d+)", out)
            return (int(done.group(1)) if done else -1, int(non2xx.group(1)) if non2xx else 0,
                    int(timeouts.group(1)) if timeouts else 0, out)
        # Requests wrk cut off at its end are logged as broken, not as served.
        def served():
            return sum(1 for l in h.log_lines() if ACCESS.match(l) and ACCESS.match(l).group(3) == "200")
        # Ninety connections whose requests wait all at once, more than one wait of the loop
        # reports: every one is answered.
        conns = [socket.create_connection(("127.0.0.1", h.port), timeout=20) for _ in range(90)]
        for c in conns:
            c.sendall(b"GET /ok HTTP/1.0\r\n\r\n")
        answered = 0
        for c in conns:
            reply = b""
            try:
                while True:
                    chunk = c.recv(65536)
                    if not chunk:
                        break
                    reply += chunk
            except OSError:
                pass
            answered += reply.split(b"\r\n", 1)[0].split(b" ")[1:2] == [b"200"]
            c.close()
        check(answered == 90, "ninety requests waiting at once are all answered (%d)" % answered)
        logged_before = served()
        done, non2xx, timeouts, out = run(50)
        check(done > 0 and non2xx == 0 and timeouts == 0, "wrk -c50: all 2xx, no time-outs\n" + out)
        logged = served() - logged_before
        check(abs(logged - done) <= 50, "access lines match wrk's requests (%d against %d)" % (logged, done))
        done, non2xx, _, out = run(200)
        check(done > 0 and non2xx == 0, "wrk -c200: what completes is 2xx\n" + out)
        # What wrk left queued is refused while the pool empties; then it serves again.
        check(h.p.poll() is None and serves_within(h.port, 5), "serves after the overload")
    finally:
        h.stop()


def scenario_trickle():
    # Bodies that trickle in, replies never taken or taken slowly, headers longer than the limit
    # in one read: none holds a place for long, and clients from elsewhere are served meanwhile.
    # The least rate is made small here ("leastrate": 2 s windows), as the time-out is elsewhere.
    h = Harness("--pool", "5", "--set", "1=1")
    p = h.port
    try:
        def exchange(source, data, timeout=3):
            c = connect_from(source, p, timeout)
            out = b""
            try:
                c.sendall(data)
                while True:
                    b = c.recv(65536)
                    if not b:
                        break
                    out += b
            except OSError:
                pass
            c.close()
            return out

        def ended_within(conns, seconds, byte=b"b"):
            """Sends a byte on each every half second; how many the server closed in time."""
            ended, end = set(), time.time() + seconds
            while len(ended) < len(conns) and time.time() < end:
                for i, c in enumerate(conns):
                    if i in ended:
                        continue
                    c.settimeout(0.01)
                    try:
                        if c.recv(65536) == b"":
                            ended.add(i)
                            continue
                    except socket.timeout:
                        pass
                    except OSError:
                        ended.add(i)
                        continue
                    try:
                        c.send(byte)
                    except OSError:
                        ended.add(i)
                time.sleep(0.5)
            return len(ended)

        # Every place holds a body sent a byte at a time: newcomers from elsewhere are served,
        # and the trickled bodies end at their least rate, in either mode.
        h.cmd("leastrate 2000 2000")
        for mode, first, request, want in (
                ("http", b"POST /echo?id=trickle HTTP/1.0\r\nContent-Length: 1000\r\n\r\n", b"GET /ok HTTP/1.0\r\n\r\n", b"ok"),
                ("raw", b"\x03\xe8", b"\x00\x02ok", b"\x00\x02ok")):
            h.cmd("mode " + mode)
            slow = [connect_from("127.0.0.6", p) for _ in range(5)]
            for c in slow:
                c.sendall(first)
            time.sleep(0.3)
            served = sum(exchange("127.0.0.7", request).endswith(want) for _ in range(5))
            check(served == 5, "%s: %d of 5 newcomers served while trickled bodies hold the pool" % (mode, served))
            ended = ended_within(slow, 8)
            check(ended == 5, "%s: every trickled body ends at its least rate (%d of 5)" % (mode, ended))
            for c in slow:
                c.close()
        h.cmd("mode http")
        check(set(statuses(h, "id=trickle")) == {"903", "916"},
              "trickled bodies are logged 916 (a place given up) and 903: %s" % statuses(h, "id=trickle"))

        # Over its per-address limit an address is answered 403 at once, without its body.
        h.cmd("set 10 2"); h.cmd("apply"); h.cmd("leastrate 2000 2000")
        held, started = [], time.time()
        for _ in range(5):
            held.append(connect_from("127.0.0.8", p))
            held[-1].sendall(b"POST /echo HTTP/1.0\r\nContent-Length: 1000\r\n\r\n")
            time.sleep(0.05)
        answered = 0
        for c in held[2:]:
            c.settimeout(1)
            try:
                answered += c.recv(100).startswith(b"HTTP/1.0 403")
            except OSError:
                pass
        check(answered == 3 and time.time() - started < 2, "over the limit, 403 comes at once (%d of 3)" % answered)
        h.cmd("connections")
        count = h.wait_for("CONNECTIONS", 3)
        check(count == "CONNECTIONS 2", "the address holds no more places than its limit (%s)" % count)
        for c in held:
            c.close()
        h.cmd("set 10 0"); h.cmd("apply")

        # A reply that is never taken (the peer half-closed), or taken 16 KB a second against a
        # least rate of 64 KB a window, ends within a few windows; one read at once comes whole.
        h.cmd("leastrate 2000 65536")
        half = connect_from("127.0.0.9", p)
        half.sendall(b"GET /size/10000000?id=halfclosed HTTP/1.0\r\n\r\n")
        half.shutdown(socket.SHUT_WR)
        sip = socket.socket()
        sip.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
        sip.bind(("127.0.0.9", 0))
        sip.connect(("127.0.0.1", p))
        sip.sendall(b"GET /size/10000000?id=sipping HTTP/1.0\r\n\r\n")
        sip.setblocking(False)
        end = time.time() + 12
        count = None
        while time.time() < end and count != "CONNECTIONS 0":
            got = 0
            try:
                while got < 16384:
                    b = sip.recv(16384 - got)
                    if not b:
                        break
                    got += len(b)
            except OSError:
                pass
            time.sleep(1)
            h.cmd("connections")
            count = h.wait_for("CONNECTIONS", 3)
        check(count == "CONNECTIONS 0", "replies not taken, or taken too slowly, end (%s)" % count)
        half.close()
        sip.close()
        check(statuses(h, "id=halfclosed") == ["903"] and statuses(h, "id=sipping") == ["903"],
              "each is logged 903: %s %s" % (statuses(h, "id=halfclosed"), statuses(h, "id=sipping")))
        reply = exchange("127.0.0.9", b"GET /size/10000000 HTTP/1.0\r\n\r\n", timeout=10)
        check(reply.startswith(b"HTTP/1.0 200") and len(reply.partition(b"\r\n\r\n")[2]) == 10000000,
              "a reply read as it comes arrives whole (%d bytes)" % len(reply))

        # The header limit holds however the bytes come: in one send, 10,000 header lines or a
        # 160 KB request line get no reply, and the log keeps no more of them than the limit.
        lines = b"".join(b"X-Line-%05d: v\r\n" % i for i in range(10000))
        check(exchange("127.0.0.10", b"GET /ok?id=lines HTTP/1.0\r\n" + lines + b"\r\n") == b"",
              "10,000 header lines in one send get no reply")
        check(exchange("127.0.0.10", b"GET /ok?id=longline&" + b"p" * (160 << 10) + b" HTTP/1.0\r\n\r\n") == b"",
              "a 160 KB request line gets no reply")
        logged = h.log_lines()
        check(statuses(h, "id=lines") == ["913"] and statuses(h, "id=longline") == ["913"],
              "both are logged 913: %s %s" % (statuses(h, "id=lines"), statuses(h, "id=longline")))
        longest = max(len(l) for l in logged)
        check(longest < 33000, "no log line is longer than the header limit allows (%d)" % longest)
    finally:
        h.stop()


started = time.time()
chosen = sys.argv[2:]  # names of scenarios to run alone, e.g. "slow rate"
if chosen:
    for name in chosen:
        globals()["scenario_" + name]()
else:
    scenario_http()
    scenario_hostile()
    scenario_requests()
    # The slow ones mostly wait: they run side by side.
    threads = [threading.Thread(target=f) for f in (scenario_slow, scenario_lockout, scenario_rate, scenario_ports,
                                                      scenario_trickle)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    scenario_descriptors()
    scenario_timezone()
    scenario_wrk()
left = [d for d in data_folders if os.path.exists(d)]
check(not left, "no harness leaves its data folder behind: " + " ".join(left))
print("scenarios took %.0f s" % (time.time() - started))
if failures:
    print("%d failure(s)" % len(failures))
    sys.exit(1)
print("all scenarios passed")
