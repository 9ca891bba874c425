// The keys of the terminals' CSI, SS3 and kitty sequences, by table.
#include "platform/input/escapekeys.h"

#include <iterator>

#include "platform/platform.h"

namespace {

constexpr const PcKey *Main(uint8_t make) { return PcKeyAt(0, make); }
constexpr const PcKey *Grey(uint8_t make) { return PcKeyAt(0xE0, make); }

struct KeyOf {
  uint8_t prefix, make;
  const PcKey *Key() const { return PcKeyAt(prefix, make); }
};

// The keypad's digit keys 0..9 (Num Lock on gives their digits).
constexpr uint8_t kKeypadDigits[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// The numbered keys of CSI n ~ (vt220, xterm, rxvt, the Linux console).
const PcKey *TildeKey(int n, uint8_t *extra) {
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
  case kKittyKpBegin: return Main(0x4C); // kitty's keypad 5 without Num Lock
  default: break;
  }
  // rxvt and the Linux console send Shift+F3..F10 as F13..F20.
  static constexpr int kShiftedF[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; i++)
    if (kShiftedF[i] == n) {
      *extra |= KB_LSHIFT;
      return FKey(i + 2);
    }
  return nullptr;
}

// The keypad keys of SS3 x in application mode: their digits and signs,
// as the keypad gives them with Num Lock on.
const PcKey *Ss3Keypad(uint8_t f) {
  if (f >= 'p' && f <= 'y')
    return Main(kKeypadDigits[f - 'p']);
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

// kitty's keypad keys: KP_0..KP_9 and KP_DECIMAL type (Num Lock on), the
// rest move.
const PcKey *KittyKeypad(int code, bool *numlock) {
  *numlock = code >= kKittyKp0 && code <= kKittyKp0 + 10;
  if (code >= kKittyKp0 && code < kKittyKp0 + 10)
    return Main(kKeypadDigits[code - kKittyKp0]);
  // clang-format off
  static constexpr KeyOf kRest[] = {
      {0, 0x53}, {0xE0, 0x35}, {0, 0x37}, {0, 0x4A}, {0, 0x4E}, {0xE0, 0x1C}, {0, 0x0D}, // . / * - + Enter =
      {0, 0x33}, {0, 0x4B}, {0, 0x4D}, {0, 0x48}, {0, 0x50}, {0, 0x49}, {0, 0x51},       // , Left Right Up Down PgUp PgDn
      {0, 0x47}, {0, 0x4F}, {0, 0x52}, {0, 0x53}, {0, 0x4C},                             // Home End Ins Del Begin
  };
  // clang-format on
  const int i = code - (kKittyKp0 + 10);
  return i >= 0 && i < static_cast<int>(std::size(kRest)) ? kRest[i].Key() : nullptr;
}

} // namespace

CsiParams::CsiParams() {
  for (auto &f : at)
    for (int &v : f)
      v = -1;
}

bool CsiParams::Take(uint8_t c) {
  if (c == ';') {
    field++;
    piece = 0;
  } else if (c == ':') {
    piece++;
  } else if (c < '0' || c > '9') {
    return false;
  } else if (field < kFields && piece < kParts) { // no key has more
    int &v = at[field][piece];
    if (v < 0)
      v = 0;
    if (v < 10000000)
      v = v * 10 + (c - '0');
  }
  count = field < kFields ? field + 1 : kFields;
  return true;
}

uint8_t FlagsOfMods(int mods) {
  const int m = mods > 1 ? mods - 1 : 0;
  return static_cast<uint8_t>((m & 1 ? KB_LSHIFT : 0) | (m & 2 ? KB_ALT : 0) | (m & 4 ? KB_CTRL : 0));
}

const PcKey *FKey(int i) {
  return i < 10 ? Main(static_cast<uint8_t>(0x3B + i)) : Main(static_cast<uint8_t>(0x57 + i - 10));
}

const PcKey *CsiFinalKey(char final, int first, int count, uint8_t *extra) {
  static constexpr struct {
    char final;
    KeyOf key;
    uint8_t extra;
  } kLetters[] = {
      {'A', {0xE0, 0x48}, 0},
      {'B', {0xE0, 0x50}, 0},
      {'C', {0xE0, 0x4D}, 0},
      {'D', {0xE0, 0x4B}, 0},
      {'H', {0xE0, 0x47}, 0},
      {'F', {0xE0, 0x4F}, 0},
      {'E', {0, 0x4C}, 0},
      {'G', {0, 0x4C}, 0},
      {'P', {0, 0x3B}, 0},
      {'Q', {0, 0x3C}, 0},
      {'S', {0, 0x3E}, 0},
      {'Z', {0, 0x0F}, KB_LSHIFT},
      {'a', {0xE0, 0x48}, KB_LSHIFT},
      {'b', {0xE0, 0x50}, KB_LSHIFT},
      {'c', {0xE0, 0x4D}, KB_LSHIFT},
      {'d', {0xE0, 0x4B}, KB_LSHIFT}, // rxvt's Shift+arrows
  };
  *extra = 0;
  for (const auto &l : kLetters)
    if (l.final == final) {
      *extra = l.extra;
      return l.key.Key();
    }
  switch (final) {
  // F3 as xterm sends it with modifiers, and as kitty sends it plain.
  case 'R': return (first == 1 && count >= 2) || count == 0 ? FKey(2) : nullptr;
  case '~': return TildeKey(first, extra);
  case '$': *extra = KB_LSHIFT; return TildeKey(first, extra);
  case '^': *extra = KB_CTRL; return TildeKey(first, extra);
  case '@': *extra = KB_CTRL | KB_LSHIFT; return TildeKey(first, extra);
  default: return nullptr;
  }
}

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

const PcKey *KittyFunctionKey(int code, uint8_t *extra, bool *numlock) {
  *extra = 0;
  *numlock = false;
  switch (code) {
  case 27: return Main(0x01);
  case 13: return Main(0x1C);
  case 9: return Main(0x0F);
  case 127:
  case 8: return Main(0x0E);
  default: break;
  }
  if (code >= kKittyF13 && code <= kKittyF24) {
    *extra = KB_LSHIFT; // F13..F24 are what Shift+F1..F12 send
    return FKey(code - kKittyF13);
  }
  if (code >= kKittyKp0 && code <= kKittyKpBegin)
    return KittyKeypad(code, numlock);
  return nullptr;
}
