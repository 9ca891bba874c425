#!/usr/bin/env python3
"""Reads `tmux capture-pane -p -e` on stdin; prints, for each screen row, the
row's text and then the DOS attribute of each of its cells as two hex digits
(background, foreground), one line each: row N text / row N attrs."""
import re
import sys

ANSI_TO_DOS = [0, 4, 2, 6, 1, 5, 3, 7]  # red and blue bits swap

# The PC's VGA palette by DOS colour, as direct colour draws it, and the
# 256-colour entries nearest to it (cube 16 + 36r + 6g + b of the levels
# 0, 95, 135, 175, 215, 255; grey ramp 232 + k of 8 + 10k).
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
CUBE = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def colour(n):
    if n >= 16:
        return CUBE.index(n) if n in CUBE else -1
    return ANSI_TO_DOS[n % 8] + (8 if n >= 8 else 0)


def direct(r, g, b):
    v = r << 16 | g << 8 | b
    return VGA.index(v) if v in VGA else -1


# capture-pane -e sends a colour only where it changes, also across line
# ends, so the pen carries from one row to the next.
pen = [7, 0, False, False]


def cells(line):
    fg, bg, bold, rev = pen
    out, i = [], 0
    while i < len(line):
        m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
        if m:
            ps = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] if m.group(1) else [0]
            j = 0
            while j < len(ps):
                p = ps[j]
                if p == 0:
                    fg, bg, bold, rev = 7, 0, False, False
                elif p == 1:
                    bold = True
                elif p == 22:
                    bold = False
                elif p == 7:
                    rev = True
                elif p == 27:
                    rev = False
                elif 30 <= p <= 37:
                    fg = colour(p - 30)
                elif p == 39:
                    fg = 7
                elif 40 <= p <= 47:
                    bg = colour(p - 40)
                elif p == 49:
                    bg = 0
                elif 90 <= p <= 97:
                    fg = colour(p - 90 + 8)
                elif 100 <= p <= 107:
                    bg = colour(p - 100 + 8)
                elif p in (38, 48) and j + 2 < len(ps) and ps[j + 1] == 5:
                    v = colour(ps[j + 2])
                    if p == 38:
                        fg = v
                    else:
                        bg = v
                    j += 2
                elif p in (38, 48) and j + 4 < len(ps) and ps[j + 1] == 2:
                    v = direct(ps[j + 2], ps[j + 3], ps[j + 4])
                    if p == 38:
                        fg = v
                    else:
                        bg = v
                    j += 4
                j += 1
            i += len(m.group(0))
            continue
        if line[i] in "\x0e\x0f":  # the line-drawing set in and out: no cell
            i += 1
            continue
        if line[i] == "\x1b":
            m = re.match(r"\x1b[^a-zA-Z]*[a-zA-Z]", line[i:])
            i += len(m.group(0)) if m else 1
            continue
        f = fg + 8 if bold and fg < 8 else fg
        b = bg
        if rev:
            f, b = b, f
        out.append((line[i], f, b))
        i += 1
    pen[:] = [fg, bg, bold, rev]
    # Trailing blanks are not sent: they keep the last background.
    out += [(" ", fg, bg)] * (80 - len(out))
    return out[:80]


for n, line in enumerate(sys.stdin.read().split("\n")[:25]):
    row = cells(line)
    print("row %d text %s" % (n, "".join(c[0] for c in row)))
    print("row %d attrs %s" % (n, "".join("%X%X" % (c[2] & 0xF, c[1] & 0xF) for c in row)))
