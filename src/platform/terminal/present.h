// The presenter: the text page turned into the bytes that show it, as the
// difference from what the terminal shows already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/terminal/caps.h"
#include "platform/terminal/encoding.h"

// A growing byte string of fixed capacity (no allocation while running).
struct OutBuf {
  static constexpr size_t kCap = 192 * 1024;
  char data[kCap];
  size_t len = 0;
  void Add(const char *s, size_t n);
  void Add(const char *s);
  void Add(const std::string &s) { Add(s.data(), s.size()); }
  void AddChar(char c) { Add(&c, 1); }
};

// Turns what the terminal shows into a new text page with as few bytes as
// the terminal's capabilities allow.
class ScreenWriter {
public:
  // Without a depth: the terminal's own colours, as many as it has.
  void Init(const TermCaps &caps, bool utf8);
  void Init(const TermCaps &caps, bool utf8, ColourDepth depth);
  ColourDepth Depth() const { return colour; }
  // Another depth, once the terminal has told more of itself; darkBar:
  // bright text on light grey takes the dark grey (see ColoursFromPalette).
  // The next frame repaints all.
  void SetDepth(ColourDepth depth, bool darkBar = false);
  // Bright text on light grey in black (see DarkBarText).
  void SetDarkBarText(bool on) {
    darkText = on;
    valid = false;
  }
  // The terminal's size; the page sits centred when it is larger.  With
  // 24 rows it shows page rows 1-24: row 0 holds only the version line.
  // With 23 the last row shows page row 23 (the background and the
  // dialogs' shadows) or, while a message is up, the status row 24.
  void SetGeometry(int cols, int rows);
  // What the terminal shows is unknown: the next frame repaints all.
  void Invalidate() { valid = false; }
  // After a clear with the cursor at home and visibility as given.
  void AssumeCleared(bool cursorVisible);
  // Appends the bytes that show `page` and put the cursor at page cell
  // (cx, cy), hidden when it is parked at column 0 of the last row (or
  // stands on a row the terminal does not show).
  // hx, hy: where the cursor waits hidden while (cx, cy) is the park (the
  // focus, for a screen reader); -1 leaves it where the drawing ended.
  void Frame(const uint8_t *page, int cx, int cy, OutBuf &out, int hx = -1, int hy = -1);
  // Appends what leaves the terminal's attributes plain (and the writer
  // knowing it), for bytes of others that may reset them.
  void PlainPen(OutBuf &out);
  // Appends a clear screen and the text in place of the page, broken
  // between words to the terminal's width.
  void Message(const char *text, OutBuf &out);
  bool FitsPage() const { return cols >= kCols && rows >= kRows - 2; }
  // Whether a run of a multibyte glyph goes out as the glyph and rep; some
  // terminals repeat only ASCII (tmux drops the repeat after a UTF-8 one).
  // Only once told so (by what is known of the terminal, then by what it
  // answers); RepeatsGlyphs() tells whether it is worth asking.
  bool RepeatsGlyphs() const { return utf8 && repGlyphFirst; }
  void RepeatGlyphs(bool ok) { repGlyphSeen = ok; }
  bool GlyphsRepeated() const { return RepeatsGlyphs() && repGlyphSeen; }

private:
  static constexpr int kCols = 80, kRows = 25;
  struct Pen {
    int fg = -1, bg = -1; // -1: the terminal's default; kRgb | 0xRRGGBB: direct
    bool bold = false, rev = false, acs = false;
  };
  struct Glyph {
    char bytes[4];
    uint8_t len;
    bool acs;
  };

  Pen PenFor(uint8_t attr) const;
  template <class Out> void ApplyPen(const Pen &want, Pen &pen, Out &out) const;
  template <class Out> void SetAcs(bool on, Pen &pen, Out &out) const;
  void Reset(OutBuf &out);
  // Writes blanks in black over terminal cells x0..x1 of row ty.
  void Blank(int ty, int x0, int x1, OutBuf &out);
  // The shortest way from the cursor to terminal cell (tx, ty).
  std::string MoveSeq(int tx, int ty) const;
  void MoveTo(int tx, int ty, OutBuf &out);
  // Writes page cells x0..x1 of row y from the current cursor on; gives
  // the terminal column the cursor is left at.  mayErase: trailing blanks
  // may be erased (ech) without moving the cursor over them.
  template <class Out>
  void WriteCells(const uint8_t *page, int y, int x0, int x1, bool mayErase, Pen &pen, Out &out, int *curx) const;
  // What rewriting page cells x0..x1 of row y from the cursor would cost.
  size_t CellsCost(const uint8_t *page, int y, int x0, int x1) const;
  void AfterWrite(int y, int x);
  // The terminal row that shows page row y, -1 for none.
  int RowOf(int y) const;

  TermCaps caps;
  bool utf8 = true;
  static constexpr int kRgb = 1 << 24;
  ColourDepth colour = ColourDepth::Mono;
  bool darkBar = false;
  bool darkText = false;
  int cube[16];               // Cube256: the entry standing for each DOS colour
  bool useSetf = false;       // setf/setb take DOS colour numbers as they are
  bool repGlyphFirst = false; // rep's form lets a glyph stand before it
  bool repGlyphSeen = false;  // and the terminal repeats one
  Glyph glyphs[256];
  int cols = kCols, rows = kRows, ox = 0, oy = 0;
  bool statusUp = false; // 23 rows: the last one shows the status row
  bool valid = false;
  uint8_t shown[kCols * kRows * 2];
  Pen pen;
  int curx = -1, cury = -1; // terminal cell of the cursor; -1: unknown
  bool loose = false;       // at the right margin: only absolute column moves
  int cursorShown = -1;     // -1 unknown
  int shownCx = -1, shownCy = -1;
  int shownHx = -1, shownHy = -1;
};
