// The start-up's negotiation by terminal family, without a terminal: each
// family's description, environment and replies (as each answered the
// start-up's questions under Xvfb) in; what is asked, the colours, the
// keyboard's modes and what the way out waits for, out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/cases.h"
#include "kit/modelterm.h"
#include "platform/input/keydecode.h"
#include "platform/terminal/negotiate.h"

namespace {

struct TermSet {
  const char *term, *colorterm;
  const char *tmux, *sty;
  bool console;
  int outerColours;
  const char *replies; // as the terminal sent them
};
void PrintTo(const TermSet &s, std::ostream *os) { *os << "TERM=" << s.term; }

// Escapes shown as ^[ so that a failure reads.
std::string Visible(const std::string &s) {
  std::string v;
  for (char c : s)
    v += c == '\x1b' ? std::string("^[") : std::string(1, c);
  return v;
}

const char *DepthName(ColourDepth d) {
  switch (d) {
  case ColourDepth::Mono: return "mono";
  case ColourDepth::Eight: return "8";
  case ColourDepth::Sixteen: return "16";
  case ColourDepth::Cube256: return "256";
  case ColourDepth::Direct: return "direct";
  }
  return "?";
}

Opening OpenFor(const TermSet &f) {
  TermSetting env;
  env.term = f.term;
  env.colorterm = f.colorterm;
  env.tmux = f.tmux;
  env.sty = f.sty;
  env.linuxConsole = f.console;
  env.outerColours = f.outerColours;
  return Open(modelterm::CapsFor(f.term), env);
}

// What the negotiation settles, in words: the depth, the bar's text and
// ground, the keyboard's modes switched on and given back, kitty's protocol
// pushed, the way out's wait, the console's key codes.
std::string Negotiated(const TermSet &f) {
  const Opening o = OpenFor(f);
  KeyDecoder decoder;
  decoder.Feed(f.replies, 0);
  decoder.Tick(1000);
  Replies r;
  InputEvent e;
  while (decoder.Next(&e))
    r.Take(e);
  if (!r.done)
    return "no device attributes";
  const Modes m = Answered(o, r);
  std::string s = DepthName(m.depth);
  if (m.darkText)
    s += " dark-text";
  if (m.darkBar)
    s += " dark-bar";
  if (!m.keyModesOn.empty())
    s += " on " + Visible(m.keyModesOn) + " off " + Visible(m.keyModesOff);
  if (!m.keyboardPush.empty())
    s += " push";
  if (m.settle)
    s += " settle";
  if (m.consoleKeyCodes)
    s += " key-codes";
  return s;
}

TEST(TerminalNegotiation, EachFamilyGetsWhatItsAnswersAllow) {
  Cases<TermSet, std::string>{
      {"xterm 379, TERM=xterm: the palette tells the 256 colours; Alt as Esc, modifyOtherKeys",
       {"xterm", nullptr, nullptr, nullptr, false, 0,
        "\x1b[1;1R\x1b[?1036;2$y\x1b[>4;0m\x1b]4;248;rgb:a8a8/a8a8/a8a8\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\"
        "\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"},
       "256 on ^[[?1036h^[[>4;2m off ^[[>4;0m^[[?1036l"},
      {"kitty 0.26: its protocol, waited out on the way out",
       {"xterm-kitty", "truecolor", nullptr, nullptr, false, 0, "\x1b[1;1R\x1b[?0u\x1b[?1036;0$y\x1b[?62;c"},
       "direct push settle"},
      {"foot 1.13 in weston: kitty's protocol too",
       {"foot", "truecolor", nullptr, nullptr, false, 0, "\x1b[1;1R\x1b[?0u\x1b[?1036;1$y\x1b[?62;4;22c"},
       "direct push settle"},
      {"VTE (xfce4-terminal, gnome-terminal, lxterminal, terminator): Alt already as Esc",
       {"xterm-256color", "truecolor", nullptr, nullptr, false, 0, "\x1b[1;1R\x1b[?1036;1$y\x1b[?65;1;9c"},
       "direct"},
      {"konsole 22.12: answers nothing of the keyboard",
       {"xterm-256color", "truecolor", nullptr, nullptr, false, 0, "\x1b[1;1R\x1b[?62;1;4c"},
       "direct"},
      {"st", {"st-256color", nullptr, nullptr, nullptr, false, 0, "\x1b[1;1R\x1b[?6c"}, "256"},
      {"mlterm 3.9, TERM=mlterm: the palette tells the 256 colours; Alt as Esc",
       {"mlterm", nullptr, nullptr, nullptr, false, 0,
        "\x1b[1;1R\x1b[?1036;2$y\x1b]4;248;rgb:a8a8/a8a8/a8a8\x1b\\\x1b]4;15;rgb:ffff/ffff/ffff\x1b\\"
        "\x1b]4;7;rgb:e5e5/e5e5/e5e5\x1b\\\x1b[?63;1;2;3;4;6;7;15;18;22;29c"},
       "256 on ^[[?1036h off ^[[?1036l"},
      {"rxvt-unicode", {"rxvt-unicode-256color", "rxvt-xpm", nullptr, nullptr, false, 0,
                        "\x1b[1;1R\x1b[?1036;0$y\x1b[?1;2c"}, "256"},
      {"tmux 3.3 in a stock xterm, which tmux found takes direct colour",
       {"tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", nullptr, false, 1 << 24, "\x1b[1;1R\x1b[?1;2c"},
       "direct"},
      {"tmux 3.3 in mlterm (8 colours): the bar's text dark",
       {"tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", nullptr, false, 8, "\x1b[1;1R\x1b[?1;2c"},
       "direct dark-text"},
      {"tmux whose client is not known (detached)",
       {"tmux-256color", nullptr, "/tmp/tmux-0/default,1,0", nullptr, false, 0, "\x1b[1;1R\x1b[?1;2c"},
       "direct"},
      {"GNU screen on 8 colours: the bar's text dark",
       {"screen", nullptr, nullptr, "1.pts-0.host", false, 0, "\x1b[1;1R\x1b[?1;2c"}, "256 dark-text"},
      {"the Linux console: its key codes once it answered",
       {"linux", nullptr, nullptr, nullptr, true, 0, "\x1b[?6c"}, "8 key-codes"},
      {"mosh 1.4 in a stock xterm, TERM=xterm: no palette told, the bar's text dark",
       {"xterm", nullptr, nullptr, nullptr, false, 0, "\x1b[2;1R\x1b[?62c"}, "8 dark-text"},
      {"vt100", {"vt100", nullptr, nullptr, nullptr, false, 0, "\x1b[?1;2c"}, "mono"},
      {"no device attributes: nothing settled", {"xterm", nullptr, nullptr, nullptr, false, 0, "\x1b[1;1R"},
       "no device attributes"},
  }.Run(Negotiated);
}

// What goes out with the first frame: kitty is not asked what it logs as
// an error, the console not what it prints, the palette only where the
// description's own colours were chosen; the device attributes last.
TEST(TerminalNegotiation, WhatEachFamilyIsAsked) {
  const std::string palette = "^[]4;248;?^[\\^[]4;15;?^[\\^[]4;7;?^[\\";
  Cases<TermSet, std::string>{
      {"xterm", {"xterm", nullptr, nullptr, nullptr, false, 0, ""},
       "^[[?u^[[?1036$p^[[?4m^[[m" + palette + "^[[c"},
      {"xterm-256color", {"xterm-256color", nullptr, nullptr, nullptr, false, 0, ""}, "^[[?u^[[?1036$p^[[?4m^[[m^[[c"},
      {"kitty", {"xterm-kitty", "truecolor", nullptr, nullptr, false, 0, ""}, "^[[?u^[[?1036$p^[[c"},
      {"the Linux console", {"linux", nullptr, nullptr, nullptr, true, 0, ""}, "^[[?u^[[c"},
      {"screen", {"screen", nullptr, nullptr, "1.pts-0.host", false, 0, ""}, "^[[?u^[[?1036$p^[[?4m^[[m^[[c"},
  }.Run([](const TermSet &f) { return Visible(OpenFor(f).questions); });
}

// Inside tmux the client's terminal counts as tmux found it: its
// description's colours, or more where tmux saw it takes them.
TEST(TerminalNegotiation, TheTerminalAroundTmux) {
  Cases<std::pair<std::string, int>, int>{
      {"stock xterm, found RGB", {"256,bpaste,ccolour,clipboard,RGB,title", 8}, 1 << 24},
      {"mlterm", {"bpaste,focus,title", 8}, 8},
      {"st", {"bpaste,focus,title", 256}, 256},
      {"rxvt-unicode on its 88-colour entry, found 256", {"256,bpaste,ccolour", 88}, 256},
      {"RGB is not a prefix", {"RGBX,title", 8}, 8},
  }.Run([](const std::pair<std::string, int> &c) { return OuterColours(c.first, c.second); });
}

} // namespace
