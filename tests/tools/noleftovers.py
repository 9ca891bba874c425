#!/usr/bin/env python3
"""Runs a command and fails when it leaves a process or a tmux socket behind.

Usage: noleftovers.py COMMAND [ARG...]

The command runs with this process as its child subreaper, so whatever it
starts and abandons, daemons included (a tmux server, a detached GNU screen),
comes back to us as an orphan instead of to init.  Once the command is done,
every process still below us is listed and ended, as is every tmux socket
left in the socket directory the command was given (TMUX_TMPDIR, one of its
own, so that another user of the machine's tmux is not taken for it);
either fails the run.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36


def tmux_sockets(base):
    d = os.path.join(base, "tmux-%d" % os.getuid())
    try:
        return {os.path.join(d, n) for n in os.listdir(d)}
    except OSError:
        return set()


def descendants(root):
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rfind(")") + 2:].split()
        if fields[0] == "Z":
            continue
        children.setdefault(int(fields[1]), []).append(int(pid))
    found, todo = [], [root]
    while todo:
        for c in children.get(todo.pop(), []):
            found.append(c)
            todo.append(c)
    return found


def cmdline(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def reap():
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG) == (0, 0):
                return
        except ChildProcessError:
            return


def main():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("noleftovers: cannot become a subreaper", file=sys.stderr)
        return 2
    base = tempfile.mkdtemp(prefix="noleftovers.")
    child = subprocess.Popen(sys.argv[1:], env=dict(os.environ, TMUX_TMPDIR=base))
    # Orphans that end while the command runs are reaped at once: a zombie
    # would still answer kill -0, as a test that waits for a process's end
    # asks.
    while True:
        pid, st = os.wait()
        if pid == child.pid:
            status = os.waitstatus_to_exitcode(st)
            break
    if status < 0:
        status = 128 - status
    # What is going away by itself (a server told to stop) gets a moment.
    time.sleep(1)
    reap()
    left = descendants(os.getpid())
    for pid in left:
        print("noleftovers: left running: %d %s" % (pid, cmdline(pid)), file=sys.stderr)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    reap()
    sockets = sorted(tmux_sockets(base))
    for s in sockets:
        print("noleftovers: tmux socket left: %s" % s, file=sys.stderr)
    shutil.rmtree(base, ignore_errors=True)
    if status == 0 and (left or sockets):
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
