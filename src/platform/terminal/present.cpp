// The presenter: the text page as the fewest bytes that turn what the
// terminal shows into it, for the capabilities the terminal has.
#include "platform/terminal/present.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp437.h"
#include "platform/terminal/encoding.h"
#include "platform/vga.h"

namespace {

// A byte sink that only counts, for weighing one way of writing against
// another without writing either.
struct ByteCount {
  size_t len = 0;
  void Add(const char *, size_t n) { len += n; }
  void Add(const std::string &s) { len += s.size(); }
};

} // namespace

void OutBuf::Add(const char *s, size_t n) {
  if (n > kCap - len)
    n = kCap - len; // cannot happen for one page; never overrun
  std::memcpy(data + len, s, n);
  len += n;
}

void OutBuf::Add(const char *s) { Add(s, std::strlen(s)); }

void ScreenWriter::Init(const TermCaps &c, bool utf8Out) { Init(c, utf8Out, OwnColours(c)); }

void ScreenWriter::Init(const TermCaps &c, bool utf8Out, ColourDepth depth) {
  caps = c;
  utf8 = utf8Out;
  SetDepth(depth);
  for (int i = 0; i < 16; i++)
    cube[i] = Nearest256(kVgaPalette[i]);
  // rep prints its character with %c; a UTF-8 glyph can stand in for it
  // when the character comes first and alone.
  if (!caps.rep.empty()) {
    std::string a = TermParm(caps.rep, 'A', 5), b = TermParm(caps.rep, 'B', 5);
    repGlyphFirst =
        a.size() > 1 && a[0] == 'A' && b[0] == 'B' && a.substr(1) == b.substr(1) && a.find('A', 1) == std::string::npos;
  }
  bool acs = !utf8 && !caps.smacs.empty() && !caps.rmacs.empty() && !caps.acsc.empty();
  for (int i = 0; i < 256; i++) {
    Glyph &g = glyphs[i];
    g.acs = false;
    if (utf8) {
      g.len = static_cast<uint8_t>(Utf8Encode(kCp437Unicode[i], g.bytes));
      continue;
    }
    char v = acs ? AcsFor(static_cast<uint8_t>(i)) : 0;
    if (v) {
      // acsc lists pairs: the VT100 character, then the terminal's own.
      for (size_t k = 0; k + 1 < caps.acsc.size(); k += 2)
        if (caps.acsc[k] == v) {
          g.bytes[0] = caps.acsc[k + 1];
          g.len = 1;
          g.acs = true;
          break;
        }
      if (g.acs)
        continue;
    }
    g.bytes[0] = kCp437Ascii[i];
    g.len = 1;
  }
  repGlyphSeen = false;
  valid = false;
}

void ScreenWriter::SetGeometry(int c, int r) {
  cols = c;
  rows = r;
  ox = c > kCols ? (c - kCols) / 2 : 0;
  // Short by one row: page row 0 holds only the version line.
  oy = r >= kRows ? (r - kRows) / 2 : -1;
  valid = false;
}

int ScreenWriter::RowOf(int y) const {
  if (rows >= kRows - 1 || y < kRows - 2)
    return oy + y;
  return (y == kRows - 1) == statusUp ? rows - 1 : -1;
}

void ScreenWriter::SetDepth(ColourDepth depth, bool dark) {
  bool af = !caps.setaf.empty() && !caps.setab.empty();
  useSetf = !af && depth != ColourDepth::Direct;
  colour = depth;
  darkBar = dark;
  valid = false;
}

void ScreenWriter::AssumeCleared(bool cursorVisible) {
  cursorShown = cursorVisible;
  valid = false;
}

ScreenWriter::Pen ScreenWriter::PenFor(uint8_t attr) const {
  int fg = attr & 15, bg = attr >> 4 & 7; // the blink bit is not shown
  if (darkText && bg == 7 && fg >= 8)
    fg = 0;
  Pen p;
  auto rgb = [](int dos) {
    VgaRgb c = kVgaPalette[dos];
    return kRgb | c.r << 16 | c.g << 8 | c.b;
  };
  switch (colour) {
  case ColourDepth::Direct:
    p.fg = rgb(fg);
    p.bg = rgb(bg);
    break;
  case ColourDepth::Cube256:
    p.fg = cube[fg];
    p.bg = cube[bg];
    break;
  case ColourDepth::Sixteen:
    p.fg = useSetf ? fg : Ansi(fg);
    p.bg = useSetf ? bg : Ansi(bg);
    if (darkBar && bg == 7 && fg >= 8)
      p.bg = 8; // the same in both numberings
    break;
  case ColourDepth::Eight:
    p.fg = useSetf ? fg & 7 : Ansi(fg & 7);
    p.bg = useSetf ? bg : Ansi(bg);
    p.bold = (fg & 8) && !caps.bold.empty();
    break;
  case ColourDepth::Mono:
    // Light backgrounds (the highlight bars, the title bar) in reverse
    // video, bright text in bold: every highlight stays visible.
    p.rev = (bg == 2 || bg == 3 || bg == 6 || bg == 7) && !caps.rev.empty();
    p.bold = fg > 8 && !caps.bold.empty();
    break;
  }
  return p;
}

template <class Out> void ScreenWriter::SetAcs(bool on, Pen &p, Out &out) const {
  if (p.acs == on)
    return;
  out.Add(on ? caps.smacs : caps.rmacs);
  p.acs = on;
}

template <class Out> void ScreenWriter::ApplyPen(const Pen &want, Pen &p, Out &out) const {
  if ((p.bold && !want.bold) || (p.rev && !want.rev)) {
    // Only sgr0 turns an attribute off everywhere; it resets the colours too.
    SetAcs(false, p, out);
    out.Add(caps.sgr0);
    p = Pen{};
  }
  if (want.bold && !p.bold)
    out.Add(caps.bold);
  if (want.rev && !p.rev)
    out.Add(caps.rev);
  p.bold = want.bold;
  p.rev = want.rev;
  bool fg = want.fg >= 0 && want.fg != p.fg, bg = want.bg >= 0 && want.bg != p.bg;
  // One SGR for both: terminfo has no string for direct colour that every
  // terminal taking it understands, and this form they all do; nor for 256
  // colours in the description of a terminal found to take them.
  const bool direct = colour == ColourDepth::Direct;
  if ((direct || (colour == ColourDepth::Cube256 && caps.colors < 256)) && (fg || bg)) {
    char sgr[48];
    int n = 0;
    auto part = [&](int code, int v) {
      if (direct)
        n += std::snprintf(sgr + n, sizeof sgr - n, "%s%d;2;%d;%d;%d", n > 2 ? ";" : "", code, v >> 16 & 255,
                           v >> 8 & 255, v & 255);
      else
        n += std::snprintf(sgr + n, sizeof sgr - n, "%s%d;5;%d", n > 2 ? ";" : "", code, v);
    };
    n = std::snprintf(sgr, sizeof sgr, "\x1b[");
    if (fg)
      part(38, want.fg);
    if (bg)
      part(48, want.bg);
    sgr[n++] = 'm';
    out.Add(sgr, static_cast<size_t>(n));
    p.fg = fg ? want.fg : p.fg;
    p.bg = bg ? want.bg : p.bg;
    return;
  }
  if (fg) {
    out.Add(TermParm(useSetf ? caps.setf : caps.setaf, want.fg));
    p.fg = want.fg;
  }
  if (bg) {
    out.Add(TermParm(useSetf ? caps.setb : caps.setab, want.bg));
    p.bg = want.bg;
  }
}

void ScreenWriter::PlainPen(OutBuf &out) {
  SetAcs(false, pen, out);
  out.Add(caps.sgr0);
  pen = Pen{};
}

void ScreenWriter::Reset(OutBuf &out) {
  SetAcs(false, pen, out);
  out.Add(caps.sgr0);
  pen = Pen{};
  bool margins = cols > kCols || rows > kRows;
  if (margins && colour != ColourDepth::Mono && caps.bce)
    ApplyPen(PenFor(0x00), pen, out); // the clear paints it black
  out.Add(caps.clear);
  curx = cury = 0;
  loose = false;
  if (!margins || colour == ColourDepth::Mono || caps.bce)
    return;
  // Outside the page the PC's screen is black, not the terminal's own
  // background.
  for (int ty = 0; ty < rows; ty++) {
    if (ty < oy || ty >= oy + kRows) {
      Blank(ty, 0, cols, out);
    } else {
      Blank(ty, 0, ox, out);
      Blank(ty, ox + kCols, cols, out);
    }
  }
}

void ScreenWriter::Blank(int ty, int x0, int x1, OutBuf &out) {
  if (caps.am && !caps.xenl && ty == rows - 1 && x1 == cols)
    x1--; // writing the terminal's last cell would scroll it
  if (x0 >= x1)
    return;
  MoveTo(x0, ty, out);
  ApplyPen(PenFor(0x00), pen, out);
  SetAcs(false, pen, out);
  int run = x1 - x0;
  std::string r = run > 2 ? TermParm(caps.rep, ' ', run) : std::string{};
  if (!r.empty() && r.size() < static_cast<size_t>(run)) {
    out.Add(r);
  } else {
    for (int i = 0; i < run; i++)
      out.AddChar(' ');
  }
  AfterWrite(ty, x1);
}

std::string ScreenWriter::MoveSeq(int tx, int ty) const {
  if (curx == tx && cury == ty && !loose)
    return {};
  std::string best = TermParm(caps.cup, ty, tx);
  auto consider = [&](std::string s) {
    if (!s.empty() && s.size() < best.size())
      best = std::move(s);
  };
  if (cury == ty && curx >= 0) {
    consider(TermParm(caps.hpa, tx));
    if (!loose && tx > curx)
      consider(TermParm(caps.cuf, tx - curx));
    if (tx == 0)
      consider(caps.cr);
  }
  if (cury >= 0 && ty == cury + 1 && !caps.cr.empty() && !caps.cud1.empty() && caps.cud1 == "\n") {
    // CR LF: raw mode leaves LF a plain line feed.
    std::string s = caps.cr + caps.cud1;
    if (tx > 0)
      s += TermParm(caps.cuf, tx);
    if (tx == 0 || !caps.cuf.empty())
      consider(s);
  }
  return best;
}

void ScreenWriter::MoveTo(int tx, int ty, OutBuf &out) {
  out.Add(MoveSeq(tx, ty));
  curx = tx;
  cury = ty;
  loose = false;
}

void ScreenWriter::AfterWrite(int y, int x) {
  // x is the terminal column after the last cell written on row y.
  if (x < cols) {
    curx = x;
    cury = y;
    loose = false;
  } else if (caps.am && !caps.xenl) {
    curx = 0;
    cury = y + 1;
    loose = false;
  } else {
    curx = cols - 1; // the wrap is pending (or there is no wrap)
    cury = y;
    loose = true;
  }
}

template <class Out>
void ScreenWriter::WriteCells(const uint8_t *page, int y, int x0, int x1, bool mayErase, Pen &p, Out &out,
                              int *cx) const {
  const uint8_t *row = page + y * kCols * 2;
  int ty = RowOf(y);
  *cx = ox + x1;
  for (int x = x0; x < x1;) {
    uint8_t ch = row[x * 2], attr = row[x * 2 + 1];
    if (caps.am && !caps.xenl && ty == rows - 1 && ox + x == cols - 1) {
      // Writing the terminal's last cell would scroll it.
      x++;
      continue;
    }
    const Glyph &g = glyphs[ch];
    bool blank = g.len == 1 && g.bytes[0] == ' ' && !g.acs;
    int run = 1;
    while (x + run < x1 && row[(x + run) * 2] == ch && row[(x + run) * 2 + 1] == attr)
      run++;
    Pen want = PenFor(attr);
    bool erase = false;
    if (blank && mayErase && x + run == x1 && !caps.ech.empty() && caps.bce && colour != ColourDepth::Mono &&
        !want.rev) {
      size_t e = TermParm(caps.ech, run).size();
      size_t r = caps.rep.empty() || run < 2 ? SIZE_MAX : TermParm(caps.rep, ' ', run).size();
      erase = e < static_cast<size_t>(run) && e < r;
    }
    if (erase && want.bg == p.bg && !p.rev) {
      // Erased cells take only the background (the foreground of a blank
      // never shows): no colour change needed for them.
      want.fg = p.fg;
      want.bold = p.bold;
    }
    ApplyPen(want, p, out);
    SetAcs(g.acs, p, out);
    if (erase) {
      // Trailing blanks erased in place: the cursor stays at their start,
      // and the caller moves it anyway.
      out.Add(TermParm(caps.ech, run));
      *cx = ox + x;
      return;
    }
    if (run > 2 && !caps.rep.empty() && (g.len == 1 || (repGlyphFirst && repGlyphSeen))) {
      std::string r = TermParm(caps.rep, g.len == 1 ? static_cast<uint8_t>(g.bytes[0]) : 'A', run);
      if (g.len > 1)
        r.erase(0, 1);
      size_t cost = r.size() + (g.len > 1 ? g.len : 0);
      if (cost < static_cast<size_t>(run) * g.len) {
        if (g.len > 1)
          out.Add(g.bytes, g.len);
        out.Add(r);
        x += run;
        continue;
      }
    }
    for (int i = 0; i < run; i++)
      out.Add(g.bytes, g.len);
    x += run;
  }
}

size_t ScreenWriter::CellsCost(const uint8_t *page, int y, int x0, int x1) const {
  ByteCount count;
  Pen p = pen;
  int endx;
  WriteCells(page, y, x0, x1, false, p, count, &endx);
  return count.len;
}

void ScreenWriter::Frame(const uint8_t *page, int cx, int cy, OutBuf &out, int hx, int hy) {
  bool force = !valid;
  // 23 rows: the status row takes the last one while it holds any text.
  const bool wasUp = statusUp;
  statusUp = false;
  for (int x = 0; x < kCols && rows < kRows - 1; x++)
    statusUp |= page[((kRows - 1) * kCols + x) * 2] != ' ' && page[((kRows - 1) * kCols + x) * 2] != 0;
  bool wantShown = !(cx == 0 && cy == kRows - 1) && RowOf(cy) >= 0;
  if (wantShown || hy < 0 || RowOf(hy) < 0)
    hx = hy = -1;
  if (!force && wasUp == statusUp && std::memcmp(page, shown, sizeof shown) == 0 && wantShown == (cursorShown == 1) &&
      (!wantShown || (cx == shownCx && cy == shownCy)) && hx == shownHx && hy == shownHy)
    return;
  if (force) {
    Reset(out);
    valid = true;
  }
  const int kBridge = 8; // unchanged cells worth rewriting instead of moving
  for (int y = 0; y < kRows; y++) {
    const int ty = RowOf(y);
    if (ty < 0)
      continue;
    const uint8_t *row = page + y * kCols * 2;
    const uint8_t *old = shown + y * kCols * 2;
    // The last of 23 rows changed hands: all of it is new.
    const bool all = force || (ty == rows - 1 && wasUp != statusUp);
    auto changed = [&](int x) { return all || row[x * 2] != old[x * 2] || row[x * 2 + 1] != old[x * 2 + 1]; };
    int x = 0;
    while (x < kCols) {
      if (!changed(x)) {
        x++;
        continue;
      }
      int e = x + 1;
      while (e < kCols && changed(e))
        e++;
      int tx = ox + x;
      // From a little way left on the same row, rewriting the unchanged
      // cells between may cost less than a cursor move.
      int gap = tx - curx;
      bool bridged = false;
      if (cury == ty && !loose && curx >= ox && gap > 0 && gap <= kBridge &&
          CellsCost(page, y, curx - ox, x) < MoveSeq(tx, ty).size()) {
        int endx;
        WriteCells(page, y, curx - ox, x, false, pen, out, &endx);
        bridged = true;
      }
      if (!bridged)
        MoveTo(tx, ty, out);
      int endx;
      WriteCells(page, y, x, e, true, pen, out, &endx);
      if (caps.am && !caps.xenl && ty == rows - 1 && endx == cols)
        curx = cury = -1; // the last cell was left out: position not worth tracking
      else
        AfterWrite(ty, endx);
      x = e;
    }
  }
  std::memcpy(shown, page, sizeof shown);
  if (wantShown) {
    MoveTo(ox + cx, RowOf(cy), out);
    if (cursorShown != 1)
      out.Add(caps.cnorm);
    cursorShown = 1;
  } else if (caps.civis.empty()) {
    // It cannot be hidden: it goes back where DOS parks it after every
    // frame that moved it (on the bar it would show there).
    MoveTo(ox, rows < kRows ? rows - 1 : oy + kRows - 1, out);
    cursorShown = 0;
  } else {
    if (cursorShown != 0)
      out.Add(caps.civis);
    cursorShown = 0;
    if (hx >= 0)
      MoveTo(ox + hx, RowOf(hy), out);
  }
  shownCx = cx;
  shownCy = cy;
  shownHx = hx;
  shownHy = hy;
}

void ScreenWriter::Message(const char *text, OutBuf &out) {
  out.Add(caps.rmacs);
  out.Add(caps.sgr0);
  out.Add(caps.clear);
  // Never wrapped by the terminal (which could scroll it away): each line
  // is ended here, at the last blank that fits.
  const char *p = text;
  int y = 0;
  while (*p && y < rows) {
    size_t n = std::strlen(p), width = static_cast<size_t>(cols > 1 ? cols - 1 : 1);
    if (n > width) {
      size_t cut = width;
      while (cut > 0 && p[cut] != ' ')
        cut--;
      n = cut > 0 ? cut : width;
    }
    if (y > 0)
      out.Add(TermParm(caps.cup, y, 0));
    out.Add(p, n);
    p += n;
    while (*p == ' ')
      p++;
    y++;
  }
  out.Add(caps.civis);
  Invalidate();
  AssumeCleared(false);
}
