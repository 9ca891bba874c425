"""The time from F10 on "Sauver les parametres et lancer GORX II" to the first
instruction of the game as a DOS program in the DOS emulator, beside the
emulator started directly with the same configuration and commands, for
each engine named (--engine, again for another; dosbox on the PATH by
default).  With DISPLAY set the emulators open their windows there (as
dosbox-staging needs), else they run on SDL's dummy video driver.

The DOS stand-in creates C:\\STAMP.TXT first thing; its modification time is
the moment.  Runs alternate between the two ways, so that a change of load
weighs on both alike; the medians are compared.
"""

import argparse
import os
import pty
import re
import select
import shutil
import statistics
import sys
import tempfile
import time

F10 = b"\x1b[21~"
DOWN = b"\x1b[B"


def drain(fd, seconds, until=None):
    """Reads the pty for `seconds`, or until `until` has been seen."""
    seen, end = b"", time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
            if until and until in seen:
                break
    return seen


def spawn(argv, cwd, env):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.execve(argv[0], argv, env)
    return pid, fd


def finish(pid, fd):
    while True:
        drain(fd, 0.05)
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
    os.close(fd)


def stamp_after(game, start_ns, pid, fd, timeout=20):
    path = os.path.join(game, "STAMP.TXT")
    end = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > end:
            sys.exit("the DOS program never started")
        drain(fd, 0.002)
    ms = (os.stat(path).st_mtime_ns - start_ns) / 1e6
    finish(pid, fd)
    os.remove(path)
    return ms


def through_setup(binary, game, env):
    pid, fd = spawn([binary], game, env)
    drain(fd, 5, until=b"Menu Principal")
    os.write(fd, DOWN * 4)
    drain(fd, 0.3)
    start = time.time_ns()
    os.write(fd, F10)
    return stamp_after(game, start, pid, fd)


def direct(argv, game, env):
    start = time.time_ns()
    pid, fd = spawn(argv, game, env)
    return stamp_after(game, start, pid, fd)


def measure(binary, stub, emulator, runs):
    top = tempfile.mkdtemp(prefix="gorxbench.")
    game = os.path.join(top, "game")
    os.makedirs(os.path.join(top, "run"), mode=0o700)
    os.makedirs(game)
    shutil.copy(stub, os.path.join(game, "gorx2.exe"))
    open(os.path.join(game, "default.cfg"), "w").close()
    with open(os.path.join(game, "dosbox.conf"), "w") as f:
        f.write("[mixer]\nnosound=true\n")
    env = dict(os.environ, TERM="xterm-256color", SDL_AUDIODRIVER="dummy",
               HOME=top, XDG_RUNTIME_DIR=os.path.join(top, "run"))
    if not env.get("DISPLAY"):
        env["SDL_VIDEODRIVER"] = "dummy"
    for name in ("GORX_DOSBOX", "GORX_DOSBOX_DIALECT", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"):
        env.pop(name, None)
    env["GORX_DOSBOX"] = emulator
    # One start through a recorder keeps the emulator's argument vector, a
    # copy of each file and the path of each directory it is handed open
    # (by /proc/self/fd names), for the direct starts.  The engine's
    # dialect is asked once, as a player's first start does.
    recorder = os.path.join(top, "record")
    with open(recorder, "w") as f:
        f.write('#!/bin/sh\nprintf "%%s\\0" "$@" > "%s/argv"\n' % top +
                'for f in /proc/self/fd/*; do n=${f##*/}; [ -f "$f" ] && cp "$f" "%s/fd-$n"; ' % top +
                'printf "%%s %%s\\n" "$n" "$(readlink "$f")" >> "%s/fds"; done\n' % top +
                'exec %s "$@"\n' % emulator)
    os.chmod(recorder, 0o755)
    through_setup(binary, game, dict(env, GORX_DOSBOX=recorder))
    through_setup(binary, game, env)
    with open(os.path.join(top, "argv")) as f:
        words = f.read().split("\0")[:-1]
    with open(os.path.join(top, "fds")) as f:
        fds = dict(line.rstrip("\n").split(" ", 1) for line in f)

    def direct_word(w):
        m = re.fullmatch(r"/proc/self/fd/(\d+)", w)
        if m and os.path.exists(os.path.join(top, "fd-" + m.group(1))):
            return os.path.join(top, "fd-" + m.group(1))
        return re.sub(r"/proc/self/fd/(\d+)", lambda m: fds[m.group(1)], w)

    argv = [emulator] + [direct_word(w) for w in words]
    # The start's mark has no directory of its own in a direct start.
    os.makedirs(direct_word(re.search(r'mount m "([^"]*)"', " ".join(words)).group(1)), exist_ok=True)
    setup, alone = [], []
    for i in range(runs):
        setup.append(through_setup(binary, game, env))
        alone.append(direct(argv, game, env))
        print("  run %2d: through the setup %6.1f ms, the emulator alone %6.1f ms" % (i + 1, setup[-1], alone[-1]))
    a, b = statistics.median(setup), statistics.median(alone)
    print("DOS launch on %s: F10 to the DOS program's first instruction %.1f ms (median of %d), the emulator "
          "started directly %.1f ms: %.3fx (goal at most 1.1x) %s" % (emulator, a, runs, b, a / b,
                                                                     "ok" if a / b <= 1.1 else "MISSED"))
    shutil.rmtree(top)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--binary", default="build/gorxsetup")
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--engine", action="append", help="an emulator to start the game in (default: dosbox)")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    stub = os.path.join(os.path.dirname(binary), "dos", "gorx2.exe")
    engines = args.engine or [shutil.which("dosbox")]
    if not all(engines) or not os.path.exists(stub):
        print("DOS launch: dosbox or the DOS stand-in (nasm) missing: not measured")
        return
    for emulator in engines:
        measure(binary, stub, os.path.abspath(emulator), args.runs)


if __name__ == "__main__":
    main()
