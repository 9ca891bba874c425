// Terminal input decoding: CSI and SS3 keys of the common terminals, xterm
// modifiers, kitty keyboard reports, SGR and X10 mouse reports, UTF-8 text.
#include "platform/input/keydecode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/keytable.h"
#include "platform/platform.h"
#include "platform/input/escapekeys.h"

namespace {

constexpr uint8_t kEsc = 0x1B;

} // namespace

int EscDelayFrom(const char *s) {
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
  if (TypedKey(c, alt, layout, &word, &flags, bsIsCtrlH))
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
  if (word != 0 && !ModifiersHeldBack(flags))
    Emit(KeyEvent(word, flags));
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
      const bool bel = p[i] == 0x07, st = p[i] == kEsc && i + 1 < n && p[i + 1] == '\\';
      if (!bel && !st)
        continue;
      if (b == ']')
        PaletteReply(reinterpret_cast<const char *>(p + 2), i - 2);
      return bel ? i + 1 : i + 2;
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
  const Utf8Char u = Utf8Decode(p, n);
  if (u.size == 0)
    return flush ? n : 0;
  if (!u.bad) // a malformed part is dropped, the byte after it decoded anew
    EmitTyped(u.code, alt != 0);
  return u.size;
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
  CsiSequence seq;
  if (b >= 0x3C && b <= 0x3F) {
    seq.prefix = static_cast<char>(b);
    i++;
  }
  for (; i < n; i++) {
    uint8_t c = p[i];
    if (seq.params.Take(c))
      continue;
    if (c == '$' && seq.prefix == 0)
      break; // rxvt's Shift suffix ends the sequence
    if (c >= 0x20 && c <= 0x2F)
      continue; // intermediates: no key has one
    if (c >= 0x40 && c <= 0x7E)
      break;
    return i; // cut short by a control byte: drop what came, decode anew
  }
  if (i == n)
    return flush ? n : 0;
  seq.final = static_cast<char>(p[i]);
  CsiKey(seq, alt);
  return i + 1;
}

void KeyDecoder::PaletteReply(const char *s, size_t n) {
  // OSC 4 ; index ; rgb:R/G/B, each of one to four hex digits.
  char text[64];
  if (n >= sizeof text)
    return;
  std::memcpy(text, s, n);
  text[n] = 0;
  int index, used = 0;
  char r[5], g[5], b[5];
  if (std::sscanf(text, "4;%d;rgb:%4[0-9a-fA-F]/%4[0-9a-fA-F]/%4[0-9a-fA-F]%n", &index, r, g, b, &used) != 4 ||
      used != static_cast<int>(n))
    return;
  auto channel = [](const char *hex) { // scaled to eight bits
    const unsigned long v = std::strtoul(hex, nullptr, 16), max = (1ul << (4 * std::strlen(hex))) - 1;
    return static_cast<int>((v * 255 + max / 2) / max);
  };
  InputEvent e{};
  e.kind = InputEvent::Reply;
  e.prefix = ']';
  e.final = '4';
  e.param = index;
  e.param2 = channel(r) << 16 | channel(g) << 8 | channel(b);
  Emit(e);
}

void KeyDecoder::Reply(const CsiSequence &s) {
  InputEvent e{};
  e.kind = InputEvent::Reply;
  e.prefix = s.prefix;
  e.final = s.final;
  e.param = s.params.Get(0);
  e.param2 = s.params.Get(1);
  Emit(e);
}

void KeyDecoder::CsiKey(const CsiSequence &s, uint8_t alt) {
  const CsiParams &p = s.params;
  if (s.prefix == '<') {
    if ((s.final == 'M' || s.final == 'm') && p.count >= 3)
      Mouse(p.Get(0, 0), p.Get(1, 1), p.Get(2, 1), s.final == 'm');
    return;
  }
  if (s.prefix != 0) {
    Reply(s);
    return;
  }
  const int mods = p.Get(1, 1);
  const int event = p.Sub(1, 1) < 0 ? 0 : p.Sub(1, 1); // kitty: 1 press, 2 repeat, 3 release
  if (s.final == 'u') {
    if (p.Get(0) >= 0)
      KittyKey(p.at[0][0], p.at[0][1], p.at[0][2], mods, event, p.Get(2));
    return;
  }
  const bool tilde = s.final == '~' || s.final == '$' || s.final == '^' || s.final == '@';
  if (tilde && p.Get(0, 0) == 27 && p.count >= 3) { // xterm's modifyOtherKeys
    KittyKey(p.Get(2, 0), -1, -1, mods, 0, -1);
    return;
  }
  uint8_t extra;
  const PcKey *k = CsiFinalKey(s.final, p.Get(0, 0), p.count, &extra);
  if (!k) {
    // CSI row;col R is a cursor position report, which from row 1 cannot
    // be told from F3 with modifiers (so nothing asks for one there).
    if (s.final == 'R' && p.count == 2 && event == 0 && !alt)
      Reply(s);
    return; // unknown or not a key: swallowed whole
  }
  if (event != 0)
    ModifierReport(mods, 0, event);
  if (event == 3)
    return; // a release gives no keystroke
  EmitPc(k, static_cast<uint8_t>(FlagsOfMods(mods) | alt | extra));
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

void KeyDecoder::Mouse(int b, int x, int y, bool release) {
  if (b < 0)
    return;
  if (b & 64)
    return;                                        // wheel: no button of the PC mouse
  static constexpr uint8_t kBit[4] = {1, 4, 2, 0}; // left, middle, right, none
  uint8_t bit = kBit[b & 3];
  bool motion = b & 32;
  InputEvent e{};
  e.kind = InputEvent::Mouse;
  e.x = x;
  e.y = y;
  if (release && bit != 0 && !(mouseButtons & bit)) {
    // A release whose press never came: xfce4-terminal keeps the middle
    // button's press to itself.  The click still counts.
    e.buttons = mouseButtons | bit;
    Emit(e);
  }
  if (bit == 0)
    mouseButtons = 0; // X10's release: which button is not told
  else if (release)
    mouseButtons &= static_cast<uint8_t>(~bit);
  else if (!motion)
    mouseButtons |= bit;
  e.buttons = mouseButtons;
  Emit(e);
}
