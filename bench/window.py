#!/usr/bin/env python3
"""Window mode measured as `make bench` measures the terminal: gorxsetup in a
window on a private Xvfb, idle in the main menu, in the key capture and in
the joystick button capture (CPU time and wake-ups from /proc over IDLE
seconds), its peak memory (VmHWM) and its threads, over repeated runs; then
the same on Wayland, in a weston nested in that Xvfb, where weston is
installed.  Each run beeps first (arrows refused in a chat macro's field),
so that what the sound leaves running is measured too.  Its status is 2
when a capture or the menu woke the process."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402


def xdo(env, *args):
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True,
                          timeout=15)


def keys(env, *names):
    xdo(env, "key", "--delay", "60", *names)
    time.sleep(0.4)


def idle(pid, res, where):
    time.sleep(bench.SETTLE * 4)
    c0, w0 = bench.proc_usage(pid)
    time.sleep(bench.IDLE)
    c1, w1 = bench.proc_usage(pid)
    res.setdefault("idle.%s.cpu_ms" % where, []).append((c1 - c0) / 1e6)
    res.setdefault("idle.%s.wakeups" % where, []).append(w1 - w0)


def run(binary, src, env, res):
    game = bench.make_game(binary, src)
    proc = subprocess.Popen([os.path.join(game, "gorxsetup")], cwd=game, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        if "WAYLAND_DISPLAY" in env:
            # No X window to find: the keys go to the compositor's window,
            # which gives them to the one it shows.
            xdo(env, "mousemove", "0", "0")
            time.sleep(3)
        else:
            wid = xdo(env, "search", "--sync", "--onlyvisible", "--name", "^GORX Setup - ").stdout.split()
            if not wid:
                raise SystemExit("no window")
            xdo(env, "windowfocus", wid[0])
            time.sleep(0.5)
        # The chat macros (Lancer jeu Raseau/Modem/Sarie, the last row), a
        # field, three refused keys, back to the main menu; then the beeps'
        # audio is given its time to close.
        keys(env, *["Down"] * 5, "Return", *["Down"] * 4, "Return")
        keys(env, "Return", "Right", "Right", "Right", "Escape", "Escape", *["Up"] * 5)
        time.sleep(1.5)
        idle(proc.pid, res, "menu")
        # The key capture: Configuration du controleur, Clavier, the first row.
        keys(env, "Down", "Down", "Down", "Return", "Return", "Return")
        idle(proc.pid, res, "keycap")
        keys(env, "a", "Escape")
        # The joystick button capture.
        keys(env, "Return", "Down", "Down", "Return", "Return")
        idle(proc.pid, res, "joycap")
        res.setdefault("peak.kib", []).append(bench.peak_kib(proc.pid))
        res.setdefault("threads", []).append(len(os.listdir("/proc/%d/task" % proc.pid)))
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(game, ignore_errors=True)


def weston(env, work):
    """A weston nested in the Xvfb of env, on a socket of its own: the
    environment that reaches it, and its process; None where it is missing
    or does not start."""
    if not shutil.which("weston"):
        return None
    run_dir = os.path.join(work, "run")
    os.mkdir(run_dir, 0o700)
    wenv = dict(env, XDG_RUNTIME_DIR=run_dir)
    proc = subprocess.Popen(["weston", "--backend=x11-backend.so", "--socket=gorxbench", "--width=1000",
                             "--height=700", "--idle-time=0"], env=wenv,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(os.path.join(run_dir, "gorxbench")):
            time.sleep(2)  # its shell's start
            return dict(wenv, WAYLAND_DISPLAY="gorxbench"), proc
        time.sleep(0.05)
    proc.kill()
    proc.wait()
    return None


ROWS = [("idle.menu.cpu_ms", "idle in the menu, CPU ms"),
        ("idle.menu.wakeups", "  wake-ups"),
        ("idle.keycap.cpu_ms", "idle in the key capture, CPU ms"),
        ("idle.keycap.wakeups", "  wake-ups"),
        ("idle.joycap.cpu_ms", "idle in the button capture, CPU ms"),
        ("idle.joycap.wakeups", "  wake-ups"),
        ("peak.kib", "peak resident memory (VmHWM), KiB"),
        ("threads", "threads")]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--binary", default="build/gorxsetup")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = os.path.abspath(args.binary)
    fd, path = tempfile.mkstemp(prefix="gorxbench-display.")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[fd], stderr=subprocess.DEVNULL)
    os.close(fd)
    try:
        for _ in range(100):
            with open(path) as f:
                display = f.read().strip()
            if display:
                break
            time.sleep(0.05)
        else:
            raise SystemExit("Xvfb did not start")
        env = dict(os.environ, DISPLAY=":" + display, GORX_DISPLAY="window")
        env.pop("WAYLAND_DISPLAY", None)
        results = {"X11": {}}
        run(binary, src, env, {})  # a warm-up
        for _ in range(args.runs):
            run(binary, src, env, results["X11"])
        work = tempfile.mkdtemp(prefix="gorxbench-wayland.")
        nested = weston(env, work)
        if nested:
            wenv, wproc = nested
            results["Wayland (weston)"] = {}
            try:
                for _ in range(args.runs):
                    run(binary, src, wenv, results["Wayland (weston)"])
            finally:
                wproc.kill()
                wproc.wait()
        shutil.rmtree(work, ignore_errors=True)
    finally:
        xvfb.kill()
        xvfb.wait()
        os.unlink(path)
    print("window mode, %d runs, medians (min-max), idle %.0f s each:" % (args.runs, bench.IDLE))
    kinds = list(results)
    print("  %-40s " % "" + "".join("%28s" % k for k in kinds))
    for key, what in ROWS:
        cells = []
        for k in kinds:
            v = results[k][key]
            cells.append("%28s" % ("%.2f (%g-%g)" % (statistics.median(v), min(v), max(v))))
        print("  %-40s " % what + "".join(cells))
    woke = [(k, key) for k in kinds for key, _ in ROWS
            if key.endswith(".wakeups") and statistics.median(results[k][key]) != 0]
    for k, key in woke:
        print("  [missed] %s %s: not 0" % (k, key))
    sys.exit(2 if woke else 0)


if __name__ == "__main__":
    main()
