// The terminal presenter: what its bytes draw on a model terminal equals the
// page, for the common terminal types, and a highlight move stays cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cp437.h"
#include "terminal/terminal.h"

namespace {

// A model of the terminal as the capabilities of xterm, the Linux console,
// tmux and the VT100 drive it: cursor moves, SGR, REP, ECH, clear, the
// line-drawing charset and the right-margin wrap.
class ModelTerm {
public:
  struct Cell {
    char32_t ch = ' ';
    bool acs = false;
    int fg = -1, bg = -1;
    bool bold = false, rev = false;
    bool erased = true; // by clear or ech: shows only a background
  };

  ModelTerm(int c, int r, bool autoMargin, bool lateWrap, bool eraseWithBg)
      : cols(c), rows(r), am(autoMargin), xenl(lateWrap), bce(eraseWithBg), grid(size_t(c) * r) {}

  void Feed(const char *p, size_t n) {
    for (size_t i = 0; i < n; i++)
      Byte(static_cast<uint8_t>(p[i]));
  }

  const Cell &At(int x, int y) const { return grid[size_t(y) * cols + x]; }
  int cx = 0, cy = 0;
  bool cursorVisible = true;
  bool scrolled = false; // a write ran off the bottom: the presenter's fault
  std::string unknown;   // sequences this model does not know

private:
  void Put(char32_t c) {
    if (pending) {
      pending = false;
      NewLineFromWrap();
    }
    Cell &cell = grid[size_t(cy) * cols + cx];
    cell.ch = c;
    cell.acs = acs;
    cell.fg = fg;
    cell.bg = bg;
    cell.bold = bold;
    cell.rev = rev;
    cell.erased = false;
    last = c;
    if (cx < cols - 1) {
      cx++;
    } else if (am && xenl) {
      pending = true;
    } else if (am) {
      NewLineFromWrap();
    }
  }

  void NewLineFromWrap() {
    cx = 0;
    if (++cy == rows) {
      cy = rows - 1;
      scrolled = true;
    }
  }

  void Clear() {
    for (Cell &c : grid)
      c = Blank();
    cx = cy = 0;
    pending = false;
  }

  Cell Blank() const {
    Cell c;
    if (bce)
      c.bg = bg;
    return c;
  }

  void Sgr() {
    if (np == 0)
      params[np++] = 0;
    for (int i = 0; i < np; i++) {
      int p = params[i];
      if (p == 0) {
        fg = bg = -1;
        bold = rev = false;
      } else if (p == 1) {
        bold = true;
      } else if (p == 7) {
        rev = true;
      } else if (p >= 30 && p <= 37) {
        fg = p - 30;
      } else if (p >= 40 && p <= 47) {
        bg = p - 40;
      } else if (p >= 90 && p <= 97) {
        fg = p - 90 + 8;
      } else if (p >= 100 && p <= 107) {
        bg = p - 100 + 8;
      } else if ((p == 38 || p == 48) && i + 2 < np && params[i + 1] == 5) {
        (p == 38 ? fg : bg) = params[i + 2];
        i += 2;
      } else if (p == 39) {
        fg = -1;
      } else if (p == 49) {
        bg = -1;
      } else {
        unknown += "SGR " + std::to_string(p) + "; ";
      }
    }
  }

  void Csi(uint8_t f) {
    int p0 = np > 0 ? params[0] : 0;
    int n = p0 > 0 ? p0 : 1;
    if (priv) {
      if ((f == 'h' || f == 'l') && p0 == 25)
        cursorVisible = f == 'h';
      return; // other private modes (keypad, cursor blink) change no cell
    }
    switch (f) {
    case 'H': {
      int r = np > 0 && params[0] > 0 ? params[0] : 1, c = np > 1 && params[1] > 0 ? params[1] : 1;
      cy = std::min(r, rows) - 1;
      cx = std::min(c, cols) - 1;
      pending = false;
      break;
    }
    case 'G':
      cx = std::min(n, cols) - 1;
      pending = false;
      break;
    case 'C':
      cx = std::min(cx + n, cols - 1);
      pending = false;
      break;
    case 'b':
      for (int i = 0; i < n; i++)
        Put(last);
      break;
    case 'X':
      for (int i = 0; i < n && cx + i < cols; i++)
        grid[size_t(cy) * cols + cx + i] = Blank();
      pending = false;
      break;
    case 'J':
      if (p0 == 2 || p0 == 0) {
        int keepx = cx, keepy = cy;
        bool fromHome = p0 == 0 && cx == 0 && cy == 0;
        if (p0 == 2 || fromHome) {
          Clear();
          cx = keepx;
          cy = keepy;
        } else {
          unknown += "ED from mid-screen; ";
        }
      }
      break;
    case 'm': Sgr(); break;
    case 'h':
    case 'l':
    case 't': break; // modes (tmux's 34h), window ops
    case 'c': break; // the Linux console's cursor shape
    default: unknown += std::string("CSI ") + char(f) + "; ";
    }
  }

  void Byte(uint8_t b) {
    switch (state) {
    case State::Ground: break;
    case State::Esc:
      state = State::Ground;
      if (b == '[') {
        state = State::Csi;
        np = 0;
        priv = false;
        cur = -1;
      } else if (b == '(') {
        state = State::Charset;
      } else if (b == ')') {
        state = State::Charset1;
      } else if (b == '=' || b == '>' || b == '7' || b == '8') {
        // keypad modes, cursor save: no cell changes
      } else {
        unknown += std::string("ESC ") + char(b) + "; ";
      }
      return;
    case State::Charset:
      acs = b == '0';
      state = State::Ground;
      return;
    case State::Charset1: state = State::Ground; return;
    case State::Csi:
      if (b >= '0' && b <= '9') {
        cur = (cur < 0 ? 0 : cur) * 10 + (b - '0');
      } else if (b == ';') {
        if (np < 16)
          params[np++] = cur < 0 ? 0 : cur;
        cur = -1;
      } else if (b == '?') {
        priv = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        if (cur >= 0 && np < 16)
          params[np++] = cur;
        state = State::Ground;
        Csi(b);
      }
      return;
    case State::Utf8:
      u = u << 6 | (b & 0x3F);
      if (--more == 0) {
        state = State::Ground;
        Put(u);
      }
      return;
    }
    if (b == 0x1B) {
      state = State::Esc;
    } else if (b == '\r') {
      cx = 0;
      pending = false;
    } else if (b == '\n') {
      pending = false;
      if (++cy == rows) {
        cy = rows - 1;
        scrolled = true;
      }
    } else if (b == 0x0E) {
      acs = true;
    } else if (b == 0x0F) {
      acs = false;
    } else if (b == 0x07) {
      // bell
    } else if (b >= 0xC0) {
      more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
      u = b & (0x3F >> more);
      state = State::Utf8;
    } else if (b >= 0x20 && b < 0x7F) {
      Put(b);
    } else {
      unknown += "byte " + std::to_string(b) + "; ";
    }
  }

  int cols, rows;
  bool am, xenl, bce;
  std::vector<Cell> grid;
  enum class State { Ground, Esc, Csi, Charset, Charset1, Utf8 } state = State::Ground;
  int params[16];
  int np = 0, cur = -1;
  bool priv = false;
  char32_t u = 0, last = ' ';
  int more = 0;
  bool pending = false, acs = false, bold = false, rev = false;
  int fg = -1, bg = -1;
};

TermCaps CapsFor(const char *term) {
  TermCaps caps;
  TermCaps::ForType(term, &caps);
  return caps;
}

// The ANSI colour number of each DOS one: the same colours, with the red
// and blue bits in each other's places.
constexpr int kAnsiOfDos[16] = {
    0,  // black
    4,  // blue
    2,  // green
    6,  // cyan
    1,  // red
    5,  // magenta
    3,  // brown: ANSI yellow
    7,  // light grey
    8,  // dark grey
    12, // light blue
    10, // light green
    14, // light cyan
    9,  // light red
    13, // light magenta
    11, // yellow
    15, // white
};
int Ansi(int dos) { return kAnsiOfDos[dos]; }

// What the model shows in cell (x, y) of the page is what the page holds.
::testing::AssertionResult Shows(const ModelTerm &t, const TermCaps &caps, bool utf8,
                                 const uint8_t *page, int ox, int oy) {
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80; x++) {
      uint8_t ch = page[(y * 80 + x) * 2], attr = page[(y * 80 + x) * 2 + 1];
      const ModelTerm::Cell &c = t.At(ox + x, oy + y);
      int fg = attr & 15, bg = attr >> 4 & 7;
      auto fail = [&](const char *what) {
        return ::testing::AssertionFailure()
               << what << " at column " << x << " row " << y << " (char " << int(ch) << ", attr "
               << int(attr) << "; model: U+" << std::hex << uint32_t(c.ch) << std::dec << " fg "
               << c.fg << " bg " << c.bg << " bold " << c.bold << " rev " << c.rev << ")";
      };
      if (utf8) {
        if (c.ch != kCp437Unicode[ch] || c.acs)
          return fail("glyph");
      } else if (c.acs) {
        if (caps.acsc.find(char(c.ch)) == std::string::npos)
          return fail("line-drawing glyph");
      } else if (c.ch != char32_t(uint8_t(kCp437Ascii[ch]))) {
        return fail("ASCII stand-in");
      }
      bool blank = c.erased; // only its background shows
      if (blank && c.ch != ' ')
        return fail("erased cell for a glyph");
      if (caps.colors >= 16) {
        if ((!blank && c.fg != Ansi(fg)) || c.bg != Ansi(bg) || c.rev)
          return fail("colour");
      } else if (caps.colors >= 8) {
        if ((!blank && (c.fg != Ansi(fg & 7) || c.bold != bool(fg & 8))) || c.bg != Ansi(bg) ||
            c.rev)
          return fail("colour");
      } else {
        bool light = bg == 2 || bg == 3 || bg == 6 || bg == 7;
        if (c.rev != light || (!blank && c.bold != (fg > 8)))
          return fail("mono attributes");
      }
    }
  if (t.scrolled)
    return ::testing::AssertionFailure() << "the terminal scrolled";
  if (!t.unknown.empty())
    return ::testing::AssertionFailure() << "unknown sequences: " << t.unknown;
  return ::testing::AssertionSuccess();
}

// A page like the program's: a shaded background, framed boxes, text and
// bars of one attribute.
void BasePage(uint8_t *page, std::mt19937 &rng) {
  for (int i = 0; i < 2000; i++) {
    page[i * 2] = 177;
    page[i * 2 + 1] = 0x17;
  }
  for (int x = 0; x < 80; x++) {
    page[x * 2] = ' ';
    page[x * 2 + 1] = 0x70;
    page[(24 * 80 + x) * 2] = ' ';
    page[(24 * 80 + x) * 2 + 1] = 0x70;
  }
  for (int box = 0; box < 3; box++) {
    int w = 10 + int(rng() % 40), h = 3 + int(rng() % 10);
    int bx = int(rng() % (80 - w)), by = 1 + int(rng() % (23 - h));
    for (int y = by; y < by + h; y++)
      for (int x = bx; x < bx + w; x++) {
        bool top = y == by, bottom = y == by + h - 1, left = x == bx, right = x == bx + w - 1;
        uint8_t ch = top && left       ? 0xDA
                     : top && right    ? 0xBF
                     : bottom && left  ? 0xC0
                     : bottom && right ? 0xD9
                     : top || bottom   ? 0xC4
                     : left || right   ? 0xB3
                     : rng() % 3 == 0  ? uint8_t('a' + rng() % 26)
                                       : ' ';
        page[(y * 80 + x) * 2] = ch;
        page[(y * 80 + x) * 2 + 1] = top || bottom || left || right ? 0x1B : 0x1F;
      }
  }
}

void Scribble(uint8_t *page, std::mt19937 &rng) {
  int kind = int(rng() % 4);
  int y = int(rng() % 25), x = int(rng() % 80), w = 1 + int(rng() % 50);
  uint8_t attr = uint8_t(rng() % 128);
  for (int i = x; i < x + w && i < 80; i++) {
    uint8_t *c = page + (y * 80 + i) * 2;
    if (kind == 0)
      c[1] = attr; // a highlight bar
    else if (kind == 1)
      c[0] = uint8_t(rng()); // any glyph at all
    else if (kind == 2)
      c[0] = ' ', c[1] = attr; // a blank run
    else if (i == x)
      c[0] = uint8_t(rng()), c[1] = attr; // one cell
  }
}

struct Config {
  const char *term;
  bool utf8;
  int cols, rows;
};

TEST(Presenter, WhatItSendsDrawsThePage) {
  const Config setups[] = {
      {"xterm-256color", true, 80, 25}, {"xterm-256color", true, 101, 31},
      {"xterm", true, 80, 25},          {"linux", true, 80, 25},
      {"linux", false, 90, 27},         {"tmux-256color", true, 80, 25},
      {"screen", false, 80, 25},        {"vt100", false, 80, 25},
      {"vt100", true, 83, 26},
  };
  for (const Config &s : setups) {
    SCOPED_TRACE(std::string(s.term) + (s.utf8 ? " UTF-8 " : " 8-bit ") + std::to_string(s.cols) +
                 "x" + std::to_string(s.rows));
    TermCaps caps = CapsFor(s.term);
    ASSERT_FALSE(caps.cup.empty()) << "no terminfo entry";
    static ScreenWriter w;
    static OutBuf out;
    w.Init(caps, s.utf8);
    w.SetGeometry(s.cols, s.rows);
    w.AssumeCleared(true);
    ModelTerm t(s.cols, s.rows, caps.am, caps.xenl, caps.bce);
    int ox = (s.cols - 80) / 2, oy = (s.rows - 25) / 2;
    std::mt19937 rng(1);
    uint8_t page[4000];
    BasePage(page, rng);
    for (int step = 0; step < 60; step++) {
      if (step > 0)
        for (int k = int(rng() % 4); k >= 0; k--)
          Scribble(page, rng);
      if (step == 30)
        w.Invalidate(); // as after a resize: everything again
      // Parked in two frames out of three, so that some follow each other.
      bool park = step % 3 != 2;
      int cx = park ? 0 : int(rng() % 80), cy = park ? 24 : int(rng() % 25);
      out.len = 0;
      w.Frame(page, cx, cy, out);
      t.Feed(out.data, out.len);
      ASSERT_TRUE(Shows(t, caps, s.utf8, page, ox, oy)) << "step " << step;
      bool parked = cx == 0 && cy == 24;
      if (!caps.civis.empty()) {
        EXPECT_EQ(t.cursorVisible, !parked) << "step " << step;
      }
      if (!parked) {
        EXPECT_EQ(t.cx, ox + cx) << "step " << step;
        EXPECT_EQ(t.cy, oy + cy) << "step " << step;
      } else if (caps.civis.empty()) {
        // Where it cannot be hidden it is parked as DOS parks it.
        EXPECT_EQ(t.cx, ox) << "step " << step;
        EXPECT_EQ(t.cy, oy + 24) << "step " << step;
      }
    }
  }
}

TEST(Presenter, AnUnchangedPageSendsNothing) {
  TermCaps caps = CapsFor("xterm-256color");
  static ScreenWriter w;
  static OutBuf out;
  w.Init(caps, true);
  w.SetGeometry(80, 25);
  std::mt19937 rng(3);
  uint8_t page[4000];
  BasePage(page, rng);
  w.Frame(page, 0, 24, out);
  out.len = 0;
  w.Frame(page, 0, 24, out);
  EXPECT_EQ(out.len, 0u);
  // Only the cursor moved: a cursor move and showing it, nothing else.
  w.Frame(page, 10, 5, out);
  EXPECT_EQ(std::string(out.data, out.len), "\x1b[6;11H\x1b[?12l\x1b[?25h");
}

// The main menu's highlight move: two bar rows of 39 cells change their
// attribute.  The floor is a cursor move, one colour change and 39
// characters for each row; what is sent stays within 10% of it.  (Without
// ech, as in tmux, every blank keeps its own foreground, and a bar of two
// attributes costs a second colour change.)
TEST(Presenter, HighlightMoveCostsTwoBarRows) {
  for (const char *term : {"xterm-256color", "xterm", "linux"}) {
    SCOPED_TRACE(term);
    TermCaps caps = CapsFor(term);
    static ScreenWriter w;
    static OutBuf out;
    w.Init(caps, true);
    w.SetGeometry(80, 25);
    std::mt19937 rng(5);
    uint8_t page[4000];
    BasePage(page, rng);
    const char *items[] = {"Carte sonore (Musique)", "Carte sonore (Effets sonores)",
                           "Type de controleur", "Configuration du controleur"};
    for (int i = 0; i < 4; i++)
      for (int x = 21; x < 60; x++) {
        size_t len = std::strlen(items[i]);
        uint8_t *c = page + ((12 + i) * 80 + x) * 2;
        c[0] = x - 21 < int(len) ? uint8_t(items[i][x - 21]) : ' ';
        c[1] = x - 21 < int(len) ? 0x1F : 0x1B;
      }
    auto bar = [&](int row, bool on, uint8_t *p) {
      for (int x = 21; x < 60; x++) {
        uint8_t *c = p + (row * 80 + x) * 2;
        c[1] =
            on ? 0x7F : (c[0] == ' ' && x - 21 >= int(std::strlen(items[row - 12])) ? 0x1B : 0x1F);
      }
    };
    bar(12, true, page);
    out.len = 0;
    w.Frame(page, 0, 24, out);
    ModelTerm t(80, 25, caps.am, caps.xenl, caps.bce);
    t.Feed(out.data, out.len);
    size_t floor = 0;
    for (int row : {12, 13})
      floor += TermParm(caps.cup, row, 21).size() + TermParm(caps.setab, 7).size() + 39;
    for (int move = 0; move < 3; move++) {
      int from = 12 + move, to = 13 + move;
      bar(from, false, page);
      bar(to, true, page);
      out.len = 0;
      w.Frame(page, 0, 24, out);
      t.Feed(out.data, out.len);
      ASSERT_TRUE(Shows(t, caps, true, page, 0, 0));
      EXPECT_LE(out.len * 10, floor * 11)
          << "move " << move << ": " << std::string(out.data, out.len);
    }
  }
}

// The title's shade and the frames' lines are runs: where the terminal has
// rep, a screen of them costs a few bytes a row.
TEST(Presenter, RunsUseRep) {
  TermCaps caps = CapsFor("xterm-256color");
  ASSERT_FALSE(caps.rep.empty());
  static ScreenWriter w;
  static OutBuf out;
  w.Init(caps, true);
  w.SetGeometry(80, 25);
  uint8_t page[4000];
  for (int i = 0; i < 2000; i++) {
    page[i * 2] = 177;
    page[i * 2 + 1] = 0x17;
  }
  out.len = 0;
  w.Frame(page, 0, 24, out);
  EXPECT_LT(out.len, 25u * 12 + 40);
  ModelTerm t(80, 25, caps.am, caps.xenl, caps.bce);
  t.Feed(out.data, out.len);
  EXPECT_TRUE(Shows(t, caps, true, page, 0, 0));
}

// The mouse driver is present where the terminal reports the buttons.
TEST(Terminal, WhichTerminalsReportTheMouse) {
  struct Case {
    const char *term;
    const char *kmous;
    bool gpm, reports;
  } cases[] = {
      {"xterm-256color", "\x1b[<", false, true},
      {"screen", "\x1b[M", false, true},
      {"foot", "", false, true}, // an xterm-like family without kmous here
      {"screen.xterm-256color", "", false, true},
      {"stterm", "", false, false}, // a name only beginning like a family
      {"vt100", "", false, false},
      {"dumb", "", false, false},
      {"linux", "\x1b[M", false, false}, // the console reports through gpm
      {"linux", "\x1b[M", true, true},
      {"linux-16color", "", true, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReportsMouse(c.term, c.kmous, c.gpm), c.reports)
        << c.term << " kmous \"" << c.kmous << "\" gpm " << c.gpm;
}

} // namespace
