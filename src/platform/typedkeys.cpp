// Typed characters to the keys of the layout that type them.
#include "platform/keys.h"

#include "platform/cp437.h"
#include "platform/platform.h"

namespace {

// Control bytes that are keys of their own rather than Ctrl with a letter.
const PcKey *ControlKey(char32_t c, bool bsIsCtrlH) {
  switch (c) {
  case 0x1B: return PcKeyAt(0, 0x01);
  case 0x08: return bsIsCtrlH ? nullptr : PcKeyAt(0, 0x0E);
  case 0x7F: return PcKeyAt(0, 0x0E);
  case '\t': return PcKeyAt(0, 0x0F);
  case '\r': return PcKeyAt(0, 0x1C);
  default: return nullptr;
  }
}

// The key Ctrl goes with for the control bytes past the letters, and NUL.
const PcKey *CtrlSymbolKey(char32_t c) {
  switch (c) {
  case 0x00: return PcKeyAt(0, 0x39); // Ctrl+Space
  case 0x1C: return PcKeyAt(0, 0x2B); // Ctrl+backslash
  case 0x1D: return PcKeyAt(0, 0x1B); // Ctrl+]
  case 0x1E: return PcKeyAt(0, 0x07); // Ctrl+6 (^)
  case 0x1F: return PcKeyAt(0, 0x0C); // Ctrl+-
  default: return nullptr;
  }
}

} // namespace

bool TypedKey(char32_t c, bool alt, Layout layout, uint16_t *word, uint8_t *flags, bool bsIsCtrlH) {
  const uint8_t a = alt ? KB_ALT : 0;
  *word = 0;
  *flags = a;
  if (const PcKey *own = ControlKey(c, bsIsCtrlH)) {
    *word = PcKeyWord(*own, a, layout);
  } else if (const PcKey *s = CtrlSymbolKey(c)) {
    *flags |= KB_CTRL;
    *word = PcKeyWord(*s, *flags, layout);
  } else if (c < 0x20) {
    // Ctrl with a letter; Ctrl+J is what a terminal sends as LF.
    int level;
    const PcKey *letter = PcKeyTyping(c + 'a' - 1, layout, &level);
    if (!letter)
      letter = PcKeyTyping(c + 'a' - 1, LAYOUT_US, &level);
    *flags |= KB_CTRL;
    *word = letter ? PcKeyWord(*letter, *flags, layout) : 0;
  } else if (c == ' ') {
    *word = PcKeyWord(*PcKeyAt(0, 0x39), a, layout);
  } else {
    int level;
    if (const PcKey *k = PcKeyTyping(c, layout, &level)) {
      *flags |= level == 1 ? KB_LSHIFT : level == 2 ? KB_ALT : 0;
      *word = alt ? k->word[3] : PcKeyWord(*k, *flags, layout, level == 2);
    } else {
      int b = c >= 0x80 ? Cp437FromUnicode(c) : -1;
      *word = b < 0x80 ? 0 : static_cast<uint16_t>(b); // a glyph below 0x80 is a control key's
    }
  }
  return *word != 0;
}

uint16_t KeyWordForChar(uint8_t c) {
  uint16_t w;
  uint8_t f;
  TypedKey(c, false, LAYOUT_US, &w, &f);
  return w;
}
