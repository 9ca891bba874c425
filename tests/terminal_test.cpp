// The terminal presenter: what its bytes draw on a model terminal equals the
// page, for the common terminal types, and a highlight move stays cheap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/cases.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal.h"
#include "kit/modelterm.h"

namespace modelterm {
namespace {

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
  ColourDepth depth;
};

TEST(Presenter, WhatItSendsDrawsThePage) {
  const Config setups[] = {
      {"xterm-256color", true, 80, 25, ColourDepth::Sixteen},
      {"xterm-256color", true, 101, 31, ColourDepth::Sixteen},
      {"xterm-256color", true, 80, 25, ColourDepth::Direct},
      {"xterm-256color", true, 101, 31, ColourDepth::Direct},
      {"xterm-256color", true, 80, 24, ColourDepth::Cube256},
      {"xterm-256color", true, 80, 23, ColourDepth::Cube256},
      {"xterm-256color", true, 100, 23, ColourDepth::Cube256},
      {"xterm-256color", true, 90, 28, ColourDepth::Cube256},
      {"xterm", true, 80, 25, ColourDepth::Eight},
      {"xterm", true, 80, 24, ColourDepth::Eight},
      {"xterm", true, 80, 23, ColourDepth::Eight},
      {"linux", true, 80, 25, ColourDepth::Eight},
      {"linux", false, 90, 27, ColourDepth::Eight},
      {"tmux-256color", true, 80, 25, ColourDepth::Sixteen},
      {"tmux-256color", true, 96, 30, ColourDepth::Direct}, // margins without bce
      {"tmux-256color", true, 80, 24, ColourDepth::Direct},
      {"screen", false, 80, 25, ColourDepth::Eight},
      {"vt100", false, 80, 25, ColourDepth::Mono},
      {"vt100", true, 83, 26, ColourDepth::Mono},
      {"vt100", true, 80, 24, ColourDepth::Mono},
      {"vt100", false, 80, 23, ColourDepth::Mono},
  };
  for (const Config &s : setups) {
    SCOPED_TRACE(std::string(s.term) + (s.utf8 ? " UTF-8 " : " 8-bit ") + std::to_string(s.cols) + "x" +
                 std::to_string(s.rows) + " depth " + std::to_string(int(s.depth)));
    TermCaps caps = CapsFor(s.term);
    ASSERT_FALSE(caps.cup.empty()) << "no terminfo entry";
    static ScreenWriter w;
    static OutBuf out;
    w.Init(caps, s.utf8, s.depth);
    w.RepeatGlyphs(true);
    w.SetGeometry(s.cols, s.rows);
    w.AssumeCleared(true);
    ModelTerm t(s.cols, s.rows, caps.am, caps.xenl, caps.bce);
    // 24 rows show page rows 1-24: row 0 is above the terminal's top.
    int ox = (s.cols - 80) / 2, oy = s.rows < 25 ? -1 : (s.rows - 25) / 2;
    std::mt19937 rng(1);
    uint8_t page[4000];
    BasePage(page, rng);
    for (int step = 0; step < 60; step++) {
      if (step > 0)
        for (int k = int(rng() % 4); k >= 0; k--)
          Scribble(page, rng);
      if (step == 30)
        w.Invalidate(); // as after a resize: everything again
      // Parked in two frames out of three, so that some follow each other;
      // now and then on row 0, which 24 rows do not show.
      bool park = step % 3 != 2;
      int cx = park ? 0 : int(rng() % 80), cy = park ? 24 : step % 9 == 8 ? 0 : int(rng() % 25);
      out.len = 0;
      w.Frame(page, cx, cy, out);
      t.Feed(out.data, out.len);
      ASSERT_TRUE(Shows(t, caps, s.utf8, page, ox, oy, s.depth)) << "step " << step;
      const int cty = ModelRowOf(s.rows, page, oy, cy);
      bool hidden = (cx == 0 && cy == 24) || cty < 0;
      if (!caps.civis.empty()) {
        EXPECT_EQ(t.cursorVisible, !hidden) << "step " << step;
      }
      if (!hidden) {
        EXPECT_EQ(t.cx, ox + cx) << "step " << step;
        EXPECT_EQ(t.cy, cty) << "step " << step;
      } else if (caps.civis.empty()) {
        // Where it cannot be hidden it is parked as DOS parks it.
        EXPECT_EQ(t.cx, ox) << "step " << step;
        EXPECT_EQ(t.cy, std::min(oy + 24, s.rows - 1)) << "step " << step;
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
  // At 24 rows the same cell is one row higher.
  w.SetGeometry(80, 24);
  w.Frame(page, 0, 24, out);
  out.len = 0;
  w.Frame(page, 10, 5, out);
  EXPECT_EQ(std::string(out.data, out.len), "\x1b[5;11H\x1b[?12l\x1b[?25h");
}

// The colour of a background as each depth sends it.
std::string Background(const TermCaps &caps, ColourDepth depth, int dos) {
  if (depth == ColourDepth::Direct) {
    int v = kVga[dos];
    return "\x1b[48;2;" + std::to_string(v >> 16) + ";" + std::to_string(v >> 8 & 255) + ";" + std::to_string(v & 255) +
           "m";
  }
  return TermParm(caps.setab, Expected(depth, dos));
}

// The main menu's highlight move: two bar rows of 39 cells change their
// attribute.  The floor is a cursor move, one colour change and 39
// characters for each row; what is sent stays within 10% of it.  (Without
// ech, as in tmux, every blank keeps its own foreground, and a bar of two
// attributes costs a second colour change.)
TEST(Presenter, HighlightMoveCostsTwoBarRows) {
  const struct {
    const char *term;
    ColourDepth depth;
  } cases[] = {{"xterm-256color", ColourDepth::Sixteen},
               {"xterm-256color", ColourDepth::Cube256},
               {"xterm-256color", ColourDepth::Direct},
               {"xterm", ColourDepth::Eight},
               {"linux", ColourDepth::Eight}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.term) + " depth " + std::to_string(int(c.depth)));
    TermCaps caps = CapsFor(c.term);
    static ScreenWriter w;
    static OutBuf out;
    w.Init(caps, true, c.depth);
    w.SetGeometry(80, 25);
    std::mt19937 rng(5);
    uint8_t page[4000];
    BasePage(page, rng);
    const char *items[] = {"Carte sonore (Musique)", "Carte sonore (Effets sonores)", "Type de controleur",
                           "Configuration du controleur"};
    for (int i = 0; i < 4; i++)
      for (int x = 21; x < 60; x++) {
        size_t len = std::strlen(items[i]);
        uint8_t *cell = page + ((12 + i) * 80 + x) * 2;
        cell[0] = x - 21 < int(len) ? uint8_t(items[i][x - 21]) : ' ';
        cell[1] = x - 21 < int(len) ? 0x1F : 0x1B;
      }
    auto bar = [&](int row, bool on, uint8_t *p) {
      for (int x = 21; x < 60; x++) {
        uint8_t *cell = p + (row * 80 + x) * 2;
        cell[1] = on ? 0x7F : (cell[0] == ' ' && x - 21 >= int(std::strlen(items[row - 12])) ? 0x1B : 0x1F);
      }
    };
    bar(12, true, page);
    out.len = 0;
    w.Frame(page, 0, 24, out);
    ModelTerm t(80, 25, caps.am, caps.xenl, caps.bce);
    t.Feed(out.data, out.len);
    for (int move = 0; move < 3; move++) {
      int from = 12 + move, to = 13 + move;
      size_t floor = TermParm(caps.cup, to, 21).size() + Background(caps, c.depth, 7).size() + 39 +
                     TermParm(caps.cup, from, 21).size() + Background(caps, c.depth, 1).size() + 39;
      bar(from, false, page);
      bar(to, true, page);
      out.len = 0;
      w.Frame(page, 0, 24, out);
      t.Feed(out.data, out.len);
      ASSERT_TRUE(Shows(t, caps, true, page, 0, 0, c.depth));
      EXPECT_LE(out.len * 10, floor * 11) << "move " << move << ": " << std::string(out.data, out.len);
    }
  }
}

// The title's shade and the frames' lines are runs: where the terminal has
// rep and was seen to repeat a glyph, a screen of them costs a few bytes a
// row.  Before that, the glyphs go out one by one (tmux drops the repeat of
// one that is not ASCII).
TEST(Presenter, RunsUseRepOnceTheTerminalRepeatsGlyphs) {
  TermCaps caps = CapsFor("xterm-256color");
  ASSERT_FALSE(caps.rep.empty());
  static ScreenWriter w;
  static OutBuf out;
  uint8_t page[4000];
  for (int i = 0; i < 2000; i++) {
    page[i * 2] = 177;
    page[i * 2 + 1] = 0x17;
  }
  for (bool seen : {false, true}) {
    SCOPED_TRACE(seen ? "seen to repeat" : "not yet seen");
    w.Init(caps, true);
    ASSERT_TRUE(w.RepeatsGlyphs()) << "worth asking";
    w.RepeatGlyphs(seen);
    w.SetGeometry(80, 25);
    out.len = 0;
    w.Frame(page, 0, 24, out);
    if (seen)
      EXPECT_LT(out.len, 25u * 12 + 40);
    else
      EXPECT_GE(out.len, 2000u * 3);
    ModelTerm t(80, 25, caps.am, caps.xenl, caps.bce);
    t.Feed(out.data, out.len);
    EXPECT_TRUE(Shows(t, caps, true, page, 0, 0, ColourDepth::Sixteen));
  }
}

// Which colours a terminal is given, from its description and the
// environment.
TEST(Presenter, ColourDepthFromTheTerminalAndTheEnvironment) {
  TermCaps xterm256 = CapsFor("xterm-256color"), xterm = CapsFor("xterm"), linux = CapsFor("linux"),
           vt100 = CapsFor("vt100");
  TermCaps rgb = xterm256;
  rgb.rgb = true; // as an entry with RGB or Tc says
  constexpr Multiplexer none = Multiplexer::None, tmux = Multiplexer::Tmux, screen = Multiplexer::Screen;
  const struct {
    const char *what;
    const TermCaps &caps;
    const char *colorterm, *gorx;
    Multiplexer mux;
    ColourDepth depth;
  } cases[] = {
      {"256 colours", xterm256, nullptr, nullptr, none, ColourDepth::Cube256},
      {"COLORTERM truecolor", xterm256, "truecolor", nullptr, none, ColourDepth::Direct},
      {"COLORTERM 24bit", xterm256, "24bit", nullptr, none, ColourDepth::Direct},
      {"COLORTERM of another kind", xterm256, "yes", nullptr, none, ColourDepth::Cube256},
      {"the description says RGB", rgb, nullptr, nullptr, none, ColourDepth::Direct},
      {"GORX_COLORS=terminal", xterm256, "truecolor", "terminal", none, ColourDepth::Sixteen},
      {"GORX_COLORS=terminal in tmux", xterm256, nullptr, "terminal", tmux, ColourDepth::Sixteen},
      {"GORX_COLORS=vga", xterm256, nullptr, "vga", none, ColourDepth::Direct},
      {"GORX_COLORS of another kind", xterm256, nullptr, "pc", none, ColourDepth::Cube256},
      {"tmux, whatever its TERM", xterm, nullptr, nullptr, tmux, ColourDepth::Direct},
      {"screen of 256 colours", xterm256, nullptr, nullptr, screen, ColourDepth::Cube256},
      {"screen of 8 colours: it converts the 256", xterm, nullptr, nullptr, screen, ColourDepth::Cube256},
      {"screen, COLORTERM of its terminal", xterm256, "truecolor", nullptr, screen, ColourDepth::Cube256},
      {"screen, an entry saying RGB", rgb, nullptr, nullptr, screen, ColourDepth::Cube256},
      {"screen, GORX_COLORS=vga", xterm, nullptr, "vga", screen, ColourDepth::Direct},
      {"8 colours", xterm, nullptr, nullptr, none, ColourDepth::Eight},
      {"8 colours, COLORTERM truecolor", xterm, "truecolor", nullptr, none, ColourDepth::Direct},
      {"the console, COLORTERM truecolor", linux, "truecolor", nullptr, none, ColourDepth::Direct},
      {"8 colours, GORX_COLORS=vga", linux, nullptr, "vga", none, ColourDepth::Direct},
      {"monochrome", vt100, "truecolor", "vga", none, ColourDepth::Mono},
  };
  for (const auto &c : cases)
    EXPECT_EQ(int(ChooseColours(c.caps, c.colorterm, c.gorx, c.mux)), int(c.depth)) << c.what;

  // TMUX, STY and TERM as the environment gives them.
  using Where = std::vector<const char *>;
  const Cases<Where, Multiplexer> where = {
      {"TMUX set", {"/tmp/tmux-1/default,1,0", nullptr, "xterm"}, tmux},
      {"STY set", {nullptr, "123.pts-0.host", "xterm-256color"}, screen},
      {"tmux's own TERM", {nullptr, nullptr, "tmux-256color"}, tmux},
      {"screen's own TERM", {nullptr, nullptr, "screen.xterm-256color"}, screen},
      {"none", {nullptr, nullptr, "xterm"}, none},
      {"empty variables and no TERM", {"", "", nullptr}, none},
  };
  where.Run([](const Where &w) { return MultiplexerFrom(w[0], w[1], w[2]); });
}

// What the terminal tells of its palette: entry 248 means 256 colours
// whatever its description says (xterm and mlterm under TERM=xterm); a
// light grey too light for bright white darkens the bar.
TEST(Presenter, ColoursFromThePaletteTheTerminalTells) {
  const struct {
    const char *what;
    ColourDepth chosen;
    Palette palette;
    ColourDepth depth;
    bool darkBar;
  } cases[] = {
      {"xterm's answer", ColourDepth::Eight, {0xA8A8A8, 0xFFFFFF, 0xE5E5E5}, ColourDepth::Cube256, false},
      {"sixteen colours and entry 248", ColourDepth::Sixteen, {0xA8A8A8, -1, -1}, ColourDepth::Cube256, false},
      {"no answer", ColourDepth::Sixteen, {}, ColourDepth::Sixteen, false},
      {"only 16 entries, 7 too light", ColourDepth::Sixteen, {-1, 0xFFFFFF, 0xE5E5E5}, ColourDepth::Sixteen, true},
      {"only 16 entries, 7 the PC's", ColourDepth::Sixteen, {-1, 0xFFFFFF, 0xAAAAAA}, ColourDepth::Sixteen, false},
      {"eight colours cannot darken", ColourDepth::Eight, {-1, 0xFFFFFF, 0xE5E5E5}, ColourDepth::Eight, false},
  };
  for (const auto &c : cases) {
    bool dark = !c.darkBar;
    EXPECT_EQ(int(ColoursFromPalette(c.chosen, c.palette, &dark)), int(c.depth)) << c.what;
    EXPECT_EQ(dark, c.darkBar) << c.what;
  }
  EXPECT_NEAR(Contrast(0xFFFFFF, 0xAAAAAA), 2.32, 0.01);
  EXPECT_NEAR(Contrast(0xE5E5E5, 0xFFFFFF), 1.26, 0.01);
  EXPECT_NEAR(Contrast(0xFFFFFF, 0xA8A8A8), 2.38, 0.01);
  EXPECT_NEAR(Contrast(0x000000, 0xFFFFFF), 21.0, 0.01);

  // Asked only where the description's own colours were chosen.
  TermCaps xterm = CapsFor("xterm");
  EXPECT_TRUE(PaletteWorthAsking(xterm, nullptr, Multiplexer::None, ColourDepth::Eight));
  EXPECT_FALSE(PaletteWorthAsking(xterm, "terminal", Multiplexer::None, ColourDepth::Eight));
  EXPECT_FALSE(PaletteWorthAsking(xterm, nullptr, Multiplexer::Screen, ColourDepth::Eight));
  EXPECT_FALSE(PaletteWorthAsking(xterm, nullptr, Multiplexer::None, ColourDepth::Cube256));
}

// Inside GNU screen in a terminal of eight colours the bar's bright text
// is drawn black on its light grey; everything else keeps the PC's colours.
TEST(Presenter, DarkBarTextInsideScreenOnEightColours) {
  const TermCaps screen8 = CapsFor("screen"), screen256 = CapsFor("screen.xterm-256color");
  EXPECT_TRUE(DarkBarText(screen8, nullptr, Multiplexer::Screen));
  EXPECT_FALSE(DarkBarText(screen8, "vga", Multiplexer::Screen));
  EXPECT_FALSE(DarkBarText(screen256, nullptr, Multiplexer::Screen));
  EXPECT_FALSE(DarkBarText(screen8, nullptr, Multiplexer::None));
  const ColourDepth depth = ChooseColours(screen8, nullptr, nullptr, Multiplexer::Screen);
  static ScreenWriter w;
  static OutBuf out;
  w.Init(screen8, true, depth);
  w.SetDarkBarText(true);
  w.SetGeometry(80, 25);
  uint8_t page[4000];
  for (int i = 0; i < 2000; i++) {
    page[i * 2] = 'x';
    page[i * 2 + 1] = i < 80 ? 0x7F : i < 160 ? 0x70 : i < 240 ? 0x1F : 0x7E;
  }
  w.Frame(page, 0, 24, out);
  ModelTerm t(80, 25, screen8.am, screen8.xenl, screen8.bce);
  t.Feed(out.data, out.len);
  EXPECT_EQ(t.At(5, 0).fg, Expected(depth, 0)) << "white on light grey";
  EXPECT_EQ(t.At(5, 0).bg, Expected(depth, 7));
  EXPECT_EQ(t.At(5, 1).fg, Expected(depth, 0)) << "black on light grey";
  EXPECT_EQ(t.At(5, 2).fg, Expected(depth, 15)) << "white on blue";
  EXPECT_EQ(t.At(5, 3).fg, Expected(depth, 0)) << "yellow on light grey";
}

// Too small a terminal gets the reason and what to do, each line cut at
// a blank so that the terminal never wraps it.
TEST(Presenter, AMessageFitsTheTerminal) {
  TermCaps caps = CapsFor("xterm-256color");
  static ScreenWriter w;
  static OutBuf out;
  w.Init(caps, true);
  w.SetGeometry(30, 10);
  out.len = 0;
  w.Message("Needs more room: enlarge the window, or press Ctrl-C.", out);
  ModelTerm t(30, 10, caps.am, caps.xenl, caps.bce);
  t.Feed(out.data, out.len);
  auto row = [&](int y) {
    std::string r;
    for (int x = 0; x < 30; x++)
      r += char(t.At(x, y).ch);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(0), "Needs more room: enlarge the");
  EXPECT_EQ(row(1), "window, or press Ctrl-C.");
  EXPECT_FALSE(t.cursorVisible);
}

// UTF-8 or not, from the locale the environment names: LC_ALL before
// LC_CTYPE before LANG, the codeset spelt as users and systems spell it.
TEST(Terminal, Utf8FromTheLocaleNamed) {
  const struct {
    const char *all, *ctype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "fr_FR.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "en_GB.utf-8", true},
      {nullptr, nullptr, "fr_FR.ISO-8859-1", false},
      {nullptr, nullptr, "fr_FR", false},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, nullptr, false},
      {"", "", "C.UTF-8", true},        // empty counts as unset
      {"C", nullptr, "C.UTF-8", false}, // LC_ALL overrides
      {nullptr, "C.UTF-8", "fr_FR.ISO-8859-15", true},
      {"en_US.UTF-8", "C", "C", true},
      {nullptr, nullptr, "ja_JP.eucJP", false},
      {nullptr, nullptr, "xx.utf8x", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Utf8Locale(c.all, c.ctype, c.lang), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " " << (c.lang ? c.lang : "-");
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
} // namespace modelterm
