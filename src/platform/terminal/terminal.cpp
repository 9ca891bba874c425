// The terminal backend: the poll loop over the terminal, the wake pipe and
// the joystick; the terminal's answers to what is asked at start-up; the
// page handed to the presenter whenever the program waits.
#include "platform/terminal/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <linux/kd.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fdio.h"
#include "platform/input/joystick.h"
#include "platform/platform.h"
#include "platform/terminal/tty.h"

namespace {

// The xterm mouse modes: presses and releases, reported in SGR form where
// the terminal has it (X10's otherwise, which the decoder reads too).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// What is asked about the keyboard, each answered before the device
// attributes (CSI c) by a terminal that has it: the kitty keyboard
// protocol's flags; xterm's metaSendsEscape (DECRQM of mode 1036); xterm's
// modifyOtherKeys (XTQMODKEYS).  The SGR reset after them puts right a
// terminal that took the last query for an SGR.
constexpr char kKeyboardQuery[] = "\x1b[?u\x1b[?1036$p\x1b[?4m\x1b[m";
// The palette entries that tell whether a terminal described with its own
// colours has more (248, of the 256-colour grey ramp) and how the bar's
// colours look (15 on 7), asked where only its own colours were chosen.
constexpr char kPaletteQuery[] = "\x1b]4;248;?\x1b\\\x1b]4;15;?\x1b\\\x1b]4;7;?\x1b\\";
constexpr char kDeviceAttributes[] = "\x1b[c";
// The Linux console takes "CSI ? 4 m" for its selection colours and shows
// the final byte of the DECRQM: it is asked about kitty's protocol alone.
constexpr char kConsoleQuery[] = "\x1b[?u\x1b[c";
// kitty (TERM xterm-kitty) logs "CSI ? 4 m" as an error on its own standard
// error, and has its own protocol instead of modifyOtherKeys.
constexpr char kKittyQuery[] = "\x1b[?u\x1b[?1036$p";
// kitty's flags pushed once it is known: disambiguate, report event types,
// alternate keys (the base layout key), all keys as escape codes (so that
// Ctrl, Alt and Shift alone are reported), the text a key types (what
// AltGr gives).
constexpr char kKeyboardPush[] = "\x1b[>31u";
constexpr char kKeyboardPop[] = "\x1b[<u";
// Alt+key as Esc and the key (xterm sends the character with its eighth bit
// otherwise), and modifyOtherKeys level 2: Ctrl with H, I, M, J or [ as
// keys of their own, not as Backspace, Tab, Enter and Esc.
constexpr char kMetaOn[] = "\x1b[?1036h";
constexpr char kMetaOff[] = "\x1b[?1036l";
constexpr char kModifyOtherKeysOn[] = "\x1b[>4;2m";

int64_t NowMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

void Terminal::Start(const settings_t &settings) {
  env = settings;
  utf8 = Utf8Locale(env.lcAll, env.lcCtype, env.lang);
  caps = TermCaps::FromTerminfo();
  const char *term = env.term;
  focusShown = env.cursor && std::strcmp(env.cursor, "visible") == 0;
  const Multiplexer mux = MultiplexerFrom(env.tmux, env.sty, term);
  const bool multiplexer = mux != Multiplexer::None;
  const char *gorxColors = env.colors;
  writer.Init(caps, utf8, ChooseColours(caps, env.colorterm, gorxColors, mux));
  writer.SetDarkBarText(DarkBarText(caps, gorxColors, mux));
  decoder = KeyDecoder(EscDelayFrom(env.escdelay), utf8, CurrentLayout());
  JoyNameDevice(env.joystick);
  {
    char arg = 6;
    linuxConsole = ioctl(kTtyIn, TIOCLINUX, &arg) == 0;
  }
  // The Linux console would print an OSC it does not know.
  askPalette = !linuxConsole && PaletteWorthAsking(caps, gorxColors, mux, writer.Depth());
  palette = {};

  mouse = ReportsMouse(term ? term : "", caps.kmous, access("/dev/gpmctl", F_OK) == 0);
  mouseOn = false;
  keyboardPush.clear();
  keyboardPop.clear();
  keyModesOn.clear();
  keyModesOff.clear();
  BuildSequences();

  TtyPrepare();
  // Where Backspace sends DEL, BS can only be Ctrl+H.
  decoder.BackspaceIsDel(TtyEraseChar() == 0x7F || (TtyEraseChar() < 0 && caps.kbs == "\x7f"));
  TtyTake();
  writer.AssumeCleared(false);
  ReadSize();
  asked = false;
  TtySettleOnGiveBack(false);
  TtyAnswerAwaited(false);
  // The terminal multiplexers repeat only ASCII; a terminal itself repeats
  // what it was given.  The first frame goes by that, the terminal's answer
  // to the probe settles it (and repaints what it got wrong).
  writer.RepeatGlyphs(!multiplexer);
}

void Terminal::BuildSequences(const std::string &sendNow) {
  // Entering: the alternate screen first, so that whatever is switched on
  // afterwards (a keyboard protocol, mouse reports, keypad mode) belongs to
  // it and is switched off before leaving it.  The same strings serve every
  // way out and back (exit, exec, signals, SIGTSTP), so a mode added here
  // is undone on all of them.
  std::string enter = caps.smcup + keyboardPush + keyModesOn;
  if (mouseOn)
    enter += kMouseOn;
  enter += caps.smkx + caps.enacs + caps.civis;
  // Cleared even with an alternate screen to leave: GNU screen (altscreen
  // off, its default) and xterm's titeInhibit ignore it, and the shell's
  // prompt or the program started would land on the last frame.
  std::string restore = caps.rmacs + caps.sgr0 + caps.clear + caps.cnorm + caps.rmkx;
  if (mouse)
    restore += kMouseOff;
  restore += keyModesOff + keyboardPop + caps.rmcup;
  TtySetSequences(enter, restore, sendNow);
}

std::string Terminal::Probe() const {
  // Where runs of glyphs could use rep, one glyph repeated once on row 2
  // and a cursor report tell whether the terminal repeats it.  Sent just
  // before the first frame, which clears it away.
  if (!writer.RepeatsGlyphs())
    return {};
  char g[4];
  std::string probe = TermParm(caps.cup, 1, 0);
  probe.append(g, static_cast<size_t>(Utf8Encode(kCp437Unicode[177], g)));
  return probe + TermParm(caps.rep, 'A', 2).substr(1) + "\x1b[6n";
}

bool Terminal::Answer(const InputEvent &e) {
  // A terminal with the keyboard protocol answers CSI ? u with its flags
  // before it answers CSI c; any other answers only CSI c (or nothing at
  // all, and then nothing is switched on).
  if (e.kind == InputEvent::Reply && answered && e.prefix == '?' && e.final == 'u' && !keyboardPush.empty()) {
    decoder.BaseKeysTold(e.param >= 0 && (e.param & 4));
    return true;
  }
  if (e.kind != InputEvent::Reply || !asked || answered)
    return false;
  if (e.prefix == 0 && e.final == 'R') {
    repeats = e.param == 2 && e.param2 == 3;
  } else if (e.prefix == '?' && e.final == 'u') {
    flagsSeen = true;
  } else if (e.prefix == '?' && e.final == 'y' && e.param == 1036) {
    meta = e.param2;
  } else if (e.prefix == '>' && e.final == 'm' && e.param == 4) {
    modifyOtherKeys = e.param2 < 0 ? 0 : e.param2;
  } else if (e.prefix == ']' && e.final == '4') {
    (e.param == 248 ? palette.grey : e.param == 15 ? palette.white : palette.light) = e.param2;
  } else if (e.prefix == '?' && e.final == 'c') {
    answered = true;
    TtyAnswerAwaited(false);
    if (writer.GlyphsRepeated() && !repeats) {
      // The first frames were sent on a guess that was wrong: again, right.
      writer.Invalidate();
      repaint = true;
    }
    bool darkBar = false;
    const ColourDepth depth = askPalette ? ColoursFromPalette(writer.Depth(), palette, &darkBar) : writer.Depth();
    if (depth != writer.Depth() || darkBar) {
      writer.SetDepth(depth, darkBar);
      repaint = true;
    }
    writer.RepeatGlyphs(repeats);
    if (flagsSeen) {
      keyboardPush = kKeyboardPush;
      keyboardPop = kKeyboardPop;
    }
    // Each mode only where the terminal said it has it and has it off, and
    // given back as it was found.  kitty's protocol reports all of it itself.
    if (meta == 2) { // reset
      keyModesOn += kMetaOn;
      keyModesOff = kMetaOff + keyModesOff;
    }
    if (!flagsSeen && modifyOtherKeys >= 0 && modifyOtherKeys < 2) {
      keyModesOn += kModifyOtherKeysOn;
      char back[16];
      std::snprintf(back, sizeof back, "\x1b[>4;%dm", modifyOtherKeys);
      keyModesOff = back + keyModesOff;
    }
    if (!keyboardPush.empty() || !keyModesOn.empty()) {
      // kitty is asked again which flags it took: the alternate keys among
      // them tell the base-layout keys.
      // Only kitty reports on its own (keys let go): xterm's modes change
      // keys alone, which are the shell's once the terminal is given back.
      BuildSequences(keyboardPush + keyModesOn + (flagsSeen ? "\x1b[?u" : ""));
      TtySettleOnGiveBack(flagsSeen);
    }
    UseConsoleKeyCodes();
  } else {
    return false;
  }
  return true;
}

void Terminal::UseConsoleKeyCodes() {
  // Only once the console has answered: in medium-raw mode its answers
  // would be read as key codes.  GORX_CONSOLE_KEYS=0 keeps its characters.
  const char *want = env.consolekeys;
  if (!linuxConsole || (want && std::strcmp(want, "0") == 0) || !TtyUseKeyCodes())
    return;
  char leds = 0;
  ioctl(kTtyIn, KDGKBLED, &leds);
  consoleKeys = ConsoleKeys(CurrentLayout(), leds & K_NUMLOCK, leds & K_CAPSLOCK);
  keyCodes = true;
}

void Terminal::ReadSize() {
  struct winsize ws {};
  if (ioctl(kTtyOut, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  } else {
    TermDefaultSize(&cols, &rows);
  }
  writer.SetGeometry(cols, rows);
  tooSmall = !writer.FitsPage();
  tooSmallShown = false;
}

void Terminal::Service() {
  if (TtyResized())
    ReadSize();
  if (TtyContinued()) {
    // Whatever was held when it stopped was let go unseen.
    decoder.ForgetModifiers();
    consoleKeys.ReleaseAll();
    latch.Forget();
    writer.Invalidate();
    writer.AssumeCleared(false);
    tooSmallShown = false;
  }
}

void Terminal::Flush() {
  if (out.len == 0)
    return;
  if (TtyTaken())
    WriteAll(kTtyOut, out.data, out.len);
  out.len = 0;
}

void Terminal::DrawTooSmall() {
  char msg[160];
  std::snprintf(msg, sizeof msg,
                "Terminal too small: needs 80x23, has %dx%d. Enlarge the window, or press Ctrl-C "
                "to leave without saving.",
                cols, rows);
  writer.Message(msg, out);
  tooSmallShown = true;
}

void Terminal::Present() {
  if (!TtyTaken())
    return;
  Service();
  // The first frame goes out with the questions, not after their answers:
  // it uses nothing an answer could forbid.  They come first, as a terminal
  // may take one it does not know for something else (st restores the
  // cursor on CSI ? u): the frame's clear puts right whatever they did.
  if (!asked) {
    out.Add(Probe());
    if (linuxConsole) {
      out.Add(kConsoleQuery);
    } else {
      const char *term = env.term;
      out.Add(term && std::strncmp(term, "xterm-kitty", 11) == 0 ? kKittyQuery : kKeyboardQuery);
      if (askPalette)
        out.Add(kPaletteQuery);
      out.Add(kDeviceAttributes);
    }
    TtyAnswerAwaited(true);
    writer.Invalidate();
    asked = true;
  }
  if (tooSmall) {
    if (!tooSmallShown)
      DrawTooSmall();
  } else if (ConsoleCursorShown()) {
    writer.Frame(textpage, ConsoleCursorX(), ConsoleCursorY(), out);
  } else if (int fx, fy; ConsoleFocus(&fx, &fy)) {
    // On the bar's first cell, for a screen reader that follows the cursor;
    // shown there with GORX_CURSOR=visible.
    if (focusShown)
      writer.Frame(textpage, fx, fy, out);
    else
      writer.Frame(textpage, 0, kScreenRows - 1, out, fx, fy);
  } else {
    writer.Frame(textpage, 0, kScreenRows - 1, out);
  }
  Flush();
}

void Terminal::Pump(int timeout_ms) {
  // Waiting for a key, the program reads no buttons: mouse reports off, so
  // that the terminal's own selection works and GNU screen does not hold a
  // typed Esc back for a report that might follow.
  if (timeout_ms < 0)
    ReportMouse(false);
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
    // (which opens it, or watches for it while it is missing).
    struct pollfd fds[3];
    nfds_t nfds = 0;
    fds[nfds++] = {kTtyIn, POLLIN, 0};
    int wake = -1, joy = -1;
    if (TtyWakeFd() >= 0) {
      wake = static_cast<int>(nfds);
      fds[nfds++] = {TtyWakeFd(), POLLIN, 0};
    }
    if (JoyFd() >= 0) {
      joy = static_cast<int>(nfds);
      fds[nfds++] = {JoyFd(), POLLIN, 0};
    }
    int r = poll(fds, nfds, wait);
    if (r < 0 && errno != EINTR)
      TtyHangup();
    now = NowMs();
    if (r > 0 && wake >= 0 && (fds[wake].revents & POLLIN)) {
      // A resize or a return from a stop: repaint at once, even while the
      // program waits for a key.
      TtyDrainWake();
      Present();
    }
    // A moving stick keeps its descriptor readable: always drain it.  Only
    // a button that changed is worth the program's look.
    if (r > 0 && joy >= 0 && fds[joy].revents != 0 && JoyRead())
      woke |= !tooSmall;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      uint8_t buf[512];
      ssize_t n = read(kTtyIn, buf, sizeof buf);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        TtyHangup();
      if (n > 0 && keyCodes)
        consoleKeys.Feed(buf, static_cast<size_t>(n));
      else if (n > 0)
        decoder.Feed(buf, static_cast<size_t>(n), now);
    } else if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      TtyHangup();
    }
    decoder.Tick(now);
    InputEvent e;
    while (decoder.Next(&e))
      woke |= Take(e);
    while (consoleKeys.Next(&e))
      woke |= Take(e);
    if (int vt = consoleKeys.TakeConsoleSwitch())
      ioctl(kTtyIn, VT_ACTIVATE, vt);
    if (repaint) {
      repaint = false;
      Present();
    }
    if (woke) {
      NoteInput();
      return;
    }
    if (timeout_ms >= 0 && NowMs() - start >= timeout_ms)
      return;
  }
}

bool Terminal::Take(const InputEvent &e) {
  if (Answer(e))
    return false;
  // Ctrl-C and Ctrl-Z do what the terminal's own signal keys do (raw mode
  // switched those off), wherever the program lets them; the stop goes to
  // the whole job, so that a sh -c or make that started it stops too, once
  // the terminal is given back.
  if (e.kind == InputEvent::Key && BreakAllowed()) {
    uint8_t c = e.key.word & 0xFF;
    if (c == 3) {
      kill(getpid(), SIGINT);
      return false;
    }
    if (c == 0x1A) {
      TtyStopJob();
      return false;
    }
  }
  // Input while the page cannot be shown is not acted on.
  if (tooSmall)
    return false;
  switch (e.kind) {
  case InputEvent::Key:
    // A press seen before a later key belongs to that key, not to a
    // capture window opened by it.
    latch.KeyCame();
    return KeyPush(e.key);
  case InputEvent::Mouse:
    if (!mouse)
      return false;
    latch.Buttons(e.buttons);
    return true;
  case InputEvent::Modifiers: latch.Tap(e.mods); return true;
  default: return false; // a late answer to a query
  }
}

void Terminal::ReportMouse(bool on) {
  if (!mouse || on == mouseOn)
    return;
  mouseOn = on;
  latch.ResetButtons(); // reports tell changes: what was held while off is unknown
  BuildSequences(TtyTaken() ? (on ? kMouseOn : kMouseOff) : "");
}

int Terminal::MouseReset() {
  latch.ResetButtons();
  return mouse ? 0xFFFF : 0;
}

int Terminal::MouseButtons() {
  ReportMouse(true);
  const int b = latch.TakeButtons();
  return tooSmall ? 0 : b;
}

uint8_t Terminal::GamePort() {
  uint8_t b = JoyGamePort();
  return tooSmall ? JoyPortByte(0) : b;
}

int Terminal::ShiftState() {
  const int tapped = latch.TakeTapped();
  int f = tooSmall ? 0 : decoder.HeldModifiers() | consoleKeys.Held() | tapped;
  KeyStroke k;
  if (KeyPeek(&k))
    f |= k.shift;
  if (linuxConsole && !keyCodes) {
    char arg = 6;
    if (ioctl(kTtyIn, TIOCLINUX, &arg) == 0) {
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
  if (!TtyTaken() || caps.bel.empty())
    return;
  out.Add(caps.bel);
  Flush();
}

void Terminal::Restore() {
  out.len = 0;
  TtyGiveBack();
}

void Terminal::Exec(const char *path, const char *const argv[]) {
  Restore();
  TtyDismissGuardian();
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
