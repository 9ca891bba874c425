// Characters of the US layout to PC set-1 scan codes.
#include "keys.h"

namespace {

struct Row {
  uint8_t first; // scan code of the first character
  const char *plain;
  const char *shifted;
};

// Each row of the main block, left to right.
constexpr Row kRows[] = {
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

constexpr uint8_t ScanOf(uint8_t c) {
  for (const Row &r : kRows)
    for (int i = 0; r.plain[i]; i++)
      if (r.plain[i] == c || r.shifted[i] == c)
        return static_cast<uint8_t>(r.first + i);
  return 0;
}

} // namespace

uint16_t KeyWordForChar(uint8_t c) {
  switch (c) {
  case 0x1B: return key::Esc;
  case '\r': case '\n': return key::Enter;
  case '\t': return key::Tab;
  case 0x08: case 0x7F: return key::Backspace;
  case ' ': return key::Space;
  default: break;
  }
  if (c >= 1 && c <= 26) // Ctrl+letter
    return static_cast<uint16_t>(ScanOf(static_cast<uint8_t>('a' + c - 1)) << 8 | c);
  uint8_t scan = ScanOf(c);
  if (scan == 0)
    return 0;
  return static_cast<uint16_t>(scan << 8 | c);
}
