// Terminal input decoding: CSI and SS3 keys of the common terminals, xterm
// modifiers, kitty keyboard reports, SGR and X10 mouse reports, UTF-8 text.
#include "keydecode.h"

#include <cstdlib>
#include <cstring>

#include "cp437.h"
#include "keys.h"
#include "platform.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

// The US layout's shifted characters, key by key.
constexpr char kUnshifted[] = "`1234567890-=[]\\;',./";
constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";

bool IsShiftedChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c != 0 && std::strchr(kShifted, c) != nullptr);
}

uint8_t UsShift(uint8_t c) {
  if (c >= 'a' && c <= 'z')
    return static_cast<uint8_t>(c - 'a' + 'A');
  const char *p = c ? std::strchr(kUnshifted, c) : nullptr;
  return p ? static_cast<uint8_t>(kShifted[p - kUnshifted]) : c;
}

// The word the PC gives for Alt with the key that types `c`: the scan code
// alone, the digit row moved to its own codes.
uint16_t AltWord(uint8_t c) {
  switch (c) {
  case kEsc: return 0x0100;
  case '\r':
  case '\n': return 0x1C00;
  case '\t': return 0xA500;
  case 0x7F:
  case 0x08: return 0x0E00;
  case ' ': return 0x3920;
  default: break;
  }
  uint16_t w = KeyWordForChar(c);
  if (w == 0)
    return 0;
  uint8_t scan = static_cast<uint8_t>(w >> 8);
  if (scan >= 2 && scan <= 13) // 1..0 - =
    return static_cast<uint16_t>((scan - 2 + 0x78) << 8);
  return static_cast<uint16_t>(scan << 8);
}

// Ctrl with the key that types `c` (unshifted), as the PC gives it; 0 when
// the PC has no such control word.
uint16_t CtrlWord(uint8_t c) {
  if (c >= 'a' && c <= 'z')
    return static_cast<uint16_t>((KeyWordForChar(c) & 0xFF00) | (c - 'a' + 1));
  switch (c) {
  case '[': return 0x1A1B;
  case ']': return 0x1B1D;
  case '\\': return 0x2B1C;
  case '6': return 0x071E;
  case '-': return 0x0C1F;
  case '2': return 0x0300;
  case ' ': return 0x3920;
  case '\r': return 0x1C0A;
  case 0x7F: return 0x0E7F;
  case '\t': return 0x9400;
  default: return 0;
  }
}

// A byte typed without Alt.
void PlainKey(uint8_t c, uint16_t *word, uint8_t *flags) {
  *flags = 0;
  switch (c) {
  case 0x00:
    *word = 0x3920;
    *flags = KB_CTRL;
    return; // Ctrl+Space
  case 0x1C:
    *word = 0x2B1C;
    *flags = KB_CTRL;
    return;
  case 0x1D:
    *word = 0x1B1D;
    *flags = KB_CTRL;
    return;
  case 0x1E:
    *word = 0x071E;
    *flags = KB_CTRL;
    return;
  case 0x1F:
    *word = 0x0C1F;
    *flags = KB_CTRL;
    return;
  case 0x08:
  case 0x7F: *word = key::Backspace; return;
  case '\t': *word = key::Tab; return;
  case '\r':
  case '\n': *word = key::Enter; return;
  default: break;
  }
  *word = KeyWordForChar(c);
  if (c >= 1 && c <= 26)
    *flags = KB_CTRL;
  else if (IsShiftedChar(c))
    *flags = KB_LSHIFT;
}

// xterm and kitty modifier parameters: 1 + bits (1 shift, 2 alt, 4 ctrl).
uint8_t FlagsOfMods(int mods) {
  int m = mods > 1 ? mods - 1 : 0;
  uint8_t f = 0;
  if (m & 1)
    f |= KB_LSHIFT;
  if (m & 2)
    f |= KB_ALT;
  if (m & 4)
    f |= KB_CTRL;
  return f;
}

// The key word of a character of the text page (no key of the US layout).
uint16_t GlyphWord(char32_t u) {
  int c = Cp437FromUnicode(u);
  // Codes below 0x80 are control glyphs (a typed "•" is no Ctrl+G).
  return c >= 0x80 ? static_cast<uint16_t>(c) : 0;
}

constexpr uint16_t kF[12] = {key::F1, key::F2, key::F3, key::F4,  key::F5,  key::F6,
                             key::F7, key::F8, key::F9, key::F10, key::F11, key::F12};

// The keypad's digit keys 0..9 with Num Lock on: the digit with its keypad
// scan code.
constexpr uint16_t kKeypadDigit[10] = {0x5230, 0x4F31, 0x5032, 0x5133, 0x4B34,
                                       0x4C35, 0x4D36, 0x4737, 0x4838, 0x4939};

// The numbered keys of CSI n ~ (vt220, xterm, rxvt, the Linux console).
uint16_t TildeKey(int n, uint8_t *extra) {
  *extra = 0;
  switch (n) {
  case 1:
  case 7: return key::Home;
  case 2: return key::Ins;
  case 3: return key::Del;
  case 4:
  case 8: return key::End;
  case 5: return key::PgUp;
  case 6: return key::PgDn;
  case 11:
  case 12:
  case 13:
  case 14:
  case 15: return kF[n - 11];
  case 17:
  case 18:
  case 19:
  case 20:
  case 21: return kF[n - 12];
  case 23: return key::F11;
  case 24: return key::F12;
  case 57427: return key::Center; // kitty's keypad 5 without Num Lock
  default: break;
  }
  // rxvt and the Linux console send Shift+F3..F10 as F13..F20.
  static constexpr int kShiftedF[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; i++)
    if (kShiftedF[i] == n) {
      *extra = KB_LSHIFT;
      return kF[i + 2];
    }
  return 0;
}

// Keys of SS3 x: cursor keys in application mode, F1-F4, the keypad in
// application mode.
uint16_t Ss3Key(uint8_t f, uint8_t *extra) {
  *extra = 0;
  switch (f) {
  case 'A': return key::Up;
  case 'B': return key::Down;
  case 'C': return key::Right;
  case 'D': return key::Left;
  case 'H': return key::Home;
  case 'F': return key::End;
  case 'E': return key::Center;
  case 'P': return key::F1;
  case 'Q': return key::F2;
  case 'R': return key::F3;
  case 'S': return key::F4;
  case 'M': return key::Enter;
  case 'I': return key::Tab;
  case ' ': return key::Space;
  case 'j': return 0x372A;
  case 'k': return 0x4E2B;
  case 'l': return 0x332C;
  case 'm': return 0x4A2D;
  case 'n': return 0x532E;
  case 'o': return 0xE02F;
  case 'X': return 0x0D3D;
  // rxvt's Ctrl+arrows.
  case 'a': *extra = KB_CTRL; return key::Up;
  case 'b': *extra = KB_CTRL; return key::Down;
  case 'c': *extra = KB_CTRL; return key::Right;
  case 'd': *extra = KB_CTRL; return key::Left;
  default: break;
  }
  if (f >= 'p' && f <= 'y')
    return kKeypadDigit[f - 'p'];
  return 0;
}

// kitty's numbers for keys without a character (the Private Use Area).
enum : int {
  kKittyF13 = 57376,
  kKittyF24 = 57387,
  kKittyKp0 = 57399,
  kKittyKpBegin = 57427,
  kKittyLShift = 57441,
  kKittyLCtrl = 57442,
  kKittyLAlt = 57443,
  kKittyRShift = 57447,
  kKittyRCtrl = 57448,
  kKittyRAlt = 57449,
  kKittyIsoLevel3 = 57453,
  kKittyIsoLevel5 = 57454,
  kPuaFirst = 57344,
  kPuaLast = 63743,
};

uint16_t KittyKeypad(int code) {
  if (code >= kKittyKp0 && code < kKittyKp0 + 10)
    return kKeypadDigit[code - kKittyKp0];
  static constexpr uint16_t kRest[] = {0x532E,     0xE02F,    0x372A,    0x4A2D,     0x4E2B,
                                       key::Enter, 0x0D3D,    0x332C,    key::Left,  key::Right,
                                       key::Up,    key::Down, key::PgUp, key::PgDn,  key::Home,
                                       key::End,   key::Ins,  key::Del,  key::Center};
  int i = code - (kKittyKp0 + 10);
  if (i >= 0 && i < static_cast<int>(sizeof kRest / sizeof kRest[0]))
    return kRest[i];
  return 0;
}

} // namespace

int EscDelayFromEnv() {
  const char *s = std::getenv("ESCDELAY");
  if (s && *s) {
    char *end;
    long v = std::strtol(s, &end, 10);
    if (*end == 0 && v >= 0 && v <= 10000)
      return static_cast<int>(v);
  }
  return 25;
}

KeyDecoder::KeyDecoder(int escDelayMs, bool utf8Input) : escDelay(escDelayMs), utf8(utf8Input) {}

void KeyDecoder::Emit(const InputEvent &e) {
  if (qcount == kQueue)
    return; // nobody reads: drop what no buffer could hold anyway
  queue[(qhead + qcount++) % kQueue] = e;
}

void KeyDecoder::EmitKey(uint16_t word, uint8_t flags) {
  if (word == 0)
    return;
  InputEvent e{};
  e.kind = InputEvent::Key;
  e.key = {word, flags};
  Emit(e);
}

bool KeyDecoder::Next(InputEvent *e) {
  if (qcount == 0)
    return false;
  *e = queue[qhead];
  qhead = (qhead + 1) % kQueue;
  qcount--;
  return true;
}

uint8_t KeyDecoder::HeldModifiers() const {
  uint8_t f = 0;
  if (lshift)
    f |= KB_LSHIFT;
  if (rshift)
    f |= KB_RSHIFT;
  if (lctrl || rctrl)
    f |= KB_CTRL;
  if (lalt || ralt)
    f |= KB_ALT;
  return f;
}

void KeyDecoder::Feed(const char *text, int64_t nowMs) {
  Feed(reinterpret_cast<const uint8_t *>(text), std::strlen(text), nowMs);
}

void KeyDecoder::Feed(const uint8_t *data, size_t n, int64_t nowMs) {
  while (n > 0) {
    size_t room = sizeof pending - npending;
    size_t take = n < room ? n : room;
    std::memcpy(pending + npending, data, take);
    npending += take;
    data += take;
    n -= take;
    lastByte = nowMs;
    Drain(false);
  }
}

void KeyDecoder::Tick(int64_t nowMs) {
  if (npending > 0 && nowMs - lastByte >= escDelay)
    Drain(true);
}

int KeyDecoder::WaitMs(int64_t nowMs) const {
  if (npending == 0)
    return -1;
  int64_t d = lastByte + escDelay - nowMs;
  return d < 0 ? 0 : static_cast<int>(d);
}

void KeyDecoder::Drain(bool flush) {
  size_t off = 0;
  while (off < npending) {
    uint8_t c = pending[off];
    if (skip == Skip::Csi) { // the tail of an overlong CSI or SS3 sequence
      if (c >= 0x20 && c <= 0x3F) {
        off++;
        continue;
      }
      skip = Skip::None;
      if (c >= 0x40 && c <= 0x7E)
        off++;
      continue;
    }
    if (skip == Skip::String) { // the tail of an overlong OSC or DCS string
      if (c == kEsc) {          // ST; "ESC \" alone is swallowed below
        skip = Skip::None;
        continue;
      }
      if (c == 0x07)
        skip = Skip::None;
      off++;
      continue;
    }
    size_t r = DecodeOne(pending + off, npending - off, flush);
    if (r == 0) {
      if (off == 0 && npending == sizeof pending) {
        // Longer than any key or reply: dropped whole, up to its end.
        skip = pending[1] == '[' || pending[1] == 'O' ? Skip::Csi : Skip::String;
        off = npending;
      }
      break;
    }
    off += r;
  }
  std::memmove(pending, pending + off, npending - off);
  npending -= off;
}

size_t KeyDecoder::DecodeOne(const uint8_t *p, size_t n, bool flush) {
  if (p[0] == kEsc)
    return DecodeEsc(p, n, flush);
  return DecodeText(p, n, flush, 0);
}

size_t KeyDecoder::DecodeEsc(const uint8_t *p, size_t n, bool flush) {
  if (n == 1) {
    if (!flush)
      return 0;
    EmitKey(key::Esc, 0);
    return 1;
  }
  uint8_t b = p[1];
  if (b == '[')
    return DecodeCsi(p, n, flush, 0);
  if (b == 'O')
    return DecodeSs3(p, n, flush, 0);
  if (b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X') {
    // A string (OSC, DCS, APC...): a terminal's reply, up to BEL or ST.
    for (size_t i = 2; i < n; i++) {
      if (p[i] == 0x07)
        return i + 1;
      if (p[i] == kEsc && i + 1 < n && p[i + 1] == '\\')
        return i + 2;
    }
    if (!flush)
      return 0;
    if (n == 2) { // nothing followed: Alt with that key
      EmitKey(AltWord(b), static_cast<uint8_t>(KB_ALT | (IsShiftedChar(b) ? KB_LSHIFT : 0)));
      return 2;
    }
    return n;
  }
  if (b == '\\')
    return 2; // a string terminator without its string
  if (b == kEsc) {
    // Esc Esc: rxvt's Alt before a key sequence, else two Esc keys.
    if (n == 2 && !flush)
      return 0;
    if (n >= 3 && (p[2] == '[' || p[2] == 'O') && !(flush && n == 3)) {
      size_t r = p[2] == '[' ? DecodeCsi(p + 1, n - 1, flush, KB_ALT)
                             : DecodeSs3(p + 1, n - 1, flush, KB_ALT);
      return r == 0 ? 0 : r + 1;
    }
    EmitKey(key::Esc, 0);
    return 1;
  }
  size_t r = DecodeText(p + 1, n - 1, flush, KB_ALT);
  return r == 0 ? 0 : r + 1;
}

size_t KeyDecoder::DecodeText(const uint8_t *p, size_t n, bool flush, uint8_t alt) {
  uint8_t c = p[0];
  if (c < 0x80) {
    if (alt) {
      uint8_t f = KB_ALT;
      if (c >= 1 && c <= 26 && c != '\t' && c != '\r' && c != '\n' && c != 0x08)
        f |= KB_CTRL;
      else if (IsShiftedChar(c))
        f |= KB_LSHIFT;
      EmitKey(AltWord(c), f);
    } else {
      uint16_t w;
      uint8_t f;
      PlainKey(c, &w, &f);
      EmitKey(w, f);
    }
    return 1;
  }
  if (!utf8) {
    uint16_t w = GlyphWord(c); // Latin-1
    EmitKey(w, alt);
    return 1;
  }
  size_t len = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
  if (len == 0)
    return 1; // a stray continuation or an invalid lead byte
  char32_t u = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (size_t i = 1; i < len; i++) {
    if (i >= n)
      return flush ? n : 0;
    if ((p[i] & 0xC0) != 0x80)
      return i; // broken: drop what came so far, decode the byte anew
    u = u << 6 | (p[i] & 0x3F);
  }
  EmitKey(GlyphWord(u), alt);
  return len;
}

size_t KeyDecoder::DecodeCsi(const uint8_t *p, size_t n, bool flush, uint8_t alt) {
  if (n == 2) {
    if (!flush)
      return 0;
    EmitKey(AltWord('['), KB_ALT);
    return 2;
  }
  size_t i = 2;
  uint8_t b = p[2];
  if (b == '[') { // the Linux console's F1..F5
    if (n == 3)
      return flush ? 3 : 0;
    if (p[3] >= 'A' && p[3] <= 'E')
      EmitKey(kF[p[3] - 'A'], alt);
    return 4;
  }
  if (b == 'M') { // X10 mouse: three bytes, each offset by 32
    if (n < 6)
      return flush ? n : 0;
    Mouse(p[3] - 32, p[4] - 32, p[5] - 32, false);
    return 6;
  }
  char prefix = 0;
  if (b >= 0x3C && b <= 0x3F) {
    prefix = static_cast<char>(b);
    i++;
  }
  constexpr int kMaxParams = 8;
  int params[kMaxParams], sub[kMaxParams]; // first and second sub-field
  int np = 0, ns = 0;
  bool any = false;
  for (int k = 0; k < kMaxParams; k++)
    params[k] = sub[k] = -1;
  for (; i < n; i++) {
    uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (ns > 1)
        continue; // further sub-fields (kitty's base layout key) are not used
      int k = np < kMaxParams ? np : kMaxParams - 1;
      int *slot = ns == 0 ? &params[k] : &sub[k];
      if (*slot < 0)
        *slot = 0;
      if (*slot < 10000000)
        *slot = *slot * 10 + (c - '0');
    } else if (c == ';') {
      np++;
      ns = 0;
      any = true;
    } else if (c == ':') {
      ns++;
      any = true;
    } else if (c == '$' && prefix == 0) {
      break; // rxvt's Shift suffix ends the sequence
    } else if (c >= 0x20 && c <= 0x2F) {
      continue; // intermediates: no key has one
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      return i; // cut short by a control byte: drop what came, decode anew
    }
  }
  if (i == n)
    return flush ? n : 0;
  int count = any ? (np < kMaxParams ? np + 1 : kMaxParams) : 0;
  CsiKey(prefix, params, sub, count, static_cast<char>(p[i]), alt);
  return i + 1;
}

void KeyDecoder::CsiKey(char prefix, const int *params, const int *sub, int np, char final,
                        uint8_t alt) {
  auto param = [&](int k, int def) { return k < np && params[k] >= 0 ? params[k] : def; };
  if (prefix == '<') {
    if ((final == 'M' || final == 'm') && np >= 3)
      Mouse(param(0, 0), param(1, 1), param(2, 1), final == 'm');
    return;
  }
  if (prefix != 0) {
    InputEvent e{};
    e.kind = InputEvent::Reply;
    e.prefix = prefix;
    e.final = final;
    e.param = param(0, -1);
    e.param2 = param(1, -1);
    Emit(e);
    return;
  }
  int mods = param(1, 1);
  int event = np > 1 && sub[1] >= 0 ? sub[1] : 0; // kitty: 1 press, 2 repeat, 3 release
  uint8_t flags = static_cast<uint8_t>(FlagsOfMods(mods) | alt);
  uint16_t word = 0;
  uint8_t extra = 0;
  switch (final) {
  case 'A': word = key::Up; break;
  case 'B': word = key::Down; break;
  case 'C': word = key::Right; break;
  case 'D': word = key::Left; break;
  case 'H': word = key::Home; break;
  case 'F': word = key::End; break;
  case 'E':
  case 'G': word = key::Center; break;
  case 'P': word = key::F1; break;
  case 'Q': word = key::F2; break;
  case 'S': word = key::F4; break;
  case 'R':
    // F3 with modifiers; CSI row;col R is a cursor position report, which
    // from row 1 cannot be told from it (so nothing asks for one there).
    if (param(0, 0) == 1 && np >= 2) {
      word = key::F3;
    } else if (np == 2 && event == 0 && !alt) {
      InputEvent e{};
      e.kind = InputEvent::Reply;
      e.final = 'R';
      e.param = param(0, -1);
      e.param2 = param(1, -1);
      Emit(e);
      return;
    }
    break;
  case 'Z':
    word = key::ShiftTab;
    extra = KB_LSHIFT;
    break;
  case 'a':
    word = key::Up;
    extra = KB_LSHIFT;
    break; // rxvt's Shift+arrows
  case 'b':
    word = key::Down;
    extra = KB_LSHIFT;
    break;
  case 'c':
    word = key::Right;
    extra = KB_LSHIFT;
    break;
  case 'd':
    word = key::Left;
    extra = KB_LSHIFT;
    break;
  case '~':
  case '$':
  case '^':
  case '@':
    if (param(0, 0) == 27 && np >= 3) { // xterm's modifyOtherKeys
      KittyKey(param(2, 0), -1, mods, 0);
      return;
    }
    word = TildeKey(param(0, 0), &extra);
    if (final == '$')
      extra |= KB_LSHIFT;
    else if (final == '^')
      extra |= KB_CTRL;
    else if (final == '@')
      extra |= KB_CTRL | KB_LSHIFT;
    break;
  case 'u':
    if (np >= 1 && params[0] >= 0) {
      KittyKey(params[0], sub[0], mods, event);
      return;
    }
    break;
  default: break;
  }
  if (word == 0)
    return; // unknown or not a key: swallowed whole
  if (event != 0)
    ModifierReport(mods, 0, event);
  if (event == 3)
    return; // a release gives no keystroke
  EmitKey(word, static_cast<uint8_t>(flags | extra));
}

size_t KeyDecoder::DecodeSs3(const uint8_t *p, size_t n, bool flush, uint8_t alt) {
  if (n == 2) {
    if (!flush)
      return 0;
    EmitKey(AltWord('O'), KB_ALT | KB_LSHIFT);
    return 2;
  }
  // Old xterms put the modifier between SS3 and the key: ESC O 5 P.
  size_t i = 2;
  int mods = 1, num = -1;
  for (; i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';'); i++) {
    if (p[i] == ';') {
      num = -1;
    } else {
      num = (num < 0 ? 0 : num) * 10 + (p[i] - '0');
      if (num > 1000)
        num = 1000;
      mods = num;
    }
  }
  if (i == n)
    return flush ? n : 0;
  uint8_t f = p[i];
  if (f < 0x20 || f > 0x7E)
    return i; // not a key: drop what came, decode the byte anew
  uint8_t extra;
  uint16_t word = Ss3Key(f, &extra);
  EmitKey(word, static_cast<uint8_t>(FlagsOfMods(mods) | extra | alt));
  return i + 1;
}

void KeyDecoder::KittyKey(int code, int shifted, int mods, int event) {
  if (code >= kKittyLShift && code <= kKittyIsoLevel5) { // the modifier keys themselves
    ModifierReport(mods, code, event == 0 ? 1 : event);
    return;
  }
  if (event != 0)
    ModifierReport(mods, 0, event);
  if (event == 3)
    return;
  uint8_t flags = FlagsOfMods(mods);
  bool shift = flags & KB_LSHIFT, ctrl = flags & KB_CTRL, alt = flags & KB_ALT;
  uint16_t word = 0;
  switch (code) {
  case 27: word = alt ? 0x0100 : key::Esc; break;
  case 13: word = alt ? 0x1C00 : ctrl ? 0x1C0A : key::Enter; break;
  case 9: word = alt ? 0xA500 : ctrl ? 0x9400 : shift ? key::ShiftTab : key::Tab; break;
  case 127:
  case 8: word = alt ? 0x0E00 : ctrl ? 0x0E7F : key::Backspace; break;
  default: break;
  }
  if (word == 0 && code >= kKittyF13 && code <= kKittyF24) {
    word = kF[code - kKittyF13]; // F13..F24 are what Shift+F1..F12 send
    flags |= KB_LSHIFT;
  } else if (word == 0 && code >= kKittyKp0 && code <= kKittyKpBegin) {
    word = KittyKeypad(code);
  } else if (word == 0 && code >= 32 && code < 127) {
    uint8_t c = static_cast<uint8_t>(code);
    if (c >= 'A' && c <= 'Z')
      c = static_cast<uint8_t>(c - 'A' + 'a');
    if (alt)
      word = AltWord(c);
    else if (ctrl)
      word = CtrlWord(c) ? CtrlWord(c) : KeyWordForChar(c);
    else if (shift)
      word = KeyWordForChar(shifted >= 32 && shifted < 127 ? static_cast<uint8_t>(shifted)
                                                           : UsShift(c));
    else
      word = KeyWordForChar(c);
  } else if (word == 0 && code >= 128 && !(code >= kPuaFirst && code <= kPuaLast)) {
    word = GlyphWord(static_cast<char32_t>(shift && shifted >= 128 ? shifted : code));
  }
  EmitKey(word, flags);
}

void KeyDecoder::ModifierReport(int mods, int code, int event) {
  uint8_t before = HeldModifiers();
  uint8_t *side = nullptr; // the modifier key this report is about
  uint8_t kind = 0;
  switch (code) {
  case kKittyLShift:
    side = &lshift;
    kind = KB_LSHIFT;
    break;
  case kKittyRShift:
    side = &rshift;
    kind = KB_LSHIFT;
    break;
  case kKittyLCtrl:
    side = &lctrl;
    kind = KB_CTRL;
    break;
  case kKittyRCtrl:
    side = &rctrl;
    kind = KB_CTRL;
    break;
  case kKittyLAlt:
    side = &lalt;
    kind = KB_ALT;
    break;
  case kKittyRAlt:
  case kKittyIsoLevel3:
    side = &ralt;
    kind = KB_ALT;
    break;
  default: break;
  }
  // The report's modifier field tells which kinds are held (a lost release
  // heals here); the sides come from the presses and releases seen.  Whether
  // the field of a modifier key's own report counts that key differs between
  // terminals, so its own kind is taken from the press or release alone.
  uint8_t f = FlagsOfMods(mods);
  auto sync = [&](uint8_t flag, uint8_t *l, uint8_t *r) {
    if (flag == kind)
      return;
    if (!(f & flag))
      *l = *r = 0;
    else if (!*l && !*r)
      *l = 1;
  };
  sync(KB_LSHIFT, &lshift, &rshift);
  sync(KB_CTRL, &lctrl, &rctrl);
  sync(KB_ALT, &lalt, &ralt);
  if (side)
    *side = event == 3 ? 0 : 1;
  uint8_t after = HeldModifiers();
  if (after != before) {
    InputEvent e{};
    e.kind = InputEvent::Modifiers;
    e.mods = after;
    Emit(e);
  }
}

void KeyDecoder::Mouse(int b, int x, int y, bool release) {
  if (b < 0)
    return;
  if (b & 64)
    return;                                        // wheel: no button of the PC mouse
  static constexpr uint8_t kBit[4] = {1, 4, 2, 0}; // left, middle, right, none
  uint8_t bit = kBit[b & 3];
  bool motion = b & 32;
  if (bit == 0)
    mouseButtons = 0; // X10's release: which button is not told
  else if (release)
    mouseButtons &= static_cast<uint8_t>(~bit);
  else if (!motion)
    mouseButtons |= bit;
  InputEvent e{};
  e.kind = InputEvent::Mouse;
  e.buttons = mouseButtons;
  e.x = x;
  e.y = y;
  Emit(e);
}
