#!/usr/bin/env python3
"""Screenshots of a terminal's window (P6 pixels, as xwd | convert gives
them) read for the menu's bar.

  bars.py differ A B       the pixel rows where two shots differ, with the
                           colours found there in each: "top bottom
                           colours-of-a colours-of-b" (RRGGBB, the most
                           frequent first), or "none"
  bars.py changed A B      the colours of the pixels that differ, in A
                           (RRGGBB, the most frequent first): where the
                           window is wider than the page, the bar's own
  bars.py contrast COLOURS [TEXT]
                           the bar among the colours of the rows it left
                           (the lightest but white and its text, TEXT,
                           FFFFFF unless told) and its contrast with the
                           text: "RRGGBB ratio"
"""
import sys
from collections import Counter


def read(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:  # P6 width height maxval, blank-separated
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":  # a comment, to the end of its line
            i = data.index(b"\n", i)
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    w, h = int(fields[1]), int(fields[2])
    px = data[i + 1:]
    return w, h, [px[y * w * 3:(y + 1) * w * 3] for y in range(h)]


def differ(path_a, path_b):
    w, h, a = read(path_a)
    _, _, b = read(path_b)
    rows = [y for y in range(h) if a[y] != b[y]]
    if not rows:
        return "none"

    def colours(img):
        c = Counter()
        for y in rows:
            for x in range(w):
                c[img[y][x * 3:x * 3 + 3].hex().upper()] += 1
        return ",".join(k for k, _ in c.most_common(3))
    return "%d %d %s %s" % (rows[0], rows[-1], colours(a), colours(b))


def changed(path_a, path_b):
    w, h, a = read(path_a)
    _, _, b = read(path_b)
    c = Counter()
    for y in range(h):
        if a[y] != b[y]:
            for x in range(w):
                if a[y][x * 3:x * 3 + 3] != b[y][x * 3:x * 3 + 3]:
                    c[a[y][x * 3:x * 3 + 3].hex().upper()] += 1
    return ",".join(k for k, _ in c.most_common(3)) or "none"


def lum(hexv):
    def ch(v):
        c = v / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (int(hexv[i:i + 2], 16) for i in (0, 2, 4))
    return 0.2126 * ch(r) + 0.7152 * ch(g) + 0.0722 * ch(b)


def contrast(found, text):
    bar = max((c for c in found.split(",") if c not in ("FFFFFF", text)), key=lum)
    a, b = sorted((lum(text), lum(bar)))
    return "%s %.2f" % (bar, (b + 0.05) / (a + 0.05))


if __name__ == "__main__":
    if sys.argv[1] == "differ":
        print(differ(sys.argv[2], sys.argv[3]))
    elif sys.argv[1] == "changed":
        print(changed(sys.argv[2], sys.argv[3]))
    else:
        print(contrast(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else "FFFFFF"))
