#!/usr/bin/env python3
"""End-to-end server figures on the loopback address, on demand (bench/server_loopback.sh runs it).

  server_loopback.py HARNESS [--seconds S] [--rounds N] [--levels 1,10,50,100] [--before HARNESS]

- wrk at 1, 10, 50 and 100 connections against the harness and against nginx serving the
  same 1 KB body in the same run: requests per second, p50 and p99 latency, non-2xx
  answers, and the server's CPU share over the run (from /proc); with --rounds N each pair
  runs N times, taking turns, and the medians are shown (other work on the machine makes
  single runs noisy); --before adds a second harness (the tree before a change) to the turns;
- the server's CPU with 100 idle connections held open;
- one 100 MB reply at the highest allowance (20,480,000 B/s: about 5 s), against nginx;
- rate accuracy: 655,360 bytes at 65,536 B/s (about 10 s).
The pacing ceiling a slot allows follows from the 20 ms poll and three polls a request, so
the harness is measured against that ceiling, nginx only gives the machine's baseline.
"""
import os, re, shutil, socket, statistics, subprocess, sys, tempfile, time

from loopback_peers import children, free_port, start_nginx

HARNESS = sys.argv[1]
SECONDS = int(sys.argv[sys.argv.index("--seconds") + 1]) if "--seconds" in sys.argv else 15
ROUNDS = int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv else 1
LEVELS = ([int(c) for c in sys.argv[sys.argv.index("--levels") + 1].split(",")] if "--levels" in sys.argv
          else [1, 10, 50, 100])
BEFORE = sys.argv[sys.argv.index("--before") + 1] if "--before" in sys.argv else None
BODY = 1024
POOL = 100


def cpu(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_of(pids):
    return sum(cpu(p) for p in pids)


def start_harness(*sets, path=None):
    data = tempfile.mkdtemp(prefix="bench~")
    port = free_port()
    args = [path or HARNESS, "--port", str(port), "--data", data, "--pool", str(POOL), "--max-life", "900"]
    for s in sets:
        args += ["--set", s]
    p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    for line in p.stdout:
        if line.startswith("LISTENING"):
            break
    return p, port, data


def stop_harness(p, data):
    try:
        p.stdin.write("close\n")
        p.stdin.flush()
        p.wait(5)
    except Exception:
        p.kill()
    shutil.rmtree(data, ignore_errors=True)


def ms(text):
    m = re.match(r"([\d.]+)(us|ms|s)", text)
    if not m:
        return float("nan")
    v = float(m.group(1))
    return v / 1000 if m.group(2) == "us" else v * 1000 if m.group(2) == "s" else v


def wrk(url, c, pids):
    before, t0 = cpu_of(pids), time.time()
    out = subprocess.run(["wrk", "-t%d" % min(2, c), "-c%d" % c, "-d%ds" % SECONDS, "--latency", "-H", "Connection: close", url],
                         capture_output=True, text=True).stdout
    share = (cpu_of(pids) - before) / (time.time() - t0) * 100
    rps = re.search(r"Requests/sec:\s+([\d.]+)", out)
    p50 = re.search(r"\n\s+50%\s+(\S+)", out)
    p99 = re.search(r"\n\s+99%\s+(\S+)", out)
    non = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    err = re.search(r"Socket errors: (.*)", out)
    return (float(rps.group(1)) if rps else 0, ms(p50.group(1)) if p50 else float("nan"),
            ms(p99.group(1)) if p99 else float("nan"), int(non.group(1)) if non else 0, share,
            err.group(1).strip() if err else "none")


def fetch_seconds(url):
    """Seconds for the whole fetch, seconds from the first byte on, and the bytes read."""
    out = subprocess.run(["curl", "-sS", "-o", "/dev/null", "-w", "%{size_download} %{time_starttransfer} %{time_total}",
                          "--http1.0", url], capture_output=True, text=True).stdout.split()
    if len(out) != 3:
        return 0.0, 0.0, 0
    size, first, total = int(out[0]), float(out[1]), float(out[2])
    return total, total - first, size


def main():
    root = tempfile.mkdtemp(prefix="bench-nginx-")
    os.makedirs(os.path.join(root, "www"))
    pattern = bytes(ord("a") + i % 26 for i in range(BODY))
    open(os.path.join(root, "www", "1k"), "wb").write(pattern)
    with open(os.path.join(root, "www", "100m"), "wb") as f:
        f.truncate(100 * 1024 * 1024)
    nginx, nport = start_nginx(root)
    harness, hport, data = start_harness("11=20480000")
    print("wrk -t2 (-t1 at c1) -d%ds, Connection: close, %d-byte body; harness pool %d; median of %d round(s)"
          % (SECONDS, BODY, POOL, ROUNDS))
    print("%-8s %4s %10s %9s %9s %7s %7s  %s" % ("server", "c", "req/s", "p50 ms", "p99 ms", "non2xx", "cpu %", "socket errors"))
    servers = (("harness", "http://127.0.0.1:%d/size/%d" % (hport, BODY), [harness.pid]),
               ("nginx", "http://127.0.0.1:%d/1k" % nport, children(nginx.pid)))
    if BEFORE:
        old, oport, odata = start_harness("11=20480000", path=BEFORE)
        servers = (("before", "http://127.0.0.1:%d/size/%d" % (oport, BODY), [old.pid]),) + servers
    for c in LEVELS:
        runs = {name: [] for name, _, _ in servers}
        for k in range(ROUNDS):
            order = servers if k % 2 == 0 else servers[::-1]
            for name, url, pids in order:
                runs[name].append(wrk(url, c, pids))
        for name, _, _ in servers:
            r = runs[name]
            med = tuple(statistics.median(x[i] for x in r) for i in range(5)) + (r[-1][5],)
            print("%-8s %4d %10.0f %9.2f %9.2f %7d %7.1f  %s" % ((name, c) + med))
            sys.stdout.flush()
    if BEFORE:
        stop_harness(old, odata)

    # The socket table polls every 20 ms for 10 s after the last traffic, then every 200 ms:
    # both phases are shown. Connections that send nothing are closed 20 s after they came
    # (the header deadline), so both windows fall within those 20 s.
    held = [socket.create_connection(("127.0.0.1", hport)) for _ in range(POOL)]
    time.sleep(1)
    before = cpu(harness.pid)
    time.sleep(8)
    busy = (cpu(harness.pid) - before) / 8 * 100
    time.sleep(2)
    before = cpu(harness.pid)
    time.sleep(8)
    quiet = (cpu(harness.pid) - before) / 8 * 100
    print("harness CPU with %d idle connections: %.2f %% in the 10 s after traffic, %.2f %% after" % (POOL, busy, quiet))
    for s in held:
        s.close()
    time.sleep(1)

    # The harness builds the 100 MB reply before its first byte: the transfer is timed from there.
    t, tt, n = fetch_seconds("http://127.0.0.1:%d/size/104857600" % hport)
    tn, _, nn = fetch_seconds("http://127.0.0.1:%d/100m" % nport)
    print("100 MB at 20,480,000 B/s: harness %.2f s, %.2f s from the first byte (%d bytes), nginx %.2f s (%d bytes)"
          % (t, tt, n, tn, nn))
    stop_harness(harness, data)

    harness, hport, data = start_harness("11=65536")
    t, _, n = fetch_seconds("http://127.0.0.1:%d/size/655360" % hport)
    print("655,360 bytes at 65,536 B/s: %.2f s (%d bytes; 10 s expected)" % (t, n))
    stop_harness(harness, data)
    nginx.terminate()
    nginx.wait(5)
    shutil.rmtree(root, ignore_errors=True)


main()
