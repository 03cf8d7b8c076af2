#!/usr/bin/env python3
"""The cost of sitting idle, side by side in one run (bench/idle.sh runs it).

  idle.py --program NAME=PATH ... --harness NAME=PATH ... [--floor PATH] [--seconds S] [--rounds N]

- Each program (--program, any number: a tree before and after a change) with its main window
  open and untouched on a private Xvfb, in a fresh home, after a settling pause; xclock beside
  them on the same server.
- Each server harness (--harness) holding 100 idle connections that send nothing, and
  nginx-light (one worker) holding as many. The harness polls every 20 ms for 10 s after the
  last activity (an accept is one) and every 200 ms after, and closes connections that send no
  header within 20 s: the pool is opened three times, and each time the 9 s after the accepts
  and the 8 s after those are measured, 27 and 24 s in all.
- The floor (--floor, bench_wake_floor): a process that does nothing but wake every 20 ms and
  then every 200 ms, as the harness's poll does in the two phases; what the wake-ups alone
  cost on this machine, in the same run.
- Wake-ups a second: every thread's voluntary and involuntary context switches
  (/proc/PID/task/*/status); CPU: every thread's run time (/proc/PID/task/*/schedstat, in
  nanoseconds), and the clock ticks of /proc/PID/stat beside it. Rounds take turns in the order
  of the names, and the medians are shown.
"""
import os, shutil, signal, socket, statistics, subprocess, sys, tempfile, time

from loopback_peers import children, free_port, start_nginx

ARGS = sys.argv[1:]


def values(flag):
    return [ARGS[i + 1] for i, a in enumerate(ARGS) if a == flag and i + 1 < len(ARGS)]


SECONDS = float(values("--seconds")[0]) if values("--seconds") else 30
ROUNDS = int(values("--rounds")[0]) if values("--rounds") else 3
PROGRAMS = [v.split("=", 1) for v in values("--program")]
FLOOR = values("--floor")[0] if values("--floor") else None
HARNESSES = [v.split("=", 1) for v in values("--harness")]
POOL = 100
CLK = os.sysconf("SC_CLK_TCK")


def tasks(pids):
    out = []
    for pid in pids:
        try:
            out += ["/proc/%d/task/%s" % (pid, t) for t in os.listdir("/proc/%d/task" % pid)]
        except OSError:
            pass
    return out


def usage(pids):
    """Context switches and run time (ns) per thread, and the processes' clock ticks."""
    per = {}
    for t in tasks(pids):
        try:
            switches = 0
            for line in open(t + "/status"):
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
            run = int(open(t + "/schedstat").read().split()[0])
            per[t] = (switches, run)
        except OSError:
            pass
    ticks = 0
    for pid in pids:
        try:
            fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return per, ticks


def measure(pids, seconds):
    before, ticks0 = usage(pids)
    t0 = time.monotonic()
    time.sleep(seconds)
    after, ticks1 = usage(pids)
    wall = time.monotonic() - t0
    switches = sum(a[0] - before.get(t, (0, 0))[0] for t, a in after.items())
    run = sum(a[1] - before.get(t, (0, 0))[1] for t, a in after.items())
    return switches / wall, run / 1e9 / wall * 100, (ticks1 - ticks0) / CLK / wall * 100, len(after)


class Xvfb:
    # A number of its own, well above the ones servers started by others pick first: two
    # servers that race for the lowest free number may take each other's socket away.
    def __init__(self):
        for n in range(600 + os.getpid() % 300, 1000):
            if os.path.exists("/tmp/.X%d-lock" % n):
                continue
            r, w = os.pipe()
            self.p = subprocess.Popen(["Xvfb", ":%d" % n, "-displayfd", str(w), "-screen", "0", "1024x768x24",
                                       "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
            os.close(w)
            got = os.read(r, 32).decode().strip()
            os.close(r)
            if got:
                self.display = ":" + got
                return
            self.p.wait()
        raise RuntimeError("no display number free")

    def stop(self):
        self.p.terminate()
        self.p.wait(10)


def window_of(display, name, seconds=30):
    end = time.time() + seconds
    env = dict(os.environ, DISPLAY=display)
    while time.time() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % name], env=env,
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[0]
        time.sleep(0.2)
    return None


def idle_program(display, argv, title):
    home = tempfile.mkdtemp(prefix="idle-home-")
    env = dict(os.environ, DISPLAY=display, HOME=home, TMPDIR=home)
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if title and not window_of(display, title):
            return None
        time.sleep(5)  # the splash's second and the start's last work
        return measure([p.pid], SECONDS)
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        shutil.rmtree(home, ignore_errors=True)


def held_pool(port, pids):
    """Opens the pool three times; each time measures the 9 s after the accepts, when the
    harness polls every 20 ms (10 s from the last activity), and the 8 s after those, when it
    polls every 200 ms, up to the header deadline. Both phases summed over the three."""
    phases = [[], []]
    for _ in range(3):
        held = [socket.create_connection(("127.0.0.1", port)) for _ in range(POOL)]
        time.sleep(0.5)
        try:
            phases[0].append(measure(pids, 9))
            time.sleep(1.5)
            phases[1].append(measure(pids, 8))
        finally:
            for s in held:
                s.close()
        time.sleep(0.5)
    mean = lambda runs, i: statistics.mean(r[i] for r in runs)
    return tuple(tuple(mean(runs, i) for i in range(3)) + (runs[-1][3],) for runs in phases)


def idle_harness(path):
    data = tempfile.mkdtemp(prefix="idle-data-")
    port = free_port()
    p = subprocess.Popen([path, "--port", str(port), "--data", data, "--pool", str(POOL), "--max-life", "600"],
                         stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        for line in p.stdout:
            if line.startswith("LISTENING"):
                break
        time.sleep(1)
        return held_pool(port, [p.pid])
    finally:
        try:
            p.stdin.write("close\n")
            p.stdin.flush()
            p.wait(10)
        except Exception:
            p.kill()
            p.wait()
        shutil.rmtree(data, ignore_errors=True)


def idle_nginx():
    root = tempfile.mkdtemp(prefix="idle-nginx-")
    os.makedirs(os.path.join(root, "www"))
    # Keep-alive on: the pool's connections are to stay open and idle.
    p, port = start_nginx(root, keepalive=True)
    try:
        time.sleep(1)
        return held_pool(port, children(p.pid))
    finally:
        p.terminate()
        p.wait(10)
        shutil.rmtree(root, ignore_errors=True)


def idle_floor(path):
    """The bare wake-ups at the harness's two poll periods, for as long as its two phases."""
    phases = []
    for period, seconds in (("20", 9), ("200", 8)):
        p = subprocess.Popen([path, period])
        try:
            time.sleep(0.5)
            phases.append(measure([p.pid], seconds))
        finally:
            p.terminate()
            p.wait(10)
    return tuple(phases)


def show(name, runs):
    ok = [r for r in runs if r]
    if not ok:
        print("%-22s did not run" % name)
        return
    med = [statistics.median(r[i] for r in ok) for i in range(3)]
    each = "  ".join("%.1f/%.3f" % (r[0], r[1]) for r in ok)
    print("%-22s %9.1f %11.3f %11.3f %8d   (%s)" % (name, med[0], med[1], med[2], ok[-1][3], each))
    sys.stdout.flush()


def main():
    print("load before: %s" % open("/proc/loadavg").read().strip())
    print("%-22s %9s %11s %11s %8s   %s" % ("", "wakeups/s", "cpu % (ns)", "cpu % (tck)", "threads",
                                              "each round: wake-ups/s / cpu %"))
    if PROGRAMS:
        x = Xvfb()
        try:
            results = {name: [] for name, _ in PROGRAMS}
            results["xclock"] = []
            for _ in range(ROUNDS):
                for name, path in PROGRAMS:
                    results[name].append(idle_program(x.display, [path], "Vorantis"))
                results["xclock"].append(idle_program(x.display, ["xclock"], "xclock"))
            print("window open, untouched, %.0f s windows, %d rounds:" % (SECONDS, ROUNDS))
            for name, runs in results.items():
                show("  " + name, runs)
        finally:
            x.stop()
    if HARNESSES:
        results = {name: [] for name, _ in HARNESSES}
        results["nginx"] = []
        if FLOOR:
            results["floor"] = []
        for _ in range(ROUNDS):
            for name, path in HARNESSES:
                results[name].append(idle_harness(path))
            results["nginx"].append(idle_nginx())
            if FLOOR:
                results["floor"].append(idle_floor(FLOOR))
        print("server, %d idle connections, 3 x 9 s after the accepts (harness polls every 20 ms), %d rounds:"
              % (POOL, ROUNDS))
        for name, runs in results.items():
            show("  " + name, [r[0] if r else None for r in runs])
        print("server, %d idle connections, 3 x 8 s after those (harness polls every 200 ms), %d rounds:" % (POOL, ROUNDS))
        for name, runs in results.items():
            show("  " + name, [r[1] if r else None for r in runs])
    print("load after: %s" % open("/proc/loadavg").read().strip())


main()
