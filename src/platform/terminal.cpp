// The terminal backend: terminfo output of the text page as a diff, raw
// keyboard input through KeyDecoder, and a terminal given back on every end.
#include "terminal.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "cp437.h"
#include "joystick.h"
#include "platform.h"

// term.h alone: curses.h would turn getch() and friends into macros.  Last:
// it defines the capability names (lines, buttons...) as macros.
#include <term.h>
#undef buttons // a field of InputEvent; the capability is not used

namespace {

// ---- terminfo ---------------------------------------------------------------

std::string StripPadding(const char *s) {
  std::string r;
  for (const char *p = s; *p; p++) {
    if (p[0] == '$' && p[1] == '<') {
      const char *end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    r += *p;
  }
  return r;
}

std::string Str(const char *name) {
  char *s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char *>(-1))
    return {};
  return StripPadding(s);
}

std::string Parm(const std::string &cap, int a, int b = 0) {
  if (cap.empty())
    return {};
  const char *s = tiparm(cap.c_str(), a, b);
  return s ? StripPadding(s) : std::string{};
}

// ---- the state the signal handlers need -------------------------------------
//
// Everything a handler touches is plain data set up before the handlers are
// installed, and it only calls write(), tcsetattr() and friends.

constexpr int kSeqMax = 512;
char restoreSeq[kSeqMax];
int restoreLen = 0;
char enterSeq[kSeqMax];
int enterLen = 0;
struct termios origTermios, rawTermios;
int ttyIn = 0, ttyOut = 1;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t resized = 0, continued = 0;
int wakePipe[2] = {-1, -1};

void WriteAll(int fd, const char *p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EAGAIN) {
        struct pollfd pf = {fd, POLLOUT, 0};
        poll(&pf, 1, 100);
        continue;
      }
      return; // a dead terminal: nothing more can be shown
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void GiveBack() {
  if (!active)
    return;
  active = 0;
  WriteAll(ttyOut, restoreSeq, static_cast<size_t>(restoreLen));
  tcsetattr(ttyIn, TCSAFLUSH, &origTermios);
}

void TakeAgain() {
  tcsetattr(ttyIn, TCSAFLUSH, &rawTermios);
  WriteAll(ttyOut, enterSeq, static_cast<size_t>(enterLen));
  active = 1;
}

void Wake() {
  if (wakePipe[1] >= 0) {
    char c = 1;
    ssize_t r = write(wakePipe[1], &c, 1);
    (void)r; // a full pipe is already awake
  }
}

void OnQuit(int sig) {
  // A terminal that no longer reads (its window frozen) would hold the
  // restoring write forever: the alarm's default action ends it then.
  alarm(2);
  GiveBack();
  _exit(128 + sig);
}

void OnCrash(int sig) {
  GiveBack();
  // SA_RESETHAND made the action the default one again: the signal, once
  // the handler returns, ends the process as it would have (core included).
  raise(sig);
}

void OnStop(int) {
  int saved = errno;
  bool was = active;
  GiveBack();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  struct sigaction mine;
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP); // stops here until SIGCONT
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  if (was)
    TakeAgain();
  continued = 1;
  Wake();
  errno = saved;
}

void OnCont(int) {
  int saved = errno;
  // After a SIGSTOP (which no handler sees) a shell may have put its own
  // modes back, and the screen may have been drawn over.
  if (active)
    tcsetattr(ttyIn, TCSANOW, &rawTermios);
  continued = 1;
  Wake();
  errno = saved;
}

void OnWinch(int) {
  int saved = errno;
  resized = 1;
  Wake();
  errno = saved;
}

void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void AppendSeq(char *buf, int *len, const std::string &s) {
  if (*len + static_cast<int>(s.size()) <= kSeqMax) {
    std::memcpy(buf + *len, s.data(), s.size());
    *len += static_cast<int>(s.size());
  }
}

// The xterm mouse modes: presses and releases, reported in SGR form where
// the terminal has it (X10's otherwise, which the decoder reads too).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// The kitty keyboard protocol: the query, and the flags pushed once it is
// known: disambiguate, report event types, alternate keys, all keys as
// escape codes (so that Ctrl, Alt and Shift alone are reported).
constexpr char kKeyboardQuery[] = "\x1b[?u\x1b[c";
constexpr char kKeyboardPush[] = "\x1b[>15u";
constexpr char kKeyboardPop[] = "\x1b[<u";
// How long the terminal has to answer the query.  Every terminal answers
// the device attributes (CSI c) at once, so this is only spent on a link
// that is slow or a terminal that is silent.
constexpr int kAnswerMs = 100;

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// DOS colour numbers have red in bit 2 and blue in bit 0; ANSI the reverse.
int Ansi(int dos) { return (dos & 8) | ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2); }

// The terminal's line-drawing set: the VT100 character standing for each
// code page 437 glyph it can draw (the doubled lines as single ones).
char AcsFor(uint8_t c) {
  switch (c) {
  case 0xB3:
  case 0xBA: return 'x';
  case 0xC4:
  case 0xCD: return 'q';
  case 0xB4:
  case 0xB5:
  case 0xB6:
  case 0xB9: return 'u';
  case 0xC3:
  case 0xC6:
  case 0xC7:
  case 0xCC: return 't';
  case 0xBF:
  case 0xB7:
  case 0xB8:
  case 0xBB: return 'k';
  case 0xDA:
  case 0xC9:
  case 0xD5:
  case 0xD6: return 'l';
  case 0xC0:
  case 0xC8:
  case 0xD3:
  case 0xD4: return 'm';
  case 0xD9:
  case 0xBC:
  case 0xBD:
  case 0xBE: return 'j';
  case 0xC1:
  case 0xCA:
  case 0xCF:
  case 0xD0: return 'v';
  case 0xC2:
  case 0xCB:
  case 0xD1:
  case 0xD2: return 'w';
  case 0xC5:
  case 0xCE:
  case 0xD7:
  case 0xD8: return 'n';
  case 0xB0:
  case 0xB1:
  case 0xB2: return 'a';
  case 0xDB: return '0';
  case 0xF8: return 'f';
  case 0xF1: return 'g';
  case 0x07:
  case 0xF9:
  case 0xFA: return '~';
  case 0xF3: return 'y';
  case 0xF2: return 'z';
  case 0xE3: return '{';
  case 0x9C: return '}';
  case 0x04: return '`';
  case 0x18: return '-';
  case 0x19: return '.';
  case 0x1A: return '+';
  case 0x1B: return ',';
  default: return 0;
  }
}

} // namespace

// ---- capabilities -------------------------------------------------------------

std::string TerminalProblem() {
  if (!isatty(0))
    return "standard input is not a terminal";
  if (!isatty(1))
    return "standard output is not a terminal";
  const char *term = std::getenv("TERM");
  if (!term || !*term)
    return "TERM is not set";
  int err = 0;
  if (setupterm(term, 1, &err) != 0)
    return std::string("terminal type \"") + term + "\" is unknown to terminfo";
  if (Str("cup").empty())
    return std::string("terminal type \"") + term + "\" cannot move the cursor";
  return {};
}

TermCaps TermCaps::FromTerminfo() {
  TermCaps c;
  c.cup = Str("cup");
  c.hpa = Str("hpa");
  c.cuf = Str("cuf");
  c.cr = Str("cr");
  c.cud1 = Str("cud1");
  c.rep = Str("rep");
  c.ech = Str("ech");
  c.clear = Str("clear");
  c.sgr0 = Str("sgr0");
  c.bold = Str("bold");
  c.rev = Str("rev");
  c.setaf = Str("setaf");
  c.setab = Str("setab");
  c.setf = Str("setf");
  c.setb = Str("setb");
  c.smacs = Str("smacs");
  c.rmacs = Str("rmacs");
  c.enacs = Str("enacs");
  c.acsc = Str("acsc");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  c.smcup = Str("smcup");
  c.rmcup = Str("rmcup");
  c.smkx = Str("smkx");
  c.rmkx = Str("rmkx");
  c.bel = Str("bel");
  c.colors = tigetnum("colors");
  if (c.colors < 0)
    c.colors = 0;
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  c.bce = tigetflag("bce") > 0;
  return c;
}

bool TermCaps::ForType(const char *term, TermCaps *caps) {
  static int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  int err = 0;
  TERMINAL *old = set_curterm(nullptr);
  if (setupterm(term, devnull, &err) != 0) {
    set_curterm(old);
    return false;
  }
  if (old)
    del_curterm(old);
  *caps = FromTerminfo();
  return true;
}

std::string TermParm(const std::string &cap, int a, int b) { return Parm(cap, a, b); }

bool ReportsMouse(const char *term, const std::string &kmous, bool gpm) {
  auto family = [term](const char *name) {
    size_t n = std::strlen(name);
    return std::strncmp(term, name, n) == 0 &&
           (term[n] == 0 || term[n] == '-' || term[n] == '.' || term[n] == '+');
  };
  if (family("linux") || family("con80x25"))
    return gpm && !kmous.empty();
  if (!kmous.empty())
    return true;
  // Entries of terminals that speak the xterm mouse modes but whose
  // description (or the one installed here) lacks kmous.
  static constexpr const char *kXtermLike[] = {
      "xterm",   "rxvt",   "urxvt",   "screen",     "tmux",  "alacritty", "foot",  "kitty",
      "st",      "wezterm", "konsole", "gnome",     "vte",   "putty",     "mintty", "iterm",
      "iTerm2",  "contour", "ghostty", "terminator", "mlterm", "Eterm",   "aterm"};
  for (const char *name : kXtermLike)
    if (family(name))
      return true;
  return false;
}

void OutBuf::Add(const char *s, size_t n) {
  if (n > kCap - len)
    n = kCap - len; // cannot happen for one page; never overrun
  std::memcpy(data + len, s, n);
  len += n;
}

void OutBuf::Add(const char *s) { Add(s, std::strlen(s)); }

// ---- the presenter ------------------------------------------------------------

void ScreenWriter::Init(const TermCaps &c, bool utf8Out) {
  caps = c;
  utf8 = utf8Out;
  bool af = !caps.setaf.empty() && !caps.setab.empty();
  bool f = !caps.setf.empty() && !caps.setb.empty();
  useSetf = !af && f;
  if ((af || f) && caps.colors >= 16)
    colour = Colour::Sixteen;
  else if ((af || f) && caps.colors >= 8)
    colour = Colour::Eight;
  else
    colour = Colour::Mono;
  // rep prints its character with %c; a UTF-8 glyph can stand in for it
  // when the character comes first and alone.
  if (!caps.rep.empty()) {
    std::string a = Parm(caps.rep, 'A', 5), b = Parm(caps.rep, 'B', 5);
    repGlyphFirst = a.size() > 1 && a[0] == 'A' && b[0] == 'B' && a.substr(1) == b.substr(1) &&
                    a.find('A', 1) == std::string::npos;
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
  valid = false;
}

void ScreenWriter::SetGeometry(int c, int r) {
  cols = c;
  rows = r;
  ox = c > kCols ? (c - kCols) / 2 : 0;
  oy = r > kRows ? (r - kRows) / 2 : 0;
  valid = false;
}

void ScreenWriter::AssumeCleared(bool cursorVisible) {
  cursorShown = cursorVisible;
  valid = false;
}

ScreenWriter::Pen ScreenWriter::PenFor(uint8_t attr) const {
  int fg = attr & 15, bg = attr >> 4 & 7; // the blink bit is not shown
  Pen p;
  switch (colour) {
  case Colour::Sixteen:
    p.fg = useSetf ? fg : Ansi(fg);
    p.bg = useSetf ? bg : Ansi(bg);
    break;
  case Colour::Eight:
    p.fg = useSetf ? fg & 7 : Ansi(fg & 7);
    p.bg = useSetf ? bg : Ansi(bg);
    p.bold = (fg & 8) && !caps.bold.empty();
    break;
  case Colour::Mono:
    // Light backgrounds (the highlight bars, the title bar) in reverse
    // video, bright text in bold: every highlight stays visible.
    p.rev = (bg == 2 || bg == 3 || bg == 6 || bg == 7) && !caps.rev.empty();
    p.bold = fg > 8 && !caps.bold.empty();
    break;
  }
  return p;
}

void ScreenWriter::SetAcs(bool on, Pen &p, OutBuf &out) const {
  if (p.acs == on)
    return;
  out.Add(on ? caps.smacs : caps.rmacs);
  p.acs = on;
}

void ScreenWriter::ApplyPen(const Pen &want, Pen &p, OutBuf &out) const {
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
  if (want.fg >= 0 && want.fg != p.fg) {
    out.Add(Parm(useSetf ? caps.setf : caps.setaf, want.fg));
    p.fg = want.fg;
  }
  if (want.bg >= 0 && want.bg != p.bg) {
    out.Add(Parm(useSetf ? caps.setb : caps.setab, want.bg));
    p.bg = want.bg;
  }
}

void ScreenWriter::Reset(OutBuf &out) {
  SetAcs(false, pen, out);
  out.Add(caps.sgr0);
  pen = Pen{};
  out.Add(caps.clear);
  curx = cury = 0;
  loose = false;
}

void ScreenWriter::MoveTo(int tx, int ty, OutBuf &out) {
  if (curx == tx && cury == ty && !loose)
    return;
  std::string best = Parm(caps.cup, ty, tx);
  auto consider = [&](std::string s) {
    if (!s.empty() && s.size() < best.size())
      best = std::move(s);
  };
  if (cury == ty && curx >= 0) {
    consider(Parm(caps.hpa, tx));
    if (!loose && tx > curx)
      consider(Parm(caps.cuf, tx - curx));
    if (tx == 0)
      consider(caps.cr);
  }
  if (cury >= 0 && ty == cury + 1 && !caps.cr.empty() && !caps.cud1.empty() && caps.cud1 == "\n") {
    // CR LF: raw mode leaves LF a plain line feed.
    std::string s = caps.cr + caps.cud1;
    if (tx > 0)
      s += Parm(caps.cuf, tx);
    if (tx == 0 || !caps.cuf.empty())
      consider(s);
  }
  out.Add(best);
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

void ScreenWriter::WriteCells(const uint8_t *page, int y, int x0, int x1, bool mayErase, Pen &p,
                              OutBuf &out, int *cx) const {
  const uint8_t *row = page + y * kCols * 2;
  int ty = oy + y;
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
    if (blank && mayErase && x + run == x1 && !caps.ech.empty() && caps.bce &&
        colour != Colour::Mono && !want.rev) {
      size_t e = Parm(caps.ech, run).size();
      size_t r = caps.rep.empty() || run < 2 ? SIZE_MAX : Parm(caps.rep, ' ', run).size();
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
      out.Add(Parm(caps.ech, run));
      *cx = ox + x;
      return;
    }
    if (run > 2 && !caps.rep.empty() && (g.len == 1 || repGlyphFirst)) {
      std::string r = Parm(caps.rep, g.len == 1 ? static_cast<uint8_t>(g.bytes[0]) : 'A', run);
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

void ScreenWriter::Frame(const uint8_t *page, int cx, int cy, OutBuf &out) {
  bool force = !valid;
  bool wantShown = !(cx == 0 && cy == kRows - 1);
  if (!force && std::memcmp(page, shown, sizeof shown) == 0 && wantShown == (cursorShown == 1) &&
      (!wantShown || (cx == shownCx && cy == shownCy)))
    return;
  if (force) {
    Reset(out);
    valid = true;
  }
  const int kBridge = 8; // unchanged cells worth rewriting instead of moving
  for (int y = 0; y < kRows; y++) {
    const uint8_t *row = page + y * kCols * 2;
    const uint8_t *old = shown + y * kCols * 2;
    auto changed = [&](int x) {
      return force || row[x * 2] != old[x * 2] || row[x * 2 + 1] != old[x * 2 + 1];
    };
    int x = 0;
    while (x < kCols) {
      if (!changed(x)) {
        x++;
        continue;
      }
      int e = x + 1;
      while (e < kCols && changed(e))
        e++;
      int tx = ox + x, ty = oy + y;
      // From a little way left on the same row, rewriting the unchanged
      // cells between may cost less than a cursor move.
      int gap = tx - curx;
      bool bridged = false;
      if (cury == ty && !loose && curx >= ox && gap > 0 && gap <= kBridge) {
        static OutBuf scratch; // too large for the stack
        OutBuf *probe = &scratch;
        probe->len = 0;
        Pen p = pen;
        int dummy;
        WriteCells(page, y, curx - ox, x, false, p, *probe, &dummy);
        size_t bridgeCost = probe->len;
        probe->len = 0;
        int sx = curx, sy = cury;
        bool sl = loose;
        MoveTo(tx, ty, *probe);
        size_t moveCost = probe->len;
        curx = sx;
        cury = sy;
        loose = sl;
        if (bridgeCost < moveCost) {
          WriteCells(page, y, curx - ox, x, false, pen, out, &dummy);
          bridged = true;
        }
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
    MoveTo(ox + cx, oy + cy, out);
    if (cursorShown != 1)
      out.Add(caps.cnorm);
    cursorShown = 1;
  } else if (caps.civis.empty()) {
    // It cannot be hidden: it goes back where DOS parks it after every
    // frame that moved it.
    MoveTo(ox, oy + kRows - 1, out);
    cursorShown = 0;
  } else if (cursorShown != 0) {
    out.Add(caps.civis);
    cursorShown = 0;
  }
  shownCx = cx;
  shownCy = cy;
}

// ---- the backend ----------------------------------------------------------------

void Terminal::Start() {
  std::setlocale(LC_CTYPE, "");
  const char *cs = nl_langinfo(CODESET);
  utf8 = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
  caps = TermCaps::FromTerminfo();
  writer.Init(caps, utf8);
  decoder = KeyDecoder(EscDelayFromEnv(), utf8, CurrentLayout());
  {
    char arg = 6;
    linuxConsole = ioctl(ttyIn, TIOCLINUX, &arg) == 0;
  }

  {
    const char *term = std::getenv("TERM");
    mouse = ReportsMouse(term ? term : "", Str("kmous"), access("/dev/gpmctl", F_OK) == 0);
  }
  keyboardPush.clear();
  keyboardPop.clear();
  BuildSequences();

  tcgetattr(ttyIn, &origTermios);
  rawTermios = origTermios;
  rawTermios.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                               ICRNL | IXON | IXOFF);
  rawTermios.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  rawTermios.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  rawTermios.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  rawTermios.c_cflag |= CS8;
  rawTermios.c_cc[VMIN] = 1;
  rawTermios.c_cc[VTIME] = 0;

  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    wakePipe[0] = wakePipe[1] = -1;

  // The handlers give the terminal back; installed before it is taken so
  // that no moment leaves it raw without one.
  Handle(SIGINT, OnQuit, 0);
  Handle(SIGTERM, OnQuit, 0);
  Handle(SIGHUP, OnQuit, 0);
  Handle(SIGQUIT, OnCrash, SA_RESETHAND);
  Handle(SIGSEGV, OnCrash, SA_RESETHAND);
  Handle(SIGABRT, OnCrash, SA_RESETHAND);
  Handle(SIGBUS, OnCrash, SA_RESETHAND);
  Handle(SIGFPE, OnCrash, SA_RESETHAND);
  Handle(SIGILL, OnCrash, SA_RESETHAND);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnCont, SA_RESTART);
  Handle(SIGWINCH, OnWinch, SA_RESTART);

  TakeAgain();
  writer.AssumeCleared(false);
  ReadSize();
  Negotiate();
}

void Terminal::BuildSequences() {
  // Entering: the alternate screen first, so that whatever is switched on
  // afterwards (a keyboard protocol, mouse reports, keypad mode) belongs to
  // it and is switched off before leaving it.  The same strings serve every
  // way out and back (exit, exec, signals, SIGTSTP), so a mode added here
  // is undone on all of them.
  enterLen = restoreLen = 0;
  AppendSeq(enterSeq, &enterLen, caps.smcup);
  AppendSeq(enterSeq, &enterLen, keyboardPush);
  if (mouse)
    AppendSeq(enterSeq, &enterLen, kMouseOn);
  AppendSeq(enterSeq, &enterLen, caps.smkx);
  AppendSeq(enterSeq, &enterLen, caps.enacs);
  AppendSeq(enterSeq, &enterLen, caps.civis);
  AppendSeq(restoreSeq, &restoreLen, caps.rmacs);
  AppendSeq(restoreSeq, &restoreLen, caps.sgr0);
  if (caps.smcup.empty())
    AppendSeq(restoreSeq, &restoreLen, caps.clear); // nothing to return to: leave it clean
  AppendSeq(restoreSeq, &restoreLen, caps.cnorm);
  AppendSeq(restoreSeq, &restoreLen, caps.rmkx);
  if (mouse)
    AppendSeq(restoreSeq, &restoreLen, kMouseOff);
  AppendSeq(restoreSeq, &restoreLen, keyboardPop);
  AppendSeq(restoreSeq, &restoreLen, caps.rmcup);
}

void Terminal::Negotiate() {
  // A terminal with the protocol answers CSI ? u with its flags before it
  // answers CSI c; any other answers only CSI c (or nothing at all).  Keys
  // typed meanwhile go to the key buffer as usual.
  // Where runs of glyphs would use rep, one glyph repeated once on row 2
  // and a cursor report tell whether the terminal repeats it.
  std::string ask;
  if (writer.RepeatsGlyphs()) {
    char g[4];
    ask = Parm(caps.cup, 1, 0);
    ask.append(g, static_cast<size_t>(Utf8Encode(kCp437Unicode[177], g)));
    ask += Parm(caps.rep, 'A', 2).substr(1) + "\x1b[6n";
  }
  ask += kKeyboardQuery;
  WriteAll(ttyOut, ask.data(), ask.size());
  bool flags = false, answered = false, repeats = false;
  const int64_t end = NowMs() + kAnswerMs;
  while (!answered) {
    const int64_t now = NowMs();
    if (now >= end)
      break;
    struct pollfd pf = {ttyIn, POLLIN, 0};
    int r = poll(&pf, 1, static_cast<int>(end - now));
    if (r < 0 && errno == EINTR)
      continue;
    if (r < 0)
      Hangup();
    if (r == 0)
      break;
    uint8_t buf[256];
    ssize_t n = read(ttyIn, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (n <= 0)
      Hangup();
    decoder.Feed(buf, static_cast<size_t>(n), NowMs());
    InputEvent e;
    while (decoder.Next(&e)) {
      if (e.kind == InputEvent::Reply && e.prefix == '?' && e.final == 'u')
        flags = !answered;
      else if (e.kind == InputEvent::Reply && e.prefix == '?' && e.final == 'c')
        answered = true;
      else if (e.kind == InputEvent::Reply && e.prefix == 0 && e.final == 'R')
        repeats = e.param == 2 && e.param2 == 3;
      else
        Take(e);
    }
  }
  writer.RepeatGlyphs(repeats);
  if (!flags || !answered)
    return;
  // The handlers must never see the pop without the push having been sent.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
    sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  keyboardPush = kKeyboardPush;
  keyboardPop = kKeyboardPop;
  BuildSequences();
  if (active)
    WriteAll(ttyOut, kKeyboardPush, sizeof kKeyboardPush - 1);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::ReadSize() {
  struct winsize ws {};
  if (ioctl(ttyOut, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  } else {
    cols = tigetnum("cols") > 0 ? tigetnum("cols") : 80;
    rows = tigetnum("lines") > 0 ? tigetnum("lines") : 25;
  }
  writer.SetGeometry(cols, rows);
  tooSmall = !writer.FitsPage();
  tooSmallShown = false;
}

void Terminal::Service() {
  if (!resized && !continued)
    return;
  if (resized) {
    resized = 0;
    ReadSize();
  }
  if (continued) {
    continued = 0;
    // Whatever was held when it stopped was let go unseen.
    decoder.ForgetModifiers();
    held = clicked = tapped = 0;
    writer.Invalidate();
    writer.AssumeCleared(false);
    tooSmallShown = false;
  }
}

void Terminal::Flush() {
  if (out.len == 0)
    return;
  if (active)
    WriteAll(ttyOut, out.data, out.len);
  out.len = 0;
}

void Terminal::DrawTooSmall() {
  char msg[160];
  int n = std::snprintf(msg, sizeof msg, "Terminal too small: needs 80x25, has %dx%d.", cols, rows);
  if (n > cols)
    n = cols; // one line, never wrapped
  out.Add(caps.rmacs);
  out.Add(caps.sgr0);
  out.Add(caps.clear);
  out.Add(msg, static_cast<size_t>(n));
  out.Add(caps.civis);
  writer.Invalidate();
  writer.AssumeCleared(false);
  tooSmallShown = true;
}

void Terminal::Present() {
  if (!active)
    return;
  Service();
  if (tooSmall) {
    if (!tooSmallShown)
      DrawTooSmall();
  } else {
    writer.Frame(textpage, ConsoleCursorX(), ConsoleCursorY(), out);
  }
  Flush();
}

void Terminal::Hangup() {
  // The terminal is gone (or its input ended): give back what can be given
  // back and end without saving anything.
  alarm(2);
  GiveBack();
  _exit(1);
}

void Terminal::Pump(int timeout_ms) {
  int64_t start = NowMs();
  bool woke = false;
  for (;;) {
    int64_t now = NowMs();
    int wait = -1;
    if (timeout_ms >= 0) {
      int64_t left = start + timeout_ms - now;
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    int esc = decoder.WaitMs(now);
    if (esc >= 0 && (wait < 0 || esc < wait))
      wait = esc;
    // The joystick is watched only once the program has read the game port
    // (which opens it): a missing pad is looked for by the game port reads
    // of the capture loop, which polls every PollWaitMs() anyway.
    struct pollfd fds[3];
    nfds_t nfds = 0;
    fds[nfds++] = {ttyIn, POLLIN, 0};
    int wake = -1, joy = -1;
    if (wakePipe[0] >= 0) {
      wake = static_cast<int>(nfds);
      fds[nfds++] = {wakePipe[0], POLLIN, 0};
    }
    if (JoyFd() >= 0) {
      joy = static_cast<int>(nfds);
      fds[nfds++] = {JoyFd(), POLLIN, 0};
    }
    int r = poll(fds, nfds, wait);
    if (r < 0 && errno != EINTR)
      Hangup();
    now = NowMs();
    if (r > 0 && wake >= 0 && (fds[wake].revents & POLLIN)) {
      // A resize or a return from a stop: repaint at once, even while the
      // program waits for a key.
      char buf[64];
      while (read(wakePipe[0], buf, sizeof buf) > 0) {
      }
      Present();
    }
    // A moving stick keeps its descriptor readable: always drain it.  Only
    // a button that changed is worth the program's look.
    if (r > 0 && joy >= 0 && fds[joy].revents != 0 && JoyRead())
      woke |= !tooSmall;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      uint8_t buf[512];
      ssize_t n = read(ttyIn, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        Hangup();
      if (n > 0)
        decoder.Feed(buf, static_cast<size_t>(n), now);
    } else if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      Hangup();
    }
    decoder.Tick(now);
    InputEvent e;
    while (decoder.Next(&e))
      woke |= Take(e);
    if (woke) {
      NoteInput();
      return;
    }
    if (timeout_ms >= 0 && NowMs() - start >= timeout_ms)
      return;
  }
}

bool Terminal::Take(const InputEvent &e) {
  // Input while the page cannot be shown is not acted on.
  if (tooSmall)
    return false;
  switch (e.kind) {
  case InputEvent::Key:
    // A press seen before a later key belongs to that key, not to a
    // capture window opened by it.
    clicked = tapped = 0;
    return KeyPush(e.key);
  case InputEvent::Mouse:
    if (!mouse)
      return false;
    held = e.buttons;
    clicked |= e.buttons;
    return true;
  case InputEvent::Modifiers:
    tapped |= e.mods;
    return true;
  default:
    return false; // a late answer to a query
  }
}

int Terminal::MouseReset() {
  held = clicked = 0;
  return mouse ? 0xFFFF : 0;
}

int Terminal::MouseButtons() {
  int b = held | clicked;
  clicked = 0;
  return tooSmall ? 0 : b;
}

uint8_t Terminal::GamePort() {
  uint8_t b = JoyGamePort();
  return tooSmall ? JoyPortByte(0) : b;
}

int Terminal::ShiftState() {
  int f = tooSmall ? 0 : decoder.HeldModifiers() | tapped;
  tapped = 0;
  KeyStroke k;
  if (KeyPeek(&k))
    f |= k.shift;
  if (linuxConsole) {
    char arg = 6;
    if (ioctl(ttyIn, TIOCLINUX, &arg) == 0) {
      // The console tells Shift, AltGr, Ctrl and Alt, not the sides of
      // Shift (unless the keymap has the side-specific ones): a Shift there
      // counts as the right one, the one the game binds.
      uint8_t s = static_cast<uint8_t>(arg);
      if (s & 0x01)
        f |= KB_RSHIFT;
      if (s & 0x04)
        f |= KB_CTRL;
      if (s & 0x0A)
        f |= KB_ALT;
      if (s & 0x10)
        f |= KB_LSHIFT;
      if (s & 0x20)
        f |= KB_RSHIFT;
    }
  }
  return f;
}

void Terminal::Beep() {
  if (!active || caps.bel.empty())
    return;
  out.Add(caps.bel);
  Flush();
}

void Terminal::Restore() {
  out.len = 0;
  GiveBack();
}

void Terminal::Exec(const char *path, const char *const argv[]) {
  Restore();
  execv(path, const_cast<char *const *>(argv));
  // Failed: the caller prints its message on the given-back terminal.
}

void Terminal::Exit(int status) {
  Restore();
  std::exit(status);
}

void Terminal::Print(const char *text, int len) {
  if (len > 0)
    WriteAll(1, text, static_cast<size_t>(len));
}
