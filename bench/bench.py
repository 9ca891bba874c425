#!/usr/bin/env python3
"""The benchmark behind `make bench`: gorxsetup, dialog and whiptail in a
pseudo-terminal of 80x25 that is their controlling terminal, measured on the
wire (bytes, screen cells changed, time to the last byte of an answer) and in
/proc (CPU time, wake-ups, peak memory), over repeated runs, side by side."""

import argparse
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import fcntl
import termios

sys.dont_write_bytecode = True  # no __pycache__ left in the tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vt import Screen, visible  # noqa: E402

SETTLE = 0.050      # quiet that ends an answer (not counted in its time)
NAV_SETTLE = 0.020  # quiet enough between keys that only move us somewhere
IDLE = 2.0          # seconds of idling measured

MENU_TEXTS = [
    "Carte sonore (Musique)",
    "Carte sonore (Effets sonores)",
    "Type de controleur",
    "Configuration du controleur",
    "Sauver les parametres et lancer GORX II",
    "Lancer jeu Raseau/Modem/Sarie",
    "Lancer sauvegarde Raseau/Modem/Sarie",
]

# Rows (0-based) of the main menu's items, of the device chooser's and of
# the chooser of multiplayer games, as the program draws them.
MAIN_ROWS = [12, 13, 14, 15, 16, 18, 19]
CONSEL_KEYBOARD, CONSEL_JOYSTICK = 11, 13
NET_IPX = 9
SOCKET_ROW = 18


def now():
    return time.monotonic()


def tput(term, *args):
    r = subprocess.run(["tput", "-T", term] + [str(a) for a in args], capture_output=True)
    return r.stdout if r.returncode == 0 else b""


def proc_usage(pid):
    """(CPU ns, wake-ups) of all the process's threads so far."""
    cpu = switches = 0
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        with open("%s/%s/schedstat" % (base, tid)) as f:
            cpu += int(f.read().split()[0])
        with open("%s/%s/status" % (base, tid)) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    switches += int(line.split()[1])
    return cpu, switches


def peak_kib(pid):
    """The process's peak resident memory (VmHWM)."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


# ---- a process in a pseudo-terminal ------------------------------------------

class Dead(Exception):
    pass


class Session:
    """A program on the slave side of a new pty, in a session of its own with
    the pty as controlling terminal; we are the terminal on the master side."""

    def __init__(self, argv, cwd, term, cols=80, rows=25, silent=False, lang="C.UTF-8"):
        self.term = term
        self.silent = silent  # a terminal that never answers what it is asked
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        name = os.ttyname(slave)
        os.close(slave)
        env = {
            "TERM": term,
            "LANG": lang,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": cwd,
        }
        self.master = master
        os.set_blocking(master, False)
        self.screen = Screen(cols, rows)
        self.tail = b""
        self.total = 0
        old = os.getcwd()
        os.chdir(cwd)
        try:
            self.t0 = now()
            # setsid, then the first terminal the session leader opens becomes
            # its controlling terminal (no O_NOCTTY): what TIOCSCTTY would do.
            self.pid = os.posix_spawn(
                argv[0], argv, env, setsid=True,
                file_actions=[(os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
                              (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        finally:
            os.chdir(old)
        self.pidfd = os.pidfd_open(self.pid)
        self.eof = False
        self.exited_at = None
        self.status = None

    def _queries(self, data):
        """Answers at once what the terminal the TERM names answers: the
        device attributes (primary and, for xterm, secondary) and the
        cursor position report.  Anything else asked goes unanswered, as it
        would there."""
        seen = self.tail + data
        fresh = len(self.tail)  # a query counts once, when its last byte comes
        self.tail = seen[-8:]

        def asked(q):
            """Where each fresh copy of the query ends."""
            ends, i = [], seen.find(q)
            while i >= 0:
                if i + len(q) > fresh:
                    ends.append(i + len(q))
                i = seen.find(q, i + 1)
            return ends
        # Answered in the order asked, as a terminal does.
        da1 = b"\x1b[?6c" if self.term == "linux" else b"\x1b[?64;1;2;6;9;15;18;21;22c"
        order = [(e, da1) for q in (b"\x1b[c", b"\x1b[0c") for e in asked(q)]
        if self.term != "linux":
            order += [(e, b"\x1b[>41;380;0c") for q in (b"\x1b[>c", b"\x1b[>0c") for e in asked(q)]
        reports = sorted(e for q in (b"\x1b[6n", b"\x1b[5n") for e in asked(q))
        if reports:
            self.screen.sync()  # the position is the one after what came before
            order += list(zip(reports, self.screen.replies))
            self.screen.replies.clear()
        replies = [r for _, r in sorted(order, key=lambda x: x[0])]
        if replies:
            os.write(self.master, b"".join(replies))

    def controlling(self):
        try:
            return os.tcgetpgrp(self.master) == self.pid
        except OSError:
            return False

    def _read(self, timeout):
        """Waits up to timeout seconds; feeds what arrives to the screen.
        Returns the bytes read ("" on a timeout)."""
        if self.eof:
            if self.exited_at is None and select.select([self.pidfd], [], [], max(0.0, timeout))[0]:
                self.exited_at = now()
            raise Dead()
        fds = [self.master] if self.exited_at is not None else [self.master, self.pidfd]
        r, _, _ = select.select(fds, [], [], max(0.0, timeout))
        t = now()
        if self.pidfd in r and self.exited_at is None:
            self.exited_at = t
        if self.master not in r:
            return b""
        try:
            data = os.read(self.master, 65536)
        except (BlockingIOError, InterruptedError):
            return b""
        except OSError:
            data = b""  # EIO: every slave descriptor is closed
        if not data:
            self.eof = True
            raise Dead()
        self.last_byte = t
        self.total += len(data)
        self.screen.feed(data)
        if b"\x1b[" in data or b"\x1b" in self.tail:
            if not self.silent:
                self._queries(data)
        return data

    def answer(self, until=None, settle=SETTLE, first_timeout=1.0, max_time=5.0):
        """Reads the program's answer: the bytes up to `settle` seconds of
        quiet after `until()` holds (or after the first byte when no test is
        given).  Returns (bytes, time of the last byte or None)."""
        start = now()
        got = 0
        last = None
        while True:
            t = now()
            if t - start > max_time:
                break
            if last is None:
                wait = first_timeout - (t - start)
                if wait <= 0 and (until is None or until()):
                    break
                if wait <= 0 and until is not None:
                    wait = max_time - (t - start)
            else:
                wait = settle - (t - last)
                if wait <= 0:
                    if until is None or until():
                        break
                    wait = max_time - (t - start)
            try:
                data = self._read(wait)
            except Dead:
                break
            if data:
                got += len(data)
                last = self.last_byte
        return got, last

    def key(self, data, until=None, settle=SETTLE, first_timeout=1.0):
        """Sends a key; returns (bytes, cells changed, ms to the last byte)."""
        self.answer(settle=0.0, first_timeout=0.0)  # nothing left over
        snap = self.screen.snapshot()
        t = now()
        os.write(self.master, data)
        n, last = self.answer(until=until, settle=settle, first_timeout=first_timeout)
        ms = (last - t) * 1000 if last is not None else None
        return n, self.screen.changed_since(snap), ms

    def nav(self, data, until=None):
        return self.key(data, until=until, settle=NAV_SETTLE, first_timeout=0.5)

    def arrow(self, letter):
        # As the terminal sends it: SS3 once the program set application
        # cursor mode (DECCKM, the smkx of xterm), CSI otherwise.
        return (b"\x1bO" if self.screen.app_cursor else b"\x1b[") + letter

    def resize(self, cols, rows, until=None):
        """The window changes size: TIOCSWINSZ on the terminal side, which
        sends SIGWINCH to the foreground process group."""
        self.answer(settle=0.0, first_timeout=0.0)
        snap = self.screen.snapshot()
        self.screen.resize(cols, rows)
        t = now()
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        n, last = self.answer(until=until)
        ms = (last - t) * 1000 if last is not None else None
        return n, self.screen.changed_since(snap), ms

    def proc(self):
        return proc_usage(self.pid)

    def hwm_kib(self):
        return peak_kib(self.pid)

    def idle(self, seconds=IDLE):
        """CPU ms and wake-ups while nobody types, output drained meanwhile."""
        self.answer(settle=SETTLE, first_timeout=0.0)
        c0, s0 = self.proc()
        end = now() + seconds
        stray = 0
        while now() < end:
            try:
                stray += len(self._read(end - now()))
            except Dead:
                break
        c1, s1 = self.proc()
        return (c1 - c0) / 1e6, s1 - s0, stray

    def wait_exit(self, timeout=3.0):
        end = now() + timeout
        while self.exited_at is None and now() < end:
            try:
                self._read(end - now())
            except Dead:
                if self.exited_at is None:
                    self.eof = True
                    try:
                        self._read(end - now())
                    except Dead:
                        pass
                break
        if self.exited_at is None:
            return None
        if self.status is not None:
            return self.exited_at
        _, st = os.waitpid(self.pid, 0)
        self.status = st
        return self.exited_at

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        os.close(self.pidfd)
        os.close(self.master)


# ---- what the screens look like -----------------------------------------------

# Light grey and bright white as each colour encoding sends them: the
# terminal's own colours 7 and 15, the 256-colour entries nearest to the VGA
# palette's, and that palette's own values.
LIGHT_GREY = (7, 248, ("rgb", 170, 170, 170))
BRIGHT_WHITE = (15, 231, ("rgb", 255, 255, 255))


def is_bar(cell):
    # Attribute 0x7F: bright white on light grey; bright as bold where the
    # terminal has only eight colours.  A blank shows only its background.
    v = visible(cell)
    return v[2] in LIGHT_GREY and (v[1] is None or v[1] in BRIGHT_WHITE or (v[1] == 7 and v[3]))


def bar_rows(screen, minlen=4):
    """Rows holding a highlight bar: a run of bar cells with some text."""
    rows = []
    for y in range(screen.rows):
        run = best = 0
        text = False
        for cell in screen.cells[y]:
            if is_bar(cell):
                run += 1
                text = text or cell[0] != " "
            else:
                run, text = 0, False
            if text:
                best = max(best, run)
        if best >= minlen:
            rows.append(y)
    return rows


def has(screen, text):
    return screen.find(text) is not None


def at_main(s):
    return (has(s, "ECHAP=Annuler  F1=Warp") and s.text(12).find("Carte sonore (Musique)") >= 0
            and s.text(19).find("Lancer sauvegarde") >= 0)


class Fault(Exception):
    pass


def expect(cond, what, sess):
    if not cond:
        raise Fault(what + "\n--- screen ---\n" + sess.screen.dump())


def go_to_row(sess, row, limit=20):
    """Moves a menu's highlight to `row` with Up and Down."""
    for _ in range(limit):
        rows = bar_rows(sess.screen)
        expect(rows, "no highlight on the screen", sess)
        cur = rows[-1] if row > rows[-1] else rows[0]
        if row in rows:
            return
        sess.nav(sess.arrow(b"B" if row > cur else b"A"))
    expect(False, "could not move the highlight to row %d" % row, sess)


def back_to_main(sess, limit=6):
    for _ in range(limit):
        if at_main(sess.screen) and bar_rows(sess.screen) and bar_rows(sess.screen)[0] in MAIN_ROWS:
            return
        sess.nav(b"\x1b", until=lambda: at_main(sess.screen))
    expect(False, "Esc does not lead back to the main menu", sess)


# ---- one run of each program ----------------------------------------------------

def record(res, name, triple):
    n, cells, ms = triple
    res.setdefault(name + ".bytes", []).append(n)
    res.setdefault(name + ".cells", []).append(cells)
    if cells:
        res.setdefault(name + ".per_cell", []).append(n / cells)
    if ms is not None:
        res.setdefault(name + ".ms", []).append(ms)


def add(res, name, v):
    if v is not None:
        res.setdefault(name, []).append(v)


def idle(sess, res, where):
    c, w, stray = sess.idle()
    add(res, "idle.%s.cpu_ms" % where, c)
    add(res, "idle.%s.wakeups" % where, w)
    add(res, "idle.%s.stray_bytes" % where, stray)


def startup(sess, until, res):
    n, last = sess.answer(until=until, first_timeout=3.0, max_time=5.0)
    expect(until(), "the first screen never came", sess)
    add(res, "start.ms", (last - sess.t0) * 1000)
    add(res, "start.bytes", n)
    expect(sess.controlling(), "the pty is not the program's controlling terminal", sess)


def run_ours(binary, game, term, res):
    sess = Session([binary], game, term)
    try:
        s = sess.screen
        startup(sess, lambda: at_main(s) and bar_rows(s) == [12], res)

        idle(sess, res, "menu")

        # The backgrounds of a plain item and of the bar, for the lower bound.
        res["menu.item_bg"] = [s.cells[13][21][1][1]]
        res["menu.bar_bg"] = [s.cells[12][21][1][1]]
        down, up = sess.arrow(b"B"), sess.arrow(b"A")
        record(res, "move.menu", sess.key(down))
        expect(bar_rows(s) == [13], "Down should move the bar to row 13", sess)
        record(res, "move.menu", sess.key(up))
        expect(bar_rows(s) == [12], "Up should move the bar back", sess)

        # The music card list opened and closed.
        record(res, "dialog.open", sess.key(b"\r", until=lambda: has(s, "Carte sonore (musique)")))
        expect(has(s, "Carte sonore (musique)"), "the card list did not open", sess)
        record(res, "dialog.close", sess.key(b"\x1b", until=lambda: at_main(s)))
        expect(at_main(s), "Esc should close the card list", sess)

        # The MIDI port list, reached through General MIDI.
        sess.nav(b"\r", until=lambda: has(s, "General MIDI"))
        pos = s.find("General MIDI")
        expect(pos is not None, "no General MIDI in the card list", sess)
        go_to_row(sess, pos[0])
        sess.nav(b"\r", until=lambda: has(s, "Ports MIDI disponibles"))
        expect(has(s, "Ports MIDI disponibles"), "the MIDI port list did not open", sess)
        rows = bar_rows(s)
        first = sess.key(down) if rows and rows[0] < 17 else sess.key(up)
        record(res, "move.list", first)
        record(res, "move.list", sess.key(up if rows and rows[0] < 17 else down))
        back_to_main(sess)

        # The level warp: from the first column to the second and back.
        sess.nav(tput(term, "kf1") or b"\x1bOP", until=lambda: has(s, "Level Warp"))
        expect(has(s, "Level Warp"), "F1 did not open the level warp", sess)
        go_to_row(sess, s.find("Map 1 ")[0])
        record(res, "move.warp", sess.key(sess.arrow(b"C")))
        record(res, "move.warp", sess.key(sess.arrow(b"D")))
        back_to_main(sess)

        # One digit typed into the IPX socket field.
        go_to_row(sess, MAIN_ROWS[5])
        sess.nav(b"\r", until=lambda: has(s, "Raseau compatible IPX"))
        go_to_row(sess, NET_IPX)
        sess.nav(b"\r", until=lambda: has(s, "Network socket"))
        expect(has(s, "Network socket"), "the IPX dialog did not open", sess)
        go_to_row(sess, SOCKET_ROW)
        sess.nav(b"\r")
        record(res, "edit.char", sess.key(b"5"))
        sess.nav(b"\r")
        back_to_main(sess)

        # The key capture window, idle, then a key.
        go_to_row(sess, MAIN_ROWS[3])
        sess.nav(b"\r", until=lambda: has(s, "Clavier   "))
        go_to_row(sess, CONSEL_KEYBOARD)
        sess.nav(b"\r", until=lambda: has(s, "Configuration du clavier"))
        sess.nav(b"\r", until=lambda: has(s, "Appuyez sur la nouvelle touche"))
        expect(has(s, "Appuyez sur la nouvelle touche"), "no key capture window", sess)
        idle(sess, res, "keycap")
        n, cells, ms = sess.key(b"a", until=lambda: not has(s, "Appuyez sur la nouvelle touche"))
        expect(not has(s, "Appuyez sur la nouvelle touche"), "the capture did not take a key", sess)
        add(res, "keycap.answer.ms", ms)
        back_to_main(sess)

        # The joystick button capture, idle, then Esc.
        go_to_row(sess, MAIN_ROWS[3])
        sess.nav(b"\r", until=lambda: has(s, "Joystick   "))
        go_to_row(sess, CONSEL_JOYSTICK)
        sess.nav(b"\r", until=lambda: has(s, "Joystick/Gravis Gamepad"))
        sess.nav(b"\r", until=lambda: has(s, "Click the new Button"))
        expect(has(s, "Click the new Button"), "no button capture window", sess)
        idle(sess, res, "joycap")
        n, cells, ms = sess.key(b"\x1b", until=lambda: not has(s, "Click the new Button"))
        expect(not has(s, "Click the new Button"), "Esc did not end the button capture", sess)
        add(res, "joycap.answer.ms", ms)
        back_to_main(sess)

        # The repaint after a resize, to a larger window and back.
        record(res, "resize", sess.resize(100, 30, until=lambda: has(s, "Menu Principal")))
        record(res, "resize", sess.resize(80, 25, until=lambda: at_main(s)))
        expect(at_main(s), "the main screen after the resize", sess)

        add(res, "peak.kib", sess.hwm_kib())
        n, cells, ms = sess.key(b"\x1b", until=lambda: has(s, "avant de quitter?"))
        expect(has(s, "avant de quitter?"), "Esc did not open the quit dialog", sess)
        add(res, "quit.esc_to_dialog.ms", ms)
        t = now()
        os.write(sess.master, b"\r")  # "Oui"
        end = sess.wait_exit()
        expect(end is not None, "the program did not end after Oui", sess)
        add(res, "quit.key_to_exit.ms", (end - t) * 1000)
    finally:
        sess.kill()


def peer_argv(tool):
    path = shutil.which(tool)
    items = []
    for i, text in enumerate(MENU_TEXTS):
        items += [str(i + 1), text]
    if tool == "dialog":
        return [path, "--no-tags", "--title", "Menu Principal", "--menu", "", "16", "45", "7"] + items
    return [path, "--notags", "--title", "Menu Principal", "--menu", "", "16", "45", "7"] + items


def peer_bar_row(s):
    # The peers highlight in their own colours: the item row whose pen
    # differs from the other items'.
    pens = {}
    for y in range(s.rows):
        for text in MENU_TEXTS:
            x = s.text(y).find(text)
            if x >= 0:
                pens[y] = s.cells[y][x][1]
    counts = {}
    for p in pens.values():
        counts[p] = counts.get(p, 0) + 1
    odd = [y for y, p in pens.items() if counts[p] == 1]
    return odd[0] if len(odd) == 1 else None


def run_peer(tool, game, term, res):
    sess = Session(peer_argv(tool), game, term)
    try:
        s = sess.screen
        startup(sess, lambda: has(s, MENU_TEXTS[-1]), res)
        idle(sess, res, "menu")
        r0 = peer_bar_row(s)
        record(res, "move.menu", sess.key(sess.arrow(b"B")))
        expect(peer_bar_row(s) is not None and peer_bar_row(s) != r0, "Down moved no highlight", sess)
        record(res, "move.menu", sess.key(sess.arrow(b"A")))
        expect(peer_bar_row(s) == r0, "Up did not move the highlight back", sess)
        record(res, "resize", sess.resize(100, 30))
        record(res, "resize", sess.resize(80, 25))
        add(res, "peak.kib", sess.hwm_kib())
        t = now()
        os.write(sess.master, b"\x1b")
        end = sess.wait_exit()
        expect(end is not None, "%s did not end after Esc" % tool, sess)
        add(res, "quit.key_to_exit.ms", (end - t) * 1000)
    finally:
        sess.kill()


def startup_batches(binary, game, term, tools, batches, per, langs=("C.UTF-8",)):
    """Start-up to the complete first frame, in batches that alternate
    between ours (with a terminal that answers at once and with one that
    never answers) and the peers, in each of the locales `langs`, so that a
    change of load weighs on all of them.  Gives the median of each batch,
    by locale and kind."""
    def ours(silent, lang):
        sess = Session([binary], game, term, silent=silent, lang=lang)
        return sess, lambda: at_main(sess.screen) and bar_rows(sess.screen) == [12]

    def peer(tool, lang):
        sess = Session(peer_argv(tool), game, term, lang=lang)
        return sess, lambda: has(sess.screen, MENU_TEXTS[-1])

    kinds = []
    for lang in langs:
        kinds += [(lang, "ours", lambda lang=lang: ours(False, lang)),
                  (lang, "silent", lambda lang=lang: ours(True, lang))]
        kinds += [(lang, t, lambda t=t, lang=lang: peer(t, lang)) for t in tools]
    out = {lang: {k: [] for _, k, _ in kinds} for lang in langs}
    for b in range(batches):
        for lang, kind, make in (kinds if b % 2 == 0 else kinds[::-1]):
            times = []
            for _ in range(per):
                sess, until = make()
                try:
                    _, last = sess.answer(until=until, first_timeout=3.0, max_time=5.0)
                    expect(until() and last is not None, "%s: the first screen never came" % kind, sess)
                    times.append((last - sess.t0) * 1000)
                finally:
                    sess.kill()
            out[lang][kind].append(statistics.median(times))
    return out


def batch_ratio(batches, a, b):
    """The median over the batches of a's start-up over b's."""
    pairs = [x / y for x, y in zip(batches.get(a, []), batches.get(b, [])) if y > 0]
    return statistics.median(pairs) if pairs else None


def run_floor(game, term, res, pollfloor):
    sess = Session([shutil.which("echo") or "/bin/echo", "one line"], game, term)
    try:
        n, last = sess.answer(until=lambda: has(sess.screen, "one line"), first_timeout=2.0)
        add(res, "start.ms", (last - sess.t0) * 1000)
        add(res, "start.bytes", n)
        sess.wait_exit()
    finally:
        sess.kill()
    if not pollfloor:
        return
    sess = Session([pollfloor, "50"], game, term)
    try:
        sess.answer(until=lambda: has(sess.screen, "poll floor ready"), first_timeout=2.0)
        idle(sess, res, "poll50")
        os.write(sess.master, b"q")
        sess.wait_exit()
    finally:
        sess.kill()


def build_pollfloor(src, where):
    """The poll loop floor, compiled with the C++ compiler at hand."""
    cxx = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++") or shutil.which("clang++")
    if not cxx:
        return None
    out = os.path.join(where, "pollfloor")
    r = subprocess.run([cxx, "-O2", "-o", out, os.path.join(src, "bench", "pollfloor.cpp")])
    return out if r.returncode == 0 else None


# ---- set-up, the lower bound, the table ------------------------------------------

def make_game(binary, src):
    game = tempfile.mkdtemp(prefix="gorxbench.")
    subprocess.run(["sh", os.path.join(src, "demo", "layout.sh"), game, binary], check=True)
    # A saved configuration (so the program opens on the main menu) with the
    # music on General MIDI at 330.
    with open(os.path.join(game, "default.cfg"), "wb") as f:
        f.write(b"snd_musicdevice 8\r\nsnd_mport 816\r\n")
    return game


def ensure_peers():
    missing = [t for t in ("dialog", "whiptail") if shutil.which(t) is None]
    if not missing:
        return []
    print("bench: %s missing; installing from Debian (apt-get update, apt-get install -y dialog whiptail)"
          % " and ".join(missing), flush=True)
    sudo = [] if os.geteuid() == 0 else (["sudo"] if shutil.which("sudo") else None)
    if sudo is None or shutil.which("apt-get") is None:
        print("bench: cannot install them here (no apt-get, or not root and no sudo)")
    else:
        subprocess.run(sudo + ["apt-get", "update", "-qq"])
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "dialog", "whiptail"],
                       env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    return [t for t in ("dialog", "whiptail") if shutil.which(t) is None]


def lower_bound(term, item_bg, bar_bg):
    """Bytes of the least a main-menu move can cost in this terminal's
    encoding: for each of the two bar rows, a cursor move to it, one colour
    change and the 39 characters."""
    cost = 0
    parts = []
    for row, bg in ((12, item_bg), (13, bar_bg)):
        cup = tput(term, "cup", row, 21)
        if isinstance(bg, tuple):  # direct colour: terminfo has no string for it
            setab = ("\x1b[48;2;%d;%d;%dm" % bg[1:]).encode()
        else:
            setab = tput(term, "setab", bg)
        cost += len(cup) + len(setab) + 39
        parts.append("cup %r + setab %r + 39" % (cup.decode(), setab.decode()))
    return cost, "; ".join(parts)


def encoding(bar_bg):
    """The colour encoding the program chose, told by the bar's background."""
    if isinstance(bar_bg, tuple):
        return "direct colour"
    return "256 colours" if bar_bg >= 16 else "the terminal's colours"


def fmt(values, unit=""):
    if not values:
        return "-"
    med = statistics.median(values)

    def f(v):
        if v == int(v) or abs(v) >= 100:
            return "%d" % round(v)
        return "%.2f" % v if abs(v) < 10 else "%.1f" % v
    if min(values) == max(values):
        return f(med) + unit
    return "%s%s [%s-%s]" % (f(med), unit, f(min(values)), f(max(values)))


ROWS = [
    ("start.ms", "start-up to the first frame, ms"),
    ("start.bytes", "first frame, bytes"),
    ("floor.start.ms", "spawn floor (echo one line), ms"),
    ("move.menu.bytes", "main menu move (Down, Up), bytes"),
    ("move.menu.cells", "  cells changed"),
    ("move.menu.per_cell", "  bytes per changed cell"),
    ("move.menu.ms", "  key to last byte, ms"),
    ("move.list.bytes", "MIDI port list move, bytes"),
    ("move.list.cells", "  cells changed"),
    ("move.list.ms", "  key to last byte, ms"),
    ("move.warp.bytes", "warp column move (Right, Left), bytes"),
    ("move.warp.cells", "  cells changed"),
    ("move.warp.ms", "  key to last byte, ms"),
    ("dialog.open.bytes", "card list opened (Enter), bytes"),
    ("dialog.open.cells", "  cells changed"),
    ("dialog.open.ms", "  key to last byte, ms"),
    ("dialog.close.bytes", "card list closed (Esc), bytes"),
    ("dialog.close.cells", "  cells changed"),
    ("dialog.close.ms", "  key to last byte, ms"),
    ("edit.char.bytes", "a digit typed in the socket field, bytes"),
    ("edit.char.cells", "  cells changed"),
    ("edit.char.ms", "  key to last byte, ms"),
    ("resize.bytes", "repaint after a resize (100x30, 80x25), bytes"),
    ("resize.cells", "  cells changed"),
    ("resize.ms", "  resize to last byte, ms"),
    ("idle.menu.cpu_ms", "idle 2 s in the menu, CPU ms"),
    ("idle.menu.wakeups", "  wake-ups"),
    ("floor.idle.poll50.cpu_ms", "floor: a bare 50-ms poll loop idle 2 s, CPU ms"),
    ("floor.idle.poll50.wakeups", "  wake-ups"),
    ("idle.keycap.cpu_ms", "idle 2 s in the key capture, CPU ms"),
    ("idle.keycap.wakeups", "  wake-ups"),
    ("keycap.answer.ms", "  a key answered in, ms"),
    ("idle.joycap.cpu_ms", "idle 2 s in the button capture, CPU ms"),
    ("idle.joycap.wakeups", "  wake-ups"),
    ("joycap.answer.ms", "  Esc answered in, ms"),
    ("peak.kib", "peak resident memory (VmHWM), KiB"),
    ("quit.esc_to_dialog.ms", "Esc to the quit dialog, ms"),
    ("quit.key_to_exit.ms", "last key to exit, ms (peers: Esc)"),
]


def ratio(a, b):
    if not a or not b:
        return "-"
    mb = statistics.median(b)
    if mb == 0:
        return "-"
    r = statistics.median(a) / mb
    return "%.2f" % r if r >= 0.01 else "%.1g" % r


def table(term, ours, peers, floor):
    names = list(peers)
    head = ["", "gorxsetup"] + names + ["/" + n for n in names]
    lines = []
    for key, label in ROWS:
        if key.startswith("floor."):
            a = floor.get(key[6:], [])
            lines.append([label, fmt(a)] + ["" for _ in names] * 2)
            continue
        a = ours.get(key, [])
        row = [label, fmt(a)]
        row += [fmt(peers[n].get(key, [])) for n in names]
        row += [ratio(a, peers[n].get(key, [])) for n in names]
        lines.append(row)
    widths = [max(len(r[i]) for r in lines + [head]) for i in range(len(head))]
    out = ["  ".join(h.ljust(w) if i == 0 else h.rjust(w) for i, (h, w) in enumerate(zip(head, widths)))]
    for r in lines:
        out.append("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))))
    return "\n".join(out)


def med(res, key):
    v = res.get(key)
    return statistics.median(v) if v else None


def targets(term, ours, peers, bound, batches):
    """The issue's targets: (text, met) for this terminal."""
    out = []

    def check(text, value, limit, ok):
        if value is None or limit is None:
            out.append(("%s: not measured" % text, False))
        else:
            out.append(("%s: %s (limit %s)" % (text, value, limit), ok))

    mb = med(ours, "move.menu.bytes")
    check("menu move bytes <= 1.1 x lower bound %d" % bound, mb, round(1.1 * bound, 1),
          mb is not None and mb <= 1.1 * bound)
    pc = med(ours, "move.menu.per_cell")
    theirs = [med(p, "move.menu.per_cell") for p in peers.values()]
    theirs = [t for t in theirs if t is not None]
    check("menu move bytes per changed cell below both peers'", None if pc is None else round(pc, 2),
          None if not theirs else round(min(theirs), 2), pc is not None and theirs and pc < min(theirs))
    if term == "xterm-256color":
        fb = med(ours, "start.bytes")
        check("first frame bytes <= 3063", fb, 3063, fb is not None and fb <= 3063)
    n = len(batches.get("ours", []))
    r = batch_ratio(batches, "ours", "dialog")
    check("start-up <= 0.5 x dialog's (median of %d alternating batches)" % n,
          None if r is None else round(r, 2), 0.5, r is not None and r <= 0.5)
    # As fast: what a terminal answers never holds the first frame back
    # (it used to, by 100 ms); the noise of one spawn is what is left.
    pairs = [x - y for x, y in zip(batches.get("silent", []), batches.get("ours", []))]
    late = statistics.median(pairs) if pairs else None
    check("a silent terminal's first frame as fast: at most 0.5 ms later, ms",
          None if late is None else round(late, 2), 0.5, late is not None and late <= 0.5)
    q = med(ours, "quit.esc_to_dialog.ms")
    check("Esc to quit dialog <= 30 ms", None if q is None else round(q, 1), 30, q is not None and q <= 30)
    c, w = med(ours, "idle.menu.cpu_ms"), med(ours, "idle.menu.wakeups")
    check("menu idle CPU < 1 ms", c, 1, c is not None and c < 1)
    check("menu idle wake-ups <= a few (5)", w, 5, w is not None and w <= 5)
    for cap, ans in (("keycap", "keycap.answer.ms"), ("joycap", "joycap.answer.ms")):
        c, w, a = med(ours, "idle.%s.cpu_ms" % cap), med(ours, "idle.%s.wakeups" % cap), med(ours, ans)
        worst = max(ours.get(ans, [999]))
        check("%s idle CPU < 2 ms" % cap, c, 2, c is not None and c < 2)
        check("%s idle wake-ups = 0" % cap, w, 0, w is not None and w == 0)
        check("%s answer <= 50 ms (worst run)" % cap, round(worst, 1), 50, worst <= 50)
    m, dm = med(ours, "peak.kib"), med(peers.get("dialog", {}), "peak.kib")
    check("peak memory <= dialog's", m, dm, m is not None and dm is not None and m <= dm)
    return out


def cpu_note():
    n = len(os.sched_getaffinity(0))
    note = "%d CPUs usable" % n
    try:
        with open("/sys/fs/cgroup/cpu.max") as f:
            quota, period = f.read().split()
        if quota != "max":
            note += ", a quota of %.1f CPUs" % (int(quota) / int(period))
    except (OSError, ValueError):
        pass
    return note


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--binary", default="build/gorxsetup")
    ap.add_argument("--runs", type=int, default=15, help="measured runs after one warm-up (15)")
    ap.add_argument("--terms", default="xterm-256color,linux")
    ap.add_argument("--no-peers", action="store_true")
    ap.add_argument("--batches", type=int, default=6,
                    help="alternating start-up batches of ours and the peers (6)")
    ap.add_argument("--per-batch", type=int, default=5, help="start-ups in each batch (5)")
    ap.add_argument("--startup-langs", default="fr_FR.UTF-8",
                    help="other locales the start-up batches run in, beside C.UTF-8 (fr_FR.UTF-8)")
    args = ap.parse_args()
    src = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("bench: no program at %s (make build first)" % binary)
    tools = []
    if not args.no_peers:
        gone = ensure_peers()
        tools = [t for t in ("dialog", "whiptail") if t not in gone]
        for t in gone:
            print("bench: %s is not available: its column stays empty" % t)
    work = tempfile.mkdtemp(prefix="gorxbench-tools.")
    pollfloor = build_pollfloor(src, work)
    print("bench: %d run(s) after a warm-up, %s; %s; load %s at the start"
          % (args.runs, args.terms, cpu_note(), loadavg()), flush=True)
    failed = []
    met, missed = 0, []
    terms = args.terms.split(",")
    for term in terms:
        game = make_game(binary, src)
        ours, floor = {}, {}
        peers = {t: {} for t in tools}
        try:
            for run in range(args.runs + 1):
                keep = run > 0  # the first run warms the caches up
                sink = ({}, {}, {t: {} for t in tools})
                o, fl, pe = (ours, floor, peers) if keep else sink
                # Interleaved, so that a change of load weighs on all alike.
                run_floor(game, term, fl, pollfloor)
                run_ours(os.path.join(game, "gorxsetup"), game, term, o)
                for t in tools:
                    run_peer(t, game, term, pe[t])
                print("  %s run %d/%d done" % (term, run, args.runs), file=sys.stderr, flush=True)
            # The program speaks the player's language: starts in other
            # locales too, the peers in them, batch for batch.
            langs = ["C.UTF-8"] + [lang for lang in args.startup_langs.split(",") if lang]
            localized = startup_batches(os.path.join(game, "gorxsetup"), game, term,
                                        [t for t in tools if t == "dialog"], args.batches,
                                        args.per_batch, langs)
            batches = localized.pop("C.UTF-8")
        except Fault as e:
            print("bench: %s: %s" % (term, e))
            failed.append(term)
            shutil.rmtree(game, ignore_errors=True)
            continue
        shutil.rmtree(game, ignore_errors=True)
        item_bg = ours.get("menu.item_bg", [4])[0]
        bar_bg = ours.get("menu.bar_bg", [7])[0]
        bound, how = lower_bound(term, item_bg, bar_bg)
        print()
        print("TERM=%s (medians [min-max] of %d runs; load %s at the end)" % (term, args.runs, loadavg()))
        print(table(term, ours, peers, floor))
        mb = med(ours, "move.menu.bytes")
        print("lower bound of a main-menu move in %s: %d bytes (%s); ours is %.2f times it"
              % (encoding(bar_bg), bound, how, mb / bound if mb else 0))
        print("start-up to the complete first frame, medians of %d alternating batches of %d, ms:"
              % (args.batches, args.per_batch))
        for kind, label in (("ours", "gorxsetup"), ("silent", "gorxsetup, terminal never answers"),
                            ("dialog", "dialog")):
            if batches.get(kind):
                print("  %-36s %s" % (label, " ".join("%.2f" % v for v in batches[kind])))
        results = targets(term, ours, peers, bound, batches)
        for lang, b in localized.items():
            print("start-up in LANG=%s, ms:" % lang)
            for kind, label in (("ours", "gorxsetup"), ("dialog", "dialog")):
                if b.get(kind):
                    print("  %-36s %s" % (label, " ".join("%.2f" % v for v in b[kind])))
            r = batch_ratio(b, "ours", "dialog")
            results.append(("start-up <= 0.5 x dialog's in LANG=%s (median of %d alternating batches): %s (limit 0.5)"
                            % (lang, len(b.get("ours", [])), None if r is None else round(r, 2)),
                            r is not None and r <= 0.5))
        for text, ok in results:
            print("  [%s] %s" % ("met" if ok else "NOT MET", text))
            met += bool(ok)
            if not ok:
                missed.append("%s: %s" % (term, text.split(":")[0]))
        for name, res in [("gorxsetup", ours)] + list(peers.items()):
            for key, v in sorted(res.items()):
                if key.endswith(".stray_bytes") and any(v):
                    print("  note: %s wrote %d bytes while idle (%s)" % (name, max(v), key[:-12]))
    shutil.rmtree(work, ignore_errors=True)
    # One line that says how it went; the status says it too: 1 when a run
    # failed, 2 when every run went through but a target was missed.
    print()
    print("bench: %d of %d terminal runs completed%s; targets met: %d of %d%s"
          % (len(terms) - len(failed), len(terms),
             " (FAILED: %s)" % ", ".join(failed) if failed else "",
             met, met + len(missed), " (NOT MET: %s)" % "; ".join(missed) if missed else ""))
    return 1 if failed else 2 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
