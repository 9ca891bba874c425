// A model terminal for the presenter's tests: what the bytes sent draw, cell
// by cell, and whether that is the page.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/caps.h"
#include "platform/terminal/encoding.h"

namespace modelterm {

// A direct colour as the model keeps it, apart from the 256 numbered ones.
constexpr int kRgb = 1 << 24;

// A model of the terminal as the capabilities of xterm, the Linux console,
// tmux and the VT100 drive it: cursor moves, SGR, REP, ECH, clear, the
// line-drawing charset and the right-margin wrap.
class ModelTerm {
public:
  // How the model takes a private sequence (CSI ?) it has no use for.
  enum class Quirk {
    None,
    RestoreOnU,  // CSI ? u restores the saved cursor and its colours, as st does
    Home,        // any of them sends the cursor home
    PrintsFinal, // its final byte is printed, as the Linux console does a DECRQM's
  };
  Quirk quirk = Quirk::None;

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

  void SaveCursor() { saved = {cx, cy, fg, bg, bold, rev}; }
  void RestoreCursor() {
    cx = saved.x;
    cy = saved.y;
    fg = saved.fg;
    bg = saved.bg;
    bold = saved.bold;
    rev = saved.rev;
    pending = false;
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
      } else if ((p == 38 || p == 48) && i + 4 < np && params[i + 1] == 2) {
        (p == 38 ? fg : bg) = kRgb | params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4];
        i += 4;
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
      else if (f == 'h' && p0 == 1049)
        SaveCursor();
      else if (quirk == Quirk::RestoreOnU && f == 'u')
        RestoreCursor();
      else if (quirk == Quirk::Home && !((f == 'h' || f == 'l') && np > 0))
        cx = cy = 0;
      else if (quirk == Quirk::PrintsFinal && !((f == 'h' || f == 'l') && np > 0))
        Put(f);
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
    case 'n': break; // a cursor report asked for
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
      } else if (b == '7') {
        SaveCursor();
      } else if (b == '8') {
        RestoreCursor();
      } else if (b == '=' || b == '>') {
        // keypad modes: no cell changes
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

public:
  int cols, rows;

private:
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
  struct {
    int x, y, fg, bg;
    bool bold, rev;
  } saved{0, 0, -1, -1, false, false};
};

inline TermCaps CapsFor(const char *term) {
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
inline int Ansi(int dos) { return kAnsiOfDos[dos]; }

// The PC's VGA palette, by DOS colour number: the colours the page is
// drawn in where the terminal takes direct colour.
constexpr int kVga[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The 256-colour entry nearest to each of them: the cube's levels are 0,
// 95, 135, 175, 215, 255 (entry 16 + 36r + 6g + b), the grey ramp's 8 + 10k
// (entry 232 + k).  The two greys are nearer the ramp (168, 88) than the
// cube (175, 95).
constexpr int kCube[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// What the model should hold for a DOS colour at each depth.
inline int Expected(ColourDepth depth, int dos) {
  switch (depth) {
  case ColourDepth::Direct: return kRgb | kVga[dos];
  case ColourDepth::Cube256: return kCube[dos];
  default: return Ansi(dos);
  }
}

// The terminal row of `rows` that shows page row y (oy: the one of page
// row 0), -1 for none: 23 rows show the status row 24 in place of row 23
// while it holds any text.
inline int ModelRowOf(int rows, const uint8_t *page, int oy, int y) {
  if (rows != 23 || y < 23)
    return oy + y;
  bool up = false;
  for (int x = 0; x < 80; x++)
    up |= page[(24 * 80 + x) * 2] != ' ' && page[(24 * 80 + x) * 2] != 0;
  return (y == 24) == up ? 22 : -1;
}

// What the model shows in cell (x, y) of the page is what the page holds.
inline ::testing::AssertionResult Shows(const ModelTerm &t, const TermCaps &caps, bool utf8, const uint8_t *page, int ox,
                                 int oy, ColourDepth depth) {
  for (int y = 0; y < 25; y++)
    for (int x = 0; x < 80 && ModelRowOf(t.rows, page, oy, y) >= 0; x++) {
      uint8_t ch = page[(y * 80 + x) * 2], attr = page[(y * 80 + x) * 2 + 1];
      const ModelTerm::Cell &c = t.At(ox + x, ModelRowOf(t.rows, page, oy, y));
      int fg = attr & 15, bg = attr >> 4 & 7;
      auto fail = [&](const char *what) {
        return ::testing::AssertionFailure()
               << what << " at column " << x << " row " << y << " (char " << int(ch) << ", attr " << int(attr)
               << "; model: U+" << std::hex << uint32_t(c.ch) << std::dec << " fg " << c.fg << " bg " << c.bg
               << " bold " << c.bold << " rev " << c.rev << ")";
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
      if (depth != ColourDepth::Eight && depth != ColourDepth::Mono) {
        if ((!blank && c.fg != Expected(depth, fg)) || c.bg != Expected(depth, bg) || c.rev)
          return fail("colour");
      } else if (depth == ColourDepth::Eight) {
        if ((!blank && (c.fg != Ansi(fg & 7) || c.bold != bool(fg & 8))) || c.bg != Ansi(bg) || c.rev)
          return fail("colour");
      } else {
        bool light = bg == 2 || bg == 3 || bg == 6 || bg == 7;
        if (c.rev != light || (!blank && c.bold != (fg > 8)))
          return fail("mono attributes");
      }
    }
  // Around the page the screen is black, as the PC's is.
  for (int y = 0; y < t.rows; y++)
    for (int x = 0; x < t.cols; x++) {
      bool inPage = x >= ox && x < ox + 80 && y >= oy && y < oy + 25;
      if (inPage || depth == ColourDepth::Mono)
        continue;
      if (t.At(x, y).bg != Expected(depth, 0) || t.At(x, y).ch != ' ')
        return ::testing::AssertionFailure() << "margin cell " << x << "," << y << " has bg " << t.At(x, y).bg;
    }
  if (t.scrolled)
    return ::testing::AssertionFailure() << "the terminal scrolled";
  if (!t.unknown.empty())
    return ::testing::AssertionFailure() << "unknown sequences: " << t.unknown;
  return ::testing::AssertionSuccess();
}


} // namespace modelterm
