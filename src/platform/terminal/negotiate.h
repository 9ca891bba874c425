// What is asked of a terminal at start-up and what its answers switch on:
// pure functions of its capabilities, the environment and its replies, one
// entry per terminal family.  No I/O: the backend sends the questions,
// feeds the replies and writes the strings.
#pragma once

#include <string>

#include "platform/input/keydecode.h"
#include "platform/terminal/caps.h"
#include "platform/terminal/encoding.h"

// The families whose questions or answers differ.
enum class Family {
  Xterm,        // and every terminal not named below: xterm's questions
  Kitty,        // TERM xterm-kitty: its keyboard protocol, no modifyOtherKeys
  LinuxConsole, // the kernel's console (TIOCLINUX answers): key codes
  Tmux,         // TMUX set or TERM tmux*: colours by the terminal tmux runs in
  Screen,       // STY set or TERM screen*: its 8-colour rule
};

// What the environment tells of the terminal.  Null strings count as unset.
struct TermSetting {
  const char *term = nullptr, *colorterm = nullptr;
  const char *colors = nullptr; // GORX_COLORS
  const char *tmux = nullptr, *sty = nullptr;
  bool linuxConsole = false; // TIOCLINUX answered
  bool gpm = false;          // gpm runs (the console's mouse)
  // Inside tmux: the colours of the terminal its client runs in (its
  // description's count; 256 or 1 << 24 where tmux found it takes them),
  // 0 where unknown.
  int outerColours = 0;
};

// Before any answer: what goes out with the first frame, and what the
// first frames may use.
struct Opening {
  Family family = Family::Xterm;
  std::string questions;        // ending with the device attributes
  ColourDepth depth = ColourDepth::Mono;
  bool darkText = false;        // bright text on light grey in black (DarkBarText)
  bool askPalette = false;      // the palette asked (OSC 4) among the questions
  bool repeatGuess = true;      // a glyph not ASCII repeated (rep) until told
  bool mouse = false;           // the terminal reports the mouse
};
Opening Open(const TermCaps &caps, const TermSetting &env);

// The answers gathered until the device attributes.
struct Replies {
  bool repeats = false;      // the cursor report said a glyph was repeated
  bool flags = false;        // kitty's keyboard flags came
  int meta = -1;             // DECRQM 1036 (metaSendsEscape): 1 set, 2 reset
  int modifyOtherKeys = -1;  // XTQMODKEYS 4
  Palette palette;
  bool done = false;         // the device attributes came: nothing more
  // Takes an answer to the questions: false for anything else (and for
  // everything once done).
  bool Take(const InputEvent &e);
};

// Once the terminal has answered: the depth and the keyboard's modes.
struct Modes {
  ColourDepth depth = ColourDepth::Mono;
  bool darkBar = false;  // the bar on dark grey, by the palette told (ColoursFromPalette)
  bool darkText = false; // bright text on light grey in black: the opening's rule, or
                         // eight colours whose palette was asked and not told
  bool repeats = false;
  std::string keyboardPush, keyboardPop; // kitty's protocol, inside the alternate screen
  std::string keyModesOn, keyModesOff;   // xterm's, given back as found
  std::string sendNow;                   // what switches them on, and asks kitty what it took
  bool settle = false;                   // reports of its own: the way out waits them out
  bool consoleKeyCodes = false;          // the console's keyboard as key codes
};
Modes Answered(const Opening &o, const Replies &r);

// The strings that take the terminal and give it back, the same for every
// way out and back; mouse reports in them only where the terminal has
// them, switched on while `mouseOn`.
struct Sequences {
  std::string enter, leave;
};
Sequences EnterLeave(const TermCaps &caps, const Modes &m, bool mouse, bool mouseOn);

// What switches mouse reporting on or off.
const char *MouseReports(bool on);
