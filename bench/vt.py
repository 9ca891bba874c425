"""A small terminal model for the benchmark: the screen a VT100/xterm/Linux
console would show for the bytes a program writes, cell by cell, so that the
cells a key really changed can be counted.  It knows the sequences that
terminfo hands out for xterm and the Linux console (and what ncurses and
slang send for them) and ignores the rest without losing its place in the
byte stream.  Of the queries it answers only the cursor position report; the
reader answers the device attribute queries itself, as they come."""

# DEC special graphics (ESC ( 0, or G1 after SO) as the characters they draw.
DEC_GRAPHICS = {
    "`": "\u25c6", "a": "\u2592", "f": "\u00b0", "g": "\u00b1", "j": "\u2518",
    "k": "\u2510", "l": "\u250c", "m": "\u2514", "n": "\u253c", "o": "\u23ba",
    "p": "\u23bb", "q": "\u2500", "r": "\u23bc", "s": "\u23bd", "t": "\u251c",
    "u": "\u2524", "v": "\u2534", "w": "\u252c", "x": "\u2502", "y": "\u2264",
    "z": "\u2265", "{": "\u03c0", "|": "\u2260", "}": "\u00a3", "~": "\u00b7",
    "0": "\u2588", "+": "\u2192", ",": "\u2190", "-": "\u2191", ".": "\u2193",
}

# A pen: (fg, bg, bold, reverse, underline, blink); -1 is the default colour.
DEFAULT_PEN = (-1, -1, False, False, False, False)
BLANK = (" ", DEFAULT_PEN)


def visible(cell):
    """What a cell shows: its character, the colours as drawn (reverse video
    applied, bold making a bright foreground) and the underline; a blank
    shows no foreground at all."""
    ch, (fg, bg, bold, rev, ul, blink) = cell
    if rev:
        fg, bg = (7 if bg == -1 else bg), (0 if fg == -1 else fg)
    if ch == " " and not ul:
        return (ch, None, bg, False)
    return (ch, fg, bg, bold, ul, blink)


class Screen:
    def __init__(self, cols=80, rows=25):
        self.cols, self.rows = cols, rows
        self.replies = []  # the cursor position reports asked for
        self.bells = 0
        self._state = "ground"
        self._utf8 = bytearray()
        self._utf8_need = 0
        self._pending = []
        self.reset()

    # Bytes are taken as they come and parsed only when the screen is
    # looked at, so that whoever reads them can keep up with the program.
    def feed(self, data):
        self._pending.append(data)

    def sync(self):
        if self._pending:
            data = b"".join(self._pending)
            self._pending.clear()
            self._parse(data)

    @property
    def cells(self):
        self.sync()
        return self.grid

    @property
    def app_cursor(self):
        self.sync()
        return self.decckm

    # ---- state ---------------------------------------------------------

    def reset(self):
        self.grid = [[BLANK] * self.cols for _ in range(self.rows)]
        self.x = self.y = 0
        self.wrap_pending = False
        self.pen = DEFAULT_PEN
        self.g = ["B", "B"]  # G0, G1 designations
        self.shift = 0       # 0: G0 in use, 1: G1 (after SO)
        self.decckm = False
        self.app_keypad = False
        self.cursor_visible = True
        self.autowrap = True
        self.alt_screen = False
        self.top, self.bottom = 0, self.rows - 1
        self.saved = (0, 0, DEFAULT_PEN, ["B", "B"], 0)
        self.last_char = None

    def resize(self, cols, rows):
        # As xterm does: what fits stays where it was, the rest is blank.
        self.sync()
        new = [[BLANK] * cols for _ in range(rows)]
        for y in range(min(rows, self.rows)):
            new[y][: min(cols, self.cols)] = self.grid[y][: min(cols, self.cols)]
        self.grid, self.cols, self.rows = new, cols, rows
        self.x, self.y = min(self.x, cols - 1), min(self.y, rows - 1)
        self.top, self.bottom = 0, rows - 1
        self.wrap_pending = False

    def snapshot(self):
        self.sync()
        return [row[:] for row in self.grid]

    def changed_since(self, snap):
        """Cells that look different from an earlier snapshot; after a
        resize the cells the old size did not have count as blanks."""
        self.sync()
        n = 0
        blank = visible(BLANK)
        for y in range(self.rows):
            old = snap[y] if y < len(snap) else []
            row = self.grid[y]
            for x in range(self.cols):
                was = visible(old[x]) if x < len(old) else blank
                if was != visible(row[x]):
                    n += 1
        return n

    def text(self, y, x=0, w=None):
        self.sync()
        row = self.grid[y]
        end = self.cols if w is None else min(self.cols, x + w)
        return "".join(c for c, _ in row[x:end])

    def find(self, s):
        """(row, column) of the first occurrence of s on the screen, or None."""
        for y in range(self.rows):
            i = self.text(y).find(s)
            if i >= 0:
                return y, i
        return None

    def dump(self):
        return "\n".join(self.text(y).rstrip() for y in range(self.rows))

    # ---- byte stream ---------------------------------------------------

    def _parse(self, data):
        for b in data:
            st = self._state
            if st == "ground":
                if self._utf8_need:
                    if 0x80 <= b < 0xC0:
                        self._utf8.append(b)
                        self._utf8_need -= 1
                        if self._utf8_need == 0:
                            self._print(self._utf8.decode("utf-8", "replace"))
                        continue
                    self._utf8_need = 0
                    self._print("\ufffd")
                if b == 0x1B:
                    self._state = "esc"
                elif b < 0x20 or b == 0x7F:
                    self._control(b)
                elif b < 0x80:
                    self._print(chr(b))
                elif 0xC2 <= b < 0xE0:
                    self._utf8 = bytearray([b]); self._utf8_need = 1
                elif 0xE0 <= b < 0xF0:
                    self._utf8 = bytearray([b]); self._utf8_need = 2
                elif 0xF0 <= b < 0xF5:
                    self._utf8 = bytearray([b]); self._utf8_need = 3
                else:
                    self._print("\ufffd")
            elif st == "esc":
                self._esc(b)
            elif st == "csi":
                if 0x30 <= b <= 0x3F:
                    self._params.append(b)
                elif 0x20 <= b <= 0x2F:
                    self._inter.append(b)
                elif 0x40 <= b <= 0x7E:
                    self._state = "ground"
                    self._csi(bytes(self._params).decode(), bytes(self._inter).decode(), chr(b))
                elif b == 0x1B:
                    self._state = "esc"
                elif b < 0x20:
                    self._control(b)  # C0 inside a sequence acts at once
            elif st == "charset":
                self.g[self._which] = chr(b)
                self._state = "ground"
            elif st == "esc_inter":
                self._state = "ground"  # ESC # 8, ESC % G and the like
            elif st in ("osc", "dcs"):
                if b == 0x07 and st == "osc":
                    self._state = "ground"
                elif b == 0x1B:
                    self._state = st + "_esc"
            elif st in ("osc_esc", "dcs_esc"):
                self._state = "ground" if b == 0x5C else st[:3]

    def _control(self, b):
        if b == 0x0D:
            self.x = 0
            self.wrap_pending = False
        elif b in (0x0A, 0x0B, 0x0C):
            self._linefeed()
        elif b == 0x08:
            if self.x > 0:
                self.x -= 1
            self.wrap_pending = False
        elif b == 0x09:
            self.x = min(self.cols - 1, (self.x // 8 + 1) * 8)
        elif b == 0x07:
            self.bells += 1
        elif b == 0x0E:
            self.shift = 1
        elif b == 0x0F:
            self.shift = 0

    def _esc(self, b):
        c = chr(b)
        self._state = "ground"
        if c == "[":
            self._state = "csi"
            self._params, self._inter = bytearray(), bytearray()
        elif c == "]":
            self._state = "osc"
        elif c in "P^_X":
            self._state = "dcs"
        elif c in "()*+":
            self._state = "charset"
            self._which = 0 if c == "(" else 1
        elif c in "#% ":
            self._state = "esc_inter"
        elif c == "7":
            self.saved = (self.x, self.y, self.pen, self.g[:], self.shift)
        elif c == "8":
            self.x, self.y, self.pen, g, self.shift = self.saved
            self.g = g[:]
            self.wrap_pending = False
        elif c == "=":
            self.app_keypad = True
        elif c == ">":
            self.app_keypad = False
        elif c == "D":
            self._linefeed()
        elif c == "E":
            self.x = 0
            self._linefeed()
        elif c == "M":
            if self.y == self.top:
                self._scroll_down(1)
            elif self.y > 0:
                self.y -= 1
        elif c == "c":
            self.reset()
        # anything else (ESC \ alone, ESC N, ESC O...) is ignored

    def _csi(self, params, inter, final):
        private = params[:1] if params[:1] in ("?", ">", "<", "=") else ""
        body = params[len(private):]
        ps = []
        for p in body.replace(":", ";").split(";") if body else []:
            ps.append(int(p) if p.isdigit() else 0)

        def arg(i, default=1):
            v = ps[i] if i < len(ps) else 0
            return v if v else default

        if inter:
            return  # DECSCUSR (CSI n SP q) and others: no effect on cells
        if private == "?":
            if final in "hl":
                on = final == "h"
                for p in ps:
                    if p == 1:
                        self.decckm = on
                    elif p == 25:
                        self.cursor_visible = on
                    elif p == 7:
                        self.autowrap = on
                    elif p in (47, 1047, 1049):
                        if on != self.alt_screen:
                            if p == 1049 and on:
                                self.saved = (self.x, self.y, self.pen, self.g[:], self.shift)
                            self.alt_screen = on
                            self.grid = [[BLANK] * self.cols for _ in range(self.rows)]
                            if p == 1049 and not on:
                                self._esc(ord("8"))
            return  # CSI ? u, CSI ? 1 c (the Linux cursor shape), CSI ? n and the like
        if private:
            return  # CSI > c and the like: the reader answers them
        f = final
        if f in "Hf":
            self._goto(arg(1) - 1, arg(0) - 1)
        elif f in "G`":
            self._goto(arg(0) - 1, self.y)
        elif f == "d":
            self._goto(self.x, arg(0) - 1)
        elif f == "A":
            self._goto(self.x, max(self.top if self.y >= self.top else 0, self.y - arg(0)))
        elif f == "B":
            self._goto(self.x, min(self.bottom if self.y <= self.bottom else self.rows - 1, self.y + arg(0)))
        elif f == "C":
            self._goto(self.x + arg(0), self.y)
        elif f == "D":
            self._goto(self.x - arg(0), self.y)
        elif f == "E":
            self._goto(0, self.y + arg(0))
        elif f == "F":
            self._goto(0, self.y - arg(0))
        elif f == "J":
            self._erase_display(arg(0, 0))
        elif f == "K":
            self._erase_line(arg(0, 0))
        elif f == "X":
            n = arg(0)
            row = self.grid[self.y]
            for x in range(self.x, min(self.cols, self.x + n)):
                row[x] = self._blank()
            self.wrap_pending = False
        elif f == "b":
            if self.last_char is not None:
                for _ in range(arg(0)):
                    self._print(self.last_char)
        elif f == "@":
            row = self.grid[self.y]
            n = min(arg(0), self.cols - self.x)
            row[self.x:] = [self._blank()] * n + row[self.x : self.cols - n]
        elif f == "P":
            row = self.grid[self.y]
            n = min(arg(0), self.cols - self.x)
            row[self.x:] = row[self.x + n :] + [self._blank()] * n
        elif f == "L":
            if self.top <= self.y <= self.bottom:
                for _ in range(min(arg(0), self.bottom - self.y + 1)):
                    del self.grid[self.bottom]
                    self.grid.insert(self.y, [self._blank()] * self.cols)
            self.x = 0
        elif f == "M":
            if self.top <= self.y <= self.bottom:
                for _ in range(min(arg(0), self.bottom - self.y + 1)):
                    del self.grid[self.y]
                    self.grid.insert(self.bottom, [self._blank()] * self.cols)
            self.x = 0
        elif f == "S":
            self._scroll_up(arg(0))
        elif f == "T":
            self._scroll_down(arg(0))
        elif f == "m":
            self._sgr(ps or [0])
        elif f == "r":
            top, bot = arg(0) - 1, arg(1, self.rows) - 1
            if top < bot < self.rows:
                self.top, self.bottom = top, bot
                self._goto(0, 0)
        elif f == "s":
            self.saved = (self.x, self.y, self.pen, self.g[:], self.shift)
        elif f == "u":
            self._esc(ord("8"))
        elif f == "n":
            if arg(0, 0) == 6:
                self.replies.append(b"\x1b[%d;%dR" % (self.y + 1, self.x + 1))
            elif arg(0, 0) == 5:
                self.replies.append(b"\x1b[0n")
        # c (device attributes), h/l (ANSI modes), t (window ops) and
        # q (LEDs) change no cell

    def _sgr(self, ps):
        fg, bg, bold, rev, ul, blink = self.pen
        i = 0
        while i < len(ps):
            p = ps[i]
            if p == 0:
                fg, bg, bold, rev, ul, blink = DEFAULT_PEN
            elif p == 1:
                bold = True
            elif p == 4:
                ul = True
            elif p == 5:
                blink = True
            elif p == 7:
                rev = True
            elif p == 10:
                self.shift = 0  # the Linux console's primary font
            elif p == 11:
                self.shift = 1
            elif p in (21, 22):
                bold = False
            elif p == 24:
                ul = False
            elif p == 25:
                blink = False
            elif p == 27:
                rev = False
            elif 30 <= p <= 37:
                fg = p - 30
            elif p == 39:
                fg = -1
            elif 40 <= p <= 47:
                bg = p - 40
            elif p == 49:
                bg = -1
            elif 90 <= p <= 97:
                fg = p - 90 + 8
            elif 100 <= p <= 107:
                bg = p - 100 + 8
            elif p in (38, 48):
                if i + 2 < len(ps) and ps[i + 1] == 5:
                    if p == 38:
                        fg = ps[i + 2]
                    else:
                        bg = ps[i + 2]
                    i += 2
                elif i + 1 < len(ps) and ps[i + 1] == 2:
                    rgb = tuple(ps[i + 2 : i + 5])
                    if p == 38:
                        fg = ("rgb",) + rgb
                    else:
                        bg = ("rgb",) + rgb
                    i += 4
            i += 1
        self.pen = (fg, bg, bold, rev, ul, blink)

    # ---- cells ---------------------------------------------------------

    def _blank(self):
        # Erasing fills with the current background (bce), nothing else.
        return (" ", (-1, self.pen[1], False, False, False, False))

    def _goto(self, x, y):
        self.x = max(0, min(self.cols - 1, x))
        self.y = max(0, min(self.rows - 1, y))
        self.wrap_pending = False

    def _print(self, ch):
        if self.g[self.shift] == "0" and ch in DEC_GRAPHICS:
            ch = DEC_GRAPHICS[ch]
        self.last_char = ch
        if self.wrap_pending and self.autowrap:
            self.x = 0
            self._linefeed()
        self.grid[self.y][self.x] = (ch, self.pen)
        if self.x == self.cols - 1:
            self.wrap_pending = self.autowrap
        else:
            self.x += 1

    def _linefeed(self):
        self.wrap_pending = False
        if self.y == self.bottom:
            self._scroll_up(1)
        elif self.y < self.rows - 1:
            self.y += 1

    def _scroll_up(self, n):
        for _ in range(min(n, self.bottom - self.top + 1)):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [self._blank()] * self.cols)

    def _scroll_down(self, n):
        for _ in range(min(n, self.bottom - self.top + 1)):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [self._blank()] * self.cols)

    def _erase_display(self, mode):
        if mode == 0:
            self._erase_line(0)
            for y in range(self.y + 1, self.rows):
                self.grid[y] = [self._blank()] * self.cols
        elif mode == 1:
            self._erase_line(1)
            for y in range(0, self.y):
                self.grid[y] = [self._blank()] * self.cols
        elif mode == 2:
            self.grid = [[self._blank()] * self.cols for _ in range(self.rows)]
        self.wrap_pending = False

    def _erase_line(self, mode):
        row = self.grid[self.y]
        lo, hi = {0: (self.x, self.cols), 1: (0, self.x + 1), 2: (0, self.cols)}.get(mode, (0, 0))
        for x in range(lo, hi):
            row[x] = self._blank()
        self.wrap_pending = False
