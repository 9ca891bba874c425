// A model of a terminal for the presenter's tests: it runs the bytes the
// presenter sends and keeps the cells they draw.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A direct colour as the model keeps it, apart from the 256 numbered ones.
inline constexpr int kRgb = 1 << 24;

// A model of the terminal as the capabilities of xterm, the Linux console,
// tmux and the VT100 drive it: cursor moves, SGR, REP, ECH, clear, the
// line-drawing charset and the right-margin wrap.
class ModelTerm {
public:
  // The defaults describe a cell nothing has been written to. Colour -1 is the terminal's default,
  // 0 to 255 a numbered colour, and a value with the kRgb bit a direct one. A written space has
  // erased false, so it can be told from a cleared cell.
  struct Cell {
    char32_t ch = ' ';
    bool acs = false;
    int fg = -1, bg = -1;
    bool bold = false, rev = false;
    bool erased = true; // by clear or ech: shows only a background
  };

  ModelTerm(int c, int r, bool autoMargin, bool lateWrap, bool eraseWithBg)
      : cols(c), rows(r), am(autoMargin), xenl(lateWrap), bce(eraseWithBg), grid(size_t(c) * r) {}

  // The parser's state lives in the object, so a sequence or a UTF-8 character may be split
  // between two calls.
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
    // With xenl a character in the last column leaves the cursor there and only notes the wrap. In
    // 80 columns the 80th character sets pending, and the 81st first moves to column 0 of the next
    // row. Cursor moves clear the flag and so cancel the wrap.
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
    // The grid is not shifted at the bottom: the cursor stays in the last row and the flag tells
    // the test.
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
    // A terminal with bce erases in the current background; without it the blank keeps the default
    // -1.
    if (bce)
      c.bg = bg;
    return c;
  }

  void Sgr() {
    // A sequence without parameters means a reset, the same as a single 0.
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
        // Skips the parameters just used; in 38;5;1 the 1 would otherwise be taken for bold.
        i += 2;
      } else if ((p == 38 || p == 48) && i + 4 < np && params[i + 1] == 2) {
        (p == 38 ? fg : bg) = kRgb | params[i + 2] << 16 | params[i + 3] << 8 | params[i + 4];
        // 38;2;255;0;0 is kept as 0x1FF0000; the kRgb bit keeps direct colour 0,0,5 apart from
        // numbered colour 5.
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
    // For counts and columns a missing parameter and a 0 both mean 1.
    int n = p0 > 0 ? p0 : 1;
    if (priv) {
      if ((f == 'h' || f == 'l') && p0 == 25)
        cursorVisible = f == 'h';
      return; // other private modes (keypad, cursor blink) change no cell
    }
    switch (f) {
    case 'H': {
      // Row comes first and both count from 1, so 5;10 sets cy to 4 and cx to 9; values past the
      // edge are clamped.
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
      // Repeats through Put, so the copies take the current attributes and wrap like characters
      // sent one by one.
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
        // Clear homes the cursor, but this sequence must leave it in place, so it is saved and
        // restored. Erasing to the end (0) is accepted only from the home position, where it
        // covers the whole page.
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
    // In the ground state control passes to the plain bytes below the switch; each other state
    // consumes the byte and returns.
    switch (state) {
    case State::Ground: break;
    case State::Esc:
      state = State::Ground;
      if (b == '[') {
        state = State::Csi;
        np = 0;
        priv = false;
        // -1 means no digit seen yet: an empty parameter before a semicolon is stored as 0, while
        // a sequence with none leaves np at 0.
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
        // Parameters beyond the sixteen that params holds are dropped.
        if (np < 16)
          params[np++] = cur < 0 ? 0 : cur;
        cur = -1;
      } else if (b == '?') {
        priv = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        // The last parameter has no semicolon after it, so it is stored here, before Csi reads the
        // list.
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
      // The lead byte gives the number of bytes to follow and, through the mask, its own bits: E2
      // sets more to 2 and, masked with 0x0F, leaves 2. Put runs once the last byte is in.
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
};
