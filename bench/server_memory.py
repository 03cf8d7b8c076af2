#!/usr/bin/env python3
"""What the server keeps resident once large replies are over, on demand.

  server_memory.py HARNESS [--before HARNESS]

A harness with a pool of three serves three 100 MB replies at the highest allowance, at the
same time (one a place), each read whole, and then ten small requests. Shown: the harness's
resident memory at its start, once the large replies have ended, and after the small ones.
--before measures a harness built from the tree before a change as well.
"""
import os, shutil, socket, subprocess, sys, tempfile, threading, time

from loopback_peers import free_port

LARGE = 100 * 1000 * 1000


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def fetch(port, path):
    """The bytes of the reply, read until the server closes."""
    s = socket.create_connection(("127.0.0.1", port), timeout=60)
    s.sendall(b"GET %s HTTP/1.0\r\n\r\n" % path)
    got = 0
    while True:
        b = s.recv(1 << 20)
        if not b:
            break
        got += len(b)
    s.close()
    return got


def measure(harness):
    data = tempfile.mkdtemp(prefix="bench~")
    port = free_port()
    p = subprocess.Popen([harness, "--port", str(port), "--data", data, "--pool", "3", "--max-life", "300",
                          "--set", "11=20480000"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True)
    try:
        for line in p.stdout:
            if line.startswith("LISTENING"):
                break
        start = rss_mb(p.pid)
        sizes = []
        threads = [threading.Thread(target=lambda: sizes.append(fetch(port, b"/size/%d" % LARGE))) for _ in range(3)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        time.sleep(1)
        large = rss_mb(p.pid)
        small = [fetch(port, b"/ok") for _ in range(10)]
        time.sleep(1)
        after = rss_mb(p.pid)
        whole = all(n > LARGE for n in sizes) and len(sizes) == 3 and all(n > 2 for n in small)
        return start, large, after, whole
    finally:
        p.stdin.write("close\n")
        p.stdin.flush()
        p.wait(10)
        shutil.rmtree(data, ignore_errors=True)


def main():
    runs = [("this tree", sys.argv[1])]
    if "--before" in sys.argv:
        runs.insert(0, ("before", sys.argv[sys.argv.index("--before") + 1]))
    print("| harness | at start | after 3 x 100 MB | after 10 small | replies whole |")
    print("|---|---|---|---|---|")
    for name, harness in runs:
        start, large, after, whole = measure(harness)
        print("| %s | %.0f MB | %.0f MB | %.0f MB | %s |" % (name, start, large, after, "yes" if whole else "NO"))


if __name__ == "__main__":
    main()
