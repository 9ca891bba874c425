// The terminal backend: the text page shown through terminfo as a diff of
// two copies, keys read with poll() and decoded by KeyDecoder, raw mode and
// the signals that must give the terminal back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "backend.h"
#include "keydecode.h"

// Why this process cannot run full-screen (standard input or output not a
// terminal, TERM unset or unknown to terminfo); empty when it can.  Loads
// the terminal's description as a side effect.
std::string TerminalProblem();

// The capabilities the presenter uses, padding removed; empty when absent.
struct TermCaps {
  std::string cup, hpa, cuf, cr, cud1, rep, ech, clear, sgr0, bold, rev, setaf, setab, setf, setb,
      smacs, rmacs, enacs, acsc, civis, cnorm, smcup, rmcup, smkx, rmkx, bel;
  int colors = 0;
  bool am = false, xenl = false, bce = false;

  // From the terminal description loaded by TerminalProblem / setupterm.
  static TermCaps FromTerminfo();
  // Loads the description of terminal type `term` and takes its
  // capabilities; false when terminfo does not know it.
  static bool ForType(const char *term, TermCaps *caps);
};

// A capability with numeric parameters filled in, padding removed.
std::string TermParm(const std::string &cap, int a, int b = 0);

// Whether a terminal of type `term` reports mouse buttons: its description
// has a mouse key (kmous), or it belongs to a family known to speak the xterm
// mouse modes.  The Linux console reports only through gpm (`gpm` running).
bool ReportsMouse(const char *term, const std::string &kmous, bool gpm);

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
  void Init(const TermCaps &caps, bool utf8);
  // The terminal's size; the page sits centred when it is larger.
  void SetGeometry(int cols, int rows);
  // What the terminal shows is unknown: the next frame repaints all.
  void Invalidate() { valid = false; }
  // After a clear with the cursor at home and visibility as given.
  void AssumeCleared(bool cursorVisible);
  // Appends the bytes that show `page` and put the cursor at page cell
  // (cx, cy), hidden when it is parked at column 0 of the last row.
  void Frame(const uint8_t *page, int cx, int cy, OutBuf &out);
  bool FitsPage() const { return cols >= kCols && rows >= kRows; }
  // Whether a run of a multibyte glyph goes out as the glyph and rep; some
  // terminals repeat only ASCII (tmux drops the repeat after a UTF-8 one).
  bool RepeatsGlyphs() const { return utf8 && repGlyphFirst; }
  void RepeatGlyphs(bool ok) { repGlyphFirst = repGlyphFirst && ok; }

private:
  static constexpr int kCols = 80, kRows = 25;
  struct Pen {
    int fg = -1, bg = -1; // -1: the terminal's default
    bool bold = false, rev = false, acs = false;
  };
  struct Glyph {
    char bytes[4];
    uint8_t len;
    bool acs;
  };

  Pen PenFor(uint8_t attr) const;
  void ApplyPen(const Pen &want, Pen &pen, OutBuf &out) const;
  void SetAcs(bool on, Pen &pen, OutBuf &out) const;
  void Reset(OutBuf &out);
  void MoveTo(int tx, int ty, OutBuf &out);
  // Writes page cells x0..x1 of row y from the current cursor on; gives
  // the terminal column the cursor is left at.  mayErase: trailing blanks
  // may be erased (ech) without moving the cursor over them.
  void WriteCells(const uint8_t *page, int y, int x0, int x1, bool mayErase, Pen &pen, OutBuf &out,
                  int *curx) const;
  void AfterWrite(int y, int x);

  TermCaps caps;
  bool utf8 = true;
  enum class Colour { Mono, Eight, Sixteen } colour = Colour::Mono;
  bool useSetf = false; // setf/setb take DOS colour numbers as they are
  bool repGlyphFirst = false;
  Glyph glyphs[256];
  int cols = kCols, rows = kRows, ox = 0, oy = 0;
  bool valid = false;
  uint8_t shown[kCols * kRows * 2];
  Pen pen;
  int curx = -1, cury = -1; // terminal cell of the cursor; -1: unknown
  bool loose = false;       // at the right margin: only absolute column moves
  int cursorShown = -1;     // -1 unknown
  int shownCx = -1, shownCy = -1;
};

class Terminal : public Backend {
public:
  // Takes the terminal: raw mode, alternate screen, keypad transmit, the
  // signal handlers.  TerminalProblem() must have found no problem.
  void Start();

  void Present() override;
  void Pump(int timeout_ms) override;
  int ShiftState() override;
  int MouseReset() override;
  int MouseButtons() override;
  uint8_t GamePort() override;
  void Beep() override;
  void Restore() override;
  void Exec(const char *path, const char *const argv[]) override;
  [[noreturn]] void Exit(int status) override;
  void Print(const char *text, int len) override;
  // Keys, mouse reports and joystick events wake the poll themselves; only
  // the console's shift state (read, not reported) and a pad being plugged
  // in (looked for every 250 ms) need a poll loop to look again.
  int PollWaitMs() const override { return linuxConsole ? kPollWaitMs : 250; }

  // What Start found the terminal to offer and switched on.
  bool MouseReporting() const { return mouse; }
  bool KeyboardProtocol() const { return !keyboardPush.empty(); }

private:
  void BuildSequences();
  // Asks for the kitty keyboard protocol and pushes its flags when the
  // terminal says it has it.
  void Negotiate();
  // A decoded event: true when the program should look again (a key, a
  // button or a modifier changed).
  bool Take(const InputEvent &e);
  void Service(); // resize and return from a stop, flagged by the signals
  void ReadSize();
  void Flush();
  [[noreturn]] void Hangup();
  void DrawTooSmall();

  TermCaps caps;
  ScreenWriter writer;
  KeyDecoder decoder{EscDelayFromEnv(), true};
  bool utf8 = true;
  bool linuxConsole = false; // TIOCLINUX answers the shift state
  int cols = 80, rows = 25;
  bool tooSmall = false, tooSmallShown = false;
  bool mouse = false; // mouse reporting switched on
  // The buttons as last reported, and those pressed since the program last
  // looked: a click whose press and release arrive together still counts.
  uint8_t held = 0, clicked = 0;
  uint8_t tapped = 0; // the same for the modifier keys (kitty reports)
  // A keyboard protocol (kitty's flags) pushed inside the alternate screen
  // and popped before leaving it; none while no terminal has confirmed one.
  std::string keyboardPush, keyboardPop;
  OutBuf out;
};
