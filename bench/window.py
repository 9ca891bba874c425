#!/usr/bin/env python3
"""Window mode measured as `make bench` measures the terminal: gorxsetup in a
window on a private Xvfb, idle in a text field (its cursor blinking: the
display server's CPU time too), in the main menu, in the key capture and
in the joystick button capture (CPU time and wake-ups from /proc over IDLE
seconds), its peak memory (VmHWM) and its threads, over repeated runs; the
same in full screen at five times the page's size (a 3600x2000 screen,
openbox asked for it) where openbox is installed; then on Wayland, in a
weston nested in the first Xvfb, where weston is installed.  Each run beeps
(arrows refused in a chat macro's field), so that what the sound leaves
running is measured too.

Then the first frame: from the start of the process to its first picture
put on the screen (an image put into the X window, seen by
bench/firstframe.c preloaded; on Wayland the first buffer attached to the
window's surface, as WAYLAND_DEBUG tells it), side by side with a bare SDL2
window drawing through SDL's framebuffer (bench/barewindow.c), runs
alternating.  Its status is 2 when a capture or the menu woke the process,
or a first frame took more than 1.05 times the bare window's."""

import argparse
import ctypes
import os
import re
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


def idle(pid, res, where, server=None):
    """CPU milliseconds and wake-ups per second of the process at rest, and
    of the display server's processes (`server`) where given."""
    time.sleep(bench.SETTLE * 4)
    c0, w0 = bench.proc_usage(pid)
    s0 = sum(bench.proc_usage(p)[0] for p in server or [])
    time.sleep(bench.IDLE)
    c1, w1 = bench.proc_usage(pid)
    s1 = sum(bench.proc_usage(p)[0] for p in server or [])
    res.setdefault("idle.%s.cpu_ms" % where, []).append((c1 - c0) / 1e6 / bench.IDLE)
    res.setdefault("idle.%s.wakeups" % where, []).append((w1 - w0) / bench.IDLE)
    if server:
        res.setdefault("idle.%s.server_ms" % where, []).append((s1 - s0) / 1e6 / bench.IDLE)


def xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    return x


def focus_under_pointer(display):
    """The X keyboard's focus back to whatever window the pointer is in
    (PointerRoot), as before a window that had it ended."""
    x = xlib()
    d = x.XOpenDisplay(display.encode())
    x.XSetInputFocus(d, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
    x.XFlush(d)
    x.XCloseDisplay(d)


def net_wm_fullscreen(display, wid):
    """Asks the window manager for the window in full screen
    (_NET_WM_STATE), as its own key or menu would."""
    x = xlib()

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    d = x.XOpenDisplay(display.encode())
    e = Event()
    e.xclient.type = 33  # ClientMessage
    e.xclient.window = int(wid)
    e.xclient.message_type = x.XInternAtom(d, b"_NET_WM_STATE", 0)
    e.xclient.format = 32
    e.xclient.data[0] = 1  # add
    e.xclient.data[1] = x.XInternAtom(d, b"_NET_WM_STATE_FULLSCREEN", 0)
    x.XSendEvent(d, x.XDefaultRootWindow(d), 0, (1 << 19) | (1 << 20), ctypes.byref(e))
    x.XFlush(d)
    x.XCloseDisplay(d)


def run(binary, src, env, res, server=None, fullscreen=False):
    game = bench.make_game(binary, src)
    proc = subprocess.Popen([os.path.join(game, "gorxsetup")], cwd=game, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        if "WAYLAND_DISPLAY" in env:
            # No X window to find: the keys go to the compositor's window,
            # which gives them to the one it shows.
            focus_under_pointer(env["DISPLAY"])
            xdo(env, "mousemove", "0", "0")
            time.sleep(3)
        else:
            wid = xdo(env, "search", "--sync", "--onlyvisible", "--name", "^GORX Setup - ").stdout.split()
            if not wid:
                raise SystemExit("no window")
            if fullscreen:
                net_wm_fullscreen(env["DISPLAY"], wid[0])
                time.sleep(1)
            xdo(env, "windowfocus", wid[0])
            time.sleep(0.5)
        # The chat macros (Lancer jeu Raseau/Modem/Sarie, the last row), a
        # field with its cursor, three refused keys, back to the main menu;
        # then the beeps' audio is given its time to close.
        keys(env, *["Down"] * 5, "Return", *["Down"] * 4, "Return")
        keys(env, "Return")
        idle(proc.pid, res, "field", server)
        keys(env, "Right", "Right", "Right", "Escape", "Escape", *["Up"] * 5)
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


def first_frame(cmd, env, cwd, wayland):
    """Milliseconds from the start of `cmd` to its first picture."""
    env = dict(env, WAYLAND_DEBUG="client") if wayland else dict(env, LD_PRELOAD=env["FIRSTFRAME"])
    start = time.time()
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, errors="replace")
    frame, surface = None, None
    try:
        for line in proc.stderr:
            if not wayland:
                m = re.match(r"first frame at (\d+)", line)
                if m:
                    frame = (int(m.group(1)) / 1e6 - start) * 1000
                    break
                continue
            # WAYLAND_DEBUG's time: the real-time clock's microseconds, in
            # 32 bits, as milliseconds.
            m = re.match(r"\[ *(\d+)\.(\d+)\] +-> (.*)", line)
            if not m:
                continue
            said = m.group(3)
            g = re.match(r"xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@\d+, wl_surface@(\d+)\)", said)
            if g and surface is None:
                surface = g.group(1)
            if surface and said.startswith("wl_surface@%s.attach(wl_buffer@" % surface):
                us = int(m.group(1)) * 1000 + int(m.group(2))
                frame = ((us - int(start * 1e6)) % (1 << 32)) / 1000
                break
    finally:
        proc.kill()
        proc.wait()
        proc.stderr.close()
    if frame is None:
        raise SystemExit("no first frame from %s" % cmd[0])
    return frame


# What gorxsetup sets for Mesa while its window opens (one thread, no
# shader cache and its thread): the bare window's path is the same with
# them.  On Wayland it is also measured with Mesa's defaults (a thread per
# CPU, and a warm shader cache).
OPENING = {"LP_NUM_THREADS": "0", "MESA_SHADER_CACHE_DISABLE": "true"}


def first_frames(binary, src, env, runs, wayland, res, work):
    game = bench.make_game(binary, src)
    bare = [os.path.join(work, "barewindow")]
    ours = [os.path.join(game, "gorxsetup")]
    kinds = [("first.bare_ms", bare, dict(env, **OPENING)), ("first.ours_ms", ours, env)]
    if wayland:
        kinds.append(("first.default_ms", bare, env))
    try:
        for _, cmd, e in kinds:  # a warm-up of each
            first_frame(cmd, e, game, wayland)
        for _ in range(runs):
            for key, cmd, e in kinds:
                res.setdefault(key, []).append(first_frame(cmd, e, game, wayland))
                time.sleep(0.2)
    finally:
        shutil.rmtree(game, ignore_errors=True)
    res["first.ratio"] = [statistics.median(res["first.ours_ms"]) / statistics.median(res["first.bare_ms"])]


def build_helpers(src, work):
    """The bare window and the preloaded library, built with the C compiler
    and SDL2's own flags."""
    cc = os.environ.get("CC", "cc")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], capture_output=True, text=True,
                           check=True).stdout.split()
    subprocess.run([cc, "-O2", "-o", os.path.join(work, "barewindow"), os.path.join(src, "bench", "barewindow.c")]
                   + flags, check=True)
    subprocess.run([cc, "-O2", "-shared", "-fPIC", "-o", os.path.join(work, "firstframe.so"),
                    os.path.join(src, "bench", "firstframe.c"), "-ldl"], check=True)
    return os.path.join(work, "firstframe.so")


def xvfb(size):
    """A private Xvfb of `size` ("WxH"): its display number and process."""
    fd, path = tempfile.mkstemp(prefix="gorxbench-display.")
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(fd), "-screen", "0", size + "x24", "-nolisten", "tcp"],
                            pass_fds=[fd], stderr=subprocess.DEVNULL)
    os.close(fd)
    try:
        for _ in range(100):
            with open(path) as f:
                display = f.read().strip()
            if display:
                return ":" + display, proc
            time.sleep(0.05)
    finally:
        os.unlink(path)
    proc.kill()
    proc.wait()
    raise SystemExit("Xvfb did not start")


def openbox(env, work):
    """openbox on the display of env, its process; None where it is missing."""
    if not shutil.which("openbox"):
        return None
    proc = subprocess.Popen(["openbox", "--sm-disable"], env=dict(env, HOME=work), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    return proc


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


ROWS = [("idle.field.cpu_ms", "in a text field, CPU ms/s"),
        ("idle.field.wakeups", "  wake-ups/s"),
        ("idle.field.server_ms", "  display server's CPU ms/s"),
        ("idle.menu.cpu_ms", "idle in the menu, CPU ms/s"),
        ("idle.menu.wakeups", "  wake-ups/s"),
        ("idle.keycap.cpu_ms", "idle in the key capture, CPU ms/s"),
        ("idle.keycap.wakeups", "  wake-ups/s"),
        ("idle.joycap.cpu_ms", "idle in the button capture, CPU ms/s"),
        ("idle.joycap.wakeups", "  wake-ups/s"),
        ("peak.kib", "peak resident memory (VmHWM), KiB"),
        ("threads", "threads"),
        ("first.bare_ms", "first frame, a bare SDL2 window, ms"),
        ("first.ours_ms", "first frame, gorxsetup, ms"),
        ("first.ratio", "  gorxsetup / the bare window"),
        ("first.default_ms", "  the bare window, Mesa's defaults, ms")]


def table(results, runs, frames):
    print("window mode, %d runs (first frames: %d), medians (min-max), idle %.0f s each:" % (runs, frames, bench.IDLE))
    kinds = list(results)
    print("  %-40s " % "" + "".join("%30s" % k for k in kinds))
    for key, what in ROWS:
        cells = []
        for k in kinds:
            v = results[k].get(key)
            cells.append("%30s" % ("%.2f (%.4g-%.4g)" % (statistics.median(v), min(v), max(v)) if v else "-"))
        print("  %-40s " % what + "".join(cells))
    missed = ["%s %s: not 0" % (k, key) for k in kinds for key, _ in ROWS
              if key.endswith(".wakeups") and "field" not in key and results[k].get(key)
              and statistics.median(results[k][key]) != 0]
    missed += ["%s first frame: %.2f times the bare window's" % (k, results[k]["first.ratio"][0])
               for k in kinds if results[k].get("first.ratio", [0])[0] > 1.05]
    for m in missed:
        print("  [missed] " + m)
    return missed


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--binary", default="build/gorxsetup")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=21, help="first frames of each program measured")
    args = ap.parse_args()
    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="gorxbench-window.")
    procs = []
    results = {"X11": {}}
    try:
        preload = build_helpers(src, work)
        display, x = xvfb("1280x1024")
        procs.append(x)
        env = dict(os.environ, DISPLAY=display, GORX_DISPLAY="window", FIRSTFRAME=preload)
        env.pop("WAYLAND_DISPLAY", None)
        run(binary, src, env, {})  # a warm-up
        for _ in range(args.runs):
            run(binary, src, env, results["X11"], [x.pid])
        first_frames(binary, src, env, args.frames, False, results["X11"], work)
        nested = weston(env, work)
        if nested:
            wenv, wproc = nested
            procs.append(wproc)
            results["Wayland (weston)"] = res = {}
            for _ in range(args.runs):
                run(binary, src, wenv, res, [wproc.pid, x.pid])
            first_frames(binary, src, dict(wenv, SDL_VIDEODRIVER="wayland"), args.frames, True, res, work)
        big, bigx = xvfb("3600x2000")
        procs.append(bigx)
        benv = dict(env, DISPLAY=big)
        wm = openbox(benv, work)
        if wm:
            procs.append(wm)
            results["X11, 5x full screen"] = {}
            for _ in range(args.runs):
                run(binary, src, benv, results["X11, 5x full screen"], [bigx.pid], fullscreen=True)
    finally:
        for p in reversed(procs):
            p.kill()
            p.wait()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(2 if table(results, args.runs, args.frames) else 0)


if __name__ == "__main__":
    main()
