// Terminal input decoding: CSI and SS3 keys of the common terminals, xterm
// modifiers, kitty keyboard reports, SGR and X10 mouse reports, UTF-8 text.
#include "platform/keydecode.h"

#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/keytable.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

constexpr const PcKey *Main(uint8_t make) { return PcKeyAt(0, make); }
constexpr const PcKey *Grey(uint8_t make) { return PcKeyAt(0xE0, make); }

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

// F1..F12.
const PcKey *FKey(int i) {
  return i < 10 ? Main(static_cast<uint8_t>(0x3B + i)) : Main(static_cast<uint8_t>(0x57 + i - 10));
}

// The numbered keys of CSI n ~ (vt220, xterm, rxvt, the Linux console).
const PcKey *TildeKey(int n, uint8_t *extra) {
  *extra = 0;
  switch (n) {
  case 1:
  case 7: return Grey(0x47);
  case 2: return Grey(0x52);
  case 3: return Grey(0x53);
  case 4:
  case 8: return Grey(0x4F);
  case 5: return Grey(0x49);
  case 6: return Grey(0x51);
  case 11:
  case 12:
  case 13:
  case 14:
  case 15: return FKey(n - 11);
  case 17:
  case 18:
  case 19:
  case 20:
  case 21: return FKey(n - 12);
  case 23: return FKey(10);
  case 24: return FKey(11);
  case 57427: return Main(0x4C); // kitty's keypad 5 without Num Lock
  default: break;
  }
  // rxvt and the Linux console send Shift+F3..F10 as F13..F20.
  static constexpr int kShiftedF[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; i++)
    if (kShiftedF[i] == n) {
      *extra = KB_LSHIFT;
      return FKey(i + 2);
    }
  return nullptr;
}

// The keypad keys of SS3 x in application mode: their digits and signs,
// as the keypad gives them with Num Lock on.
const PcKey *Ss3Keypad(uint8_t f) {
  static constexpr uint8_t kDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  if (f >= 'p' && f <= 'y')
    return Main(kDigits[f - 'p']);
  switch (f) {
  case 'j': return Main(0x37);
  case 'k': return Main(0x4E);
  case 'l': return Main(0x33); // the separator: the comma of the main block
  case 'm': return Main(0x4A);
  case 'n': return Main(0x53);
  case 'o': return Grey(0x35);
  case 'M': return Grey(0x1C);
  case 'X': return Main(0x0D); // keypad "="
  default: return nullptr;
  }
}

// Keys of SS3 x: cursor keys in application mode, F1-F4, the keypad in
// application mode.  *numlock: a keypad key typing its digit or sign.
const PcKey *Ss3Key(uint8_t f, uint8_t *extra, bool *numlock) {
  *extra = 0;
  *numlock = false;
  switch (f) {
  case 'A': return Grey(0x48);
  case 'B': return Grey(0x50);
  case 'C': return Grey(0x4D);
  case 'D': return Grey(0x4B);
  case 'H': return Grey(0x47);
  case 'F': return Grey(0x4F);
  case 'E': return Main(0x4C);
  case 'P':
  case 'Q':
  case 'R':
  case 'S': return FKey(f - 'P');
  case 'I': return Main(0x0F);
  case ' ': return Main(0x39);
  // rxvt's Ctrl+arrows.
  case 'a': *extra = KB_CTRL; return Grey(0x48);
  case 'b': *extra = KB_CTRL; return Grey(0x50);
  case 'c': *extra = KB_CTRL; return Grey(0x4D);
  case 'd': *extra = KB_CTRL; return Grey(0x4B);
  default: break;
  }
  const PcKey *k = Ss3Keypad(f);
  *numlock = k && ((f >= 'p' && f <= 'y') || f == 'n');
  return k;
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

// kitty's keypad keys: KP_0..KP_9 and KP_DECIMAL type (Num Lock on), the
// rest move.
const PcKey *KittyKeypad(int code, bool *numlock) {
  static constexpr uint8_t kDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  *numlock = code >= kKittyKp0 && code <= kKittyKp0 + 10;
  if (code >= kKittyKp0 && code < kKittyKp0 + 10)
    return Main(kDigits[code - kKittyKp0]);
  static constexpr struct {
    uint8_t prefix, make;
  } kRest[] = {{0, 0x53}, {0xE0, 0x35}, {0, 0x37}, {0, 0x4A}, {0, 0x4E}, {0xE0, 0x1C}, {0, 0x0D},
               {0, 0x33}, {0, 0x4B},    {0, 0x4D}, {0, 0x48}, {0, 0x50}, {0, 0x49},    {0, 0x51},
               {0, 0x47}, {0, 0x4F},    {0, 0x52}, {0, 0x53}, {0, 0x4C}};
  int i = code - (kKittyKp0 + 10);
  if (i >= 0 && i < static_cast<int>(sizeof kRest / sizeof kRest[0]))
    return PcKeyAt(kRest[i].prefix, kRest[i].make);
  return nullptr;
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

KeyDecoder::KeyDecoder(int escDelayMs, bool utf8Input, Layout keyboard)
    : escDelay(escDelayMs), utf8(utf8Input), layout(keyboard) {}

void KeyDecoder::Emit(const InputEvent &e) { queue.Push(e); }

void KeyDecoder::EmitTyped(char32_t c, bool alt) {
  uint16_t word;
  uint8_t flags;
  if (TypedKey(c, alt, layout, &word, &flags))
    EmitKey(word, flags);
}

void KeyDecoder::EmitPc(const PcKey *k, uint8_t flags, bool numlock) {
  if (!k)
    return;
  // Num Lock turns the keypad's Shift round: its digits need no Shift.
  uint8_t as = flags;
  if (numlock)
    as = (flags & (KB_LSHIFT | KB_RSHIFT)) ? static_cast<uint8_t>(flags & ~(KB_LSHIFT | KB_RSHIFT))
                                           : static_cast<uint8_t>(flags | KB_LSHIFT);
  EmitKey(PcKeyWord(*k, as, layout), flags);
}

void KeyDecoder::EmitKey(uint16_t word, uint8_t flags) {
  if (word == 0)
    return;
  InputEvent e{};
  e.kind = InputEvent::Key;
  e.key = {word, flags};
  Emit(e);
}

bool KeyDecoder::Next(InputEvent *e) { return queue.Pop(e); }

uint8_t KeyDecoder::HeldModifiers() const { return held.Flags(); }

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
    const int queued = queue.count;
    size_t r = DecodeOne(pending + off, npending - off, flush);
    if (r > 0 && off < discard)
      DropKeysSince(queued);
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
  discard = discard > off ? discard - off : 0;
}

void KeyDecoder::DropKeysSince(int queued) {
  // Keeps what is no keystroke (a mouse report, a reply) in its order.
  int kept = queued;
  for (int i = queued; i < queue.count; i++) {
    const InputEvent e = queue[i];
    if (e.kind != InputEvent::Key)
      queue[kept++] = e;
  }
  queue.count = kept;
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
      EmitTyped(b, true);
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
      size_t r = p[2] == '[' ? DecodeCsi(p + 1, n - 1, flush, KB_ALT) : DecodeSs3(p + 1, n - 1, flush, KB_ALT);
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
  if (c < 0x80 || !utf8) { // ASCII, or Latin-1
    EmitTyped(c, alt != 0);
    return 1;
  }
  size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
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
  EmitTyped(u, alt != 0);
  return len;
}

size_t KeyDecoder::DecodeCsi(const uint8_t *p, size_t n, bool flush, uint8_t alt) {
  if (n == 2) {
    if (!flush)
      return 0;
    EmitTyped('[', true);
    return 2;
  }
  size_t i = 2;
  uint8_t b = p[2];
  if (b == '[') { // the Linux console's F1..F5
    if (n == 3)
      return flush ? 3 : 0;
    if (p[3] >= 'A' && p[3] <= 'E')
      EmitPc(FKey(p[3] - 'A'), alt);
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
  int params[kMaxParams], sub[kMaxParams], sub2[kMaxParams]; // a field and its sub-fields
  int np = 0, ns = 0;
  bool any = false;
  for (int k = 0; k < kMaxParams; k++)
    params[k] = sub[k] = sub2[k] = -1;
  for (; i < n; i++) {
    uint8_t c = p[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (ns > 2)
        continue; // no key has more sub-fields
      int k = np < kMaxParams ? np : kMaxParams - 1;
      int *slot = ns == 0 ? &params[k] : ns == 1 ? &sub[k] : &sub2[k];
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
  CsiKey(prefix, params, sub, sub2, count, static_cast<char>(p[i]), alt);
  return i + 1;
}

void KeyDecoder::CsiKey(char prefix, const int *params, const int *sub, const int *sub2, int np, char final,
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
  const PcKey *k = nullptr;
  uint8_t extra = 0;
  switch (final) {
  case 'A': k = Grey(0x48); break;
  case 'B': k = Grey(0x50); break;
  case 'C': k = Grey(0x4D); break;
  case 'D': k = Grey(0x4B); break;
  case 'H': k = Grey(0x47); break;
  case 'F': k = Grey(0x4F); break;
  case 'E':
  case 'G': k = Main(0x4C); break;
  case 'P': k = FKey(0); break;
  case 'Q': k = FKey(1); break;
  case 'S': k = FKey(3); break;
  case 'R':
    // F3 with modifiers; CSI row;col R is a cursor position report, which
    // from row 1 cannot be told from it (so nothing asks for one there).
    if (param(0, 0) == 1 && np >= 2) {
      k = FKey(2);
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
    k = Main(0x0F);
    extra = KB_LSHIFT;
    break;
  // rxvt's Shift+arrows.
  case 'a':
    k = Grey(0x48);
    extra = KB_LSHIFT;
    break;
  case 'b':
    k = Grey(0x50);
    extra = KB_LSHIFT;
    break;
  case 'c':
    k = Grey(0x4D);
    extra = KB_LSHIFT;
    break;
  case 'd':
    k = Grey(0x4B);
    extra = KB_LSHIFT;
    break;
  case '~':
  case '$':
  case '^':
  case '@':
    if (param(0, 0) == 27 && np >= 3) { // xterm's modifyOtherKeys
      KittyKey(param(2, 0), -1, -1, mods, 0, -1);
      return;
    }
    k = TildeKey(param(0, 0), &extra);
    if (final == '$')
      extra |= KB_LSHIFT;
    else if (final == '^')
      extra |= KB_CTRL;
    else if (final == '@')
      extra |= KB_CTRL | KB_LSHIFT;
    break;
  case 'u':
    if (np >= 1 && params[0] >= 0) {
      KittyKey(params[0], sub[0], sub2[0], mods, event, param(2, -1));
      return;
    }
    break;
  default: break;
  }
  if (k == nullptr)
    return; // unknown or not a key: swallowed whole
  if (event != 0)
    ModifierReport(mods, 0, event);
  if (event == 3)
    return; // a release gives no keystroke
  EmitPc(k, static_cast<uint8_t>(flags | extra));
}

size_t KeyDecoder::DecodeSs3(const uint8_t *p, size_t n, bool flush, uint8_t alt) {
  if (n == 2) {
    if (!flush)
      return 0;
    EmitTyped('O', true);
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
  bool numlock;
  const PcKey *k = Ss3Key(f, &extra, &numlock);
  EmitPc(k, static_cast<uint8_t>(FlagsOfMods(mods) | extra | alt), numlock);
  return i + 1;
}

void KeyDecoder::KittyKey(int code, int shifted, int base, int mods, int event, int text) {
  if (code >= kKittyLShift && code <= kKittyIsoLevel5) { // the modifier keys themselves
    ModifierReport(mods, code, event == 0 ? 1 : event);
    return;
  }
  if (event != 0)
    ModifierReport(mods, 0, event);
  if (event == 3)
    return;
  uint8_t flags = FlagsOfMods(mods);
  bool numlock = false;
  const PcKey *k = nullptr;
  switch (code) {
  case 27: k = Main(0x01); break;
  case 13: k = Main(0x1C); break;
  case 9: k = Main(0x0F); break;
  case 127:
  case 8: k = Main(0x0E); break;
  default: break;
  }
  if (k) {
    EmitPc(k, flags);
  } else if (code >= kKittyF13 && code <= kKittyF24) {
    EmitPc(FKey(code - kKittyF13), flags | KB_LSHIFT); // F13..F24 are what Shift+F1..F12 send
  } else if (code >= kKittyKp0 && code <= kKittyKpBegin) {
    k = KittyKeypad(code, &numlock);
    EmitPc(k, flags, numlock);
  } else if (code >= 32 && !(code >= kPuaFirst && code <= kPuaLast) && code < 0x110000) {
    CharacterKey(static_cast<char32_t>(code), shifted, base, flags, text);
  }
}

void KeyDecoder::CharacterKey(char32_t code, int shifted, int base, uint8_t flags, int text) {
  // The key is where the base layout (the PC's US one) has `base`; without
  // it, where the layout in use types the character.
  if (code >= 'A' && code <= 'Z') { // modifyOtherKeys gives the shifted letter
    code = code - 'A' + 'a';
    flags |= KB_LSHIFT;
  }
  if (base >= 'A' && base <= 'Z')
    base = base - 'A' + 'a';
  int level = 0;
  const PcKey *k = base > 32 && base < 127 ? PcKeyTyping(static_cast<char32_t>(base), LAYOUT_US, &level) : nullptr;
  bool codeShifted = false; // the code is the key's shifted character
  if (!k) {
    k = PcKeyTyping(code, layout, &level);
    codeShifted = k && level == 1;
    if (codeShifted)
      flags |= KB_LSHIFT;
  }
  if (!k) {
    EmitTyped((flags & KB_LSHIFT) && shifted > 0 ? static_cast<char32_t>(shifted) : code, flags & KB_ALT);
    return;
  }
  const uint8_t scan = ScanOf(k->word[0]);
  uint16_t word;
  if (flags & KB_ALT) {
    word = k->word[3];
  } else if (flags & KB_CTRL) {
    word = code >= 'a' && code <= 'z' ? static_cast<uint16_t>(scan << 8 | (code - 'a' + 1)) : k->word[2];
  } else if (text >= 32 && !(text >= kPuaFirst && text <= kPuaLast)) {
    // The text the key typed (an AltGr character among them) on the key
    // where it lies.
    int b = Cp437FromUnicode(static_cast<char32_t>(text));
    word = b < 0 ? 0 : static_cast<uint16_t>(scan << 8 | b);
  } else {
    char32_t c = code;
    if ((flags & (KB_LSHIFT | KB_RSHIFT)) && !codeShifted) {
      if (shifted > 0)
        c = static_cast<char32_t>(shifted);
      else if (code >= 'a' && code <= 'z')
        c = code - 'a' + 'A';
      else if (base <= 0) // with the base key told, the shifted one is told when it differs
        c = PcKeyChar(*k, layout, 1);
    }
    int b = c ? Cp437FromUnicode(c) : -1;
    word = b < 0 ? 0 : static_cast<uint16_t>(scan << 8 | b);
  }
  EmitKey(word, flags);
}

void KeyDecoder::ModifierReport(int mods, int code, int event) {
  uint8_t before = HeldModifiers();
  uint8_t *side = nullptr; // the modifier key this report is about
  uint8_t kind = 0;
  switch (code) {
  case kKittyLShift:
    side = &held.lshift;
    kind = KB_LSHIFT;
    break;
  case kKittyRShift:
    side = &held.rshift;
    kind = KB_LSHIFT;
    break;
  case kKittyLCtrl:
    side = &held.lctrl;
    kind = KB_CTRL;
    break;
  case kKittyRCtrl:
    side = &held.rctrl;
    kind = KB_CTRL;
    break;
  case kKittyLAlt:
    side = &held.lalt;
    kind = KB_ALT;
    break;
  case kKittyRAlt:
  case kKittyIsoLevel3:
    side = &held.ralt;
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
  sync(KB_LSHIFT, &held.lshift, &held.rshift);
  sync(KB_CTRL, &held.lctrl, &held.rctrl);
  sync(KB_ALT, &held.lalt, &held.ralt);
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
