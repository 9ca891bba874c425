"""Reads the window's picture (an xwd dump) back into text page cells, with
the font and palette of a pageref file.

  window.py text REF SHOT      the 25 rows of text the picture shows
  window.py compare REF SHOT [--scale N]
                               every cell against REF's page: its pixels must
                               be the font's glyph in the cell's colours (the
                               picture N times the page's size, when given)
  window.py compare REF SHOT --fit
                               the same for a picture filled by the page at a
                               scale that is no whole multiple: each of its
                               pixels read under its centre, as the nearer of
                               its cell's two colours
  window.py offpalette REF SHOT [--area X,Y,W,H]
                               the share of the picture's pixels (or of that
                               rectangle's) that are no colour of the palette
  window.py compare REF SHOT --find [--scale N]
                               the same for the page at its own size (or N
                               times it) wherever it lies in a larger picture
                               (a desktop's)
  window.py find REF SHOT [--scale N]
                               where that is: "X Y" of its top-left pixel
  window.py text REF SHOT --at X,Y
                               the text of the page at that place
  window.py pixel SHOT X Y     the colour of that pixel, RRGGBB in hex
  window.py close WID          asks the X window to close, as a window
                               manager's close button does (WM_DELETE_WINDOW)
"""
import array
import struct
import sys

COLS, ROWS, CW, CH = 80, 25, 9, 16


def load_ref(path):
    data = open(path, "rb").read()
    page, font, pal = data[:4000], data[4000:4000 + 4096], data[8096:8096 + 48]
    glyphs = [font[i * 16:(i + 1) * 16] for i in range(256)]
    palette = [tuple(pal[i * 3:i * 3 + 3]) for i in range(16)]
    return page, glyphs, palette


def row_bits(glyphs, ch, row):
    """The nine pixels of a glyph row, the line-graphics rule included."""
    bits = glyphs[ch][row] << 1
    if 0xC0 <= ch <= 0xDF:
        bits |= (bits >> 1) & 1
    return bits


def load_xwd(path):
    d = open(path, "rb").read()
    h = struct.unpack(">25I", d[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bpp, bpl, ncolors = h[7], h[11], h[12], h[19]
    masks = h[14:17]
    if bpp != 32:
        raise SystemExit("xwd: %d bits per pixel, 32 expected" % bpp)
    at = header_size + ncolors * 12
    words = array.array("I", d[at:at + bpl * height])
    if (byte_order == 0) != (sys.byteorder == "little"):
        words.byteswap()
    stride = bpl // 4
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rgb = masks[0] | masks[1] | masks[2]

    def pixel(x, y):
        return words[y * stride + x] & rgb

    def colour(c):
        """An (r, g, b) of 8 bits each as pixel() gives it."""
        return sum((v * ((m >> s) + 1) // 256) << s for v, m, s in zip(c, masks, shifts))

    return width, height, pixel, colour


def expected(page, glyphs, palette, x, y):
    """The page's pixel at (x, y) as the font draws it (a blink shown on)."""
    cx, cy = x // CW, y // CH
    ch, attr = page[(cy * COLS + cx) * 2], page[(cy * COLS + cx) * 2 + 1]
    on = row_bits(glyphs, ch, y % CH) & (0x100 >> (x % CW))
    return palette[attr & 15] if on else palette[(attr >> 4) & 7]


def locate(ref, width, height, pixel, colour, scale=1):
    """Where the page of REF lies, once, in a larger picture (a screenshot of
    a whole desktop), `scale` times its size: the top-left corner at which a
    spread of its pixels all match; None when nowhere."""
    page, glyphs, palette = load_ref(ref)
    palette = [colour(c) for c in palette]
    points = [(x, y) for y in range(0, ROWS * CH, 23) for x in range(0, COLS * CW, 31)]
    want = [expected(page, glyphs, palette, x, y) for x, y in points]
    for oy in range(height - ROWS * CH * scale + 1):
        for ox in range(width - COLS * CW * scale + 1):
            if pixel(ox, oy) == want[0] and all(pixel(ox + x * scale, oy + y * scale) == w
                                                for (x, y), w in zip(points, want)):
                return ox, oy
    return None


def fitted(shot, ref):
    """The page's pixel at (x, y) of 720x400 in a picture it fills with its
    shape kept, at any scale: the pixel under the centre of its place, as
    the nearer of its cell's two colours in REF."""
    width, height, pixel, colour = load_xwd(shot)
    page, _, palette = load_ref(ref)
    s = min(width / (COLS * CW), height / (ROWS * CH))
    w, h = round(COLS * CW * s), round(ROWS * CH * s)
    ox, oy = (width - w) // 2, (height - h) // 2

    def page_pixel(x, y):
        p = pixel(ox + int((x + 0.5) * w / (COLS * CW)), oy + int((y + 0.5) * h / (ROWS * CH)))
        attr = page[((y // CH) * COLS + x // CW) * 2 + 1]
        rgb = [(p >> s) & 0xFF for s in (16, 8, 0)]
        far = lambda c: sum((a - b) ** 2 for a, b in zip(rgb, palette[c]))  # noqa: E731
        return colour(palette[min((attr & 15, (attr >> 4) & 7), key=far)])

    return page_pixel, colour


def offpalette(ref, shot, area=None):
    """The share of pixels that are no colour of the palette, in the whole
    picture or in AREA ("X,Y,W,H")."""
    width, height, pixel, colour = load_xwd(shot)
    palette = {colour(c) for c in load_ref(ref)[2]}
    x0, y0, w, h = area or (0, 0, width, height)
    off = sum(pixel(x, y) not in palette for y in range(y0, y0 + h) for x in range(x0, x0 + w))
    print("%d of %d pixels (%.2f%%) are off the palette" % (off, w * h, 100.0 * off / (w * h)))
    return 0


def picture(shot, want=None, find=None):
    """The page's pixel at (x, y) of 720x400, whatever whole scale the window
    has: each pixel of the page must be a square of that many, all alike.
    With `find` (a pageref file), the page at scale `want` (or 1) wherever it
    lies."""
    width, height, pixel, colour = load_xwd(shot)
    scale = min(width // (COLS * CW), height // (ROWS * CH))
    if scale < 1:
        raise SystemExit("the window is %dx%d, smaller than the page" % (width, height))
    if find:
        scale, at = want or 1, locate(find, width, height, pixel, colour, want or 1)
        if at is None:
            raise SystemExit("the page is nowhere in the picture")
        ox, oy = at
    elif want is not None and scale != want:
        raise SystemExit("the window of %dx%d holds the page %d times, not %d" %
                         (width, height, scale, want))
    else:
        ox, oy = (width - COLS * CW * scale) // 2, (height - ROWS * CH * scale) // 2
    def page_pixel(x, y):
        x0, y0 = ox + x * scale, oy + y * scale
        p = pixel(x0, y0)
        if scale > 1 and any(pixel(x0 + i, y0 + j) != p for i in range(scale) for j in range(scale)):
            return None  # not a square of one colour: no whole scale
        return p

    return page_pixel, colour


def cell_pixels(px, cx, cy):
    return [[px(cx * CW + c, cy * CH + r) for c in range(CW)] for r in range(CH)]


def compare(ref, shot, scale=None, find=False, fit=False):
    page, glyphs, palette = load_ref(ref)
    px, colour = fitted(shot, ref) if fit else picture(shot, scale, ref if find else None)
    palette = [colour(c) for c in palette]
    bad = []
    for cy in range(ROWS):
        for cx in range(COLS):
            ch, attr = page[(cy * COLS + cx) * 2], page[(cy * COLS + cx) * 2 + 1]
            fg, bg = palette[attr & 15], palette[(attr >> 4) & 7]
            got = cell_pixels(px, cx, cy)
            # A blinking cell may be caught in either phase.
            phases = [fg, bg] if attr & 0x80 else [fg]
            if not any(all(got[r][c] == (f if row_bits(glyphs, ch, r) & (0x100 >> c) else bg)
                           for r in range(CH) for c in range(CW)) for f in phases):
                bad.append((cy, cx, ch, attr))
    for cy, cx, ch, attr in bad[:20]:
        print("cell row %d col %d: byte 0x%02X attribute 0x%02X not drawn as the font has it" %
              (cy, cx, ch, attr))
    print("%d of %d cells differ" % (len(bad), COLS * ROWS))
    return 1 if bad else 0


def text(ref, shot, origin=None):
    _, glyphs, _ = load_ref(ref)
    shapes = {}
    # Printable characters first, so that a shape shared with a graphic
    # character reads as the letter.
    for ch in list(range(0x20, 0x7F)) + list(range(0x80, 0x100)) + list(range(0x00, 0x20)):
        shapes.setdefault(tuple(row_bits(glyphs, ch, r) for r in range(CH)), ch)
    if origin:
        width, height, pixel, _ = load_xwd(shot)
        ox, oy = origin
        px = lambda x, y: pixel(ox + x, oy + y)  # noqa: E731
    else:
        px, _ = picture(shot)
    for cy in range(ROWS):
        line = []
        for cx in range(COLS):
            got = cell_pixels(px, cx, cy)
            colours = sorted({p for row in got for p in row})
            found = []
            for fg in colours if len(colours) == 2 else []:
                key = tuple(sum(0x100 >> c for c in range(CW) if got[r][c] == fg) for r in range(CH))
                if key in shapes:
                    found.append(shapes[key])
            # Of the two readings (either colour as the foreground), a letter.
            found.sort(key=lambda ch: not 0x21 <= ch <= 0x7E)
            found = found[0] if found else 0x20
            line.append(bytes([found]).decode("cp437") if found >= 0x20 else " ")
        print("".join(line).rstrip())
    return 0


def close(wid):
    """Sends the window the WM_PROTOCOLS message of WM_DELETE_WINDOW."""
    import ctypes
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):  # XEvent: 24 longs
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    d = x.XOpenDisplay(None)
    if not d:
        raise SystemExit("no X display")
    e = Event()
    e.xclient.type = 33  # ClientMessage
    e.xclient.window = int(wid, 0)
    e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    e.xclient.format = 32
    e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(d, e.xclient.window, 0, 0, ctypes.byref(e))
    x.XFlush(d)
    x.XCloseDisplay(d)
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if args[:1] == ["close"] and len(args) == 2:
        sys.exit(close(args[1]))
    if args[:1] == ["pixel"] and len(args) == 4:
        print("%06X" % load_xwd(args[1])[2](int(args[2]), int(args[3])))
        sys.exit(0)
    if args[:1] == ["find"] and len(args) in (3, 5) and args[3:4] in ([], ["--scale"]):
        w, h, pixel, colour = load_xwd(args[2])
        at = locate(args[1], w, h, pixel, colour, int(args[4]) if args[4:] else 1)
        print("%d %d" % at if at else "")
        sys.exit(0 if at else 1)
    if args[:1] == ["text"] and len(args) == 5 and args[3] == "--at":
        sys.exit(text(args[1], args[2], tuple(int(v) for v in args[4].split(","))))
    if args[:1] == ["compare"] and len(args) == 4 and args[3] == "--find":
        sys.exit(compare(args[1], args[2], None, True))
    if args[:1] == ["compare"] and len(args) == 6 and args[3] == "--find" and args[4] == "--scale":
        sys.exit(compare(args[1], args[2], int(args[5]), True))
    if args[:1] == ["compare"] and len(args) == 4 and args[3] == "--fit":
        sys.exit(compare(args[1], args[2], fit=True))
    if args[:1] == ["offpalette"] and len(args) in (3, 5) and args[3:4] in ([], ["--area"]):
        sys.exit(offpalette(args[1], args[2], tuple(int(v) for v in args[4].split(",")) if args[4:] else None))
    if args[:1] == ["compare"] and len(args) == 5 and args[3] == "--scale":
        sys.exit(compare(args[1], args[2], int(args[4])))
    if len(args) != 3 or args[0] not in ("text", "compare"):
        raise SystemExit(__doc__)
    sys.exit({"text": text, "compare": compare}[args[0]](args[1], args[2]))
