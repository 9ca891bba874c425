// The start-up's questions and what the answers switch on, by family.
#include "platform/terminal/negotiate.h"

#include <cstdio>
#include <cstring>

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
// kitty logs "CSI ? 4 m" as an error on its own standard error, and has
// its own protocol instead of modifyOtherKeys.
constexpr char kKittyQuery[] = "\x1b[?u\x1b[?1036$p";
// The Linux console takes "CSI ? 4 m" for its selection colours and shows
// the final byte of the DECRQM: it is asked about kitty's protocol alone.
constexpr char kConsoleQuery[] = "\x1b[?u";
// The palette entries that tell whether a terminal described with its own
// colours has more (248, of the 256-colour grey ramp) and how the bar's
// colours look (15 on 7), asked where only its own colours were chosen.
constexpr char kPaletteQuery[] = "\x1b]4;248;?\x1b\\\x1b]4;15;?\x1b\\\x1b]4;7;?\x1b\\";
constexpr char kDeviceAttributes[] = "\x1b[c";
// kitty's flags pushed once it is known: disambiguate, report event types,
// alternate keys (the base layout key), all keys as escape codes (so that
// Ctrl, Alt and Shift alone are reported), the text a key types (what
// AltGr gives); and asked again, as the alternate keys among those it took
// tell the base-layout keys.
constexpr char kKeyboardPush[] = "\x1b[>31u";
constexpr char kKeyboardPop[] = "\x1b[<u";
constexpr char kFlagsAgain[] = "\x1b[?u";
// Alt+key as Esc and the key (xterm sends the character with its eighth bit
// otherwise), and modifyOtherKeys level 2: Ctrl with H, I, M, J or [ as
// keys of their own, not as Backspace, Tab, Enter and Esc.
constexpr char kMetaOn[] = "\x1b[?1036h";
constexpr char kMetaOff[] = "\x1b[?1036l";
constexpr char kModifyOtherKeysOn[] = "\x1b[>4;2m";

// One entry per family: what it is asked about its keyboard, whether its
// palette may be asked, and whether it is taken to repeat any glyph (the
// multiplexers repeat only ASCII) until the probe's answer says.
struct FamilyRule {
  Family family;
  const char *keyboardQuestions;
  bool palette;
  bool repeatGuess;
  bool modifyOtherKeys; // switched on where the terminal told it off
};
constexpr FamilyRule kFamilies[] = {
    {Family::Xterm, kKeyboardQuery, true, true, true},
    {Family::Kitty, kKittyQuery, true, true, false},
    {Family::LinuxConsole, kConsoleQuery, false, true, false},
    {Family::Tmux, kKeyboardQuery, false, false, true},
    {Family::Screen, kKeyboardQuery, false, false, true},
};

const FamilyRule &RuleOf(Family f) {
  for (const FamilyRule &r : kFamilies)
    if (r.family == f)
      return r;
  return kFamilies[0];
}

Family FamilyOf(const TermSetting &env) {
  if (env.linuxConsole)
    return Family::LinuxConsole;
  switch (MultiplexerFrom(env.tmux, env.sty, env.term)) {
  case Multiplexer::Tmux: return Family::Tmux;
  case Multiplexer::Screen: return Family::Screen;
  case Multiplexer::None: break;
  }
  if (env.term && std::strncmp(env.term, "xterm-kitty", 11) == 0)
    return Family::Kitty;
  return Family::Xterm;
}

} // namespace

Opening Open(const TermCaps &caps, const TermSetting &env) {
  Opening o;
  o.family = FamilyOf(env);
  const FamilyRule &rule = RuleOf(o.family);
  const Multiplexer mux = MultiplexerFrom(env.tmux, env.sty, env.term);
  o.depth = ChooseColours(caps, env.colorterm, env.colors, mux);
  o.darkText = DarkBarText(caps, env.colors, mux, env.outerColours);
  o.askPalette = rule.palette && PaletteWorthAsking(caps, env.colors, mux, o.depth);
  o.repeatGuess = rule.repeatGuess;
  o.mouse = ReportsMouse(env.term ? env.term : "", caps.kmous, env.gpm);
  o.questions = rule.keyboardQuestions;
  if (o.askPalette)
    o.questions += kPaletteQuery;
  o.questions += kDeviceAttributes;
  return o;
}

bool Replies::Take(const InputEvent &e) {
  if (e.kind != InputEvent::Reply || done)
    return false;
  if (e.prefix == 0 && e.final == 'R') {
    repeats = e.param == 2 && e.param2 == 3;
  } else if (e.prefix == '?' && e.final == 'u') {
    flags = true;
  } else if (e.prefix == '?' && e.final == 'y' && e.param == 1036) {
    meta = e.param2;
  } else if (e.prefix == '>' && e.final == 'm' && e.param == 4) {
    modifyOtherKeys = e.param2 < 0 ? 0 : e.param2;
  } else if (e.prefix == ']' && e.final == '4') {
    (e.param == 248 ? palette.grey : e.param == 15 ? palette.white : palette.light) = e.param2;
  } else if (e.prefix == '?' && e.final == 'c') {
    done = true;
  } else {
    return false;
  }
  return true;
}

Modes Answered(const Opening &o, const Replies &r) {
  Modes m;
  const FamilyRule &rule = RuleOf(o.family);
  m.depth = o.askPalette ? ColoursFromPalette(o.depth, r.palette, &m.darkBar) : o.depth;
  // Eight colours give bright white as bold white, which xterm's palette
  // shows #FFFFFF on #E5E5E5 (1.26:1); a terminal that tells no palette
  // (mosh, in front of xterm) may be any of them: the text goes black.
  const bool untold = r.palette.grey < 0 && r.palette.light < 0;
  m.darkText = o.darkText || (o.askPalette && untold && m.depth == ColourDepth::Eight);
  m.repeats = r.repeats;
  if (r.flags) {
    m.keyboardPush = kKeyboardPush;
    m.keyboardPop = kKeyboardPop;
  }
  // Each mode only where the terminal said it has it and has it off, and
  // given back as it was found.  kitty's protocol reports all of it itself.
  if (r.meta == 2) { // reset
    m.keyModesOn += kMetaOn;
    m.keyModesOff = kMetaOff + m.keyModesOff;
  }
  if (rule.modifyOtherKeys && !r.flags && r.modifyOtherKeys >= 0 && r.modifyOtherKeys < 2) {
    m.keyModesOn += kModifyOtherKeysOn;
    char back[16];
    std::snprintf(back, sizeof back, "\x1b[>4;%dm", r.modifyOtherKeys);
    m.keyModesOff = back + m.keyModesOff;
  }
  if (!m.keyboardPush.empty() || !m.keyModesOn.empty())
    m.sendNow = m.keyboardPush + m.keyModesOn + (r.flags ? kFlagsAgain : "");
  // Only kitty's protocol reports on its own (keys let go): xterm's modes
  // change keys alone, which are the shell's once the terminal is given back.
  m.settle = r.flags;
  m.consoleKeyCodes = o.family == Family::LinuxConsole;
  return m;
}

Sequences EnterLeave(const TermCaps &caps, const Modes &m, bool mouse, bool mouseOn) {
  // Entering: the alternate screen first, so that whatever is switched on
  // afterwards (a keyboard protocol, mouse reports, keypad mode) belongs to
  // it and is switched off before leaving it.
  Sequences s;
  s.enter = caps.smcup + m.keyboardPush + m.keyModesOn;
  if (mouse && mouseOn)
    s.enter += kMouseOn;
  s.enter += caps.smkx + caps.enacs + caps.civis;
  // Cleared even with an alternate screen to leave: GNU screen (altscreen
  // off, its default) and xterm's titeInhibit ignore it, and the shell's
  // prompt or the program started would land on the last frame.
  s.leave = caps.rmacs + caps.sgr0 + caps.clear + caps.cnorm + caps.rmkx;
  if (mouse)
    s.leave += kMouseOff;
  s.leave += m.keyModesOff + m.keyboardPop + caps.rmcup;
  return s;
}

const char *MouseReports(bool on) { return on ? kMouseOn : kMouseOff; }
