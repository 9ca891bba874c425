// The code page 437 tables: every byte shows as a glyph in a UTF-8 locale and
// as a readable ASCII stand-in without one.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/cp437.h"

namespace {

// The UTF-8 form decoded back, or 0xFFFFFFFF when it is malformed.
char32_t Utf8Decode(const char *p, int n) {
  const uint8_t b0 = static_cast<uint8_t>(p[0]);
  const int len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 0;
  if (len != n)
    return 0xFFFFFFFF;
  char32_t u = len == 1 ? b0 : len == 2 ? b0 & 0x1F : b0 & 0x0F;
  for (int i = 1; i < len; i++) {
    if ((static_cast<uint8_t>(p[i]) & 0xC0) != 0x80)
      return 0xFFFFFFFF;
    u = u << 6 | (static_cast<uint8_t>(p[i]) & 0x3F);
  }
  return len > 1 && u < (len == 2 ? 0x80u : 0x800u) ? 0xFFFFFFFF : u; // no overlong forms
}

bool Blank(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(Cp437, EveryCodeHasAGlyphAndAStandIn) {
  for (int c = 0; c < 256; c++) {
    SCOPED_TRACE(c);
    const char32_t u = kCp437Unicode[c];
    const char a = kCp437Ascii[c];
    // A character that prints: no control code, no surrogate, nothing
    // beyond what the encoder writes.
    EXPECT_TRUE(u >= 0x20 && !(u >= 0x7F && u < 0xA0) && !(u >= 0xD800 && u < 0xE000) && u < 0x10000);
    char bytes[4];
    const int n = Utf8Encode(u, bytes);
    EXPECT_EQ(Utf8Decode(bytes, n), u);
    // The stand-in prints as itself on any terminal; only the blanks are
    // blank, and a question mark never stands for a glyph it cannot show.
    EXPECT_TRUE(a >= 0x20 && a < 0x7F);
    EXPECT_EQ(a == ' ', Blank(c));
    EXPECT_TRUE(a != '?' || c == '?');
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(u, static_cast<char32_t>(c));
      EXPECT_EQ(a, static_cast<char>(c));
    }
    // Typed text is read back through the same table: each glyph names its
    // own byte (0 draws the same blank as 32).
    if (c > 0) {
      EXPECT_EQ(Cp437FromUnicode(u), c);
    }
  }
}

} // namespace
