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
#include "platform/rowbreak.h"
#include "platform/terminal/tty.h"

namespace {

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
  focusShown = env.cursor && std::strcmp(env.cursor, "visible") == 0;
  {
    char arg = 6;
    linuxConsole = ioctl(kTtyIn, TIOCLINUX, &arg) == 0;
  }
  TermSetting told;
  told.term = env.term;
  told.colorterm = env.colorterm;
  told.colors = env.colors;
  told.tmux = env.tmux;
  told.sty = env.sty;
  told.linuxConsole = linuxConsole;
  told.gpm = access("/dev/gpmctl", F_OK) == 0;
  if (MultiplexerFrom(env.tmux, env.sty, env.term) == Multiplexer::Tmux && env.tmux && *env.tmux)
    told.outerColours = TmuxClientColours();
  opening = Open(caps, told);
  replies = {};
  modes = {};
  modes.depth = opening.depth;
  writer.Init(caps, utf8, opening.depth);
  writer.SetDarkBarText(opening.darkText);
  decoder = KeyDecoder(EscDelayFrom(env.escdelay), utf8, CurrentLayout());
  JoyNameDevice(env.joystick);
  mouse = opening.mouse;
  mouseOn = false;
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
  // The first frame goes by the family's guess, the terminal's answer to
  // the probe settles it (and repaints what it got wrong).
  writer.RepeatGlyphs(opening.repeatGuess);
}

void Terminal::BuildSequences(const std::string &sendNow) {
  // The same strings serve every way out and back (exit, exec, signals,
  // SIGTSTP), so a mode added to them is undone on all of them.
  const Sequences seq = EnterLeave(caps, modes, mouse, mouseOn);
  TtySetSequences(seq.enter, seq.leave, sendNow);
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
  // kitty, asked again once its flags were pushed, tells those it took.
  if (e.kind == InputEvent::Reply && replies.done && e.prefix == '?' && e.final == 'u' && !modes.keyboardPush.empty()) {
    decoder.BaseKeysTold(e.param >= 0 && (e.param & 4));
    return true;
  }
  if (!asked || !replies.Take(e))
    return false;
  if (!replies.done)
    return true;
  TtyAnswerAwaited(false);
  modes = Answered(opening, replies);
  if (writer.GlyphsRepeated() && !modes.repeats) {
    // The first frames were sent on a guess that was wrong: again, right.
    writer.Invalidate();
    repaint = true;
  }
  if (modes.depth != writer.Depth() || modes.darkBar) {
    writer.SetDepth(modes.depth, modes.darkBar);
    repaint = true;
  }
  if (modes.darkText != opening.darkText) {
    writer.SetDarkBarText(modes.darkText);
    repaint = true;
  }
  writer.RepeatGlyphs(modes.repeats);
  if (!modes.sendNow.empty()) {
    BuildSequences(modes.sendNow);
    TtySettleOnGiveBack(modes.settle);
  }
  if (modes.consoleKeyCodes)
    UseConsoleKeyCodes();
  return true;
}

void Terminal::UseConsoleKeyCodes() {
  // Only once the console has answered: in medium-raw mode its answers
  // would be read as key codes.  GORX_CONSOLE_KEYS=0 keeps its characters.
  const char *want = env.consolekeys;
  if ((want && std::strcmp(want, "0") == 0) || !TtyUseKeyCodes())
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
                Tr("Terminal too small: needs 80x23, has %dx%d. Enlarge the window, or press Ctrl-C "
                   "to leave without saving."),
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
    out.Add(opening.questions);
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
  BuildSequences(TtyTaken() ? MouseReports(on) : "");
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
    WriteWrapped(1, text, static_cast<size_t>(len));
}
