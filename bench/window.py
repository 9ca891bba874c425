#!/usr/bin/env python3
"""Window mode measured as `make bench` measures the terminal: gorxsetup in a
window on a private Xvfb, idle in the main menu, in the key capture and in
the joystick button capture (CPU time and wake-ups from /proc over IDLE
seconds), and its peak memory (VmHWM), over repeated runs.  Each run beeps
first (arrows refused in a chat macro's field), so that what the sound
leaves running is measured too."""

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
        wid = xdo(env, "search", "--sync", "--onlyvisible", "--name", "^gorxsetup - ").stdout.split()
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
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(game, ignore_errors=True)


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
        res = {}
        run(binary, src, env, {})  # a warm-up
        for _ in range(args.runs):
            run(binary, src, env, res)
    finally:
        xvfb.kill()
        xvfb.wait()
        os.unlink(path)
    print("window mode, %d runs, medians (min-max), idle %.0f s each:" % (args.runs, bench.IDLE))
    for key, what in [("idle.menu.cpu_ms", "idle in the menu, CPU ms"),
                      ("idle.menu.wakeups", "  wake-ups"),
                      ("idle.keycap.cpu_ms", "idle in the key capture, CPU ms"),
                      ("idle.keycap.wakeups", "  wake-ups"),
                      ("idle.joycap.cpu_ms", "idle in the button capture, CPU ms"),
                      ("idle.joycap.wakeups", "  wake-ups"),
                      ("peak.kib", "peak resident memory (VmHWM), KiB")]:
        v = res[key]
        print("  %-40s %8.2f  (%g-%g)" % (what, statistics.median(v), min(v), max(v)))


if __name__ == "__main__":
    main()
